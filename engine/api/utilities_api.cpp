// Utilities and profiler families: pictures on windows and surfaces, bitmap and JPEG files,
// whole-file reads, format conversion, the test exports that show what a caller passed, and
// timing of numbered chunks.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "api/export_guards.h"
#include "foundation/errors.h"
#include "foundation/files.h"
#include "foundation/memory.h"
#include "foundation/profiler.h"
#include "foundation/strings.h"
#include "platform/memory_probe.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "render/images/genwin.h"
#include "render/images/jpeg_convert.h"
#include "render/images/winbmp.h"
#include "world/colour.h"

namespace utilities_texts {
// The texts below reach warning boxes, the error report or the log through plat_format, which
// fills each %-field from the callers' arguments in order; picture_unsupported, for example, takes
// the file name first and then the form text from winbmp_describe_form.
inline constexpr const char* resample_params = "Drovik_utilities_resample_bitmap: bad params\n";
inline constexpr const char* resample_missing = "Drovik_utilities_resample_bitmap: couldnt fined file\n";
inline constexpr const char* resample_failed = "Drovik_utilities_resample_bitmap: faild resampling\n";
inline constexpr const char* address_line = "given memory address = %ld\n";
inline constexpr const char* pointers_line = "ptr1 = %p   ptr2=%p\n";
inline constexpr const char* value = "%d ";
inline constexpr const char* lpcstr_caption = "Drovik_utilities_test_LPCSTR";
inline constexpr const char* test_string = "Testing string transfer";
// Caps how many bytes Drovik_utilities_test_address copies and prints, whatever length the caller
// passes.
inline constexpr size_t shown_bytes = 1000;
inline constexpr const char* picture_no_name = "Drovik_utilities_load_bitmap_from_file: no file name\n";
inline constexpr const char* picture_unreadable = "Drovik_utilities_load_bitmap_from_file: cant read %s\n";
inline constexpr const char* picture_not_jpeg =
    "Drovik_utilities_load_bitmap_from_file: %s is not a JPEG picture that can be read\n";
inline constexpr const char* picture_unsupported =
    "Drovik_utilities_load_bitmap_from_file: %s is not an 8 or 24 bits per pixel bitmap without compression (it has "
    "%s)\n";
inline constexpr const char* picture_truncated = "Drovik_utilities_load_bitmap_from_file: %s is truncated\n";
inline constexpr const char* picture_not_bmp = "Drovik_utilities_load_bitmap_from_file: %s is not a Windows bitmap\n";
inline constexpr const char* picture_no_surface =
    "Drovik_utilities_load_bitmap_from_file: no memory for the picture of %s\n";
}  // namespace utilities_texts

namespace {

namespace texts = utilities_texts;

// A copy of the surface record when the handle and its rows can be read.
bool readable_surface(const void* handle, plat_surface& out) {
    // The record is copied out before any field is read, so a handle that cannot be read makes the
    // copy fail and the answer false, instead of being read through.
    if (!plat_copy_readable_memory(&out, handle, sizeof out)) return false;
    // pitch_pixels is the row stride counted in pixels, so it must be at least the width for each
    // row's visible pixels to fit inside it.
    if (out.width <= 0 || out.height <= 0 || out.pitch_pixels < out.width || !out.bits) return false;
    // Pixel offset of the start of the last row: with height 3 and pitch 640 it is 2 × 640 = 1280.
    const size_t last_row = static_cast<size_t>(out.height - 1) * static_cast<size_t>(out.pitch_pixels);
    uint16_t probe[1];
    // Only two pixels are probed, the first one at bits and the last visible one at last_row +
    // width - 1 (for width 600 that is last_row + 599); the pixels between them are not probed one
    // by one.
    return plat_copy_readable_memory(probe, out.bits, sizeof probe) &&
           plat_copy_readable_memory(probe, out.bits + last_row + static_cast<size_t>(out.width) - 1, sizeof probe);
}

// The 24-bit file image of a 16-bit surface, rows unpacked with the current pixel format.
uint8_t* image_of_surface(const plat_surface& s) {
    // If winbmp_init_bitmap gives null, the loop condition skips every row and null is returned
    // for the caller to treat as a failure.
    uint8_t* image = winbmp_init_bitmap(s.width, s.height, 24);
    for (int y = 0; image && y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            int r, g, b;
            // Each 16-bit pixel is split into its components by pixel_to_rgb before it is written
            // into the 24-bit image.
            pixel_to_rgb(s.bits[y * s.pitch_pixels + x], &r, &g, &b);
            // Surface row y goes to image row height-1-y, so with height 480 row 0 lands on row
            // 479.
            winbmp_set_pixel(image, x, s.height - 1 - y, r, g, b);
        }
    }
    return image;
}

