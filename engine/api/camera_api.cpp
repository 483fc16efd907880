// Camera family: listing, creating, saving and deleting cameras, placing and aiming them, their
// optics, track and chase settings and motion values.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "api/export_guards.h"
#include "api/record_access.h"
#include "foundation/errors.h"
#include "foundation/strings.h"
#include "render/software/rendering_manager.h"
#include "world/camera.h"
#include "world/chase.h"
#include "world/engine_state.h"
#include "world/track.h"

// The public record and the internal camera_values must have the same size and field offsets,
// because both are copied into each other with memcpy in read_values and Drovik_camera_save.
static_assert(sizeof(DROVIK_CAMERA_VALUES) == sizeof(camera_values));
static_assert(offsetof(DROVIK_CAMERA_VALUES, culling_depth) == offsetof(camera_values, culling_depth));
static_assert(offsetof(DROVIK_CAMERA_VALUES, width) == offsetof(camera_values, width));
static_assert(offsetof(DROVIK_CAMERA_VALUES, location) == offsetof(camera_values, location));
static_assert(offsetof(DROVIK_CAMERA_VALUES, speed) == offsetof(camera_values, speed));
static_assert(offsetof(DROVIK_CAMERA_VALUES, max_speed) == offsetof(camera_values, max_speed));

