// Light family: creating, finding and deleting lights, their placement, colour and terms, the
// entity each one lights and applying them.
#include <string>

#include "api/family_exports.h"
#include "foundation/dictionary.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/registry.h"
#include "foundation/strings.h"
#include "world/engine_state.h"
#include "world/entity_list.h"
#include "world/light.h"

namespace {

// The name each export's check prints and its value when refused.
const api_export_row light_exports[] = {
    {"Drovik_light_create", "Drovik_light_create", 0},
    {"Drovik_light_delete", "Drovik_light_delete", 0},
    {"Drovik_light_get_next_light", "Drovik_light_get_next_light", 0},
    {"Drovik_light_set_location", "Drovik_light_set_location", 0},
    {"Drovik_light_get_location", "Drovik_light_get_location", 0},
    {"Drovik_light_set_direction", "Drovik_light_set_direction", 0},
    {"Drovik_light_get_direction", "Drovik_light_get_direction", 0},
    {"Drovik_light_point_at", "Drovik_light_point_at", 0},
    {"Drovik_light_set_color", "Drovik_light_set_color", 0},
    {"Drovik_light_get_color", "Drovik_light_get_color", 0},
    {"Drovik_light_set_type_of_light", "Drovik_light_set_type_of_light", 0},
    {"Drovik_light_get_type_of_light", "Drovik_light_get_type_of_light", 0},
    {"Drovik_light_set_ray_tracing", "Drovik_light_set_ray_tracing", 0},
    {"Drovik_light_is_ray_tracing", "Drovik_light_is_ray_tracing", 0},
    {"Drovik_light_set_distance_reach", "Drovik_light_set_distance_reach", 0},
    {"Drovik_light_get_distance_reach", "Drovik_light_get_distance_reach", 0},
    {"Drovik_light_set_ambient", "Drovik_light_set_ambient", 0},
    {"Drovik_light_set_diffuse", "Drovik_light_set_diffuse", 0},
    {"Drovik_light_set_specular", "Drovik_light_set_specular", 0},
    {"Drovik_light_get_ambient", "Drovik_light_get_ambient", 0},
    {"Drovik_light_get_diffuse", "Drovik_light_get_diffuse", 0},
    {"Drovik_light_get_specular", "Drovik_light_get_specular", 0},
    {"Drovik_light_set_specular_shining", "Drovik_light_set_type_of_light", 0},
    {"Drovik_light_get_specular_shining", "Drovik_light_set_type_of_light", 0},
    {"Drovik_light_set_entity_to_light", "Drovik_light_set_entity_to_light", -1},
    {"Drovik_light_get_entity_to_light", "Drovik_light_get_entity_to_light", 0},
    {"Drovik_light_activate", "Drovik_light_activate", 0},
    {"Drovik_light_activate_before_each_render", "Drovik_light_activate_before_each_render", 0},
    {"Drovik_light_is_activated_before_render", "Drovik_light_is_activated_before_render", 0},
    {"Drovik_light_remove_light", "Drovik_light_remove_light", 0},
    {"Drovik_light_get_name", "Drovik_light_get_name", 0},
    {"Drovik_light_set_name", "Drovik_light_set_name", 0},
};

namespace texts {
inline constexpr const char* bad_entity_log =
    "light_set_entity_to_light: entity_to_light must be a group or an object or a polygon\n";
inline constexpr const char* bad_entity_box =
    "Drovik_light_set_entity_to_light: entity_to_light must be a group or an object or a polygon\n";
// Appended after the export name by operation_refused.
inline constexpr const char* bad_operation =
    ": Light operation can be only one of the three:\nLight_ADD\nLIGHT_SUBTRACT\nLIGHT_SET\n";
}  // namespace texts

// The light family's prologue (api_with_record).
template <typename Work>
auto with_light(const char* export_name, DROVIK_HANDLE handle, Work&& work) {
    // Finds this export's row by name in light_exports and runs work through api_with_record for a
    // light handle. The lambdas below take either (light*) or (light*, const api_export_row&); the
    // second form uses row.check_name as the name in finite-number reports.
    return api_with_record<light>(api_export_row_of(light_exports, export_name), handle, DROVIK_KIND_LIGHT, work);
}

// Accepts the closed range light_mode_reset..light_mode_subtract, so the three mode constants must
// stay contiguous and in that order.
bool is_operation(int operation) { return operation >= light_mode_reset && operation <= light_mode_subtract; }

// Returns true for an out-of-range operation after showing "<export_name>" plus bad_operation in a
// warning box; nothing is sent to the error report.
bool operation_refused(const char* export_name, int operation) {
    if (is_operation(operation)) return false;
    warning_box((std::string(export_name) + texts::bad_operation).c_str());
    return true;
}

// The kind of a lightable entity (NULL: the whole world, a group), 0 for anything else.
int32_t lightable_kind(const void* entity) {
    if (!entity) return kind_group;
    int32_t kind = 0;
    // An unregistered pointer yields 0 just like a registered one of the wrong kind, so the caller
    // shows the same refusal for both.
    if (!registry_lookup(entity, &kind)) return 0;
    // Only groups, dynamic objects and polygons can be lit; kind_dynamic_object is the object kind
    // accepted here.
    return kind == kind_group || kind == kind_dynamic_object || kind == kind_polygon ? kind : 0;
}

// Casts by kind, and the default branch treats the pointer as a polygon, so kind must come from
// lightable_kind. A null entity, the whole world, has no name and gives nullptr.
const char* entity_name(const void* entity, int32_t kind) {
    if (!entity) return nullptr;
    switch (kind) {
        case kind_group: return static_cast<const group*>(entity)->name;
        case kind_dynamic_object: return static_cast<const dynamic_object*>(entity)->name;
        default: return static_cast<const polygon*>(entity)->name;
    }
}

}  // namespace

