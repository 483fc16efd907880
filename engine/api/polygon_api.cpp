// Polygon family: finding, creating, editing, transforming, colouring, texturing, lighting and
// deleting single polygons, their points and patches.
#include <cmath>
#include <string>

#include "api/polygon_group_tables.h"
#include "foundation/errors.h"
#include "render/software/raster_iface.h"
#include "world/animation.h"
#include "world/blending.h"
#include "world/colour.h"
#include "world/group.h"
#include "world/light.h"
#include "world/polygon.h"
#include "world/polygon_fill.h"
#include "world/polygon_geometry.h"
#include "world/polygon_patch.h"
#include "world/world_order.h"

namespace {

namespace texts {
// Each text already carries the export name it is printed for, so moving a text to another export
// would print the old name. They go out through warning_box, api_log_line or the captioned box.
inline constexpr const char* null_name = "Drovik_polygon_get_handle_using_name: got a NULL pointer\n";
inline constexpr const char* empty_name = "Drovik_polygon_set_name: can set an empty name\n";
inline constexpr const char* name_memory = "Drovik_polygon_set_name: failed to alloc mem\n";
inline constexpr const char* patches_only =
    "Drovik_polygon_delete:\nCan delete only patches\nUse Drovik_polygon_disable() or work with Editor mode\n";
inline constexpr const char* point_internal = "Drovik_polygon_delete_point: internal error !!\n";
inline constexpr const char* no_points_center = "Drovik_polygon_get_center: polygon have no points !\n";
inline constexpr const char* axes_failed = "Drovik_polygon_rotate_to_match_polygon: polygon_get_axis_system failed\n";
inline constexpr const char* axes_inverse = "Drovik_polygon_rotate_to_match_polygon: failed inverting the matrix\n";
inline constexpr const char* axes_failed_2 =
    "Drovik_polygon_rotate_to_match_polygon: polygon_get_axis_system failed 2\n";
inline constexpr const char* rotated_bad_value = "Drovik_polygon_is_rotated: yes_no_flag==bad value\n";
inline constexpr const char* wrap_repeats =
    "Drovik_polygon_wrap_a_bitmap_fixed: bad params (repeat_x<=0 || repeat_y<=0)\n";
inline constexpr const char* wrap_deltas = "Drovik_group_match_bitmap: delta_y==0 || delta_x==0\n";
inline constexpr const char* no_animation = "Drovik_polygon_set_animation_frame: polygon has no animation";
inline constexpr const char* no_animation_caption = "Error";
inline constexpr const char* brightness_no_points = "Drovik_polygon_get_brightness: no points in polygon\n";
inline constexpr const char* uniform_no_points = "Drovik_polygon_is_uniform_brightness: no points in polygon\n";
}  // namespace texts

// does_poly_has_redandent_points and remove_polys_redandent_points both use this value. The
// removal therefore acts on the same points the count reported.
constexpr double point_tolerance = 1e-10;
// join_tolerance goes to join_polygons, plane_tolerance to are_poly_points_on_plane, and
// intersection_tolerance to do_polygons_intersect. Each is used by one export only.
constexpr double join_tolerance = 0.001;
constexpr double plane_tolerance = 0.001;
constexpr double intersection_tolerance = 1e-6;

// Exports pass __func__, so renaming an export requires renaming its row in polygon_exports as
// well.
const api_export_row& row_of(const char* export_name) { return api_export_row_of(polygon_exports, export_name); }

// The polygon family's prologue (api_with_record).
template <typename Work>
auto with_polygon(const char* export_name, DROVIK_HANDLE handle, Work&& work) {
    return api_with_record<polygon>(row_of(export_name), handle, DROVIK_KIND_POLYGON, work);
}

// The same for the exports that change a polygon's shape, behind the object-polygon rule.
template <typename Work>
auto with_shaped_polygon(const char* export_name, DROVIK_HANDLE handle, Work&& work) {
    // The predicate returns true when the object-polygon guard fails. api_with_record then stops
    // before the work runs, and the guard prints under the export's own check name.
    const auto refused = [](polygon* p, const api_export_row& row) {
        return !api_object_polygon_guard(row.check_name, p);
    };
    return api_with_record<polygon>(row_of(export_name), handle, DROVIK_KIND_POLYGON, refused, work);
}

// The centre of the polygon's bounding box, recomputed.
vec3 box_centre(polygon* p) {
    // The box is recomputed before centre is read, so the centre reflects the current points.
    // Rotate, scale, set_location and rotate_to_match hand this value to the transform calls.
    polygon_calculate_bounding_box(p, 1);
    return {p->centre[0], p->centre[1], p->centre[2]};
}

// A point of an object polygon in world space.
vec3 placed(const polygon* p, vec3 v) {
    // Only a polygon with an owner is changed: its point is multiplied by owner->total_matrix. A
    // polygon without an owner is returned as given.
    if (p->owner) mul_vec_mat2(v, p->owner->total_matrix);
    return v;
}

mat4 rows3(const double m[9]) {
    // Starts from identity, so the fourth row and column stay identity and no translation is
    // added. For example, m[5] lands at row 1, column 2.
    mat4 out;
    matrix_identity(out);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) out.m[r][c] = m[r * 3 + c];
    }
    return out;
}

mat4 axes_matrix(const vec3& x, const vec3& y, const vec3& z) {
    // Each axis becomes one row: x in row 0, y in row 1, z in row 2. rotate_to_match_polygon
    // inverts or multiplies these matrices.
    const double m[9] = {x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z};
    return rows3(m);
}

