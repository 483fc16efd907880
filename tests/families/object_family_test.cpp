// The object family through its exports: refusals by table, guards, names, trees, duplicates,
// events, placement and the chase and track setters.
#include <gtest/gtest.h>

#include <string>

#include "family_fixture.h"
#include "foundation/strings.h"
#include "platform/clock.h"
#include "world/movers.h"
#include "world/polygon.h"
#include "world/records.h"

namespace {

// The log line for a wrong-kind handle. The exports prefix it with their own name and a colon, as
// in the chase test.
const std::string wrong_kind_log =
    "Fatal, got a different kind of handle\nCheck if you accidantlly gave the wrong handle !\n";
// The box text every object export shows for a foreign handle. Unlike the log line, it has no
// trailing newline.
const std::string object_wrong_kind_box =
    "Fatal, It is not an object handle !.Got a different kind of handle\nCheck if you accidantlly gave the wrong "
    "handle !";

// File-scope argument and output buffers, shared by all the captureless lambdas in object_rows.
// Only return values, log lines and boxes are checked, never what is written here.
double v3[3] = {1, 2, 3};
double out3[3];
double matrix[4][4];
double box[2][3];
double a, b, c;
int i1, i2;
unsigned char rgb[3] = {10, 20, 30};
DROVIK_HANDLE handles[4];

// One row per object export, each given a polygon record as its handle. The third field is the
// value expected on refusal: 0, -1, -1.0, 0.0 or -9999.0 depending on the export. Some check names
// differ from the export, for example the collisional pair, the event setters and the
// chase-physics query, and the box caption is expected to carry that check name.
const family_row object_rows[] = {
    {"Drovik_object_get_next_object", "Drovik_object_get_next_object", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_object_get_next_object(h)); }},
    {"Drovik_object_get_name", "Drovik_object_get_name", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_object_get_name(h)); }},
    {"Drovik_object_get_type_name", "Drovik_object_get_type_name", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_object_get_type_name(h)); }},
    {"Drovik_object_set_name", "Drovik_object_set_name", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_name(h, "x")); }},
    {"Drovik_object_set_type_name", "Drovik_object_set_type_name", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_type_name(h, "x")); }},
    {"Drovik_object_get_object_type_number", "Drovik_object_get_object_type_number", -1,
     [](DROVIK_HANDLE h) { return double(Drovik_object_get_object_type_number(h)); }},
    {"Drovik_object_get_control_type_number", "Drovik_object_get_control_type_number", -1,
     [](DROVIK_HANDLE h) { return double(Drovik_object_get_control_type_number(h)); }},
    {"Drovik_object_set_object_type_number", "Drovik_object_set_object_type_number", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_object_type_number(h, 5)); }},
    {"Drovik_object_set_control_type_number", "Drovik_object_set_control_type_number", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_control_type_number(h, 2)); }},
    {"Drovik_object_get_group_handle", "Drovik_object_get_group_handle", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_object_get_group_handle(h)); }},
    {"Drovik_object_duplicate", "Drovik_object_duplicate", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_object_duplicate(h, 0)); }},
    {"Drovik_object_delete", "Drovik_object_delete", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_delete(h)); }},
    {"Drovik_object_disable", "Drovik_object_disable", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_disable(h)); }},
    {"Drovik_object_enable", "Drovik_object_enable", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_enable(h)); }},
    {"Drovik_object_is_enabled", "Drovik_object_is_enabled", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_is_enabled(h)); }},
    {"Drovik_object_set_location", "Drovik_object_set_location", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_location(h, 1, 2, 3)); }},
    {"Drovik_object_get_location", "Drovik_object_get_location", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_get_location(h, &a, &b, &c)); }},
    {"Drovik_object_move", "Drovik_object_move", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_move(h, 0, 1, 2, 3)); }},
    {"Drovik_object_set_direction", "Drovik_object_set_direction", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_direction(h, 1, 0, 0)); }},
    {"Drovik_object_get_direction", "Drovik_object_get_direction", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_get_direction(h, &a, &b, &c)); }},
    {"Drovik_object_set_axis_system", "Drovik_object_set_axis_system", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_axis_system(h, v3, v3, v3)); }},
    {"Drovik_object_get_axis_system", "Drovik_object_get_axis_system", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_get_axis_system(h, out3, out3, out3)); }},
    {"Drovik_object_get_x_axis", "Drovik_object_get_x_axis", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_get_x_axis(h, out3)); }},
    {"Drovik_object_get_y_axis", "Drovik_object_get_y_axis", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_get_y_axis(h, out3)); }},
    {"Drovik_object_get_z_axis", "Drovik_object_get_z_axis", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_get_z_axis(h, out3)); }},
    {"Drovik_object_rotate_x", "Drovik_object_rotate_x", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_rotate_x(h, 10, 0)); }},
    {"Drovik_object_rotate_y", "Drovik_object_rotate_y", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_rotate_y(h, 10, 0)); }},
    {"Drovik_object_rotate_z", "Drovik_object_rotate_z", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_rotate_z(h, 10, 0)); }},
    {"Drovik_object_rotate_x_radians", "Drovik_object_rotate_x_radians", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_rotate_x_radians(h, 1, 0)); }},
    {"Drovik_object_rotate_y_radians", "Drovik_object_rotate_y_radians", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_rotate_y_radians(h, 1, 0)); }},
    {"Drovik_object_rotate_z_radians", "Drovik_object_rotate_z_radians", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_rotate_z_radians(h, 1, 0)); }},
    {"Drovik_object_get_cos_pitch", "Drovik_object_get_cos_pitch", -9999.0,
     [](DROVIK_HANDLE h) { return Drovik_object_get_cos_pitch(h); }},
    {"Drovik_object_get_cos_bank", "Drovik_object_get_cos_bank", -9999.0,
     [](DROVIK_HANDLE h) { return Drovik_object_get_cos_bank(h); }},
    {"Drovik_object_get_cos_head", "Drovik_object_get_cos_head", -9999.0,
     [](DROVIK_HANDLE h) { return Drovik_object_get_cos_head(h); }},
    {"Drovik_object_get_total_move_mat", "Drovik_object_get_total_move_mat", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_get_total_move_mat(h, matrix)); }},
    {"Drovik_object_convert_point_to_world_space", "Drovik_object_convert_point_to_world_space", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_convert_point_to_world_space(h, v3, out3)); }},
    {"Drovik_object_convert_point_to_object_space", "Drovik_object_convert_point_to_object_space", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_convert_point_to_object_space(h, v3, out3)); }},
    {"Drovik_object_set_rotation_center", "Drovik_object_set_rotation_center", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_rotation_center(h, v3)); }},
    {"Drovik_object_get_rotation_center", "Drovik_object_get_rotation_center", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_get_rotation_center(h, out3)); }},
    {"Drovik_object_set_scale", "Drovik_object_set_scale", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_scale(h, v3)); }},
    {"Drovik_object_get_scale", "Drovik_object_get_scale", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_get_scale(h, out3)); }},
    {"Drovik_object_get_bounding_box", "Drovik_object_get_bounding_box", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_get_bounding_box(h, box)); }},
    {"Drovik_object_is_movement_possible", "Drovik_object_is_movement_possible", 0,
     [](DROVIK_HANDLE h) {
         // handles[0] and handles[1] receive the blocking outputs. They are only written through,
         // never read.
         return double(Drovik_object_is_movement_possible(h, v3, v3, &handles[0], out3, &handles[1]));
     }},
    {"Drovik_object_set_father_object", "Drovik_object_set_father_object", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_father_object(h, nullptr)); }},
    {"Drovik_object_get_father_object", "Drovik_object_get_father_object", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_object_get_father_object(h)); }},
    {"Drovik_object_is_objectA_included_in_objectB", "Drovik_object_is_objectA_included_in_objectB", -1,
     [](DROVIK_HANDLE h) { return double(Drovik_object_is_objectA_included_in_objectB(h, nullptr)); }},
    {"Drovik_object_get_first_son", "Drovik_object_get_first_son", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_object_get_first_son(h)); }},
    {"Drovik_object_get_next_son", "Drovik_object_get_next_son", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_object_get_next_son(h, nullptr)); }},
    {"Drovik_object_get_first_direct_son", "Drovik_object_get_first_direct_son", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_object_get_first_direct_son(h)); }},
    {"Drovik_object_get_next_direct_son", "Drovik_object_get_next_direct_son", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_object_get_next_direct_son(h, nullptr)); }},
    {"Drovik_object_move_including_sons", "Drovik_object_move_including_sons", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_move_including_sons(h, 0, 1, 2, 3)); }},
    {"Drovik_object_get_center_of_tree", "Drovik_object_get_center_of_tree", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_get_center_of_tree(h, out3)); }},
    {"Drovik_object_set_location_of_tree", "Drovik_object_set_location_of_tree", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_location_of_tree(h, v3, 1)); }},
    {"Drovik_object_rotate_including_sons", "Drovik_object_rotate_including_sons", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_rotate_including_sons(h, 10, 3, 0, 1, v3)); }},
    {"Drovik_object_get_track_name", "Drovik_object_get_track_name", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_object_get_track_name(h)); }},
    {"Drovik_object_get_track_handle", "Drovik_object_get_track_handle", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_object_get_track_handle(h)); }},
    {"Drovik_object_set_track", "Drovik_object_set_track", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_track(h, nullptr)); }},
    {"Drovik_object_get_track_offset", "Drovik_object_get_track_offset", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_get_track_offset(h, out3)); }},
    {"Drovik_object_set_track_offset", "Drovik_object_set_track_offset", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_track_offset(h, v3)); }},
    {"Drovik_object_get_next_point_on_track", "Drovik_object_get_next_point_on_track", -1,
     [](DROVIK_HANDLE h) { return double(Drovik_object_get_next_point_on_track(h)); }},
    {"Drovik_object_set_next_point_on_track", "Drovik_object_set_next_point_on_track", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_next_point_on_track(h, 1)); }},
    {"Drovik_object_set_object_to_chase", "Drovik_object_set_object_to_chase", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_object_to_chase(h, nullptr)); }},
    {"Drovik_object_set_camera_to_chase", "Drovik_object_set_camera_to_chase", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_camera_to_chase(h, nullptr)); }},
    {"Drovik_object_set_group_to_chase", "Drovik_object_set_group_to_chase", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_group_to_chase(h, nullptr)); }},
    {"Drovik_object_get_chased_object", "Drovik_object_get_chased_object", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_object_get_chased_object(h)); }},
    {"Drovik_object_get_chased_camera", "Drovik_object_get_chased_camera", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_object_get_chased_camera(h)); }},
    {"Drovik_object_get_chased_group", "Drovik_object_get_chased_group", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_object_get_chased_group(h)); }},
    {"Drovik_object_get_chase_offset", "Drovik_object_get_chase_offset", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_get_chase_offset(h, out3)); }},
    {"Drovik_object_set_chase_offset", "Drovik_object_set_chase_offset", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_chase_offset(h, v3)); }},
    {"Drovik_object_get_chase_softness", "Drovik_object_get_chase_softness", -1.0,
     [](DROVIK_HANDLE h) { return Drovik_object_get_chase_softness(h); }},
    {"Drovik_object_set_chase_softness", "Drovik_object_set_chase_softness", 0.0,
     [](DROVIK_HANDLE h) { return Drovik_object_set_chase_softness(h, 0.5); }},
    {"Drovik_object_get_chase_type", "Drovik_object_get_chase_type", -1,
     [](DROVIK_HANDLE h) { return double(Drovik_object_get_chase_type(h)); }},
    {"Drovik_object_set_chase_type", "Drovik_object_set_chase_type", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_chase_type(h, 2)); }},
    {"Drovik_object_set_chase_distance", "Drovik_object_set_chase_distance", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_chase_distance(h, 5)); }},
    {"Drovik_object_get_chase_distance", "Drovik_object_get_chase_distance", 0.0,
     [](DROVIK_HANDLE h) { return Drovik_object_get_chase_distance(h); }},
    {"Drovik_object_set_falling_from_track", "Drovik_object_set_falling_from_track", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_falling_from_track(h, 2, 3)); }},
    {"Drovik_object_unset_falling_from_track", "Drovik_object_unset_falling_from_track", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_unset_falling_from_track(h)); }},
    {"Drovik_object_get_falling_from_track_params", "Drovik_object_get_falling_from_track_params", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_get_falling_from_track_params(h, &i1, &a, &i2)); }},
    {"Drovik_object_get_location_on_track_before_falling", "Drovik_object_get_location_on_track_before_falling",
     0, [](DROVIK_HANDLE h) { return double(Drovik_object_get_location_on_track_before_falling(h, out3)); }},
    {"Drovik_object_advance", "Drovik_object_advance", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_advance(h)); }},
    {"Drovik_object_advance_automatically", "Drovik_object_advance_automatically", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_advance_automatically(h, 1)); }},
    {"Drovik_object_get_speed", "Drovik_object_get_speed", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_get_speed(h, out3)); }},
    {"Drovik_object_set_speed", "Drovik_object_set_speed", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_speed(h, v3)); }},
    {"Drovik_object_get_absolute_speed", "Drovik_object_get_absolute_speed", -1.0,
     [](DROVIK_HANDLE h) { return Drovik_object_get_absolute_speed(h); }},
    {"Drovik_object_set_absolute_speed", "Drovik_object_set_absolute_speed", 0.0,
     [](DROVIK_HANDLE h) { return Drovik_object_set_absolute_speed(h, 5); }},
    {"Drovik_object_get_force", "Drovik_object_get_force", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_get_force(h, out3)); }},
    {"Drovik_object_set_force", "Drovik_object_set_force", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_force(h, v3)); }},
    {"Drovik_object_get_max_speed", "Drovik_object_get_max_speed", -1.0,
     [](DROVIK_HANDLE h) { return Drovik_object_get_max_speed(h); }},
    {"Drovik_object_get_friction", "Drovik_object_get_friction", -1.0,
     [](DROVIK_HANDLE h) { return Drovik_object_get_friction(h); }},
    {"Drovik_object_get_elasticity", "Drovik_object_get_elasticity", -1.0,
     [](DROVIK_HANDLE h) { return Drovik_object_get_elasticity(h); }},
    {"Drovik_object_set_max_speed", "Drovik_object_set_max_speed", 0.0,
     [](DROVIK_HANDLE h) { return Drovik_object_set_max_speed(h, 5); }},
    {"Drovik_object_set_friction", "Drovik_object_set_friction", 0.0,
     [](DROVIK_HANDLE h) { return Drovik_object_set_friction(h, 0.5); }},
    {"Drovik_object_set_elasticity", "Drovik_object_set_elasticity", 0.0,
     [](DROVIK_HANDLE h) { return Drovik_object_set_elasticity(h, 0.5); }},
    {"Drovik_object_set_physics_rotation", "Drovik_object_set_physics_rotation", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_physics_rotation(h, 1, 1, 2, 3)); }},
    {"Drovik_object_get_physics_rotation", "Drovik_object_get_physics_rotation", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_get_physics_rotation(h, out3)); }},
    {"Drovik_object_reset_distance_counter", "Drovik_object_reset_distance_counter", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_reset_distance_counter(h)); }},
    {"Drovik_object_get_distance_counter", "Drovik_object_get_distance_counter", 0.0,
     [](DROVIK_HANDLE h) { return Drovik_object_get_distance_counter(h); }},
    {"Drovik_object_make_collisional", "Drovik_object_make_non_collisional", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_make_collisional(h)); }},
    {"Drovik_object_make_non_collisional", "Drovik_object_make_non_collisional", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_make_non_collisional(h)); }},
    {"Drovik_object_is_collisional", "Drovik_object_make_non_collisional", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_is_collisional(h)); }},
    {"Drovik_object_enable_collision_test_for_chase_physics",
     "Drovik_object_enable_collision_test_for_chase_physics", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_enable_collision_test_for_chase_physics(h)); }},
    {"Drovik_object_cancel_collision_test_for_chase_physics",
     "Drovik_object_cancel_collision_test_for_chase_physics", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_cancel_collision_test_for_chase_physics(h)); }},
    {"Drovik_object_is_collision_test_for_chase_physics", "Drovik_object_enable_collision_test_for_chase_physics", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_is_collision_test_for_chase_physics(h)); }},
    {"Drovik_object_set_event", "Drovik_object_set_expiration_timer", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_event(h, 100, 1)); }},
    {"Drovik_object_set_event_on_animation_frame", "Drovik_object_delete_on_animation_frame", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_event_on_animation_frame(h, nullptr, 1, 1)); }},
    {"Drovik_object_get_polygon", "Drovik_object_get_polygon", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_object_get_polygon(h, nullptr)); }},
    {"Drovik_object_is_polygon_part_of", "Drovik_object_is_polygon_part_of", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_is_polygon_part_of(h, nullptr)); }},
    {"Drovik_object_get_number_of_polygons", "Drovik_object_get_number_of_polygons", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_get_number_of_polygons(h)); }},
    {"Drovik_object_get_all_polygons", "Drovik_object_get_all_polygons", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_get_all_polygons(h, handles)); }},
    {"Drovik_object_add_polygon", "Drovik_object_add_polygon", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_add_polygon(h, nullptr)); }},
    {"Drovik_object_set_bitmap", "Drovik_object_set_bitmap", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_bitmap(h, nullptr)); }},
    {"Drovik_object_set_light", "Drovik_object_set_light", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_set_light(h, rgb)); }},
    {"Drovik_object_remove_light", "Drovik_object_remove_light", 0,
     [](DROVIK_HANDLE h) { return double(Drovik_object_remove_light(h)); }},
    {"Drovik_object_get_animation", "Drovik_object_get_animation", 0,
     [](DROVIK_HANDLE h) { return as_number(Drovik_object_get_animation(h)); }},
    {"Drovik_object_replace_animation", "Drovik_object_replace_animation", -1,
     [](DROVIK_HANDLE h) { return double(Drovik_object_replace_animation(h, nullptr, nullptr)); }},
    {"Drovik_object_replace_animation_using_names", "Drovik_object_replace_animation_using_names", -1,
     [](DROVIK_HANDLE h) { return double(Drovik_object_replace_animation_using_names(h, "a", "b")); }},
};