DROVIK_API DROVIK_HANDLE Drovik_light_create(const char* name, const double location[3]) {
    engine_guard guard;
    // The null test must come first, because api_finite_guard passes a null array. Both checks run
    // before light_create, so a bad location creates no light.
    if (!location || !api_finite_guard(__func__, 3, {location})) return nullptr;
    light* l = light_create(&engine_state.lights, name);
    // A failed light_create returns null without a report from this export.
    if (!l) return nullptr;
    light_set_location(l, api_vec(location));
    l->save = 1;
    return l;
}

DROVIK_API void Drovik_light_delete(DROVIK_HANDLE light_handle) {
    with_light(__func__, light_handle, [](light* l) {
        // light_delete runs only when list_remove returns 0; any other result leaves the light
        // allocated.
        if (list_remove(&engine_state.lights, l) == 0) light_delete(l);
    });
}

// Takes no handle and does no per-light check; every light in engine_state.lights goes through
// light_delete_all.
DROVIK_API void Drovik_light_delete_all() {
    engine_guard guard;
    light_delete_all(&engine_state.lights);
}

DROVIK_API DROVIK_HANDLE Drovik_light_get_using_name(const char* name) {
    engine_guard guard;
    return light_find(engine_state.lights, name);
}

// The list head is the first light, null when there are none; iterate with
// Drovik_light_get_next_light until it returns null.
DROVIK_API DROVIK_HANDLE Drovik_light_get_first_light() {
    engine_guard guard;
    return engine_state.lights;
}

DROVIK_API DROVIK_HANDLE Drovik_light_get_next_light(DROVIK_HANDLE light_handle) {
    return with_light(__func__, light_handle, [](light* l) -> DROVIK_HANDLE { return l->next; });
}

DROVIK_API int Drovik_light_set_location(DROVIK_HANDLE light_handle, const double location[3]) {
    return with_light(__func__, light_handle, [=](light* l, const api_export_row& row) {
        // A null or non-finite location returns 0 and leaves the light unchanged.
        if (!location || !api_finite_guard(row.check_name, 3, {location})) return 0;
        light_set_location(l, api_vec(location));
        return 1;
    });
}

DROVIK_API int Drovik_light_get_location(DROVIK_HANDLE light_handle, double location[3]) {
    // A null output array returns 0 without writing; otherwise the stored location is copied out
    // through api_put_vec.
    return with_light(__func__, light_handle, [location](light* l) {
        if (!location) return 0;
        api_put_vec(location, l->location);
        return 1;
    });
}

DROVIK_API int Drovik_light_set_direction(DROVIK_HANDLE light_handle, const double direction[3]) {
    return with_light(__func__, light_handle, [=](light* l, const api_export_row& row) {
        if (!direction || !api_finite_guard(row.check_name, 3, {direction})) return 0;
        light_set_direction(l, api_vec(direction));
        return 1;
    });
}

DROVIK_API int Drovik_light_get_direction(DROVIK_HANDLE light_handle, double direction[3]) {
    return with_light(__func__, light_handle, [direction](light* l) {
        if (!direction) return 0;
        api_put_vec(direction, l->direction);
        return 1;
    });
}