namespace {

// The name each export's checks print and its value when refused.
const api_export_row camera_exports[] = {
    {"Drovik_camera_get_next_camera", "Drovik_camera_get_next_camera", 0},
    {"Drovik_camera_get_using_name", "Drovik_camera_get_using_name", 0},
    {"Drovik_camera_get_width", "Drovik_camera_get_width", 0},
    {"Drovik_camera_get_height", "Drovik_camera_get_width", 0},
    {"Drovik_camera_create", "Drovik_camera_create", 0},
    {"Drovik_camera_save", "Drovik_camera_save", -1, 0},
    {"Drovik_camera_recreate", "Drovik_camera_recreate", 0},
    {"Drovik_camera_set_values", "Drovik_camera_set_values", 0},
    {"Drovik_camera_delete", "Drovik_camera_delete", -1, 0},
    {"Drovik_camera_get_name", "Drovik_camera_get_name", 0},
    {"Drovik_camera_set_name", "Drovik_camera_set_name", -1, 0},
    {"Drovik_camera_set_save_flag", "Drovik_camera_set_save_flag", 0},
    {"Drovik_camera_get_save_flag", "Drovik_camera_get_save_flag", 0},
    {"Drovik_camera_set_location", "Drovik_camera_set_location", 0},
    {"Drovik_camera_get_location", "Drovik_camera_get_location", 0},
    {"Drovik_camera_set_direction", "Drovik_camera_set_direction", -1, 0},
    {"Drovik_camera_get_direction", "Drovik_camera_get_direction", 0},
    {"Drovik_camera_set_axis_system", "Drovik_camera_set_axis_system", -1, 0},
    {"Drovik_camera_get_axis_system", "Drovik_camera_get_axis_system", -1, 0},
    {"Drovik_camera_point_at", "Drovik_camera_set_direction", -1, 0},
    {"Drovik_camera_move", "Drovik_camera_move", -1, 0},
    {"Drovik_camera_set_tilt", "Drovik_camera_set_tilt", 0},
    {"Drovik_camera_get_tilt", "Drovik_camera_set_tilt", 0},
    {"Drovik_camera_modify_tilt", "Drovik_camera_modify_tilt", 0},
    {"Drovik_camera_set_bank", "Drovik_camera_set_bank", 0},
    {"Drovik_camera_get_bank", "Drovik_camera_get_bank", 0},
    {"Drovik_camera_modify_bank", "Drovik_camera_modify_bank", 0},
    {"Drovik_camera_set_head_angle", "Drovik_camera_set_head_angle", 0},
    {"Drovik_camera_get_head_angle", "Drovik_camera_set_head_angle", 0},
    {"Drovik_camera_modify_head_angle", "Drovik_camera_modify_head_angle", 0},
    {"Drovik_camera_rotate_x", "Drovik_camera_rotate_x", -1, 0},
    {"Drovik_camera_rotate_y", "Drovik_camera_rotate_y", -1, 0},
    {"Drovik_camera_rotate_z", "Drovik_camera_rotate_z", -1, 0},
    {"Drovik_camera_rotate_x_radians", "Drovik_camera_rotate_x_radians", -1, 0},
    {"Drovik_camera_rotate_y_radians", "Drovik_camera_rotate_y_radians", -1, 0},
    {"Drovik_camera_rotate_z_radians", "Drovik_camera_rotate_z_radians", -1, 0},
    {"Drovik_camera_convert_point_to_world_space", "Drovik_camera_convert_point_to_world_space", -1, 0},
    {"Drovik_camera_convert_point_to_camera_space", "Drovik_camera_convert_point_to_camera_space", -1, 0},
    {"Drovik_camera_set_zoom", "Drovik_camera_set_zoom", 0},
    {"Drovik_camera_get_zoom", "Drovik_camera_get_zoom", 0},
    {"Drovik_camera_modify_zoom", "Drovik_camera_modify_zoom", 0},
    {"Drovik_camera_set_focus", "Drovik_camera_set_focus", 0},
    {"Drovik_camera_modify_focus", "Drovik_camera_modify_focus", 0},
    {"Drovik_camera_set_distance_from_eye", "Drovik_camera_set_distance_from_eye", 0},
    {"Drovik_camera_get_distance_from_eye", "Drovik_camera_get_distance_from_eye", -1},
    {"Drovik_camera_set_perspective_projection", "Drovik_camera_set_perspective_projection", 0},
    {"Drovik_camera_set_parallel_projection", "Drovik_camera_set_parallel_projection", 0},
    {"Drovik_camera_get_parallel_projection_width", "Drovik_camera_get_parallel_projection_width", 0},
    {"Drovik_camera_get_parallel_projection_height", "Drovik_camera_get_parallel_projection_height", 0},
    {"Drovik_camera_is_perspective_projection", "Drovik_camera_is_perspective_projection", 0},
    {"Drovik_camera_get_track_name", "Drovik_camera_get_track_name", 0},
    {"Drovik_camera_get_track_handle", "Drovik_camera_get_track_handle", 0},
    {"Drovik_camera_set_track", "Drovik_camera_set_track", -1, 0},
    {"Drovik_camera_get_track_offset", "Drovik_camera_get_track_offset", -1, 0},
    {"Drovik_camera_set_track_offset", "Drovik_camera_set_track_offset", -1, 0},
    {"Drovik_camera_get_next_point_on_track", "Drovik_camera_get_next_point_on_track", 0},
    {"Drovik_camera_set_next_point_on_track", "Drovik_camera_set_next_point_on_track", -1, 0},
    {"Drovik_camera_set_name_to_chase", "Drovik_camera_set_name_to_chase", 0},
    {"Drovik_camera_get_name_to_chase", "Drovik_camera_get_name_to_chase", 0},
    {"Drovik_camera_set_object_to_chase", "Drovik_camera_set_object_to_chase", 0},
    {"Drovik_camera_set_camera_to_chase", "Drovik_camera_set_camera_to_chase", 0},
    {"Drovik_camera_set_group_to_chase", "Drovik_camera_set_group_to_chase", 0},
    {"Drovik_camera_get_chased_object", "Drovik_camera_get_chased_object", 0},
    {"Drovik_camera_get_chased_camera", "Drovik_camera_get_chased_camera", 0},
    {"Drovik_camera_get_chased_group", "Drovik_camera_get_chased_group", 0},
    {"Drovik_camera_get_chase_offset", "Drovik_camera_get_chase_offset", -1, 0},
    {"Drovik_camera_set_chase_offset", "Drovik_camera_set_chase_offset", -1, 0},
    {"Drovik_camera_get_chase_softness", "Drovik_camera_get_chase_softness", 0},
    {"Drovik_camera_set_chase_softness", "Drovik_camera_set_chase_softness", 0},
    {"Drovik_camera_get_chase_type", "Drovik_camera_get_chase_type", 0},
    {"Drovik_camera_set_chase_distance", "Drovik_camera_set_chase_distance", 0},
    {"Drovik_camera_get_chase_distance", "Drovik_camera_get_chase_distance", 0},
    {"Drovik_camera_get_speed", "Drovik_camera_get_speed", 0},
    {"Drovik_camera_set_speed", "Drovik_camera_set_speed", -1, 0},
    {"Drovik_camera_get_absolute_speed", "Drovik_camera_get_absolute_speed", 0},
    {"Drovik_camera_set_absolute_speed", "Drovik_camera_set_absolute_speed", 0},
    {"Drovik_camera_get_force", "Drovik_camera_get_force", 0},
    {"Drovik_camera_set_force", "Drovik_camera_set_force", -1, 0},
    {"Drovik_camera_get_max_speed", "Drovik_camera_get_max_speed", 0},
    {"Drovik_camera_set_max_speed", "Drovik_camera_set_max_speed", 0},
    {"Drovik_camera_get_friction", "Drovik_camera_get_friction", 0},
    {"Drovik_camera_set_friction", "Drovik_camera_set_friction", 0},
    {"Drovik_camera_get_elasticity", "Drovik_camera_get_elasticity", 0},
    {"Drovik_camera_set_elasticity", "Drovik_camera_set_elasticity", 0},
};

namespace texts {
// Messages printed by the exports below; a row's check name is put before those passed to
// api_report.
inline constexpr const char* null_name = "Drovik_camera_get_using_name: got a NULL string\n";
inline constexpr const char* create_failed = "Drovik_camera_create: failed to init camera\n";
inline constexpr const char* recreate_failed = "Drovik_camera_recreate: failed to init camera\n";
inline constexpr const char* recreate_axes = "Drovik_camera_recreate: failed to set camera axis\n";
inline constexpr const char* values_axes = "Drovik_camera_set_values: failed to set camera axis\n";
inline constexpr const char* values_axes_rebuilt = "Drovik_camera_set_values: failed to set camera axis 22\n";
inline constexpr const char* null_record = "got a NULL camera values record\n";
inline constexpr const char* delete_internal = "Drovik_camera_delete: internal error\n";
inline constexpr const char* empty_name = "Drovik_camera_set_name: can set an empty name\n";
inline constexpr const char* invalid_space = "Drovik_camera_move: invalid space_flag\n";
inline constexpr const char* focus = "API function Drovik_camera_set_focus()\nIs not working yet";
inline constexpr const char* focus_caption = "Under construction !!";
inline constexpr const char* parallel_internal = "Drovik_camera_set_parallel_projection: internal error\n";
inline constexpr const char* null_target = "got a NULL chase target\n";
// The track name a camera gets when its track is cleared.
inline constexpr const char* no_track = "NO_TRACK";
}  // namespace texts

// Pi over 180, used to turn the degree-based exports into the radians the rotations take.
constexpr double radians_per_degree = 0.017453292519943295;
// The value of space_flag meaning world space; Drovik_camera_move accepts only this and
// camera_space.
constexpr int world_space = 0;
// The parallel projection size used when neither given side nor the camera's own size gives one of
// at least 1.
constexpr int fallback_parallel_width = 1024, fallback_parallel_height = 768;

// Errors go to report_error only while error reporting is switched on; otherwise they are dropped
// silently.
void log_line(const char* text) {
    if (api_report_errors()) report_error(1, text);
}

// __func__ from each export is the lookup key, so every export needs a row whose first column
// matches its function name.
const api_export_row& row_of(const char* export_name) { return api_export_row_of(camera_exports, export_name); }

// The camera family's prologue (api_with_record).
template <typename Work>
auto with_camera(const char* export_name, DROVIK_HANDLE camera_handle, Work&& work) {
    // The work may take just the camera or the camera and its row. The row form lets it report
    // under the row's check name and return the row's refusal value.
    return api_with_record<camera>(row_of(export_name), camera_handle, DROVIK_KIND_CAMERA, work);
}

vec3 location_of(const camera* c) { return camera_get_location(c); }

// Rebuilds the projection where the camera stands and looks now.
int rebuild_in_place(camera* c) {
    // Passes the camera's own size, optics, culling, location, direction and eye distance back in.
    // Callers change one of these fields first and then call this to apply it.
    return camera_rebuild(c, c->width, c->height, c->field_of_view, c->own_culling_depth, c->culling_depth,
                          location_of(c), camera_get_direction(c), c->distance_from_eye);
}

// Motion values are stored exactly as given, without the clamping that Drovik_camera_set_friction
// applies.
void copy_motion(camera* c, const camera_values& v) {
    api_put_vec(c->speed, v.speed);
    c->absolute_speed = v.absolute_speed;
    api_put_vec(c->force, v.force);
    c->friction = v.friction;
    c->elasticity = v.elasticity;
    c->max_speed = v.max_speed;
}

// Exact comparison; -0.0 equals 0.0. NaN cannot reach here from read_values because its finite
// check rejects it.
bool same(const vec3& a, const vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// A caller's camera-values record copied; false, after one line under the row's name, when it is
// NULL or one of its doubles is not finite.
bool read_values(const api_export_row& row, const DROVIK_CAMERA_VALUES* values, camera_values& out) {
    // A null record is reported under the row's check name and refused without touching out.
    if (!values) {
        api_report(row.check_name, texts::null_record);
        return false;
    }
    const DROVIK_CAMERA_VALUES& v = *values;
    // Checks seven scalar doubles and six three-component vectors; out is only written when every
    // value is finite.
    if (!api_finite_guard(row.check_name, {v.culling_depth, v.distance_from_eye, v.field_of_view,
                                           v.absolute_speed, v.friction, v.elasticity, v.max_speed}) ||
        !api_finite_guard(row.check_name, 3, {v.location, v.x_axis, v.y_axis, v.z_axis, v.speed, v.force})) {
        return false;
    }
    std::memcpy(&out, values, sizeof out);
    return true;
}

// Every link to a camera about to be freed: chasing objects and cameras and the current camera.
void forget_camera(const camera* gone) {
    // Dynamic objects and cameras chasing the gone camera lose their chased camera. Other chase
    // fields are left as they are.
    for (dynamic_object* d = engine_state.dynamic_objects; d; d = d->next) {
        if (d->chase.chased_camera == gone) d->chase.chased_camera = nullptr;
    }
    for (camera* c = engine_state.cameras; c; c = c->next) {
        if (c->chase.chased_camera == gone) c->chase.chased_camera = nullptr;
    }
    if (engine_state.current_camera == gone) engine_state.current_camera = nullptr;
    // A new camera at the same address is bound afresh, buffers and all.
    if (rendering_manager().cam == gone) rendering_manager().cam = nullptr;
}

// Tilt is held to plus or minus 90 degrees, so 120 becomes 90 and -95 becomes -90.
double clamp_tilt(double degrees) { return std::clamp(degrees, -90.0, 90.0); }

// The chase exports that take handles refuse editor mode (after the box).
bool chase_refused(const api_export_row& row) {
    // Reports and returns true when the engine is in editor mode and the guard refuses.
    return !api_chase_handles_guard(row.check_name, engine_state.editor_mode);
}

}  // namespace

DROVIK_API DROVIK_HANDLE Drovik_camera_get_first_camera() {
    engine_guard guard;
    return engine_state.cameras;
}

// The default camera is simply the head of the camera list.
DROVIK_API DROVIK_HANDLE Drovik_camera_get_default_camera() { return Drovik_camera_get_first_camera(); }

// Walks the camera list from Drovik_camera_get_first_camera.
DROVIK_API DROVIK_HANDLE Drovik_camera_get_next_camera(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [](camera* c) { return c->next; });
}

