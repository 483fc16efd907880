// A world saved with its bitmaps, in each bitmap form and world format, read back in a fresh
// process from another folder: every bitmap found and every textured polygon showing its picture,
// in editor and in viewer mode, with and without a read-only bitmaps folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>

#include "demo_world.h"
#include "demo_world_bitmaps.h"
#include "drovik.h"
#include "world_bitmaps_fixture.h"

namespace world_bitmaps {
namespace {

// House and grass are opaque; the tree's top three quarters are its key colour, palette entry 0
// of its file (the most used colour), drawn transparent.
const std::vector<quad> quads = {{"house", "HOUSE.BMP", -1, -12},
                                 {"grass", "GRASS.JPG", -1, 0},
                                 {"tree", "TREE.BMP", 0, 12}};

void write_source_world(const fs::path& folder) {
    fs::create_directories(folder / "bitmaps");
    write_text(folder / "fixture.wld", quad_world(quads));
    write_bmp24(folder / "bitmaps" / "house.bmp", {32, 32, 16, 0xC86030, 0x2850A0});
    ASSERT_TRUE(write_jpeg(folder / "bitmaps" / "grass.jpg", {32, 32, 16, 0x38C838, 0x184018}));
    write_bmp8(folder / "bitmaps" / "tree.bmp", {32, 32, 24, 0xF800F8, 0x008000});
}

struct pixel {
    const char* where;
    int x, y;
    int red, green, blue;
};

// The top and bottom halves of each quad; the tree's top is its key colour, so the background
// shows there. RGB565 keeps the colours to 8 (green 4) steps.
const std::vector<pixel> pixels = {
    {"house top", 50, 52, 200, 96, 48},    {"house bottom", 50, 66, 40, 80, 160},
    {"grass top", 80, 52, 56, 200, 56},    {"grass bottom", 80, 66, 16, 64, 24},
    {"tree top", 110, 52, 160, 160, 168},  {"tree bottom", 110, 70, 0, 128, 0}};

// A JPEG of a picture keeps its colours to one RGB565 step.
constexpr int tolerance = 8;

struct load_case {
    const char* folder;
    int flags;
};

const std::vector<load_case> loads = {{"editor", DROVIK_LOAD_EDITOR_MODE},
                                      {"editor_read_only", DROVIK_LOAD_EDITOR_MODE | DROVIK_LOAD_READ_ONLY_BITMAPS},
                                      {"viewer", DROVIK_LOAD_VIEWER_MODE},
                                      {"viewer_read_only", DROVIK_LOAD_READ_ONLY_BITMAPS}};

std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

// What a save left in its bitmaps folder, and what the probe printed on the saved world.
struct read_back {
    std::string files;
    std::string printed;
};

// Saves the loaded world as <root>/saved/<world_file> with the save flags, copies the saved folder
// once for each load case to <root>/<case> and removes it, then runs the probe in a fresh folder
// of its own on those copies, one load after the other, telling the pixels given.
read_back save_and_read_back(const fs::path& root, const std::string& world_file, int flags,
                             const std::vector<load_case>& cases, const std::vector<pixel>& shown) {
    const fs::path saved = root / "saved";
    fs::create_directories(saved);
    read_back r;
    EXPECT_EQ(Drovik_engine_save((saved / world_file).c_str(), nullptr, flags), 0);
    r.files = joined(listing(saved / "bitmaps"));
    for (const load_case& l : cases) fs::copy(saved, root / l.folder, fs::copy_options::recursive);
    fs::remove_all(saved);
    const fs::path run_folder = root / "run";
    fs::create_directories(run_folder);
    std::string command = "cd '" + run_folder.string() + "' && '" WORLD_BITMAPS_PROBE "' " +
                          std::to_string(shown.size());
    for (const pixel& p : shown) command += " " + std::to_string(p.x) + " " + std::to_string(p.y);
    for (const load_case& l : cases) {
        const fs::path copy = root / l.folder;
        command += " " + world_file + " '" + copy.string() + "' '" + (copy / "bitmaps").string() + "' " +
                   std::to_string(l.flags);
    }
    command += " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_file(run_folder / "err.txt");
    r.printed = read_file(run_folder / "out.txt");
    return r;
}

// Checks the probe's lines for one load: its summary as written, then each pixel near its colour.
void check_load(std::istringstream& out, const load_case& l, const std::string& summary,
                const std::vector<pixel>& shown) {
    SCOPED_TRACE(l.folder);
    std::string line;
    std::getline(out, line);
    EXPECT_EQ(line, "load " + std::to_string(l.flags) + ": answer 0, last error \"\", " + summary);
    for (const pixel& p : shown) {
        std::getline(out, line);
        int x = 0, y = 0, red = -1, green = -1, blue = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "pixel %d %d: %d %d %d", &x, &y, &red, &green, &blue), 5) << line;
        EXPECT_NEAR(red, p.red, tolerance) << p.where;
        EXPECT_NEAR(green, p.green, tolerance) << p.where;
        EXPECT_NEAR(blue, p.blue, tolerance) << p.where;
    }
}