// The clock value every engine time read sees while a test runs, so event due times can be stepped
// exactly.
uint32_t fake_now = 1;
uint32_t fake_tick() { return fake_now; }

class ObjectFamily : public FamilyTest {
protected:
    void SetUp() override {
        FamilyTest::SetUp();
        // Starting at 5000 makes due times read as 5000 plus the delay in the checks.
        fake_now = 5000;
        // Routes the engine clock through fake_tick. The second argument is left null.
        plat_clock_override(fake_tick, nullptr);
    }
    void TearDown() override {
        // The real clock is restored before the base TearDown runs, so teardown and later tests do
        // not read fake_now.
        plat_clock_override(nullptr, nullptr);
        FamilyTest::TearDown();
    }

    // EXPECT rather than ASSERT: a failed create is reported, but the test carries on with a null
    // handle.
    DROVIK_HANDLE create(const char* name) {
        DROVIK_HANDLE object = Drovik_object_create(name);
        EXPECT_NE(object, nullptr);
        return object;
    }

    static vec3 location(DROVIK_HANDLE object) {
        // Zero-initialised, so a getter that refuses leaves a visible (0, 0, 0) rather than
        // garbage.
        vec3 at{};
        Drovik_object_get_location(object, &at.x, &at.y, &at.z);
        return at;
    }

