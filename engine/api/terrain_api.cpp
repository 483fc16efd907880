// Terrain from a height bitmap through the interface: the "Terrain" group, coloured or textured,
// joined, wrapped and scaled. A user's file is never overwritten or deleted.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "api/polygon_group_tables.h"
#include "foundation/engine_globals.h"
#include "foundation/errors.h"
#include "foundation/files.h"
#include "foundation/memory.h"
#include "foundation/strings.h"
#include "platform/paths.h"
#include "render/images/bitmap_texture.h"
#include "render/images/jpeg_convert.h"
#include "render/images/winbmp.h"
#include "world/engine_state.h"
#include "world/terrain.h"

namespace {

namespace texts {
// The export's name, handed to the finite check and the handle check so that their messages name
// this export.
inline constexpr const char* name = "Drovik_engine_create_terrain_from_bitmap";
inline constexpr const char* null_file =
    "Drovik_engine_create_terrain_from_bitmap: source bitmap file name is NULL !\n";
inline constexpr const char* no_file = "Drovik_engine_create_terrain_from_bitmap: couldnt find file\n";
inline constexpr const char* unsupported =
    "Drovik_engine_create_terrain_from_bitmap: source bitmap file name is not in a supported format (only 8 and "
    "24 bit per pixel bitmap format are supported !)\n";
// Appended to the source's stem to name the coloured 8-bit texture, which lives only in the
// engine's bitmap list and is never written to disk.
inline constexpr const char* copy_suffix = "_8bit";
}  // namespace texts

// An empty editor world with nearest power-of-two bitmaps.
constexpr int fresh_world_flags = 36;
constexpr int power_of_two_nearest = 32;
// Tolerance handed to Drovik_group_reduce_polygons_count once the terrain group exists.
constexpr double join_tolerance = 0.001;
// One factor for all three axes, so the terrain shrinks uniformly; the export's scale argument is
// never read.
constexpr double terrain_scale = 0.0005;

// A file the export made for itself, removed when the export returns.
class scratch_file {
public:
    // Runs on every return of the export, early ones included, so a private conversion never
    // outlives the call; with no owned path nothing is deleted.
    ~scratch_file() {
        if (!path_.empty()) std::remove(plat_path_resolve_for_write(path_).c_str());
    }
    // A later call replaces the owned path, so only the last path given is removed.
    void own(const std::string& path) { path_ = path; }

private:
    std::string path_;
};

// `stem + ending` when no such file exists yet, else a free private name beside it.
std::string unused_name(const std::string& stem, const char* ending, bool* is_private) {
    *is_private = false;
    std::string path = stem + ending;
    // Counting from 1, each taken name is skipped: with "hills.bmp" present,
    // "hills_terrain_scratch_1.bmp" is tried, then _2, until one is free; is_private turns true
    // once any existing file forced a new name.
    for (int n = 1; plat_file_exists(path); ++n) {
        *is_private = true;
        path = stem + "_terrain_scratch_" + std::to_string(n) + ending;
    }
    return path;
}

// The JPEG decoded into a bitmap file beside it; "" on failure.
std::string convert_jpeg(const char* file, scratch_file& scratch) {
    char* data = nullptr;
    int size = 0;
    // An unreadable JPEG gives "", and the export then returns NULL.
    if (file_to_memory(file, &data, &size) != 0) return "";
    // The decoder works from memory, so the file's buffer is freed right after, whether decoding
    // worked or not.
    uint8_t* image = jpeg_to_winbmp(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(size), 0, file);
    engine_free(data);
    if (!image) return "";
    bool is_private = false;
    const std::string path = unused_name(strip_extension(file), ".bmp", &is_private);
    const int saved = winbmp_save_to_file(path.c_str(), image);
    engine_free(image);
    // Only a name chosen because the plain one was taken becomes scratch, and it is owned even
    // when saving failed, so a partly written file goes too.
    if (is_private) scratch.own(path);
    return saved == 0 ? path : "";
}

// The engine form of the file widened to 24 bits; NULL after the export's message.
uint8_t* read_24bit(const std::string& file) {
    char* data = nullptr;
    int size = 0;
    if (file_to_memory(file.c_str(), &data, &size) != 0) {
        api_log_line(texts::no_file);
        return nullptr;
    }
    winbmp_status status = winbmp_status::unreadable;
    uint8_t* image = winbmp_from_memory(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(size), &status,
                                        nullptr);
    engine_free(data);
    // An 8-bit image is widened so that every later step sees 24 bits; the narrow original is
    // freed.
    if (image && winbmp_get_bits_per_pixel(image) == 8) {
        uint8_t* wide = winbmp_convert_8bit_to_24bit(image);
        engine_free(image);
        image = wide;
    }
    // Anything that did not decode, or decoded to another depth, ends with the box naming the two
    // supported depths.
    if (!image || winbmp_get_bits_per_pixel(image) != 24) {
        engine_free(image);
        warning_box(texts::unsupported);
        return nullptr;
    }
    return image;
}

// A texture of an 8-bit engine-form image (rows bottom-up), named name.
bitmap_texture* texture_of(const uint8_t* image, const std::string& name) {
    const int width = winbmp_get_width(image), height = winbmp_get_height(image);
    const int row = winbmp_get_bytes_per_row(image);
    rgb8 palette[256];
    const int count = winbmp_get_palette(image, palette);
    // An image without palette entries gives no texture, and the export returns NULL.
    if (count <= 0) return nullptr;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    const uint8_t* bits = image + winbmp_get_data_offset(image);
    // The engine form stores rows bottom-up, so texture row y comes from stored row height-1-y
    // (height 4: y 0 reads stored row 3); only width bytes are copied, leaving out any padding the
    // stored row carries.
    for (int y = 0; y < height; ++y) {
        const uint8_t* source = bits + static_cast<size_t>(height - 1 - y) * row;
        std::copy(source, source + width, pixels.begin() + static_cast<ptrdiff_t>(y) * width);
    }
    return bitmap_texture_create_from_pixels(&engine_state.bitmaps, name.c_str(), width, height, pixels.data(),
                                             palette, count, -1);
}

// The height map coloured through the map and reduced to 8 bits, as the terrain's texture. The
// copy is made in memory under the name "<file>_8bit", so no file beside the source is touched.
bitmap_texture* coloured_texture(const std::string& file, const unsigned char* colour_map, int entries) {
    uint8_t* image = read_24bit(file);
    if (!image) return nullptr;
    std::vector<rgb8> map;
    // Each triple of the colour map becomes one entry; a NULL map leaves the vector empty and is
    // passed on as NULL with count 0.
    for (int k = 0; colour_map && k < entries; ++k) {
        map.push_back({colour_map[3 * k], colour_map[3 * k + 1], colour_map[3 * k + 2]});
    }
    uint8_t* reduced = nullptr;
    // The grey heights are coloured through the map, and only when that succeeds is the image
    // reduced to 8 bits.
    if (winbmp_gray2colors(image, map.empty() ? nullptr : map.data(), static_cast<int>(map.size())) == 0) {
        reduced = winbmp_convert_24bit_to_8bit(image);
    }
    engine_free(image);
    if (!reduced) return nullptr;
    const std::string name = strip_extension(file.c_str()) + texts::copy_suffix;
    // A texture already holding this name is deleted first, so calling again with the same file
    // rebuilds it from the current map.
    if (bitmap_texture* cached = find_bitmap_texture(engine_state.bitmaps, name.c_str(), -1)) {
        bitmap_texture_delete(&engine_state.bitmaps, cached);
    }
    bitmap_texture* texture = texture_of(reduced, name);
    engine_free(reduced);
    return texture;
}

}  // namespace

