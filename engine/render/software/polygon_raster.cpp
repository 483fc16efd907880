// The software rasteriser: fill-bag set-up, interpolation planes, scan conversion and the span
// dispatcher that trims spans against the coverage mask before a span drawer writes them.
#include "render/software/polygon_raster.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

#include "foundation/errors.h"
#include "foundation/profiler.h"
#include "render/images/jbm.h"
#include "render/software/drawer_flags.h"
#include "render/software/raster_bands.h"
#include "render/software/span_drawers.h"
#include "world/colour.h"
#include "world/engine_state.h"

namespace {

// Below this, the first three projected points are treated as collinear: planes_valid becomes 0
// and every plane is constant.
constexpr double plane_determinant_minimum = 0.00001;

// Keeps a shade level within 0..NUMBER_OF_PALETTES - 1.
int clamp_level(int64_t level) { return static_cast<int>(std::clamp<int64_t>(level, 0, NUMBER_OF_PALETTES - 1)); }

// A transparent_index of 0 or more means the bitmap has a transparent colour. A null bitmap has
// none.
bool has_transparent_colour(const bitmap_texture* b) { return b && b->image.transparent_index >= 0; }

// For example, log2 3 gives a step of 8 with reciprocal 0.125.
void set_step(fill_bag& bag, int log2) {
    bag.step_log2 = static_cast<uint8_t>(log2);
    bag.step = 1 << log2;
    bag.step_reciprocal = 1.0 / bag.step;
}

// Perspective step N from the perspective mode; the linear drawer for every span when off.
void choose_step(fill_bag& bag, const camera* c, const polygon* p) {
    const engine_state_record& s = engine_state;
    // Mode 2 always uses step 8 and makes the linear drawer serve every span. Mode 3 uses the
    // fixed step from span_length_log2.
    if (s.perspective_automatic == 2) {
        set_step(bag, 3);
        bag.perspective_drawer = bag.linear_drawer;
        return;
    }
    if (s.perspective_automatic == 3) {
        set_step(bag, s.span_length_log2);
        return;
    }
    // a is |plane normal · second row of the camera matrix| times perspective_accuracy. The
    // smaller a is, the longer the step: a 0.4 gives step 8, above 0.5 gives step 4, and below
    // 0.001 switches to the linear drawer for every span.
    const double a = std::fabs(p->plane[0] * c->matrix.m[1][0] + p->plane[1] * c->matrix.m[1][1] +
                               p->plane[2] * c->matrix.m[1][2]) *
                     s.perspective_accuracy;
    if (a > 0.5) {
        set_step(bag, 2);
    } else if (a >= 0.3) {
        set_step(bag, 3);
    } else if (a >= 0.1) {
        set_step(bag, 4);
    } else if (a >= 0.05) {
        set_step(bag, 5);
    } else if (a >= 0.001) {
        set_step(bag, 6);
    } else {
        set_step(bag, 3);
        bag.perspective_drawer = bag.linear_drawer;
    }
}

int effective_mode(const fill_bag& bag, const polygon* p, double max_x, bool& far_solid) {
    const int mode = engine_state.rendering_mode;
    far_solid = false;
    // Mode 3 stays mode 3 even without a texture. No texture, or mode 4, gives solid mode 4.
    if (mode == 3) return mode;
    if (!p->texture || mode == 4) return 4;
    // This is the shade at the polygon's largest camera x. For example, shade 20, max x 100 and
    // light factor 0.05 give 15. At or past far_objects_accuracy, a texture without a transparent
    // colour is drawn solid and far_solid is set.
    const int nearest_shade = static_cast<int>(bag.shade_level - max_x * bag.light_factor);
    if (nearest_shade >= engine_state.far_objects_accuracy && !has_transparent_colour(p->texture)) {
        far_solid = true;
        return 4;
    }
    return mode;
}

void build_plane(interpolation_plane& out, const projected_point* pr, const double w[3], double det) {
    // Solves w = dx * x + dy * y + c through the three projected points by Cramer's rule, where
    // det is the cross product of the two edges from point 0. c then comes from point 0.
    out.dx = ((w[1] - w[0]) * (pr[2].y - pr[0].y) - (w[2] - w[0]) * (pr[1].y - pr[0].y)) / det;
    out.dy = ((pr[1].x - pr[0].x) * (w[2] - w[0]) - (pr[2].x - pr[0].x) * (w[1] - w[0])) / det;
    out.c = w[0] - out.dx * pr[0].x - out.dy * pr[0].y;
}

// The plane of q/z through the first three points; constant at the first point's value when the
// projected triangle has no area.
void make_plane(interpolation_plane& out, const fill_bag& bag, const double q[3], double det) {
    double w[3];
    // Each value is divided by its point's camera x. With q all ones this gives the 1/x plane.
    for (int i = 0; i < 3; ++i) w[i] = q[i] / bag.camera_points[i].x;
    if (std::fabs(det) < plane_determinant_minimum) {
        out = {0, 0, w[0]};
        return;
    }
    build_plane(out, bag.projected, w, det);
}

double raw_vertex_shade(const clip_point& camera_point, double light_diminution) {
    return vertex_shade_level(camera_point.x, camera_point.y, camera_point.z, camera_point.brightness, light_diminution);
}

double vertex_shade(const clip_point& camera_point, double light_diminution, int index) {
    double level = raw_vertex_shade(camera_point, light_diminution);
    // A level that is NaN or out of range is reported with the text for that vertex. A level too
    // high becomes NUMBER_OF_PALETTES - 0.0001, so its floor stays a valid level; anything else
    // becomes 0.
    if (!(level >= 0 && level < NUMBER_OF_PALETTES)) {
        report_error(1, raster_texts::shade_range[index]);
        level = level >= NUMBER_OF_PALETTES ? NUMBER_OF_PALETTES - 0.0001 : 0;
    }
    return level;
}

// The bits of one coverage word from bit `from` to bit `to` (0..31) of it.
uint32_t word_bits(int from, int to) { return (0xFFFFFFFFu >> (31 - to)) & (0xFFFFFFFFu << from); }

// Skips covered pixels at both ends, a word at a time; first > last when every pixel is covered.
void trim_covered(const uint32_t* mask, int64_t& first, int64_t& last) {
    // Counts covered bits upward from first within its word. When the count reaches the end of the
    // word, the covered run may go on, so the next word is checked. For example, bit 30 with bits
    // 30 and 31 set gives covered 2 = 32 - 30, and the loop continues.
    while (first <= last) {
        const int bit = static_cast<int>(first & 31);
        const int covered = std::countr_one(mask[first >> 5] >> bit);
        first += covered;
        if (covered < 32 - bit) break;
    }
    // Every pixel is covered, so first is set to last + 1 to give the caller an empty span.
    if (first > last) {
        first = last + 1;
        return;
    }
    // The pixel at `first` is free, so this stops at or above it.
    for (;;) {
        // Shifting left by 31 - bit puts last's bit at the top, and countl_one counts covered bits
        // downward from it. A count above bit means the run reaches into the previous word.
        const int bit = static_cast<int>(last & 31);
        const int covered = std::countl_one(mask[last >> 5] << (31 - bit));
        last -= covered;
        if (covered <= bit) break;
    }
}

bool run_is_free(const uint32_t* mask, int64_t first, int64_t last) {
    // Whole words between the ends are tested in full; the end words are masked to the span's
    // bits.
    for (int64_t word = first >> 5; word <= last >> 5; ++word) {
        const int from = word == first >> 5 ? static_cast<int>(first & 31) : 0;
        const int to = word == last >> 5 ? static_cast<int>(last & 31) : 31;
        if (mask[word] & word_bits(from, to)) return false;
    }
    return true;
}

void set_run(uint32_t* mask, int64_t first, int64_t last) {
    // Marks pixels first..last as covered, using the same word masks as run_is_free.
    for (int64_t word = first >> 5; word <= last >> 5; ++word) {
        const int from = word == first >> 5 ? static_cast<int>(first & 31) : 0;
        const int to = word == last >> 5 ? static_cast<int>(last & 31) : 31;
        mask[word] |= word_bits(from, to);
    }
}

frame_statistics& statistics_of(const fill_bag& bag) {
    // A band's own statistics are used so that threads never update the engine's counters
    // together.
    return bag.band ? *bag.band->statistics : engine_state.statistics;
}

int top_point(const projected_point* pr, int count) {
    int top = 0;
    for (int i = 1; i < count; ++i) {
        // Larger y is higher on screen, since a row is middle_y - y. Ties go to the larger x.
        if (pr[i].y > pr[top].y || (pr[i].y == pr[top].y && pr[i].x > pr[top].x)) top = i;
    }
    return top;
}

double lowest_y(const projected_point* pr, int count) {
    double bottom = pr[0].y;
    for (int i = 1; i < count; ++i) bottom = std::min(bottom, pr[i].y);
    return bottom;
}

bool scannable(const projected_point* pr, int count) {
    // Infinite or NaN extremes would make the row loop below endless or empty, so such polygons
    // are skipped.
    return count >= 3 && std::isfinite(pr[top_point(pr, count)].y) && std::isfinite(lowest_y(pr, count));
}

// A band's polygons are counted when the walk keeps them, so the band counts rows only.
void scan_convert(const projected_point* pr, int count, fill_bag& bag) {
    if (!scannable(pr, count)) return;
    const int top = top_point(pr, count);
    const double bottom = lowest_y(pr, count);
    frame_statistics& stats = statistics_of(bag);
    // Polygons are counted only without a band.
    if (!bag.band) ++stats.polygons;
    // Each chain walks edges downwards from the top vertex, leaving an edge once the row reaches its
    // lower end; `walked` bounds it to one lap.
    struct chain {
        int from, to, direction, walked;
        bool sloped;  // slope is the current edge's
        double slope;
    };
    // The right chain walks forward through the indices and the left chain walks backward, both
    // starting on the edge that leaves the top vertex.
    chain right{top, (top + 1) % count, 1, 1, false, 0};
    chain left{top, (top + count - 1) % count, -1, 1, false, 0};
    auto edge_x = [&](chain& ch, double y) {
        // An edge is done once its lower end is at or above the row. walked < count stops the walk
        // after one lap, even on degenerate input.
        while (pr[ch.to].y >= y && ch.walked < count) {
            ch.from = ch.to;
            ch.to = (ch.to + ch.direction + count) % count;
            ++ch.walked;
            ch.sloped = false;
        }
        const projected_point& a = pr[ch.from];
        if (!ch.sloped) {
            const projected_point& b = pr[ch.to];
            const double dy = b.y - a.y;
            // A flat edge gets slope 0, so it yields the x of its start.
            ch.slope = std::fabs(dy) <= 1e-150 ? 0 : (b.x - a.x) / dy;
            ch.sloped = true;
        }
        return a.x + (y - a.y) * ch.slope;
    };
    // Span ends are kept a pixel around the picture, so far-off points cost nothing.
    const double picture_left = -bag.middle_x - 1.5;
    const double picture_right = bag.width - bag.middle_x + 1.5;
    const raster_rows walked = raster_rows_of(bag, pr[top].y, bottom);
    double first_row = walked.first, end = walked.end;
    // A band narrows the rows to its own. For example, middle_y 100 with band rows 50..100 starts
    // at y 49.5 (row 50) and stops before -0.5, so the last row is y 0.5 (row 99).
    if (bag.band && bag.band->first_row > INT32_MIN) first_row = std::min(first_row, bag.middle_y - 0.5 - bag.band->first_row);
    if (bag.band && bag.band->end_row < INT32_MAX) end = std::max(end, bag.middle_y - 0.5 - bag.band->end_row);
    for (double y = first_row; y > end; y -= 1) {
        const double x_right = edge_x(right, y);
        const double x_left = edge_x(left, y);
        // The left end is the first pixel centre at or right of x_left, and the right end is the
        // last centre strictly left of x_right. Example: x_left 3.2 gives 3.5, and x_right 7.2
        // gives 6.5, so 4 pixels are drawn.
        const double span_left = std::max(std::ceil(x_left - 0.5) + 0.5, picture_left);
        const double span_right = std::min(std::ceil(x_right - 1.5) + 0.5, picture_right);
        // The negated test also skips spans whose ends are NaN.
        if (!(span_right >= span_left)) continue;
        ++stats.lines;
        stats.pixels += static_cast<int64_t>(span_right - span_left + 1);
        draw_y_line_upper(span_left, span_right, y, bag);
    }
}

}  // namespace

