// Object family, 3D animation part: the 3D animation an object carries and the sequence it plays.
#include "api/record_access.h"
#include "world/dynamic_sequence3d.h"

namespace {

// The name each export's checks print and its value when refused.
const api_export_row object_3d_exports[] = {
    {"Drovik_object_get_3D_animation", "Drovik_object_get_3D_animation", 0},
    {"Drovik_object_set_3D_animation", "Drovik_object_set_3D_animation", -1},
    {"Drovik_object_set_3D_sequence", "Drovik_object_set_3D_sequence", -1},
    {"Drovik_object_replace_3D_sequence_when_finished", "Drovik_object_set_3D_sequence", 0},
    {"Drovik_object_get_3D_sequence", "Drovik_object_set_3D_sequence", 0},
};

// Finds this file's row by export name. Each export passes its own __func__, so its name must
// appear in the table.
const api_export_row& row_of(const char* export_name) { return api_export_row_of(object_3d_exports, export_name); }

// The object family's prologue (api_with_record).
template <typename Work>
auto with_object(const char* export_name, DROVIK_HANDLE handle, Work&& work) {
    // Hands the row and the object kind to the shared prologue together with the lambda. Lambdas
    // that also take the row use it for their own handle checks and refusals.
    return api_with_record<dynamic_object>(row_of(export_name), handle, DROVIK_KIND_OBJECT, work);
}

}  // namespace

DROVIK_API DROVIK_HANDLE Drovik_object_get_3D_animation(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->animation3d; });
}

DROVIK_API int Drovik_object_set_3D_animation(DROVIK_HANDLE object, DROVIK_HANDLE animation) {
    return with_object(__func__, object, [&](dynamic_object* d, const api_export_row& row) -> int {
        // An animation handle that fails its check answers through api_failed_check with this
        // export's row.
        if (!api_check_handle(animation, row.check_name, DROVIK_KIND_ANIMATION3D)) return api_failed_check(row);
        return dynamic_set_3D_animation(d, static_cast<anim3d*>(animation));
    });
}

DROVIK_API int Drovik_object_set_3D_sequence(DROVIK_HANDLE object, DROVIK_HANDLE sequence, int transition_ms) {
    return with_object(__func__, object, [&](dynamic_object* d, const api_export_row& row) -> int {
        if (!api_check_handle(sequence, row.check_name, DROVIK_KIND_SEQUENCE3D)) return api_failed_check(row);
        // The sequence handle passed its check, but a negative transition time is still refused
        // with the row's value, -1.
        if (transition_ms < 0) return api_refusal{row};
        return dynamic_set_3D_sequence(d, static_cast<seq3d*>(sequence), transition_ms);
    });
}

DROVIK_API int Drovik_object_replace_3D_sequence_when_finished(DROVIK_HANDLE object, DROVIK_HANDLE sequence,
                                                              int transition_ms) {
    return with_object(__func__, object, [&](dynamic_object* d, const api_export_row& row) -> int {
        if (!api_check_handle(sequence, row.check_name, DROVIK_KIND_SEQUENCE3D)) return api_failed_check(row);
        // Only the next sequence and its transition time are stored; the current sequence field is
        // not touched. transition_ms is not range-checked here, and it is echoed back as the
        // answer.
        d->next_sequence = static_cast<seq3d*>(sequence);
        d->transition_time = transition_ms;
        return transition_ms;
    });
}

DROVIK_API DROVIK_HANDLE Drovik_object_get_3D_sequence(DROVIK_HANDLE object) {
    return with_object(__func__, object, [](dynamic_object* d) { return d->sequence; });
}