// Adds a point from x, y, z, bitmap x, bitmap y and a brightness in percent; the new point or NULL.
point* add_point_record(const char* name, polygon* p, const double* record, bool at_head) {
    // A NULL record, or any non-finite one among the six values, returns NULL before anything is
    // added to the polygon.
    if (!record || !api_finite_guard(name, 6, {record})) return nullptr;
    // Only the sixth value is converted, through the same point_shade_of_intensity that
    // Drovik_point_set_brightness uses. Position and bitmap cords pass through unchanged.
    double values[6] = {record[0], record[1], record[2], record[3], record[4], point_shade_of_intensity(record[5])};
    if (at_head) {
        // A nonzero status means the add failed. NULL is returned and no recalculation happens.
        if (polygon_add_point_to_head(p, values) != 0) return nullptr;
    } else if (polygon_add_point(p, values) != 0) {
        return nullptr;
    }
    // The box and the brightness are refreshed after each single addition, so later box_centre and
    // brightness reads include the new point.
    polygon_calculate_bounding_box(p, 1);
    polygon_calculate_brightness(p);
    // At the head, the new point is the first in the list. Otherwise it is fetched by index after
    // the add. Assuming the add counted it, three points before give point_count 4 and index 3.
    return at_head ? p->points : polygon_get_point(p, p->point_count - 1);
}

// Clears what points at a polygon about to be freed (its lights are forgotten by the free).
void polygon_unhook(const polygon* p) {
    raster_frame& frame = raster_frame_state();
    // The frame's marked pointer is cleared only when it is this very polygon, so the frame does
    // not go on holding the freed polygon.
    if (frame.marked == p) frame.marked = nullptr;
}

// The module whose root list holds the polygon, or NULL.
struct module* root_holder(const polygon* p) {
    // Every module's root list is scanned in turn, and modules without a root are skipped. The
    // first module whose list contains p is returned.
    for (module* m = engine_state.modules; m; m = m->next) {
        for (const polygon* q = m->root ? m->root->polygons : nullptr; q; q = q->next) {
            if (q == p) return m;
        }
    }
    return nullptr;
}

// Unlinks an ordinary polygon from the module root list that holds it, if any.
void unlink_from_root_lists(polygon* p) {
    // When no module holds p, nothing is unlinked.
    if (module* m = root_holder(p)) polygon_list_remove(&m->root->polygons, p);
}

void set_points_brightness(polygon* p, double shade) {
    // All points get the same shade first. Only then are the polygon's brightness, fade distance
    // and render kind refreshed, once rather than per point.
    for (point* pt = p->points; pt; pt = pt->next) pt->brightness = shade;
    polygon_calculate_brightness(p);
    polygon_update_fade_distance(p);
    polygon_set_render_kind(p);
}

double mean_brightness(const polygon* p) {
    double sum = 0;
    for (const point* pt = p->points; pt; pt = pt->next) sum += pt->brightness;
    // Divides by point_count, so the polygon must have points. Drovik_polygon_get_brightness
    // checks this first. For example, shades 10, 20 and 30 give 20.
    return sum / p->point_count;
}

}  // namespace

DROVIK_API DROVIK_HANDLE Drovik_polygon_get_first_polygon() {
    engine_guard guard;
    // This export checks that a world is loaded rather than a handle. A refusal returns NULL.
    if (!api_world_guard(row_of(__func__).check_name)) return nullptr;
    return get_first_polygon();
}

DROVIK_API DROVIK_HANDLE Drovik_polygon_get_next(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) -> DROVIK_HANDLE { return get_next_polygon(p); });
}

DROVIK_API DROVIK_HANDLE Drovik_polygon_get_handle_using_name(const char* name) {
    engine_guard guard;
    // There is no handle to check, so this export does not go through with_polygon. A NULL name
    // shows a warning box and returns NULL.
    if (!name) {
        warning_box(texts::null_name);
        return nullptr;
    }
    return polygon_find_by_name(name);
}

DROVIK_API DROVIK_HANDLE Drovik_polygon_get_handle_using_id_num(int id) {
    engine_guard guard;
    const module* main = engine_state.main_module;
    // Only the main module's root list is searched. It yields NULL when there is no main module or
    // root, and the first polygon with a matching serial_id wins.
    for (polygon* p = main && main->root ? main->root->polygons : nullptr; p; p = p->next) {
        if (p->serial_id == id) return p;
    }
    return nullptr;
}

DROVIK_API const char* Drovik_polygon_get_name(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) -> const char* { return p->name; });
}

DROVIK_API int Drovik_polygon_set_name(DROVIK_HANDLE polygon_handle, const char* name) {
    return with_polygon(__func__, polygon_handle, [name](polygon* p) {
        // NULL and empty names are refused alike with -1, and polygon_set_name is not called.
        if (!name || !*name) {
            api_log_line(texts::empty_name);
            return -1;
        }
        // A nonzero result from polygon_set_name is reported as an allocation failure, with a
        // warning box.
        if (polygon_set_name(p, name) != 0) {
            warning_box(texts::name_memory);
            return -1;
        }
        return 0;
    });
}

DROVIK_API DROVIK_HANDLE Drovik_polygon_create() {
    engine_guard guard;
    return init_poly();
}

DROVIK_API DROVIK_HANDLE Drovik_polygon_duplicate(DROVIK_HANDLE polygon_handle) {
    // Duplicating goes through the object-polygon guard, like the shape-changing exports.
    return with_shaped_polygon(__func__, polygon_handle, [](polygon* p) -> DROVIK_HANDLE {
        return duplicate_polygon(p);
    });
}