// A null name shows a warning box and returns null rather than going to the search.
DROVIK_API DROVIK_HANDLE Drovik_camera_get_using_name(const char* name) {
    engine_guard guard;
    if (!name) {
        warning_box(texts::null_name);
        return nullptr;
    }
    return camera_find_by_name(engine_state.cameras, name);
}

DROVIK_API DROVIK_HANDLE Drovik_camera_get_current() {
    engine_guard guard;
    return get_current_camera();
}

DROVIK_API int Drovik_camera_get_width(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [](camera* c) { return c->width; });
}

DROVIK_API int Drovik_camera_get_height(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [](camera* c) { return c->height; });
}

// Needs a loaded world. The camera is set up at 300 by 300 with a 90 field of view, no own culling
// depth, at the origin looking along -x, with an eye distance of 4, and is added to the engine's
// list.
DROVIK_API DROVIK_HANDLE Drovik_camera_create(const char* name) {
    engine_guard guard;
    const api_export_row& row = row_of(__func__);
    if (!api_world_guard(row.check_name)) return api_refusal{row};
    camera* c = camera_init(name, 300, 300, 90, 0, 0, {0, 0, 0}, {-1, 0, 0}, 4);
    if (!c) {
        log_line(texts::create_failed);
        return api_refusal{row};
    }
    camera_add_camera(c, &engine_state.cameras);
    return c;
}

// The values go into a local record first, so the caller's record is only overwritten when the
// camera's values were saved successfully.
DROVIK_API int Drovik_camera_save(DROVIK_HANDLE camera_handle, DROVIK_CAMERA_VALUES* values) {
    return with_camera(__func__, camera_handle, [&](camera* c) {
        camera_values v;
        if (!values || camera_save_values(c, &v) != 0) return -1;
        std::memcpy(values, &v, sizeof v);
        return 0;
    });
}

