// The demo world's bitmaps, written with the engine's own image writers: 8- and 24-bit BMPs and
// JPEGs; tree and palm stand on the key colour that the world makes transparent.
#include "demo_world_bitmaps.h"
#include "bitmap_writer.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "foundation/memory.h"
#include "render/images/jpeg_convert.h"
#include "render/images/winbmp.h"

namespace fs = std::filesystem;

namespace {

// Channels are plain ints so painters may go below 0 or above 255; write_bitmap clamps them before
// storing.
struct Rgb {
    int r, g, b;
};

// The key colour of the transparent bitmaps.
constexpr Rgb key{255, 0, 255};

// bmp8 and bmp24 end as .bmp files and jpeg as a .jpg; every kind is first painted at 24 bits.
enum class Kind { bmp8, bmp24, jpeg };

using Painter = std::function<Rgb(int x, int y)>;  // y = 0 is the top row

// A little noise that repeats with the picture, so the textures tile.
int grain(int x, int y, int amount)
{
    // Mixes x and y into one 32-bit value that depends only on the pixel's position, so the same
    // pixel always gets the same grain.
    const uint32_t h = (static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u) * 2246822519u;
    // The top 8 bits (0 to 255) are folded into 2 * amount + 1 steps and shifted down: with amount
    // 18, the modulus is 37, giving -18 to 18.
    return static_cast<int>(h >> 24) % (2 * amount + 1) - amount;
}

// Keeps a channel within 0 to 255, e.g. a grass green of 140 + 35 = 175 passes unchanged, while -5
// becomes 0.
int clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Paints width x height pixels through paint, then stores them in the format kind asks for; false
// after a line on stderr, or silently when the image cannot be made or reduced.
bool write_bitmap(const fs::path& folder, const char* name, int width, int height, Kind kind, const Painter& paint)
{
    const char* extension = kind == Kind::jpeg ? ".jpg" : ".bmp";
    // A file DemoKeeps reports under its final name, .jpg for JPEGs, is left alone and counts as
    // written.
    if (DemoKeeps((folder / (std::string(name) + extension)).string())) return true;
    uint8_t* image = winbmp_init_bitmap(width, height, 24);
    if (!image) return false;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb c = paint(x, y);
            // Flips the painter's rows: y = 0 goes to image row height - 1, e.g. row 127 of a
            // 128-high picture.
            winbmp_set_pixel(image, x, height - 1 - y, clamp255(c.r), clamp255(c.g), clamp255(c.b));
        }
    }
    // The 8-bit reduction replaces the 24-bit image, which is freed whether or not the reduction
    // succeeds.
    if (kind == Kind::bmp8) {
        uint8_t* reduced = winbmp_convert_24bit_to_8bit(image);
        engine_free(image);
        if (!reduced) return false;
        image = reduced;
    }
    // JPEGs go through this .bmp too: bmp2jpg converts it from this path.
    const std::string bmp = (folder / (std::string(name) + ".bmp")).string();
    bool ok = winbmp_save_to_file(bmp.c_str(), image) == 0;
    engine_free(image);
    if (ok && kind == Kind::jpeg) {
        ok = bmp2jpg(bmp.c_str()) == 0;
        std::error_code ec;
        // The intermediate .bmp is removed whether or not the conversion worked; an error here is
        // ignored.
        fs::remove(bmp, ec);
    }
    // For a JPEG the message names the intermediate .bmp path.
    if (!ok) std::fprintf(stderr, "make_demo_data: cannot write the bitmap %s\n", bmp.c_str());
    return ok;
}

Rgb track(int x, int y)
{
    // Ballast grey, with the green and blue 4 and 10 below the red for a warm tint.
    const int stone = 120 + grain(x, y, 18);
    Rgb c{stone, stone - 4, stone - 10};
    // Rows 0 to 3 of every 16 are sleepers, four in a 64-row tile, so the pattern repeats across
    // the seam.
    if (y % 16 < 4) c = {96 + grain(x, y, 6), 64, 40};  // sleepers
    // Checked last, so the two 4-pixel rails cross the sleepers unbroken.
    if ((x >= 14 && x < 18) || (x >= 46 && x < 50)) c = {170, 170, 176};  // rails
    return c;
}

