// Bitmaps on windows: bitmap files and the engine's built-in pictures as 16-bit surfaces.
#include "render/images/genwin.h"

#include <algorithm>

#include "foundation/errors.h"
#include "foundation/files.h"
#include "foundation/memory.h"
#include "foundation/numbers.h"
#include "render/images/winbmp.h"
#include "world/colour.h"

namespace {

// Errors are reported at level 1 only while the flag from genwin_report_errors is non-zero;
// callers switch reporting off by writing through the reference it returns.
void report(const char* text) {
    if (genwin_report_errors()) report_error(1, text);
}

// The logo: a dusk gradient with the engine's name.
plat_surface* draw_logo() {
    // Each row y gets one colour, (20 + 2y, 30 + y, 90 + 2y), so the 60 rows run from (20, 30, 90)
    // at the top to (138, 89, 208) at the bottom.
    plat_surface* s = plat_surface_create(200, 60);
    if (!s) return nullptr;
    for (int y = 0; y < s->height; ++y) {
        const uint16_t colour = rgb_to_pixel(20 + 2 * y, 30 + y, 90 + 2 * y);
        // Only the first width pixels of each row are filled, starting at y * pitch_pixels, so any
        // padding between width and pitch is left alone.
        std::fill(s->bits + y * s->pitch_pixels, s->bits + y * s->pitch_pixels + s->width, colour);
    }
    // The text is centred vertically: with a text height of 16 it starts at row (60 - 16) / 2 =
    // 22.
    plat_surface_draw_text(s, 12, (s->height - plat_text_height()) / 2, "Drovik", rgb_to_pixel(255, 230, 160));
    return s;
}

// The one resource surface that j_paste_bitmap keeps between calls, with the id it was made from;
// the surface belongs to this record.
struct kept_resource {
    int id = 0;
    plat_surface* surface = nullptr;
};

// A function-local static, so the kept surface stays alive across calls until the program ends.
kept_resource& kept() {
    static kept_resource resource;
    return resource;
}

// Nearest-pixel copy of the whole bitmap onto a width x height block of the target surface.
// In 64 bits: the block may reach past either end of an int.
void stretch_into(plat_surface* target, const plat_surface* bitmap, int x, int y, int width, int height) {
    // Both ends are clipped to the target. With x = -10, width 40 and a target 20 wide, right is
    // min(20, 30) = 20, and the loop starts at column 0, which reads source column 10 * bitmap
    // width / 40.
    const int64_t right = std::min<int64_t>(target->width, int64_t{x} + width);
    const int64_t bottom = std::min<int64_t>(target->height, int64_t{y} + height);
    for (int64_t ty = std::max(0, y); ty < bottom; ++ty) {
        // The source row is rounded down. With a 10-row bitmap stretched over 40 rows, target row
        // 39 reads (39 * 10) / 40 = row 9, the last one.
        const int64_t sy = (ty - y) * bitmap->height / height;
        for (int64_t tx = std::max(0, x); tx < right; ++tx) {
            const int64_t sx = (tx - x) * bitmap->width / width;
            target->bits[ty * target->pitch_pixels + tx] = bitmap->bits[sy * bitmap->pitch_pixels + sx];
        }
    }
}

}  // namespace

// Starts at 1, so errors are reported until a caller writes 0.
int& genwin_report_errors() {
    static int flag = 1;
    return flag;
}

// The file bytes are freed once they are decoded, and the decoded image is freed once it has been
// converted, so the caller owns only the returned surface; a failed read gives nullptr.
plat_surface* genwin_load_bitmap_file(const char* path) {
    char* data = nullptr;
    int size = 0;
    if (file_to_memory(path, &data, &size) != 0) return nullptr;
    uint8_t* image = winbmp_from_memory(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(size), nullptr,
                                        nullptr);
    engine_free(data);
    plat_surface* s = genwin_surface_from_image(image);
    engine_free(image);
    return s;
}