DROVIK_API int Drovik_polygon_delete(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) {
        // Outside editor mode only patches, with a nonzero patch_kind, may be deleted. In editor
        // mode any polygon may be.
        if (!engine_state.editor_mode && !p->patch_kind) {
            warning_box(texts::patches_only);
            return -1;
        }
        // A patch leaves its chain inside the free; an ordinary polygon leaves its list first.
        if (!p->patch_kind) unlink_from_root_lists(p);
        // Unlinking and unhooking both read p, so they must come before free_polygon.
        polygon_unhook(p);
        free_polygon(p);
        return 0;
    });
}

DROVIK_API int Drovik_polygon_set_group(DROVIK_HANDLE polygon_handle, DROVIK_HANDLE group_handle) {
    return with_polygon(__func__, polygon_handle, [group_handle](polygon* p, const api_export_row& row) {
        // A bad group handle ends the call with 0 and leaves owner_group as it was. Only the
        // pointer is stored here.
        if (!api_check_handle(group_handle, row.check_name, DROVIK_KIND_GROUP)) return 0;
        p->owner_group = static_cast<group*>(group_handle);
        return 0;
    });
}

DROVIK_API DROVIK_HANDLE Drovik_polygon_get_group(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) -> DROVIK_HANDLE { return p->owner_group; });
}

DROVIK_API int Drovik_polygon_is_in_group(DROVIK_HANDLE polygon_handle, DROVIK_HANDLE group_handle) {
    return with_polygon(__func__, polygon_handle, [group_handle](polygon* p, const api_export_row& row) {
        if (!api_check_handle(group_handle, row.check_name, DROVIK_KIND_GROUP)) return 0;
        // The polygon's owner group goes first and the queried group second, and
        // group_is_included's result is returned as is.
        return group_is_included(p->owner_group, static_cast<group*>(group_handle));
    });
}

DROVIK_API DROVIK_HANDLE Drovik_polygon_get_first_point(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) -> DROVIK_HANDLE { return p->points; });
}

DROVIK_API int Drovik_polygon_get_num_of_points(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) { return int(p->point_count); });
}

DROVIK_API DROVIK_HANDLE Drovik_polygon_add_point(DROVIK_HANDLE polygon_handle, const double point_record[6]) {
    return with_polygon(__func__, polygon_handle, [=](polygon* p, const api_export_row& row) -> DROVIK_HANDLE {
        // Appends at the tail. The head variant below differs only in the at_head flag.
        return add_point_record(row.check_name, p, point_record, false);
    });
}

DROVIK_API DROVIK_HANDLE Drovik_polygon_add_point_to_head(DROVIK_HANDLE polygon_handle,
                                                          const double point_record[6]) {
    return with_polygon(__func__, polygon_handle, [=](polygon* p, const api_export_row& row) -> DROVIK_HANDLE {
        return add_point_record(row.check_name, p, point_record, true);
    });
}

DROVIK_API int Drovik_polygon_delete_point(DROVIK_HANDLE polygon_handle, DROVIK_HANDLE point_handle) {
    return with_polygon(__func__, polygon_handle, [point_handle](polygon* p, const api_export_row& row) {
        if (!api_check_handle(point_handle, row.check_name, DROVIK_KIND_POINT)) return 0;
        // Only a point unlinked from this very polygon is freed.
        point* pt = polygon_extract_point(p, static_cast<point*>(point_handle));
        if (!pt) {
            api_log_line(texts::point_internal);
            return -1;
        }
        free_point(pt);
        // The polygon is recalculated only after the point is freed, so the values derived from
        // points cover the remaining points.
        polygon_recalculate(p);
        return 0;
    });
}

DROVIK_API DROVIK_HANDLE Drovik_polygon_get_closest_point(DROVIK_HANDLE polygon_handle, const double location[3]) {
    return with_polygon(__func__, polygon_handle, [=](polygon* p, const api_export_row& row) -> DROVIK_HANDLE {
        // A NULL or non-finite location returns NULL before the search.
        if (!location || !api_finite_guard(row.check_name, 3, {location})) return nullptr;
        const vec3 target = api_vec(location);
        point* closest = nullptr;
        // Squared distances avoid square roots. Strict < keeps the earliest point on ties: two
        // points both at squared distance 4 return the first. A polygon with no points returns
        // NULL.
        double best = 1e150;
        for (point* pt = p->points; pt; pt = pt->next) {
            const double d = vec_square_distance(point_position(pt), target);
            if (d < best) {
                best = d;
                closest = pt;
            }
        }
        return closest;
    });
}

DROVIK_API int Drovik_polygon_count_redundant_points(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) {
        int count = 0;
        // A negative status from the check becomes -1. Otherwise the number of redundant points
        // found is returned.
        if (does_poly_has_redandent_points(p, point_tolerance, &count) < 0) return -1;
        return count;
    });
}

DROVIK_API int Drovik_polygon_remove_redundant_points(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) {
        int count = 0;
        if (does_poly_has_redandent_points(p, point_tolerance, &count) < 0) return -1;
        // The remover is called only when the count is positive, and its result is returned. A
        // count of 0 returns 0 without calling it.
        return count > 0 ? remove_polys_redandent_points(p, point_tolerance) : count;
    });
}

DROVIK_API int Drovik_polygon_is_valid(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) { return polygon_is_valid(p); });
}

DROVIK_API int Drovik_polygon_is_convex(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) { return is_poly_convex(p); });
}

DROVIK_API int Drovik_polygon_are_all_points_on_one_plane(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) {
        // The plane is recomputed first, so a plane left stale by earlier point edits is not
        // tested.
        polygon_calculate_plane(p);
        return are_poly_points_on_plane(p, plane_tolerance);
    });
}

DROVIK_API int Drovik_polygon_are_bitmap_x_cords_ok(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) { return check_bitmap_x_cords(p); });
}