// Builds a camera from a saved record without needing a handle; nothing is created when the record
// is null or not finite.
DROVIK_API DROVIK_HANDLE Drovik_camera_recreate(const char* name, const DROVIK_CAMERA_VALUES* values) {
    engine_guard guard;
    const api_export_row& row = row_of(__func__);
    camera_values v;
    if (!read_values(row, values, v)) return api_refusal{row};
    // The camera starts looking along +x; the record's axes then set the real orientation.
    camera* c = camera_init(name, v.width, v.height, v.field_of_view, v.own_culling_depth, v.culling_depth,
                            v.location, {1, 0, 0}, v.distance_from_eye);
    if (!c) {
        log_line(texts::recreate_failed);
        return api_refusal{row};
    }
    // An axis failure is only logged; the camera is still kept and added.
    if (camera_set_axes(c, v.x_axis, v.y_axis, v.z_axis) != 0) log_line(texts::recreate_axes);
    // Motion values are copied after the rebuild mark so they are not overwritten by the set-up.
    camera_mark_rebuilt(c);
    copy_motion(c, v);
    camera_add_camera(c, &engine_state.cameras);
    return c;
}

// Applies a record field by field, touching only what differs. A change of eye distance or size
// also rebuilds the projection. Returns 1, or the row's refusal for a bad record.
DROVIK_API int Drovik_camera_set_values(DROVIK_HANDLE camera_handle, const DROVIK_CAMERA_VALUES* values) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> int {
        camera_values v;
        if (!read_values(row, values, v)) return api_refusal{row};
        bool changed = false, rebuild = false;
        // A change to either culling field rewrites both together.
        if (c->own_culling_depth != v.own_culling_depth || c->culling_depth != v.culling_depth) {
            c->own_culling_depth = v.own_culling_depth;
            c->culling_depth = v.culling_depth;
            changed = true;
        }
        if (c->distance_from_eye != v.distance_from_eye) {
            c->distance_from_eye = v.distance_from_eye;
            changed = rebuild = true;
        }
        if (c->field_of_view != v.field_of_view) {
            camera_set_field_of_view(c, v.field_of_view);
            changed = true;
        }
        // The next render sizes the camera to its window, with buffers made anew.
        if (c->width != v.width || c->height != v.height) {
            rendering_manager().dimension_changed = 1;
            c->width = 0;
            c->height = 0;
            changed = rebuild = true;
        }
        if (!same(location_of(c), v.location)) {
            camera_set_location(c, v.location);
            changed = true;
        }
        vec3 x, y, z;
        camera_get_axes(c, x, y, z);
        // The axes are compared exactly against the current ones, and any difference applies all
        // three.
        if (!same(x, v.x_axis) || !same(y, v.y_axis) || !same(z, v.z_axis)) {
            if (camera_set_axes(c, v.x_axis, v.y_axis, v.z_axis) != 0) log_line(texts::values_axes);
            changed = true;
        }
        // Any change marks the matrices stale so they are recomputed later.
        if (changed) c->matrices_valid = 0;
        if (rebuild) {
            rebuild_in_place(c);
            // The rebuild takes only a direction, so the record's three axes are applied again
            // after it to restore the full orientation.
            if (camera_set_axes(c, v.x_axis, v.y_axis, v.z_axis) != 0) log_line(texts::values_axes_rebuilt);
        }
        copy_motion(c, v);
        return 1;
    });
}

// The camera is unlinked, every link to it is cleared, and only then is it freed.
DROVIK_API int Drovik_camera_delete(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [&](camera* c) {
        camera* removed = camera_list_remove(&engine_state.cameras, c);
        // -1 when the camera was not in the list. Getting a different camera back is logged as an
        // internal error.
        if (removed != c) {
            if (removed) log_line(texts::delete_internal);
            return -1;
        }
        forget_camera(c);
        camera_free(c);
        return 0;
    });
}

DROVIK_API void Drovik_camera_delete_all() {
    engine_guard guard;
    // Links to every camera are cleared while the list still exists; camera_delete_all then frees
    // the whole list.
    for (camera* c = engine_state.cameras; c; c = c->next) forget_camera(c);
    camera_delete_all(&engine_state.cameras);
}

DROVIK_API const char* Drovik_camera_get_name(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [](camera* c) { return c->name; });
}

// A null or empty name is logged and refused with -1; otherwise the name is copied into newly
// allocated storage.
DROVIK_API int Drovik_camera_set_name(DROVIK_HANDLE camera_handle, const char* name) {
    return with_camera(__func__, camera_handle, [&](camera* c) {
        if (!name || !*name) {
            log_line(texts::empty_name);
            return -1;
        }
        jstrcpy_with_allocating(&c->name, name);
        return 0;
    });
}

// Stores the flag as given and returns it.
DROVIK_API int Drovik_camera_set_save_flag(DROVIK_HANDLE camera_handle, int flag) {
    return with_camera(__func__, camera_handle, [&](camera* c) {
        c->save = flag;
        return flag;
    });
}

DROVIK_API int Drovik_camera_get_save_flag(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [](camera* c) { return c->save; });
}

DROVIK_API int Drovik_camera_set_location(DROVIK_HANDLE camera_handle, double x, double y, double z) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> int {
        if (!api_finite_guard(row.check_name, {x, y, z})) return api_refusal{row};
        camera_set_location(c, {x, y, z});
        return 1;
    });
}

// Any null output is simply skipped; the result is always 1 for a valid camera.
DROVIK_API int Drovik_camera_get_location(DROVIK_HANDLE camera_handle, double* x, double* y, double* z) {
    return with_camera(__func__, camera_handle, [&](camera* c) {
        const vec3 at = location_of(c);
        if (x) *x = at.x;
        if (y) *y = at.y;
        if (z) *z = at.z;
        return 1;
    });
}

