// Bitmap texture records: creation from pixels or a file, the cache list, resizing and deletion.
#include "render/images/bitmap_texture.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "foundation/errors.h"
#include "foundation/files.h"
#include "foundation/memory.h"
#include "foundation/registry.h"
#include "foundation/strings.h"
#include "platform/paths.h"
#include "render/images/jbm.h"
#include "render/images/jbm_files.h"
#include "render/images/shade_tables.h"
#include "render/render_backend.h"
#include "world/colour.h"
#include "world/engine_state.h"
#include "world/polygon_fill.h"
#include "world/world_order.h"

// The record reaches the list only after the image is built and the palette applied; a failure
// frees the unlinked record. pixels must hold width * height bytes. For example, 64 x 32 gives an
// aspect of 2.0.
bitmap_texture* bitmap_texture_create_from_pixels(bitmap_texture** list, const char* name, int width, int height,
                                                  const uint8_t* pixels, const rgb8* palette, int count,
                                                  int transparent_index) {
    if (!list || !pixels || !palette) return nullptr;
    auto* b = record_new<bitmap_texture>(kind_bitmap);
    if (!b) return nullptr;
    jbm_info& image = b->image;
    jbm_info_init(&image);
    // Negative indices are folded to -1, as bitmap_texture_create does, so lookups by index
    // compare equal.
    image.transparent_index = transparent_index < 0 ? -1 : transparent_index;
    // No source_file is set, so find_loaded_file never returns a bitmap made from pixels.
    b->file_stamp = -1;
    if (set_jbm_info_name(&image, name ? name : "") != 0 || jbm_create_image(&image, width, height) != 0) {
        bitmap_texture_free(b);
        return nullptr;
    }
    std::memcpy(jbm_pixels(&image), pixels, static_cast<size_t>(width) * height);
    if (jbm_apply_palette(&image, palette, count, current_atmospheric_colour()) != 0) {
        bitmap_texture_free(b);
        return nullptr;
    }
    b->aspect = static_cast<double>(width) / height;
    b->next = *list;
    *list = b;
    return b;
}

void bitmap_texture_free(bitmap_texture* bitmap) {
    if (!bitmap) return;
    // The 3D card lets go of its texture and container first.
    render_backend_current().texture_release(bitmap);
    jbm_info_free(&bitmap->image);
    engine_free(bitmap->source_file);
    // Each level frees its image's contents, then the image block, then the node.
    while (bitmap_level* level = bitmap->levels) {
        bitmap->levels = level->next;
        if (level->image) jbm_info_free(level->image);
        engine_free(level->image);
        engine_free(level);
    }
    record_destroy(bitmap);
}

namespace {

namespace fs = std::filesystem;

void report(const char* text) {
    if (bitmap_texture_report_errors()) report_error(1, text);
}

// The name's file part without folder or extension; folders split on '\' and '/'.
std::string base_of(const char* name) { return strip_extension(get_file_name(name).c_str()); }

// The name without the extension of a bitmap file (jbm, bmp or jpg); other names as they are.
std::string without_bitmap_extension(const char* name, int* kind) {
    // The index k + 1 becomes the kind, so jbm is 1, bmp 2 and jpg 3. For example, "wall.BMP"
    // gives "wall" with kind 2, and "wall.png" is returned whole with kind 0.
    static const char* const extensions[] = {"jbm", "bmp", "jpg"};
    const std::string extension = get_extension(name);
    for (int k = 0; k < 3; ++k) {
        if (jstricmp(extension.c_str(), extensions[k]) == 0) {
            *kind = k + 1;
            return strip_extension(name);
        }
    }
    *kind = 0;
    return name;
}

// The full path of an existing file, one text however the name spells it; "" when there is none.
std::string full_path(const std::string& file) {
    // Absolute and weakly canonical, so two spellings of one file give one cache key. Any
    // filesystem error gives "".
    const std::string resolved = plat_path_resolve(file);
    if (resolved.empty()) return "";
    std::error_code error;
    const fs::path path = fs::weakly_canonical(fs::absolute(resolved, error), error);
    return error ? std::string() : path.string();
}

// The rounding the sides of a bitmap created now get; 0 when they keep their size.
int32_t current_rounding() { return engine_state.power_of_two_bitmaps ? engine_state.power_of_two_rounding : 0; }

// The bitmap read from that file, unchanged since, with that transparent index and rounding.
bitmap_texture* find_loaded_file(bitmap_texture* first, const std::string& file, int32_t stamp,
                                 int transparent_index) {
    for (bitmap_texture* b = first; b; b = b->next) {
        // The rounding is compared with the current setting, so changing the power-of-two options
        // makes the next create reload the file rather than reuse the record.
        if (b->source_file && file == b->source_file && b->file_stamp == stamp &&
            b->image.transparent_index == transparent_index && b->rounding == current_rounding())
            return b;
    }
    return nullptr;
}

// A private folder for working copies of read-only or unwritable bitmaps.
std::string scratch_folder() {
    // There are 16 tries with random names. create_directories returns false for a folder that
    // already exists, so an existing folder is never taken over.
    const std::string state = plat_state_directory();
    if (state.empty()) return "";
    // A folder of its own per load, so that two processes never share working copies.
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path folder = fs::path(state) / ("bitmap_scratch_" + std::to_string(random()));
        std::error_code error;
        if (fs::create_directories(folder, error)) return folder.string();
    }
    return "";
}