DROVIK_API int Drovik_polygon_are_bitmap_y_cords_ok(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) { return check_bitmap_y_cords(p); });
}

DROVIK_API int Drovik_polygon_is_point_inside_polygon(DROVIK_HANDLE polygon_handle, const double location[3]) {
    return with_polygon(__func__, polygon_handle, [=](polygon* p, const api_export_row& row) {
        // A NULL or non-finite location returns -1. The concave variant below differs only in the
        // test it calls.
        if (!location || !api_finite_guard(row.check_name, 3, {location})) return -1;
        polygon_calculate_plane(p);
        return is_point_inside_polygon(api_vec(location), p);
    });
}

DROVIK_API int Drovik_polygon_is_point_inside_polygon_concave(DROVIK_HANDLE polygon_handle,
                                                              const double location[3]) {
    return with_polygon(__func__, polygon_handle, [=](polygon* p, const api_export_row& row) {
        if (!location || !api_finite_guard(row.check_name, 3, {location})) return -1;
        polygon_calculate_plane(p);
        return is_point_inside_polygon_concave(api_vec(location), p);
    });
}

DROVIK_API int Drovik_polygon_check_intersection_with_line_segment(DROVIK_HANDLE polygon_handle,
                                                                   const double start[3], const double end[3],
                                                                   double out[3]) {
    return with_polygon(__func__, polygon_handle, [=](polygon* p, const api_export_row& row) {
        // Any NULL array, or a non-finite start or end, returns 0.
        if (!start || !end || !out || !api_finite_guard(row.check_name, 3, {start, end})) return 0;
        vec3 hit{0, 0, 0};
        const int found = does_segment_intersect_polygon(api_vec(start), api_vec(end), p, hit);
        // out is written only when found is 1. On any other result the caller's array keeps its
        // contents.
        if (found == 1) api_store_vec(out, hit);
        return found;
    });
}

DROVIK_API int Drovik_polygon_check_intersection_with_another_polygon(DROVIK_HANDLE polygon_handle,
                                                                      DROVIK_HANDLE other, double out[3]) {
    return with_polygon(__func__, polygon_handle, [=](polygon* p, const api_export_row& row) {
        if (!api_check_handle(other, row.check_name, DROVIK_KIND_POLYGON)) {
            return 0;
        }
        vec3 hit{0, 0, 0};
        const int found = do_polygons_intersect(p, static_cast<polygon*>(other), intersection_tolerance, hit);
        // Unlike the segment test, out may be NULL here. The result is still returned, with
        // nothing stored.
        if (found == 1 && out) api_store_vec(out, hit);
        return found;
    });
}

DROVIK_API int Drovik_polygon_get_plane(DROVIK_HANDLE polygon_handle, double plane_out[4]) {
    return with_polygon(__func__, polygon_handle, [plane_out](polygon* p) {
        if (!plane_out) return -1;
        // The stored plane is copied without recalculating it, unlike are_all_points_on_one_plane.
        copy4(plane_out, p->plane);
        return 0;
    });
}

DROVIK_API int Drovik_polygon_get_center(DROVIK_HANDLE polygon_handle, double out[3]) {
    return with_polygon(__func__, polygon_handle, [out](polygon* p) {
        // The empty-polygon check comes before the NULL out check, so an empty polygon is logged
        // even when out is NULL.
        if (!p->points) {
            api_log_line(texts::no_points_center);
            return -1;
        }
        if (!out) return -1;
        vec3 sum{0, 0, 0};
        for (const point* pt = p->points; pt; pt = pt->next) vec_add(sum, point_position(pt));
        // Takes the mean of the points, not the box centre used by get_location. For example,
        // (0,0,0), (2,0,0), (2,2,0) and (0,2,0) give (1,1,0), which is then placed into world
        // space.
        vec_scale(sum, 1.0 / p->point_count, sum);
        api_store_vec(out, placed(p, sum));
        return 0;
    });
}

DROVIK_API int Drovik_polygon_get_location(DROVIK_HANDLE polygon_handle, double out[3]) {
    return with_polygon(__func__, polygon_handle, [out](polygon* p) {
        if (!out) return -1;
        // Uses the recomputed box centre rather than the point mean, then places it into world
        // space.
        api_store_vec(out, placed(p, box_centre(p)));
        return 0;
    });
}

DROVIK_API int Drovik_polygon_rotate(DROVIK_HANDLE polygon_handle, const double matrix[9]) {
    return with_shaped_polygon(__func__, polygon_handle, [=](polygon* p, const api_export_row& row) {
        if (!matrix || !api_finite_guard(row.check_name, 9, {matrix})) return -1;
        // The nine values are row-major. They are applied through rows3 with the box centre passed
        // alongside.
        polygon_transform(p, box_centre(p), rows3(matrix));
        return 0;
    });
}

DROVIK_API int Drovik_polygon_rotate_x(DROVIK_HANDLE polygon_handle, double degrees) {
    return with_shaped_polygon(__func__, polygon_handle, [=](polygon* p, const api_export_row& row) {
        if (!api_finite_guard(row.check_name, {degrees})) return -1;
        // Degrees are converted with deg_to_rad, so 90 becomes about 1.5708. The y and z variants
        // below differ only in the rotate call.
        polygon_rotate_x(p, deg_to_rad(degrees), box_centre(p));
        return 0;
    });
}

DROVIK_API int Drovik_polygon_rotate_y(DROVIK_HANDLE polygon_handle, double degrees) {
    return with_shaped_polygon(__func__, polygon_handle, [=](polygon* p, const api_export_row& row) {
        if (!api_finite_guard(row.check_name, {degrees})) return -1;
        polygon_rotate_y(p, deg_to_rad(degrees), box_centre(p));
        return 0;
    });
}

