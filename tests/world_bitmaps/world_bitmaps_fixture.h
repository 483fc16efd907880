// Small textured worlds written by the tests: quads standing side by side in front of a camera,
// each showing a bitmap, and the BMP and JPEG files of those bitmaps.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include "../common/bmp_writer.h"
#include "../common/files.h"
#include "../common/work_dir.h"
#include "foundation/engine_globals.h"
#include "startup.h"

namespace world_bitmaps {

namespace fs = std::filesystem;

// A quad 10 units square on the x = 0 plane centred at y = centre, its drawn side facing +x,
// showing its bitmap once (bitmap cords run 0 to 1 over a bitmap), top row up.
struct quad {
    const char* name;
    const char* bitmap;
    int transparent_index;
    int centre;
};

// The camera stands 50 units out on +x and looks back at the quads.
inline std::string quad_world(const std::vector<quad>& quads) {
    std::string text =
        "BEGIN_DESIGN:\n"
        "CAMERA: eye\n\tLOCATION: 50 0 0\n\tDIRECTION: -1 0 0\n\tVIEW_FIELD: 60\n\tCULLING_DEPTH: 5000\n"
        "\tEYE_DISTANCE: 1\n\tTRACK: NO_TRACK\n\tCHASE: NO_CHASE\n\tCHASE_TYPE: NO_CHASE\n\tCHASE_DISTANCE: 0\n"
        "\tPHYSICS: SPEED: 0 0 0 FORCE: 0 0 0 MAX_SPEED: 10 FRICTION: 0 ELASTICITY: 0.5 ROTATION: WORLD_SPACE 0 0 0\n"
        "END_CAMERA: eye\n"
        "BEGIN_MODULE: MAIN\n";
    for (const quad& q : quads) {
        const std::string low = std::to_string(q.centre - 5), high = std::to_string(q.centre + 5);
        text += std::string("\tPOLYGON: ") + q.name + "\n\t\tCOLOR: 90 90 90\n\t\tBITMAP: " + q.bitmap +
                "\n\t\tTRANSPARENT: " + std::to_string(q.transparent_index) +
                "\n\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n"
                "\t\t\t0 " + low + " -5 0 1 100\n\t\t\t0 " + low + " 5 0 0 100\n"
                "\t\t\t0 " + high + " 5 1 0 100\n\t\t\t0 " + high + " -5 1 1 100\n";
    }
    return text + "END_MODULE: MAIN\nEND_DESIGN:\n";
}

inline void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A picture of two colours, 0xRRGGBB: `top` over its first top_rows rows, `bottom` below.
struct two_colours {
    int width, height, top_rows;
    uint32_t top, bottom;
    uint32_t at(int row) const { return row < top_rows ? top : bottom; }
};

inline void write_bmp24(const fs::path& path, const two_colours& p) {
    bmp_image image{p.width, p.height, 24, 40, {}, {}};
    for (int y = 0; y < p.height; ++y) image.pixels.insert(image.pixels.end(), static_cast<size_t>(p.width), p.at(y));
    write_text(path, bmp_bytes(image));
}

// Palette entry 0 the top colour, 1 the bottom one.
inline void write_bmp8(const fs::path& path, const two_colours& p) {
    bmp_image image{p.width, p.height, 8, 40, {p.top, p.bottom}, {}};
    for (int y = 0; y < p.height; ++y)
        image.pixels.insert(image.pixels.end(), static_cast<size_t>(p.width), y < p.top_rows ? 0u : 1u);
    write_text(path, bmp_bytes(image));
}

inline bool write_jpeg(const fs::path& path, const two_colours& p) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(p.width);
    info.image_height = static_cast<JDIMENSION>(p.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(p.width) * 3);
    while (info.next_scanline < info.image_height) {
        const uint32_t colour = p.at(static_cast<int>(info.next_scanline));
        for (size_t x = 0; x < row.size(); x += 3) {
            row[x] = static_cast<JSAMPLE>(colour >> 16);
            row[x + 1] = static_cast<JSAMPLE>(colour >> 8);
            row[x + 2] = static_cast<JSAMPLE>(colour);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

// Each case works in a folder of its own, where the engine writes its logs; the engine is shut
// down after it.
class WorldBitmapsTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (engine_is_initialized()) engine_shutdown();
    }
    fs::path folder(const std::string& name) const {
        const fs::path path = work_.root() / name;
        fs::create_directories(path);
        return path;
    }
    temp_work_dir work_{"work"};
};

}  // namespace world_bitmaps