// The direction goes to camera_set_direction unchanged and its result is returned.
DROVIK_API int Drovik_camera_set_direction(DROVIK_HANDLE camera_handle, double x, double y, double z) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> int {
        if (!api_finite_guard(row.check_name, {x, y, z})) return api_refusal{row};
        return camera_set_direction(c, {x, y, z});
    });
}

DROVIK_API int Drovik_camera_get_direction(DROVIK_HANDLE camera_handle, double* x, double* y, double* z) {
    return with_camera(__func__, camera_handle, [&](camera* c) {
        const vec3 direction = camera_get_direction(c);
        if (x) *x = direction.x;
        if (y) *y = direction.y;
        if (z) *z = direction.z;
        return 1;
    });
}

// Null axes return -1 without a report, while non-finite ones are refused under the row.
// repair_basis may adjust the three vectors, and a failure there returns -1 before the camera is
// touched.
DROVIK_API int Drovik_camera_set_axis_system(DROVIK_HANDLE camera_handle, const double x_axis[3],
                                             const double y_axis[3], const double z_axis[3]) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> int {
        if (!x_axis || !y_axis || !z_axis) return -1;
        if (!api_finite_guard(row.check_name, 3, {x_axis, y_axis, z_axis})) return api_refusal{row};
        vec3 x = api_vec(x_axis), y = api_vec(y_axis), z = api_vec(z_axis);
        if (repair_basis(x, y, z) != 0) return -1;
        return camera_set_axes(c, x, y, z);
    });
}

// Writing the three axes is left to api_put_axes, whose result is returned.
DROVIK_API int Drovik_camera_get_axis_system(DROVIK_HANDLE camera_handle, double x_axis[3], double y_axis[3],
                                             double z_axis[3]) {
    return with_camera(__func__, camera_handle, [&](camera* c) {
        vec3 x, y, z;
        camera_get_axes(c, x, y, z);
        return api_put_axes(x_axis, y_axis, z_axis, x, y, z);
    });
}

// The direction is the target minus the camera's location. Example: a camera at (1, 2, 3) pointed
// at (4, 2, 3) looks along (3, 0, 0).
DROVIK_API int Drovik_camera_point_at(DROVIK_HANDLE camera_handle, double x, double y, double z) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> int {
        if (!api_finite_guard(row.check_name, {x, y, z})) return api_refusal{row};
        vec3 direction{x, y, z};
        vec_sub(direction, location_of(c));
        return camera_set_direction(c, direction);
    });
}

// An unknown space flag shows a warning box and returns -1 before the deltas are checked.
DROVIK_API int Drovik_camera_move(DROVIK_HANDLE camera_handle, int space_flag, double dx, double dy, double dz) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> int {
        if (space_flag != world_space && space_flag != camera_space) {
            warning_box(texts::invalid_space);
            return -1;
        }
        if (!api_finite_guard(row.check_name, {dx, dy, dz})) return api_refusal{row};
        camera_move(c, {dx, dy, dz}, space_flag);
        return 0;
    });
}

// The clamped tilt is applied and the tilt is read back, so 120 returns 90.
DROVIK_API double Drovik_camera_set_tilt(DROVIK_HANDLE camera_handle, double tilt) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> double {
        if (!api_finite_guard(row.check_name, {tilt})) return api_refusal{row};
        camera_set_tilt(c, clamp_tilt(tilt));
        return camera_get_tilt(c);
    });
}

DROVIK_API double Drovik_camera_get_tilt(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [&](camera* c) { return camera_get_tilt(c); });
}

// The sum is clamped before it is applied. Example: a tilt of 80 plus 20 stays at 90.
DROVIK_API double Drovik_camera_modify_tilt(DROVIK_HANDLE camera_handle, double delta) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> double {
        if (!api_finite_guard(row.check_name, {delta})) return api_refusal{row};
        camera_set_tilt(c, clamp_tilt(camera_get_tilt(c) + delta));
        return camera_get_tilt(c);
    });
}

DROVIK_API double Drovik_camera_set_bank(DROVIK_HANDLE camera_handle, double bank) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> double {
        if (!api_finite_guard(row.check_name, {bank})) return api_refusal{row};
        // fmod keeps the sign of its input, so 370 becomes 10 and -370 becomes -10.
        camera_set_bank(c, std::fmod(bank, 360.0));
        return camera_get_bank(c);
    });
}

DROVIK_API double Drovik_camera_get_bank(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [&](camera* c) { return camera_get_bank(c); });
}

DROVIK_API double Drovik_camera_modify_bank(DROVIK_HANDLE camera_handle, double delta) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> double {
        if (!api_finite_guard(row.check_name, {delta})) return api_refusal{row};
        // The sum is passed without fmod, so it is stored as camera_set_bank takes it.
        camera_set_bank(c, camera_get_bank(c) + delta);
        return camera_get_bank(c);
    });
}

DROVIK_API double Drovik_camera_set_head_angle(DROVIK_HANDLE camera_handle, double angle) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> double {
        if (!api_finite_guard(row.check_name, {angle})) return api_refusal{row};
        camera_set_head_angle(c, angle);
        return angle;
    });
}

DROVIK_API double Drovik_camera_get_head_angle(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [&](camera* c) { return camera_get_head_angle(c); });
}

DROVIK_API double Drovik_camera_modify_head_angle(DROVIK_HANDLE camera_handle, double delta) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> double {
        if (!api_finite_guard(row.check_name, {delta})) return api_refusal{row};
        // The degree delta becomes radians and turns the camera about z in world space; the head
        // angle is read back afterwards.
        camera_rotate_z(c, delta * radians_per_degree, world_space);
        return camera_get_head_angle(c);
    });
}

namespace {

using camera_turn = void (*)(camera*, double, int);

// Shared by the six rotate exports. The space flag is passed to turn as given, without the check
// Drovik_camera_move makes.
int rotate(const char* export_name, DROVIK_HANDLE camera_handle, camera_turn turn, double radians, int space) {
    return with_camera(export_name, camera_handle, [&](camera* c, const api_export_row& row) -> int {
        if (!api_finite_guard(row.check_name, {radians})) return api_refusal{row};
        turn(c, radians, space);
        return 0;
    });
}

}  // namespace