// Copies the file into the scratch folder keeping its time; "" on failure.
std::string copy_to_scratch(const std::string& source, const std::string& folder) {
    // The copy keeps the file name, so the .clr copy sits beside the image copy. The time is
    // copied because load_record stamps the record from the working copy, while
    // bitmap_texture_create looks it up by the original's time; equal times let the cache match.
    const std::string resolved = plat_path_resolve(source);
    if (resolved.empty() || folder.empty()) return "";
    const fs::path target = fs::path(folder) / get_file_name(source.c_str());
    std::error_code error;
    fs::copy_file(resolved, target, fs::copy_options::overwrite_existing, error);
    if (!error) fs::last_write_time(target, fs::last_write_time(resolved, error), error);
    return error ? std::string() : target.string();
}

bool folder_is_writable(const std::string& source) {
    // The probe name is the source path with a suffix appended, so the probe lands in the source's
    // folder. It is created and then deleted.
    const std::string probe = source + "stam5421.txt";
    FILE* file = plat_fopen(probe, "w");
    if (!file) return false;
    std::fclose(file);
    jdelete_file(probe.c_str());
    return true;
}

bool frames_use(const frame_item* frames, const bitmap_texture* b) {
    for (const frame_item* f = frames; f; f = f->next) {
        if (f->bitmap == b) return true;
    }
    return false;
}

// Animation and background frames keep the bitmap's name but show it no longer.
void clear_frames_showing(const bitmap_texture* b) {
    // Frames keep their names and only lose the pointer; polygons are reset separately by
    // bitmap_texture_extract.
    for (animation* a = engine_state.animations; a; a = a->next) {
        for (frame_item* view : a->views) {
            for (frame_item* f = view; f; f = f->next) {
                if (f->bitmap == b) f->bitmap = nullptr;
            }
        }
    }
    for (background* g = engine_state.backgrounds; g; g = g->next) {
        for (frame_item* f = g->frames; f; f = f->next) {
            if (f->bitmap == b) f->bitmap = nullptr;
        }
    }
}

bool animation_uses(const animation* a, const bitmap_texture* b) {
    if (!a) return false;
    for (const frame_item* view : a->views) {
        if (frames_use(view, b)) return true;
    }
    return false;
}

bool polygon_uses(const polygon* p, const bitmap_texture* b) {
    // A direct texture counts only when the polygon's transparent index equals the bitmap's; a use
    // through the polygon's animation counts regardless of index.
    return (p->texture == b && p->transparent_index == b->image.transparent_index) || animation_uses(p->anim, b);
}

bool is_used(const bitmap_texture* b) {
    // Animations are checked on their own as well, so one no polygon names still keeps its
    // bitmaps.
    if (bitmap_count_polygons_using(b) > 0) return true;
    for (const animation* a = engine_state.animations; a; a = a->next) {
        if (animation_uses(a, b)) return true;
    }
    for (const background* g = engine_state.backgrounds; g; g = g->next) {
        if (frames_use(g->frames, b)) return true;
    }
    return false;
}

