// A texture animation drawn by the software renderer: the same world read from its text file and
// from the binary file saved from it shows the same frames.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../../../common/bmp_writer.h"
#include "frame_fixture.h"

namespace {

// A square facing the default camera (at the origin, looking along -x), showing the animation
// "glow": a red frame, then a blue one, a tenth of a second each.
const char* const screen_world = R"(BEGIN_DESIGN:
ANIMATION: glow
	NUMBER_OF_FRAMES: 2
	TIMES: 10 10
	FRONT: glow_red -1 glow_blue -1
END_ANIMATION: glow

BEGIN_MODULE: main
	POLYGON: screen
		COLOR: 255 255 255
		BITMAP: ANIMATION glow
		TRANSPARENT: -1
		ROTATED: NO
		LIGHT_DIMINUTION: 0
		NUM_OF_POINTS: 4
			-100 30 30	0 0 100
			-100 30 -30	0 7 100
			-100 -30 -30	7 7 100
			-100 -30 30	7 0 100
END_MODULE: main
END_DESIGN:
)";

class AnimatedTexture : public FrameTest {
protected:
    void write_files() {
        write("screen.wld", screen_world);
        write("glow_red.bmp", solid(0xFF0000));
        write("glow_blue.bmp", solid(0x0000FF));
    }

    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(work_.dir() / name, std::ios::binary) << bytes;
    }

    static std::string solid(uint32_t colour) {
        bmp_image image;
        image.width = image.height = 8;
        image.bits = 8;
        image.palette = {0x000000, colour};
        image.pixels.assign(64, 1);
        return bmp_bytes(image);
    }

    // Loads the world from the work folder (bitmaps beside it) and draws frames 150 ms apart.
    std::vector<std::vector<uint16_t>> frames_of(const char* world) {
        const std::string folder = work_.dir().string();
        EXPECT_EQ(Drovik_engine_load_world(world, folder.c_str(), folder.c_str(), 0), 0) << engine_get_last_error();
        std::vector<std::vector<uint16_t>> frames;
        for (int i = 0; i < 24; ++i) {
            now_ += 150;
            EXPECT_EQ(Drovik_engine_render(window_, nullptr), 0);
            frames.push_back(frame_of(window_));
        }
        return frames;
    }

    static uint16_t centre(const std::vector<uint16_t>& frame) { return frame[(height / 2) * width + width / 2]; }
};

TEST_F(AnimatedTexture, ABinaryWorldShowsItsAnimationAsItsTextWorldDoes) {
    write_files();
    const std::vector<std::vector<uint16_t>> from_text = frames_of("screen.wld");
    const std::string saved = (work_.dir() / "screen.drovik").string();
    ASSERT_EQ(Drovik_engine_save(saved.c_str(), nullptr, 0), 0) << engine_get_last_error();

    const std::vector<std::vector<uint16_t>> from_binary = frames_of("screen.drovik");
    DROVIK_HANDLE screen = Drovik_polygon_get_handle_using_name("screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(Drovik_polygon_get_bitmap_handle(screen), nullptr);
    ASSERT_EQ(from_binary.size(), from_text.size());
    for (size_t i = 0; i < from_text.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(centre(from_binary[i]), 0) << "drawn black";
        EXPECT_EQ(from_binary[i], from_text[i]);
    }
    // The frames change between red and blue (the top 5 bits red, the low 5 blue).
    int red = 0, blue = 0;
    for (const std::vector<uint16_t>& frame : from_text) {
        const uint16_t pixel = centre(frame);
        red += (pixel >> 11) > 24 && (pixel & 31) < 8;
        blue += (pixel & 31) > 24 && (pixel >> 11) < 8;
    }
    EXPECT_GT(red, 0);
    EXPECT_GT(blue, 0);
    EXPECT_EQ(red + blue, static_cast<int>(from_text.size()));
}

}  // namespace