// Rows are half-integer y values, row r at middle_y - 0.5 - r, so a band starts on its own row;
// they are kept a row around the picture, so far-off points cost nothing.
raster_rows raster_rows_of(const fill_bag& bag, double top, double bottom) {
    // The top is rounded down to a row centre: top 10.7 or 10.5 both give 10.5. It is capped at
    // middle_y + 0.5, a row above the picture. The end is the lower of the polygon bottom and one
    // row below the picture; rows run while y > end.
    return {std::min(std::floor(top - 0.5) + 0.5, bag.middle_y + 0.5), std::max(bottom, bag.middle_y - bag.height - 1.0)};
}

span_texture span_texture_of(const bitmap_texture* bitmap) {
    const jbm_info& image = bitmap->image;
    // Marks the texture transparent exactly when the bitmap has a transparent colour.
    return {jbm_pixels(&image), image.shade_tables, image.average_by_level, image.width, image.height,
            image.transparent_index >= 0 ? 1 : 0};
}

void prepare_fill_poly_bag(fill_bag& bag, camera* c, polygon* p, int count, const clip_point* camera_points,
                           const projected_point* projected, int zbuffer_state) {
    // The bag is reset first, so every field not set below starts at zero or null.
    bag = fill_bag{};
    const engine_state_record& s = engine_state;
    const raster_frame& frame = raster_frame_state();
    bag.poly = p;
    bag.light_diminution = p->light_diminution;
    bag.poly_linear = p->linear_bitmap_cords == 1 ? 1 : 0;
    bag.cam = c;
    bag.count = count;
    bag.camera_points = camera_points;
    bag.projected = projected;
    // The shade is the polygon's average brightness plus the global brightness, clamped to a valid
    // level.
    bag.shade_level = clamp_level(int64_t{p->average_brightness} + s.brightness);
    bag.light_factor = s.atmospheric_intensity * p->light_diminution;
    bool far_solid = false;
    bag.rendering_mode = effective_mode(bag, p, get_poly_max_x_value(camera_points, count), far_solid);
    bag.distance_from_eye = c->distance_from_eye;
    bag.middle_x = c->middle_x;
    bag.middle_y = c->middle_y;
    bag.width = c->width;
    bag.height = c->height;
    bag.pitch = c->buffer_pitch;
    bag.frame = static_cast<uint16_t*>(c->frame_destination);
    bag.coverage = frame.coverage;
    bag.zbuffer = frame.zbuffer;
    // An out-of-range z-buffer state is clamped rather than refused, so the drawer tables are
    // always indexed inside their bounds.
    bag.zbuffer_state = std::clamp(zbuffer_state, 0, DRAWER_ZBUFFER_STATES - 1);
    bag.wire_frame = s.wire_frame;
    bag.mipmaps = s.mipmaps ? 1 : 0;
    bag.level_factor = s.mipmap_factor;
    bag.atmosphere = {static_cast<uint8_t>(s.atmosphere_red), static_cast<uint8_t>(s.atmosphere_green),
                      static_cast<uint8_t>(s.atmosphere_blue)};
    // The polygon's own drawer row is used for modes 0..2. Wire and solid modes use their own
    // rows. An unknown mode is reported and drawn solid.
    int row = p->drawer_index;
    switch (bag.rendering_mode) {
        case 0:
        case 1:
        case 2:
            break;
        case 3:
            row = DRAWER_ROW_WIRE;
            break;
        case 4:
            row = DRAWER_ROW_SOLID;
            bag.solid_colour = p->colour_pixel;
            break;
        default:
            report_error(1, raster_texts::unknown_mode);
            row = DRAWER_ROW_SOLID;
            bag.solid_colour = p->colour_pixel;
            break;
    }
    // The column is the rendering mode for modes 0..2 and column 0 otherwise.
    bag.entry = &drawer_table_entry(row, bag.rendering_mode <= 2 ? bag.rendering_mode : 0);
    bag.split = bag.entry->row.split;
    bag.flags = bag.entry->row.flags;
    bag.perspective_drawer = bag.entry->perspective[bag.zbuffer_state];
    bag.linear_drawer = bag.entry->linear[bag.zbuffer_state];
    // The default step is 8. Without flags it stays there, so spans longer than 8 use the
    // perspective drawer.
    set_step(bag, 3);
    // A far polygon drawn solid still gets its texture's shaded averages.
    if (far_solid) bag.texture.shaded_average = span_texture_of(p->texture).shaded_average;
    // With no drawer flags, there is no texture set-up and no step choice.
    if (bag.flags == 0) return;
    if (p->texture) {
        bag.bitmap = p->texture;
        bag.texture = span_texture_of(p->texture);
    }
    choose_step(bag, c, p);
}