    // A unit square on the xy plane from the origin, owned by the object.
    static DROVIK_HANDLE add_square(DROVIK_HANDLE object) {
        // The four points span 0 to 1 on x and y at z = 0, so at location (100, 50) the bounding
        // box runs from 100 to 101 and from 50 to 51. The last three values per point are passed
        // as they stand.
        polygon* p = init_poly();
        for (const vec3& q : {vec3{0, 0, 0}, vec3{0, 1, 0}, vec3{1, 1, 0}, vec3{1, 0, 0}}) {
            const double values[6] = {q.x, q.y, q.z, 0, 0, 8};
            polygon_add_point(p, values);
        }
        EXPECT_EQ(Drovik_object_add_polygon(object, p), 0);
        // Returns the polygon so callers can compare it with what the object reports.
        return p;
    }
};

TEST_F(ObjectFamily, EveryExportRefusesAForeignHandleUnderItsCheckName) {
    // Runs every object_rows entry with a polygon record as the handle. Each must return its
    // failure value, log the wrong-kind line and show one box.
    expect_foreign_handles_refused(object_rows, object_wrong_kind_box);
}

TEST_F(ObjectFamily, ModeGuardsRefuseOnce) {
    set_editor_mode(1);
    // In editor mode the create exports return null and the advance-all export returns -1, each
    // with one box, checked in call order below.
    EXPECT_EQ(Drovik_object_create("early"), nullptr);
    EXPECT_EQ(Drovik_object_create_from_file("some.wld"), nullptr);
    EXPECT_EQ(Drovik_object_advance_all(), -1);
    std::vector<plat_box_record> boxes = new_boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "Drovik_object_create:\nWorks only in VIEWER_MODE !!\n");
    EXPECT_EQ(boxes[1].text, "Drovik_object_create_from_file:\nWorks only in VIEWER_MODE !!\n");
    EXPECT_EQ(boxes[2].text, "Drovik_object_advance_all:\nWorks only in viewer mode !!\n");
    // None of the refused creates may have left an object behind.
    EXPECT_EQ(Drovik_object_get_first_object(), nullptr);

    // The object is made in viewer mode and the mode is then switched, so advance is refused for
    // the mode and not for a bad handle.
    set_editor_mode(0);
    DROVIK_HANDLE object = create("car");
    set_editor_mode(1);
    EXPECT_EQ(Drovik_object_advance(object), -1);
    boxes = new_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Drovik_object_advance:\nWorks only in viewer mode !!\n");
}