DROVIK_API int Drovik_light_point_at(DROVIK_HANDLE light_handle, const double target[3]) {
    // The direction is target minus the light's location and is passed on unscaled: location
    // (1,2,3) and target (4,2,3) give (3,0,0).
    return with_light(__func__, light_handle, [=](light* l, const api_export_row& row) {
        if (!target || !api_finite_guard(row.check_name, 3, {target})) return 0;
        vec3 direction = api_vec(target);
        vec_sub(direction, api_vec(l->location));
        light_set_direction(l, direction);
        return 1;
    });
}

// Components need no range check because unsigned char already limits them to 0..255.
DROVIK_API int Drovik_light_set_color(DROVIK_HANDLE light_handle, const unsigned char rgb[3]) {
    return with_light(__func__, light_handle, [rgb](light* l) {
        if (!rgb) return 0;
        light_set_color(l, rgb[0], rgb[1], rgb[2]);
        return 1;
    });
}

DROVIK_API unsigned char* Drovik_light_get_color(DROVIK_HANDLE light_handle, unsigned char rgb[3]) {
    // Returns the caller's buffer after filling it, or null when rgb is null.
    return with_light(__func__, light_handle, [rgb](light* l) -> unsigned char* {
        if (!rgb) return nullptr;
        rgb[0] = l->red;
        rgb[1] = l->green;
        rgb[2] = l->blue;
        return rgb;
    });
}

DROVIK_API DROVIK_HANDLE Drovik_light_set_type_of_light(DROVIK_HANDLE light_handle, int type) {
    // Any int is stored as the type without validation, and the handle is returned.
    return with_light(__func__, light_handle, [type](light* l) -> DROVIK_HANDLE {
        l->type = type;
        return l;
    });
}

DROVIK_API int Drovik_light_get_type_of_light(DROVIK_HANDLE light_handle) {
    return with_light(__func__, light_handle, [](light* l) { return l->type; });
}

DROVIK_API int Drovik_light_set_ray_tracing(DROVIK_HANDLE light_handle, int yes_no) {
    // Stores and returns yes_no exactly as given; values other than 0 and 1 are kept.
    return with_light(__func__, light_handle, [yes_no](light* l) {
        l->ray_tracing = yes_no;
        return yes_no;
    });
}

DROVIK_API int Drovik_light_is_ray_tracing(DROVIK_HANDLE light_handle) {
    return with_light(__func__, light_handle, [](light* l) { return l->ray_tracing; });
}

DROVIK_API double Drovik_light_set_distance_reach(DROVIK_HANDLE light_handle, double reach) {
    return with_light(__func__, light_handle, [=](light* l, const api_export_row& row) {
        // The assignment expression yields reach. A non-finite reach leaves the field unchanged
        // and returns 0.0, which a caller cannot tell apart from storing 0.0.
        return api_finite_guard(row.check_name, {reach}) ? l->distance_reach = reach : 0.0;
    });
}

DROVIK_API double Drovik_light_get_distance_reach(DROVIK_HANDLE light_handle) {
    return with_light(__func__, light_handle, [](light* l) { return l->distance_reach; });
}

namespace {

// The pointer to member lets ambient, diffuse and specular share one body. It returns the light
// handle on success and nullptr for a non-finite value.
DROVIK_HANDLE set_factor(const char* export_name, DROVIK_HANDLE light_handle, double light::*factor, double value) {
    return with_light(export_name, light_handle, [=](light* l, const api_export_row& row) -> DROVIK_HANDLE {
        if (!api_finite_guard(row.check_name, {value})) return nullptr;
        l->*factor = value;
        return l;
    });
}

// Getter counterpart of set_factor; it reads whichever double member factor names.
double get_factor(const char* export_name, DROVIK_HANDLE light_handle, double light::*factor) {
    return with_light(export_name, light_handle, [factor](light* l) { return l->*factor; });
}

}  // namespace

DROVIK_API DROVIK_HANDLE Drovik_light_set_ambient(DROVIK_HANDLE light_handle, double value) {
    return set_factor(__func__, light_handle, &light::ambient, value);
}

DROVIK_API DROVIK_HANDLE Drovik_light_set_diffuse(DROVIK_HANDLE light_handle, double value) {
    return set_factor(__func__, light_handle, &light::diffuse, value);
}

DROVIK_API DROVIK_HANDLE Drovik_light_set_specular(DROVIK_HANDLE light_handle, double value) {
    return set_factor(__func__, light_handle, &light::specular, value);
}

DROVIK_API double Drovik_light_get_ambient(DROVIK_HANDLE light_handle) {
    return get_factor(__func__, light_handle, &light::ambient);
}

