// libFuzzer target: the rail yard's reading of a model's INI file, as a traction unit and as a
// car. A vehicle it takes must be one a train file may hold; one it refuses leaves the vehicle
// being placed as it was.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "train/vehicle.h"
#include "train/yard_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz_input_file("model.ini", data, size);
    for (const bool traction : {true, false}) {
        TYardVehicle current;
        current.rec.name = "BEFORE";
        std::vector<std::string> memo;
        std::string error;
        const bool read = traction ? ReadTractionInfo(path, "MODEL", current, memo, &error)
                                   : ReadCarInfo(path, "MODEL", current, memo, &error);
        if (read ? !VehicleFaults(current.rec, 0).empty() : current.rec.name != "BEFORE" || error.empty())
            std::abort();
    }
    return 0;
}
