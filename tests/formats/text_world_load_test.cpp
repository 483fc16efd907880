// World text loads of generated towns: the worlds they give, checked against figures a load gave
// before, and the text the engine saves read back and saved again unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../common/files.h"
#include "drovik.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "startup.h"
#include "world/polygon.h"
#include "world/records.h"
#include "world/world_order.h"

namespace fs = std::filesystem;

namespace {

// A town of `boxes` boxes in two modules, with every optional polygon line, point colours and
// normals, missing cords, numbers in several spellings, a placed object and a dynamic object.
std::string generated_town(int boxes) {
    // A line comment and a multi-line block comment come before BEGIN_DESIGN:, so the reader has
    // to skip both kinds of comment before it finds the design.
    std::string t = "// generated town\n/* several\n   lines */\nBEGIN_DESIGN:\n";
    t += "ATMOSPHERE: 10 20 30 FOG: 0.25 LIGHT: 2\nDEFAULT_COLOR: 1 2 3\n";
    t += "TRACK: road\n\tCYCLIC: NO\n\t0 0 0\n\t100 0 0\nEND_TRACK: road\n";
    t += "ANIMATION: flame\n\tNUMBER_OF_FRAMES: 2\n\tTIMES: 10 20\n\tFRONT: f1 f2\nEND_ANIMATION: flame\n";
    // Chosen by n % 4: no bitmap, a plain file, a bitmap taken from the flame animation declared
    // above, and a drive path whose "//" after the colon must not be read as a comment.
    const char* bitmaps[] = {"NO_BITMAP", "brick.bmp", "ANIMATION flame", "c://roof.bmp"};
    const char* orientations[] = {"TOP", "BOTTOM", "FRONT", "BACK", "NONE"};
    static constexpr int faces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1},
                                        {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
    // Writes the six four-point faces of one box with its corner at (x, y). Sizes vary with b: for
    // b = 8 the box is 10 + 1 * 1.25 = 11.25 wide, 12 + 3 * 0.5 = 13.5 deep and 5 + 8 * 3.0625 =
    // 29.5 high.
    auto box = [&](int b, double x, double y) {
        const double w = 10 + b % 7 * 1.25, d = 12 + b % 5 * 0.5, h = 5 + b % 11 * 3.0625;
        for (int f = 0; f < 6; ++f) {
            // n counts faces across the whole design, so each optional line, chosen by a different
            // modulus of n, lands on a different mix of faces; box 2 writes faces 12 to 17.
            const int n = b * 6 + f;
            t += "\tPOLYGON:";
            if (n % 3 == 0) t += " face_" + std::to_string(n);
            t += "\n";
            if (n % 4 == 1) t += std::string("\t\tORIENTATION: ") + orientations[n % 5] + "\n";
            if (n % 5 == 2) t += n % 2 ? "\t\tRELEASE_SAVE: NO\n" : "\t\tRELEASE_SAVE: yes\n";
            t += plat_format("\t\tCOLOR: %d %d %d\n", 20 + n % 200, 255 - n % 97, n % 256);
            t += std::string("\t\tBITMAP: ") + bitmaps[n % 4] + "\n";
            t += n % 6 == 5 ? "\t\tTRANSPARENT: 3 NORMAL_GLASS\n" : "\t\tTRANSPARENT: -1\n";
            t += "\t\tROTATED: NO\n";
            t += plat_format("\t\tLIGHT_DIMINUTION: %d\n\t\tNUM_OF_POINTS: 4\n", n % 3);
            for (int k = 0; k < 4; ++k) {
                const int c = faces[f][k];
                const double px = x + ((c == 1 || c == 2 || c == 5 || c == 6) ? w : 0);
                const double py = y + ((c == 2 || c == 3 || c == 6 || c == 7) ? d : 0);
                const double pz = c < 4 ? 0 : h;
                // On faces with n % 7 == 3, the fourth point's bitmap cords are written as -1,
                // which leaves the reader to derive them from the other points.
                const bool missing = k == 3 && n % 7 == 3;
                const double u = k == 1 || k == 2 ? 64 : 0, v = k >= 2 ? 32.5 : 0;
                // Odd faces print coordinates with %.17g and even faces in exponent forms, signed
                // and unsigned, with both letter cases, so every spelling must read as the same
                // value. The light column cycles from 80 to 120 in steps of 10.
                t += plat_format(n % 2 ? "\t\t\t%.17g %.17g %.17g\t%g %g %g" : "\t\t\t%+.6e %.6e %.6E %g %g %g", px, py,
                                 pz, missing ? -1 : u, missing ? -1 : v, 80.0 + (n + k) % 5 * 10);
                if (n % 3 == 1) t += plat_format(" RGB: %d %d %d", k * 60, n % 256, 7);
                if (n % 4 == 2) t += plat_format(" N: %d %d -%d", k, 127 - k, k + 1);
                t += "\n";
            }
        }
    };
    t += "BEGIN_MODULE: MAIN\n";
    // Boxes stand ten to a row, 40 apart in x and y: box 23 sits at (120, 80).
    for (int b = 0; b < boxes; ++b) box(b, b % 10 * 40.0, b / 10 * 40.0);
    // A placed object: the last matrix row moves the shed module 200 back along x.
    t += "\tOBJECT:\n\t\tMODULE_NAME: shed\n\t\tMATRIX: \n";
    t += "\t\t\t1\t0\t0\t0\n\t\t\t0\t1\t0\t0\n\t\t\t0\t0\t1\t0\n\t\t\t-200\t0\t0\t1\n\tEND_OBJECT: \n";
    t += "\tDYNAMIC: cart\n\t\tMODULE_NAME: cart\n\t\tFATHER: NONE\n\t\tTYPE: regular\n\t\tCONTROL: PLAYER\n";
    t += "\t\tTRACK: NO_TRACK\n\t\tCHASE: NO_CHASE\n\t\tCHASE_TYPE: NO_CHASE\n\t\tCHASE_DISTANCE: 0\n";
    t += "\t\tPHYSICS: SPEED: 0 0 0 FORCE: 0 0 0 MAX_SPEED: 10 FRICTION: 0 ELASTICITY: 0.5\n";
    t += "\t\tMATRIX: \n\t\t\t1 0 0\n\t\t\t0 1 0\n\t\t\t0 0 1\n\t\tLOCATION: 0 -300 0\n\t\tSCALE: 1 1 1\n";
    t += "\tEND_OBJECT: cart\nEND_MODULE: MAIN\n";
    t += "BEGIN_MODULE: shed\n";
    // The shed and cart modules each get one more box. It is numbered after the main ones, so its
    // faces continue the n sequence.
    box(boxes, 0, 0);
    t += "END_MODULE: shed\nBEGIN_MODULE: cart\n";
    box(boxes + 1, 0, 0);
    t += "END_MODULE: cart\nEND_DESIGN:\n";
    return t;
}

// 64-bit FNV-1a: start from the offset basis, xor in each byte, then multiply by the FNV prime.
// The unsigned overflow wraps, as the hash requires.
uint64_t text_checksum(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// Sorting drops line order, so two saves compare equal when they hold the same lines in any order.
std::vector<std::string> sorted_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// FNV-1a over the text of every polygon in world order: name, colours, bitmap, flags and points.
uint64_t world_checksum() {
    // The whole world's text is gathered first and hashed once, so the checksum depends on polygon
    // order as well as on every printed field. %.17g keeps every bit of each double.
    std::string text;
    auto add = [&text](const std::string& line) { text += line; };
    for (polygon* p = get_first_polygon(); p; p = get_next_polygon(p)) {
        add(plat_format("%s|%d|%d|%d %d %d %d|%s|%d|%d|%d|%d|%.17g|%d\n", p->name ? p->name : "-", p->orientation,
                        p->release_save, p->red, p->green, p->blue, p->colour_pixel,
                        p->bitmap_name ? p->bitmap_name : "-", p->bitmap_is_animation, p->transparent_index,
                        p->blending, p->rotated, p->light_diminution, p->point_count));
        for (const point* pt = p->points; pt; pt = pt->next) {
            add(plat_format("%.17g %.17g %.17g %.17g %.17g %.17g %d %d %d %d %d %d\n", pt->x, pt->y, pt->z,
                            pt->bitmap_x, pt->bitmap_y, pt->brightness, pt->red, pt->green, pt->blue, pt->normal_x,
                            pt->normal_y, pt->normal_z));
        }
    }
    return text_checksum(text);
}

int polygon_total() {
    int n = 0;
    for (polygon* p = get_first_polygon(); p; p = get_next_polygon(p)) ++n;
    return n;
}

// Each test runs in a fresh temporary folder that is made the working folder, where the engine's
// logs land. TearDown shuts the engine down and restores the old working folder before it removes
// the temporary one.
class TextWorldLoads : public ::testing::Test {
protected:
    void SetUp() override {
        plat_message_box_set_headless(true);
        folder_ = make_temp_folder("drovik_wld_loads_");
        home_ = fs::current_path();
        fs::current_path(folder_);
    }
    void TearDown() override {
        if (engine_is_initialized()) engine_shutdown();
        fs::current_path(home_);
        std::error_code error;
        fs::remove_all(folder_, error);
    }
    // Flags 4 loads in editor mode and 0 in viewer mode. The file name is taken relative to the
    // test folder.
    int load(const std::string& name, int flags) {
        return Drovik_engine_load_world(name.c_str(), folder_.c_str(), "", flags);
    }
    fs::path folder_;
    fs::path home_;
};

// The figures of these towns as the reader gave them before it was made linear.
TEST_F(TextWorldLoads, GeneratedTownsGiveTheWorldsTheyGaveBefore) {
    // Polygon counts are six faces for each box, plus the shed's and the cart's boxes: 3 boxes
    // give (3 + 2) * 6 = 30 polygons, and 40 give 42 * 6 = 252.
    const struct {
        int boxes;
        int flags;
        int polygons;
        uint64_t checksum;
    } cases[] = {
        {3, 4, 30, 10115792719920661555ull},
        {3, 0, 30, 3811711502239304249ull},
        {40, 4, 252, 2846245881915394106ull},
        {40, 0, 252, 15413932870505708542ull},
    };
    for (const auto& c : cases) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the load reads it.
        std::ofstream(folder_ / "town.wld", std::ios::binary) << generated_town(c.boxes);
        ASSERT_EQ(load("town.wld", c.flags), 0) << c.boxes;
        EXPECT_EQ(polygon_total(), c.polygons) << c.boxes << " boxes, flags " << c.flags;
        EXPECT_EQ(world_checksum(), c.checksum) << c.boxes << " boxes, flags " << c.flags;
    }
}

// The texts the engine saves of a town after a load of each: the bytes they had before; and once
// the engine's own groups are saved, a load and a save keep every line (the polygons of a module
// come back in the order their bitmaps group them).
TEST_F(TextWorldLoads, SavedTownsKeepTheirText) {
    std::ofstream(folder_ / "town.wld", std::ios::binary) << generated_town(25);
    const uint64_t before[] = {655385269030993423ull, 11009216565256719225ull, 12523975928740983617ull};
    std::string loaded = "town.wld", saved[3];
    // Each round loads the previous round's save. Round 0 reads the generated text; rounds 1 and 2
    // read text the engine wrote.
    for (int round = 0; round < 3; ++round) {
        const std::string name = "save" + std::to_string(round) + ".wld";
        ASSERT_EQ(load(loaded, 4), 0) << round;
        ASSERT_EQ(Drovik_engine_save(name.c_str(), nullptr, 0), 0) << round;
        saved[round] = read_file(folder_ / name);
        EXPECT_EQ(text_checksum(saved[round]), before[round]) << round;
        loaded = name;
    }
    // Rounds 1 and 2 both start from engine-written text, so their saves must hold the same lines,
    // in whatever order.
    EXPECT_EQ(sorted_lines(saved[2]), sorted_lines(saved[1]));
}

}  // namespace
