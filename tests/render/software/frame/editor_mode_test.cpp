// Editor mode (load flag 4) draws a static world as viewer mode does: a text world of two walls,
// and the binary worlds saved from it in either mode, seen from places in front of the walls,
// between them and far off, in both modes.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame_fixture.h"

namespace {

// A small green wall in front of a large red one, both facing +x; the small one comes first in
// the file, so editor mode meets it before the wall it hides.
constexpr const char* walls_world = R"(BEGIN_DESIGN:
BEGIN_MODULE: main
	POLYGON: near
		COLOR: 40 200 40
		BITMAP: NO_BITMAP
		TRANSPARENT: -1
		ROTATED: NO
		LIGHT_DIMINUTION: 0
		NUM_OF_POINTS: 4
			-120 40 10	0 0 100
			-120 40 -10	0 1 100
			-120 0 -10	1 1 100
			-120 0 10	1 0 100
	POLYGON: far
		COLOR: 200 40 40
		BITMAP: NO_BITMAP
		TRANSPARENT: -1
		ROTATED: NO
		LIGHT_DIMINUTION: 0
		NUM_OF_POINTS: 4
			-200 100 60	0 0 100
			-200 100 -60	0 1 100
			-200 -100 -60	1 1 100
			-200 -100 60	1 0 100
END_MODULE: main
END_DESIGN:
)";

// The camera looks at (-200, 0, 0) with its 90 degree field of view: a point d ahead, r to the
// right and u up lands at column 80 + 80 r / d and row 60 - 80 u / d, and a pixel shows a wall
// when its centre lies inside the wall's projection. The turned places were counted so from the
// projected corners, none of them on a pixel centre.
struct place {
    double x, y, z;
    int green, red;
};

const place places[] = {
    // Near wall 20 ahead: columns 80..159 (cut by the frame), rows 20..99; far wall 100 ahead:
    // every column, rows 12..107, 15360 pixels less the 6400 hidden.
    {-100, 0, 0, 6400, 8960},
    // The far wall 50 ahead fills the frame; the near wall is behind the camera.
    {-150, 0, 0, 0, 19200},
    {-50, 20, 10, 1049, 5668},
    // Near wall 120 ahead: columns 80..106, rows 53..66; far wall 200 ahead: columns 40..119,
    // rows 36..83, 3840 pixels less the 378 hidden.
    {0, 0, 0, 378, 3462},
    {5, 0, 5, 338, 3328},
    {20, 0, 20, 276, 2842},
    // Near wall 220 ahead: columns 80..94, rows 56..63; far wall 300 ahead: columns 53..106,
    // rows 44..75, 1728 pixels less the 120 hidden.
    {100, 0, 0, 120, 1608},
};

class EditorMode : public FrameTest {
protected:
    // The frames of every place, the world loaded from the work folder with the flags.
    std::vector<std::vector<uint16_t>> frames_of(const char* world, int flags) {
        const std::string folder = work_.dir().string();
        EXPECT_EQ(Drovik_engine_load_world(world, folder.c_str(), "", flags), 0) << engine_get_last_error();
        EXPECT_EQ(Drovik_engine_is_editor_mode(), flags == 4 ? 1 : 0);
        DROVIK_HANDLE camera = Drovik_camera_get_default_camera();
        std::vector<std::vector<uint16_t>> frames;
        for (const place& p : places) {
            Drovik_camera_set_location(camera, p.x, p.y, p.z);
            Drovik_camera_point_at(camera, -200, 0, 0);
            EXPECT_EQ(Drovik_engine_render(window_, camera), 0);
            frames.push_back(frame_of(window_));
        }
        return frames;
    }

    void save(const char* world, int flags, const char* file) {
        const std::string folder = work_.dir().string();
        ASSERT_EQ(Drovik_engine_load_world(world, folder.c_str(), "", flags), 0) << engine_get_last_error();
        ASSERT_EQ(Drovik_engine_save((work_.dir() / file).string().c_str(), nullptr, 0), 0) << engine_get_last_error();
    }
};

TEST_F(EditorMode, ShowsAStaticWorldAsViewerModeDoesFromEveryPlace) {
    std::ofstream(work_.dir() / "walls.wld", std::ios::binary) << walls_world;
    save("walls.wld", 0, "from_viewer.drovik");
    save("walls.wld", 4, "from_editor.drovik");
    for (const char* world : {"walls.wld", "from_viewer.drovik", "from_editor.drovik"}) {
        const std::vector<std::vector<uint16_t>> viewer = frames_of(world, 0);
        const std::vector<std::vector<uint16_t>> editor = frames_of(world, 4);
        ASSERT_EQ(viewer.size(), std::size(places));
        ASSERT_EQ(editor.size(), std::size(places));
        for (size_t i = 0; i < std::size(places); ++i) {
            const place& p = places[i];
            SCOPED_TRACE(std::string(world) + " from (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                         std::to_string(p.z) + ")");
            for (const std::vector<uint16_t>* frame : {&viewer[i], &editor[i]}) {
                const auto count = [frame](uint16_t colour) { return std::count(frame->begin(), frame->end(), colour); };
                EXPECT_EQ(count(near_green), p.green);
                EXPECT_EQ(count(far_red), p.red);
                EXPECT_EQ(count(background), width * height - p.green - p.red) << "another colour drawn";
            }
            EXPECT_EQ(editor[i], viewer[i]);
        }
    }
}

}  // namespace