void prepare_fill_poly_bag(fill_bag& bag, camera* c, polygon* p, int count, const clip_point* camera_points,
                           const projected_point* projected) {
    prepare_fill_poly_bag(bag, c, p, count, camera_points, projected, engine_state.zbuffer_state);
}

void prepare_for_interpolation(fill_bag& bag) {
    // Planes are built from the first three points only. For a fan, each triangle clears
    // planes_prepared so its own planes are built again.
    bag.planes_prepared = 1;
    const projected_point* pr = bag.projected;
    const double det = (pr[1].x - pr[0].x) * (pr[2].y - pr[0].y) - (pr[2].x - pr[0].x) * (pr[1].y - pr[0].y);
    // det is the cross product of the edges from point 0; below the minimum, every plane built
    // below is constant.
    bag.planes_valid = std::fabs(det) >= plane_determinant_minimum;
    const double ones[3] = {1, 1, 1};
    make_plane(bag.inverse_z, bag, ones, det);
    if (bag.flags & DRAWER_FLAG_TEXTURED) {
        double u[3], v[3];
        for (int i = 0; i < 3; ++i) {
            u[i] = bag.camera_points[i].bitmap_x;
            v[i] = bag.camera_points[i].bitmap_y;
        }
        make_plane(bag.u_z_unscaled, bag, u, det);
        make_plane(bag.v_z_unscaled, bag, v, det);
        // Without mipmaps, u and v are scaled to texels here. With mipmaps they stay at bitmap
        // scale for draw_y_line_texture_level.
        const double w = bag.bitmap && !bag.mipmaps ? bag.texture.width : 1;
        const double h = bag.bitmap && !bag.mipmaps ? bag.texture.height : 1;
        bag.u_z = {bag.u_z_unscaled.dx * w, bag.u_z_unscaled.dy * w, bag.u_z_unscaled.c * w};
        bag.v_z = {bag.v_z_unscaled.dx * h, bag.v_z_unscaled.dy * h, bag.v_z_unscaled.c * h};
    }
    if (bag.flags & DRAWER_FLAG_VERTEX_SHADING) {
        double shade[3];
        // Each of the three shades is reported and clamped on its own when out of range.
        for (int i = 0; i < 3; ++i) shade[i] = vertex_shade(bag.camera_points[i], bag.light_diminution, i);
        make_plane(bag.shade_z, bag, shade, det);
    }
}

