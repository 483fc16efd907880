// The 16-bit pixel format, the 32 shade levels, shade tables and the light-intensity conversions.
#include "world/colour.h"

#include <algorithm>
#include <cmath>

#include "foundation/errors.h"
#include "world/engine_state.h"

namespace {

// Channel widths and shifts are in bits; the mask is the channel's largest value in its own units,
// not shifted into place.
struct channel {
    int width;
    int shift;
    int mask;
};

struct pixel_format {
    channel high, middle, low;
};

// A width of 5 gives the mask 31 and a width of 6 gives 63.
channel make_channel(int width, int shift) { return {width, shift, (1 << width) - 1}; }

// This is the default 5-6-5 layout, with red at bit 11, green at bit 5 and blue at bit 0. Every
// conversion in this file reads it, so set_pixel_format_bits changes them all.
pixel_format format{make_channel(5, 11), make_channel(6, 5), make_channel(5, 0)};

// Keeps the top width bits of a byte and puts them in place; with width 5 and shift 11, the value
// 200 becomes 200 >> 3 = 25, then 25 << 11.
int pack(int value, const channel& c) { return ((value & 255) >> (8 - c.width) & c.mask) << c.shift; }

// Unpacking leaves the low bits of the byte at 0, so 255 comes back as 248 in a 5-bit channel.
int unpack(uint16_t pixel, const channel& c) { return (((pixel >> c.shift) & c.mask) << (8 - c.width)) & 255; }

// The same truncation as pack, but the result stays in channel units and is not shifted into the
// pixel.
int channel_value(int byte, const channel& c) { return (byte & 255) >> (8 - c.width); }

// Level i of a channel value v (both in channel units), toward the atmospheric value a. Integer
// arithmetic keeps the halves of the rounding exact.
int shade_value(int v, int a, int level, int levels, int normal, int mask, bool round_fading) {
    // The value is 64-bit so that the factor-4 products and the weighted sums cannot overflow
    // before the division.
    int64_t value;
    if (level < normal) {
        // factor 4 - 3 i / n, rounded
        value = (2 * static_cast<int64_t>(4 * normal - 3 * level) * v + normal) / (2 * normal);
    } else {
        // w = (levels - i) / (levels - n) of the colour, the rest of the atmospheric colour
        const int64_t den = levels - normal;
        // With 32 levels and a normal level of 8, level 20 gives den 24 and equal weights 12 for
        // the colour and the atmosphere. Level 31 keeps 1/24 of the colour.
        const int64_t num = static_cast<int64_t>(levels - level) * v + static_cast<int64_t>(level - normal) * a;
        // Shade tables round to the nearest value, while shade_color rounds down.
        value = round_fading ? (2 * num + den) / (2 * den) : num / den;
    }
    // Brightening up to 4 times can pass the channel's maximum, so the result is capped at the
    // mask. For example, v = 31 at level 0 gives 124, which is cut to 31.
    return static_cast<int>(std::min<int64_t>(mask, value));
}

// Each channel is shaded on its own and then placed at its shift.
uint16_t shade_pixel(const int v[3], const int a[3], int level, int levels, int normal, bool round_fading) {
    const channel* channels[3] = {&format.high, &format.middle, &format.low};
    int pixel = 0;
    for (int k = 0; k < 3; ++k) {
        const channel& c = *channels[k];
        pixel |= shade_value(v[k], a[k], level, levels, normal, c.mask, round_fading) << c.shift;
    }
    return static_cast<uint16_t>(pixel);
}

// Red goes to the high channel, green to the middle and blue to the low, matching the pixel
// layout.
void channel_values(const rgb8& colour, int out[3]) {
    out[0] = channel_value(colour.r, format.high);
    out[1] = channel_value(colour.g, format.middle);
    out[2] = channel_value(colour.b, format.low);
}

}  // namespace

// A static flag that starts at 1; callers write through the returned reference, and the intensity
// conversion reads it before reporting.
int& colour_report_errors() {
    static int flag = 1;
    return flag;
}

// Shifts follow from the widths: 5, 6, 5 give blue 0, green 5 and red 11.
void set_pixel_format_bits(int red_bits, int green_bits, int blue_bits) {
    format.low = make_channel(blue_bits, 0);
    format.middle = make_channel(green_bits, blue_bits);
    format.high = make_channel(red_bits, blue_bits + green_bits);
}

uint16_t rgb_to_pixel(int r, int g, int b) {
    return static_cast<uint16_t>(pack(r, format.high) | pack(g, format.middle) | pack(b, format.low));
}

void pixel_to_rgb(uint16_t pixel, int* r, int* g, int* b) {
    *r = unpack(pixel, format.high);
    *g = unpack(pixel, format.middle);
    *b = unpack(pixel, format.low);
}

void pixels_to_rgb_triples(const uint16_t* pixels, rgb8* out, int count) {
    for (int i = 0; i < count; ++i) {
        int r, g, b;
        pixel_to_rgb(pixels[i], &r, &g, &b);
        out[i] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
    }
}

