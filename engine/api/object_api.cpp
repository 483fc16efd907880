// Object family: listing, naming, creating, duplicating and deleting dynamic objects, placing and
// turning them, their father/son trees, tracks and chase targets, motion values, timed events and
// the polygons they own.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "api/record_access.h"
#include "dynamic_from_file.h"
#include "foundation/engine_clock.h"
#include "foundation/engine_globals.h"
#include "foundation/errors.h"
#include "foundation/registry.h"
#include "foundation/strings.h"
#include "world/bsp_node.h"
#include "world/bsp_tree.h"
#include "world/chase.h"
#include "world/collision.h"
#include "world/dynamic_object.h"
#include "world/engine_state.h"
#include "world/light.h"
#include "world/movers.h"
#include "world/object_module.h"
#include "world/polygon.h"
#include "world/track.h"
#include "world/world_order.h"

namespace {

// The name each export's checks print and its value when refused.
const api_export_row object_exports[] = {
    {"Drovik_object_get_next_object", "Drovik_object_get_next_object", 0},
    {"Drovik_object_get_name", "Drovik_object_get_name", 0},
    {"Drovik_object_get_type_name", "Drovik_object_get_type_name", 0},
    {"Drovik_object_set_name", "Drovik_object_set_name", -1, 0},
    {"Drovik_object_set_type_name", "Drovik_object_set_type_name", -1, 0},
    {"Drovik_object_get_object_type_number", "Drovik_object_get_object_type_number", -1},
    {"Drovik_object_get_control_type_number", "Drovik_object_get_control_type_number", -1},
    {"Drovik_object_set_object_type_number", "Drovik_object_set_object_type_number", 0},
    {"Drovik_object_set_control_type_number", "Drovik_object_set_control_type_number", 0},
    {"Drovik_object_get_group_handle", "Drovik_object_get_group_handle", 0},
    {"Drovik_object_create", "Drovik_object_create", 0},
    {"Drovik_object_create_from_file", "Drovik_object_create_from_file", 0},
    {"Drovik_object_duplicate", "Drovik_object_duplicate", 0},
    {"Drovik_object_delete", "Drovik_object_delete", -1, 0},
    {"Drovik_object_disable", "Drovik_object_disable", -1, 0},
    {"Drovik_object_enable", "Drovik_object_enable", -1, 0},
    {"Drovik_object_is_enabled", "Drovik_object_is_enabled", 0},
    {"Drovik_object_set_location", "Drovik_object_set_location", -1, 0},
    {"Drovik_object_get_location", "Drovik_object_get_location", -1, 0},
    {"Drovik_object_move", "Drovik_object_move", -1, 0},
    {"Drovik_object_set_direction", "Drovik_object_set_direction", -1, 0},
    {"Drovik_object_get_direction", "Drovik_object_get_direction", -1, 0},
    {"Drovik_object_set_axis_system", "Drovik_object_set_axis_system", -1, 0},
    {"Drovik_object_get_axis_system", "Drovik_object_get_axis_system", -1, 0},
    {"Drovik_object_get_x_axis", "Drovik_object_get_x_axis", -1, 0},
    {"Drovik_object_get_y_axis", "Drovik_object_get_y_axis", -1, 0},
    {"Drovik_object_get_z_axis", "Drovik_object_get_z_axis", -1, 0},
    {"Drovik_object_rotate_x", "Drovik_object_rotate_x", -1, 0},
    {"Drovik_object_rotate_y", "Drovik_object_rotate_y", -1, 0},
    {"Drovik_object_rotate_z", "Drovik_object_rotate_z", -1, 0},
    {"Drovik_object_rotate_x_radians", "Drovik_object_rotate_x_radians", -1, 0},
    {"Drovik_object_rotate_y_radians", "Drovik_object_rotate_y_radians", -1, 0},
    {"Drovik_object_rotate_z_radians", "Drovik_object_rotate_z_radians", -1, 0},
    {"Drovik_object_get_cos_pitch", "Drovik_object_get_cos_pitch", -9999.0},
    {"Drovik_object_get_cos_bank", "Drovik_object_get_cos_bank", -9999.0},
    {"Drovik_object_get_cos_head", "Drovik_object_get_cos_head", -9999.0},
    {"Drovik_object_get_total_move_mat", "Drovik_object_get_total_move_mat", -1, 0},
    {"Drovik_object_convert_point_to_world_space", "Drovik_object_convert_point_to_world_space", -1, 0},
    {"Drovik_object_convert_point_to_object_space", "Drovik_object_convert_point_to_object_space", -1, 0},
    {"Drovik_object_set_rotation_center", "Drovik_object_set_rotation_center", -1, 0},
    {"Drovik_object_get_rotation_center", "Drovik_object_get_rotation_center", -1, 0},
    {"Drovik_object_set_scale", "Drovik_object_set_scale", -1, 0},
    {"Drovik_object_get_scale", "Drovik_object_get_scale", -1, 0},
    {"Drovik_object_get_bounding_box", "Drovik_object_get_bounding_box", -1, 0},
    {"Drovik_object_is_movement_possible", "Drovik_object_is_movement_possible", 0},
    {"Drovik_object_set_father_object", "Drovik_object_set_father_object", -1, 0},
    {"Drovik_object_get_father_object", "Drovik_object_get_father_object", 0},
    {"Drovik_object_is_objectA_included_in_objectB", "Drovik_object_is_objectA_included_in_objectB", -1},
    {"Drovik_object_get_first_son", "Drovik_object_get_first_son", 0},
    {"Drovik_object_get_next_son", "Drovik_object_get_next_son", 0},
    {"Drovik_object_get_first_direct_son", "Drovik_object_get_first_direct_son", 0},
    {"Drovik_object_get_next_direct_son", "Drovik_object_get_next_direct_son", 0},
    {"Drovik_object_move_including_sons", "Drovik_object_move_including_sons", -1, 0},
    {"Drovik_object_get_center_of_tree", "Drovik_object_get_center_of_tree", -1, 0},
    {"Drovik_object_set_location_of_tree", "Drovik_object_set_location_of_tree", -1, 0},
    {"Drovik_object_rotate_including_sons", "Drovik_object_rotate_including_sons", -1, 0},
    {"Drovik_object_get_track_name", "Drovik_object_get_track_name", 0},
    {"Drovik_object_get_track_handle", "Drovik_object_get_track_handle", 0},
    {"Drovik_object_set_track", "Drovik_object_set_track", -1, 0},
    {"Drovik_object_get_track_offset", "Drovik_object_get_track_offset", -1, 0},
    {"Drovik_object_set_track_offset", "Drovik_object_set_track_offset", -1, 0},
    {"Drovik_object_get_next_point_on_track", "Drovik_object_get_next_point_on_track", -1},
    {"Drovik_object_set_next_point_on_track", "Drovik_object_set_next_point_on_track", -1, 0},
    {"Drovik_object_set_object_to_chase", "Drovik_object_set_object_to_chase", -1, 0},
    {"Drovik_object_set_camera_to_chase", "Drovik_object_set_camera_to_chase", -1, 0},
    {"Drovik_object_set_group_to_chase", "Drovik_object_set_group_to_chase", -1, 0},
    {"Drovik_object_get_chased_object", "Drovik_object_get_chased_object", 0},
    {"Drovik_object_get_chased_camera", "Drovik_object_get_chased_camera", 0},
    {"Drovik_object_get_chased_group", "Drovik_object_get_chased_group", 0},
    {"Drovik_object_get_chase_offset", "Drovik_object_get_chase_offset", -1, 0},
    {"Drovik_object_set_chase_offset", "Drovik_object_set_chase_offset", -1, 0},
    {"Drovik_object_get_chase_softness", "Drovik_object_get_chase_softness", -1.0},
    {"Drovik_object_set_chase_softness", "Drovik_object_set_chase_softness", 0.0},
    {"Drovik_object_get_chase_type", "Drovik_object_get_chase_type", -1},
    {"Drovik_object_set_chase_type", "Drovik_object_set_chase_type", -1, 0},
    {"Drovik_object_set_chase_distance", "Drovik_object_set_chase_distance", -1, 0},
    {"Drovik_object_get_chase_distance", "Drovik_object_get_chase_distance", 0.0},
    {"Drovik_object_set_falling_from_track", "Drovik_object_set_falling_from_track", -1, 0},
    {"Drovik_object_unset_falling_from_track", "Drovik_object_unset_falling_from_track", -1, 0},
    {"Drovik_object_get_falling_from_track_params", "Drovik_object_get_falling_from_track_params", -1, 0},
    {"Drovik_object_get_location_on_track_before_falling",
     "Drovik_object_get_location_on_track_before_falling", -1, 0},
    {"Drovik_object_advance", "Drovik_object_advance", -1, 0},
    {"Drovik_object_advance_automatically", "Drovik_object_advance_automatically", -1, 0},
    {"Drovik_object_get_speed", "Drovik_object_get_speed", -1, 0},
    {"Drovik_object_set_speed", "Drovik_object_set_speed", -1, 0},
    {"Drovik_object_get_absolute_speed", "Drovik_object_get_absolute_speed", -1.0},
    {"Drovik_object_set_absolute_speed", "Drovik_object_set_absolute_speed", 0.0},
    {"Drovik_object_get_force", "Drovik_object_get_force", -1, 0},
    {"Drovik_object_set_force", "Drovik_object_set_force", -1, 0},
    {"Drovik_object_get_max_speed", "Drovik_object_get_max_speed", -1.0},
    {"Drovik_object_get_friction", "Drovik_object_get_friction", -1.0},
    {"Drovik_object_get_elasticity", "Drovik_object_get_elasticity", -1.0},
    {"Drovik_object_set_max_speed", "Drovik_object_set_max_speed", 0.0},
    {"Drovik_object_set_friction", "Drovik_object_set_friction", 0.0},
    {"Drovik_object_set_elasticity", "Drovik_object_set_elasticity", 0.0},
    {"Drovik_object_set_physics_rotation", "Drovik_object_set_physics_rotation", -1, 0},
    {"Drovik_object_get_physics_rotation", "Drovik_object_get_physics_rotation", 0},
    {"Drovik_object_reset_distance_counter", "Drovik_object_reset_distance_counter", -1, 0},
    {"Drovik_object_get_distance_counter", "Drovik_object_get_distance_counter", 0.0},
    {"Drovik_object_make_collisional", "Drovik_object_make_non_collisional", -1, 0},
    {"Drovik_object_make_non_collisional", "Drovik_object_make_non_collisional", -1, 0},
    {"Drovik_object_is_collisional", "Drovik_object_make_non_collisional", 0},
    {"Drovik_object_enable_collision_test_for_chase_physics",
     "Drovik_object_enable_collision_test_for_chase_physics", -1, 0},
    {"Drovik_object_cancel_collision_test_for_chase_physics",
     "Drovik_object_cancel_collision_test_for_chase_physics", -1, 0},
    {"Drovik_object_is_collision_test_for_chase_physics", "Drovik_object_enable_collision_test_for_chase_physics",
     0},
    {"Drovik_object_set_event", "Drovik_object_set_expiration_timer", 0},
    {"Drovik_object_set_event_on_animation_frame", "Drovik_object_delete_on_animation_frame", 0},
    {"Drovik_object_get_polygon", "Drovik_object_get_polygon", 0},
    {"Drovik_object_is_polygon_part_of", "Drovik_object_is_polygon_part_of", 0},
    {"Drovik_object_get_number_of_polygons", "Drovik_object_get_number_of_polygons", 0},
    {"Drovik_object_get_all_polygons", "Drovik_object_get_all_polygons", -1, 0},
    {"Drovik_object_add_polygon", "Drovik_object_add_polygon", -1, 0},
    {"Drovik_object_set_bitmap", "Drovik_object_set_bitmap", -1, 0},
    {"Drovik_object_set_light", "Drovik_object_set_light", -1, 0},
    {"Drovik_object_remove_light", "Drovik_object_remove_light", -1, 0},
    {"Drovik_object_get_animation", "Drovik_object_get_animation", 0},
    {"Drovik_object_replace_animation", "Drovik_object_replace_animation", -1},
    {"Drovik_object_replace_animation_using_names", "Drovik_object_replace_animation_using_names", -1},
};

namespace texts {
inline constexpr const char* empty_name = "Drovik_object_set_name: can set an empty name\n";
inline constexpr const char* name_alloc = "Drovik_object_set_name: failed allocating new name\n";
inline constexpr const char* type_alloc = "Drovik_object_set_type_name: failed allocating new name\n";
inline constexpr const char* null_name = "got a NULL name\n";
inline constexpr const char* invalid_space = "Drovik_object_move: invalid space_flag\n";
inline constexpr const char* scale_zero = "Drovik_object_set_scale: cant scale by zero";
inline constexpr const char* scale_null = "Drovik_object_set_scale: got NULL instead of a scale vector\n";
inline constexpr const char* get_scale_null = "Drovik_object_get_scale: got NULL instead of a vector\n";
inline constexpr const char* null_group = "Drovik_object_set_group_to_chase: got a NULL handle\n";
// This text is shown in the captioned warning box and, with a newline added, is also written as
// the log line.
inline constexpr const char* no_animation = "Drovik_object_delete_on_animation_frame: polygon has no animation";
// The caption of that warning box.
inline constexpr const char* error_caption = "Error";
inline constexpr const char* duplicate_alloc = "Drovik_object_duplicate: failed to alloc mem\n";
inline constexpr const char* duplicate_module = "Drovik_object_duplicate: failed to duplicate module, recovering\n";
}  // namespace texts

// Degrees multiplied by this give radians, so 90 becomes about 1.5708. Dividing stored radians by
// it reads them back as degrees.
constexpr double radians_per_degree = 0.017453292519943295;
// Chase types with this bit set follow a track. Their track target must be refreshed whenever the
// object is placed somewhere new.
constexpr int track_chase_bit = 0x80;
// The speed unit codes. Any value other than per_second is stored, and read back, as per_step.
constexpr int per_second = 1, per_step = 2;
// Animation durations are counted in hundredths of a second, so each unit is 10 ms on the event
// clock.
constexpr uint32_t ms_per_animation_unit = 10;

// Prints only when api_report_errors() allows it, so all of these messages can be silenced
// together.
void log_line(const char* text) {
    if (api_report_errors()) report_error(1, text);
}

// Finds this file's row by export name. The helpers pass the export's __func__ through, so every
// calling export must be listed in the table.
const api_export_row& row_of(const char* export_name) { return api_export_row_of(object_exports, export_name); }

// Checks a second handle, such as a father, son or chase target, as an object under the row's
// check name. Answers null when the check fails.
dynamic_object* checked(const api_export_row& row, DROVIK_HANDLE handle) {
    return api_checked<dynamic_object>(row, handle, DROVIK_KIND_OBJECT);
}

// The object family's prologue (api_with_record).
template <typename Work>
auto with_object(const char* export_name, DROVIK_HANDLE handle, Work&& work) {
    // Lambdas that take the row as well use its check name for further guards and use it with
    // api_refusal.
    return api_with_record<dynamic_object>(row_of(export_name), handle, DROVIK_KIND_OBJECT, work);
}

// These are the only three spaces the move and rotation exports accept.
bool valid_space(int space) { return space == space_world || space == space_object || space == space_camera; }

// Any other value gets a warning box. A true answer means the caller must refuse.
bool refuse_space(int space) {
    if (valid_space(space)) return false;
    warning_box(texts::invalid_space);
    return true;
}

// A track chase aims at the point after the nearest one once the object is put somewhere new.
void follow_new_place(dynamic_object* d) {
    // Any other chase type returns at once and leaves the track state as it was.
    if (!(d->chase.type & track_chase_bit)) return;
    // The target is refreshed before the next point is read, so the next point reflects the new
    // place.
    dynamic_update_track_target(d);
    d->track.next_point = dynamic_get_next_track_point(d);
}

// The objects of the world's list that lie in the tree of `root` (the root included).
std::vector<dynamic_object*> tree_of(const dynamic_object* root) {
    std::vector<dynamic_object*> tree;
    // The walk follows the world's list, not the father/son links, so members come back in list
    // order. Collecting them first lets callers move objects without walking next links while they
    // move.
    for (dynamic_object* e = engine_state.dynamic_objects; e; e = e->next) {
        if (dynamic_is_included(e, root)) tree.push_back(e);
    }
    return tree;
}

vec3 to_object_space(const dynamic_object* d, const vec3& world, bool& ok) {
    mat4 inverse;
    // When the total matrix has no inverse, ok is false and the world point comes back unchanged.
    // Every caller checks ok before it uses the result.
    ok = matrix_inverse(inverse, d->total_matrix) == 0;
    vec3 p = world;
    if (ok) mul_vec_mat3(p, world, inverse);
    return p;
}

vec3 to_world_space(const dynamic_object* d, const vec3& local) {
    vec3 p;
    // Applies the object's total matrix to a point given in the object's own space.
    mul_vec_mat3(p, local, d->total_matrix);
    return p;
}

// Answers null for an object without a module of its own. The bsp_tree helpers below are then
// given that null as it is.
bsp_node* tree_root(const dynamic_object* d) { return d->own_module ? d->own_module->root : nullptr; }

// Front subtree, back subtree, then the node's own list.
void collect_polygons(const bsp_node* node, std::vector<polygon*>& out) {
    if (!node) return;
    collect_polygons(node->front, out);
    collect_polygons(node->back, out);
    // A node's own polygons come after those of both of its subtrees, so the root's own list is
    // emitted last.
    for (polygon* p = node->polygons; p; p = p->next) out.push_back(p);
}

// A sequence that is not one of the animation's own is a temporary one (a transition).
bool is_own_sequence(const anim3d* a, const seq3d* s) {
    // A null animation owns no sequences, so every sequence then counts as a temporary one.
    for (const seq3d* own = a ? a->sequences : nullptr; own; own = own->next) {
        if (own == s) return true;
    }
    return false;
}

// The strings of a copy are its own; lists, placement and temporaries are not shared.
bool own_copy_fields(dynamic_object* copy) {
    bool ok = true;
    // After the struct copy, each of these pointers still points at the source's strings.
    for (char** s : {&copy->name, &copy->type, &copy->module_name, &copy->father_name, &copy->track.name,
                     &copy->chase.name, &copy->chase.type_string}) {
        // Each pointer is cleared before copying, so the allocation gives the copy a buffer of its
        // own instead of touching the source's. A failed copy leaves that field null and the loop
        // carries on, so no field stays shared.
        const char* shared = *s;
        *s = nullptr;
        if (shared && !jstrcpy_with_allocating(s, shared)) ok = false;
    }
    // The copy starts in no list or node and has no sons. Drovik_object_duplicate pushes it onto
    // the world list itself.
    copy->next = nullptr;
    copy->first_son = nullptr;
    copy->node = nullptr;
    copy->next_in_node = nullptr;
    // A copy always starts enabled, whatever state the source is in.
    copy->disabled = 0;
    // Temporary transition sequences are not carried over. The copy keeps only sequences that its
    // animation lists as its own.
    if (!is_own_sequence(copy->animation3d, copy->sequence)) copy->sequence = nullptr;
    if (!is_own_sequence(copy->animation3d, copy->next_sequence)) copy->next_sequence = nullptr;
    return ok;
}

}  // namespace

