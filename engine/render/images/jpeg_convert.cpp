// JPEG files to 8-bit Windows bitmaps and back through libjpeg. Each conversion has its own error
// manager and jump buffer: libjpeg's fatal errors come back here as a failed conversion.
#include "render/images/jpeg_convert.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

#include "foundation/errors.h"
#include "foundation/files.h"
#include "foundation/memory.h"
#include "foundation/strings.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "render/images/winbmp.h"

namespace {

// Paths longer than this are refused by ends_with.
constexpr int max_path_length = 1901;

// info->err points at manager, and the callbacks cast that pointer back to jpeg_guard*, which
// works only while manager stays the first member.
struct jpeg_guard {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    uint8_t* image;             // the bitmap being made, freed when a jump comes back
    unsigned char* compressed;  // libjpeg's output buffer
    // libjpeg's own emit_message, saved so that emit_message can pass each message on to it after
    // noting damage.
    void (*emit_standard)(j_common_ptr, int);
    bool damaged;               // a warning said pixels were lost: missing or corrupt data
    const char* source;         // the file the data came from, named in every message; may be null
};

// Warnings after which libjpeg goes on with made-up pixels (grey, or the last good row).
bool loses_pixels(int code) {
    switch (code) {
        case JWRN_JPEG_EOF:
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_ARITH_BAD_CODE:
        case JWRN_MUST_RESYNC:
        case JWRN_BOGUS_PROGRESSION:
        case JWRN_NOT_SEQUENTIAL: return true;
        default: return false;
    }
}

// "<file>: <libjpeg's message>", or the message alone when the file is not known.
std::string named_message(const jpeg_guard* guard, const char* message) {
    return guard->source ? std::string(guard->source) + ": " + message : std::string(message);
}

// Takes the place of libjpeg's output_message: the formatted text is prefixed with the source
// file, logged, and shown in a box. The buffer is at least JMSG_LENGTH_MAX bytes.
void output_message(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX > 200 ? JMSG_LENGTH_MAX : 200];
    (*info->err->format_message)(info, text);
    const std::string named = named_message(reinterpret_cast<const jpeg_guard*>(info->err), text);
    engine_log_printf("%s\n", named.c_str());
    plat_message_box("JPEG Error", named.c_str(), PLAT_ICON_ERROR, PLAT_BUTTONS_OK);
}

// libjpeg calls this on a fatal error and must not get control back. The object is destroyed here,
// then longjmp returns to the setjmp in jpeg_to_winbmp or winbmp_to_jpeg, which frees the guard's
// buffers.
[[noreturn]] void error_exit(j_common_ptr info) {
    (*info->err->output_message)(info);
    jpeg_destroy(info);
    std::longjmp(reinterpret_cast<jpeg_guard*>(info->err)->jump, 1);
}

void emit_message(j_common_ptr info, int level) {
    auto* guard = reinterpret_cast<jpeg_guard*>(info->err);
    // Only a negative level, which libjpeg uses for warnings, can mark the image damaged; trace
    // messages never do.
    if (level < 0 && loses_pixels(info->err->msg_code)) guard->damaged = true;
    guard->emit_standard(info, level);
}

// jpeg_std_error must fill in the defaults before the standard emit_message is saved. Saving it
// after the override would store this file's emit_message, and it would call itself without end.
void guard_init(jpeg_guard* guard, const char* source = nullptr) {
    jpeg_std_error(&guard->manager);
    guard->emit_standard = guard->manager.emit_message;
    guard->manager.error_exit = error_exit;
    guard->manager.output_message = output_message;
    guard->manager.emit_message = emit_message;
    guard->image = nullptr;
    guard->compressed = nullptr;
    guard->damaged = false;
    guard->source = source;
}

bool ends_with(const char* path, const char* suffix) {
    if (!path) return false;
    const int length = jstrlen(path);
    // Compares the last three characters, ignoring case: "Sky.JPG" matches "jpg", while "sky.jpeg"
    // and names shorter than three characters do not.
    return length >= 3 && length <= max_path_length && jstricmp(path + length - 3, suffix) == 0;
}