Rgb tree(int x, int y)
{
    // The crown is a circle of radius 28 centred at (31.5, 44); tested first, it covers the
    // trunk's top rows 70 to 71 where they overlap.
    const double dx = x - 31.5, dy = y - 44;
    if (dx * dx + dy * dy < 28 * 28) return {30 + grain(x, y, 12), 110 + grain(x, y, 30), 30};
    // Trunk: columns 27 to 36 from row 70 down; every other pixel is the key colour.
    if (y >= 70 && x >= 27 && x < 37) return {100, 64 + grain(x, y, 8), 30};
    return key;
}

Rgb palm(int x, int y)
{
    const double dx = x - 31.5, dy = y - 24;
    // Fronds fill radius below 30 wherever |sin(4 * angle)| exceeds 0.6, which gives eight lobes
    // around the crown at (31.5, 24).
    const double angle = std::atan2(dy, dx), radius = std::sqrt(dx * dx + dy * dy);
    if (radius < 30 && std::fabs(std::sin(angle * 4)) > 0.6) return {40, 140 + grain(x, y, 25), 40};
    // The trunk leans one column right every 12 rows by integer division: at y = 120 its centre is
    // 32 + 96 / 12 = 40, with pixels within 3 of it.
    if (y >= 24 && std::abs(x - 32 - (y - 24) / 12) < 4) return {140, 110 + grain(x, y, 10), 60};
    return key;
}

Rgb house(int x, int y)
{
    // The roof is the top 20 rows; the windows and door below are tested only under it.
    if (y < 20) return {150, 40 + grain(x, y, 10), 30};  // roof
    Rgb c{200 + grain(x, y, 10), 190, 160};
    // Every 32 columns a window spans x % 32 from 8 to 21 and rows 28 to 43, four windows across
    // 128 pixels; the door at 56 to 71 falls between windows.
    if ((x % 32 >= 8 && x % 32 < 22 && y >= 28 && y < 44)) c = {60, 90, 140};  // windows
    if (x >= 56 && x < 72 && y >= 40) c = {90, 60, 30};                         // door
    return c;
}

Rgb grass(int x, int y) { return {60 + grain(x, y, 15), 140 + grain(x, y, 35), 40 + grain(x, y, 10)}; }

Rgb ground(int x, int y)
{
    // Truncated to between -12 and 12, added to red and green only, so the patches shift hue while
    // blue keeps only its grain.
    const int patch = static_cast<int>(12 * std::sin(x * 0.098) * std::cos(y * 0.049));
    return {110 + patch + grain(x, y, 12), 95 + patch + grain(x, y, 10), 60 + grain(x, y, 8)};
}

Rgb sky(int x, int y)
{
    // Deep blue at the top to the world's atmosphere colour (170, 190, 215) at the horizon, where
    // the fogged distance meets it, with soft clouds that wrap around.
    const double t = y / 255.0;
    // t runs from 0 at the top to 1 at row 255; at y = 255 the colour is (170, 190, 215).
    Rgb c{static_cast<int>(70 + 100 * t), static_cast<int>(110 + 80 * t), static_cast<int>(200 + 15 * t)};
    // The first factor completes five cycles over the 1024 columns; the product is above 0.55 only
    // where both sines are large.
    const double cloud = std::sin(x * 2 * 3.14159265 / 1024 * 5) * std::sin(y * 0.05 + x * 0.01);
    // Clouds are limited to rows above 180, so the band near the horizon is gradient only.
    if (cloud > 0.55 && y < 180) c = {235, 235, 240};
    return c;
}

}  // namespace

bool WriteDemoWorldBitmaps(const std::string& root)
{
    const fs::path folder = fs::path(root) / "world" / "bitmaps";
    std::error_code ec;
    // The error code form reports a folder that cannot be made here instead of throwing.
    fs::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "make_demo_data: %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return false;
    }
    // &= calls every writer even after one fails, so each bitmap is attempted; the result is false
    // if any failed.
    bool ok = true;
    ok &= write_bitmap(folder, "track", 64, 64, Kind::bmp24, track);
    ok &= write_bitmap(folder, "tree", 64, 128, Kind::bmp8, tree);
    ok &= write_bitmap(folder, "palm", 64, 128, Kind::bmp8, palm);
    ok &= write_bitmap(folder, "house", 128, 64, Kind::bmp24, house);
    ok &= write_bitmap(folder, "grass", 64, 64, Kind::jpeg, grass);
    ok &= write_bitmap(folder, "ground", 128, 128, Kind::jpeg, ground);
    // The sky spans 1024 x 256, the size its cloud and gradient formulas assume.
    ok &= write_bitmap(folder, "sky", 1024, 256, Kind::bmp8, sky);
    return ok;
}
