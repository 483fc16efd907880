// Vehicle record layout, train file round trips, damaged files and consist sums.
#include "train/train_file.h"
#include "train/vehicle.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Bytes of one record laid out from the field table, independently of the codec.
struct ExpectedRecord {
    // The record is 120 bytes, all zero to start, so every offset a test does not set is expected
    // to encode as zero; a field the codec writes where the table puts nothing shows up as a byte
    // mismatch.
    std::vector<unsigned char> b = std::vector<unsigned char>(120, 0);
    // Writes the 32-bit value little-endian, byte i taking bits 8i to 8i+7. For example, 300 at
    // offset 72 gives 0x2C, 0x01, 0, 0 in bytes 72 to 75.
    void Int(int at, int32_t v)
    {
        for (int i = 0; i < 4; ++i) b[size_t(at + i)] = uint8_t(uint32_t(v) >> (8 * i));
    }
    void Real(int at, double v)
    {
        // bit_cast takes the double's exact bit pattern, which is then laid out low byte first.
        // The expected bytes therefore never depend on how the host lays out the record struct.
        uint64_t u = std::bit_cast<uint64_t>(v);
        for (int i = 0; i < 8; ++i) b[size_t(at + i)] = uint8_t(u >> (8 * i));
    }
    void Name(const std::string& s)
    {
        // A length byte at 17, then the characters from 18 on. The tests pass names of at most 16
        // characters, which fill bytes 18 to 33.
        b[17] = uint8_t(s.size());
        for (size_t i = 0; i < s.size(); ++i) b[18 + i] = uint8_t(s[i]);
    }
};

// A traction record that sets every field the offset test checks. Its 120 t on 6 axles gives 20 t
// per axle once the consist is summed.
TVehicleRec Loco()
{
    TVehicleRec r;
    r.name = "RE-RUZ125";
    r.isTraction = 1;
    r.unused = 0;
    r.length = 20.0;
    r.mass = 120.0;
    r.maxTraction = 300;
    r.power = 4000;
    r.maxBrake = 200;
    r.numAxles = 6;
    return r;
}

// A car of 80 t on 4 axles, also 20 t per axle. isTraction is left at the record default. xArea is
// a parameter so two cars in one train can differ.
TVehicleRec Car(double xArea = 10.0)
{
    TVehicleRec r;
    r.name = "BOX-40";
    r.unused = 0;
    r.length = 15.0;
    r.mass = 80.0;
    r.xArea = xArea;
    r.maxBrake = 100;
    r.numAxles = 4;
    return r;
}

std::vector<unsigned char> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file, in binary. A file that cannot be opened gives an empty vector, so a
    // size check then fails rather than throwing.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::vector<unsigned char>& data)
{
    std::ofstream out(path, std::ios::binary);
    // Replaces any earlier file byte for byte. The damaged-file tests use it to plant exact
    // contents.
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

// Each test gets its own folder, named after the test, under the test binary folder, together with
// a consist cleared before use.
class TrainFileTest : public ::testing::Test {
protected:
    fs::path dir;
    TConsist consist;

    void SetUp() override
    {
        dir = fs::path(DROVIK_TEST_BINARY_DIR) /
              ("trains_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removes what an aborted earlier run left, so no old file can change a result.
        fs::remove_all(dir);
        fs::create_directories(dir);
        ClearConsist(consist);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const char* name) const { return (dir / name).string(); }
};

TEST_F(TrainFileTest, RecordBytesFollowTheFieldOffsets)
{
    TVehicleRec r = Loco();
    r.xArea = 9.5;
    r.massPerAxle = 20.0;
    ExpectedRecord e;
    e.Name("RE-RUZ125");
    e.Int(36, 1);
    e.Int(40, 0);
    e.Real(48, 20.0);
    e.Real(56, 120.0);
    e.Real(64, 9.5);
    e.Int(72, 300);
    e.Int(76, 4000);
    e.Int(80, 200);
    e.Int(84, 6);
    e.Real(112, 20.0);
    TVehicleBytes got = EncodeVehicle(r);
    // Compares against bytes built from the field table, not from the codec, so a shifted offset
    // in EncodeVehicle is caught here.
    EXPECT_EQ(std::vector<unsigned char>(got.begin(), got.end()), e.b);

    // A cleared record carries 1800 at offset 40.
    ExpectedRecord cleared;
    cleared.Int(40, 1800);
    // A default record encodes as zero everywhere except offset 40. This also shows that xArea, at
    // 64, defaults to zero.
    TVehicleBytes blank = EncodeVehicle(TVehicleRec{});
    EXPECT_EQ(std::vector<unsigned char>(blank.begin(), blank.end()), cleared.b);
}

TEST_F(TrainFileTest, LongNamesAreCutToSixteenBytes)
{
    TVehicleRec r = Car();
    r.name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    TVehicleBytes b = EncodeVehicle(r);
    // The 26-letter name is clamped to 16: the length byte says 16, and only the first 16 letters
    // are written.
    EXPECT_EQ(b[17], 16);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[18]), 16), "ABCDEFGHIJKLMNOP");
    // Byte 34 is the first one after the name bytes 18 + 16.
    EXPECT_EQ(b[34], 0);  // nothing spills into the padding
}

