// The twelve handle-check exports and the guards that open the other exports.
#include <algorithm>
#include <string>

#include "api/export_guards.h"
#include "foundation/engine_globals.h"
#include "foundation/errors.h"
#include "foundation/registry.h"

namespace {

// The texts api_check_handle prints when it refuses a handle of one kind. word is spliced into
// "Illegal <word>" plus guard_texts::garbage_tail for pointers the registry does not know.
// null_log goes to the error report and null_box to the warning box when the handle is null.
struct check_texts {
    int32_t kind;
    const char* word;      // names the kind in the garbage-memory texts
    const char* null_log;  // after "<name>: "
    const char* null_box;
};

// One row per checked kind, searched in order by texts_of; a kind with no row here makes
// api_check_handle return 0 without any report. The group row's null texts are never read, because
// a null group handle is accepted first.
const check_texts checks[] = {
    {DROVIK_KIND_CAMERA, "camera", "Camera handle is NULL\n", "Camera handle is NULL"},
    {DROVIK_KIND_OBJECT, "object", "Object handle is NULL\n", "Object handle is NULL"},
    {DROVIK_KIND_GROUP, "group", nullptr, nullptr},
    {DROVIK_KIND_BITMAP, "bitmap", "bitmap handle is NULL\n", "bitmap handle is NULL"},
    {DROVIK_KIND_TRACK, "track", "Track handle is NULL\n", "track handle is NULL"},
    {DROVIK_KIND_ANIMATION, "animation", "animation handle is NULL\n", "animation handle is NULL"},
    {DROVIK_KIND_BACKGROUND, "background", "background handle is NULL\n",
     "background handle is NULL"},
    {DROVIK_KIND_POLYGON, "polygon", "polygon handle is NULL\n", "polygon handle is NULL"},
    {DROVIK_KIND_POINT, "point", "point handle is NULL\n", "point handle is NULL"},
    {DROVIK_KIND_LIGHT, "light", "light handle is NULL\n", "light handle is NULL"},
    {DROVIK_KIND_ANIMATION3D, "anim3d", "animation3d handle is NULL\n",
     "animation3d handle is NULL"},
    {DROVIK_KIND_SEQUENCE3D, "seq3d", "sequence3d handle is NULL\n", "sequence3d handle is NULL"},
};

// Linear scan returning the first row whose kind matches, or nullptr when none does.
const check_texts* texts_of(int32_t kind) {
    for (const check_texts& t : checks) {
        if (t.kind == kind) return &t;
    }
    return nullptr;
}

// Sends one refusal two ways: the error report, which api_report drops while api_report_errors()
// is 0, and a warning box captioned with the export name, which is shown either way.
void refuse(const char* name, const std::string& log_tail, const std::string& box) {
    api_report(name, log_tail.c_str());
    warning_box_captioned(box.c_str(), name);
}

// Shared body of the mode guards: returns true when not refused, otherwise shows "<name><tail>" in
// a warning box and returns false. A null name becomes an empty prefix, and nothing goes to
// api_report.
bool mode_guard(const char* name, bool refused, const char* tail) {
    if (!refused) return true;
    warning_box((std::string(name ? name : "") + tail).c_str());
    return false;
}

}  // namespace

// Function-local static that starts at 1 and is returned by reference, so callers can switch
// reporting off and on; api_report reads it on each call.
int& api_report_errors() {
    static int flag = 1;
    return flag;
}

// Builds "<name>: <reason>", treating either null as an empty string, and passes it to
// report_error with code 1 only while the flag is nonzero.
void api_report(const char* name, const char* reason) {
    if (api_report_errors()) {
        report_error(1, (std::string(name ? name : "") + ": " + (reason ? reason : "")).c_str());
    }
}

// Returns in_range unchanged so callers can test the result directly, and reports the range text
// only when it is false.
bool api_number_guard(const char* name, bool in_range) {
    if (!in_range) api_report(name, guard_texts::number_range);
    return in_range;
}

// True only if number_finite holds for every value; an empty list passes, since all_of over an
// empty range is true.
bool api_finite_guard(const char* name, std::initializer_list<double> values) {
    return api_number_guard(name, std::all_of(values.begin(), values.end(), number_finite));
}

// Checks the first count doubles of each array. A null array counts as passing, so exports that
// need the array must reject null before calling; for example, count 3 with {location} reads
// location[0..2].
bool api_finite_guard(const char* name, size_t count, std::initializer_list<const double*> arrays) {
    return api_number_guard(name, std::all_of(arrays.begin(), arrays.end(), [count](const double* array) {
                                return !array || std::all_of(array, array + count, number_finite);
                            }));
}