DROVIK_API int Drovik_polygon_rotate_z(DROVIK_HANDLE polygon_handle, double degrees) {
    return with_shaped_polygon(__func__, polygon_handle, [=](polygon* p, const api_export_row& row) {
        if (!api_finite_guard(row.check_name, {degrees})) return -1;
        polygon_rotate_z(p, deg_to_rad(degrees), box_centre(p));
        return 0;
    });
}

DROVIK_API int Drovik_polygon_move(DROVIK_HANDLE polygon_handle, const double offset[3]) {
    // Runs the object-polygon guard itself rather than through with_shaped_polygon. That way the
    // message names set_location, while the value returned is this export's own row's refused
    // value.
    return with_polygon(__func__, polygon_handle, [&](polygon* p, const api_export_row& row) -> int {
        // The move refuses under the name of its twin, set_location.
        if (!api_object_polygon_guard(row_of("Drovik_polygon_set_location").check_name, p)) return api_refusal{row};
        if (!offset || !api_finite_guard(row.check_name, 3, {offset})) return -1;
        // The offset is applied as given, so no box centre is needed.
        polygon_move(p, api_vec(offset));
        return 0;
    });
}

DROVIK_API int Drovik_polygon_set_location(DROVIK_HANDLE polygon_handle, const double location[3]) {
    return with_shaped_polygon(__func__, polygon_handle, [=](polygon* p, const api_export_row& row) {
        if (!location || !api_finite_guard(row.check_name, 3, {location})) return -1;
        // The current box centre goes in as the starting point and location as the target.
        polygon_set_location(p, box_centre(p), api_vec(location));
        return 0;
    });
}

DROVIK_API int Drovik_polygon_scale(DROVIK_HANDLE polygon_handle, double sx, double sy, double sz) {
    return with_shaped_polygon(__func__, polygon_handle, [=](polygon* p, const api_export_row& row) {
        // Only non-finite factors are refused. Zero or negative factors reach matrix_scale
        // unchecked.
        if (!api_finite_guard(row.check_name, {sx, sy, sz})) return -1;
        mat4 m;
        matrix_scale(m, {sx, sy, sz});
        polygon_transform(p, box_centre(p), m);
        return 0;
    });
}

DROVIK_API int Drovik_polygon_rotate_to_match_polygon(DROVIK_HANDLE polygon_handle, DROVIK_HANDLE target) {
    return with_shaped_polygon(__func__, polygon_handle, [target](polygon* p, const api_export_row& row) {
        // A bad target handle returns 0, while each axis failure below is logged and returns -1.
        if (!api_check_handle(target, row.check_name, DROVIK_KIND_POLYGON)) return 0;
        vec3 x, y, z;
        if (polygon_get_axis_system(p, x, y, z) != 0) {
            api_log_line(texts::axes_failed);
            return -1;
        }
        mat4 inverse;
        // The own axes are inverted here, before the second polygon_get_axis_system call
        // overwrites x, y and z with the target's axes.
        if (matrix3_inverse(inverse, axes_matrix(x, y, z)) != 0) {
            api_log_line(texts::axes_inverse);
            return -1;
        }
        if (polygon_get_axis_system(static_cast<polygon*>(target), x, y, z) != 0) {
            api_log_line(texts::axes_failed_2);
            return -1;
        }
        mat4 m;
        // m is the inverse of the polygon's own axes times the target's axes, and it is applied
        // with the polygon's box centre.
        matrix_multiply(m, inverse, axes_matrix(x, y, z));
        polygon_transform(p, box_centre(p), m);
        return 0;
    });
}

DROVIK_API int Drovik_polygon_move_to_match_point(DROVIK_HANDLE polygon_handle, DROVIK_HANDLE point_a,
                                                  DROVIK_HANDLE point_b) {
    return with_shaped_polygon(__func__, polygon_handle, [=](polygon* p, const api_export_row& row) {
        if (!api_check_handle(point_a, row.check_name, DROVIK_KIND_POINT) ||
            !api_check_handle(point_b, row.check_name, DROVIK_KIND_POINT)) {
            return 0;
        }
        // offset = b - a. For example, a=(1,0,0) and b=(4,2,0) move the polygon by (3,2,0). The
        // points need not belong to this polygon.
        vec3 offset = point_position(static_cast<point*>(point_b));
        vec_sub(offset, point_position(static_cast<point*>(point_a)));
        polygon_move(p, offset);
        return 0;
    });
}

DROVIK_API int Drovik_polygon_flip_visible_side(DROVIK_HANDLE polygon_handle) {
    return with_shaped_polygon(__func__, polygon_handle, [](polygon* p) {
        polygon_flip_visible_side(p);
        return 0;
    });
}

DROVIK_API DROVIK_HANDLE Drovik_polygon_join(DROVIK_HANDLE polygon_handle, DROVIK_HANDLE other) {
    return with_shaped_polygon(__func__, polygon_handle, [&](polygon* p, const api_export_row& row) -> DROVIK_HANDLE {
        if (!api_check_handle(other, row.check_name, DROVIK_KIND_POLYGON)) return nullptr;
        // A bad other handle returns NULL. Otherwise the result of join_polygons is returned.
        return join_polygons(p, static_cast<polygon*>(other), join_tolerance);
    });
}

DROVIK_API int Drovik_polygon_set_color_fill(DROVIK_HANDLE polygon_handle, int red, int green, int blue) {
    return with_polygon(__func__, polygon_handle, [=](polygon* p) {
        // The channels are forwarded without range checks.
        polygon_set_color_fill(p, red, green, blue);
        return 0;
    });
}