DROVIK_API DROVIK_HANDLE Drovik_object_get_first_object() {
    engine_guard guard;
    // Returns the head of the world's object list; continue the walk with
    // Drovik_object_get_next_object.
    return engine_state.dynamic_objects;
}

DROVIK_API DROVIK_HANDLE Drovik_object_get_next_object(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->next; });
}

DROVIK_API DROVIK_HANDLE Drovik_object_get_object_using_name(const char* name) {
    engine_guard guard;
    // A null name is reported and answers nullptr. Otherwise the lookup starts from the head of
    // the world list.
    if (!name) {
        api_report(__func__, texts::null_name);
        return nullptr;
    }
    return dynamic_find_by_name(engine_state.dynamic_objects, name);
}

DROVIK_API const char* Drovik_object_get_name(DROVIK_HANDLE object) {
    // Returns the object's own buffer, which a later set_name may replace.
    return with_object(__func__, object, [](dynamic_object* d) { return d->name; });
}

DROVIK_API const char* Drovik_object_get_type_name(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->type; });
}

DROVIK_API int Drovik_object_set_name(DROVIK_HANDLE object, const char* name) {
    return with_object(__func__, object, [name](dynamic_object* d) {
        // Null and empty names are both refused with the same message.
        if (!name || !*name) {
            log_line(texts::empty_name);
            return -1;
        }
        // A failed allocation is logged and answers -1.
        if (!jstrcpy_with_allocating(&d->name, name)) {
            log_line(texts::name_alloc);
            return -1;
        }
        return 0;
    });
}

