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
const pixel pixels[] = {{"house top", 50, 52, 200, 96, 48},  {"house bottom", 50, 66, 40, 80, 160},
                        {"grass top", 80, 52, 56, 200, 56},  {"grass bottom", 80, 66, 16, 64, 24},
                        {"tree top", 110, 52, 160, 160, 168}, {"tree bottom", 110, 70, 0, 128, 0}};

// A JPEG of a picture keeps its colours to one RGB565 step.
constexpr int tolerance = 8;

struct load_case {
    const char* folder;
    int flags;
};

const load_case loads[] = {{"editor", DROVIK_LOAD_EDITOR_MODE},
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

// The probe run in a fresh folder of its own on each load case's copy of the saved world; what it
// printed.
std::string probe(const fs::path& root, const std::string& world_file) {
    const fs::path run_folder = root / "run";
    fs::create_directories(run_folder);
    std::string command = "cd '" + run_folder.string() + "' && '" WORLD_BITMAPS_PROBE "' " +
                          std::to_string(std::size(pixels));
    for (const pixel& p : pixels) command += " " + std::to_string(p.x) + " " + std::to_string(p.y);
    for (const load_case& l : loads) {
        const fs::path copy = root / l.folder;
        command += " " + world_file + " '" + copy.string() + "' '" + (copy / "bitmaps").string() + "' " +
                   std::to_string(l.flags);
    }
    command += " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_file(run_folder / "err.txt");
    return read_file(run_folder / "out.txt");
}

// Checks the probe's lines for one load: its summary as written, then each pixel near its colour.
void check_load(std::istringstream& out, const load_case& l) {
    SCOPED_TRACE(l.folder);
    std::string line;
    std::getline(out, line);
    EXPECT_EQ(line, "load " + std::to_string(l.flags) + ": answer 0, last error \"\", bitmaps 3, polygons naming one 3, showing one 3");
    for (const pixel& p : pixels) {
        std::getline(out, line);
        int x = 0, y = 0, red = -1, green = -1, blue = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "pixel %d %d: %d %d %d", &x, &y, &red, &green, &blue), 5) << line;
        EXPECT_NEAR(red, p.red, tolerance) << p.where;
        EXPECT_NEAR(green, p.green, tolerance) << p.where;
        EXPECT_NEAR(blue, p.blue, tolerance) << p.where;
    }
}

}  // namespace

// Worlds saved by this engine keep the names "HOUSE.BMP", "GRASS.JPG" and "TREE.BMP" whatever
// files the save writes: the load finds those files by the base names.
TEST_F(WorldBitmapsTest, ASavedWorldReadsBackEveryBitmapInAFreshProcessFromAnotherFolder) {
    const struct {
        const char* what;
        int flags;
        const char* extension;
        const char* files;
    } saves[] = {
        {"bmp", DROVIK_SAVE_BITMAPS_BMP, "wld", "GRASS.bmp HOUSE.bmp TREE.bmp"},
        {"bmp", DROVIK_SAVE_BITMAPS_BMP, "drovik", "GRASS.bmp HOUSE.bmp TREE.bmp"},
        {"jpeg", DROVIK_SAVE_BITMAPS_JPEG, "wld", "GRASS.jpg HOUSE.jpg TREE.flt TREE.jpg"},
        {"jpeg", DROVIK_SAVE_BITMAPS_JPEG, "drovik", "GRASS.jpg HOUSE.jpg TREE.flt TREE.jpg"},
        {"engine", DROVIK_SAVE_BITMAPS_ENGINE, "wld", "GRASS.clr GRASS.jbm HOUSE.clr HOUSE.jbm TREE.clr TREE.jbm"},
        {"engine", DROVIK_SAVE_BITMAPS_ENGINE, "drovik", "GRASS.clr GRASS.jbm HOUSE.clr HOUSE.jbm TREE.clr TREE.jbm"},
        {"by kind", DROVIK_SAVE_BITMAPS_BY_KIND, "wld", "GRASS.jpg HOUSE.jpg TREE.bmp"},
        {"by kind", DROVIK_SAVE_BITMAPS_BY_KIND, "drovik", "GRASS.jpg HOUSE.jpg TREE.bmp"},
    };
    const fs::path source = folder("source");
    write_source_world(source);
    for (const auto& save : saves) {
        const std::string world_file = std::string("world.") + save.extension;
        SCOPED_TRACE(std::string(save.what) + " " + world_file);
        ASSERT_EQ(Drovik_engine_load_world("fixture.wld", source.c_str(), (source / "bitmaps").c_str(),
                                           DROVIK_LOAD_EDITOR_MODE),
                  0);
        const fs::path saved = folder(std::string("saved_") + save.what + "_" + save.extension);
        ASSERT_EQ(Drovik_engine_save((saved / world_file).c_str(), nullptr, save.flags), 0);
        EXPECT_EQ(joined(listing(saved / "bitmaps")), save.files);
        if (std::string(save.extension) == "wld")
            EXPECT_NE(read_file(saved / world_file).find("BITMAP: HOUSE.BMP"), std::string::npos);

        const fs::path moved = folder(std::string("moved_") + save.what + "_" + save.extension);
        for (const load_case& l : loads) fs::copy(saved, moved / l.folder, fs::copy_options::recursive);
        fs::remove_all(saved);
        std::istringstream out(probe(moved, world_file));
        for (const load_case& l : loads) check_load(out, l);
    }
}

}  // namespace world_bitmaps