void draw_y_line_upper(double x_left, double x_right, double y, fill_bag& bag) {
    // Pixel centres become columns by adding middle_x and flooring. For example, middle_x 160 and
    // x_left 3.5 give column 163.
    int first = static_cast<int>(std::floor(x_left + bag.middle_x));
    int last = static_cast<int>(std::floor(x_right + bag.middle_x));
    const int row = static_cast<int>(std::floor(bag.middle_y - y));
    // An out-of-range span is reported only when check_spans is set. A bad row is dropped, and the
    // columns are clipped to the picture.
    if (row < 0 || row >= bag.height || first < 0 || last >= bag.width) {
        if (raster_frame_state().check_spans) report_error(1, raster_texts::out_of_range);
        if (row < 0 || row >= bag.height) return;
        first = std::max(first, 0);
        last = std::min(last, bag.width - 1);
        if (first > last) return;
    }
    if (last < first) {
        report_error(1, raster_texts::reversed_span);
        return;
    }
    frame_statistics& stats = statistics_of(bag);
    // Z-buffer state 2 bypasses the coverage mask entirely: spans are neither trimmed nor marked.
    const bool full_z = bag.zbuffer_state == 2;
    // Coverage bits and frame pixels share the index row * pitch + column.
    const int64_t row_bit = static_cast<int64_t>(row) * bag.pitch;
    int64_t bit_first = row_bit + first;
    int64_t bit_last = row_bit + last;
    if (!full_z) {
        const int64_t n = bit_last - bit_first + 1;
        // Trimming removes covered pixels from both ends. For example, span 100..131 with 100..109
        // covered starts at 110 and counts 10 hidden pixels. span_free says whether anything
        // inside the trimmed run is still covered.
        trim_covered(bag.coverage, bit_first, bit_last);
        if (bit_first > bit_last) {
            ++stats.hidden_lines;
            stats.hidden_pixels += n;
            stats.hidden_line_pixels += n;
            return;
        }
        stats.hidden_pixels += n - (bit_last - bit_first + 1);
        first = static_cast<int>(bit_first - row_bit);
        last = static_cast<int>(bit_last - row_bit);
        bag.span_free = run_is_free(bag.coverage, bit_first, bit_last);
        bag.mask_word = bag.coverage + (bit_first >> 5);
        bag.mask_bit = static_cast<int32_t>(bit_first & 31);
    }
    if (bag.zbuffer_state != 0) {
        // Z-buffer cells are indexed with width, not pitch, and the whole span must lie inside
        // zbuffer_cells. A band counts the failure silently; otherwise it is reported.
        const int64_t cell = static_cast<int64_t>(row) * bag.width + first;
        if (!bag.zbuffer || cell < 0 || cell + (last - first) >= raster_frame_state().zbuffer_cells) {
            if (bag.band) {
                ++bag.band->zbuffer_errors;
                return;
            }
            report_error(1, raster_texts::zbuffer_range);
            return;
        }
        bag.zbuffer_cell = bag.zbuffer + cell;
    }
    // Planes are built lazily, on the first span that survives trimming.
    if (!bag.planes_prepared) prepare_for_interpolation(bag);
    bag.span_length = last - first + 1;
    bag.span_x = first + 0.5 - bag.middle_x;
    bag.span_y = y;
    // With mipmaps, the texture level is chosen for this span before it is drawn.
    if (bag.mipmaps && bag.bitmap && (bag.flags & DRAWER_FLAG_TEXTURED)) draw_y_line_texture_level(bag);
    bag.destination = bag.frame + row_bit + first;
    // A span longer than the step uses the perspective drawer. For example, with step 8 a span of
    // 8 pixels still goes to the linear drawer.
    bag.drew = 0;
    (bag.span_length > bag.step ? bag.perspective_drawer : bag.linear_drawer)(bag);
    // The whole trimmed run is marked covered when the drawer set drew, including any covered
    // pixels inside the run.
    if (bag.drew && !full_z) set_run(bag.coverage, bit_first, bit_last);
}

