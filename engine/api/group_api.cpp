// Group family: listing, naming and nesting groups, walking, transforming, aligning, colouring,
// lighting, texturing, copying and reducing their polygons, and the dynamic-object values they keep.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "api/polygon_group_tables.h"
#include "foundation/errors.h"
#include "foundation/strings.h"
#include "world/camera.h"
#include "world/chase.h"
#include "world/group.h"
#include "world/light.h"
#include "world/polygon.h"
#include "world/polygon_fill.h"
#include "world/polygon_geometry.h"

namespace {

namespace texts {
// Message texts for warning_box and api_log_line. Those that begin with a colon are tails:
// log_named and box_named put the export's check name in front of them, so one tail serves every
// export that uses it.
inline constexpr const char* create_null = "Drovik_group_create: got a NULL string\n";
inline constexpr const char* null_handle = ": got a NULL handle\n";
inline constexpr const char* cant_be_null = ": group_handle cant be NULL\n";
inline constexpr const char* set_name_null = "Drovik_group_set_name: got a NULL handle or null name\n";
inline constexpr const char* triangles_null = "Drovik_group_create_copy_made_of_triangles:\ngroup handle cant be NULL\n";
inline constexpr const char* reduced_internal = "Drovik_group_create_reduced_copy: internal error\n";
inline constexpr const char* illegal_space = ":\n Illegal space_flag!!\n";
inline constexpr const char* illegal_axis = ":\n Illegal axis_flag!!\n";
inline constexpr const char* mutual_failed = ": polygon_get_mutual_axis_systems failed\n";
inline constexpr const char* inverse_failed = ": failed inverting the matrix\n";
inline constexpr const char* axes_null = "Drovik_group_rotate_to_match_axis_system: polygon handle is NULL\n";
inline constexpr const char* match_repeats = "Drovik_group_match_bitmap: bad params (repeat_x<=0 || repeat_y<=0)\n";
inline constexpr const char* fixed_repeats =
    "Drovik_group_wrap_a_bitmap_fixed: bad params (repeat_x<=0 || repeat_y<=0)\n";
inline constexpr const char* wrap_deltas = "Drovik_group_match_bitmap: delta_y==0 || delta_x==0\n";
inline constexpr const char* bad_direction = "Drovik_group_light_group: bad direction\n";
inline constexpr const char* disabled = "disabled";
inline constexpr const char* enabled = "enabled";
inline constexpr const char* turn2x = "turn2x";
inline constexpr const char* turn2x_suffix = "_turn2x";
}  // namespace texts

// Multiplying by this turns degrees into radians, since it is pi/180. For example, 90 degrees
// becomes about 1.5708 and 180 degrees about 3.14159. The physics rotation getter divides by it to
// turn the stored values back into degrees.
constexpr double radians_per_degree = 0.017453292519943295;
// The tolerance that Drovik_group_create_reduced_copy hands to Drovik_group_reduce_polygons_count
// after the copy's points are snapped to the grid.
constexpr double reduce_tolerance = 0.001;
// The space_flag values that space_frame accepts. space_own also needs a non-NULL group, and
// space_camera needs a current camera to have any effect. Any other value is refused with the
// illegal-space box.
constexpr int space_world = 0, space_own = 1, space_camera = 2;

// The joined text lives in a temporary std::string, so its c_str pointer is valid only for the
// duration of the api_log_line call.
void log_named(const char* name, const char* tail) { api_log_line((std::string(name) + tail).c_str()); }

void box_named(const char* name, const char* tail) { warning_box((std::string(name) + tail).c_str()); }

// Each export passes its own __func__, so the row is looked up in group_exports under the
// function's own name.
const api_export_row& row_of(const char* export_name) { return api_export_row_of(group_exports, export_name); }

// The group family's prologue (api_with_record); a NULL group is the whole world.
template <typename Work>
auto with_group(const char* export_name, DROVIK_HANDLE handle, Work&& work) {
    // The work runs even for a NULL handle and then gets a NULL group. Each lambda that reaches
    // this path must decide for itself what NULL means, as Drovik_group_set_name and
    // Drovik_group_create_copy_made_of_triangles do.
    return api_with_record<group>(row_of(export_name), handle, DROVIK_KIND_GROUP, work);
}

// The same for exports that need a group record: NULL is refused, with the box `tail` when given.
template <typename Work>
auto with_group_record(const char* export_name, DROVIK_HANDLE handle, const char* tail, Work&& work) {
    // The refusal test is true only for a NULL group. A null tail skips the box, so exports such
    // as the physics and control ones turn NULL away without a message. The box text is the row's
    // check name followed by the tail.
    const auto refused = [tail](group* g, const api_export_row& row) {
        if (!g && tail) box_named(row.check_name, tail);
        return !g;
    };
    return api_with_record<group>(row_of(export_name), handle, DROVIK_KIND_GROUP, refused, work);
}

// The editor-only transformations.
template <typename Work>
auto with_editor_group(const char* export_name, DROVIK_HANDLE handle, Work&& work) {
    // The refusal depends only on editor mode, never on the handle. A NULL group therefore passes
    // through, and the editor transformations then act on the world's polygons and its rotate
    // reference point.
    const auto refused = [](group*, const api_export_row& row) {
        return !api_editor_only_guard(row.check_name, engine_state.editor_mode != 0);
    };
    return api_with_record<group>(row_of(export_name), handle, DROVIK_KIND_GROUP, refused, work);
}

// Returns the handle as a polygon only when api_check_handle accepts it with the polygon kind, and
// otherwise nullptr. The exports that use it mostly answer 0 and change nothing on nullptr.
polygon* polygon_of(const char* check_name, DROVIK_HANDLE handle) {
    return api_check_handle(handle, check_name, DROVIK_KIND_POLYGON) ? static_cast<polygon*>(handle) : nullptr;
}

// Takes a snapshot of the group's polygons before any caller acts on them. Because of this,
// Drovik_group_create_reduced_copy can delete a polygon inside its loop without breaking the
// group_get_first_polygon/group_get_next_polygon walk.
std::vector<polygon*> members(const group* g) {
    std::vector<polygon*> out;
    for (polygon* p = group_get_first_polygon(g); p; p = group_get_next_polygon(g, p)) out.push_back(p);
    return out;
}

// Every member polygon's field takes the value; 0.
int set_on_members(const char* export_name, DROVIK_HANDLE handle, int32_t polygon::*field, int value) {
    // The field is a pointer to member, so one body serves the ambient, diffuse and specular
    // setters. The value is stored unchecked in each member.
    return with_group(export_name, handle, [=](group* g) {
        for (polygon* p : members(g)) p->*field = value;
        return 0;
    });
}

// The physics values: a NULL group is refused without a word.
double read_physics(const char* export_name, DROVIK_HANDLE handle, double group::*field) {
    // Passing no tail makes a NULL handle a refusal without a box. What the caller then receives
    // comes from api_with_record, not from this lambda.
    return with_group_record(export_name, handle, nullptr, [field](group* g) { return g->*field; });
}

int store_physics(const char* export_name, DROVIK_HANDLE handle, double group::*field, double value) {
    return with_group_record(export_name, handle, nullptr, [=](group* g, const api_export_row& row) {
        // A non-finite value is refused before the store, so on -1 the field keeps its old value.
        if (!api_finite_guard(row.check_name, {value})) return -1;
        g->*field = value;
        return 0;
    });
}

vec3 reference_point(const group* g) {
    // A real group turns around its own centre, and NULL (the world) uses
    // engine_state.world_rotate_reference. The three values are copied out into a vec3.
    const double* r = g ? g->centre : engine_state.world_rotate_reference;
    return {r[0], r[1], r[2]};
}

// Every member is transformed about the same centre with the same matrix, so the group keeps its
// shape relative to that centre.
void transform_members(const group* g, const vec3& centre, const mat4& m) {
    for (polygon* p : members(g)) polygon_transform(p, centre, m);
}

// The box holds the minimum x, y, z in slots 0 to 2 and the maximum in slots 3 to 5, and each axis
// is averaged separately. For example, the box {0,0,0, 4,2,6} gives the centre {2,1,3}.
vec3 box_centre(const group* g) {
    double box[6];
    group_get_bounding_box(g, box);
    return {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
}

// Moves the members and the rotate reference points of the tree (the world's too for NULL).
void move_tree(const group* g, const vec3& offset) {
    // Polygons move first. Then every group that group_is_included reports as inside g has its
    // centre shifted by the same offset, so rotate reference points stay with the geometry they
    // belong to.
    for (polygon* p : members(g)) polygon_move(p, offset);
    for (group* other = engine_state.groups; other; other = other->next) {
        if (!group_is_included(other, g)) continue;
        other->centre[0] += offset.x;
        other->centre[1] += offset.y;
        other->centre[2] += offset.z;
    }
    // Only a NULL group, the whole world, also carries the world rotate reference point along.
    if (!g) {
        engine_state.world_rotate_reference[0] += offset.x;
        engine_state.world_rotate_reference[1] += offset.y;
        engine_state.world_rotate_reference[2] += offset.z;
    }
}

// Starts from identity and writes the three vectors into rows 0 to 2, columns 0 to 2. Row 3 and
// column 3 stay as in identity, so the result has no translation part.
mat4 rows_of(const vec3& x, const vec3& y, const vec3& z) {
    mat4 m;
    matrix_identity(m);
    const vec3 axes[3] = {x, y, z};
    for (int r = 0; r < 3; ++r) {
        m.m[r][0] = axes[r].x;
        m.m[r][1] = axes[r].y;
        m.m[r][2] = axes[r].z;
    }
    return m;
}

// The current camera's axes as rows, false without a current camera.
bool camera_axes(mat4& out) {
    const camera* c = get_current_camera();
    // Without a current camera the axes are left unwritten. space_frame then reports has_axes as
    // false, and the camera-space exports do nothing and return 0.
    if (!c) return false;
    vec3 x, y, z;
    camera_get_axes(c, x, y, z);
    out = rows_of(x, y, z);
    return true;
}

// The group's own axes as rows (rotation part only), false when they cannot be built.
bool own_axes(group* g, mat4& out) {
    // Fails for a NULL group or when group_calculate_axis_system returns nonzero. Only the
    // rotation part of axis_system is copied into an identity matrix, so any translation it holds
    // is dropped.
    if (!g || group_calculate_axis_system(g) != 0) return false;
    matrix_identity(out);
    matrix_copy_rotation(out, g->axis_system);
    return true;
}

// m expressed in the frame whose axes are the rows of `axes`: inverse(axes) x m x axes.
bool in_frame(mat4& m, const mat4& axes) {
    // If the axes cannot be inverted, m is left as it was. Drovik_group_rotate and
    // Drovik_group_scale ignore the false result, so a singular frame makes them apply the plain
    // world-space matrix.
    mat4 inverse, step;
    if (matrix3_inverse(inverse, axes) != 0) return false;
    matrix_multiply(step, inverse, m);
    matrix_multiply(m, step, axes);
    return true;
}

// The turn that takes the rows of `from` onto the rows of `to`: inverse(from) x to.
bool turn_between(mat4& out, const mat4& from, const mat4& to) {
    // When from and to are equal the product is identity, so the group is not turned. On an
    // inversion failure out is not written.
    mat4 inverse;
    if (matrix3_inverse(inverse, from) != 0) return false;
    matrix_multiply(out, inverse, to);
    return true;
}

// A group with a rotated member only scales: the rows' lengths on the diagonal.
void keep_rotated_upright(const group* g, mat4& m) {
    // Each row's length is measured and the matrix is replaced by a diagonal scale. Every row of a
    // pure rotation has length 1, so any turn built by Drovik_group_rotate becomes identity here
    // and the members are not turned at all.
    if (!group_is_rotation_enabled(g)) return;
    mat4 scale;
    matrix_scale(scale, {vec_length({m.m[0][0], m.m[0][1], m.m[0][2]}), vec_length({m.m[1][0], m.m[1][1], m.m[1][2]}),
                         vec_length({m.m[2][0], m.m[2][1], m.m[2][2]})});
    m = scale;
}

// The space a transformation is expressed in, false (after the box) for a space it cannot use.
bool space_frame(const char* name, group* g, int space, mat4& axes, bool& has_axes) {
    // World space needs no axes. Own space with a NULL group falls through to the illegal-space
    // box. Own or camera space whose axes cannot be built still returns true but with has_axes
    // false, and each caller decides what that means.
    has_axes = false;
    if (space == space_world) return true;
    if (space == space_own && g) {
        has_axes = own_axes(g, axes);
        return true;
    }
    if (space == space_camera) {
        has_axes = camera_axes(axes);
        return true;
    }
    box_named(name, texts::illegal_space);
    return false;
}

void delete_tree(group* g) {
    // Each recursive delete changes engine_state.groups, so the scan starts over after every
    // removal. It ends only when a full pass finds no group whose father is g. Children thus go
    // depth first, and g itself is deleted last.
    for (bool found = true; found;) {
        found = false;
        for (group* child = engine_state.groups; child; child = child->next) {
            if (child->father == g) {
                delete_tree(child);
                found = true;
                break;
            }
        }
    }
    group_delete(&engine_state.groups, g);
}

// An axis system from a polygon's normal and the line direction: x along the line.
bool line_axes(const polygon* p, const vec3& along, bool flip, mat4& out) {
    // The x axis runs along the line, which the caller has already normalized. The y axis is the
    // normal with its part along the line removed. For example, normal (0,0,1) with along (1,0,0)
    // gives a dot product of 0, so y = (0,0,1) and z = along × y = (0,-1,0).
    vec3 normal = polygon_normal(p);
    if (flip) vec_negate(normal);
    vec3 y = normal;
    vec3 part;
    vec_scale(part, vec_dot(normal, along), along);
    vec_sub(y, part);
    // When the normal runs along the line nothing perpendicular remains, and a nonzero result from
    // vec_normalize refuses the axes.
    if (vec_normalize(y) != 0) return false;
    out = rows_of(along, y, vec_cross(along, y));
    return true;
}

// Runs work with the target polygon's normal negated when flip is 1, then restores it.
template <typename Work>
auto with_flipped(polygon* target, int flip, Work work) {
    // Only the value 1 negates, so any other nonzero flip value leaves the normal as it is.
    // Negating all four plane coefficients reverses the normal while the plane keeps the same
    // points.
    const bool negate = flip == 1;
    if (negate) {
        for (int k = 0; k < 4; ++k) target->plane[k] = -target->plane[k];
    }
    auto result = work();
    // The negation is undone after work returns, so the target polygon's plane ends as it began.
    if (negate) {
        for (int k = 0; k < 4; ++k) target->plane[k] = -target->plane[k];
    }
    return result;
}

int wrap_members(const group* g, bitmap_texture* bitmap, double repeat_x, double repeat_y, const vec3& low,
                 const vec3& high) {
    // A zero width in x or y is refused before any member is touched. The z extent is not checked
    // here.
    if (high.y - low.y == 0 || high.x - low.x == 0) {
        api_log_line(texts::wrap_deltas);
        return -1;
    }
    for (polygon* p : members(g)) {
        api_wrap_cords(p, repeat_x, repeat_y, low, high);
        polygon_set_bitmap_fill(p, bitmap);
    }
    return 0;
}

int read3(const double* source, double* out) {
    // A NULL destination gives -1. Otherwise exactly three doubles are copied from the group's
    // array.
    if (!out) return -1;
    std::copy(source, source + 3, out);
    return 0;
}

// The name and offset of the group's track or chase part; a NULL group is refused with a box.
template <typename Part>
const char* read_part_name(const char* export_name, DROVIK_HANDLE handle, Part group::*part) {
    // Returns the group's own name pointer, not a copy. A NULL handle is refused with the
    // null-handle box.
    return with_group_record(export_name, handle, texts::null_handle,
                             [part](group* g) -> const char* { return (g->*part).name; });
}

template <typename Part>
int store_part_name(const char* export_name, DROVIK_HANDLE handle, Part group::*part, const char* name) {
    return with_group_record(export_name, handle, texts::null_handle, [=](group* g) {
        // The part's name is stored through jstrcpy_with_allocating. Its result is not looked at,
        // so the export answers 0 once a record is found.
        jstrcpy_with_allocating(&(g->*part).name, name);
        return 0;
    });
}

template <typename Part>
int read_part_offset(const char* export_name, DROVIK_HANDLE handle, Part group::*part, double offset[3]) {
    // A NULL offset array reaches read3 and gives -1 without touching the group.
    return with_group_record(export_name, handle, texts::null_handle,
                             [=](group* g) { return read3((g->*part).offset, offset); });
}

template <typename Part>
int store_part_offset(const char* export_name, DROVIK_HANDLE handle, Part group::*part, const double offset[3]) {
    return with_group_record(export_name, handle, texts::null_handle, [=](group* g, const api_export_row& row) {
        // The export's check name goes to api_take3 together with the group's offset array as the
        // destination.
        return api_take3(row.check_name, (g->*part).offset, offset);
    });
}

}  // namespace

DROVIK_API DROVIK_HANDLE Drovik_group_create(const char* name) {
    // engine_guard is held for the whole call. A NULL name gets the box and nullptr before
    // group_create runs. group_create receives the head pointer's address so the new group can be
    // linked into engine_state.groups.
    engine_guard guard;
    if (!name) {
        warning_box(texts::create_null);
        return nullptr;
    }
    return group_create(&engine_state.groups, name);
}

DROVIK_API DROVIK_HANDLE Drovik_group_get_first_group() {
    engine_guard guard;
    // The head of the engine's group list, which is nullptr when no group exists.
    return engine_state.groups;
}

DROVIK_API DROVIK_HANDLE Drovik_group_get_next(DROVIK_HANDLE group_handle) {
    // Here NULL would mean the world, which has no next link, so it is refused with the
    // null-handle box.
    return with_group_record(__func__, group_handle, texts::null_handle,
                             [](group* g) -> DROVIK_HANDLE { return g->next; });
}

DROVIK_API DROVIK_HANDLE Drovik_group_get_using_name(const char* name) {
    engine_guard guard;
    // Searches engine_state.groups from the head. The name is handed on without a NULL check.
    return group_find_by_name(engine_state.groups, name);
}

DROVIK_API const char* Drovik_group_get_name(DROVIK_HANDLE group_handle) {
    return with_group_record(__func__, group_handle, texts::null_handle,
                             [](group* g) -> const char* { return g->name; });
}

DROVIK_API int Drovik_group_set_name(DROVIK_HANDLE group_handle, const char* name) {
    // Uses the world-accepting prologue, so a NULL group, a NULL name and an empty name are all
    // refused here with the same box.
    return with_group(__func__, group_handle, [&](group* g) {
        if (!g || !name || !*name) {
            warning_box(texts::set_name_null);
            return -1;
        }
        return group_rename(g, name);
    });
}

DROVIK_API DROVIK_HANDLE Drovik_group_get_father_group(DROVIK_HANDLE group_handle) {
    return with_group_record(__func__, group_handle, texts::null_handle,
                             [](group* g) -> DROVIK_HANDLE { return g->father; });
}

DROVIK_API int Drovik_group_set_father_group(DROVIK_HANDLE group_handle, DROVIK_HANDLE father) {
    // The father handle must pass the group-kind check. Otherwise the refusal value comes from
    // api_failed_check for this row and the group keeps its father.
    const auto set_father = [&](group* g, const api_export_row& row) -> int {
        if (!api_check_handle(father, row.check_name, DROVIK_KIND_GROUP)) return api_failed_check(row);
        return group_set_father_group(g, static_cast<group*>(father));
    };
    return with_group_record(__func__, group_handle, texts::null_handle, set_father);
}

DROVIK_API int Drovik_group_is_groupA_included_in_groupB(DROVIK_HANDLE group_a, DROVIK_HANDLE group_b) {
    // group_a may be NULL (the world), but group_b must pass the group-kind check. Otherwise -1,
    // which differs from the 0 and 1 that group_is_included normally gives.
    return with_group(__func__, group_a, [group_b](group* a, const api_export_row& row) {
        if (!api_check_handle(group_b, row.check_name, DROVIK_KIND_GROUP)) return -1;
        return group_is_included(a, static_cast<group*>(group_b));
    });
}

DROVIK_API DROVIK_HANDLE Drovik_group_get_first_polygon(DROVIK_HANDLE group_handle) {
    return with_group(__func__, group_handle, [](group* g) -> DROVIK_HANDLE { return group_get_first_polygon(g); });
}

DROVIK_API DROVIK_HANDLE Drovik_group_get_next_polygon(DROVIK_HANDLE group_handle, DROVIK_HANDLE polygon_handle) {
    // A polygon handle that fails the check gives nullptr instead of advancing the walk.
    return with_group(__func__, group_handle, [polygon_handle](group* g, const api_export_row& row) -> DROVIK_HANDLE {
        const polygon* p = polygon_of(row.check_name, polygon_handle);
        return p ? group_get_next_polygon(g, p) : nullptr;
    });
}

DROVIK_API int Drovik_group_get_number_of_polygons(DROVIK_HANDLE group_handle) {
    return with_group(__func__, group_handle, [](group* g) { return group_get_number_of_polygons(g); });
}

DROVIK_API int Drovik_group_ungroup(DROVIK_HANDLE group_handle) {
    // Only group_delete runs here. Unlike Drovik_group_delete_members, this function itself
    // neither walks nor deletes any polygon.
    return with_group_record(__func__, group_handle, texts::null_handle,
                             [](group* g) { return group_delete(&engine_state.groups, g); });
}

DROVIK_API int Drovik_group_delete_members(DROVIK_HANDLE group_handle) {
    return with_editor_group(__func__, group_handle, [](group* g) {
        // Polygons are gathered first from the main module's root list and deleted afterwards.
        // Deleting inside the walk would follow p->next from a deleted polygon.
        std::vector<polygon*> doomed;
        const module* main = engine_state.main_module;
        for (polygon* p = main && main->root ? main->root->polygons : nullptr; p; p = p->next) {
            if (group_is_included(p->owner_group, g)) doomed.push_back(p);
        }
        // The result counts only the deletions that Drovik_polygon_delete reported as 0. Failed
        // deletions are left out.
        int count = 0;
        for (polygon* p : doomed) {
            if (Drovik_polygon_delete(p) == 0) count++;
        }
        // A real group is removed together with every descendant group through delete_tree. NULL
        // hands nullptr straight to group_delete.
        if (g) {
            delete_tree(g);
        } else {
            group_delete(&engine_state.groups, nullptr);
        }
        return count;
    });
}

DROVIK_API DROVIK_HANDLE Drovik_group_duplicate_tree(DROVIK_HANDLE group_handle) {
    // The copy hangs under the same father as the source, so it sits at the same level of the
    // tree.
    return with_group_record(__func__, group_handle, texts::cant_be_null,
                             [](group* g) -> DROVIK_HANDLE { return group_duplicate_tree(g, g->father); });
}

DROVIK_API DROVIK_HANDLE Drovik_group_create_copy_made_of_triangles(DROVIK_HANDLE group_handle) {
    return with_group(__func__, group_handle, [](group* g, const api_export_row& row) -> group* {
        // NULL is refused with this export's own box before the world and editor guards run.
        if (!g) {
            warning_box(texts::triangles_null);
            return nullptr;
        }
        if (!api_world_guard(row.check_name) || !api_editor_only_guard(row.check_name, engine_state.editor_mode != 0)) {
            return nullptr;
        }
        return group_duplicate_tree_triangled(g, g->father);
    });
}

DROVIK_API DROVIK_HANDLE Drovik_group_create_reduced_copy(DROVIK_HANDLE group_handle, double grid) {
    // The lambda ignores its group pointer and passes group_handle to the triangles export again.
    // That export's NULL, world and editor refusals come back here as nullptr.
    return with_group(__func__, group_handle, [&](group*, const api_export_row& row) -> group* {
        if (!api_finite_guard(row.check_name, {grid})) return nullptr;
        group* copy = static_cast<group*>(Drovik_group_create_copy_made_of_triangles(group_handle));
        // A grid of 0 skips snapping, which would otherwise divide by zero, and returns the plain
        // triangle copy.
        if (!copy || grid == 0) return copy;
        for (polygon* p : members(copy)) {
            for (point* pt = p->points; pt; pt = pt->next) {
                // Each coordinate is rounded to the nearest multiple of grid. For example, with
                // grid 0.5: 1.3 gives floor(3.1) = 3, so 1.5, and -1.3 gives floor(-2.1) = -3, so
                // -1.5.
                for (double* v : {&pt->x, &pt->y, &pt->z}) *v = grid * std::floor(*v / grid + 0.5);
            }
            // Snapping can make points meet, and any triangle that polygon_is_valid then rejects
            // is deleted from the copy.
            if (!polygon_is_valid(p)) Drovik_polygon_delete(p);
        }
        // A failed reduction is only logged. The snapped copy is still returned.
        if (Drovik_group_reduce_polygons_count(copy, reduce_tolerance) == -1) api_log_line(texts::reduced_internal);
        return copy;
    });
}

DROVIK_API int Drovik_group_is_static(DROVIK_HANDLE group_handle) {
    // The world (NULL) always counts as static. A group counts as dynamic only while
    // holds_object_parameters is set.
    return with_group(__func__, group_handle, [](group* g) { return !g || !g->holds_object_parameters ? 1 : 0; });
}

DROVIK_API int Drovik_group_set_static(DROVIK_HANDLE group_handle) {
    return with_group(__func__, group_handle, [](group* g) {
        // NULL is accepted and changes nothing, but the answer is still 0.
        if (g) g->holds_object_parameters = 0;
        return 0;
    });
}

DROVIK_API int Drovik_group_set_dynamic(DROVIK_HANDLE group_handle) {
    return with_group_record(__func__, group_handle, texts::cant_be_null, [](group* g) {
        g->holds_object_parameters = 1;
        return 0;
    });
}

DROVIK_API int Drovik_group_load_as_disabled(DROVIK_HANDLE group_handle, int flag) {
    return with_group_record(__func__, group_handle, texts::cant_be_null, [flag](group* g) {
        // object_type is rebuilt from scratch, keeping only a turn2x marker. For example,
        // "enabled_turn2x" with flag 1 becomes "disabled_turn2x", and any other text in the old
        // type is dropped.
        std::string type = flag ? texts::disabled : texts::enabled;
        if (g->object_type && jstristr(g->object_type, texts::turn2x)) type += texts::turn2x_suffix;
        return jstrcpy_with_allocating(&g->object_type, type.c_str()) ? 0 : -1;
    });
}

DROVIK_API int Drovik_group_get_load_as_disabled_status(DROVIK_HANDLE group_handle) {
    return with_group(__func__, group_handle, [](group* g, const api_export_row& row) {
        if (!g) {
            box_named(row.check_name, texts::cant_be_null);
            return 1;  // the whole world counts as disabled, as callers have always seen
        }
        // The whole string is compared with "disabled", so a type of "disabled_turn2x" written by
        // Drovik_group_load_as_disabled reads back as 0.
        return g->object_type && jstricmp(g->object_type, texts::disabled) == 0 ? 1 : 0;
    });
}

DROVIK_API int Drovik_group_set_control_number(DROVIK_HANDLE group_handle, int number) {
    // No tail means a NULL handle is refused without a box. The number is stored as given.
    return with_group_record(__func__, group_handle, nullptr, [number](group* g) {
        g->control = number;
        return 0;
    });
}

DROVIK_API int Drovik_group_get_control_number(DROVIK_HANDLE group_handle) {
    return with_group_record(__func__, group_handle, nullptr, [](group* g) { return int(g->control); });
}

DROVIK_API int Drovik_group_get_bounding_box(DROVIK_HANDLE group_handle, double box[6]) {
    return with_group(__func__, group_handle, [box](group* g) {
        // A NULL box array gives -1. Otherwise the six slots are filled with the minimum then the
        // maximum corner, as box_centre reads them.
        if (!box) return -1;
        group_get_bounding_box(g, box);
        return 0;
    });
}

DROVIK_API int Drovik_group_get_center_of_mass(DROVIK_HANDLE group_handle, double out[3]) {
    // The value is the bounding box centre from box_centre. It is not weighted by the polygons'
    // points or areas.
    return with_group(__func__, group_handle, [out](group* g) {
        if (!out) return -1;
        api_store_vec(out, box_centre(g));
        return 0;
    });
}

DROVIK_API int Drovik_group_get_location(DROVIK_HANDLE group_handle, double* x, double* y, double* z) {
    // Returns the same box centre. Each output pointer is optional, and the answer is 0 even when
    // all three are NULL.
    return with_group(__func__, group_handle, [=](group* g) {
        const vec3 c = box_centre(g);
        if (x) *x = c.x;
        if (y) *y = c.y;
        if (z) *z = c.z;
        return 0;
    });
}

DROVIK_API int Drovik_group_get_dimensions(DROVIK_HANDLE group_handle, double out[3]) {
    return with_group(__func__, group_handle, [out](group* g) {
        if (!out) return -1;
        // out is zeroed first, so every failure path below and an empty group leave {0,0,0}
        // behind.
        api_store_vec(out, {0, 0, 0});
        mat4 axes, inverse;
        // own_axes fails for NULL, so the world has no dimensions here and gets -1.
        if (!own_axes(g, axes) || matrix3_inverse(inverse, axes) != 0) return -1;
        vec3 low{1e200, 1e200, 1e200}, high{-1e200, -1e200, -1e200};
        for (const polygon* p : members(g)) {
            for (const point* pt = p->points; pt; pt = pt->next) {
                vec3 local;
                // Each point is mapped into the group's own axes through the inverse rotation
                // before the extremes are taken. The result is therefore the size along the
                // group's axes, not along world x, y and z.
                vec_mul_rotation(local, point_position(pt), inverse);
                low = {std::min(low.x, local.x), std::min(low.y, local.y), std::min(low.z, local.z)};
                high = {std::max(high.x, local.x), std::max(high.y, local.y), std::max(high.z, local.z)};
            }
        }
        // No point was seen, so low stays above high. Answering 0 keeps the zeroed output.
        if (low.x > high.x) return 0;
        vec_sub(high, low);
        api_store_vec(out, high);
        return 0;
    });
}

DROVIK_API int Drovik_group_get_rotate_reference_point(DROVIK_HANDLE group_handle, double out[3]) {
    return with_group(__func__, group_handle, [out](group* g) {
        if (!out) return -1;
        api_store_vec(out, reference_point(g));
        return 0;
    });
}

DROVIK_API int Drovik_group_set_rotate_reference_point(DROVIK_HANDLE group_handle, const double point_in[3]) {
    return with_group(__func__, group_handle, [=](group* g, const api_export_row& row) {
        // A real group's centre is overwritten, and NULL overwrites the world rotate reference
        // point that reference_point reads.
        return api_take3(row.check_name, g ? g->centre : engine_state.world_rotate_reference, point_in);
    });
}

DROVIK_API int Drovik_group_calculate_axis_system(DROVIK_HANDLE group_handle, double x_axis[3], double y_axis[3],
                                                  double z_axis[3]) {
    return with_group_record(__func__, group_handle, nullptr, [=](group* g) {
        // The axis system is computed first. Row r of axis_system is copied into output r even
        // when the result is nonzero, and that result is passed back to the caller.
        const int result = group_calculate_axis_system(g);
        double* outs[3] = {x_axis, y_axis, z_axis};
        for (int r = 0; r < 3; ++r) {
            // Each output is optional, so a NULL pointer just skips that axis.
            if (outs[r]) std::copy(g->axis_system.m[r], g->axis_system.m[r] + 3, outs[r]);
        }
        return result;
    });
}

DROVIK_API int Drovik_group_convert_point_to_world_space(DROVIK_HANDLE group_handle, const double in[3],
                                                         double out[3]) {
    return with_group_record(__func__, group_handle, nullptr, [=](group* g, const api_export_row& row) {
        mat4 axes;
        // Only the rotation part of the group's axes is applied and no offset is added. This maps
        // a direction given in group axes into world axes, not a point relative to the group's
        // centre.
        if (!in || !out || !api_finite_guard(row.check_name, 3, {in}) || !own_axes(g, axes)) return -1;
        vec3 v;
        vec_mul_rotation(v, api_vec(in), axes);
        api_store_vec(out, v);
        return 0;
    });
}

DROVIK_API int Drovik_group_convert_point_to_group_space(DROVIK_HANDLE group_handle, const double in[3],
                                                         double out[3]) {
    return with_group_record(__func__, group_handle, nullptr, [=](group* g, const api_export_row& row) {
        mat4 axes, inverse;
        // The inverse of the same rotation runs the other way. A matrix that cannot be inverted
        // refuses the call with -1 and leaves out unwritten.
        if (!in || !out || !api_finite_guard(row.check_name, 3, {in}) || !own_axes(g, axes) ||
            matrix3_inverse(inverse, axes) != 0) {
            return -1;
        }
        vec3 v;
        vec_mul_rotation(v, api_vec(in), inverse);
        api_store_vec(out, v);
        return 0;
    });
}

DROVIK_API DROVIK_HANDLE Drovik_group_get_bottom_polygon(DROVIK_HANDLE group_handle) {
    return with_group(__func__, group_handle, [](group* g) -> DROVIK_HANDLE {
        // Returns whichever polygon group_get_polygon_by_orientation finds with that mark.
        // Drovik_group_set_orientation is the export that sets those marks.
        return group_get_polygon_by_orientation(g, ORIENTATION_BOTTOM);
    });
}

DROVIK_API DROVIK_HANDLE Drovik_group_get_top_polygon(DROVIK_HANDLE group_handle) {
    return with_group(__func__, group_handle, [](group* g) -> DROVIK_HANDLE {
        return group_get_polygon_by_orientation(g, ORIENTATION_TOP);
    });
}

DROVIK_API DROVIK_HANDLE Drovik_group_get_front_polygon(DROVIK_HANDLE group_handle) {
    return with_group(__func__, group_handle, [](group* g) -> DROVIK_HANDLE {
        return group_get_polygon_by_orientation(g, ORIENTATION_FRONT);
    });
}

DROVIK_API DROVIK_HANDLE Drovik_group_get_back_polygon(DROVIK_HANDLE group_handle) {
    return with_group(__func__, group_handle, [](group* g) -> DROVIK_HANDLE {
        return group_get_polygon_by_orientation(g, ORIENTATION_BACK);
    });
}

DROVIK_API int Drovik_group_is_bitmap_used(DROVIK_HANDLE group_handle, DROVIK_HANDLE bitmap) {
    return with_editor_group(__func__, group_handle, [bitmap](group* g, const api_export_row& row) {
        // A bitmap handle that fails the check answers 0 (not used) rather than an error value.
        if (!api_check_handle(bitmap, row.check_name, DROVIK_KIND_BITMAP)) return 0;
        return group_is_bitmap_used(g, static_cast<bitmap_texture*>(bitmap));
    });
}

DROVIK_API int Drovik_group_count_intersections(DROVIK_HANDLE group_a, DROVIK_HANDLE group_b) {
    // Checked silently: a bad handle counts nothing.
    return with_group(__func__, group_a, [&](group* a, const api_export_row& row) -> int {
        if (!api_check_handle(group_b, row.check_name, DROVIK_KIND_GROUP)) return api_failed_check(row);
        return group_count_intersections(a, static_cast<group*>(group_b));
    });
}

DROVIK_API int Drovik_group_is_rotation_enabled(DROVIK_HANDLE group_handle) {
    // The mapping is inverted: 0 when group_is_rotation_enabled is true, and 1 otherwise.
    return with_group(__func__, group_handle, [](group* g) { return group_is_rotation_enabled(g) ? 0 : 1; });
}

DROVIK_API int Drovik_group_rotate(DROVIK_HANDLE group_handle, double degrees, int space_flag, int axis_flag) {
    return with_editor_group(__func__, group_handle, [=](group* g, const api_export_row& row) {
        const char* name = row.check_name;
        // The checks run in this order: finite degrees, then a usable space, then the axis. So a
        // bad space is boxed before a bad axis is.
        if (!api_finite_guard(name, {degrees})) return -1;
        mat4 axes;
        bool has_axes = false;
        if (!space_frame(name, g, space_flag, axes, has_axes)) return -1;
        if (axis_flag < 0 || axis_flag > 2) {
            box_named(name, texts::illegal_axis);
            return -1;
        }
        // Camera space without a current camera leaves the group as it is and counts as success.
        if (space_flag == space_camera && !has_axes) return 0;
        mat4 r;
        // The three rotation builders are indexed by axis_flag, which is known by now to be 0, 1
        // or 2 (x, y, z).
        void (*const turns[3])(mat4&, double) = {matrix_rotation_x, matrix_rotation_y, matrix_rotation_z};
        turns[axis_flag](r, degrees * radians_per_degree);
        // In own or camera space the turn is expressed in that frame. When own axes could not be
        // built, has_axes is false and the turn stays in world space.
        if (has_axes) in_frame(r, axes);
        keep_rotated_upright(g, r);
        // The turn is applied about the group's rotate reference point, or the world's reference
        // point for NULL, and not about the box centre.
        transform_members(g, reference_point(g), r);
        return 0;
    });
}

DROVIK_API int Drovik_group_rotate_using_matrix(DROVIK_HANDLE group_handle, const double matrix[9]) {
    return with_editor_group(__func__, group_handle, [=](group* g, const api_export_row& row) {
        if (!matrix || !api_finite_guard(row.check_name, 9, {matrix})) return -1;
        mat4 m;
        matrix_identity(m);
        // The nine values are read row by row: matrix[k] goes to row k/3, column k%3, so matrix[5]
        // lands in row 1, column 2. The fourth row and column stay as in identity, and no
        // upright-keeping step is applied.
        for (int k = 0; k < 9; ++k) m.m[k / 3][k % 3] = matrix[k];
        transform_members(g, reference_point(g), m);
        return 0;
    });
}

DROVIK_API int Drovik_group_transform_using_matrix4x4(DROVIK_HANDLE group_handle, const double matrix[16]) {
    return with_editor_group(__func__, group_handle, [=](group* g, const api_export_row& row) {
        if (!matrix || !api_finite_guard(row.check_name, 16, {matrix})) return -1;
        mat4 m;
        // All sixteen values are read row by row, so the caller's fourth row and column,
        // translation included, are used as given.
        for (int k = 0; k < 16; ++k) m.m[k / 4][k % 4] = matrix[k];
        transform_members(g, reference_point(g), m);
        return 0;
    });
}

DROVIK_API int Drovik_group_move(DROVIK_HANDLE group_handle, double offset[3], int space_flag) {
    return with_editor_group(__func__, group_handle, [=](group* g, const api_export_row& row) {
        const char* name = row.check_name;
        mat4 axes;
        bool has_axes = false;
        // The space is checked before the offset, so an illegal space gets its box even when the
        // offset is NULL.
        if (!space_frame(name, g, space_flag, axes, has_axes)) return -1;
        if (!offset || !api_finite_guard(name, 3, {offset})) return -1;
        if (space_flag == space_camera && !has_axes) return 0;
        vec3 v = api_vec(offset);
        // In own space the x and y rows of the group's axes are negated and the result is inverted
        // before the offset is mapped. If the axes were not built the call returns -1 and the
        // group does not move.
        if (space_flag == space_own) {
            // The group's axes taken with x and y negated, inverted.
            for (int r = 0; r < 2; ++r) {
                for (int c = 0; c < 3; ++c) axes.m[r][c] = -axes.m[r][c];
            }
            mat4 inverse;
            if (!has_axes || matrix3_inverse(inverse, axes) != 0) return -1;
            vec_mul_rotation(v, api_vec(offset), inverse);
        } else if (space_flag == space_camera) {
            vec_mul_rotation(v, api_vec(offset), axes);
        }
        // The caller's offset array is overwritten with the world-space offset actually applied.
        // This is why the parameter is not const.
        api_store_vec(offset, v);
        move_tree(g, v);
        return 0;
    });
}

DROVIK_API int Drovik_group_set_location(DROVIK_HANDLE group_handle, const double location[3]) {
    return with_editor_group(__func__, group_handle, [=](group* g, const api_export_row& row) {
        if (!location || !api_finite_guard(row.check_name, 3, {location})) return -1;
        vec3 offset = api_vec(location);
        // The move is the target minus the current box centre. For example, a centre of {2,1,3}
        // and a location of {5,1,3} move the tree by {3,0,0}.
        vec_sub(offset, box_centre(g));
        move_tree(g, offset);
        return 0;
    });
}

DROVIK_API int Drovik_group_scale(DROVIK_HANDLE group_handle, int space_flag, double sx, double sy, double sz) {
    return with_editor_group(__func__, group_handle, [=](group* g, const api_export_row& row) {
        const char* name = row.check_name;
        mat4 axes;
        bool has_axes = false;
        if (!space_frame(name, g, space_flag, axes, has_axes) || !api_finite_guard(name, {sx, sy, sz})) return -1;
        if (space_flag == space_camera && !has_axes) return 0;
        mat4 m;
        // Zero or negative factors are not refused. The scale runs about the box centre, not the
        // rotate reference point that the rotations use.
        matrix_scale(m, {sx, sy, sz});
        if (has_axes) in_frame(m, axes);
        transform_members(g, box_centre(g), m);
        return 0;
    });
}

DROVIK_API int Drovik_group_rotate_to_match_polygon(DROVIK_HANDLE group_handle, DROVIK_HANDLE own,
                                                    DROVIK_HANDLE target, int flip_flag) {
    return with_editor_group(__func__, group_handle, [=](group* g, const api_export_row& row) {
        const char* name = row.check_name;
        // The target is checked only when the own polygon passed. A failed check on either answers
        // 0 and leaves the group untouched.
        polygon* p = polygon_of(name, own);
        polygon* t = p ? polygon_of(name, target) : nullptr;
        if (!t) return 0;
        mat4 axes_own, axes_target, m;
        // flip_flag 1 computes the target's axes with its normal reversed. The target's plane is
        // restored before the turn is applied.
        const int found = with_flipped(t, flip_flag, [&] {
            return polygon_get_mutual_axis_systems(p, t, axes_own, axes_target);
        });
        if (found != 0) {
            log_named(name, texts::mutual_failed);
            return -1;
        }
        if (!turn_between(m, axes_own, axes_target)) {
            log_named(name, texts::inverse_failed);
            return -1;
        }
        transform_members(g, reference_point(g), m);
        return 0;
    });
}

DROVIK_API int Drovik_group_rotate_around_line_to_match_polygon(DROVIK_HANDLE group_handle, DROVIK_HANDLE own,
                                                                DROVIK_HANDLE target, int flip_flag,
                                                                const double line_a[3], const double line_b[3]) {
    return with_editor_group(__func__, group_handle, [=](group* g, const api_export_row& row) {
        const char* name = row.check_name;
        polygon* p = polygon_of(name, own);
        polygon* t = p ? polygon_of(name, target) : nullptr;
        if (!t) return 0;
        if (!line_a || !line_b || !api_finite_guard(name, 3, {line_a, line_b})) return -1;
        // The line runs from A to B. A zero-length line fails normalization and gives -1 before
        // any axes are built.
        vec3 along = api_vec(line_b);
        vec_sub(along, api_vec(line_a));
        mat4 axes_own, axes_target, m;
        // Both axis systems share the x axis along the line, so the turn between them keeps the
        // line fixed and only swings the polygon's normal around it.
        if (vec_normalize(along) != 0 || !line_axes(p, along, false, axes_own) ||
            !line_axes(t, along, flip_flag == 1, axes_target)) {
            return -1;
        }
        if (!turn_between(m, axes_own, axes_target)) {
            log_named(name, texts::inverse_failed);
            return -1;
        }
        // Turning about A keeps A in place.
        transform_members(g, api_vec(line_a), m);
        return 0;
    });
}

DROVIK_API int Drovik_group_rotate_to_match_direction(DROVIK_HANDLE group_handle, DROVIK_HANDLE polygon_handle,
                                                      const double direction[3]) {
    return with_editor_group(__func__, group_handle, [=](group* g, const api_export_row& row) {
        const char* messages = "Drovik_group_rotate_to_match_direction";
        const char* name = row.check_name;
        polygon* p = polygon_of(name, polygon_handle);
        if (!p) return 0;
        if (!direction || !api_finite_guard(name, 3, {direction})) return -1;
        vec3 towards = api_vec(direction);
        // A zero direction fails normalization and gives -1.
        if (vec_normalize(towards) != 0) return -1;
        mat4 axes_own, axes_direction, m;
        // These log lines use the fixed name in messages, not the row's check name.
        if (polygon_get_direction_axis_systems(p, towards, axes_own, axes_direction) != 0) {
            log_named(messages, texts::mutual_failed);
            return -1;
        }
        if (!turn_between(m, axes_own, axes_direction)) {
            log_named(messages, texts::inverse_failed);
            return -1;
        }
        transform_members(g, reference_point(g), m);
        return 0;
    });
}

DROVIK_API int Drovik_group_rotate_around_line(DROVIK_HANDLE group_handle, const double line_a[3],
                                               const double line_b[3], double degrees) {
    return with_editor_group(__func__, group_handle, [=](group* g, const api_export_row& row) {
        if (!line_a || !line_b || !api_finite_guard(row.check_name, 3, {line_a, line_b}) ||
            !api_finite_guard(row.check_name, {degrees})) {
            return -1;
        }
        mat4 m;
        // The degrees go to matrix_rotation_around_line as given, with no radians_per_degree
        // conversion as in Drovik_group_rotate. The members are then transformed about the origin.
        if (matrix_rotation_around_line(m, degrees, api_vec(line_a), api_vec(line_b)) != 0) return -1;
        transform_members(g, {0, 0, 0}, m);
        return 0;
    });
}

DROVIK_API int Drovik_group_rotate_to_match_axis_system(DROVIK_HANDLE group_handle, const double x_axis[3],
                                                        const double y_axis[3], const double z_axis[3]) {
    return with_editor_group(__func__, group_handle, [=](group* g, const api_export_row& row) {
        const char* name = row.check_name;
        if (!x_axis || !y_axis || !z_axis) {
            warning_box(texts::axes_null);
            return -1;
        }
        if (!api_finite_guard(name, 3, {x_axis, y_axis, z_axis})) return -1;
        vec3 x = api_vec(x_axis), y = api_vec(y_axis), z = api_vec(z_axis);
        mat4 from, m;
        // The three given axes must pass repair_basis. The group's own axes must then be
        // buildable, which fails for NULL, before the turn from them onto the given rows is
        // formed.
        if (repair_basis(x, y, z) != 0 || !own_axes(g, from)) return -1;
        if (!turn_between(m, from, rows_of(x, y, z))) {
            log_named(name, texts::inverse_failed);
            return -1;
        }
        transform_members(g, reference_point(g), m);
        return 0;
    });
}

DROVIK_API int Drovik_group_move_to_match_point(DROVIK_HANDLE group_handle, const double point_a[3],
                                                const double point_b[3]) {
    return with_editor_group(__func__, group_handle, [=](group* g, const api_export_row& row) {
        const char* name = row.check_name;
        // with_editor_group lets NULL through, so the world is refused here with a box.
        // Drovik_group_move still accepts it.
        if (!g || !point_a || !point_b) {
            box_named(name, texts::null_handle);
            return -1;
        }
        if (!api_finite_guard(name, 3, {point_a, point_b})) return -1;
        // The move is B minus A. For example, A = {1,0,0} and B = {4,2,0} shift the tree by
        // {3,2,0}.
        vec3 offset = api_vec(point_b);
        vec_sub(offset, api_vec(point_a));
        move_tree(g, offset);
        return 0;
    });
}

DROVIK_API int Drovik_group_set_orientation(DROVIK_HANDLE group_handle, DROVIK_HANDLE polygon_handle,
                                            int orientation) {
    return with_editor_group(__func__, group_handle, [=](group* g, const api_export_row& row) {
        polygon* marked = polygon_of(row.check_name, polygon_handle);
        if (!marked) return 0;
        // By default all four marks are cleared. For a top/bottom or front/back value only that
        // pair is cleared, so setting TOP keeps any FRONT mark.
        int cleared = ORIENTATION_TOP | ORIENTATION_BOTTOM | ORIENTATION_FRONT | ORIENTATION_BACK;
        if (orientation == ORIENTATION_TOP || orientation == ORIENTATION_BOTTOM) {
            cleared = ORIENTATION_TOP | ORIENTATION_BOTTOM;
        } else if (orientation == ORIENTATION_FRONT || orientation == ORIENTATION_BACK) {
            cleared = ORIENTATION_FRONT | ORIENTATION_BACK;
        }
        for (polygon* p : members(g)) {
            // A member with any cleared bit loses its whole orientation value, not just the bits
            // in cleared.
            if (p->orientation & cleared) p->orientation = ORIENTATION_NONE;
        }
        // An orientation of 0 only clears marks. Any nonzero value is written to the marked
        // polygon as given.
        if (orientation) marked->orientation = orientation;
        return 0;
    });
}

DROVIK_API int Drovik_group_reduce_polygons_count(DROVIK_HANDLE group_handle, double tolerance) {
    engine_guard guard;
    // engine_guard and the world guard run before the record prologue. Outside the world state the
    // handle is never checked.
    if (!api_world_guard(__func__)) return -1;
    return with_editor_group(__func__, group_handle, [&](group* g, const api_export_row& row) -> int {
        // api_refusal{row} supplies the refusal value for this row as the int result.
        if (!api_finite_guard(row.check_name, {tolerance})) return api_refusal{row};
        module* main = engine_state.main_module;
        if (!main || !main->root) return 0;
        // The reduction runs over the main module's root polygon list, limited to g. Without a
        // main module or root there is nothing to reduce, and the answer is 0.
        return optimize_polygon_list(&main->root->polygons, g, tolerance);
    });
}

DROVIK_API int Drovik_group_set_color(DROVIK_HANDLE group_handle, unsigned char red, unsigned char green,
                                      unsigned char blue) {
    return with_group(__func__, group_handle, [=](group* g) {
        // Each member gets a solid colour fill, and the channels are passed on unchanged.
        for (polygon* p : members(g)) polygon_set_color_fill(p, red, green, blue);
        return 0;
    });
}

DROVIK_API int Drovik_group_wrap_a_bitmap(DROVIK_HANDLE group_handle, DROVIK_HANDLE bitmap, double repeat_x,
                                          double repeat_y) {
    return with_group(__func__, group_handle, [=](group* g, const api_export_row& row) {
        const char* name = row.check_name;
        // The bitmap handle and both repeat counts are checked before the group's bounds are read.
        if (!api_check_handle(bitmap, name, DROVIK_KIND_BITMAP) || !api_finite_guard(name, {repeat_x, repeat_y})) {
            return -1;
        }
        if (repeat_x <= 0 || repeat_y <= 0) {
            api_log_line(texts::match_repeats);
            return -1;
        }
        double box[6];
        group_get_bounding_box(g, box);
        // The wrap spans the group's own bounding box, minimum corner to maximum corner. A flat
        // group with zero width in x or y is refused by wrap_members.
        return wrap_members(g, static_cast<bitmap_texture*>(bitmap), repeat_x, repeat_y, {box[0], box[1], box[2]},
                            {box[3], box[4], box[5]});
    });
}

DROVIK_API int Drovik_group_wrap_a_bitmap_fixed(DROVIK_HANDLE group_handle, DROVIK_HANDLE bitmap, double repeat_x,
                                                double repeat_y, const double low[3], const double high[3]) {
    return with_group(__func__, group_handle, [=](group* g, const api_export_row& row) {
        const char* name = row.check_name;
        if (!api_check_handle(bitmap, name, DROVIK_KIND_BITMAP) || !api_finite_guard(name, {repeat_x, repeat_y}) ||
            !api_finite_guard(name, 3, {low, high})) {
            return -1;
        }
        if (repeat_x <= 0 || repeat_y <= 0) {
            api_log_line(texts::fixed_repeats);
            return -1;
        }
        if (!low || !high) return -1;
        // The wrap spans the caller's corners instead of the group's bounds, so several groups can
        // share one mapping.
        return wrap_members(g, static_cast<bitmap_texture*>(bitmap), repeat_x, repeat_y, api_vec(low),
                            api_vec(high));
    });
}

DROVIK_API int Drovik_group_light_group(DROVIK_HANDLE group_handle, const double direction[3], double ambient,
                                        double factor) {
    return with_group(__func__, group_handle, [=](group* g, const api_export_row& row) {
        // A NULL direction becomes the zero vector and goes through the same finite and normalize
        // checks as any other direction.
        vec3 light = direction ? api_vec(direction) : vec3{0, 0, 0};
        const bool finite = number_finite(light.x) && number_finite(light.y) && number_finite(light.z);
        if (!finite || vec_normalize(light) != 0) {
            api_log_line(texts::bad_direction);
            return -1;
        }
        // Every brightness lies between ambient - |factor| and ambient + |factor|.
        const double reach = std::fabs(factor);
        // The check makes sure both ends of that range can be truncated to an int before any
        // polygon is changed.
        const bool fits = number_truncates_into<int>(ambient - reach) && number_truncates_into<int>(ambient + reach);
        if (!api_number_guard(row.check_name, fits)) return -1;
        // Reversing the light makes the dot product positive for faces whose normals point back
        // toward where the light comes from. For example, a direction of (0,0,-1) becomes (0,0,1),
        // and a polygon with normal (0,0,1) then gets a dot product of 1.
        vec_negate(light);
        for (polygon* p : members(g)) {
            // Within [0, 1]: a polygon without a normal (NaN) faces away.
            const double dot = vec_dot(light, polygon_normal(p));
            // For example, ambient 100 and factor 50 give 150 at dot 1, 125 at dot 0.5, and 100
            // for a face turned away. The result is truncated toward zero by the int cast.
            const double facing = dot > 0 ? std::min(dot, 1.0) : 0.0;
            Drovik_polygon_set_brightness(p, static_cast<int>(ambient + factor * facing));
        }
        return 0;
    });
}

DROVIK_API int Drovik_group_set_ambient(DROVIK_HANDLE group_handle, int value) {
    // The value is stored unchecked in every member. NULL sets it on the world's polygons.
    return set_on_members(__func__, group_handle, &polygon::ambient, value);
}

DROVIK_API int Drovik_group_set_diffuse(DROVIK_HANDLE group_handle, int value) {
    return set_on_members(__func__, group_handle, &polygon::diffuse, value);
}

DROVIK_API int Drovik_group_set_specular(DROVIK_HANDLE group_handle, int value) {
    return set_on_members(__func__, group_handle, &polygon::specular, value);
}

DROVIK_API int Drovik_group_set_light(DROVIK_HANDLE group_handle, const unsigned char rgb[3]) {
    return with_group(__func__, group_handle, [rgb](group* g) {
        // A NULL rgb array changes nothing but still answers 0.
        if (rgb) group_set_points_color(g, rgb[0], rgb[1], rgb[2]);
        return 0;
    });
}

DROVIK_API int Drovik_group_remove_light(DROVIK_HANDLE group_handle) {
    return with_group(__func__, group_handle, [](group* g) {
        // Undoes the point colours set by Drovik_group_set_light.
        group_restore_points_color(g);
        return 0;
    });
}

DROVIK_API int Drovik_group_delete_patches(DROVIK_HANDLE group_handle, int type) {
    return with_group(__func__, group_handle, [type](group* g) {
        // The type is passed through unchecked, and the answer is always 0.
        group_delete_patches(g, type);
        return 0;
    });
}

DROVIK_API int Drovik_group_set_patches_color(DROVIK_HANDLE group_handle, int red, int green, int blue, int type) {
    return with_group(__func__, group_handle, [=](group* g) {
        group_set_patches_color(g, red, green, blue, type);
        return 0;
    });
}

DROVIK_API int Drovik_group_set_patches_bitmap(DROVIK_HANDLE group_handle, DROVIK_HANDLE bitmap, int type) {
    return with_group(__func__, group_handle, [=](group* g) {
        // The bitmap is checked under the polygon bitmap-fill export's check name, so any report
        // names that export. A bad bitmap answers 0 and leaves the patches unchanged.
        const char* bitmap_check = api_export_row_of(polygon_exports, "Drovik_polygon_set_bitmap_fill").check_name;
        if (!api_check_handle(bitmap, bitmap_check, DROVIK_KIND_BITMAP)) return 0;
        group_set_patches_bitmap(g, static_cast<bitmap_texture*>(bitmap), type);
        return 0;
    });
}

DROVIK_API int Drovik_group_set_patches_translucent(DROVIK_HANDLE group_handle, int kind, int type) {
    return with_group(__func__, group_handle, [=](group* g) {
        group_set_patches_translucent(g, kind, type);
        return 0;
    });
}

DROVIK_API int Drovik_group_set_name_to_chase(DROVIK_HANDLE group_handle, const char* name) {
    // Stores a copy of the name through jstrcpy_with_allocating into the chase part.
    return store_part_name(__func__, group_handle, &group::chase, name);
}

DROVIK_API const char* Drovik_group_get_chased_name(DROVIK_HANDLE group_handle) {
    // The returned pointer belongs to the group and changes when a new name is stored.
    return read_part_name(__func__, group_handle, &group::chase);
}

DROVIK_API int Drovik_group_get_chase_offset(DROVIK_HANDLE group_handle, double offset[3]) {
    return read_part_offset(__func__, group_handle, &group::chase, offset);
}

DROVIK_API int Drovik_group_set_chase_offset(DROVIK_HANDLE group_handle, const double offset[3]) {
    return store_part_offset(__func__, group_handle, &group::chase, offset);
}

DROVIK_API double Drovik_group_get_chase_softness(DROVIK_HANDLE group_handle) {
    return with_group_record(__func__, group_handle, texts::null_handle,
                             [](group* g) { return g->chase.softness; });
}

DROVIK_API double Drovik_group_set_chase_softness(DROVIK_HANDLE group_handle, double softness) {
    return with_group_record(__func__, group_handle, texts::null_handle, [=](group* g, const api_export_row& row) {
        if (!api_finite_guard(row.check_name, {softness})) return -1.0;
        // The value is clamped to [0, 1] and the stored value is returned. For example, 1.7 is
        // stored as 1.0, and the caller gets 1.0.
        return g->chase.softness = std::clamp(softness, 0.0, 1.0);
    });
}

DROVIK_API const char* Drovik_group_get_chase_type_name(DROVIK_HANDLE group_handle) {
    return with_group_record(__func__, group_handle, texts::null_handle,
                             [](group* g) -> const char* { return g->chase.type_string; });
}

DROVIK_API int Drovik_group_get_chase_type(DROVIK_HANDLE group_handle) {
    return with_group_record(__func__, group_handle, texts::null_handle, [](group* g) {
        // Local copies of the fall values go to the converter, so the group's fall flag and height
        // are not changed by it.
        int fall_flag = g->fall_flag;
        double height = g->fall_height;
        return chase_convert_string_to_number(g->chase.type_string, &height, &fall_flag);
    });
}

DROVIK_API int Drovik_group_set_chase_type(DROVIK_HANDLE group_handle, int type) {
    return with_group_record(__func__, group_handle, texts::null_handle, [type](group* g) {
        // The string is built from the fall values in force now. Call
        // Drovik_group_set_falling_from_track first if those values should be part of the stored
        // type.
        const std::string text = chase_convert_number_to_string(type, g->fall_flag, g->fall_height);
        return jstrcpy_with_allocating(&g->chase.type_string, text.c_str()) ? 0 : -1;
    });
}

DROVIK_API int Drovik_group_set_chase_distance(DROVIK_HANDLE group_handle, double distance) {
    return with_group_record(__func__, group_handle, texts::null_handle, [=](group* g, const api_export_row& row) {
        if (!api_finite_guard(row.check_name, {distance})) return -1;
        g->chase.distance = distance;
        return 0;
    });
}

DROVIK_API double Drovik_group_get_chase_distance(DROVIK_HANDLE group_handle) {
    return with_group_record(__func__, group_handle, texts::null_handle,
                             [](group* g) { return g->chase.distance; });
}

DROVIK_API int Drovik_group_set_track_name(DROVIK_HANDLE group_handle, const char* name) {
    return store_part_name(__func__, group_handle, &group::track, name);
}

DROVIK_API const char* Drovik_group_get_track_name(DROVIK_HANDLE group_handle) {
    return read_part_name(__func__, group_handle, &group::track);
}

DROVIK_API int Drovik_group_get_track_offset(DROVIK_HANDLE group_handle, double offset[3]) {
    return read_part_offset(__func__, group_handle, &group::track, offset);
}

DROVIK_API int Drovik_group_set_track_offset(DROVIK_HANDLE group_handle, const double offset[3]) {
    return store_part_offset(__func__, group_handle, &group::track, offset);
}

DROVIK_API int Drovik_group_set_falling_from_track(DROVIK_HANDLE group_handle, double fall_height, int track_mode) {
    return with_group_record(__func__, group_handle, texts::null_handle, [=](group* g, const api_export_row& row) {
        if (!api_finite_guard(row.check_name, {fall_height})) return -1;
        // Setting the values also turns the fall flag on. The answer is track_mode, not 0.
        g->fall_flag = 1;
        g->fall_height = fall_height;
        g->fall_from_track = track_mode;
        return track_mode;
    });
}

DROVIK_API int Drovik_group_unset_falling_from_track(DROVIK_HANDLE group_handle) {
    return with_group_record(__func__, group_handle, texts::null_handle, [](group* g) {
        // Only the flag is cleared. fall_height and fall_from_track keep their values for a later
        // Drovik_group_get_falling_from_track_params.
        g->fall_flag = 0;
        return 0;
    });
}

DROVIK_API int Drovik_group_get_falling_from_track_params(DROVIK_HANDLE group_handle, int* flag,
                                                          double* fall_height, int* track_mode) {
    return with_group_record(__func__, group_handle, texts::null_handle, [=](group* g) {
        // Each output is optional, so a NULL pointer just skips that value.
        if (flag) *flag = g->fall_flag;
        if (fall_height) *fall_height = g->fall_height;
        if (track_mode) *track_mode = g->fall_from_track;
        return 0;
    });
}

DROVIK_API int Drovik_group_get_speed(DROVIK_HANDLE group_handle, double speed[3]) {
    // A NULL speed array gives -1 through read3.
    return with_group_record(__func__, group_handle, texts::null_handle,
                             [speed](group* g) { return read3(g->speed, speed); });
}

DROVIK_API int Drovik_group_set_speed(DROVIK_HANDLE group_handle, const double speed[3]) {
    return with_group_record(__func__, group_handle, texts::null_handle, [=](group* g, const api_export_row& row) {
        if (!speed || !api_finite_guard(row.check_name, 3, {speed})) return -1;
        // The new speed goes through group_set_speed rather than straight into the speed array.
        group_set_speed(g, api_vec(speed));
        return 0;
    });
}

DROVIK_API double Drovik_group_get_absolute_speed(DROVIK_HANDLE group_handle) {
    return with_group_record(__func__, group_handle, texts::null_handle,
                             [](group* g) { return g->absolute_speed; });
}

DROVIK_API int Drovik_group_set_absolute_speed(DROVIK_HANDLE group_handle, double speed) {
    return with_group_record(__func__, group_handle, texts::null_handle, [=](group* g, const api_export_row& row) {
        if (!api_finite_guard(row.check_name, {speed})) return -1;
        // The value goes through group_set_absolute_speed, not straight into the absolute_speed
        // field.
        group_set_absolute_speed(g, speed);
        return 0;
    });
}

DROVIK_API int Drovik_group_set_physics_rotation(DROVIK_HANDLE group_handle, int space_flag, double x_degrees,
                                                 double y_degrees, double z_degrees) {
    return with_group_record(__func__, group_handle, nullptr, [=](group* g, const api_export_row& row) {
        if (!api_finite_guard(row.check_name, {x_degrees, y_degrees, z_degrees})) return -1;
        // space_flag is stored unchecked. The angles are kept in radians; for example, 180 degrees
        // is stored as about 3.14159.
        g->rotation_space = space_flag;
        g->rotation[0] = x_degrees * radians_per_degree;
        g->rotation[1] = y_degrees * radians_per_degree;
        g->rotation[2] = z_degrees * radians_per_degree;
        return 0;
    });
}

DROVIK_API int Drovik_group_get_physics_rotation(DROVIK_HANDLE group_handle, double degrees[3]) {
    return with_group_record(__func__, group_handle, nullptr, [degrees](group* g) {
        if (degrees) {
            // Dividing by the same factor gives back the degrees passed to the setter, up to
            // floating-point rounding.
            for (int k = 0; k < 3; ++k) degrees[k] = g->rotation[k] / radians_per_degree;
        }
        // The answer is the stored space flag, not a status, and the degrees array is optional.
        return int(g->rotation_space);
    });
}

DROVIK_API int Drovik_group_get_physics_force(DROVIK_HANDLE group_handle, double force[3]) {
    // No tail means a NULL handle is refused without a box. A NULL force array gives -1.
    return with_group_record(__func__, group_handle, nullptr, [force](group* g) { return read3(g->force, force); });
}

DROVIK_API int Drovik_group_set_physics_force(DROVIK_HANDLE group_handle, const double force[3]) {
    return with_group_record(__func__, group_handle, nullptr, [=](group* g, const api_export_row& row) {
        // The caller's three values go through api_take3 into the group's force array.
        return api_take3(row.check_name, g->force, force);
    });
}

DROVIK_API double Drovik_group_get_physics_friction(DROVIK_HANDLE group_handle) {
    // Like the other physics reads, a NULL handle is refused without a box.
    return read_physics(__func__, group_handle, &group::friction);
}

DROVIK_API double Drovik_group_get_physics_elasticity(DROVIK_HANDLE group_handle) {
    return read_physics(__func__, group_handle, &group::elasticity);
}

DROVIK_API double Drovik_group_get_physics_maxspeed(DROVIK_HANDLE group_handle) {
    return read_physics(__func__, group_handle, &group::max_speed);
}

DROVIK_API int Drovik_group_set_physics_friction(DROVIK_HANDLE group_handle, double value) {
    // Non-finite values are refused by store_physics and leave the field unchanged.
    return store_physics(__func__, group_handle, &group::friction, value);
}

DROVIK_API int Drovik_group_set_physics_elasticity(DROVIK_HANDLE group_handle, double value) {
    return store_physics(__func__, group_handle, &group::elasticity, value);
}

DROVIK_API int Drovik_group_set_physics_maxspeed(DROVIK_HANDLE group_handle, double value) {
    return store_physics(__func__, group_handle, &group::max_speed, value);
}