DROVIK_API int Drovik_object_set_type_name(DROVIK_HANDLE object, const char* type_name) {
    return with_object(__func__, object, [type_name](dynamic_object* d) {
        // A null type_name is passed on to jstrcpy_with_allocating. If that copy fails, the
        // failure counts only when a real name was given; a null name still answers 0.
        if (!jstrcpy_with_allocating(&d->type, type_name) && type_name) {
            log_line(texts::type_alloc);
            return -1;
        }
        return 0;
    });
}

DROVIK_API int Drovik_object_get_object_type_number(DROVIK_HANDLE object) {
    // The object type number is kept in the reserved field.
    return with_object(__func__, object, [](dynamic_object* d) { return d->reserved; });
}

DROVIK_API int Drovik_object_get_control_type_number(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->control; });
}

DROVIK_API int Drovik_object_set_object_type_number(DROVIK_HANDLE object, int number) {
    // Answers the number just stored. The refused value is 0, so storing 0 gives the same answer
    // as a refusal.
    return with_object(__func__, object, [number](dynamic_object* d) { return d->reserved = number; });
}

DROVIK_API int Drovik_object_set_control_type_number(DROVIK_HANDLE object, int number) {
    // Like the object type setter, this answers the number it stored.
    return with_object(__func__, object, [number](dynamic_object* d) { return d->control = number; });
}

DROVIK_API DROVIK_HANDLE Drovik_object_get_group_handle(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->made_group; });
}

DROVIK_API DROVIK_HANDLE Drovik_object_create(const char* name) {
    engine_guard guard;
    const api_export_row& row = row_of(__func__);
    // The viewer-mode guard runs on the editor_mode flag first. When it refuses, api_refusal{row}
    // yields this row's value, 0, which is a null handle.
    if (!api_viewer_mode_guard(row.check_name, engine_state.editor_mode)) return api_refusal{row};
    return dynamic_create(name);
}

DROVIK_API DROVIK_HANDLE Drovik_object_create_from_file(const char* file_name) {
    engine_guard guard;
    const api_export_row& row = row_of(__func__);
    if (!api_viewer_mode_guard(row.check_name, engine_state.editor_mode)) return api_refusal{row};
    if (!file_name) return api_refusal{row};
    // With no world loaded, one is loaded first with empty names and flags of 0. If that load
    // fails, the file is never read.
    if (!engine_world_loaded() && Drovik_engine_load_world(nullptr, "", "", 0) != 0) return api_refusal{row};
    return dynamic_create_from_file(file_name);
}

DROVIK_API DROVIK_HANDLE Drovik_object_duplicate(DROVIK_HANDLE object, int duplicate_module) {
    return with_object(__func__, object, [duplicate_module](dynamic_object* source) -> dynamic_object* {
        // A fresh record of the dynamic-object kind; if it cannot be made, the failure is logged
        // and null is answered.
        dynamic_object* copy = record_new<dynamic_object>(kind_dynamic_object);
        if (!copy) {
            log_line(texts::duplicate_alloc);
            return nullptr;
        }
        *copy = *source;
        if (!own_copy_fields(copy)) {
            log_line(texts::duplicate_alloc);
            // On failure the copy is freed before it ever joins the list.
            copy->first_son = nullptr;
            dynamic_free(copy);
            return nullptr;
        }
        // A value of 1 marks a copy that shares the source's module. It is cleared only when the
        // copy gets a module of its own.
        copy->delete_only_object = 1;
        if (duplicate_module) {
            // A nonzero duplicate_module asks for a copy of the source's module inside the
            // engine's module list.
            module* m = module_duplicate(&engine_state.modules, source->own_module);
            if (m) {
                copy->own_module = m;
                copy->delete_only_object = 0;
                // The new module's polygons are made to belong to the copy, and the copy takes the
                // new module's name.
                dynamic_set_polygons_owner(copy, m->root);
                jstrcpy_with_allocating(&copy->module_name, m->name);
            } else {
                // Without a module copy the duplicate still goes ahead and keeps sharing the
                // source's module.
                log_line(texts::duplicate_module);
            }
        }
        // The copy is pushed onto the world list last, so one that failed earlier never appears
        // there.
        dynamic_list_push(&engine_state.dynamic_objects, copy);
        return copy;
    });
}