// The channel values come straight from the pixel, so no precision is lost by widening to bytes
// first.
uint16_t shade_color(int level, uint16_t pixel, const rgb8& atmospheric) {
    level = std::clamp(level, 0, NUMBER_OF_PALETTES - 1);
    const int v[3] = {(pixel >> format.high.shift) & format.high.mask,
                      (pixel >> format.middle.shift) & format.middle.mask, (pixel >> format.low.shift) & format.low.mask};
    int a[3];
    channel_values(atmospheric, a);
    return shade_pixel(v, a, level, NUMBER_OF_PALETTES, NORMAL_PALETTE, false);
}

// out must hold levels entries.
void build_color_shade_table(const rgb8& colour, uint16_t* out, int levels, int normal, const rgb8& atmospheric) {
    int v[3], a[3];
    channel_values(colour, v);
    channel_values(atmospheric, a);
    for (int i = 0; i < levels; ++i) out[i] = shade_pixel(v, a, i, levels, normal, true);
}

// Tables are indexed by level first: tables needs levels pointers, each to count entries.
void build_shade_tables(const rgb8* palette, int count, uint16_t* const* tables, int levels, int normal,
                        const rgb8& atmospheric) {
    int a[3];
    channel_values(atmospheric, a);
    for (int k = 0; k < count; ++k) {
        int v[3];
        channel_values(palette[k], v);
        for (int i = 0; i < levels; ++i) tables[i][k] = shade_pixel(v, a, i, levels, normal, true);
    }
}

// With normal 8: 0% gives 31.5, 50% gives 20.0 and 100% gives 8.5. Above 100% the level falls
// toward 0, so 250% gives 4.5.
double light_intensity_to_shade(double percent, int normal) {
    if (percent <= 100) {
        if (percent < 0) percent = 0;
        return normal + (100 - percent) * (NUMBER_OF_PALETTES - 1 - normal) / 100 + 0.5;
    }
    // From 400% the level reaches 0.5; anything beyond would go negative, so it is held at 0.0001.
    const double level = normal - normal * (percent - 100) / 300 + 0.5;
    return level < 0.0001 ? 0.0001 : level;
}

// This is the inverse of light_intensity_to_shade. With normal 8, level 20 gives (20 - 31.5) * 100
// / (8 - 31) = 50, and level 4.5 gives 250.
double convert_palette_index_to_light_intensity(double level, int normal) {
    level = std::min(level, NUMBER_OF_PALETTES - 0.5);
    if (level < normal + 0.5) {
        // A floor of 0.5 caps the result at 400%, matching where light_intensity_to_shade reaches
        // 0.5.
        level = std::max(level, 0.5);
        return 100 - (level - normal - 0.5) * 300 / normal;
    }
    // A normal level of 31 would make the divisor below zero.
    if (normal + 1 - NUMBER_OF_PALETTES == 0) {
        if (colour_report_errors()) {
            report_error(1, "convert_palette_index_to_light_intensity: normal_palette+1-NUMBER_OF_PALETTES==0");
        }
        return 100;
    }
    return (level - (NUMBER_OF_PALETTES - 0.5)) * 100 / (normal - (NUMBER_OF_PALETTES - 1));
}

// Flooring turns 50% (20.0) into level 20.
double point_shade_of_intensity(double percent) {
    return std::floor(light_intensity_to_shade(percent, NORMAL_PALETTE));
}

double point_intensity_of_shade(double level) {
    return convert_palette_index_to_light_intensity(level + 0.5, NORMAL_PALETTE);
}

// The two factors are reciprocals, since 1 / 0.00024 = 4166.67, so a value converted both ways
// returns unchanged.
double light_diminution_to_internal(double value) { return value * 0.00024; }
double light_diminution_from_internal(double value) { return value * 4166.666666666666; }

// The distance is taken from the camera-space origin, so the fog term grows linearly with how far
// the point is from the camera.
double vertex_shade_level(double x, double y, double z, double brightness, double light_diminution) {
    const double distance = std::sqrt(x * x + y * y + z * z);
    const double level =
        engine_state.brightness + brightness + distance * engine_state.atmospheric_intensity * light_diminution;
    // The clamp keeps the floor of the level a valid index from 0 to 31.
    return std::clamp(level, 0.0001, 31.9999);
}

int nearest_palette_index(const rgb8* palette, int count, int r, int g, int b) {
    int best = 0;
    // The start value is above the largest possible distance, 3 * 255² = 195075, so with any
    // entries the first one is always taken. A count of 0 returns 0.
    int64_t best_distance = 10000000;
    for (int k = 0; k < count; ++k) {
        const int64_t dr = palette[k].r - r, dg = palette[k].g - g, db = palette[k].b - b;
        const int64_t distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the earlier entry when distances are equal.
        if (distance < best_distance) {
            best_distance = distance;
            best = k;
        }
    }
    return best;
}

// Each pixel is decoded with the current format, low bits 0, before the palette search; table must
// have 65536 entries.
void build_inverse_palette(uint8_t* table, const rgb8* palette, int count) {
    for (int pixel = 0; pixel < 65536; ++pixel) {
        int r, g, b;
        pixel_to_rgb(static_cast<uint16_t>(pixel), &r, &g, &b);
        table[pixel] = static_cast<uint8_t>(nearest_palette_index(palette, count, r, g, b));
    }
}