// Returns the new terrain group or NULL; polygons_out, when given, is 0 after every failure and
// the requested polygon count after success.
DROVIK_API DROVIK_HANDLE Drovik_engine_create_terrain_from_bitmap(const char* bitmap_file, double height_step,
                                                                  int polygon_count, DROVIK_HANDLE bitmap,
                                                                  int repeat_x, int repeat_y,
                                                                  const unsigned char* colour_map, int map_entries,
                                                                  const double* /* scale: always terrain_scale */,
                                                                  int* polygons_out) {
    engine_guard guard;
    if (!api_finite_guard(texts::name, {height_step})) return nullptr;
    // With no world loaded, an empty editor world is made first; if that fails, nothing else runs.
    if (!engine_world_loaded() && Drovik_engine_load_world(nullptr, "", "", fresh_world_flags) != 0) return nullptr;
    int unused_count = 0;
    // A NULL polygons_out is pointed at a local, so the writes below need no check.
    int* out = polygons_out ? polygons_out : &unused_count;
    *out = 0;
    if (!bitmap_file) {
        warning_box(texts::null_file);
        return nullptr;
    }
    // Declared before the conversion, so it outlives every use of the converted path and removes a
    // private one on any return.
    scratch_file scratch;
    std::string source = bitmap_file;
    // Only a "jpg" extension, compared case-insensitively, is converted; every other name goes
    // straight to the bitmap reader.
    if (jstricmp(get_extension(bitmap_file).c_str(), "jpg") == 0) {
        source = convert_jpeg(bitmap_file, scratch);
        if (source.empty()) return nullptr;
    }
    // Without a caller's texture, the coloured height map itself becomes the texture, laid once
    // over the whole terrain, so both repeats are forced to 1.
    if (!bitmap) {
        repeat_x = repeat_y = 1;
        bitmap = coloured_texture(source, colour_map, map_entries);
        if (!bitmap) return nullptr;
    }
    if (!api_check_handle(bitmap, texts::name, DROVIK_KIND_BITMAP)) return nullptr;
    bitmap_texture* texture = static_cast<bitmap_texture*>(bitmap);
    // Repeating needs power-of-two sides; when no copy can be made, the original texture is
    // wrapped as it is.
    if ((repeat_x > 1 || repeat_y > 1) && !bitmap_texture_is_power_of_two(texture)) {
        if (bitmap_texture* copy =
                bitmap_texture_make_power_of_two(&engine_state.bitmaps, texture, power_of_two_nearest)) {
            texture = copy;
        }
    }
    // The heights come from source, which is the converted bitmap when a JPEG was given.
    group* terrain = engine_create_terrain_group_from_bitmap(source.c_str(), height_step, polygon_count);
    if (!terrain) return nullptr;
    *out = polygon_count;
    Drovik_group_reduce_polygons_count(terrain, join_tolerance);
    Drovik_group_wrap_a_bitmap(terrain, texture, repeat_x, repeat_y);
    Drovik_group_scale(terrain, 0, terrain_scale, terrain_scale, terrain_scale);
    return terrain;
}