TEST_F(ObjectFamily, NamesAndNumbers) {
    DROVIK_HANDLE first = create("car");
    DROVIK_HANDLE second = create("van");
    // The object list is headed by the newest object, so "van", created second, comes first.
    EXPECT_EQ(Drovik_object_get_first_object(), second);
    EXPECT_EQ(Drovik_object_get_next_object(second), first);
    // Name lookup ignores case: "CAR" finds "car".
    EXPECT_EQ(Drovik_object_get_object_using_name("CAR"), first);
    EXPECT_EQ(Drovik_object_get_object_using_name("lorry"), nullptr);

    // An empty name is refused with -1 and a log line, and the old name "car" stays.
    EXPECT_EQ(Drovik_object_set_name(first, ""), -1);
    EXPECT_EQ(new_log(), "Drovik_object_set_name: can set an empty name\n");
    EXPECT_STREQ(Drovik_object_get_name(first), "car");
    EXPECT_EQ(Drovik_object_set_type_name(first, "wagon"), 0);
    EXPECT_STREQ(Drovik_object_get_type_name(first), "wagon");
    // Both number setters return the number they stored.
    EXPECT_EQ(Drovik_object_set_control_type_number(first, 2), 2);
    EXPECT_EQ(Drovik_object_get_control_type_number(first), 2);
    EXPECT_EQ(Drovik_object_set_object_type_number(first, 7), 7);
    EXPECT_EQ(Drovik_object_get_object_type_number(first), 7);
    // A fresh object's type number is 0.
    EXPECT_EQ(Drovik_object_get_object_type_number(second), 0);
}