DROVIK_API double Drovik_light_get_diffuse(DROVIK_HANDLE light_handle) {
    return get_factor(__func__, light_handle, &light::diffuse);
}

DROVIK_API double Drovik_light_get_specular(DROVIK_HANDLE light_handle) {
    return get_factor(__func__, light_handle, &light::specular);
}

DROVIK_API double Drovik_light_set_specular_shining(DROVIK_HANDLE light_handle, double value) {
    // Written out rather than through set_factor because this export returns the stored double, or
    // 0.0 when refused, instead of the handle.
    return with_light(__func__, light_handle, [=](light* l, const api_export_row& row) {
        return api_finite_guard(row.check_name, {value}) ? l->specular_shining = value : 0.0;
    });
}

DROVIK_API double Drovik_light_get_specular_shining(DROVIK_HANDLE light_handle) {
    return get_factor(__func__, light_handle, &light::specular_shining);
}

// Returns 0 on success and -1 when the entity is not a registered group, dynamic object or
// polygon, with null counting as the whole-world group. On success the light keeps the pointer,
// its kind and its own copy of the entity's name, and entity_deleted is cleared.
DROVIK_API int Drovik_light_set_entity_to_light(DROVIK_HANDLE light_handle, DROVIK_HANDLE entity) {
    return with_light(__func__, light_handle, [entity](light* l) {
        const int32_t kind = lightable_kind(entity);
        if (!kind) {
            api_log(texts::bad_entity_log);
            warning_box(texts::bad_entity_box);
            return -1;
        }
        l->entity = entity;
        l->entity_kind = kind;
        l->entity_deleted = 0;
        const char* name = entity_name(entity, kind);
        if (name) {
            jstrcpy_with_allocating(&l->entity_name, name);
        } else {
            l->entity_name = static_cast<char*>(engine_free(l->entity_name));
        }
        return 0;
    });
}

DROVIK_API DROVIK_HANDLE Drovik_light_get_entity_to_light(DROVIK_HANDLE light_handle) {
    return with_light(__func__, light_handle, [](light* l) { return l->entity; });
}

DROVIK_API void Drovik_light_activate(DROVIK_HANDLE light_handle, int operation) {
    with_light(__func__, light_handle, [operation](light* l) {
        // An out-of-range operation shows the box and skips light_activate.
        if (!operation_refused("Drovik_light_activate", operation)) light_activate(l, operation);
    });
}

DROVIK_API void Drovik_light_activate_before_each_render(DROVIK_HANDLE light_handle, int yes_no, int operation) {
    with_light(__func__, light_handle, [yes_no, operation](light* l) {
        // The operation is checked only when yes_no is exactly 1; any other yes_no passes straight
        // through to light_set_activate_before_each_render with the operation unchecked.
        if (yes_no == 1 && operation_refused("Drovik_light_activate_before_each_render", operation)) return;
        light_set_activate_before_each_render(l, yes_no, operation);
    });
}

DROVIK_API int Drovik_light_is_activated_before_render(DROVIK_HANDLE light_handle, int* operation) {
    // A null operation pointer returns 0 without writing. Otherwise the stored mode is written out
    // and the activate-before-render flag is returned.
    return with_light(__func__, light_handle, [operation](light* l) {
        if (!operation) return 0;
        *operation = l->mode;
        return static_cast<int>(l->activate_before_render);
    });
}

DROVIK_API void Drovik_light_remove_light(DROVIK_HANDLE light_handle) {
    with_light(__func__, light_handle, [](light* l) { light_remove_light(l); });
}

DROVIK_API const char* Drovik_light_get_name(DROVIK_HANDLE light_handle) {
    return with_light(__func__, light_handle, [](light* l) -> const char* { return l->name; });
}

DROVIK_API void Drovik_light_set_name(DROVIK_HANDLE light_handle, const char* name) {
    with_light(__func__, light_handle, [name](light* l) {
        if (!name) return;
        std::string unique = name;
        // Name clashes ignore case (jstricmp) and skip this light, so renaming a light to its own
        // name, in any case, is not a clash.
        const auto taken = [l](const std::string& n) {
            for (const light* other = engine_state.lights; other; other = other->next) {
                if (other != l && other->name && jstricmp(other->name, n.c_str()) == 0) return true;
            }
            return false;
        };
        // find_unique_name may change unique, and the light is renamed only when it returns 0;
        // otherwise the old name stays. A null name returns earlier with no change.
        if (find_unique_name(unique, taken, false, "light_find_unique_name") == 0) {
            jstrcpy_with_allocating(&l->name, unique.c_str());
        }
    });
}