// Bitmap rows are stored bottom-up, so surface row y reads image row height - 1 - y. In a 60-row
// image, row 0 comes from row 59.
plat_surface* genwin_surface_from_image(const uint8_t* image) {
    // A null image or a failed create leaves s null, and the loop condition then skips all the
    // work.
    plat_surface* s = image ? plat_surface_create(winbmp_get_width(image), winbmp_get_height(image)) : nullptr;
    for (int y = 0; s && y < s->height; ++y) {
        for (int x = 0; x < s->width; ++x) {
            int r, g, b;
            winbmp_get_pixel(image, x, s->height - 1 - y, &r, &g, &b);
            s->bits[y * s->pitch_pixels + x] = rgb_to_pixel(r, g, b);
        }
    }
    return s;
}

// Only genwin_logo_id is known. The logo is drawn anew on each call, and the caller owns the
// surface.
plat_surface* genwin_get_resource_bitmap(int id) {
    plat_surface* s = id == genwin_logo_id ? draw_logo() : nullptr;
    if (!s) report("genwin_get_resource_bitmap: coudn't load specified bitmap. Probably bad id");
    return s;
}

int genwin_paste_bitmap(plat_window* window, const plat_surface* bitmap, int margin) {
    if (!window || !bitmap) return -1;
    int width = 0, height = 0;
    plat_window_client_size(window, &width, &height);
    // The margin is taken off each side in 64 bits: a window 100 wide with margin 10 gives 80. An
    // empty or negative area, or one too large for an int, returns -1.
    const int64_t inner_width = width - 2 * int64_t{margin};
    const int64_t inner_height = height - 2 * int64_t{margin};
    if (inner_width <= 0 || inner_height <= 0 || !number_fits<int>(inner_width) || !number_fits<int>(inner_height))
        return -1;
    width = static_cast<int>(inner_width);
    height = static_cast<int>(inner_height);
    // A bitmap that exactly fits the inner area is presented plainly; any other size is stretched
    // over the whole inner area.
    if (width == bitmap->width && height == bitmap->height)
        return plat_present(window, bitmap, margin, margin, width, height, 0, 0) ? 0 : -1;
    return plat_present_stretched(window, bitmap, margin, margin, width, height, 0, 0, bitmap->width, bitmap->height)
               ? 0
               : -1;
}

int j_paste_bitmap(plat_window* window, int id, int margin) {
    kept_resource& k = kept();
    // The resource is loaded again only when nothing is kept or the id changes. On a failed load
    // the previously kept surface stays as it was.
    if (!k.surface || k.id != id) {
        plat_surface* s = genwin_get_resource_bitmap(id);
        if (!s) {
            report("j_paste_bitmap: coudn't load specified bitmap. Probably bad id");
            return -1;
        }
        // The old surface is destroyed before the new one takes its place, so only one is ever
        // kept.
        plat_surface_destroy(k.surface);
        k = {id, s};
    }
    return genwin_paste_bitmap(window, k.surface, margin);
}

// dc is either a window or a surface, told apart by plat_is_window. A width or height of zero or
// less means the bitmap's own size.
int genwin_copy_bitmap_on_dc(void* dc, const plat_surface* bitmap, int x, int y, int width, int height) {
    if (!dc || !bitmap) return -1;
    if (width <= 0) width = bitmap->width;
    if (height <= 0) height = bitmap->height;
    if (plat_is_window(dc)) {
        auto* window = static_cast<plat_window*>(dc);
        if (width == bitmap->width && height == bitmap->height)
            return plat_present(window, bitmap, x, y, width, height, 0, 0) ? 0 : -1;
        return plat_present_stretched(window, bitmap, x, y, width, height, 0, 0, bitmap->width, bitmap->height) ? 0
                                                                                                                 : -1;
    }
    // The surface path has no failure case of its own and always returns 0.
    stretch_into(static_cast<plat_surface*>(dc), bitmap, x, y, width, height);
    return 0;
}

int genwin_is_windows98() { return 0; }