bool ends_with_jpg(const std::string& name) {
    // Names of three characters or fewer are refused; from four on, only the last three count and
    // they are compared without case, so PIC.JPG matches.
    return name.size() >= 4 && jstricmp(name.substr(name.size() - 3).c_str(), "jpg") == 0;
}

// The reason a file gives no picture, in the engine log and error.log.
void refuse_picture(const std::string& text) { report_error(1, text.c_str()); }

// A picture file decoded in memory, a JPEG or a BMP by its name: no file beside it is made,
// replaced or removed. NULL after a report of the reason.
plat_surface* load_picture_file(const char* file_name) {
    char* data = nullptr;
    int size = 0;
    // A nonzero answer from file_to_memory means the file gave no bytes, and the report names the
    // file exactly as it was given.
    if (file_to_memory(file_name, &data, &size) != 0) {
        refuse_picture(plat_format(texts::picture_unreadable, file_name));
        return nullptr;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    uint8_t* image = nullptr;
    if (ends_with_jpg(file_name)) {
        // The JPEG is decoded into a bitmap image in memory, and a null answer is the only sign of
        // failure on this path.
        image = jpeg_to_winbmp(bytes, static_cast<size_t>(size), 0, file_name);
        if (!image) refuse_picture(plat_format(texts::picture_not_jpeg, file_name));
    } else {
        // status starts at unreadable. Only unsupported and truncated get reports of their own,
        // and every other null image ends in the not-a-bitmap text.
        winbmp_status status = winbmp_status::unreadable;
        image = winbmp_from_memory(bytes, static_cast<size_t>(size), &status, nullptr);
        // The status, not the image pointer, chooses which reason is reported, and the unsupported
        // report describes the file's form from the same bytes.
        if (status == winbmp_status::unsupported) {
            refuse_picture(plat_format(texts::picture_unsupported, file_name,
                                       winbmp_describe_form(bytes, static_cast<size_t>(size)).c_str()));
        } else if (status == winbmp_status::truncated) {
            refuse_picture(plat_format(texts::picture_truncated, file_name));
        } else if (!image) {
            refuse_picture(plat_format(texts::picture_not_bmp, file_name));
        }
    }
    // The file bytes are no longer needed once decoding is done, whichever branch ran.
    engine_free(data);
    plat_surface* s = image ? genwin_surface_from_image(image) : nullptr;
    // A good image that gives no surface gets its own no-memory report, kept apart from the
    // decoding failures above.
    if (image && !s) refuse_picture(plat_format(texts::picture_no_surface, file_name));
    engine_free(image);
    return s;
}

// The box of a 32-bit value at an address that may not be readable.
std::string values_text(std::string text, const void* const* addresses, int count) {
    // Every address is probed before anything is printed. If any one of them cannot be read, the
    // text goes back with no values at all, so the box never shows some values and leaves out
    // others.
    for (int i = 0; i < count; ++i) {
        int32_t v = 0;
        if (!plat_copy_readable_memory(&v, addresses[i], sizeof v)) return text;
    }
    for (int i = 0; i < count; ++i) {
        int32_t v = 0;
        // The copy is not checked here because the first pass already found each address readable.
        plat_copy_readable_memory(&v, addresses[i], sizeof v);
        // Each value is appended with a trailing space: values 5 and -1 add "5 -1 ".
        text += plat_format(texts::value, v);
    }
    return text;
}

}  // namespace

DROVIK_API int Drovik_utilities_paste_resource_bitmap(DROVIK_WINDOW window, int resource_id, int margin) {
    engine_guard guard;
    // The answer of j_paste_bitmap is passed through unchanged.
    return j_paste_bitmap(window, resource_id, margin);
}