DROVIK_API int Drovik_polygon_get_color(DROVIK_HANDLE polygon_handle, int* red, int* green, int* blue) {
    return with_polygon(__func__, polygon_handle, [=](polygon* p) {
        if (red) *red = p->red;
        if (green) *green = p->green;
        if (blue) *blue = p->blue;
        return int(p->blue);
    });
}

DROVIK_API int Drovik_polygon_set_bitmap_fill(DROVIK_HANDLE polygon_handle, DROVIK_HANDLE bitmap) {
    return with_polygon(__func__, polygon_handle, [bitmap](polygon* p, const api_export_row& row) {
        if (!api_check_handle(bitmap, row.check_name, DROVIK_KIND_BITMAP)) return -1;
        polygon_set_bitmap_fill(p, static_cast<bitmap_texture*>(bitmap));
        return 0;
    });
}

DROVIK_API const char* Drovik_polygon_get_bitmap_name(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) -> const char* { return p->bitmap_name; });
}

DROVIK_API DROVIK_HANDLE Drovik_polygon_get_bitmap_handle(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) -> DROVIK_HANDLE { return p->texture; });
}

DROVIK_API int Drovik_polygon_get_transparent_index(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) { return int(p->transparent_index); });
}

DROVIK_API int Drovik_polygon_get_transparent_rgb(DROVIK_HANDLE polygon_handle, int* red, int* green, int* blue) {
    return with_polygon(__func__, polygon_handle, [=](polygon* p) {
        const bitmap_texture* b = p->texture;
        const int index = p->transparent_index;
        // Returns -1 for a negative index, no texture, no palette, or an index at or past
        // palette_count. Otherwise each non-NULL output gets that entry's channel.
        if (index < 0 || !b || !b->image.palette || index >= b->image.palette_count) return -1;
        const rgb8 entry = b->image.palette[index];
        if (red) *red = entry.r;
        if (green) *green = entry.g;
        if (blue) *blue = entry.b;
        return 0;
    });
}

DROVIK_API int Drovik_polygon_is_rotated(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) { return int(p->rotated); });
}

DROVIK_API int Drovik_polygon_set_rotated(DROVIK_HANDLE polygon_handle, int yes_no_flag) {
    return with_polygon(__func__, polygon_handle, [yes_no_flag](polygon* p) {
        // Only 0 and 1 are accepted. Anything else shows a warning box and leaves the flag alone.
        if (yes_no_flag != 0 && yes_no_flag != 1) {
            warning_box(texts::rotated_bad_value);
            return -1;
        }
        p->rotated = yes_no_flag;
        // The bounding box is recomputed after the flag is stored.
        polygon_calculate_bounding_box(p, 1);
        return 0;
    });
}

DROVIK_API int Drovik_polygon_rotate_bitmap(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) { return poly_rotate_texture(p); });
}

DROVIK_API int Drovik_polygon_set_bitmap_rotation(DROVIK_HANDLE polygon_handle, int rotation) {
    return with_polygon(__func__, polygon_handle,
                        [rotation](polygon* p) { return polygon_set_bitmap_rotation(p, rotation); });
}

DROVIK_API int Drovik_polygon_mirror_horizontal_bitmap(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) {
        polygon_mirror_horizontal_bitmap(p);
        return 0;
    });
}

DROVIK_API int Drovik_polygon_mirror_vertical_bitmap(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) {
        polygon_mirror_vertical_bitmap(p);
        return 0;
    });
}

DROVIK_API int Drovik_polygon_match_bitmap_cords(DROVIK_HANDLE polygon_handle, DROVIK_HANDLE reference) {
    return with_polygon(__func__, polygon_handle, [reference](polygon* p, const api_export_row& row) {
        if (!api_check_handle(reference, row.check_name, DROVIK_KIND_POLYGON)) return 0;
        const polygon* r = static_cast<polygon*>(reference);
        // Both polygons need at least three points. The reference polygon is passed first to
        // match_bitmap_cords.
        if (p->point_count <= 2 || r->point_count <= 2) return -1;
        return match_bitmap_cords(r, p);
    });
}

DROVIK_API int Drovik_polygon_wrap_a_bitmap_fixed(DROVIK_HANDLE polygon_handle, DROVIK_HANDLE bitmap,
                                                  double repeat_x, double repeat_y, const double low[3],
                                                  const double high[3]) {
    return with_polygon(__func__, polygon_handle, [=](polygon* p, const api_export_row& row) {
        // Checks run in order: bitmap handle, finite repeats, finite corners, positive repeats,
        // non-NULL corners, then nonzero x and y spans. The z span is not checked.
        if (!api_check_handle(bitmap, row.check_name, DROVIK_KIND_BITMAP) ||
            !api_finite_guard(row.check_name, {repeat_x, repeat_y}) ||
            !api_finite_guard(row.check_name, 3, {low, high})) {
            return -1;
        }
        if (repeat_x <= 0 || repeat_y <= 0) {
            api_log_line(texts::wrap_repeats);
            return -1;
        }
        if (!low || !high) return -1;
        if (high[1] - low[1] == 0 || high[0] - low[0] == 0) {
            api_log_line(texts::wrap_deltas);
            return -1;
        }
        api_wrap_cords(p, repeat_x, repeat_y, api_vec(low), api_vec(high));
        // The texture is set only after the cords have been wrapped, so every rejection above
        // leaves both untouched.
        polygon_set_bitmap_fill(p, static_cast<bitmap_texture*>(bitmap));
        return 0;
    });
}