TEST_F(ObjectFamily, EventOnAnimationFrameWaitsForTheFrame) {
    // Frame durations. The expected delays below equal ten times the sum of durations from the
    // current frame through the target frame, wrapping past the last frame.
    uint32_t durations[4] = {10, 20, 30, 40};
    // The animation and polygon are records made by the test, not added to any object, so the test
    // destroys them itself at the end.
    animation* anim = record_new<animation>(kind_animation);
    anim->frame_count = 4;
    anim->durations = durations;
    auto* shown = static_cast<polygon*>(record_create(sizeof(polygon), kind_polygon));
    shown->anim = anim;
    DROVIK_HANDLE object = create("door");
    auto* d = static_cast<dynamic_object*>(object);

    shown->animation_frame = 1;
    // From frame 1 to frame 3: (20 + 30 + 40) x 10 = 900. The call returns the action 2, and the
    // polygon's last tick is reset to now.
    EXPECT_EQ(Drovik_object_set_event_on_animation_frame(object, shown, 3, 2), 2);
    EXPECT_EQ(d->event_time, 5000u + 900u);
    EXPECT_EQ(shown->animation_last_tick, 5000u);
    shown->animation_frame = 2;
    // From frame 2 to frame 0, wrapping: (30 + 40 + 10) x 10 = 800. The new call replaces the
    // earlier due time.
    EXPECT_EQ(Drovik_object_set_event_on_animation_frame(object, shown, 0, 2), 2);
    EXPECT_EQ(d->event_time, 5000u + 800u);
    // A frame past the last means the last.
    EXPECT_EQ(Drovik_object_set_event_on_animation_frame(object, shown, 9, 2), 2);
    // Frame 9 is taken as the last frame, 3: (30 + 40) x 10 = 700.
    EXPECT_EQ(d->event_time, 5000u + 700u);

    // At 699 ms the event has not fired. At exactly 700 the action 2 fires, and it disables the
    // object rather than deleting it.
    fake_now += 699;
    engine_run_dynamic_events();
    EXPECT_EQ(Drovik_object_is_enabled(object), 1);
    fake_now += 1;
    engine_run_dynamic_events();
    EXPECT_EQ(Drovik_object_is_enabled(object), 0);

    // Returns 1 for the 300 ms event. A delay of 0 then returns 0 and cancels it, so after 1000 ms
    // the object still heads the list.
    EXPECT_EQ(Drovik_object_set_event(object, 300, 1), 1);
    EXPECT_EQ(Drovik_object_set_event(object, 0, 1), 0);
    fake_now += 1000;
    engine_run_dynamic_events();
    EXPECT_EQ(Drovik_object_get_first_object(), object) << "a cancelled event does not fire";

    shown->anim = nullptr;
    // Without an animation the call returns -1. It shows an "Error" box and logs the same text,
    // the log copy ending in a newline.
    EXPECT_EQ(Drovik_object_set_event_on_animation_frame(object, shown, 0, 1), -1);
    const std::vector<plat_box_record> boxes = new_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, "Drovik_object_delete_on_animation_frame: polygon has no animation");
    EXPECT_EQ(new_log(), "Drovik_object_delete_on_animation_frame: polygon has no animation\n");
    record_destroy(shown);
    record_destroy(anim);
}