// Loads the image of a bitmap from its working file into a new record; NULL on failure.
bitmap_texture* load_record(const char* name, const std::string& source, int kind, int transparent_index) {
    auto* b = record_new<bitmap_texture>(kind_bitmap);
    if (!b) {
        report("bitmap_texture_create: cant alloc mem for cell !");
        return nullptr;
    }
    jbm_info_init(&b->image);
    std::string working = source, scratch;
    // A read-only setting or an unwritable folder makes the load work from a scratch copy, which
    // is removed after the load whatever its result.
    if (engine_state.read_only_bitmaps || !folder_is_writable(source)) {
        scratch = scratch_folder();
        working = copy_to_scratch(source, scratch);
        // True when the image copy is already missing (handled below), when the source is not a
        // jbm, or when the jbm's .clr copy succeeded.
        const bool palette_copied =
            working.empty() || kind != jbm_source_jbm ||
            !copy_to_scratch(strip_extension(source.c_str()) + ".clr", scratch).empty();
        if (working.empty() || !palette_copied) {
            // Only a missing image copy is reported; a missing .clr fails silently.
            if (working.empty() && bitmap_texture_report_errors()) report_errorf("Cant find bitmap %s\n", source.c_str());
            std::error_code ignored;
            fs::remove_all(scratch, ignored);
            record_destroy(b);
            return nullptr;
        }
    }
    // The stamp comes from the working file, which copy_to_scratch gives the original's time.
    b->file_stamp = static_cast<int32_t>(get_file_time(working.c_str()));
    const int loaded = jbm_load_image(&b->image, working.c_str(), transparent_index, kind, b->file_stamp,
                                      jbm_paletted_type);
    if (!scratch.empty()) {
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }
    // The stored name drops the extension, so "brick.bmp" is named "brick".
    if (loaded != 0 || set_jbm_info_name(&b->image, strip_extension(name).c_str()) != 0) {
        bitmap_texture_free(b);
        return nullptr;
    }
    // A zero height would divide by zero, so the aspect falls back to 1.
    if (b->image.height == 0) {
        b->aspect = 1.0;
        report("bitmap_texture_create: internal error");
    } else {
        b->aspect = static_cast<double>(b->image.width) / b->image.height;
    }
    return b;
}

void push(bitmap_texture** list, bitmap_texture* b) {
    b->next = *list;
    *list = b;
}

}  // namespace

int& bitmap_texture_report_errors() {
    static int flag = 1;
    return flag;
}

std::string bitmap_source_file(const char* name, int* kind) {
    const std::string base = without_bitmap_extension(name, kind);
    // Here *kind was already set by without_bitmap_extension.
    if (*kind != 0 && file_exists(name)) return name;
    // A missing file of a bitmap extension gives way to the other files of its base name, as
    // the files a world's bitmaps were saved in keep the names the world gives them.
    const std::string jbm = base + ".jbm", bmp = base + ".bmp", jpg = base + ".jpg";
    // A .jbm competes with time 0 when present and -1 when absent, not with its file time. A .jpg
    // must beat both others strictly, so a .jpg and .bmp with equal times give the .bmp. The .jbm
    // is chosen only when neither other has a time above 0.
    const long long jbm_time = file_exists(jbm.c_str()) ? 0 : -1;
    const long long bmp_time = get_file_time(bmp.c_str()), jpg_time = get_file_time(jpg.c_str());
    if (jpg_time > bmp_time && jpg_time > jbm_time) {
        *kind = jbm_source_jpg;
        return jpg;
    }
    if (bmp_time > jbm_time) {
        *kind = jbm_source_bmp;
        return bmp;
    }
    if (jbm_time == 0) {
        *kind = jbm_source_jbm;
        return jbm;
    }
    return "";
}

bitmap_texture* find_bitmap_texture(bitmap_texture* first, const char* name, int transparent_index) {
    if (!name) return nullptr;
    // Folder and extension are ignored and names compare without case. The first match from the
    // head is the most recently pushed one, and the index must match exactly, negative values not
    // being folded.
    const std::string wanted = base_of(name);
    for (bitmap_texture* b = first; b; b = b->next) {
        if (b->image.transparent_index == transparent_index && b->image.name &&
            jstricmp(base_of(b->image.name).c_str(), wanted.c_str()) == 0)
            return b;
    }
    return nullptr;
}