DROVIK_API int Drovik_object_delete(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) {
        dynamic_delete(d);
        return 0;
    });
}

DROVIK_API int Drovik_object_disable(DROVIK_HANDLE object) {
    // The comma expression stores the flag and answers 0.
    return with_object(__func__, object, [](dynamic_object* d) { return d->disabled = 1, 0; });
}

DROVIK_API int Drovik_object_enable(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->disabled = 0, 0; });
}

DROVIK_API int Drovik_object_is_enabled(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->disabled ? 0 : 1; });
}

DROVIK_API int Drovik_object_set_location(DROVIK_HANDLE object, double x, double y, double z) {
    return with_object(__func__, object, [=](dynamic_object* d, const api_export_row& row) {
        // Non-finite coordinates are refused before anything moves.
        if (!api_finite_guard(row.check_name, {x, y, z})) return -1;
        dynamic_set_location(d, {x, y, z});
        follow_new_place(d);
        return 0;
    });
}

DROVIK_API int Drovik_object_get_location(DROVIK_HANDLE object, double* x, double* y, double* z) {
    // Each out pointer is optional; null ones are skipped.
    return with_object(__func__, object, [=](dynamic_object* d) {
        const vec3 at = dynamic_get_location(d);
        if (x) *x = at.x;
        if (y) *y = at.y;
        if (z) *z = at.z;
        return 0;
    });
}

DROVIK_API int Drovik_object_move(DROVIK_HANDLE object, int space_flag, double dx, double dy, double dz) {
    return with_object(__func__, object, [=](dynamic_object* d, const api_export_row& row) {
        // A bad space shows a warning box, and because of the || the finite check is then skipped.
        // Either refusal answers -1.
        if (refuse_space(space_flag) || !api_finite_guard(row.check_name, {dx, dy, dz})) return -1;
        dynamic_move(d, {dx, dy, dz}, space_flag);
        follow_new_place(d);
        return 0;
    });
}

DROVIK_API int Drovik_object_set_direction(DROVIK_HANDLE object, double x, double y, double z) {
    return with_object(__func__, object, [=](dynamic_object* d, const api_export_row& row) {
        if (!api_finite_guard(row.check_name, {x, y, z})) return -1;
        vec3 direction{x, y, z};
        // The direction is stored at unit length, so (0,0,2) becomes (0,0,1). A vector that cannot
        // be normalized is refused.
        if (vec_normalize(direction) != 0) return -1;
        dynamic_set_direction(d, direction);
        return 0;
    });
}

DROVIK_API int Drovik_object_get_direction(DROVIK_HANDLE object, double* x, double* y, double* z) {
    return with_object(__func__, object, [=](dynamic_object* d) {
        const vec3 direction = dynamic_get_direction(d);
        if (x) *x = direction.x;
        if (y) *y = direction.y;
        if (z) *z = direction.z;
        return 0;
    });
}

DROVIK_API int Drovik_object_set_axis_system(DROVIK_HANDLE object, const double x_axis[3], const double y_axis[3],
                                             const double z_axis[3]) {
    return with_object(__func__, object, [=](dynamic_object* d, const api_export_row& row) {
        if (!x_axis || !y_axis || !z_axis || !api_finite_guard(row.check_name, 3, {x_axis, y_axis, z_axis})) {
            return -1;
        }
        vec3 x = api_vec(x_axis), y = api_vec(y_axis), z = api_vec(z_axis);
        // repair_basis may adjust the three axes before they are stored. A nonzero answer refuses
        // and leaves the object unchanged.
        if (repair_basis(x, y, z) != 0) return -1;
        dynamic_set_axis_system(d, x, y, z);
        return 0;
    });
}

DROVIK_API int Drovik_object_get_axis_system(DROVIK_HANDLE object, double x_axis[3], double y_axis[3],
                                             double z_axis[3]) {
    return with_object(__func__, object, [=](dynamic_object* d) {
        vec3 x, y, z;
        dynamic_get_axis_system(d, x, y, z);
        // api_put_axes writes the outs, and its answer is the result.
        return api_put_axes(x_axis, y_axis, z_axis, x, y, z);
    });
}

namespace {

// Shared body for the three axis getters; axis chooses which of the object's axes is written.
int get_axis(const char* export_name, DROVIK_HANDLE object, double out[3], vec3 (*axis)(const dynamic_object*)) {
    return with_object(export_name, object, [=](dynamic_object* d) {
        if (!out) return -1;
        // A null out refuses with -1 and the object is not read.
        api_put_vec(out, axis(d));
        return 0;
    });
}

using object_turn = void (*)(dynamic_object*, double, int);

// Shared body for the six rotation exports. The degree versions convert before calling, so only
// radians are checked here. space_flag is passed on as given, without refuse_space.
int rotate(const char* export_name, DROVIK_HANDLE object, object_turn turn, double radians, int space) {
    return with_object(export_name, object, [=](dynamic_object* d, const api_export_row& row) {
        if (!api_finite_guard(row.check_name, {radians})) return -1;
        turn(d, radians, space);
        return 0;
    });
}

// Shared body for the three cosine getters; a refused handle answers the row's -9999.0.
double cosine(const char* export_name, DROVIK_HANDLE object, double (*read)(const dynamic_object*)) {
    return with_object(export_name, object, [=](dynamic_object* d) { return read(d); });
}

}  // namespace

DROVIK_API int Drovik_object_get_x_axis(DROVIK_HANDLE object, double axis[3]) {
    return get_axis(__func__, object, axis, dynamic_get_x_axis);
}

DROVIK_API int Drovik_object_get_y_axis(DROVIK_HANDLE object, double axis[3]) {
    return get_axis(__func__, object, axis, dynamic_get_y_axis);
}

DROVIK_API int Drovik_object_get_z_axis(DROVIK_HANDLE object, double axis[3]) {
    return get_axis(__func__, object, axis, dynamic_get_z_axis);
}

DROVIK_API int Drovik_object_rotate_x(DROVIK_HANDLE object, double degrees, int space_flag) {
    // 90 degrees arrives at rotate as about 1.5708 radians.
    return rotate(__func__, object, dynamic_rotate_x, degrees * radians_per_degree, space_flag);
}

DROVIK_API int Drovik_object_rotate_y(DROVIK_HANDLE object, double degrees, int space_flag) {
    return rotate(__func__, object, dynamic_rotate_y, degrees * radians_per_degree, space_flag);
}

DROVIK_API int Drovik_object_rotate_z(DROVIK_HANDLE object, double degrees, int space_flag) {
    return rotate(__func__, object, dynamic_rotate_z, degrees * radians_per_degree, space_flag);
}

DROVIK_API int Drovik_object_rotate_x_radians(DROVIK_HANDLE object, double radians, int space_flag) {
    return rotate(__func__, object, dynamic_rotate_x, radians, space_flag);
}

DROVIK_API int Drovik_object_rotate_y_radians(DROVIK_HANDLE object, double radians, int space_flag) {
    return rotate(__func__, object, dynamic_rotate_y, radians, space_flag);
}

DROVIK_API int Drovik_object_rotate_z_radians(DROVIK_HANDLE object, double radians, int space_flag) {
    return rotate(__func__, object, dynamic_rotate_z, radians, space_flag);
}

DROVIK_API double Drovik_object_get_cos_pitch(DROVIK_HANDLE object) {
    return cosine(__func__, object, dynamic_get_cos_pitch);
}

DROVIK_API double Drovik_object_get_cos_bank(DROVIK_HANDLE object) {
    return cosine(__func__, object, dynamic_get_cos_bank);
}

DROVIK_API double Drovik_object_get_cos_head(DROVIK_HANDLE object) {
    return cosine(__func__, object, dynamic_get_cos_head);
}

DROVIK_API int Drovik_object_get_total_move_mat(DROVIK_HANDLE object, double matrix[4][4]) {
    return with_object(__func__, object, [=](dynamic_object* d) {
        if (!matrix) return -1;
        // Copied element by element into the caller's 4 by 4 array, in the same layout as
        // total_matrix.m.
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) matrix[r][c] = d->total_matrix.m[r][c];
        }
        return 0;
    });
}

DROVIK_API int Drovik_object_convert_point_to_world_space(DROVIK_HANDLE object, const double in[3],
                                                          double out[3]) {
    return with_object(__func__, object, [=](dynamic_object* d, const api_export_row& row) {
        if (!in || !out || !api_finite_guard(row.check_name, 3, {in})) return -1;
        // The point goes through the total matrix directly, so no inverse is needed in this
        // direction.
        api_put_vec(out, to_world_space(d, api_vec(in)));
        return 0;
    });
}