DROVIK_API int Drovik_utilities_paste_bitmap(DROVIK_WINDOW window, DROVIK_SURFACE bitmap, int margin) {
    engine_guard guard;
    plat_surface s;
    // Both handles are checked before genwin is called. genwin's 0 for success becomes 1 here, so
    // this export answers 1 on success and 0 on failure.
    if (!plat_is_window(window) || !readable_surface(bitmap, s)) return 0;
    return genwin_paste_bitmap(window, bitmap, margin) == 0 ? 1 : 0;
}

DROVIK_API int Drovik_utilities_copy_bitmap_on_dc(DROVIK_SURFACE dc, DROVIK_SURFACE bitmap, int x, int y, int width,
                                                  int height) {
    engine_guard guard;
    plat_surface s, target;
    // The target may be a window or a readable surface, and it is refused only when it is neither.
    // Success is again mapped from genwin's 0 to 1.
    if (!readable_surface(bitmap, s) || (!plat_is_window(dc) && !readable_surface(dc, target))) return 0;
    return genwin_copy_bitmap_on_dc(dc, bitmap, x, y, width, height) == 0 ? 1 : 0;
}

DROVIK_API DROVIK_SURFACE Drovik_utilities_load_bitmap_from_file(const char* file_name) {
    engine_guard guard;
    // A null name is refused here because load_picture_file hands the name to file_to_memory and
    // to every report format.
    if (!file_name) {
        report_error(1, texts::picture_no_name);
        return nullptr;
    }
    return load_picture_file(file_name);
}

DROVIK_API int Drovik_utilities_save_bitmap(DROVIK_SURFACE bitmap, const char* file_name) {
    engine_guard guard;
    plat_surface s;
    // A null name or an unreadable surface gives -1. Otherwise the surface becomes a 24-bit image
    // that is saved and freed, and any nonzero answer from the save is folded into -1.
    if (!file_name || !readable_surface(bitmap, s)) return -1;
    uint8_t* image = image_of_surface(s);
    const int result = image ? winbmp_save_to_file(file_name, image) : -1;
    engine_free(image);
    return result == 0 ? 0 : -1;
}

DROVIK_API int Drovik_utilities_jpg2bmp(const char* file_name) {
    engine_guard guard;
    // Any nonzero answer from the converter becomes -1.
    return jpg2bmp(file_name) == 0 ? 0 : -1;
}

DROVIK_API int Drovik_utilities_bmp2jpg(const char* file_name) {
    engine_guard guard;
    return bmp2jpg(file_name) == 0 ? 0 : -1;
}

DROVIK_API int Drovik_utilities_resample_bitmap(const char* source, const char* destination, int width, int height) {
    engine_guard guard;
    // Bad arguments are shown in a warning box, not sent through the error report that the picture
    // loader uses.
    if (!source || !destination || width <= 0 || height <= 0) {
        warning_box(texts::resample_params);
        return -1;
    }
    char* data = nullptr;
    int size = 0;
    if (file_to_memory(source, &data, &size) != 0) {
        warning_box(texts::resample_missing);
        return -1;
    }
    // The null status means decode failures are not told apart here, and every later failure ends
    // in the single resample_failed box.
    uint8_t* image = winbmp_from_memory(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(size), nullptr,
                                        nullptr);
    engine_free(data);
    // Each stage runs only if the one before it gave an image, so a null anywhere leaves result at
    // -1. Each buffer is freed as soon as the next stage has what it needs.
    uint8_t* resampled = image ? winbmp_create_resampled(image, width, height) : nullptr;
    engine_free(image);
    const int result = resampled ? winbmp_save_to_file(destination, resampled) : -1;
    engine_free(resampled);
    if (result != 0) {
        warning_box(texts::resample_failed);
        return -1;
    }
    return 0;
}

DROVIK_API int Drovik_utilities_convert_3d_formats(const char* world_file, const char* world_folder,
                                                   const char* bitmap_folder, const char* output_file, int save_flags) {
    engine_guard guard;
    // The world is loaded first and saved with the caller's flags only if the load answered 0.
    if (Drovik_engine_load_world(world_file, world_folder, bitmap_folder, 0) != 0) return -1;
    return Drovik_engine_save(output_file, nullptr, save_flags) == 0 ? 0 : -1;
}