TEST_F(ObjectFamily, DeleteEventRemovesTheObjectWhenDue) {
    // Action 1 deletes the object when due, at now + 250, leaving the object list empty.
    DROVIK_HANDLE object = create("bomb");
    Drovik_object_set_event(object, 250, 1);
    fake_now += 250;
    engine_run_dynamic_events();
    EXPECT_EQ(Drovik_object_get_first_object(), nullptr);
}

// An object with a son (riding in its module), duplicated with or without its own module.
class ObjectDuplicates : public ObjectFamily, public ::testing::WithParamInterface<int> {};

TEST_P(ObjectDuplicates, CopyAndSourceAreDeletedInEitherOrderWithoutLeaks) {
    // Both deletion orders run within one test, so each order meets the other's leftover state.
    // The leak check in TearDown covers both.
    for (const bool source_first : {true, false}) {
        SCOPED_TRACE(source_first ? "source first" : "copy first");
        DROVIK_HANDLE source = create("train");
        add_square(source);
        auto* d = static_cast<dynamic_object*>(source);
        // The son is attached straight through first_son rather than through the father export.
        // Its name is allocated so that it has something to free.
        dynamic_object* son = init_dynamic_object();
        jstrcpy_with_allocating(&son->name, "wagon");
        d->first_son = son;
        // Gives the source a pending event before it is copied.
        Drovik_object_set_event(source, 10000, 2);

        // GetParam() selects whether the copy gets its own module: 0 shares the source's module, 1
        // gives it a separate one.
        auto* copy = static_cast<dynamic_object*>(Drovik_object_duplicate(source, GetParam()));
        ASSERT_NE(copy, nullptr);
        // The copy becomes the head of the object list, like any new object.
        EXPECT_EQ(Drovik_object_get_first_object(), copy);
        EXPECT_STREQ(Drovik_object_get_name(copy), "train");
        // Same text but a different pointer: the copy holds its own name allocation.
        EXPECT_NE(copy->name, d->name);
        // The son is not carried over to the copy.
        EXPECT_EQ(copy->first_son, nullptr);
        // With a shared module the copy is marked so that deleting it removes only the object.
        EXPECT_EQ(copy->delete_only_object, GetParam() ? 0 : 1);
        EXPECT_EQ(copy->own_module == d->own_module, GetParam() == 0);
        EXPECT_EQ(Drovik_object_get_number_of_polygons(copy), 1);

        DROVIK_HANDLE first = source_first ? source : copy;
        DROVIK_HANDLE second = source_first ? copy : source;
        EXPECT_EQ(Drovik_object_delete(first), 0);
        EXPECT_EQ(Drovik_object_get_first_object(), second);
        EXPECT_EQ(Drovik_object_delete(second), 0);
        EXPECT_EQ(Drovik_object_get_first_object(), nullptr);
        // Moves the log mark past whatever the deletes wrote, without checking it.
        new_log();
    }
}

INSTANTIATE_TEST_SUITE_P(ModuleFlag, ObjectDuplicates, ::testing::Values(0, 1));

TEST_F(ObjectFamily, TreesRefuseCyclesAndMoveTogether) {
    DROVIK_HANDLE father = create("engine");
    DROVIK_HANDLE son = create("tender");
    DROVIK_HANDLE grandson = create("coach");
    EXPECT_EQ(Drovik_object_set_father_object(son, father), 0);
    EXPECT_EQ(Drovik_object_set_father_object(grandson, son), 0);
    // Making the father a son of its own grandson would form a cycle. It is refused with -1, and
    // the father stays without a father.
    EXPECT_EQ(Drovik_object_set_father_object(father, grandson), -1);
    EXPECT_EQ(Drovik_object_get_father_object(father), nullptr);
    // An object cannot be its own father, and the refusal leaves the son's existing father in
    // place.
    EXPECT_EQ(Drovik_object_set_father_object(son, son), -1);
    EXPECT_EQ(Drovik_object_get_father_object(son), father);

    // A is included in B when B is A or one of A's ancestors. A null B counts as including
    // everything and gives 1.
    EXPECT_EQ(Drovik_object_is_objectA_included_in_objectB(grandson, father), 1);
    EXPECT_EQ(Drovik_object_is_objectA_included_in_objectB(father, grandson), 0);
    EXPECT_EQ(Drovik_object_is_objectA_included_in_objectB(son, son), 1);
    EXPECT_EQ(Drovik_object_is_objectA_included_in_objectB(son, nullptr), 1);
    EXPECT_EQ(Drovik_object_get_first_direct_son(father), son);
    EXPECT_EQ(Drovik_object_get_next_direct_son(father, son), nullptr);
    // The full-descendant walk starts at the grandson and then reaches the son, unlike the
    // direct-son walk, which sees only the son.
    EXPECT_EQ(Drovik_object_get_first_son(father), grandson);
    EXPECT_EQ(Drovik_object_get_next_son(father, grandson), son);

    Drovik_object_set_location(son, 10, 0, 0);
    Drovik_object_set_location(grandson, 20, 0, 0);
    // Moving the son with its sons moves the grandson too but leaves the father, so both end up at
    // y = 5.
    EXPECT_EQ(Drovik_object_move_including_sons(son, 0, 0, 5, 0), 0);
    EXPECT_EQ(location(father).y, 0);
    EXPECT_EQ(location(son).y, 5);
    EXPECT_EQ(location(grandson).y, 5);
    double centre[3];
    Drovik_object_get_center_of_tree(son, centre);
    // The son is at x = 10 and the grandson at x = 20, so the tree's centre is at x = 15.
    EXPECT_EQ(centre[0], 15);
    const double target[3] = {0, 0, 0};
    // The centre (15, 5, 0) is moved to the origin, shifting every member by (-15, -5, 0): the son
    // goes to (-5, 0, 0) and the grandson to (5, 0, 0).
    EXPECT_EQ(Drovik_object_set_location_of_tree(son, target, 2), 0);
    EXPECT_EQ(location(son).x, -5);
    EXPECT_EQ(location(grandson).x, 5);

    // A quarter turn of the tree about the son's location.
    EXPECT_EQ(Drovik_object_rotate_including_sons(son, 90, 3, 0, 1, nullptr), 0);
    EXPECT_NEAR(location(son).x, -5, 1e-9);
    EXPECT_NEAR(location(grandson).x, -5, 1e-9);
    // The grandson's offset of +10 in x from the son is turned into an offset of 10 in y, so its x
    // becomes -5 and its y is plus or minus 10.
    EXPECT_NEAR(std::fabs(location(grandson).y), 10, 1e-9);
}

