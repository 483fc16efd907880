// Train files: the consist's 120-byte vehicle records back to back, position 0 first.
#include "train/train_file.h"

#include <platform/paths.h>
#include <platform/safe_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/data_faults.h"
#include "app/sim_space.h"

std::string TrainSavedMessage(const std::string& name)
{
    return "Train:  \"" + ShownName(name) + "\"  was saved to disk.";
}

// The check compares encoded bytes, so two names that differ only beyond 16 bytes count as the
// same. Records past the count are ignored.
bool SameTrainFile(const TConsist& a, const TConsist& b)
{
    if (a.count != b.count)
        return false;
    for (int i = 0; i < a.count; ++i)
        if (EncodeVehicle(a.recs[size_t(i)]) != EncodeVehicle(b.recs[size_t(i)]))
            return false;
    return true;
}

std::string DamagedTrainText(const std::string& path, const std::vector<std::string>& faults)
{
    return DamagedFileText("Train file " + ShownPath(path), faults);
}

bool SaveTrain(const std::string& path, const TConsist& consist, std::string* error)
{
    // An empty consist is refused before any write, so an existing file is left untouched.
    if (consist.count <= 0) {
        *error = "The train has no vehicles; nothing was saved.";
        return false;
    }
    std::string bytes;
    for (int i = 0; i < consist.count; ++i) {
        const TVehicleBytes record = EncodeVehicle(consist.recs[size_t(i)]);
        // Each record adds exactly VehicleRecSize bytes, in position order.
        bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
    }
    std::string failure;
    if (plat_write_file(path, bytes.data(), bytes.size(), &failure) != PLAT_WRITE_OK) {
        *error = "Cannot write " + ShownFile(path) + ": " + failure;
        return false;
    }
    return true;
}

bool LoadTrain(const std::string& path, TConsist& consist, std::string* error)
{
    FILE* f = plat_fopen(path, "rb");
    if (!f) {
        // The file exists but cannot be opened, which is an error. A missing file instead loads as
        // an empty consist.
        if (plat_file_exists(path)) {
            *error = "Cannot read train file " + ShownPath(path) + ": " + std::strerror(errno);
            return false;
        }
        ClearConsist(consist);
        return true;
    }
    std::vector<unsigned char> data;
    unsigned char buffer[4096];
    size_t n;
    const size_t limit = size_t(MaxVehicles) * VehicleRecSize;
    // Reading stops once more than the limit (100 * 120 = 12000 bytes) is held. At most one
    // further 4096-byte buffer is stored past it, which is enough to detect an oversized file
    // without reading all of it.
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0 && data.size() <= limit)
        data.insert(data.end(), buffer, buffer + n);
    bool read_error = ferror(f) != 0;
    fclose(f);

    if (read_error) {
        *error = "Cannot read train file " + ShownPath(path) + ".";
        return false;
    }
    const auto refuse = [&](const std::vector<std::string>& faults) {
        *error = DamagedTrainText(path, faults);
        return false;
    };
    if (data.empty())
        return refuse({"it holds no vehicles"});
    if (data.size() > limit)
        return refuse({"it holds more than 100 vehicles"});
    // A record size that does not divide the file means a partial record, for example 250 bytes.
    if (data.size() % VehicleRecSize != 0)
        return refuse({"its size is not a whole number of 120-byte vehicle records"});
    int count = int(data.size() / VehicleRecSize);
    std::vector<TVehicleRec> recs(static_cast<size_t>(count));
    std::vector<std::string> faults;
    // Every record is checked, so the error names all faults. A bad name skips that record's value
    // checks.
    for (int i = 0; i < count; ++i) {
        if (!DecodeVehicle(&data[size_t(i) * VehicleRecSize], &recs[size_t(i)])) {
            faults.push_back("vehicle " + std::to_string(i) + " has a bad model name");
            continue;
        }
        for (std::string& fault : VehicleFaults(recs[size_t(i)], i))
            faults.push_back(std::move(fault));
    }
    if (!faults.empty())
        return refuse(faults);
    // The consist is touched only after every record passes. Clearing resets the positions beyond
    // the new count.
    ClearConsist(consist);
    for (int i = 0; i < count; ++i) consist.recs[size_t(i)] = std::move(recs[size_t(i)]);
    consist.count = count;
    // Summing stores 4 axles and 50 t into any record that lacks them.
    SumConsist(consist);
    return true;
}
