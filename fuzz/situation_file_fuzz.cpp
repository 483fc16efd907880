// libFuzzer target: the situation file reader.
#include <string>

#include "app/sim_space.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_quiet_boxes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz_input_file("situations/situation.txt", data, size);
    TSituation situation;
    // Only a situation the reader accepts is taken, so the taking code receives only values the
    // reader lets through.
    if (ReadSituation(path, &situation))
        TakeSituation(path, situation);
    return 0;
}