bitmap_texture* bitmap_texture_create(bitmap_texture** list, const char* name, int transparent_index) {
    if (!list || !name) return nullptr;
    // Folded so cache lookups and the stored image index agree with
    // bitmap_texture_create_from_pixels.
    if (transparent_index < 0) transparent_index = -1;
    int kind = 0;
    const std::string source = bitmap_source_file(name, &kind);
    if (source.empty()) {
        if (bitmap_texture_report_errors()) {
            // kind is only scratch here and is overwritten.
            const std::string base = without_bitmap_extension(name, &kind);
            report_errorf("Cant find bitmap %s.bmp nor %s.jpg nor %s.jbm\n", base.c_str(), base.c_str(), base.c_str());
        }
        return nullptr;
    }
    const std::string file = full_path(source);
    const auto stamp = static_cast<int32_t>(get_file_time(source.c_str()));
    // The cache key is the canonical path plus the source's time, index and current rounding.
    if (bitmap_texture* cached = find_loaded_file(*list, file, stamp, transparent_index)) return cached;
    bitmap_texture* b = load_record(name, source, kind, transparent_index);
    if (!b) return nullptr;
    // Pushed before the power-of-two step because bitmap_texture_delete finds the original through
    // the list; off the list, extract would report an internal error.
    push(list, b);
    if (engine_state.mipmaps) bitmap_texture_create_mipmap_levels(b);
    // A power-of-two copy replaces the record and carries no levels.
    if (engine_state.power_of_two_bitmaps) {
        bitmap_texture* copy = bitmap_texture_make_power_of_two(list, b, engine_state.power_of_two_rounding);
        if (copy && copy != b) {
            bitmap_texture_delete(list, b);
            b = copy;
        }
    }
    // Set on the final record, the copy if one was made, so the next create of the same file finds
    // it.
    b->rounding = current_rounding();
    if (!file.empty()) jstrcpy_with_allocating(&b->source_file, file.c_str());
    return b;
}

int bitmap_texture_get_power_of_two_number(int n, int mode) {
    int c = 1;
    while (c <= n && c < (1 << 30)) c <<= 1;
    if (n == c / 2 || n == 0) return n;
    switch (mode) {
        case 64: return c / 2;
        case 16: return c;
        case 32: return c - n >= n - c / 2 ? c / 2 : c;
        default:
            report("bitmap_texture_get_power_of_two_number: Shouldnt have goten here");
            return 0;
    }
}

int bitmap_texture_is_power_of_two(const bitmap_texture* b) {
    return b && bitmap_texture_get_power_of_two_number(b->image.width, 32) == b->image.width &&
           bitmap_texture_get_power_of_two_number(b->image.height, 32) == b->image.height;
}

bitmap_texture* bitmap_texture_make_power_of_two(bitmap_texture** list, bitmap_texture* b, int mode) {
    if (!b) return nullptr;
    const int w = bitmap_texture_get_power_of_two_number(b->image.width, mode);
    const int h = bitmap_texture_get_power_of_two_number(b->image.height, mode);
    // The same pointer comes back when no resize is needed or the copy fails, so callers compare
    // it with the original.
    if (w == b->image.width && h == b->image.height) return b;
    bitmap_texture* copy = bitmap_texture_duplicate(list, b, w, h);
    return copy ? copy : b;
}

bitmap_texture* bitmap_texture_duplicate(bitmap_texture** list, bitmap_texture* b, int width, int height) {
    if (!list || !b) return nullptr;
    jbm_info* image = jbm_resize(&b->image, width, height, nullptr);
    if (!image) return nullptr;
    auto* copy = record_new<bitmap_texture>(kind_bitmap);
    if (!copy) {
        jbm_info_free(image);
        engine_free(image);
        return nullptr;
    }
    // The copy takes over the resized image by value and only the temporary block is freed. The
    // source file, rounding and levels are not carried over.
    copy->image = *image;
    engine_free(image);
    copy->file_stamp = b->file_stamp;
    copy->aspect = static_cast<double>(width) / height;
    push(list, copy);
    return copy;
}