TEST_F(TrainFileTest, SavedFileIsTheRecordsBackToBack)
{
    AddVehicle(consist, 0, Loco());
    AddVehicle(consist, 1, Car());
    std::string error;
    ASSERT_TRUE(SaveTrain(Path("two.trn"), consist, &error)) << error;
    std::vector<unsigned char> file = ReadAll(dir / "two.trn");
    // Two records of 120 bytes, with no header: 2 × 120 = 240.
    ASSERT_EQ(file.size(), 240u);

    // The second record also shows that SaveTrain writes the summed massPerAxle: 80 t over 4 axles
    // gives 20.
    ExpectedRecord second;
    second.Name("BOX-40");
    second.Real(48, 15.0);
    second.Real(56, 80.0);
    second.Real(64, 10.0);
    second.Int(80, 100);
    second.Int(84, 4);
    second.Real(112, 20.0);  // mass per axle filled in by the sum
    EXPECT_EQ(std::vector<unsigned char>(file.begin() + 120, file.end()), second.b);
    // Saving goes through a ".tmp" file first, and none may remain after a save that succeeds.
    EXPECT_FALSE(fs::exists(dir / "two.trn.tmp"));
}

TEST_F(TrainFileTest, RoundTripGivesTheSameConsist)
{
    AddVehicle(consist, 0, Loco());
    AddVehicle(consist, 1, Car(10.0));
    AddVehicle(consist, 2, Car(12.0));
    std::string error;
    ASSERT_TRUE(SaveTrain(Path("three.trn"), consist, &error)) << error;

    TConsist loaded;
    ClearConsist(loaded);
    ASSERT_TRUE(LoadTrain(Path("three.trn"), loaded, &error)) << error;
    ASSERT_EQ(loaded.count, 3);
    for (int i = 0; i < 3; ++i) {
        // Compares whole encoded records, so every stored field survives the round trip. The sums
        // are recomputed on load and must equal the ones from before the save.
        EXPECT_EQ(EncodeVehicle(loaded.recs[size_t(i)]), EncodeVehicle(consist.recs[size_t(i)]));
    }
    EXPECT_DOUBLE_EQ(loaded.tonnage, consist.tonnage);
    EXPECT_DOUBLE_EQ(loaded.davisA, consist.davisA);
    EXPECT_DOUBLE_EQ(loaded.davisC, consist.davisC);
    EXPECT_EQ(loaded.tractionUnits, 1);
}

TEST_F(TrainFileTest, MissingFileGivesAnEmptyConsist)
{
    AddVehicle(consist, 0, Loco());
    std::string error;
    // A missing file is not an error: LoadTrain returns true and empties the consist, dropping the
    // Loco placed before.
    EXPECT_TRUE(LoadTrain(Path("none.trn"), consist, &error));
    EXPECT_EQ(consist.count, 0);
    EXPECT_DOUBLE_EQ(consist.tonnage, 0.0);
}