DROVIK_API int Drovik_object_convert_point_to_object_space(DROVIK_HANDLE object, const double in[3],
                                                           double out[3]) {
    return with_object(__func__, object, [=](dynamic_object* d, const api_export_row& row) {
        if (!in || !out || !api_finite_guard(row.check_name, 3, {in})) return -1;
        bool ok = false;
        const vec3 local = to_object_space(d, api_vec(in), ok);
        // When the matrix has no inverse, the call refuses and out is left untouched.
        if (!ok) return -1;
        api_put_vec(out, local);
        return 0;
    });
}

DROVIK_API int Drovik_object_set_rotation_center(DROVIK_HANDLE object, const double center[3]) {
    return with_object(__func__, object, [=](dynamic_object* d, const api_export_row& row) {
        // The centre is given in world space but stored in the object's own space, so it moves
        // along with the object.
        if (!center || !api_finite_guard(row.check_name, 3, {center})) return -1;
        bool ok = false;
        const vec3 local = to_object_space(d, api_vec(center), ok);
        if (!ok) return -1;
        api_put_vec(d->rotation_centre, local);
        return 0;
    });
}

DROVIK_API int Drovik_object_get_rotation_center(DROVIK_HANDLE object, double center[3]) {
    return with_object(__func__, object, [=](dynamic_object* d) {
        if (!center) return -1;
        // The centre is read back through the current total matrix, so it reflects every move made
        // since it was set.
        api_put_vec(center, to_world_space(d, api_vec(d->rotation_centre)));
        return 0;
    });
}

DROVIK_API int Drovik_object_set_scale(DROVIK_HANDLE object, const double scale[3]) {
    return with_object(__func__, object, [=](dynamic_object* d, const api_export_row& row) {
        // A null vector gets a log line here, while the other vector setters refuse silently.
        if (!scale) {
            log_line(texts::scale_null);
            return -1;
        }
        if (!api_finite_guard(row.check_name, 3, {scale})) return -1;
        // Any zero component is refused, because a zero scale would leave the total matrix with no
        // inverse, and the object-space conversions need one.
        if (scale[0] == 0 || scale[1] == 0 || scale[2] == 0) {
            warning_box(texts::scale_zero);
            return -1;
        }
        // The scale is stored, and then total_matrix is rebuilt outright as the scale matrix times
        // axis_system.
        api_copy3(d->scale, scale);
        mat4 s;
        matrix_scale(s, api_vec(scale));
        matrix_multiply(d->total_matrix, s, d->axis_system);
        return 0;
    });
}

DROVIK_API int Drovik_object_get_scale(DROVIK_HANDLE object, double scale[3]) {
    return with_object(__func__, object, [=](dynamic_object* d) {
        if (!scale) {
            log_line(texts::get_scale_null);
            return -1;
        }
        return api_copy3(scale, d->scale);
    });
}

DROVIK_API int Drovik_object_get_bounding_box(DROVIK_HANDLE object, double box[2][3]) {
    return with_object(__func__, object, [=](dynamic_object* d) {
        if (!box) return -1;
        double b[6];
        // The box arrives as six values: the first three go to box[0] and the last three to
        // box[1].
        dynamic_get_bounding_box(d, b);
        for (int k = 0; k < 3; ++k) {
            box[0][k] = b[k];
            box[1][k] = b[3 + k];
        }
        return 0;
    });
}

namespace {

// Clears the outs, then writes what the test hit when the way is blocked.
void report_hit(int free_way, const collision_hit& hit, DROVIK_HANDLE* polygon_out, double point_out[3],
                DROVIK_HANDLE* object_out) {
    if (polygon_out) *polygon_out = free_way == 0 ? hit.polygon_hit : nullptr;
    if (object_out) *object_out = free_way == 0 ? hit.object : nullptr;
    // A blocked test writes the hit point; in every other case the point is (0,0,0).
    if (point_out) api_put_vec(point_out, free_way == 0 ? hit.point : vec3{0, 0, 0});
}

}  // namespace

DROVIK_API int Drovik_object_is_movement_possible(DROVIK_HANDLE object, const double start[3], const double end[3],
                                                  DROVIK_HANDLE* polygon_hit, double point_hit[3],
                                                  DROVIK_HANDLE* object_hit) {
    return with_object(__func__, object, [=](dynamic_object* d, const api_export_row& row) {
        // The outs are cleared first, so even a refused call leaves them null or zero.
        report_hit(1, {}, polygon_hit, point_hit, object_hit);
        if (!start || !end || !api_finite_guard(row.check_name, 3, {start, end})) return 0;
        collision_hit hit;
        // A free_way of 0 means the path is blocked, and the hit details are written. Any other
        // value leaves the outs cleared.
        const int free_way = is_movement_possible(d, api_vec(start), api_vec(end), hit);
        report_hit(free_way, hit, polygon_hit, point_hit, object_hit);
        // A refusal of start or end also answers 0, with the outs left clear.
        return free_way;
    });
}

DROVIK_API int Drovik_object_set_father_object(DROVIK_HANDLE object, DROVIK_HANDLE father) {
    return with_object(__func__, object, [&](dynamic_object* d, const api_export_row& row) {
        // A null father is passed on as it is. A non-null father that fails the object check
        // answers 0.
        if (father && !checked(row, father)) return 0;
        return dynamic_set_father(d, static_cast<dynamic_object*>(father));
    });
}

DROVIK_API DROVIK_HANDLE Drovik_object_get_father_object(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->father; });
}

DROVIK_API int Drovik_object_is_objectA_included_in_objectB(DROVIK_HANDLE a, DROVIK_HANDLE b) {
    engine_guard guard;
    const api_export_row& row = row_of(__func__);
    // Either handle may be null. A non-null handle that fails the check answers through
    // api_failed_check.
    if ((a && !checked(row, a)) || (b && !checked(row, b))) return api_failed_check(row);
    return dynamic_is_included(static_cast<dynamic_object*>(a), static_cast<dynamic_object*>(b));
}

DROVIK_API DROVIK_HANDLE Drovik_object_get_first_son(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return dynamic_get_first_son(d); });
}

DROVIK_API DROVIK_HANDLE Drovik_object_get_next_son(DROVIK_HANDLE object, DROVIK_HANDLE son) {
    return with_object(__func__, object, [&](dynamic_object* d, const api_export_row& row) -> dynamic_object* {
        // The son must itself check as an object. Iteration starts with get_first_son, then calls
        // get_next_son with the previous answer.
        dynamic_object* current = checked(row, son);
        return current ? dynamic_get_next_son(d, current) : nullptr;
    });
}

DROVIK_API DROVIK_HANDLE Drovik_object_get_first_direct_son(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return dynamic_get_first_direct_son(d); });
}

DROVIK_API DROVIK_HANDLE Drovik_object_get_next_direct_son(DROVIK_HANDLE object, DROVIK_HANDLE son) {
    return with_object(__func__, object, [&](dynamic_object* d, const api_export_row& row) -> dynamic_object* {
        dynamic_object* current = checked(row, son);
        return current ? dynamic_get_next_direct_son(d, current) : nullptr;
    });
}

DROVIK_API int Drovik_object_move_including_sons(DROVIK_HANDLE object, int space_flag, double dx, double dy,
                                                 double dz) {
    return with_object(__func__, object, [=](dynamic_object* d, const api_export_row& row) {
        if (refuse_space(space_flag) || !api_finite_guard(row.check_name, {dx, dy, dz})) return -1;
        // Every member of the tree moves by the same delta in the same space, and each track chase
        // re-aims.
        for (dynamic_object* e : tree_of(d)) {
            dynamic_move(e, {dx, dy, dz}, space_flag);
            follow_new_place(e);
        }
        return 0;
    });
}

DROVIK_API int Drovik_object_get_center_of_tree(DROVIK_HANDLE object, double center[3]) {
    return with_object(__func__, object, [=](dynamic_object* d) {
        if (!center) return -1;
        vec3 c;
        dynamic_get_center_of_tree(d, c);
        api_put_vec(center, c);
        return 0;
    });
}