struct save_case {
    const char* what;
    int flags;
    const char* extension;
};

const save_case saves[] = {
    {"bmp", DROVIK_SAVE_BITMAPS_BMP, "wld"},       {"bmp", DROVIK_SAVE_BITMAPS_BMP, "drovik"},
    {"jpeg", DROVIK_SAVE_BITMAPS_JPEG, "wld"},     {"jpeg", DROVIK_SAVE_BITMAPS_JPEG, "drovik"},
    {"engine", DROVIK_SAVE_BITMAPS_ENGINE, "wld"}, {"engine", DROVIK_SAVE_BITMAPS_ENGINE, "drovik"},
    {"by_kind", DROVIK_SAVE_BITMAPS_BY_KIND, "wld"}, {"by_kind", DROVIK_SAVE_BITMAPS_BY_KIND, "drovik"},
};

}  // namespace

// Worlds saved by this engine keep the names "HOUSE.BMP", "GRASS.JPG" and "TREE.BMP" whatever
// files the save writes: the load finds those files by the base names.
TEST_F(WorldBitmapsTest, ASavedWorldReadsBackEveryBitmapInAFreshProcessFromAnotherFolder) {
    const char* const files[] = {"GRASS.bmp HOUSE.bmp TREE.bmp",
                                 "GRASS.jpg HOUSE.jpg TREE.flt TREE.jpg",
                                 "GRASS.clr GRASS.jbm HOUSE.clr HOUSE.jbm TREE.clr TREE.jbm",
                                 "GRASS.jpg HOUSE.jpg TREE.bmp"};
    const fs::path source = folder("source");
    write_source_world(source);
    for (size_t i = 0; i < std::size(saves); ++i) {
        const save_case& save = saves[i];
        const std::string world_file = std::string("world.") + save.extension;
        SCOPED_TRACE(std::string(save.what) + " " + world_file);
        ASSERT_EQ(Drovik_engine_load_world("fixture.wld", source.c_str(), (source / "bitmaps").c_str(),
                                           DROVIK_LOAD_EDITOR_MODE),
                  0);
        const fs::path root = folder(std::string(save.what) + "_" + save.extension);
        const read_back r = save_and_read_back(root, world_file, save.flags, loads, pixels);
        EXPECT_EQ(r.files, files[i / 2]);
        if (std::string(save.extension) == "wld") {
            EXPECT_NE(read_file(root / "editor" / world_file).find("BITMAP: HOUSE.BMP"), std::string::npos);
        }
        std::istringstream out(r.printed);
        for (const load_case& l : loads) check_load(out, l, "bitmaps 3, polygons naming one 3, showing one 3", pixels);
    }
}

// The demo world as the demo generator makes it, saved in its own binary format with each bitmap
// form: seven bitmaps of .bmp and .jpg names on 700 polygons, which the BSP tree a viewer load
// builds splits into 724.
TEST_F(WorldBitmapsTest, TheDemoWorldReadsBackItsBitmapsAfterEverySave) {
    const fs::path demo = folder("demo");
    ASSERT_TRUE(WriteDemoWorldBitmaps(demo.string()));
    ASSERT_TRUE(WriteDemoWorld(demo.string()));
    const std::string world = (demo / "world").string(), bitmaps = (demo / "world" / "bitmaps").string();
    const std::vector<load_case> demo_loads = {loads[1], loads[2]};
    for (const save_case& save : saves) {
        if (std::string(save.extension) != "drovik") continue;
        const std::string world_file = std::string("architype.") + save.extension;
        SCOPED_TRACE(world_file + " " + save.what);
        ASSERT_EQ(Drovik_engine_load_world("architype.drovik", world.c_str(), bitmaps.c_str(), DROVIK_LOAD_EDITOR_MODE), 0);
        const read_back r = save_and_read_back(folder(std::string("demo_") + save.what + "_" + save.extension),
                                               world_file, save.flags, demo_loads, {});
        std::istringstream out(r.printed);
        check_load(out, demo_loads[0], "bitmaps 7, polygons naming one 700, showing one 700", {});
        check_load(out, demo_loads[1], "bitmaps 7, polygons naming one 724, showing one 724", {});
    }
}

}  // namespace world_bitmaps