namespace {

profiler_site& fill_poly_site() {
    static profiler_site site{"fill_poly"};
    return site;
}

// Whether every vertex shade of the bag's polygon is a valid level.
bool vertex_shades_valid(const fill_bag& bag) {
    // Checks every vertex, not only the first three, and reports nothing. A polygon whose shades
    // would be reported is therefore one fill_can_wait refuses.
    if (!(bag.flags & DRAWER_FLAG_VERTEX_SHADING)) return true;
    for (int i = 0; i < bag.count; ++i) {
        const double level = raw_vertex_shade(bag.camera_points[i], bag.light_diminution);
        if (!(level >= 0 && level < NUMBER_OF_PALETTES)) return false;
    }
    return true;
}

}  // namespace

void fill_poly(const projected_point* projected, int count, fill_bag& bag) {
    // Band fills skip the profiler timer.
    if (bag.band) {
        scan_convert(projected, count, bag);
        return;
    }
    const profiler_timer timer(fill_poly_site());
    scan_convert(projected, count, bag);
}

int fill_poly_calls(const fill_bag& bag) {
    // A triangle, or a linear polygon with no split, is filled in one call. Anything else becomes
    // a fan of count - 2 triangles; a pentagon, for example, gives 3.
    if (bag.count == 3 || (bag.poly_linear && bag.split == 0)) return 1;
    return bag.count - 2;
}