int bitmap_texture_create_mipmap_levels(bitmap_texture* b) {
    if (!b) return 0;
    // Subtracting 0.0001 makes exact halves round down. Level k is round(side / 2^k): a side of 3
    // gives 1 at k = 1 where 1.5 would give 2. A 64 x 16 image gives 32x8, 16x4, 8x2 and 4x1, then
    // a height under 1 stops it and 5 is returned.
    const double w = b->image.width - 0.0001, h = b->image.height - 0.0001;
    std::vector<uint8_t> inverse;
    // Only images above 196608 pixels that have shade tables get a 65536-entry inverse palette
    // from the normal shade level for resizing; smaller ones resize with null.
    if (w * h > 196608 && b->image.shade_tables[0]) {
        std::vector<rgb8> normal(static_cast<size_t>(b->image.palette_count));
        pixels_to_rgb_triples(b->image.shade_tables[b->image.normal_level], normal.data(), b->image.palette_count);
        inverse.resize(65536);
        build_inverse_palette(inverse.data(), normal.data(), b->image.palette_count);
    }
    bitmap_level** tail = &b->levels;
    while (*tail) tail = &(*tail)->next;
    int made = 0;
    for (int k = 1;; ++k) {
        const int lw = static_cast<int>(std::floor(w * std::pow(0.5, k) + 0.5));
        const int lh = static_cast<int>(std::floor(h * std::pow(0.5, k) + 0.5));
        if (lw < 1 || lh < 1) break;
        jbm_info* image = jbm_resize(&b->image, lw, lh, inverse.empty() ? nullptr : inverse.data());
        if (!image) {
            report("bitmap_texture_create_mipmap_levels: failed to rescale bitmap");
            break;
        }
        auto* level = static_cast<bitmap_level*>(engine_alloc(sizeof(bitmap_level)));
        if (!level) {
            report("bitmap_texture_create_mipmap_levels: failed alloc mem");
            jbm_info_free(image);
            engine_free(image);
            break;
        }
        level->image = image;
        *tail = level;
        tail = &level->next;
        ++made;
    }
    return 1 + made;
}

bitmap_texture* bitmap_texture_extract(bitmap_texture** list, bitmap_texture* b) {
    bitmap_texture** at = list;
    while (at && *at && *at != b) at = &(*at)->next;
    if (!at || !*at) {
        report("bitmap_texture_extract: Internal error");
        return nullptr;
    }
    *at = b->next;
    b->next = nullptr;
    for (polygon* p = get_first_polygon(); p; p = get_next_polygon(p)) {
        // Every polygon textured with it falls back to a colour fill, whatever its transparent
        // index.
        if (p->texture == b) polygon_set_color_fill(p, -1, -1, -1);
    }
    clear_frames_showing(b);
    return b;
}

int bitmap_texture_delete(bitmap_texture** list, bitmap_texture* b) {
    if (!b) return -1;
    // Both links of the card pair are cut before the recursive delete, so deleting the copy cannot
    // come back to this bitmap.
    if (b->card_source) b->card_source->card_copy = nullptr;
    if (bitmap_texture* copy = b->card_copy) {
        copy->card_source = nullptr;
        if (bitmap_texture_delete(list, copy) != 0) {
            report("bitmap_texture_delete: errors in deleting bitmap");
            if (bitmap_texture_report_errors()) engine_log_printf(" %s\n", copy->image.name ? copy->image.name : "");
        }
        b->card_copy = nullptr;
    }
    // The copy is deleted from the same list before the bitmap itself is extracted.
    bitmap_texture* extracted = bitmap_texture_extract(list, b);
    if (!extracted) return -1;
    if (extracted != b) {
        report("bitmap_texture_delete: internal error");
        return -1;
    }
    bitmap_texture_free(b);
    return 0;
}

int bitmap_texture_delete_all(bitmap_texture** list) {
    int result = 0;
    while (list && *list) {
        // Always deletes the current head; the result is -1 if any delete fails.
        if (bitmap_texture_delete(list, *list) != 0) result = -1;
    }
    return result;
}

int bitmap_count_polygons_using(const bitmap_texture* b) {
    int count = 0;
    // Each polygon adds the 0 or 1 of polygon_uses.
    for (const polygon* p = get_first_polygon(); p; p = get_next_polygon(p)) count += polygon_uses(p, b);
    return count;
}

int unload_unused_bitmaps(bitmap_texture** list) {
    // Chosen first, deleted after: deleting a bitmap also deletes its card copy, wherever that stands
    // in the list. A card copy goes only with its source.
    std::vector<bitmap_texture*> unused;
    for (bitmap_texture* b = list ? *list : nullptr; b; b = b->next) {
        // Card copies are skipped here and go only with their source, as bitmap_texture_delete
        // removes them.
        if (!b->card_source && !is_used(b)) unused.push_back(b);
    }
    int deleted = 0;
    for (bitmap_texture* b : unused) {
        if (bitmap_texture_delete(list, b) == 0) ++deleted;
    }
    return deleted;
}