// Returns 1 only when handle is registered with exactly this kind. The order is: an unknown kind
// gives 0 silently; a null handle gives 1 for a group, otherwise the null texts; an unregistered
// pointer gives the "Illegal" texts; any other registered kind gives the wrong-kind texts. Texts
// are produced only when name is non-null, so a null name makes this a silent test.
int api_check_handle(const void* handle, const char* name, int32_t kind) {
    engine_guard guard;
    const check_texts* t = texts_of(kind);
    if (!t) return 0;
    if (!handle) {
        // This return has to stay ahead of refuse, because the group row's null texts are nullptr
        // and building a std::string from them is undefined.
        if (kind == DROVIK_KIND_GROUP) return 1;  // the whole world
        if (name) refuse(name, t->null_log, t->null_box);
        return 0;
    }
    int32_t found = 0;
    if (!registry_lookup(handle, &found)) {
        if (name) {
            // Built once: the log copy gets a trailing newline and the box copy does not.
            const std::string garbage = std::string("Illegal ") + t->word + guard_texts::garbage_tail;
            refuse(name, garbage + "\n", garbage);
        }
        return 0;
    }
    if (found == kind) return 1;
    if (name) {
        // Object handles get their own box text; every other kind shares one.
        refuse(name, guard_texts::wrong_kind_log,
               kind == DROVIK_KIND_OBJECT ? guard_texts::wrong_kind_object_box
                                          : guard_texts::wrong_kind_box);
    }
    return 0;
}

bool api_world_guard(const char* name) {
    // Refuses when engine_world_loaded() is false.
    return mode_guard(name, !engine_world_loaded(), guard_texts::world);
}

bool api_editor_only_guard(const char* name, bool editor_mode) {
    // Passes only in editor mode; the viewer guards below refuse in editor mode instead.
    return mode_guard(name, !editor_mode, guard_texts::editor_only);
}

bool api_viewer_only_guard(const char* name, bool editor_mode) {
    return mode_guard(name, editor_mode, guard_texts::viewer_only);
}

bool api_viewer_mode_guard(const char* name, bool editor_mode) {
    return mode_guard(name, editor_mode, guard_texts::viewer_mode);
}

bool api_polygon_geometry_guard(const char* name, bool polygon_has_owner, bool editor_mode) {
    // Refuses only when the polygon has no owner and editor mode is off; either condition alone
    // lets the call through.
    return mode_guard(name, !polygon_has_owner && !editor_mode, guard_texts::polygon_geometry);
}

bool api_chase_handles_guard(const char* name, bool editor_mode) {
    return mode_guard(name, editor_mode, guard_texts::chase_handles);
}

// Each is_* export forwards its handle with a fixed kind; a non-null name turns on the refusal
// texts.
DROVIK_API int Drovik_camera_is_camera(DROVIK_HANDLE camera, const char* name) {
    return api_check_handle(camera, name, DROVIK_KIND_CAMERA);
}

DROVIK_API int Drovik_object_is_object(DROVIK_HANDLE object, const char* name) {
    return api_check_handle(object, name, DROVIK_KIND_OBJECT);
}

DROVIK_API int Drovik_group_is_group(DROVIK_HANDLE group, const char* name) {
    return api_check_handle(group, name, DROVIK_KIND_GROUP);
}

DROVIK_API int Drovik_bitmap_is_bitmap(DROVIK_HANDLE bitmap, const char* name) {
    return api_check_handle(bitmap, name, DROVIK_KIND_BITMAP);
}

DROVIK_API int Drovik_track_is_track(DROVIK_HANDLE track, const char* name) {
    return api_check_handle(track, name, DROVIK_KIND_TRACK);
}

DROVIK_API int Drovik_animation_is_animation(DROVIK_HANDLE animation, const char* name) {
    return api_check_handle(animation, name, DROVIK_KIND_ANIMATION);
}

DROVIK_API int Drovik_background_is_background(DROVIK_HANDLE background, const char* name) {
    return api_check_handle(background, name, DROVIK_KIND_BACKGROUND);
}

DROVIK_API int Drovik_polygon_is_polygon(DROVIK_HANDLE polygon, const char* name) {
    return api_check_handle(polygon, name, DROVIK_KIND_POLYGON);
}

DROVIK_API int Drovik_point_is_point(DROVIK_HANDLE point, const char* name) {
    return api_check_handle(point, name, DROVIK_KIND_POINT);
}

DROVIK_API int Drovik_light_is_light(DROVIK_HANDLE light, const char* name) {
    return api_check_handle(light, name, DROVIK_KIND_LIGHT);
}

DROVIK_API int Drovik_3D_animation_is_3D_animation(DROVIK_HANDLE animation, const char* name) {
    return api_check_handle(animation, name, DROVIK_KIND_ANIMATION3D);
}

DROVIK_API int Drovik_3D_sequence_is_3D_sequence(DROVIK_HANDLE sequence, const char* name) {
    return api_check_handle(sequence, name, DROVIK_KIND_SEQUENCE3D);
}