DROVIK_API void Drovik_utilities_rgb16_to_rgb24(unsigned short pixel, unsigned char* red, unsigned char* green,
                                                unsigned char* blue) {
    engine_guard guard;
    int r, g, b;
    pixel_to_rgb(pixel, &r, &g, &b);
    // Each output pointer is checked on its own, so a caller may ask for any subset of the three
    // components.
    if (red) *red = static_cast<unsigned char>(r);
    if (green) *green = static_cast<unsigned char>(g);
    if (blue) *blue = static_cast<unsigned char>(b);
}

DROVIK_API char* Drovik_utilities_file_to_memory(const char* file_name, int* size) {
    engine_guard guard;
    char* data = nullptr;
    int length = 0;
    // On failure null is returned and *size is left untouched. On success the buffer belongs to
    // the caller, who gives it back through Drovik_utilities_free_file_memory.
    if (file_to_memory(file_name, &data, &length) != 0) return nullptr;
    if (size) *size = length;
    return data;
}

DROVIK_API void Drovik_utilities_free_file_memory(char* buffer) {
    engine_guard guard;
    engine_free(buffer);
}

DROVIK_API int Drovik_utilities_is_windows98(void) {
    engine_guard guard;
    return genwin_is_windows98();
}

DROVIK_API void Drovik_utilities_test_address(const void* address, int length) {
    engine_guard guard;
    // The address itself is printed as a long, converted through intptr_t.
    std::string text = plat_format(texts::address_line, static_cast<long>(reinterpret_cast<intptr_t>(address)));
    // length is clamped to the range 0..shown_bytes: -5 gives 0, 40 gives 40 and 5000 gives 1000.
    const size_t count = std::min(static_cast<size_t>(std::max(length, 0)), texts::shown_bytes);
    std::vector<unsigned char> bytes(count);
    // The range is read with one guarded copy, and when the copy fails only the address line is
    // shown.
    if (plat_copy_readable_memory(bytes.data(), address, count)) {
        for (const unsigned char b : bytes) text += plat_format(texts::value, b);
    }
    warning_box(text.c_str());
}

DROVIK_API void Drovik_utilities_test_PDWORD(const int* address) {
    engine_guard guard;
    // The single address goes through values_text, which adds its 32-bit value only if it can be
    // read.
    const void* addresses[] = {address};
    const std::string line = plat_format(texts::address_line, static_cast<long>(reinterpret_cast<intptr_t>(address)));
    warning_box(values_text(line, addresses, 1).c_str());
}

DROVIK_API void Drovik_utilities_test_2PDWORD(const int* address1, const int* address2) {
    engine_guard guard;
    const void* addresses[] = {address1, address2};
    // Both pointers are printed with %p, and the two values are added only if both addresses can
    // be read.
    const std::string line =
        plat_format(texts::pointers_line, static_cast<const void*>(address1), static_cast<const void*>(address2));
    warning_box(values_text(line, addresses, 2).c_str());
}

DROVIK_API void Drovik_utilities_test_LPSTR(char* text) {
    engine_guard guard;
    // A null text becomes an empty box instead of being passed on.
    warning_box(text ? text : "");
}

DROVIK_API void Drovik_utilities_test_LPCSTR(const char* text) {
    engine_guard guard;
    // This one uses its own caption and a plain OK box with no icon.
    plat_message_box(texts::lpcstr_caption, text ? text : "", PLAT_ICON_NONE, PLAT_BUTTONS_OK);
}

DROVIK_API const char* Drovik_utilities_test_string(void) {
    engine_guard guard;
    // Points to a constant string with static lifetime, which the caller must not free.
    return texts::test_string;
}

DROVIK_API int Drovik_profiler_start_measuring(int chunk, const char* name) {
    engine_guard guard;
    // The number returned is the one to pass to end_measuring. engine_digest_worlds keeps it in a
    // static chunk that starts at -1.
    return start_measuring(chunk, name);
}

DROVIK_API int Drovik_profiler_end_measuring(int chunk) {
    engine_guard guard;
    // The result of end_measuring is narrowed to int.
    return static_cast<int>(end_measuring(chunk));
}
