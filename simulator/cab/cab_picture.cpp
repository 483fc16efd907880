// The cab picture: JPEG files read and written through libjpeg.
#include "cab/cab_picture.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "app/sim_space.h"
#include "platform/paths.h"
#include "platform/safe_write.h"

namespace {

// libjpeg hands its callbacks only the jpeg_error_mgr pointer; because pub is the first member,
// OnError can cast that pointer back to the whole ErrorManager and reach jump and message.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Formats libjpeg's text for the current message code into the manager's buffer, then jumps to the
// setjmp in Decode or Encode, which makes that call return false; it never returns to libjpeg.
void OnError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    info->err->format_message(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings (level -1) of corrupt or missing data are errors here: libjpeg would fill the
// rest of the picture with grey. Its notes on the file's format version are not.
void OnEmit(j_common_ptr info, int level)
{
    // Levels of zero and above are trace messages and are dropped without output, as are the two
    // listed warnings.
    const int code = info->err->msg_code;
    if (level < 0 && code != JWRN_JFIF_MAJOR && code != JWRN_ADOBE_XFORM)
        OnError(info);
}

// libjpeg's errors jump back to the caller's setjmp with their text; so do its warnings of
// corrupt data.
jpeg_error_mgr* UseErrors(ErrorManager& errors)
{
    // jpeg_std_error fills in every default handler first; the two hooks must be replaced after
    // it, or it would overwrite them.
    jpeg_std_error(&errors.pub);
    errors.pub.error_exit = OnError;
    errors.pub.emit_message = OnEmit;
    return &errors.pub;
}

// The copy is bounded and always terminated, so message must have room for JMSG_LENGTH_MAX bytes.
void CopyMessage(const ErrorManager& errors, char* message)
{
    std::strncpy(message, errors.message, JMSG_LENGTH_MAX - 1);
    message[JMSG_LENGTH_MAX - 1] = 0;
}

// Only plain data lives in this frame, so leaving it by longjmp skips no destructor.
bool Decode(const unsigned char* data, unsigned long size, unsigned char** pixels, int* width,
            int* height, char* message)
{
    // On success, *pixels is a malloc'd buffer of packed RGB rows that the caller must free; on
    // failure it is null and message holds the reason.
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = UseErrors(errors);
    *pixels = nullptr;
    // A jump from OnError lands here. The pixel buffer is freed whether or not it was allocated
    // yet, because free of null does nothing.
    if (setjmp(errors.jump)) {
        std::free(*pixels);
        *pixels = nullptr;
        CopyMessage(errors, message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    // The source is the caller's memory buffer, which must outlive decoding. TRUE makes a stream
    // with only tables and no image an error.
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    // Refused before libjpeg allocates anything for the picture's size.
    if (info.image_width > JDIMENSION(kMaxCabSide) || info.image_height > JDIMENSION(kMaxCabSide)) {
        // For example, a picture one pixel wider than kMaxCabSide is refused here, with its size,
        // before any decoding is started.
        std::snprintf(message, JMSG_LENGTH_MAX,
                      "the picture is %u x %u pixels, more than %d on a side", info.image_width,
                      info.image_height, kMaxCabSide);
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Asking for RGB output makes libjpeg convert greyscale or YCbCr data. The check below refuses
    // any result other than three bytes per pixel, which the stride arithmetic assumes.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3) {
        std::strcpy(message, "unsupported colour layout");
        jpeg_destroy_decompress(&info);
        return false;
    }
    // The stride is computed in size_t so the product cannot overflow int; for example, 640 x 480
    // gives 1920 bytes per row and a 921600-byte buffer.
    const size_t stride = size_t(info.output_width) * 3;
    *pixels = static_cast<unsigned char*>(std::malloc(stride * info.output_height));
    if (!*pixels) {
        std::strcpy(message, "out of memory");
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Each call decodes the row at output_scanline into its place and advances output_scanline, so
    // the loop ends after the last row.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = *pixels + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    // Finishing can still raise a corrupt-data error, and that error jumps to the handler above
    // like any other.
    jpeg_finish_decompress(&info);
    *width = int(info.output_width);
    *height = int(info.output_height);
    jpeg_destroy_decompress(&info);
    return true;
}

// *out is allocated and grown by libjpeg through jpeg_mem_dest. On success the caller frees it
// with free; on failure it is null.
bool Encode(const unsigned char* rgb, int width, int height, int quality, unsigned char** out,
            unsigned long* size, char* message)
{
    jpeg_compress_struct info;
    ErrorManager errors;
    info.err = UseErrors(errors);
    *out = nullptr;
    *size = 0;
    // After a failure, any part of the output buffer that libjpeg has already grown is released
    // here.
    if (setjmp(errors.jump)) {
        CopyMessage(errors, message);
        jpeg_destroy_compress(&info);
        std::free(*out);
        *out = nullptr;
        return false;
    }
    jpeg_create_compress(&info);
    // libjpeg sets *out and *size as it writes, and *size is final only after
    // jpeg_finish_compress.
    jpeg_mem_dest(&info, out, size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults picks its settings from in_color_space, so the colour space must be set
    // before this call.
    jpeg_set_defaults(&info);
    // TRUE forces baseline-compatible quantization tables, whose values are limited to 8 bits.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // The input rows are packed with no padding, width * 3 bytes each. const_cast is needed
        // only because libjpeg's row type is non-const; the rows are only read.
        JSAMPROW row = const_cast<unsigned char*>(rgb) + size_t(width) * 3 * info.next_scanline;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

// Returns a null image with *error set on failure. Otherwise every pixel of the decoded picture is
// copied into an RGB32 QImage.
QImage LoadJpegFile(const std::string& path, std::string* error)
{
    const std::string found = plat_path_resolve(path);
    QFile file(QString::fromLocal8Bit(found.c_str()));
    // A path that cannot be resolved gives an empty string and is treated as a missing file, the
    // same as a file that will not open.
    if (found.empty() || !file.open(QIODevice::ReadOnly)) {
        *error = ShownPath(path) + ": file not found";
        return {};
    }
    const QByteArray bytes = file.readAll();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    char message[JMSG_LENGTH_MAX] = {};
    if (!Decode(reinterpret_cast<const unsigned char*>(bytes.constData()),
                static_cast<unsigned long>(bytes.size()), &pixels, &width, &height, message)) {
        *error = ShownPath(path) + ": " + message;
        return {};
    }
    // qRgb sets alpha to 0xFF, so the RGB32 image is fully opaque.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const unsigned char* from = pixels + size_t(y) * size_t(width) * 3;
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            to[x] = qRgb(from[3 * x], from[3 * x + 1], from[3 * x + 2]);
    }
    // The buffer came from malloc inside Decode, so it is freed with free and not delete.
    std::free(pixels);
    return image;
}

// QImage scanlines are padded to 4 bytes, so the rows are repacked without gaps before encoding;
// for example, a 3-pixel row holds 9 bytes of data in a 12-byte line.
bool SaveJpegFile(const std::string& path, const QImage& image, int quality, std::string* error)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray packed;
    for (int y = 0; y < rgb.height(); ++y)
        packed.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {};
    // A null image packs zero rows and is reported as "no picture" without calling Encode.
    if (rgb.isNull() || !Encode(reinterpret_cast<const unsigned char*>(packed.constData()),
                                rgb.width(), rgb.height(), quality, &out, &size, message)) {
        *error = ShownPath(path) + ": " + (rgb.isNull() ? "no picture" : message);
        return false;
    }
    // The encoded buffer is freed whether or not the write succeeds.
    const plat_write_result written = plat_write_file(path, out, size);
    std::free(out);
    if (written != PLAT_WRITE_OK) {
        *error = ShownPath(path) + ": cannot write the file";
        return false;
    }
    return true;
}