TEST_F(TrainFileTest, DamagedFilesAreRefusedAndTheConsistKept)
{
    ExpectedRecord good;
    good.Name("BOX-40");
    good.Real(48, 15.0);
    good.Real(56, 80.0);
    good.Int(84, 4);
    ExpectedRecord bad_name = good;
    // A length byte of 17 is more than the 16 name bytes a record holds.
    bad_name.b[17] = 17;

    // Concatenates n copies of one record.
    auto records = [&](int n, const ExpectedRecord& r) {
        std::vector<unsigned char> out;
        for (int i = 0; i < n; ++i) out.insert(out.end(), r.b.begin(), r.b.end());
        return out;
    };
    // 119 bytes, and 121 in long_file, are not a whole number of 120-byte records.
    std::vector<unsigned char> short_file = records(1, good);
    short_file.pop_back();
    std::vector<unsigned char> long_file = records(1, good);
    long_file.push_back(0);
    // A good record followed by the bad one, so the fault is reported as vehicle 1, counting from
    // zero.
    std::vector<unsigned char> bad_second = records(1, good);
    bad_second.insert(bad_second.end(), bad_name.b.begin(), bad_name.b.end());

    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, "no vehicles"},
        {"short", short_file, "whole number"},
        {"one byte over", long_file, "whole number"},
        {"101 vehicles", records(101, good), "more than 100"},
        {"20000 bytes", std::vector<unsigned char>(20000, 0), "more than 100"},
        {"name longer than 16", bad_second, "vehicle 1"},
    };
    // The consist each refused file must leave untouched: two vehicles, with their tonnage
    // recorded just below.
    AddVehicle(consist, 0, Loco());
    AddVehicle(consist, 1, Car());
    const double tonnage = consist.tonnage;
    // The 20000-byte case is not a multiple of 120 either, yet the expected reason is "more than
    // 100", so an oversize file is reported by its count. 101 records is 12120 bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(dir / "bad.trn", c.bytes);
        std::string error;
        EXPECT_FALSE(LoadTrain(Path("bad.trn"), consist, &error));
        EXPECT_NE(error.find("bad.trn"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(consist.count, 2);
        EXPECT_EQ(consist.recs[0].name, "RE-RUZ125");
        EXPECT_DOUBLE_EQ(consist.tonnage, tonnage);
    }

    // Exactly 100 records, the upper limit, loads.
    WriteAll(dir / "full.trn", records(100, good));
    std::string error;
    EXPECT_TRUE(LoadTrain(Path("full.trn"), consist, &error)) << error;
    EXPECT_EQ(consist.count, 100);
}