TEST_F(ObjectFamily, PlacedObjectCarriesItsBoundingBox) {
    DROVIK_HANDLE object = create("signal");
    add_square(object);
    ASSERT_EQ(Drovik_object_get_object_using_name("signal"), object);
    EXPECT_EQ(Drovik_object_set_location(object, 100, 50, 2), 0);
    double b[2][3];
    ASSERT_EQ(Drovik_object_get_bounding_box(object, b), 0);
    // Location (100, 50, 2) plus the unit square gives a box from 100 to 101 in x and from 50 to
    // 51 in y.
    EXPECT_NEAR(b[0][0], 100, 1e-9);
    EXPECT_NEAR(b[1][0], 101, 1e-9);
    EXPECT_NEAR(b[1][1], 51, 1e-9);
    // After the quarter turn about the location the box still has width 1, but it now spans 99 to
    // 100 in x and 50 to 51 in y.
    EXPECT_EQ(Drovik_object_rotate_z(object, 90, 0), 0);
    ASSERT_EQ(Drovik_object_get_bounding_box(object, b), 0);
    EXPECT_NEAR(b[1][0] - b[0][0], 1, 1e-9);
    EXPECT_NEAR(b[0][1], 50, 1e-9);
    EXPECT_NEAR(b[0][0], 99, 1e-9) << "a quarter turn about the location swings the square to -x";

    const double doubled[3] = {2, 2, 2};
    // A uniform scale of 2 doubles the box width to 2.
    EXPECT_EQ(Drovik_object_set_scale(object, doubled), 0);
    ASSERT_EQ(Drovik_object_get_bounding_box(object, b), 0);
    EXPECT_NEAR(b[1][0] - b[0][0], 2, 1e-9);
}

TEST_F(ObjectFamily, ScaleRefusesNullAndZero) {
    DROVIK_HANDLE object = create("crate");
    // A null scale is refused with a log line and no box.
    EXPECT_EQ(Drovik_object_set_scale(object, nullptr), -1);
    EXPECT_EQ(new_log(), "Drovik_object_set_scale: got NULL instead of a scale vector\n");
    const double flat[3] = {1, 0, 1};
    // A zero component is refused with a Warning box, and the stored scale keeps y = 1.
    EXPECT_EQ(Drovik_object_set_scale(object, flat), -1);
    const std::vector<plat_box_record> boxes = new_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Warning");
    EXPECT_EQ(boxes[0].text, "Drovik_object_set_scale: cant scale by zero");
    double scale[3];
    EXPECT_EQ(Drovik_object_get_scale(object, scale), 0);
    EXPECT_EQ(scale[1], 1);
    // The getter also refuses a null output, logging its own message.
    EXPECT_EQ(Drovik_object_get_scale(object, nullptr), -1);
    EXPECT_EQ(new_log(), "Drovik_object_get_scale: got NULL instead of a vector\n");
}

TEST_F(ObjectFamily, ChaseTargetsAreCheckedAndAFailureChangesNothing) {
    DROVIK_HANDLE chaser = create("dog");
    DROVIK_HANDLE target = create("cat");
    DROVIK_HANDLE eye = Drovik_camera_create("eye");
    EXPECT_EQ(Drovik_object_set_object_to_chase(chaser, target), 0);
    EXPECT_EQ(Drovik_object_get_chased_object(chaser), target);
    // Setting the target also copies the target's name into the chase record.
    EXPECT_EQ(std::string(static_cast<dynamic_object*>(chaser)->chase.name), "cat");

    // Given an object where a camera belongs, the call returns 0 but logs the wrong-kind line. The
    // box it shows is boxes[0], whose text is not checked.
    EXPECT_EQ(Drovik_object_set_camera_to_chase(chaser, target), 0);
    EXPECT_EQ(new_log(), "Drovik_object_set_camera_to_chase: " + wrong_kind_log);
    EXPECT_EQ(Drovik_object_set_group_to_chase(chaser, nullptr), -1);
    std::vector<plat_box_record> boxes = new_boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "Drovik_object_set_group_to_chase: got a NULL handle\n");
    // Neither refused call changed the chase target.
    EXPECT_EQ(Drovik_object_get_chased_object(chaser), target);

    EXPECT_EQ(Drovik_object_set_camera_to_chase(chaser, eye), 0);
    // Chasing a camera replaces the chased object, and the chase name follows the camera.
    EXPECT_EQ(Drovik_object_get_chased_object(chaser), nullptr);
    EXPECT_EQ(Drovik_object_get_chased_camera(chaser), eye);
    EXPECT_EQ(std::string(static_cast<dynamic_object*>(chaser)->chase.name), "eye");

    // Softness is clamped to the range 0 to 1, and the setter returns the clamped value.
    EXPECT_NEAR(Drovik_object_set_chase_softness(chaser, 1.5), 1, 0);
    EXPECT_NEAR(Drovik_object_set_chase_softness(chaser, -0.2), 0, 0);
    EXPECT_EQ(Drovik_object_set_chase_type(chaser, 2), 0);
    EXPECT_EQ(Drovik_object_get_chase_type(chaser), 2);
    // Chase type 2 also sets the type text checked here.
    EXPECT_STREQ(static_cast<dynamic_object*>(chaser)->chase.type_string, "CHASE_LOCATION");
}

