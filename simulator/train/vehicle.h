// Vehicle records, their 120-byte file form, and the consist with its sums.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/data_faults.h"

constexpr int VehicleRecSize = 120;
constexpr int MaxVehicles = 100;
constexpr int MaxModelName = 16;  // the short string's capacity

struct TVehicleRec {
    std::string name;            // model folder and file base name, at most 16 bytes
    int32_t isTraction = 0;      // 1 traction unit, 0 car
    int32_t unused = 1800;       // kept for the file layout
    double length = 0.0;         // m
    double mass = 0.0;           // t
    double xArea = 0.0;          // cross-section area (cars)
    int32_t maxTraction = 0;     // kN
    int32_t power = 0;           // hp
    int32_t maxBrake = 0;        // kN
    int32_t numAxles = 0;
    double massPerAxle = 0.0;    // t, computed when the consist is summed
};

// What a real rail vehicle can be, from a light car to a long multiple unit counted as one
// vehicle (the traction types include DMU, EMU and HST sets): traction INI files and train files
// are held to these.
inline constexpr TBound kVehicleMass{"a mass", 0.1, 2000, "t"};
inline constexpr TBound kVehicleLength{"a length", 0.5, 500, "m"};
inline constexpr TBound kCrossSection{"a cross-section area", 0, 200, ""};
inline constexpr TBound kTractiveEffort{"a tractive effort", 0, 10000, "kN"};
inline constexpr TBound kPower{"a power", 0, 100000, "hp"};
inline constexpr TBound kBrakeForce{"a brake force", 0, 10000, "kN"};
inline constexpr TBound kAxles{"a number of axles", 1, 200, ""};

// A number that model INI files give a vehicle: its key, what a real vehicle can have, and
// whether it is a whole number. Every reader and editor of these keys holds them to this.
struct TVehicleKey {
    const char* key;
    const TBound& bound;
    bool whole;
};
inline constexpr TVehicleKey kMassKey{"mass", kVehicleMass, false};
inline constexpr TVehicleKey kLengthKey{"length", kVehicleLength, false};
inline constexpr TVehicleKey kXAreaKey{"xArea", kCrossSection, false};
inline constexpr TVehicleKey kMaxTractionKey{"maxTraction", kTractiveEffort, true};
inline constexpr TVehicleKey kMaxIndBrkKey{"maxIndBrk", kBrakeForce, true};
inline constexpr TVehicleKey kPowerKey{"power_hp", kPower, true};
inline constexpr TVehicleKey kMaxBrakeKey{"maxBrake", kBrakeForce, true};
inline constexpr TVehicleKey kAxlesKey{"numAxles", kAxles, true};

// The key's number as section of a model INI file gives it: true with value set when a real
// vehicle can have it; otherwise false, value untouched, and "[section] key=text is not ..."
// added to faults.
bool ReadVehicleKey(const std::string& section, const TVehicleKey& key, const std::string& text,
                    double* value, std::vector<std::string>* faults);

// The record's values outside those bounds, each as "vehicle <position> <key>=<value> is not
// ..."; a record without mass or axles passes (it counts as 50 t on 4 axles).
std::vector<std::string> VehicleFaults(const TVehicleRec& rec, int position);

using TVehicleBytes = std::array<unsigned char, VehicleRecSize>;

// The record's bytes as stored in a train file.
TVehicleBytes EncodeVehicle(const TVehicleRec& rec);
// False (rec untouched) when the name's length byte exceeds 16.
bool DecodeVehicle(const unsigned char* bytes, TVehicleRec* rec);

struct TConsist {
    std::array<TVehicleRec, MaxVehicles> recs;
    int count = 0;
    double tonnage = 0.0;  // t
    double length = 0.0;   // m
    double traction = 0.0; // kN
    double braking = 0.0;  // kN
    int tractionUnits = 0;
    double davisA = 0.0;   // averages over the vehicles
    double davisC = 0.0;
};

// The train being driven and made up; read by the physics and the brake.
extern TConsist Consist;

// Totals, counts and every record to the cleared state.
void ClearConsist(TConsist& consist);
// Recomputes every total from the records; records without axles or mass count as 4 axles
// and 50 t, and are stored that way.
void SumConsist(TConsist& consist);
// Copies rec into position p (at most the vehicle count, which then grows) and re-sums.
// False when p is outside the consist.
bool AddVehicle(TConsist& consist, int p, const TVehicleRec& rec);