DROVIK_API int Drovik_camera_rotate_x(DROVIK_HANDLE camera_handle, double degrees, int space_flag) {
    // Degrees are converted before the finite check; infinity and NaN stay non-finite after the
    // multiplication, so the guard still refuses them.
    return rotate(__func__, camera_handle, camera_rotate_x, degrees * radians_per_degree, space_flag);
}

DROVIK_API int Drovik_camera_rotate_y(DROVIK_HANDLE camera_handle, double degrees, int space_flag) {
    return rotate(__func__, camera_handle, camera_rotate_y, degrees * radians_per_degree, space_flag);
}

DROVIK_API int Drovik_camera_rotate_z(DROVIK_HANDLE camera_handle, double degrees, int space_flag) {
    return rotate(__func__, camera_handle, camera_rotate_z, degrees * radians_per_degree, space_flag);
}

DROVIK_API int Drovik_camera_rotate_x_radians(DROVIK_HANDLE camera_handle, double radians, int space_flag) {
    return rotate(__func__, camera_handle, camera_rotate_x, radians, space_flag);
}

DROVIK_API int Drovik_camera_rotate_y_radians(DROVIK_HANDLE camera_handle, double radians, int space_flag) {
    return rotate(__func__, camera_handle, camera_rotate_y, radians, space_flag);
}

DROVIK_API int Drovik_camera_rotate_z_radians(DROVIK_HANDLE camera_handle, double radians, int space_flag) {
    return rotate(__func__, camera_handle, camera_rotate_z, radians, space_flag);
}

namespace {

// The point taken through one of the camera's matrices (rebuilt first when marked).
int convert_point(const char* export_name, DROVIK_HANDLE camera_handle, const double in[3], double out[3],
                  mat4 camera::*matrix) {
    // The member pointer picks the camera's matrix or its inverse. Stale matrices are recomputed
    // before use, and a null in or out returns -1.
    return with_camera(export_name, camera_handle, [&](camera* c, const api_export_row& row) -> int {
        if (!in || !out) return -1;
        if (!api_finite_guard(row.check_name, 3, {in})) return api_refusal{row};
        if (!c->matrices_valid) camera_mark_rebuilt(c);
        vec3 point;
        mul_vec_mat3(point, api_vec(in), c->*matrix);
        api_put_vec(out, point);
        return 0;
    });
}

}  // namespace

DROVIK_API int Drovik_camera_convert_point_to_world_space(DROVIK_HANDLE camera_handle, const double in[3],
                                                          double out[3]) {
    return convert_point(__func__, camera_handle, in, out, &camera::matrix);
}

DROVIK_API int Drovik_camera_convert_point_to_camera_space(DROVIK_HANDLE camera_handle, const double in[3],
                                                           double out[3]) {
    return convert_point(__func__, camera_handle, in, out, &camera::inverse_matrix);
}

DROVIK_API double Drovik_camera_set_zoom(DROVIK_HANDLE camera_handle, double field_of_view) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> double {
        if (!api_finite_guard(row.check_name, {field_of_view})) return api_refusal{row};
        // The rebuild is marked only when the setter returns 0. The value asked for is returned in
        // either case, not read back.
        if (camera_set_field_of_view(c, field_of_view) == 0) camera_mark_rebuilt(c);
        return field_of_view;
    });
}

DROVIK_API double Drovik_camera_get_zoom(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [](camera* c) { return c->field_of_view; });
}

DROVIK_API double Drovik_camera_modify_zoom(DROVIK_HANDLE camera_handle, double delta) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> double {
        if (!api_finite_guard(row.check_name, {delta})) return api_refusal{row};
        // The new field of view is the current one plus delta, and it is handled as in
        // Drovik_camera_set_zoom.
        const double field_of_view = c->field_of_view + delta;
        if (camera_set_field_of_view(c, field_of_view) == 0) camera_mark_rebuilt(c);
        return field_of_view;
    });
}

namespace {

double under_construction(const char* export_name, DROVIK_HANDLE camera_handle) {
    // Shows a captioned box for a valid camera and returns 0.0.
    return with_camera(export_name, camera_handle, [](camera*) {
        warning_box_captioned(texts::focus, texts::focus_caption);
        return 0.0;
    });
}

}  // namespace

DROVIK_API double Drovik_camera_set_focus(DROVIK_HANDLE camera_handle, double) {
    return under_construction(__func__, camera_handle);
}

DROVIK_API double Drovik_camera_modify_focus(DROVIK_HANDLE camera_handle, double) {
    return under_construction(__func__, camera_handle);
}

DROVIK_API int Drovik_camera_set_distance_from_eye(DROVIK_HANDLE camera_handle, double distance) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> int {
        if (!api_finite_guard(row.check_name, {distance})) return api_refusal{row};
        // A full rebuild with the new eye distance and everything else kept, mapped to 1 on
        // success and -1 on failure.
        return camera_rebuild(c, c->width, c->height, c->field_of_view, c->own_culling_depth, c->culling_depth,
                              location_of(c), camera_get_direction(c), distance) == 0
                   ? 1
                   : -1;
    });
}

DROVIK_API double Drovik_camera_get_distance_from_eye(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [](camera* c) { return c->distance_from_eye; });
}

// Switches to perspective and rebuilds at once, giving 1 or -1.
DROVIK_API int Drovik_camera_set_perspective_projection(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [&](camera* c) {
        c->perspective = 1;
        return rebuild_in_place(c) == 0 ? 1 : -1;
    });
}