TEST_F(ObjectFamily, NextPointIsClampedAndATrackWithoutPointsIsNone) {
    DROVIK_HANDLE object = create("tram");
    // The track is built by hand from local arrays. It is not owned by the engine, so the test
    // destroys its record at the end.
    char name[] = "line";
    double points[9] = {0, 0, 0, 10, 0, 1, 20, 0, 2};
    jtrack* track = record_new<jtrack>(kind_track);
    track->name = name;
    track->points = points;
    track->point_count = 3;
    // Without a track the next-point setter refuses with -1.
    EXPECT_EQ(Drovik_object_set_next_point_on_track(object, 1), -1);
    EXPECT_EQ(Drovik_object_set_track(object, track), 0);
    EXPECT_STREQ(Drovik_object_get_track_name(object), "line");
    // Attaching a track sets the next point to 1.
    EXPECT_EQ(Drovik_object_get_next_point_on_track(object), 1);
    // Index 3 lies past the last point, index 2. The call returns -1, but the next point is still
    // moved to 2.
    EXPECT_EQ(Drovik_object_set_next_point_on_track(object, 3), -1);
    EXPECT_EQ(Drovik_object_get_next_point_on_track(object), 2);
    EXPECT_EQ(Drovik_object_set_next_point_on_track(object, 0), 0);
    // With zero points the setter refuses, and the next point stays at the 0 set before.
    track->point_count = 0;
    EXPECT_EQ(Drovik_object_set_next_point_on_track(object, 1), -1);
    EXPECT_EQ(Drovik_object_get_next_point_on_track(object), 0);
    EXPECT_EQ(Drovik_object_set_track(object, nullptr), 0);
    EXPECT_EQ(Drovik_object_get_track_handle(object), nullptr);
    // Clearing the track clears both its handle and its name.
    EXPECT_EQ(Drovik_object_get_track_name(object), nullptr);
    record_destroy(track);
}

TEST_F(ObjectFamily, SpeedUnitsAndMotionValues) {
    // Speed units 2 are the per-step units, according to the message at the location check.
    EXPECT_EQ(Drovik_object_set_speed_units(2), 0);
    EXPECT_EQ(Drovik_object_get_speed_units(), 2);
    DROVIK_HANDLE object = create("cart");
    const double speed[3] = {3, 4, 0};
    Drovik_object_set_speed(object, speed);
    // Speed (3, 4, 0) has length 5.
    EXPECT_EQ(Drovik_object_get_absolute_speed(object), 5);
    // The chase type and the cancelled collision test are set before the advances, and they are
    // left as given.
    Drovik_object_set_chase_type(object, 9);
    Drovik_object_cancel_collision_test_for_chase_physics(object);
    Drovik_object_advance(object);
    fake_now += 500;
    Drovik_object_advance(object);
    // Two advances move x from 0 to 2 x 3 = 6 in per-step units, even though 500 ms pass between
    // them.
    EXPECT_NEAR(location(object).x, 6, 1e-9) << "per step: each step moves the whole speed";
    EXPECT_EQ(Drovik_object_set_speed_units(1), 1);
    EXPECT_EQ(Drovik_object_get_speed_units(), 1);

    // Setting friction 3 is expected to return 1.
    EXPECT_EQ(Drovik_object_set_friction(object, 3), 1);
    // The rotation setter returns 0, while the getter returns 1 and gives back the 90 degrees.
    EXPECT_EQ(Drovik_object_set_physics_rotation(object, 1, 90, 0, 0), 0);
    double degrees[3];
    EXPECT_EQ(Drovik_object_get_physics_rotation(object, degrees), 1);
    EXPECT_NEAR(degrees[0], 90, 1e-12);
    // The setter returns the mode 3. The getter reports the falling flag as 1 and the height 2.5.
    EXPECT_EQ(Drovik_object_set_falling_from_track(object, 2.5, 3), 3);
    int falling = 0, mode = 0;
    double height = 0;
    Drovik_object_get_falling_from_track_params(object, &falling, &height, &mode);
    EXPECT_EQ(falling, 1);
    EXPECT_EQ(height, 2.5);
    Drovik_object_unset_falling_from_track(object);
    // Null height and mode outputs are passed, and only the flag, now 0, is read.
    Drovik_object_get_falling_from_track_params(object, &falling, nullptr, nullptr);
    EXPECT_EQ(falling, 0);
}

}  // namespace
