// Point family: reading and writing one polygon point's location, bitmap cords, colour and
// brightness.
#include "api/record_access.h"
#include "world/colour.h"
#include "world/polygon_fill.h"

namespace {

// The name each export's checks print and its value when refused.
const api_export_row point_exports[] = {
    {"Drovik_point_get_next_point", "Drovik_point_get_next_point", 0},
    {"Drovik_point_get_xyz", "Drovik_point_get_xyz", 0},
    {"Drovik_point_set_xyz", "Drovik_point_set_xyz", -1, 0},
    {"Drovik_point_get_bitmap_xy", "Drovik_point_get_bitmap_xy", 0},
    {"Drovik_point_set_bitmap_xy", "Drovik_point_set_bitmap_xy ", -1, 0},
    {"Drovik_point_get_rgb", "Drovik_point_get_rgb", 0},
    {"Drovik_point_set_rgb", "Drovik_point_set_rgb", 0},
    {"Drovik_point_get_brightness", "Drovik_point_get_brightness", 0},
    {"Drovik_point_set_brightness", "Drovik_point_set_brightness", -1, 0},
};

namespace texts {
// Printed under the export's own check name when with_point_array meets a NULL caller array. The
// export then returns -1 and its work never runs.
inline constexpr const char* null_array = "got a NULL array\n";
}  // namespace texts

// The point family's prologue (api_with_record).
template <typename Work>
auto with_point(const char* export_name, DROVIK_HANDLE handle, Work&& work) {
    // The row is looked up by the export's name, and every export passes __func__. Each export's
    // spelling must therefore appear in the first column of point_exports.
    return api_with_record<point>(api_export_row_of(point_exports, export_name), handle, DROVIK_KIND_POINT, work);
}

// The same for exports that read or fill a caller's array: a NULL array is reported and refused.
template <typename Work>
int with_point_array(const char* export_name, DROVIK_HANDLE handle, const void* array, Work&& work) {
    // The handle check in with_point runs before this lambda. api_run is handed both the point and
    // the row, because the exports below take either (point*) alone or (point*, row).
    return with_point(export_name, handle, [&](point* pt, const api_export_row& row) {
        if (array) return api_run(work, pt, row);
        api_report(row.check_name, texts::null_array);
        // -1 is returned here for a NULL array, whatever refused value the export's row carries.
        return -1;
    });
}

}  // namespace

DROVIK_API DROVIK_HANDLE Drovik_point_get_next_point(DROVIK_HANDLE point_handle) {
    // Returns the point's next link unchanged. Starting from Drovik_polygon_get_first_point, this
    // walks a polygon's point list.
    return with_point(__func__, point_handle, [](point* pt) { return pt->next; });
}

DROVIK_API int Drovik_point_get_xyz(DROVIK_HANDLE point_handle, double xyz[3]) {
    return with_point_array(__func__, point_handle, xyz, [xyz](point* pt) {
        xyz[0] = pt->x;
        xyz[1] = pt->y;
        xyz[2] = pt->z;
        return 0;
    });
}

DROVIK_API int Drovik_point_set_xyz(DROVIK_HANDLE point_handle, const double xyz[3]) {
    return with_point_array(__func__, point_handle, xyz, [=](point* pt, const api_export_row& row) {
        // All three values are checked before any is written, so a rejected call leaves x, y and z
        // as they were.
        if (!api_finite_guard(row.check_name, 3, {xyz})) return -1;
        pt->x = xyz[0];
        pt->y = xyz[1];
        pt->z = xyz[2];
        return 0;
    });
}

DROVIK_API int Drovik_point_get_bitmap_xy(DROVIK_HANDLE point_handle, double xy[2]) {
    return with_point_array(__func__, point_handle, xy, [xy](point* pt) {
        xy[0] = pt->bitmap_x;
        xy[1] = pt->bitmap_y;
        return 0;
    });
}

DROVIK_API int Drovik_point_set_bitmap_xy(DROVIK_HANDLE point_handle, DROVIK_HANDLE polygon_handle,
                                          const double xy[2]) {
    return with_point_array(__func__, point_handle, xy, [=](point* pt, const api_export_row& row) {
        // A bad polygon handle ends the call with 0, and the point's cords are left untouched.
        if (!api_check_handle(polygon_handle, row.check_name, DROVIK_KIND_POLYGON)) return 0;
        if (!api_finite_guard(row.check_name, 2, {xy})) return -1;
        pt->bitmap_x = xy[0];
        pt->bitmap_y = xy[1];
        // The caller supplies the polygon because the render kind is refreshed on it, after both
        // cords have been stored.
        polygon_set_render_kind(static_cast<polygon*>(polygon_handle));
        return 0;
    });
}

DROVIK_API int Drovik_point_get_rgb(DROVIK_HANDLE point_handle, unsigned char rgb[3]) {
    return with_point_array(__func__, point_handle, rgb, [rgb](point* pt) {
        rgb[0] = pt->red;
        rgb[1] = pt->green;
        rgb[2] = pt->blue;
        return 0;
    });
}

DROVIK_API int Drovik_point_set_rgb(DROVIK_HANDLE point_handle, DROVIK_HANDLE, const unsigned char rgb[3]) {
    // The three bytes are copied straight in. Unlike set_bitmap_xy, no render-kind refresh
    // follows.
    return with_point_array(__func__, point_handle, rgb, [rgb](point* pt) {
        pt->red = rgb[0];
        pt->green = rgb[1];
        pt->blue = rgb[2];
        return 0;
    });
}

DROVIK_API double Drovik_point_get_brightness(DROVIK_HANDLE point_handle) {
    return with_point(__func__, point_handle, [](point* pt) {
        // The stored shade is the one Drovik_point_set_brightness made with
        // point_shade_of_intensity. It is read back through point_intensity_of_shade.
        return point_intensity_of_shade(pt->brightness);
    });
}

DROVIK_API int Drovik_point_set_brightness(DROVIK_HANDLE point_handle, double intensity) {
    return with_point(__func__, point_handle, [=](point* pt, const api_export_row& row) {
        if (!api_finite_guard(row.check_name, {intensity})) return -1;
        // Only this point's shade changes. The polygon-level brightness is not recalculated here,
        // unlike in Drovik_polygon_set_brightness.
        pt->brightness = point_shade_of_intensity(intensity);
        return 0;
    });
}