DROVIK_API int Drovik_polygon_set_animation(DROVIK_HANDLE polygon_handle, DROVIK_HANDLE animation_handle) {
    return with_polygon(__func__, polygon_handle, [animation_handle](polygon* p, const api_export_row& row) {
        if (!api_check_handle(animation_handle, row.check_name, DROVIK_KIND_ANIMATION)) return -1;
        animation* a = static_cast<animation*>(animation_handle);
        bitmap_texture* first = animation_get_first_bitmap(a);
        // An animation without a first bitmap clears the texture and returns -1, and the animation
        // fields are not set.
        if (!first) {
            p->texture = nullptr;
            return -1;
        }
        polygon_set_bitmap_fill(p, first);
        p->bitmap_is_animation = 1;
        p->anim = a;
        polygon_set_bitmap_name(p, a->name);
        polygon_set_render_kind(p);
        // A frame past the new animation's length restarts at 0: frame_count 4 with frame 5 gives
        // 0.
        if (p->animation_frame >= a->frame_count) p->animation_frame = 0;
        // Without durations, or with no frames, the duration is 0, so any non-negative tick passes
        // the test below.
        const uint32_t duration = a->durations && a->frame_count > 0 ? a->durations[p->animation_frame] : 0;
        if (p->animation_last_tick >= duration) {
            p->animation_last_tick = 0;
            // A tick that has reached the frame's duration resets to 0 and advances the frame
            // modulo frame_count. For example, duration 100, tick 120 and frame 0 give frame 1 and
            // tick 0.
            p->animation_frame = a->frame_count > 0 ? (p->animation_frame + 1) % a->frame_count : 0;
        }
        return 0;
    });
}

DROVIK_API DROVIK_HANDLE Drovik_polygon_get_animation(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) -> DROVIK_HANDLE {
        return p->bitmap_is_animation ? p->anim : nullptr;
    });
}

DROVIK_API int Drovik_polygon_set_animation_frame(DROVIK_HANDLE polygon_handle, int frame) {
    return with_polygon(__func__, polygon_handle, [frame](polygon* p) {
        animation* a = p->bitmap_is_animation ? p->anim : nullptr;
        // A non-animated polygon and an animation with no frames are refused alike, with both a
        // box and a log line.
        if (!a || a->frame_count <= 0) {
            warning_box_captioned(texts::no_animation, texts::no_animation_caption);
            api_log_line((std::string(texts::no_animation) + "\n").c_str());
            return -1;
        }
        const int last = a->frame_count - 1;
        // Out-of-range frames clamp to the last frame, not the first: frame_count 5 with frame 9
        // or -1 gives 4.
        p->animation_frame = frame < 0 || frame > last ? last : frame;
        p->animation_last_tick = 0;
        bitmap_texture* shown = animate_get_texture_from_list(animation_get_first_list(a), p->animation_frame);
        // The texture is replaced only when the list lookup finds a bitmap for that frame.
        if (shown) p->texture = shown;
        polygon_set_render_kind(p);
        return 0;
    });
}

DROVIK_API int Drovik_polygon_get_animation_frame(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) { return int(p->animation_frame); });
}

DROVIK_API int Drovik_polygon_set_translucent(DROVIK_HANDLE polygon_handle, int blending) {
    return with_polygon(__func__, polygon_handle, [blending](polygon* p) {
        polygon_set_translucent(p, blending);
        return 0;
    });
}

DROVIK_API int Drovik_polygon_get_translucent(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) { return polygon_get_translucent(p); });
}

DROVIK_API int Drovik_polygon_set_orientation(DROVIK_HANDLE polygon_handle, int orientation) {
    return with_polygon(__func__, polygon_handle, [=](polygon* p) {
        p->orientation = orientation;
        return 0;
    });
}

DROVIK_API int Drovik_polygon_get_orientation(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) { return int(p->orientation); });
}

DROVIK_API int Drovik_polygon_set_release_save_flag(DROVIK_HANDLE polygon_handle, int flag) {
    return with_polygon(__func__, polygon_handle, [=](polygon* p) {
        // Any nonzero flag is stored as 1.
        p->release_save = flag ? 1 : 0;
        return 0;
    });
}

DROVIK_API int Drovik_polygon_disable(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [=](polygon* p) {
        // Only the flag changes, and the polygon stays in its lists. This is the route the delete
        // export points non-patch callers to.
        p->disabled = 1;
        return 0;
    });
}

DROVIK_API int Drovik_polygon_enable(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [=](polygon* p) {
        p->disabled = 0;
        return 0;
    });
}

DROVIK_API int Drovik_polygon_is_disabled(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) { return int(p->disabled); });
}

DROVIK_API int Drovik_polygon_make_collisional(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [=](polygon* p) {
        p->collisional = 1;
        return 0;
    });
}

DROVIK_API int Drovik_polygon_make_non_collisional(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [=](polygon* p) {
        p->collisional = 0;
        return 0;
    });
}

DROVIK_API int Drovik_polygon_is_collisional(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) { return int(p->collisional); });
}

DROVIK_API double Drovik_polygon_get_brightness(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) {
        // An empty polygon shows a warning box and returns -1.0 before the mean, so
        // mean_brightness never divides by zero here.
        if (!p->points) {
            warning_box(texts::brightness_no_points);
            return -1.0;
        }
        // A stored level L stands for the middle of its step, L + 0.5, as the setter rounded to it.
        return point_intensity_of_shade(mean_brightness(p));
    });
}

DROVIK_API int Drovik_polygon_set_brightness(DROVIK_HANDLE polygon_handle, double brightness) {
    return with_polygon(__func__, polygon_handle, [=](polygon* p, const api_export_row& row) {
        if (!api_finite_guard(row.check_name, {brightness})) return -1;
        // Converted once, then written to every point by set_points_brightness.
        set_points_brightness(p, point_shade_of_intensity(brightness));
        return 0;
    });
}

