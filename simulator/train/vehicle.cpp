// Vehicle records, their 120-byte file form, and the consist with its sums.
#include "train/vehicle.h"

#include <bit>
#include <cstring>

#include "platform/numbers.h"

TConsist Consist;

namespace {

// Byte offsets of the record.
constexpr int off_name = 17;
constexpr int off_traction = 36;
constexpr int off_unused = 40;
constexpr int off_length = 48;
constexpr int off_mass = 56;
constexpr int off_xarea = 64;
constexpr int off_max_traction = 72;
constexpr int off_power = 76;
constexpr int off_max_brake = 80;
constexpr int off_axles = 84;
constexpr int off_mass_per_axle = 112;

// Little-endian whatever the host: 0x01020304 is stored as 04 03 02 01.
void put_u32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void put_u64(unsigned char* p, uint64_t v)
{
    for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t get_u32(const unsigned char* p)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(p[i]) << (8 * i);
    return v;
}

uint64_t get_u64(const unsigned char* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t(p[i]) << (8 * i);
    return v;
}

void put_int(TVehicleBytes& b, int at, int32_t v) { put_u32(&b[at], static_cast<uint32_t>(v)); }
// The double's bit pattern is stored through std::bit_cast as a 64-bit little-endian integer;
// get_double reverses it.
void put_double(TVehicleBytes& b, int at, double v) { put_u64(&b[at], std::bit_cast<uint64_t>(v)); }
int32_t get_int(const unsigned char* b, int at) { return static_cast<int32_t>(get_u32(b + at)); }
double get_double(const unsigned char* b, int at) { return std::bit_cast<double>(get_u64(b + at)); }

}  // namespace

TVehicleBytes EncodeVehicle(const TVehicleRec& rec)
{
    TVehicleBytes b{};
    // A name longer than 16 bytes is cut to 16, so it decodes shorter than it was.
    size_t n = rec.name.size() < size_t(MaxModelName) ? rec.name.size() : size_t(MaxModelName);
    b[off_name] = static_cast<unsigned char>(n);
    std::memcpy(&b[off_name + 1], rec.name.data(), n);
    put_int(b, off_traction, rec.isTraction);
    put_int(b, off_unused, rec.unused);
    put_double(b, off_length, rec.length);
    put_double(b, off_mass, rec.mass);
    put_double(b, off_xarea, rec.xArea);
    put_int(b, off_max_traction, rec.maxTraction);
    put_int(b, off_power, rec.power);
    put_int(b, off_max_brake, rec.maxBrake);
    put_int(b, off_axles, rec.numAxles);
    put_double(b, off_mass_per_axle, rec.massPerAxle);
    return b;
}

bool DecodeVehicle(const unsigned char* bytes, TVehicleRec* rec)
{
    // Only the length byte is checked here. Value ranges are left to VehicleFaults.
    int n = bytes[off_name];
    if (n > MaxModelName) return false;
    TVehicleRec r;
    r.name.assign(reinterpret_cast<const char*>(bytes + off_name + 1), size_t(n));
    r.isTraction = get_int(bytes, off_traction);
    r.unused = get_int(bytes, off_unused);
    r.length = get_double(bytes, off_length);
    r.mass = get_double(bytes, off_mass);
    r.xArea = get_double(bytes, off_xarea);
    r.maxTraction = get_int(bytes, off_max_traction);
    r.power = get_int(bytes, off_power);
    r.maxBrake = get_int(bytes, off_max_brake);
    r.numAxles = get_int(bytes, off_axles);
    r.massPerAxle = get_double(bytes, off_mass_per_axle);
    *rec = std::move(r);
    return true;
}

bool ReadVehicleKey(const std::string& section, const TVehicleKey& key, const std::string& text,
                    double* value, std::vector<std::string>* faults)
{
    if (NumberWithin(text, key.bound, key.whole, value))
        return true;
    faults->push_back(NumberFault("[" + section + "] " + key.key, text, key.bound, key.whole));
    return false;
}