DROVIK_API int Drovik_object_set_location_of_tree(DROVIK_HANDLE object, const double target[3], int reference) {
    return with_object(__func__, object, [=](dynamic_object* d, const api_export_row& row) {
        if (!target || !api_finite_guard(row.check_name, 3, {target})) return -1;
        vec3 from = dynamic_get_location(d);
        // A reference of 1 anchors on the object's own location; any other value uses the tree's
        // centre.
        if (reference != 1) dynamic_get_center_of_tree(d, from);
        vec3 step = api_vec(target);
        // The step is target minus anchor. With an anchor of (1,2,3) and a target of (4,2,3), the
        // step is (3,0,0), so every member moves 3 along x in world space.
        vec_sub(step, from);
        for (dynamic_object* e : tree_of(d)) {
            dynamic_move(e, step, space_world);
            follow_new_place(e);
        }
        return 0;
    });
}

DROVIK_API int Drovik_object_rotate_including_sons(DROVIK_HANDLE object, double degrees, int axis, int space_flag,
                                                   int center_kind, const double point[3]) {
    return with_object(__func__, object, [=](dynamic_object* d, const api_export_row& row) {
        if (!api_finite_guard(row.check_name, {degrees})) return -1;
        vec3 centre;
        // Choice of pivot: 1 means the object's location, 3 means the given point, and any other
        // value means the tree's centre.
        if (center_kind == 1) {
            centre = dynamic_get_location(d);
        } else if (center_kind == 3) {
            if (!point || !api_finite_guard(row.check_name, 3, {point})) return -1;
            centre = api_vec(point);
        } else {
            dynamic_get_center_of_tree(d, centre);
        }
        // Axis 1 is x, 2 is y, and any other value is z.
        const object_turn turn = axis == 1 ? dynamic_rotate_x : axis == 2 ? dynamic_rotate_y : dynamic_rotate_z;
        // The pivot is fixed in world space before the loop, and each member converts it into its
        // own space.
        for (dynamic_object* e : tree_of(d)) {
            bool ok = false;
            const vec3 local = to_object_space(e, centre, ok);
            // A member whose matrix has no inverse is skipped, and the remaining members still
            // turn.
            if (!ok) continue;
            double saved[3];
            api_copy3(saved, e->rotation_centre);
            // The pivot becomes the member's rotation centre only for this turn; the saved centre
            // is then put back.
            api_put_vec(e->rotation_centre, local);
            turn(e, degrees * radians_per_degree, space_flag);
            api_copy3(e->rotation_centre, saved);
        }
        return 0;
    });
}

DROVIK_API const char* Drovik_object_get_track_name(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->track.name; });
}

DROVIK_API DROVIK_HANDLE Drovik_object_get_track_handle(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->track.line; });
}

DROVIK_API int Drovik_object_set_track(DROVIK_HANDLE object, DROVIK_HANDLE track_handle) {
    return with_object(__func__, object, [&](dynamic_object* d, const api_export_row& row) {
        // A null handle detaches the track: the line and name are cleared and 0 is answered.
        if (!track_handle) {
            d->track.line = nullptr;
            jstrcpy_with_allocating(&d->track.name, nullptr);
            return 0;
        }
        // A non-null handle must check as a track. If the check fails, -1 is answered and the old
        // track is kept.
        jtrack* t = api_checked<jtrack>(row, track_handle, DROVIK_KIND_TRACK);
        if (!t) return -1;
        d->track.line = t;
        jstrcpy_with_allocating(&d->track.name, t->name);
        // As in follow_new_place, the target is refreshed and then the next point is read, but
        // here this happens for every chase type.
        dynamic_update_track_target(d);
        d->track.next_point = dynamic_get_next_track_point(d);
        return 0;
    });
}

DROVIK_API int Drovik_object_get_track_offset(DROVIK_HANDLE object, double offset[3]) {
    // The answer is whatever api_copy3 returns.
    return with_object(__func__, object, [=](dynamic_object* d) { return api_copy3(offset, d->track.offset); });
}

DROVIK_API int Drovik_object_set_track_offset(DROVIK_HANDLE object, const double offset[3]) {
    return with_object(__func__, object, [=](dynamic_object* d, const api_export_row& row) {
        // api_take3 does the copying under the row's check name, and its answer is the result.
        return api_take3(row.check_name, d->track.offset, offset);
    });
}

DROVIK_API int Drovik_object_get_next_point_on_track(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->track.next_point; });
}

DROVIK_API int Drovik_object_set_next_point_on_track(DROVIK_HANDLE object, int index) {
    // The index is passed on unchanged; track_set_next_point's answer is the result.
    return with_object(__func__, object, [=](dynamic_object* d) { return track_set_next_point(d->track, index); });
}

DROVIK_API int Drovik_object_set_object_to_chase(DROVIK_HANDLE object, DROVIK_HANDLE target) {
    return with_object(__func__, object, [&](dynamic_object* d, const api_export_row& row) {
        dynamic_object* t = checked(row, target);
        // A failed target check answers 0, the same value as success.
        if (!t) return 0;
        // The three pointer slots hold camera, object and group, in that order. Only one slot is
        // set, together with the target's name.
        chase_set_target(d->chase, nullptr, t, nullptr, t->name);
        return 0;
    });
}

DROVIK_API int Drovik_object_set_camera_to_chase(DROVIK_HANDLE object, DROVIK_HANDLE target) {
    return with_object(__func__, object, [&](dynamic_object* d, const api_export_row& row) {
        camera* t = api_checked<camera>(row, target, DROVIK_KIND_CAMERA);
        if (!t) return 0;
        // The same rule applies to cameras: a failed check answers 0, and only the camera slot is
        // set.
        chase_set_target(d->chase, t, nullptr, nullptr, t->name);
        return 0;
    });
}

DROVIK_API int Drovik_object_set_group_to_chase(DROVIK_HANDLE object, DROVIK_HANDLE target) {
    return with_object(__func__, object, [&](dynamic_object* d, const api_export_row& row) {
        // Unlike the object and camera setters, a null group is warned about and answers -1. A
        // failed check still answers 0.
        if (!target) {
            warning_box(texts::null_group);
            return -1;
        }
        group* t = api_checked<group>(row, target, DROVIK_KIND_GROUP);
        if (!t) return 0;
        chase_set_target(d->chase, nullptr, nullptr, t, t->name);
        return 0;
    });
}

DROVIK_API DROVIK_HANDLE Drovik_object_get_chased_object(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->chase.chased_object; });
}

DROVIK_API DROVIK_HANDLE Drovik_object_get_chased_camera(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->chase.chased_camera; });
}

DROVIK_API DROVIK_HANDLE Drovik_object_get_chased_group(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->chase.chased_group; });
}

DROVIK_API int Drovik_object_get_chase_offset(DROVIK_HANDLE object, double offset[3]) {
    return with_object(__func__, object, [=](dynamic_object* d) { return api_copy3(offset, d->chase.offset); });
}

DROVIK_API int Drovik_object_set_chase_offset(DROVIK_HANDLE object, const double offset[3]) {
    return with_object(__func__, object, [=](dynamic_object* d, const api_export_row& row) {
        return api_take3(row.check_name, d->chase.offset, offset);
    });
}

DROVIK_API double Drovik_object_get_chase_softness(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->chase.softness; });
}

DROVIK_API double Drovik_object_set_chase_softness(DROVIK_HANDLE object, double softness) {
    return with_object(__func__, object, [=](dynamic_object* d, const api_export_row& row) {
        // A non-finite softness answers 0.0 and keeps the stored value.
        if (!api_finite_guard(row.check_name, {softness})) return 0.0;
        // Softness is kept between 0 and 1, so -0.2 becomes 0 and 1.5 becomes 1. The clamped value
        // is the answer.
        return d->chase.softness = std::clamp(softness, 0.0, 1.0);
    });
}

DROVIK_API int Drovik_object_get_chase_type(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->chase.type; });
}

DROVIK_API int Drovik_object_set_chase_type(DROVIK_HANDLE object, int type) {
    return with_object(__func__, object, [=](dynamic_object* d) {
        // The fall settings go along with the type. The track target is refreshed only when
        // chase_set_type answers true.
        if (chase_set_type(d->chase, type, d->fall_flag, d->fall_height)) follow_new_place(d);
        return 0;
    });
}

DROVIK_API int Drovik_object_set_chase_distance(DROVIK_HANDLE object, double distance) {
    return with_object(__func__, object, [=](dynamic_object* d, const api_export_row& row) {
        // A non-finite distance is refused; otherwise it is stored and 0 is answered.
        if (!api_finite_guard(row.check_name, {distance})) return -1;
        return d->chase.distance = distance, 0;
    });
}