namespace {

// A side below 1 follows from the other side and the camera's pixel proportions.
void parallel_size(const camera* c, int& width, int& height) {
    // Example for a camera of 640 by 480: width 0 and height 300 gives width 300 * 640 / 480 =
    // 400, with integer division. A zero camera height falls back to the camera width.
    if (width < 1 && height > 0) {
        width = c->height ? height * c->width / c->height : c->width;
    } else if (width < 1 && height < 1) {
        width = c->width;
        height = c->height;
    } else if (height < 1) {
        // Example: width 320 on 640 by 480 gives height 320 * 480 / 640 = 240; a zero camera width
        // falls back to the camera height.
        height = c->width ? width * c->height / c->width : c->height;
    }
}

}  // namespace

// Switches to parallel projection with both scales reset to 1, sizes the view, and rebuilds at
// once.
DROVIK_API int Drovik_camera_set_parallel_projection(DROVIK_HANDLE camera_handle, int width, int height) {
    return with_camera(__func__, camera_handle, [&](camera* c) {
        c->perspective = 0;
        c->parallel_scale_x = c->parallel_scale_y = 1;
        parallel_size(c, width, height);
        // The size can still be below 1 when the camera's own size is zero, as after a size change
        // through Drovik_camera_set_values; it then falls back to 1024 by 768 with a log line.
        if (width < 1 || height < 1) {
            log_line(texts::parallel_internal);
            width = fallback_parallel_width;
            height = fallback_parallel_height;
        }
        c->parallel_width = width;
        c->parallel_height = height;
        return rebuild_in_place(c) == 0 ? 1 : -1;
    });
}

DROVIK_API int Drovik_camera_get_parallel_projection_width(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [](camera* c) { return c->parallel_width; });
}

DROVIK_API int Drovik_camera_get_parallel_projection_height(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [](camera* c) { return c->parallel_height; });
}

DROVIK_API int Drovik_camera_is_perspective_projection(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [](camera* c) { return c->perspective; });
}

DROVIK_API const char* Drovik_camera_get_track_name(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [](camera* c) { return c->track.name; });
}

DROVIK_API DROVIK_HANDLE Drovik_camera_get_track_handle(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [](camera* c) { return c->track.line; });
}

// A null track clears the line and names it NO_TRACK, returning 0. Any other handle must be a
// track, or -1 is returned.
DROVIK_API int Drovik_camera_set_track(DROVIK_HANDLE camera_handle, DROVIK_HANDLE track_handle) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) {
        if (!track_handle) {
            c->track.line = nullptr;
            jstrcpy_with_allocating(&c->track.name, texts::no_track);
            return 0;
        }
        if (!api_check_handle(track_handle, row.check_name, DROVIK_KIND_TRACK)) return -1;
        jtrack* t = static_cast<jtrack*>(track_handle);
        c->track.line = t;
        jstrcpy_with_allocating(&c->track.name, t->name);
        // The target is reset before the next point is chosen; only a track whose cyclic field is
        // exactly 1 gets its next point from the camera.
        camera_reset_track_target(c);
        if (t->cyclic == 1) c->track.next_point = camera_get_next_track_point(c);
        return 0;
    });
}

DROVIK_API int Drovik_camera_get_track_offset(DROVIK_HANDLE camera_handle, double offset[3]) {
    // Copying out is left to api_copy3, and its result is returned.
    return with_camera(__func__, camera_handle, [&](camera* c) { return api_copy3(offset, c->track.offset); });
}

DROVIK_API int Drovik_camera_set_track_offset(DROVIK_HANDLE camera_handle, const double offset[3]) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) {
        // The offset is checked and taken by api_take3 under the row's check name, and its result
        // is returned.
        return api_take3(row.check_name, c->track.offset, offset);
    });
}

DROVIK_API int Drovik_camera_get_next_point_on_track(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [](camera* c) { return c->track.next_point; });
}

DROVIK_API int Drovik_camera_set_next_point_on_track(DROVIK_HANDLE camera_handle, int index) {
    // The index goes to track_set_next_point, whose result is returned.
    return with_camera(__func__, camera_handle, [&](camera* c) { return track_set_next_point(c->track, index); });
}

// Only the name is stored, copied into newly allocated storage; no chased handle is set, and 1 is
// always returned.
DROVIK_API int Drovik_camera_set_name_to_chase(DROVIK_HANDLE camera_handle, const char* name) {
    return with_camera(__func__, camera_handle, [&](camera* c) {
        jstrcpy_with_allocating(&c->chase.name, name);
        return 1;
    });
}

DROVIK_API const char* Drovik_camera_get_name_to_chase(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [](camera* c) { return c->chase.name; });
}

DROVIK_API int Drovik_camera_set_object_to_chase(DROVIK_HANDLE camera_handle, DROVIK_HANDLE object_handle) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> int {
        // Editor mode or a handle of the wrong kind gives the row's failed-check result. The
        // target is then set with only the object slot and the object's name.
        if (chase_refused(row) || !api_check_handle(object_handle, row.check_name, DROVIK_KIND_OBJECT)) {
            return api_failed_check(row);
        }
        dynamic_object* target = static_cast<dynamic_object*>(object_handle);
        chase_set_target(c->chase, nullptr, target, nullptr, target->name);
        return 1;
    });
}

DROVIK_API int Drovik_camera_set_camera_to_chase(DROVIK_HANDLE camera_handle, DROVIK_HANDLE target_handle) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> int {
        // Same as the object case, but the target must be a camera and fills only the camera slot.
        if (chase_refused(row) || !api_check_handle(target_handle, row.check_name, DROVIK_KIND_CAMERA)) {
            return api_failed_check(row);
        }
        camera* target = static_cast<camera*>(target_handle);
        chase_set_target(c->chase, target, nullptr, nullptr, target->name);
        return 1;
    });
}

