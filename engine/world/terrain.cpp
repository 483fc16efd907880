// Terrain from a height bitmap: a group "Terrain" of triangles over a 2000 x 2000 grid.
#include "world/terrain.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/errors.h"
#include "world/colour.h"
#include "world/engine_state.h"
#include "world/group.h"
#include "world/polygon.h"
#include "world/terrain_bitmap.h"

namespace {

// The grid spans this many units on each axis, from -grid_half to +grid_half: x and y across the
// bitmap, and z across the height range.
constexpr double grid_extent = 2000;
constexpr double grid_half = 1000;

// Rounds halves upward, also below zero: 2.5 gives 3 and -2.5 gives -2.
int round_half_up(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// Nearest-pixel resampling to columns x rows.
std::vector<double> sample_heights(const height_bitmap& b, int columns, int rows) {
    std::vector<double> heights(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        // Computed in 64 bits so the product cannot overflow, then clamped to the last row; for
        // example, a 512-row bitmap with 100 rows gives 99 * 512 / 100 = 506 for i = 99.
        const int source_row = std::min(b.height - 1, static_cast<int>(static_cast<int64_t>(i) * b.height / rows));
        for (int j = 0; j < columns; ++j) {
            const int source_column =
                std::min(b.width - 1, static_cast<int>(static_cast<int64_t>(j) * b.width / columns));
            const uint8_t* rgb = &b.rgb[(static_cast<size_t>(source_row) * b.width + source_column) * 3];
            // The height is the length of the pixel's RGB vector, from 0 for black up to about
            // 441.7 for white.
            heights[static_cast<size_t>(i) * columns + j] =
                std::sqrt(double(rgb[0]) * rgb[0] + double(rgb[1]) * rgb[1] + double(rgb[2]) * rgb[2]);
        }
    }
    return heights;
}

}  // namespace

group* engine_create_terrain_group_from_bitmap(const char* file, double height_step, int polygon_count) {
    if (!engine_state.editor_mode) return nullptr;
    // Keeps the divisor in z_of positive, so snapping never divides by zero or flips the sign.
    if (height_step < 1e-6) height_step = 1e-6;
    module* main = engine_state.main_module;
    if (!main || !main->root) return nullptr;
    height_bitmap bitmap;
    const height_bitmap_status status = height_bitmap_read(file, bitmap);
    if (status == height_bitmap_status::unreadable) return nullptr;
    if (status == height_bitmap_status::bad_depth) {
        report_error(1, "engine_create_terrain_group_from_bitmap: bitmap is not 8 bits per pixel\n");
        return nullptr;
    }
    // Any other status is refused here, as is a count outside 1 to terrain_max_polygons.
    if (status != height_bitmap_status::ok || bitmap.width <= 0 || bitmap.height <= 0 || bitmap.row_length <= 0 ||
        polygon_count <= 0 || polygon_count > terrain_max_polygons) {
        report_error(1, "engine_create_terrain_group_from_bitmap: bad source bitmap\n");
        return nullptr;
    }
    const double aspect = static_cast<double>(bitmap.height) / bitmap.width;
    const double wanted = polygon_count;
    // Chooses columns * rows close to half the count, with rows / columns close to the aspect; for
    // example, 20000 over a square bitmap gives 100 columns and 100 rows, so 2 * 99 * 99 = 19602
    // triangles.
    const int columns = std::max(1, round_half_up(std::sqrt(wanted / (2 * aspect))));
    const int rows = std::max(1, round_half_up(columns * aspect));
    // Each of the (columns - 1) * (rows - 1) cells makes two triangles; with a single row or
    // column, no cell and no triangle exists.
    if (2.0 * (columns - 1) * (rows - 1) > terrain_max_polygons) {
        report_error(1, "engine_create_terrain_group_from_bitmap: bad source bitmap\n");
        return nullptr;
    }
    const std::vector<double> heights = sample_heights(bitmap, columns, rows);
    group* terrain = group_create(&engine_state.groups, "Terrain");
    if (!terrain) {
        report_error(1, "engine_create_terrain_group_from_bitmap: failed to create group\n");
        return nullptr;
    }
    const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
    const double minimum = *low, range = *high - *low;
    // A flat bitmap has no height range: the terrain lies flat at the bottom of the span.
    auto z_of = [&](int i, int j) {
        const double h = heights[static_cast<size_t>(i) * columns + j];
        // The lowest sample maps to -1000 and the highest to +1000.
        const double z = range > 0 ? (h - minimum) / range * grid_extent - grid_half : -grid_half;
        // Snaps down to a multiple of the step; for example, z = 123.4 with a step of 10 gives
        // 120.
        return std::floor(z / height_step) * height_step;
    };
    const double brightness = static_cast<int>(light_intensity_to_shade(100, NORMAL_PALETTE));
    // Row 0 lies at x = +1000 and the last row at -1000; column 0 lies at y = -1000 and the last
    // column at +1000.
    auto corner = [&](int i, int j) {
        return std::vector<double>{grid_half - i * grid_extent / (rows - 1), j * grid_extent / (columns - 1) - grid_half,
                                   z_of(i, j), 0, 0, brightness};
    };
    // Walks to the end of the list once, so every later append is a single step.
    polygon** tail = &main->root->polygons;
    while (*tail) tail = &(*tail)->next;
    auto add_triangle = [&](std::initializer_list<std::pair<int, int>> corners) {
        polygon* p = init_poly();
        // A triangle that cannot be allocated is skipped without a report.
        if (!p) return;
        for (auto [i, j] : corners) polygon_add_point(p, corner(i, j).data());
        p->owner_group = terrain;
        // An invalid triangle is reported but still added.
        if (!polygon_is_valid(p)) report_error(1, "engine_create_terrain_group_from_bitmap: bad polygons\n");
        // Added at the end of the list, and counted like every polygon the world takes.
        polygon_list_add(tail, p);
        tail = &p->next;
    };
    for (int i = 0; i + 1 < rows; ++i) {
        for (int j = 0; j + 1 < columns; ++j) {
            // Each cell is cut along its diagonal from (i, j) to (i + 1, j + 1) into two
            // triangles.
            add_triangle({{i + 1, j + 1}, {i, j + 1}, {i, j}});
            add_triangle({{i, j}, {i + 1, j}, {i + 1, j + 1}});
        }
    }
    // The triangles are linked into the main module's root list, with this group as their owner.
    return terrain;
}