DROVIK_API double Drovik_object_get_chase_distance(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->chase.distance; });
}

DROVIK_API int Drovik_object_set_falling_from_track(DROVIK_HANDLE object, double fall_height, int track_mode) {
    return with_object(__func__, object, [=](dynamic_object* d, const api_export_row& row) {
        if (!api_finite_guard(row.check_name, {fall_height})) return -1;
        // Falling is switched on together with its height, and track_mode is stored and also
        // answered.
        d->fall_flag = 1;
        d->fall_height = fall_height;
        return d->fall_from_track = track_mode;
    });
}

DROVIK_API int Drovik_object_unset_falling_from_track(DROVIK_HANDLE object) {
    // Only the flag is cleared; the height and mode stay for a later
    // get_falling_from_track_params.
    return with_object(__func__, object, [](dynamic_object* d) { return d->fall_flag = 0; });
}

DROVIK_API int Drovik_object_get_falling_from_track_params(DROVIK_HANDLE object, int* falling, double* fall_height,
                                                          int* track_mode) {
    return with_object(__func__, object, [=](dynamic_object* d) {
        if (falling) *falling = d->fall_flag;
        if (fall_height) *fall_height = d->fall_height;
        if (track_mode) *track_mode = d->fall_from_track;
        return 0;
    });
}

DROVIK_API int Drovik_object_get_location_on_track_before_falling(DROVIK_HANDLE object, double location[3]) {
    // The location before falling is read from the track target.
    return with_object(__func__, object, [=](dynamic_object* d) { return api_copy3(location, d->track.target); });
}

DROVIK_API int Drovik_object_advance(DROVIK_HANDLE object) {
    return with_object(__func__, object, [&](dynamic_object* d, const api_export_row& row) {
        // The viewer-only guard checks editor_mode. When it refuses, -1 comes back and nothing
        // moves.
        if (!api_viewer_only_guard(row.check_name, engine_state.editor_mode)) return -1;
        engine_move_dynamic_objects(d);
        return 0;
    });
}

DROVIK_API int Drovik_object_advance_all() {
    engine_guard guard;
    if (!api_viewer_only_guard(__func__, engine_state.editor_mode)) return -1;
    // A null root is given to tree_of, so the set is whatever dynamic_is_included accepts with no
    // root. Disabled objects are skipped.
    for (dynamic_object* d : tree_of(nullptr)) {
        if (!d->disabled) engine_move_dynamic_objects(d);
    }
    return 0;
}

DROVIK_API int Drovik_object_advance_automatically(DROVIK_HANDLE object, int flag) {
    // Only a flag of 1 turns automatic advance on; 0, 2 or any other value turns it off. The
    // answer is always 0.
    return with_object(__func__, object, [=](dynamic_object* d) { return d->no_automatic_advance = flag != 1, 0; });
}

DROVIK_API int Drovik_object_set_speed_units(int units) {
    engine_guard guard;
    // Units of 1 store per_second and answer 1; units of 7 store per_step and answer 0.
    engine_state.time_based_objects = units == per_second ? per_second : per_step;
    return units == per_second ? 1 : 0;
}

DROVIK_API int Drovik_object_get_speed_units() {
    engine_guard guard;
    // Any stored value other than per_second reads back as per_step.
    return engine_state.time_based_objects == per_second ? per_second : per_step;
}

DROVIK_API int Drovik_object_get_speed(DROVIK_HANDLE object, double speed[3]) {
    return with_object(__func__, object, [=](dynamic_object* d) { return api_copy3(speed, d->speed); });
}

DROVIK_API int Drovik_object_set_speed(DROVIK_HANDLE object, const double speed[3]) {
    return with_object(__func__, object, [=](dynamic_object* d, const api_export_row& row) {
        if (!speed || !api_finite_guard(row.check_name, 3, {speed})) return -1;
        dynamic_set_speed(d, api_vec(speed));
        return 0;
    });
}

DROVIK_API double Drovik_object_get_absolute_speed(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->absolute_speed; });
}

DROVIK_API double Drovik_object_set_absolute_speed(DROVIK_HANDLE object, double speed) {
    return with_object(__func__, object, [=](dynamic_object* d, const api_export_row& row) {
        // A non-finite speed answers 0.0 and nothing changes.
        if (!api_finite_guard(row.check_name, {speed})) return 0.0;
        dynamic_set_absolute_speed(d, speed);
        // The answer is read back after dynamic_set_absolute_speed, so it is the stored value
        // rather than the argument.
        return d->absolute_speed;
    });
}

DROVIK_API int Drovik_object_get_force(DROVIK_HANDLE object, double force[3]) {
    return with_object(__func__, object, [=](dynamic_object* d) { return api_copy3(force, d->force); });
}

DROVIK_API int Drovik_object_set_force(DROVIK_HANDLE object, const double force[3]) {
    return with_object(__func__, object, [=](dynamic_object* d, const api_export_row& row) {
        if (!force || !api_finite_guard(row.check_name, 3, {force})) return -1;
        dynamic_set_force(d, api_vec(force));
        return 0;
    });
}

DROVIK_API double Drovik_object_get_max_speed(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->max_speed; });
}

DROVIK_API double Drovik_object_get_friction(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->friction; });
}

DROVIK_API double Drovik_object_get_elasticity(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->elasticity; });
}

namespace {

// A motion value stored, at most `most`, and answered; 0.0 for one that is not finite.
double store_motion(const char* export_name, DROVIK_HANDLE object, double dynamic_object::*field, double value,
                    double most = HUGE_VAL) {
    // Any finite value is capped at most and then stored. With the default of HUGE_VAL, every
    // finite value passes unchanged.
    return with_object(export_name, object, [=](dynamic_object* d, const api_export_row& row) {
        // A non-finite value answers 0.0 and leaves the field as it was.
        if (!api_finite_guard(row.check_name, {value})) return 0.0;
        // The stored value is the answer.
        return d->*field = std::min(value, most);
    });
}

}  // namespace

DROVIK_API double Drovik_object_set_max_speed(DROVIK_HANDLE object, double value) {
    return store_motion(__func__, object, &dynamic_object::max_speed, value);
}

DROVIK_API double Drovik_object_set_friction(DROVIK_HANDLE object, double value) {
    // Friction is capped at 1, so 1.7 is stored as 1.0 and 0.4 as given. There is no lower bound.
    return store_motion(__func__, object, &dynamic_object::friction, value, 1.0);
}

DROVIK_API double Drovik_object_set_elasticity(DROVIK_HANDLE object, double value) {
    return store_motion(__func__, object, &dynamic_object::elasticity, value);
}

DROVIK_API int Drovik_object_set_physics_rotation(DROVIK_HANDLE object, int rotation_space, double x_degrees,
                                                  double y_degrees, double z_degrees) {
    return with_object(__func__, object, [=](dynamic_object* d, const api_export_row& row) {
        if (!api_finite_guard(row.check_name, {x_degrees, y_degrees, z_degrees})) return -1;
        // rotation_space is stored as given, without a range check.
        d->rotation_space = rotation_space;
        // Stored in radians, so 90 degrees becomes about 1.5708.
        d->rotation[0] = x_degrees * radians_per_degree;
        d->rotation[1] = y_degrees * radians_per_degree;
        d->rotation[2] = z_degrees * radians_per_degree;
        return 0;
    });
}

DROVIK_API int Drovik_object_get_physics_rotation(DROVIK_HANDLE object, double degrees[3]) {
    return with_object(__func__, object, [=](dynamic_object* d) {
        if (degrees) {
            // Read back in degrees, so 90 comes back as 90, up to rounding.
            for (int k = 0; k < 3; ++k) degrees[k] = d->rotation[k] / radians_per_degree;
        }
        // The answer is the rotation space, whether or not degrees was given.
        return d->rotation_space;
    });
}

DROVIK_API int Drovik_object_reset_distance_counter(DROVIK_HANDLE object) {
    // The counter restarts at 0, and get_distance_counter reads it from there.
    return with_object(__func__, object, [](dynamic_object* d) { return d->distance_counter = 0, 0; });
}

DROVIK_API double Drovik_object_get_distance_counter(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->distance_counter; });
}

DROVIK_API int Drovik_object_make_collisional(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->collisional = 1, 0; });
}

DROVIK_API int Drovik_object_make_non_collisional(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->collisional = 0, 0; });
}

DROVIK_API int Drovik_object_is_collisional(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->collisional ? 1 : 0; });
}