// Every value of a record is held to what a real vehicle can have; a file with one that is not
// is refused, every fault named, and the consist is kept.
TEST_F(TrainFileTest, ValuesNoRealVehicleHasAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    ExpectedRecord box;
    box.Name("BOX-40");
    box.Real(48, 15.0);
    box.Real(56, 80.0);
    box.Real(64, 10.0);
    box.Int(80, 100);
    box.Int(84, 4);
    // Copies box and rewrites one field through the member pointer, here always Real.
    const auto with = [&](void (ExpectedRecord::*set)(int, double), int at, double v) {
        ExpectedRecord r = box;
        (r.*set)(at, v);
        return r;
    };
    // The same for a 32-bit field.
    const auto withInt = [&](int at, int32_t v) {
        ExpectedRecord r = box;
        r.Int(at, v);
        return r;
    };
    // Every error starts with this prefix. Further faults follow, each after '\r' and opening with
    // a capital "Vehicle".
    const std::string file = "Train file " + Path("values.trn") + " is damaged: ";
    const struct {
        const char* what;
        std::vector<ExpectedRecord> records;
        std::string error;  // "" when the file loads
    } cases[] = {
        {"mass NaN", {with(&ExpectedRecord::Real, 56, nan)}, file + "vehicle 0 mass=nan is not a mass from 0.1 to 2000 t."},
        {"mass 1e308", {with(&ExpectedRecord::Real, 56, 1e308)}, file + "vehicle 0 mass=1e+308 is not a mass from 0.1 to 2000 t."},
        {"mass -1e308", {with(&ExpectedRecord::Real, 56, -1e308)}, file + "vehicle 0 mass=-1e+308 is not a mass from 0.1 to 2000 t."},
        {"mass 0.05", {with(&ExpectedRecord::Real, 56, 0.05)}, file + "vehicle 0 mass=0.05 is not a mass from 0.1 to 2000 t."},
        {"length NaN", {with(&ExpectedRecord::Real, 48, nan)}, file + "vehicle 0 length=nan is not a length from 0.5 to 500 m."},
        {"length 0", {with(&ExpectedRecord::Real, 48, 0)}, file + "vehicle 0 length=0 is not a length from 0.5 to 500 m."},
        {"xArea infinite", {with(&ExpectedRecord::Real, 64, inf)}, file + "vehicle 0 xArea=inf is not a cross-section area from 0 to 200."},
        {"traction below 0", {withInt(72, -1)}, file + "vehicle 0 maxTraction=-1 is not a tractive effort from 0 to 10000 kN."},
        {"power of 2e9 hp", {withInt(76, 2000000000)}, file + "vehicle 0 power_hp=2000000000 is not a power from 0 to 100000 hp."},
        {"brake 10001 kN", {withInt(80, 10001)}, file + "vehicle 0 maxBrake=10001 is not a brake force from 0 to 10000 kN."},
        {"axles below 0", {withInt(84, -4)}, file + "vehicle 0 numAxles=-4 is not a number of axles from 1 to 200."},
        {"two vehicles, three faults",
         {box, with(&ExpectedRecord::Real, 56, nan), with(&ExpectedRecord::Real, 48, 1e308)},
         file + "vehicle 1 mass=nan is not a mass from 0.1 to 2000 t.\rVehicle 2 length=1e+308 is not a length from "
                "0.5 to 500 m."},
        {"seven faults: five named, the rest counted",
         std::vector<ExpectedRecord>(7, with(&ExpectedRecord::Real, 56, nan)),
         file + "vehicle 0 mass=nan is not a mass from 0.1 to 2000 t.\rVehicle 1 mass=nan is not a mass from 0.1 to "
                "2000 t.\rVehicle 2 mass=nan is not a mass from 0.1 to 2000 t.\rVehicle 3 mass=nan is not a mass "
                "from 0.1 to 2000 t.\rVehicle 4 mass=nan is not a mass from 0.1 to 2000 t.\rAnd 2 more."},
        {"the bounds themselves",
         {with(&ExpectedRecord::Real, 56, 2000), with(&ExpectedRecord::Real, 56, 0.1),
          with(&ExpectedRecord::Real, 48, 500), with(&ExpectedRecord::Real, 48, 0.5), withInt(84, 200)},
         ""},
        {"no mass and no axles: 50 t on 4 axles", {withInt(84, 0), with(&ExpectedRecord::Real, 56, 0)}, ""},
    };
    // With seven faulty records only five are spelled out and the rest are counted: 7 − 5 gives
    // "And 2 more."
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the Loco alone, so a refused file must leave a count of 1.
        ClearConsist(consist);
        AddVehicle(consist, 0, Loco());
        std::vector<unsigned char> bytes;
        for (const ExpectedRecord& r : c.records) bytes.insert(bytes.end(), r.b.begin(), r.b.end());
        WriteAll(dir / "values.trn", bytes);
        std::string error;
        // Mass 0 with 0 axles loads, because the sum takes such a vehicle as 50 t on 4 axles, as
        // the ConsistSums test shows.
        EXPECT_EQ(LoadTrain(Path("values.trn"), consist, &error), c.error.empty());
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(consist.count, c.error.empty() ? int(c.records.size()) : 1);
        // Loading never rewrites the file it read.
        EXPECT_EQ(ReadAll(dir / "values.trn"), bytes);
    }
}