// isTraction, unused and massPerAxle are not checked. A zero mass or zero axle count passes,
// because SumConsist replaces them.
std::vector<std::string> VehicleFaults(const TVehicleRec& rec, int position)
{
    const std::string vehicle = "vehicle " + std::to_string(position) + " ";
    // %g prints a mass such as 2500.5 as "2500.5" and 80.0 as "80".
    const auto real = [](double v) { return plat_format("%g", v); };
    const auto whole = [](int32_t v) { return std::to_string(v); };
    const auto fault = [&vehicle](const TVehicleKey& key, const std::string& text, double value) {
        return BoundFault(vehicle + key.key, text, value, key.bound);
    };
    const std::string checks[] = {
        rec.mass == 0.0 ? "" : fault(kMassKey, real(rec.mass), rec.mass),
        fault(kLengthKey, real(rec.length), rec.length),
        fault(kXAreaKey, real(rec.xArea), rec.xArea),
        fault(kMaxTractionKey, whole(rec.maxTraction), rec.maxTraction),
        fault(kPowerKey, whole(rec.power), rec.power),
        fault(kMaxBrakeKey, whole(rec.maxBrake), rec.maxBrake),
        rec.numAxles == 0 ? "" : fault(kAxlesKey, whole(rec.numAxles), rec.numAxles),
    };
    std::vector<std::string> faults;
    // A check that passed leaves an empty string, and empty strings are dropped here.
    for (const std::string& fault : checks)
        if (!fault.empty())
            faults.push_back(fault);
    return faults;
}

void ClearConsist(TConsist& consist)
{
    consist.count = 0;
    consist.tonnage = consist.length = consist.traction = consist.braking = 0.0;
    consist.tractionUnits = 0;
    consist.davisA = consist.davisC = 0.0;
    // Each record returns to its defaults, including unused = 1800.
    for (TVehicleRec& rec : consist.recs) rec = TVehicleRec{};
}

// Example: an 80 t vehicle on 4 axles has massPerAxle = 20, adding 1.3 + 29/20 = 2.75 to davisA.
// An xArea of 10 adds 10 * 0.0005 / 80 = 0.0000625 to davisC. Both sums are then divided by the
// count.
void SumConsist(TConsist& consist)
{
    consist.tonnage = consist.length = consist.traction = consist.braking = 0.0;
    consist.tractionUnits = 0;
    consist.davisA = consist.davisC = 0.0;
    for (int i = 0; i < consist.count; ++i) {
        TVehicleRec& rec = consist.recs[size_t(i)];
        // Fixed up before summing so a vehicle weighs the same in every sum.
        if (rec.numAxles <= 0 || !(rec.mass > 0.0)) {
            rec.numAxles = 4;
            rec.mass = 50.0;
        }
        consist.tonnage += rec.mass;
        consist.length += rec.length;
        consist.traction += rec.maxTraction;
        consist.braking += rec.maxBrake;
        if (rec.isTraction == 1) ++consist.tractionUnits;
        // massPerAxle is always recomputed, so the value read from a file is replaced.
        rec.massPerAxle = rec.mass / rec.numAxles;
        consist.davisA += 1.3 + 29.0 / rec.massPerAxle;
        consist.davisC += rec.xArea * 0.0005 / rec.mass;
    }
    // An empty consist keeps its zero averages, with no division by zero.
    if (consist.count > 0) {
        consist.davisA /= consist.count;
        consist.davisC /= consist.count;
    }
}

bool AddVehicle(TConsist& consist, int p, const TVehicleRec& rec)
{
    // p equal to the count appends and a smaller p replaces, so the consist never has gaps.
    if (p < 0 || p > consist.count || p >= MaxVehicles) return false;
    consist.recs[size_t(p)] = rec;
    if (p == consist.count) ++consist.count;
    SumConsist(consist);
    return true;
}