// Expects a path that passed ends_with: it drops the last three characters, so "pic.jpg" becomes
// "pic.bmp".
std::string with_suffix(const char* path, const char* suffix) {
    std::string s = path;
    s.resize(s.size() - 3);
    return s + suffix;
}

// Fills the decoded image; a libjpeg failure jumps back to the caller's guard.
void decode(jpeg_decompress_struct* info, jpeg_guard* guard, const uint8_t* data, size_t size, int64_t max_pixels) {
    jpeg_create_decompress(info);
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);
    // A max_pixels of zero or less means jpeg_max_pixels, and larger values are cut down to it. A
    // limit of 1,000,000 stays 1,000,000, while 10^9 becomes 16,777,216.
    const int64_t cap = max_pixels > 0 ? std::min(max_pixels, jpeg_max_pixels) : jpeg_max_pixels;
    // The product is taken in 64 bits, so large declared sizes cannot overflow before the
    // comparison.
    if (static_cast<int64_t>(info->image_width) * info->image_height > cap) {
        const std::string text = plat_format(jpeg_texts::too_large, info->image_width, info->image_height,
                                             static_cast<long long>(cap));
        report_error(1, text.c_str());
        plat_message_box("JPEG Error", named_message(guard, text.c_str()).c_str(), PLAT_ICON_ERROR, PLAT_BUTTONS_OK);
        // Returning with guard->image still null makes jpeg_to_winbmp return nullptr.
        jpeg_destroy_decompress(info);
        return;
    }
    // Quantizing to 256 colours gives one palette index per pixel, which fits the 8-bit bitmap
    // made below.
    info->quantize_colors = TRUE;
    info->desired_number_of_colors = 256;
    info->do_fancy_upsampling = FALSE;
    jpeg_start_decompress(info);
    const int width = static_cast<int>(info->output_width), height = static_cast<int>(info->output_height);
    // Made only after jpeg_start_decompress, because output_width and output_height are known only
    // from then on.
    guard->image = winbmp_init_bitmap(width, height, 8);
    if (!guard->image) {
        jpeg_destroy_decompress(info);
        return;
    }
    const int colours = info->actual_number_of_colors;
    for (int i = 0; i < colours && i < 256; ++i) {
        const bool grey = info->out_color_components == 1;
        // Palette entries are written from byte 54 onward, four bytes each, blue first. A
        // greyscale image has one colormap row, which is used for all three channels.
        uint8_t* e = guard->image + 54 + 4 * i;
        e[2] = info->colormap[0][i];
        e[1] = info->colormap[grey ? 0 : 1][i];
        e[0] = info->colormap[grey ? 0 : 2][i];
    }
    const int stride = winbmp_get_bytes_per_row(guard->image);
    uint8_t* rows = guard->image + winbmp_get_data_offset(guard->image);
    while (info->output_scanline < info->output_height) {
        // Scanlines arrive top first, but bitmap rows are stored bottom-up. With a height of 100,
        // scanline 0 goes to row 99.
        JSAMPROW row = rows + static_cast<size_t>(height - 1 - static_cast<int>(info->output_scanline)) * stride;
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    jpeg_destroy_decompress(info);
}

void encode(jpeg_compress_struct* info, jpeg_guard* guard, const uint8_t* image, unsigned long* out_size) {
    jpeg_create_compress(info);
    // libjpeg allocates guard->compressed and sets *out_size. The caller frees it with std::free.
    jpeg_mem_dest(info, &guard->compressed, out_size);
    const int width = winbmp_get_width(image), height = winbmp_get_height(image);
    info->image_width = static_cast<JDIMENSION>(width);
    info->image_height = static_cast<JDIMENSION>(height);
    info->input_components = 3;
    info->in_color_space = JCS_RGB;
    // The colour space must be set before jpeg_set_defaults, which bases its choices on it, and
    // quality and the other settings must come after it, since it resets them.
    jpeg_set_defaults(info);
    jpeg_set_quality(info, 75, TRUE);
    info->dct_method = JDCT_FLOAT;
    info->optimize_coding = TRUE;
    jpeg_start_compress(info, TRUE);
    // guard->image here holds a single RGB row of width * 3 bytes. If it cannot be allocated, no
    // rows are written and the compression is not finished, which winbmp_to_jpeg reports as -1.
    guard->image = static_cast<uint8_t*>(engine_alloc(static_cast<size_t>(width) * 3));
    while (guard->image && info->next_scanline < info->image_height) {
        // Each scanline is read from the bitmap bottom-up, so scanline 0 is the top of the
        // picture.
        const int y = height - 1 - static_cast<int>(info->next_scanline);
        for (int x = 0; x < width; ++x) {
            int r, g, b;
            winbmp_get_pixel(image, x, y, &r, &g, &b);
            guard->image[3 * x] = static_cast<uint8_t>(r);
            guard->image[3 * x + 1] = static_cast<uint8_t>(g);
            guard->image[3 * x + 2] = static_cast<uint8_t>(b);
        }
        JSAMPROW row = guard->image;
        jpeg_write_scanlines(info, &row, 1);
    }
    if (guard->image) jpeg_finish_compress(info);
    jpeg_destroy_compress(info);
}

}  // namespace