TEST_F(TrainFileTest, SavingAnEmptyTrainOrIntoAMissingFolderFails)
{
    std::string error;
    // An empty consist is not saved, and no file is created.
    EXPECT_FALSE(SaveTrain(Path("empty.trn"), consist, &error));
    EXPECT_FALSE(fs::exists(dir / "empty.trn"));

    AddVehicle(consist, 0, Loco());
    // A sibling file whose 3 bytes must survive the failed save into a folder that does not exist.
    WriteAll(dir / "keep.trn", {1, 2, 3});
    error.clear();
    EXPECT_FALSE(SaveTrain(Path("no folder/keep.trn"), consist, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadAll(dir / "keep.trn").size(), 3u);
}

TEST(TrainMessages, SavedMessage)
{
    // The message has two spaces on each side of the quoted name.
    EXPECT_EQ(TrainSavedMessage("Freight 1"), "Train:  \"Freight 1\"  was saved to disk.");
}

TEST(ConsistSums, TotalsAndDavisAverages)
{
    // The Davis terms: A averages 1.3 + 29 / (t per axle) over the vehicles, and C averages xArea
    // × 0.0005 / mass.
    TConsist c;
    ClearConsist(c);
    AddVehicle(c, 0, Loco());
    AddVehicle(c, 1, Car(10.0));
    EXPECT_EQ(c.count, 2);
    EXPECT_DOUBLE_EQ(c.tonnage, 200.0);
    EXPECT_DOUBLE_EQ(c.length, 35.0);
    EXPECT_DOUBLE_EQ(c.traction, 300.0);
    // Braking is 200 + 100; traction comes from the Loco alone, 300.
    EXPECT_DOUBLE_EQ(c.braking, 300.0);
    EXPECT_EQ(c.tractionUnits, 1);
    // Both weigh 20 t per axle: A = 1.3 + 29 / 20 each.
    EXPECT_DOUBLE_EQ(c.davisA, 1.3 + 29.0 / 20.0);
    // The Loco's xArea is 0, so its C term is 0. The car's term is 10 × 0.0005 / 80 = 0.0000625,
    // and over 2 vehicles the mean is 0.00003125.
    EXPECT_DOUBLE_EQ(c.davisC, (10.0 * 0.0005 / 80.0) / 2.0);
    EXPECT_DOUBLE_EQ(c.recs[0].massPerAxle, 20.0);
}

TEST(ConsistSums, VehicleWithoutAxlesCountsAsFourAxlesAndFiftyTonnes)
{
    TConsist c;
    ClearConsist(c);
    TVehicleRec r = Car();
    r.numAxles = 0;
    r.mass = 80.0;
    AddVehicle(c, 0, Loco());
    AddVehicle(c, 1, r);
    // The car's 80 t is replaced by 50: 120 + 50 = 170. Its axles become 4, giving 50 / 4 = 12.5 t
    // per axle.
    EXPECT_DOUBLE_EQ(c.tonnage, 170.0);
    EXPECT_EQ(c.recs[1].numAxles, 4);
    EXPECT_DOUBLE_EQ(c.recs[1].massPerAxle, 12.5);
    AddVehicle(c, 2, Car());
    EXPECT_DOUBLE_EQ(c.tonnage, 250.0);  // the same 50 t in every later sum
}

TEST(ConsistSums, AppendReplaceAndRefuse)
{
    // An index equal to count appends, one below count replaces, and one beyond count or negative
    // is refused with no change.
    TConsist c;
    ClearConsist(c);
    AddVehicle(c, 0, Loco());
    AddVehicle(c, 1, Car());
    AddVehicle(c, 2, Car());
    EXPECT_TRUE(AddVehicle(c, 3, Car()));  // at the count: appended
    EXPECT_EQ(c.count, 4);
    TVehicleRec heavy = Car();
    heavy.mass = 100.0;
    EXPECT_TRUE(AddVehicle(c, 1, heavy));  // inside: replaced
    EXPECT_EQ(c.count, 4);
    EXPECT_DOUBLE_EQ(c.tonnage, 120.0 + 100.0 + 80.0 + 80.0);
    EXPECT_FALSE(AddVehicle(c, 6, Car()));  // beyond the count
    EXPECT_FALSE(AddVehicle(c, -1, Car()));
    EXPECT_EQ(c.count, 4);
}

TEST(ConsistSums, FullConsistTakesNoMore)
{
    TConsist c;
    ClearConsist(c);
    // MaxVehicles records fill the consist, and the next append at count is refused.
    for (int i = 0; i < MaxVehicles; ++i) ASSERT_TRUE(AddVehicle(c, i, Car()));
    EXPECT_FALSE(AddVehicle(c, MaxVehicles, Car()));
    EXPECT_EQ(c.count, MaxVehicles);
}

TEST(ConsistSums, ClearEmptiesEveryRecord)
{
    TConsist c;
    // Fills every record and sets a count of 100, so clearing is checked over all records, not
    // just the first count.
    for (auto& r : c.recs) r = Car();
    c.count = 100;
    SumConsist(c);
    ClearConsist(c);
    EXPECT_EQ(c.count, 0);
    EXPECT_DOUBLE_EQ(c.tonnage, 0.0);
    EXPECT_DOUBLE_EQ(c.davisA, 0.0);
    for (const auto& r : c.recs) {
        EXPECT_TRUE(r.name.empty());
        // A cleared record carries 1800 in the unused field, the value found at offset 40 of a
        // blank encoding.
        EXPECT_EQ(r.unused, 1800);
    }
}

}  // namespace