DROVIK_API int Drovik_polygon_is_uniform_brightness(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) {
        if (!p->points) {
            warning_box(texts::uniform_no_points);
            return -1;
        }
        // Every point's stored shade is compared to the first point's with exact equality. A
        // single-point polygon returns 1.
        for (const point* pt = p->points->next; pt; pt = pt->next) {
            if (pt->brightness != p->points->brightness) return 0;
        }
        return 1;
    });
}

DROVIK_API double Drovik_polygon_get_light_diminution(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle,
                        [](polygon* p) { return light_diminution_from_internal(p->light_diminution); });
}

DROVIK_API int Drovik_polygon_set_light_diminution(DROVIK_HANDLE polygon_handle, double value) {
    return with_polygon(__func__, polygon_handle, [=](polygon* p, const api_export_row& row) {
        if (!api_finite_guard(row.check_name, {value})) return -1;
        p->light_diminution = light_diminution_to_internal(value);
        // The value is stored in internal form and the polygon is recalculated, which the
        // fade-distance read below relies on.
        polygon_recalculate(p);
        const module* m = root_holder(p);
        // The holding module's visibility distance is only ever raised: 50 with a fade of 80
        // becomes 80, while 100 stays 100.
        if (m && m->root->visibility_distance < p->fade_distance) m->root->visibility_distance = p->fade_distance;
        return 0;
    });
}

DROVIK_API int Drovik_polygon_set_ambient(DROVIK_HANDLE polygon_handle, int value) {
    // Each setter returns the stored value converted to int, not a status.
    return with_polygon(__func__, polygon_handle, [value](polygon* p) { return int(p->ambient = value); });
}

DROVIK_API int Drovik_polygon_set_diffuse(DROVIK_HANDLE polygon_handle, int value) {
    return with_polygon(__func__, polygon_handle, [value](polygon* p) { return int(p->diffuse = value); });
}

DROVIK_API int Drovik_polygon_set_specular(DROVIK_HANDLE polygon_handle, int value) {
    return with_polygon(__func__, polygon_handle, [value](polygon* p) { return int(p->specular = value); });
}

DROVIK_API int Drovik_polygon_get_ambient(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) { return int(p->ambient); });
}

DROVIK_API int Drovik_polygon_get_diffuse(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) { return int(p->diffuse); });
}

DROVIK_API int Drovik_polygon_get_specular(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) { return int(p->specular); });
}

DROVIK_API int Drovik_polygon_set_specular_shining(DROVIK_HANDLE polygon_handle, int value) {
    return with_polygon(__func__, polygon_handle, [value](polygon* p) {
        polygon_set_specular_shining(p, value);
        // Returns the value read back through the getter, not the argument.
        return polygon_get_specular_shining(p);
    });
}

DROVIK_API int Drovik_polygon_get_specular_shining(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) { return polygon_get_specular_shining(p); });
}

DROVIK_API int Drovik_polygon_set_light(DROVIK_HANDLE polygon_handle, const unsigned char rgb[3]) {
    return with_polygon(__func__, polygon_handle, [rgb](polygon* p) {
        // A NULL rgb does nothing and still returns 0.
        if (rgb) polygon_set_points_color(p, rgb[0], rgb[1], rgb[2]);
        return 0;
    });
}

DROVIK_API int Drovik_polygon_remove_light(DROVIK_HANDLE polygon_handle) {
    return with_polygon(__func__, polygon_handle, [](polygon* p) {
        polygon_restore_points_color(p);
        return 0;
    });
}

DROVIK_API int Drovik_polygon_add_patch(DROVIK_HANDLE polygon_handle, DROVIK_HANDLE patch) {
    return with_polygon(__func__, polygon_handle, [patch](polygon* p, const api_export_row& row) {
        // A bad patch handle returns 0. Otherwise polygon_insert_patch's result is returned.
        if (!api_check_handle(patch, row.check_name, DROVIK_KIND_POLYGON)) return 0;
        return polygon_insert_patch(p, static_cast<polygon*>(patch));
    });
}

DROVIK_API DROVIK_HANDLE Drovik_polygon_add_patch_easy(DROVIK_HANDLE polygon_handle, const double location[3],
                                                       double size, const double direction[3],
                                                       DROVIK_HANDLE bitmap, int red, int green, int blue) {
    return with_polygon(__func__, polygon_handle, [=](polygon* p, const api_export_row& row) -> DROVIK_HANDLE {
        // The bitmap is optional. A NULL bitmap skips its check and goes through as NULL.
        if (bitmap && !api_check_handle(bitmap, row.check_name, DROVIK_KIND_BITMAP)) return nullptr;
        if (!api_finite_guard(row.check_name, {size}) || !api_finite_guard(row.check_name, 3, {location, direction})) {
            return nullptr;
        }
        const vec3 centre = location ? api_vec(location) : vec3{};
        const vec3 towards = direction ? api_vec(direction) : vec3{};
        // A NULL location or direction stays NULL. Otherwise the copies' addresses are passed.
        return polygon_add_patch_easy(p, location ? &centre : nullptr, size, direction ? &towards : nullptr,
                                      static_cast<bitmap_texture*>(bitmap), red, green, blue);
    });
}

DROVIK_API int Drovik_polygon_delete_patches(DROVIK_HANDLE polygon_handle, int kind) {
    return with_polygon(__func__, polygon_handle, [kind](polygon* p) {
        // Without a family head only p is cleared. Otherwise every polygon on the chain from
        // family_head along family_next is cleared.
        if (!p->family_head) {
            Polygon_delete_patches(p, kind);
            return 0;
        }
        for (polygon* piece = p->family_head; piece; piece = piece->family_next) Polygon_delete_patches(piece, kind);
        return 0;
    });
}