uint8_t* jpeg_to_winbmp(const uint8_t* data, size_t size, int64_t max_pixels, const char* source) {
    if (!data || size == 0) return nullptr;
    jpeg_decompress_struct info;
    jpeg_guard guard;
    guard_init(&guard, source);
    info.err = &guard.manager;
    // setjmp sits in this function because its frame is still live for the whole of decode. A
    // nonzero return means error_exit has already destroyed the decompressor.
    if (setjmp(guard.jump)) {
        engine_free(guard.image);
        return nullptr;
    }
    decode(&info, &guard, data, size, max_pixels);
    // A picture with lost pixels is no picture: nothing is made of it, so nothing good is
    // replaced by it.
    if (guard.damaged && guard.image) {
        report_error(1, jpeg_texts::damaged);
        engine_free(guard.image);
        return nullptr;
    }
    return guard.image;
}

int winbmp_to_jpeg(const uint8_t* image, std::vector<uint8_t>* out) {
    const int bits = winbmp_get_bits_per_pixel(image);
    if (!out || (bits != 8 && bits != 24)) return -1;
    jpeg_compress_struct info;
    jpeg_guard guard;
    guard_init(&guard);
    info.err = &guard.manager;
    unsigned long size = 0;
    // After a jump, both the row buffer and any partial output are freed here, since encode did
    // not get to return.
    if (setjmp(guard.jump)) {
        engine_free(guard.image);
        std::free(guard.compressed);
        return -1;
    }
    encode(&info, &guard, image, &size);
    // Success needs both the row buffer and the compressed output. The output is copied into *out,
    // and both buffers are freed on every path.
    const bool done = guard.image && guard.compressed;
    if (done) out->assign(guard.compressed, guard.compressed + size);
    engine_free(guard.image);
    std::free(guard.compressed);
    return done ? 0 : -1;
}

int jpg2bmp(const char* path) {
    if (!ends_with(path, "jpg")) return -1;
    char* data = nullptr;
    int size = 0;
    if (file_to_memory(path, &data, &size) != 0) return -1;
    // Decodes with the default pixel limit and names the path in any error box; a damaged or
    // oversized file writes nothing.
    uint8_t* image = jpeg_to_winbmp(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(size), 0, path);
    engine_free(data);
    if (!image) return -1;
    // The result of winbmp_save_to_file becomes the return value.
    const int result = winbmp_save_to_file(with_suffix(path, "bmp").c_str(), image);
    engine_free(image);
    return result;
}

int bmp2jpg(const char* path) {
    if (!ends_with(path, "bmp")) return -1;
    char* data = nullptr;
    int size = 0;
    if (file_to_memory(path, &data, &size) != 0) return -1;
    uint8_t* image = winbmp_from_memory(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(size), nullptr,
                                        nullptr);
    engine_free(data);
    std::vector<uint8_t> jpeg;
    const int encoded = image ? winbmp_to_jpeg(image, &jpeg) : -1;
    engine_free(image);
    if (encoded != 0) return -1;
    // The encoded bytes are written next to the source, and the return value is mem2file's result.
    return mem2file(with_suffix(path, "jpg").c_str(), jpeg.data(), static_cast<int>(jpeg.size()));
}