DROVIK_API int Drovik_object_enable_collision_test_for_chase_physics(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->chase_physics_collision = 1, 0; });
}

DROVIK_API int Drovik_object_cancel_collision_test_for_chase_physics(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->chase_physics_collision = 0, 0; });
}

DROVIK_API int Drovik_object_is_collision_test_for_chase_physics(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->chase_physics_collision ? 1 : 0; });
}

namespace {

int set_event(dynamic_object* d, uint32_t milliseconds, int code) {
    // Zero milliseconds clears any pending event and answers 0.
    if (milliseconds == 0) {
        d->event_time = 0;
        d->event = 0;
        return 0;
    }
    // The unsigned addition wraps past the clock's top. A deadline that lands exactly on 0 is
    // stored as 1, because 0 is what the clearing branch stores.
    const uint32_t deadline = engine_clock_now() + milliseconds;
    d->event_time = deadline == 0 ? 1 : deadline;
    d->event = code;
    // The answer is the event code.
    return d->event;
}

// Hundredths of a second from the shown frame through frame n, wrapping past the last frame.
uint32_t animation_time_to(const animation* a, int shown, int n) {
    const int last = a->frame_count - 1;
    uint32_t sum = 0;
    // A shown frame that is out of range is pinned to the ends: -1 starts at frame 0, and 7 with
    // four frames starts at frame 3.
    int frame = std::clamp(shown, 0, last);
    // At most frame_count frames are summed, and the shown frame is counted in full. With four
    // frames, shown 2 and n 1, frames 2, 3, 0 and 1 are added. When n equals the shown frame, only
    // that frame's duration counts.
    for (int steps = 0; steps <= last; ++steps) {
        // Without a duration table, each frame adds 0.
        sum += a->durations ? a->durations[frame] : 0;
        if (frame == n) break;
        frame = frame == last ? 0 : frame + 1;
    }
    return sum;
}

}  // namespace

DROVIK_API int Drovik_object_set_event(DROVIK_HANDLE object, unsigned int milliseconds, int event_code) {
    // The event is set that many milliseconds after now; 0 clears it.
    return with_object(__func__, object, [=](dynamic_object* d) { return set_event(d, milliseconds, event_code); });
}

DROVIK_API int Drovik_object_set_event_on_animation_frame(DROVIK_HANDLE object, DROVIK_HANDLE polygon_handle,
                                                          int frame, int event_code) {
    return with_object(__func__, object, [&](dynamic_object* d, const api_export_row& row) {
        polygon* p = api_checked<polygon>(row, polygon_handle, DROVIK_KIND_POLYGON);
        // A failed polygon check answers 0.
        if (!p) return 0;
        const animation* a = p->anim;
        // A polygon with no animation or no frames gets a captioned warning box and a log line,
        // and the call answers -1.
        if (!a || a->frame_count < 1) {
            warning_box_captioned(texts::no_animation, texts::error_caption);
            log_line((std::string(texts::no_animation) + "\n").c_str());
            return -1;
        }
        const int last = a->frame_count - 1;
        // An out-of-range frame means the last one: with five frames, both 9 and -1 become 4.
        const int n = frame < 0 || frame > last ? last : frame;
        const uint32_t hundredths = animation_time_to(a, p->animation_frame, n);
        // The sum counts the shown frame in full, so the polygon's frame timer restarts now to
        // match.
        p->animation_last_tick = engine_clock_now();
        // Hundredths become milliseconds, so 150 hundredths set the event 1500 ms ahead. A sum of
        // 0 clears the event instead of setting one.
        return set_event(d, hundredths * ms_per_animation_unit, event_code);
    });
}

DROVIK_API DROVIK_HANDLE Drovik_object_get_polygon(DROVIK_HANDLE object, const char* name) {
    // For an object without its own module, the search is run on a null root.
    return with_object(__func__, object, [=](dynamic_object* d) { return bsp_tree_find_polygon(tree_root(d), name); });
}

DROVIK_API int Drovik_object_is_polygon_part_of(DROVIK_HANDLE object, DROVIK_HANDLE polygon_handle) {
    return with_object(__func__, object, [&](dynamic_object* d, const api_export_row& row) {
        const polygon* p = api_checked<polygon>(row, polygon_handle, DROVIK_KIND_POLYGON);
        // A failed check answers 0, the same as a polygon that is not part of the object.
        return p && bsp_tree_contains_polygon(tree_root(d), p) ? 1 : 0;
    });
}

DROVIK_API int Drovik_object_get_number_of_polygons(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return bsp_tree_count_polygons(tree_root(d)); });
}

DROVIK_API int Drovik_object_get_all_polygons(DROVIK_HANDLE object, DROVIK_HANDLE* polygons) {
    return with_object(__func__, object, [=](dynamic_object* d) {
        // The caller's array must have room for every polygon; it can be sized from
        // Drovik_object_get_number_of_polygons first.
        if (!polygons) return -1;
        std::vector<polygon*> all;
        collect_polygons(tree_root(d), all);
        // Polygons are written in collect_polygons order, and their count is the answer.
        for (size_t i = 0; i < all.size(); ++i) polygons[i] = all[i];
        return static_cast<int>(all.size());
    });
}

DROVIK_API int Drovik_object_add_polygon(DROVIK_HANDLE object, DROVIK_HANDLE polygon_handle) {
    return with_object(__func__, object, [&](dynamic_object* d, const api_export_row& row) {
        polygon* p = api_checked<polygon>(row, polygon_handle, DROVIK_KIND_POLYGON);
        bsp_node* root = tree_root(d);
        // The call answers -1 when the check fails, the object has no module, the polygon is not
        // valid, or the polygon is already in the tree.
        if (!p || !root || !polygon_is_valid(p) || bsp_tree_contains_polygon(root, p)) return -1;
        // The polygon is linked at the head of the root node's own list and becomes owned by this
        // object.
        p->next = root->polygons;
        root->polygons = p;
        p->owner = d;
        // Bounding boxes are recomputed after linking so that they cover the new polygon, and then
        // the world order is rebuilt.
        bsp_compute_bounding_boxes(root);
        thread_polygons_in_world_order();
        return 0;
    });
}

DROVIK_API int Drovik_object_set_bitmap(DROVIK_HANDLE object, DROVIK_HANDLE bitmap) {
    return with_object(__func__, object, [&](dynamic_object* d, const api_export_row& row) {
        bitmap_texture* b = api_checked<bitmap_texture>(row, bitmap, DROVIK_KIND_BITMAP);
        // A failed bitmap check answers 0, the same value as success.
        if (!b) return 0;
        bsp_tree_set_bitmap(tree_root(d), b);
        return 0;
    });
}

DROVIK_API int Drovik_object_set_light(DROVIK_HANDLE object, const unsigned char rgb[3]) {
    return with_object(__func__, object, [=](dynamic_object* d) {
        // A null rgb refuses with -1; otherwise the three bytes go to bsp_tree_set_points_color in
        // red, green, blue order.
        if (!rgb) return -1;
        bsp_tree_set_points_color(tree_root(d), rgb[0], rgb[1], rgb[2]);
        return 0;
    });
}

DROVIK_API int Drovik_object_remove_light(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) {
        bsp_tree_restore_points_color(tree_root(d));
        return 0;
    });
}

DROVIK_API DROVIK_HANDLE Drovik_object_get_animation(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return dynamic_get_animation(d); });
}

DROVIK_API int Drovik_object_replace_animation(DROVIK_HANDLE object, DROVIK_HANDLE old_animation,
                                               DROVIK_HANDLE new_animation) {
    return with_object(__func__, object, [&](dynamic_object* d, const api_export_row& row) {
        animation* old_one = api_checked<animation>(row, old_animation, DROVIK_KIND_ANIMATION);
        // The new handle is checked only after the old one passes, so a bad old handle prints one
        // failed check and answers -1.
        animation* new_one = old_one ? api_checked<animation>(row, new_animation, DROVIK_KIND_ANIMATION) : nullptr;
        return new_one ? dynamic_replace_animation(d, old_one, new_one) : -1;
    });
}

DROVIK_API int Drovik_object_replace_animation_using_names(DROVIK_HANDLE object, const char* old_name,
                                                           const char* new_name) {
    return with_object(__func__, object, [=](dynamic_object* d) {
        // The names are passed on without a null check here, and the answer is
        // dynamic_replace_animation_using_names's.
        return dynamic_replace_animation_using_names(d, old_name, new_name);
    });
}