DROVIK_API int Drovik_camera_set_group_to_chase(DROVIK_HANDLE camera_handle, DROVIK_HANDLE group_handle) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> int {
        if (chase_refused(row)) return api_failed_check(row);
        // Unlike the object and camera cases, a null group is reported under the row with its own
        // message and refused, before the kind check.
        if (!group_handle) {
            api_report(row.check_name, texts::null_target);
            return api_refusal{row};
        }
        if (!api_check_handle(group_handle, row.check_name, DROVIK_KIND_GROUP)) return api_failed_check(row);
        group* target = static_cast<group*>(group_handle);
        chase_set_target(c->chase, nullptr, nullptr, target, target->name);
        return 1;
    });
}

DROVIK_API DROVIK_HANDLE Drovik_camera_get_chased_object(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [](camera* c, const api_export_row& row) -> DROVIK_HANDLE {
        // The chased-target getters are refused in editor mode just like the setters.
        if (chase_refused(row)) return api_failed_check(row);
        return c->chase.chased_object;
    });
}

DROVIK_API DROVIK_HANDLE Drovik_camera_get_chased_camera(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [](camera* c, const api_export_row& row) -> DROVIK_HANDLE {
        if (chase_refused(row)) return api_failed_check(row);
        return c->chase.chased_camera;
    });
}

DROVIK_API DROVIK_HANDLE Drovik_camera_get_chased_group(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [](camera* c, const api_export_row& row) -> DROVIK_HANDLE {
        if (chase_refused(row)) return api_failed_check(row);
        return c->chase.chased_group;
    });
}

DROVIK_API int Drovik_camera_get_chase_offset(DROVIK_HANDLE camera_handle, double offset[3]) {
    return with_camera(__func__, camera_handle, [&](camera* c) { return api_copy3(offset, c->chase.offset); });
}

DROVIK_API int Drovik_camera_set_chase_offset(DROVIK_HANDLE camera_handle, const double offset[3]) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) {
        return api_take3(row.check_name, c->chase.offset, offset);
    });
}

DROVIK_API double Drovik_camera_get_chase_softness(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [](camera* c) { return c->chase.softness; });
}

DROVIK_API double Drovik_camera_set_chase_softness(DROVIK_HANDLE camera_handle, double softness) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> double {
        if (!api_finite_guard(row.check_name, {softness})) return api_refusal{row};
        // Softness is held to 0 through 1, so 1.5 becomes 1 and -0.2 becomes 0.
        c->chase.softness = std::clamp(softness, 0.0, 1.0);
        return c->chase.softness;
    });
}

DROVIK_API int Drovik_camera_get_chase_type(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [](camera* c) { return c->chase.type; });
}

DROVIK_API int Drovik_camera_set_chase_distance(DROVIK_HANDLE camera_handle, double distance) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> int {
        if (!api_finite_guard(row.check_name, {distance})) return api_refusal{row};
        c->chase.distance = distance;
        return 1;
    });
}

DROVIK_API double Drovik_camera_get_chase_distance(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [](camera* c) { return c->chase.distance; });
}

DROVIK_API int Drovik_camera_get_speed(DROVIK_HANDLE camera_handle, double speed[3]) {
    return with_camera(__func__, camera_handle, [&](camera* c) {
        // Returns 1 whatever api_copy3 reports, unlike Drovik_camera_get_force, which passes its
        // result on.
        api_copy3(speed, c->speed);
        return 1;
    });
}

DROVIK_API int Drovik_camera_set_speed(DROVIK_HANDLE camera_handle, const double speed[3]) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> int {
        if (!api_finite_guard(row.check_name, 3, {speed})) return api_refusal{row};
        // Speed goes through camera_set_speed only when non-null; once the guard passes, the
        // result is 0 either way.
        if (speed) camera_set_speed(c, api_vec(speed));
        return 0;
    });
}

DROVIK_API double Drovik_camera_get_absolute_speed(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [](camera* c) { return c->absolute_speed; });
}

DROVIK_API double Drovik_camera_set_absolute_speed(DROVIK_HANDLE camera_handle, double speed) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> double {
        if (!api_finite_guard(row.check_name, {speed})) return api_refusal{row};
        // The absolute speed is read back after camera_set_absolute_speed rather than echoing the
        // argument.
        camera_set_absolute_speed(c, speed);
        return c->absolute_speed;
    });
}

DROVIK_API int Drovik_camera_get_force(DROVIK_HANDLE camera_handle, double force[3]) {
    return with_camera(__func__, camera_handle, [&](camera* c) { return api_copy3(force, c->force); });
}

DROVIK_API int Drovik_camera_set_force(DROVIK_HANDLE camera_handle, const double force[3]) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) {
        return api_take3(row.check_name, c->force, force);
    });
}

DROVIK_API double Drovik_camera_get_max_speed(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [](camera* c) { return c->max_speed; });
}

DROVIK_API int Drovik_camera_set_max_speed(DROVIK_HANDLE camera_handle, double value) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> int {
        if (!api_finite_guard(row.check_name, {value})) return api_refusal{row};
        c->max_speed = value;
        return 1;
    });
}

DROVIK_API double Drovik_camera_get_friction(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [](camera* c) { return c->friction; });
}

DROVIK_API double Drovik_camera_set_friction(DROVIK_HANDLE camera_handle, double value) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> double {
        if (!api_finite_guard(row.check_name, {value})) return api_refusal{row};
        // Friction is only capped above, so 1.4 becomes 1 while -0.5 is kept.
        c->friction = std::min(value, 1.0);
        return c->friction;
    });
}

DROVIK_API double Drovik_camera_get_elasticity(DROVIK_HANDLE camera_handle) {
    return with_camera(__func__, camera_handle, [](camera* c) { return c->elasticity; });
}

DROVIK_API int Drovik_camera_set_elasticity(DROVIK_HANDLE camera_handle, double value) {
    return with_camera(__func__, camera_handle, [&](camera* c, const api_export_row& row) -> int {
        if (!api_finite_guard(row.check_name, {value})) return api_refusal{row};
        // Elasticity is stored as given, without bounds.
        c->elasticity = value;
        return 1;
    });
}