int scannable_fills(const fill_bag& bag) {
    const projected_point* pr = bag.projected;
    // Counts the fills whose points scan_convert will accept, using the same fan as
    // fill_prepared_polygon.
    if (fill_poly_calls(bag) == 1) return scannable(pr, bag.count) ? 1 : 0;
    int fills = 0;
    for (int i = 1; i + 1 < bag.count; ++i) {
        const projected_point tri[3] = {pr[0], pr[i], pr[i + 1]};
        fills += scannable(tri, 3) ? 1 : 0;
    }
    return fills;
}

bool fill_can_wait(const fill_bag& bag) { return vertex_shades_valid(bag); }

int fill_poly_chunk() { return profiler_site_chunk(fill_poly_site()); }

void fill_prepared_polygon(fill_bag& bag, bool marked) {
    const int count = bag.count;
    const clip_point* camera_points = bag.camera_points;
    const projected_point* projected = bag.projected;
    if (fill_poly_calls(bag) == 1) {
        // A marked polygon is drawn with wire_frame flipped.
        if (marked) bag.wire_frame ^= 1;
        fill_poly(projected, count, bag);
        return;
    }
    // A fan of triangles, each with planes of its own.
    for (int i = 1; i + 1 < count; ++i) {
        // The bag points at this loop's triangle arrays while each triangle is filled. Clearing
        // planes_prepared makes each triangle build planes from its own three points.
        const clip_point tri_camera[3] = {camera_points[0], camera_points[i], camera_points[i + 1]};
        const projected_point tri_projected[3] = {projected[0], projected[i], projected[i + 1]};
        bag.camera_points = tri_camera;
        bag.projected = tri_projected;
        bag.count = 3;
        bag.planes_prepared = 0;
        if (marked) bag.wire_frame ^= 1;
        fill_poly(tri_projected, 3, bag);
        if (marked) bag.wire_frame ^= 1;
    }
}

int fill_polygon_software(camera* c, polygon* p, const clip_point* /*points*/, int count,
                          const clip_point* camera_points, const projected_point* projected) {
    // Returns -1 without a camera, polygon, frame destination or coverage mask, or with fewer than
    // three points. The world points are not used.
    if (!c || !p || count < 3 || !c->frame_destination || !raster_frame_state().coverage) return -1;
    fill_bag bag;
    prepare_fill_poly_bag(bag, c, p, count, camera_points, projected);
    const bool marked = raster_frame_state().marked == p;
    // When raster_bands_keep keeps the polygon for band drawing, nothing is filled here and the
    // result is still 0.
    if (raster_bands_keep(bag, marked)) return 0;
    fill_prepared_polygon(bag, marked);
    return 0;
}

raster_frame& raster_frame_state() {
    // One frame state, built on first use and shared by every caller.
    static raster_frame frame{};
    return frame;
}
