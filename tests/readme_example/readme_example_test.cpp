// The example program of README.md, as compiled from it, run in a fresh folder on a world written
// here: what it prints on a world it can show and on one it cannot load.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "../common/files.h"

namespace {

namespace fs = std::filesystem;

// One red wall 20 units square across the x = 0 plane, its points in the order that makes its
// drawn side face +x, and a camera 50 units out on that side looking along `direction`. The wall's colour 248 0 0 is exact in RGB565, and with no light
// diminution it is drawn at that colour whatever its distance.
std::string wall_world(const char* direction) {
    return std::string("BEGIN_DESIGN:\n"
                       "CAMERA: eye\n\tLOCATION: 50 0 0\n\tDIRECTION: ") +
           direction +
           "\n\tVIEW_FIELD: 60\n\tCULLING_DEPTH: 5000\n\tEYE_DISTANCE: 1\n\tTRACK: NO_TRACK\n\tCHASE: NO_CHASE\n"
           "\tCHASE_TYPE: NO_CHASE\n\tCHASE_DISTANCE: 0\n"
           "\tPHYSICS: SPEED: 0 0 0 FORCE: 0 0 0 MAX_SPEED: 10 FRICTION: 0 ELASTICITY: 0.5 ROTATION: WORLD_SPACE 0 0 0\n"
           "END_CAMERA: eye\n"
           "BEGIN_MODULE: MAIN\n"
           "\tPOLYGON: wall\n\t\tCOLOR: 248 0 0\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n\t\tROTATED: NO\n"
           "\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n"
           "\t\t\t0 -10 -10 0 0 100\n\t\t\t0 -10 10 0 0 100\n\t\t\t0 10 10 0 0 100\n\t\t\t0 10 -10 0 0 100\n"
           "END_MODULE: MAIN\n"
           "END_DESIGN:\n";
}

struct run_result {
    int status = -1;
    std::string out, err;
};

class ReadmeExample : public ::testing::Test {
protected:
    void TearDown() override {
        std::error_code error;
        fs::remove_all(folder_, error);
    }

    // The program run in the folder with these arguments, its exit status and what it wrote.
    run_result run(const std::string& arguments) {
        const std::string command = "cd '" + folder_.string() + "' && '" + README_VIEW + "' " + arguments +
                                    " >out.txt 2>err.txt";
        run_result r;
        const int status = std::system(command.c_str());
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = read_file(folder_ / "out.txt");
        r.err = read_file(folder_ / "err.txt");
        return r;
    }

    fs::path folder_ = make_temp_folder("drovik_readme_");
};

TEST_F(ReadmeExample, TellsWhatTheMiddleOfTheWindowShows) {
    struct view_case {
        const char* direction;
        const char* printed;
    };
    // Looking at the wall the middle pixel is the wall's; looking away from it, the background
    // colour 160 160 170, which RGB565 keeps as 160 160 168, and no polygon.
    const view_case cases[] = {
        {"-1 0 0", "polygons in the world: 1\nmiddle pixel: 248 0 0, polygon wall\n"},
        {"1 0 0", "polygons in the world: 1\nmiddle pixel: 160 160 168, polygon (none)\n"},
    };
    for (const view_case& c : cases) {
        SCOPED_TRACE(c.direction);
        std::ofstream(folder_ / "wall.wld") << wall_world(c.direction);
        const run_result r = run("wall.wld bitmaps");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.printed);
    }
}

TEST_F(ReadmeExample, SaysWhichWorldDidNotLoad) {
    const run_result r = run("missing.wld bitmaps");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
              "view: missing.wld did not load: engine_load_world: failed reading missing.wld\n");
}

TEST_F(ReadmeExample, AsksForItsTwoArguments) {
    const run_result r = run("wall.wld");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "usage: view WORLD_FILE BITMAPS_FOLDER\n");
}

}  // namespace
