// 3D animation and 3D sequence families: listing and deleting the loaded 3D animations, and
// playing, pausing, reversing and timing their sequences.
#include <string>

#include "api/record_access.h"
#include "world/anim3d.h"
#include "world/engine_state.h"
#include "world/entity_list.h"

namespace {

// The name each export's checks print and its value when refused.
const api_export_row anim3d_exports[] = {
    {"Drovik_3D_animation_get_next", "Drovik_3D_animation_get_next_anim3d", 0},
    {"Drovik_3D_animation_get_using_name", "Drovik_3D_animation_get_using_name", 0},
    {"Drovik_3D_animation_get_name", "Drovik_3D_animation_get_name", 0},
    {"Drovik_3D_animation_delete", "Drovik_3D_animation_delete", -1, 0},
    {"Drovik_3D_sequence_get_first", "Drovik_3D_sequence_get_first", 0},
    {"Drovik_3D_sequence_get_next", "Drovik_3D_sequence_get_next_seq3d", 0},
    {"Drovik_3D_sequence_get_using_name", "Drovik_3D_sequence_delete_all", 0},
    {"Drovik_3D_sequence_get_name", "Drovik_3D_sequence_get_name", 0},
    {"Drovik_3D_sequence_duplicate", "Drovik_3D_sequence_duplicate", 0},
    {"Drovik_3D_sequence_delete", "Drovik_3D_sequence_delete_all", -1, 0},
    {"Drovik_3D_sequence_delete_all", "Drovik_3D_sequence_delete_all", 0},
    {"Drovik_3D_sequence_get_speed", "Drovik_3D_sequence_get_next_seq3d", 0},
    {"Drovik_3D_sequence_set_speed", "Drovik_3D_sequence_set_speed", -1, 0},
    {"Drovik_3D_sequence_get_number_of_frames", "Drovik_3D_sequence_get_number_of_frames", 0},
    {"Drovik_3D_sequence_get_frame_duration", "Drovik_3D_sequence_get_frame_duration", -1},
    {"Drovik_3D_sequence_set_frame_duration", "Drovik_3D_sequence_get_frame_duration", -1},
    {"Drovik_3D_sequence_is_cyclic", "Drovik_3D_sequence_is_cyclic", 0},
    {"Drovik_3D_sequence_set_cyclic", "Drovik_3D_sequence_is_cyclic", 0},
    {"Drovik_3D_sequence_set_current_frame", "Drovik_3D_sequence_set_current_frame", 0},
    {"Drovik_3D_sequence_get_current_frame", "Drovik_3D_sequence_get_current_frame", 0},
    {"Drovik_3D_sequence_pause", "Drovik_3D_sequence_pause", 0},
    {"Drovik_3D_sequence_play", "Drovik_3D_sequence_play", 0},
    {"Drovik_3D_sequence_is_paused", "Drovik_3D_sequence_is_paused", 0},
    {"Drovik_3D_sequence_backwards_play", "Drovik_3D_sequence_backwards_play", 0},
    {"Drovik_3D_sequence_is_backwards", "Drovik_3D_sequence_is_backwards", 0},
    {"Drovik_3D_sequence_get_number_of_laps", "Drovik_3D_sequence_is_backwards", 0},
};

namespace texts {
// Printed when a name argument is NULL. Drovik_3D_animation_get_using_name reports it under its
// row's check name, and Drovik_3D_sequence_get_using_name reports it under a literal export name.
inline constexpr const char* null_name = "got a NULL string\n";
}  // namespace texts

// The lookup key is the caller's __func__, so each export that uses it must have a first column in
// anim3d_exports equal to its own function name for its check name and refusal value to be found.
const api_export_row& row_of(const char* export_name) { return api_export_row_of(anim3d_exports, export_name); }

// The 3D animation and 3D sequence families' prologues (api_with_record).
template <typename Work>
auto with_animation(const char* export_name, DROVIK_HANDLE handle, Work&& work) {
    // The row, the handle and the 3D animation kind go to api_with_record together with the work.
    // The lambdas below take either the anim3d alone, or the anim3d and its row when they must
    // check a second handle under the same name.
    return api_with_record<anim3d>(row_of(export_name), handle, DROVIK_KIND_ANIMATION3D, work);
}

template <typename Work>
auto with_sequence(const char* export_name, DROVIK_HANDLE handle, Work&& work) {
    // Has the same shape as with_animation, but checks the handle as a 3D sequence and gives the
    // work a seq3d.
    return api_with_record<seq3d>(row_of(export_name), handle, DROVIK_KIND_SEQUENCE3D, work);
}

}  // namespace

// Returns the head of the engine's 3D animation list, read while the guard lives. A caller walks
// the list from here with Drovik_3D_animation_get_next.
DROVIK_API DROVIK_HANDLE Drovik_3D_animation_get_first(void) {
    engine_guard guard;
    return engine_state.animations3d;
}

DROVIK_API DROVIK_HANDLE Drovik_3D_animation_get_next(DROVIK_HANDLE animation) {
    // Returns the next 3D animation in the list, which is NULL after the last.
    return with_animation(__func__, animation, [](anim3d* a) { return a->next; });
}

DROVIK_API DROVIK_HANDLE Drovik_3D_animation_get_using_name(const char* name) {
    engine_guard guard;
    // A NULL name is reported and yields NULL, so anim3d_find is only reached with a non-null
    // name.
    if (!name) {
        api_report(row_of(__func__).check_name, texts::null_name);
        return nullptr;
    }
    return anim3d_find(engine_state.animations3d, name);
}

DROVIK_API const char* Drovik_3D_animation_get_name(DROVIK_HANDLE animation) {
    return with_animation(__func__, animation, [](anim3d* a) { return a->name; });
}

DROVIK_API int Drovik_3D_animation_delete(DROVIK_HANDLE animation) {
    return with_animation(__func__, animation, [](anim3d* a) {
        // Unlinking comes before freeing. When anim3d_unlink reports failure, -1 is returned and
        // the record is not deleted, so the list is never left holding a freed record by this
        // path.
        if (anim3d_unlink(&engine_state.animations3d, a) != 0) return -1;
        anim3d_delete(a);
        return 0;
    });
}

DROVIK_API void Drovik_3D_animation_delete_all(void) {
    engine_guard guard;
    // This export takes no handle to check, only the guard, and passes the list head's address to
    // anim3d_delete_all.
    anim3d_delete_all(&engine_state.animations3d);
}

DROVIK_API DROVIK_HANDLE Drovik_3D_sequence_get_first(DROVIK_HANDLE animation) {
    // Sequences belong to an animation, so the first one is reached through an animation handle.
    // The ones after it come from Drovik_3D_sequence_get_next.
    return with_animation(__func__, animation, [](anim3d* a) { return a->sequences; });
}

DROVIK_API DROVIK_HANDLE Drovik_3D_sequence_get_next(DROVIK_HANDLE sequence) {
    // Returns the next sequence of the same animation, which is NULL after the last.
    return with_sequence(__func__, sequence, [](seq3d* s) -> DROVIK_HANDLE { return s->next; });
}

DROVIK_API DROVIK_HANDLE Drovik_3D_sequence_get_using_name(DROVIK_HANDLE animation, const char* name) {
    return with_animation(__func__, animation, [&](anim3d* a) -> seq3d* {
        // The NULL test sits inside the work, so the animation handle is checked first. A bad
        // animation handle is therefore reported before a NULL name is.
        if (!name) {
            api_report("Drovik_3D_sequence_get_using_name", texts::null_name);
            return nullptr;
        }
        // The search covers only this animation's sequences, so a name used by another animation's
        // sequence is not found here.
        return sequence3d_find(a->sequences, name);
    });
}

DROVIK_API const char* Drovik_3D_sequence_get_name(DROVIK_HANDLE sequence) {
    return with_sequence(__func__, sequence, [](seq3d* s) -> const char* { return s->name; });
}

DROVIK_API DROVIK_HANDLE Drovik_3D_sequence_duplicate(DROVIK_HANDLE animation, DROVIK_HANDLE sequence,
                                                      const char* name) {
    return with_animation(__func__, animation, [&](anim3d* a, const api_export_row& row) -> seq3d* {
        // The prologue checks the animation, and this line checks the sequence handle under the
        // same row. A failed check returns api_failed_check(row), the row's refusal value.
        if (!api_check_handle(sequence, row.check_name, DROVIK_KIND_SEQUENCE3D)) return api_failed_check(row);
        // The duplicate is named by the caller's name, which is passed through unchecked to
        // sequence3d_duplicate.
        return sequence3d_duplicate(a, static_cast<seq3d*>(sequence), name);
    });
}

DROVIK_API int Drovik_3D_sequence_delete(DROVIK_HANDLE animation, DROVIK_HANDLE sequence) {
    return with_animation(__func__, animation, [&](anim3d* a, const api_export_row& row) -> int {
        // This uses the same two-handle check as duplicate: a wrong sequence kind ends here,
        // before any list is touched.
        if (!api_check_handle(sequence, row.check_name, DROVIK_KIND_SEQUENCE3D)) return api_failed_check(row);
        seq3d* s = static_cast<seq3d*>(sequence);
        // A sequence of another animation stays where it is.
        if (list_remove(&a->sequences, s) != 0) return -1;
        // The sequence is freed only after list_remove has taken it out of a->sequences.
        sequence3d_delete(s);
        return 0;
    });
}

DROVIK_API void Drovik_3D_sequence_delete_all(DROVIK_HANDLE animation) {
    // Deletes every sequence of this one animation; the animation itself stays in the engine's
    // list.
    with_animation(__func__, animation, [](anim3d* a) { sequence3d_delete_all(&a->sequences); });
}

DROVIK_API double Drovik_3D_sequence_get_speed(DROVIK_HANDLE sequence) {
    return with_sequence(__func__, sequence, [](seq3d* s) -> double { return s->speed; });
}

DROVIK_API int Drovik_3D_sequence_set_speed(DROVIK_HANDLE sequence, double speed) {
    return with_sequence(__func__, sequence, [=](seq3d* s, const api_export_row& row) {
        // A non-finite speed such as NaN or infinity gives -1 and leaves the sequence as it was.
        // Otherwise the result of sequence3d_set_speed is returned unchanged.
        if (!api_finite_guard(row.check_name, {speed})) return -1;
        return sequence3d_set_speed(s, speed);
    });
}

DROVIK_API int Drovik_3D_sequence_get_number_of_frames(DROVIK_HANDLE sequence) {
    // step_count is also the bound that Drovik_3D_sequence_get_frame_duration checks against the
    // durations array.
    return with_sequence(__func__, sequence, [](seq3d* s) -> int { return s->step_count; });
}

DROVIK_API int Drovik_3D_sequence_get_frame_duration(DROVIK_HANDLE sequence, int index) {
    return with_sequence(__func__, sequence, [index](seq3d* s) -> int {
        // With step_count 4, indices 0 to 3 read durations, while -1 or 4 give -1 without reading
        // the array.
        return index >= 0 && index < s->step_count ? s->durations[index] : -1;
    });
}

DROVIK_API int Drovik_3D_sequence_set_frame_duration(DROVIK_HANDLE sequence, int index, int duration) {
    return with_sequence(__func__, sequence,
                         [=](seq3d* s) { return sequence3d_set_frame_duration(s, index, duration); });
}

DROVIK_API int Drovik_3D_sequence_is_cyclic(DROVIK_HANDLE sequence) {
    return with_sequence(__func__, sequence, [](seq3d* s) -> int { return static_cast<int>(s->cyclic); });
}

DROVIK_API int Drovik_3D_sequence_set_cyclic(DROVIK_HANDLE sequence, int yes_no) {
    return with_sequence(__func__, sequence, [yes_no](seq3d* s) -> int {
        // Any nonzero yes_no is stored as 1, so passing 5 reads back as 1. The stored value is
        // what gets returned.
        s->cyclic = yes_no ? 1 : 0;
        return static_cast<int>(s->cyclic);
    });
}

DROVIK_API int Drovik_3D_sequence_set_current_frame(DROVIK_HANDLE sequence, double position) {
    return with_sequence(__func__, sequence,
                         [position](seq3d* s) { return sequence3d_set_current_position(s, position); });
}

DROVIK_API double Drovik_3D_sequence_get_current_frame(DROVIK_HANDLE sequence) {
    // The value comes from sequence3d_get_position_in_sequence as a double and can hold a fraction
    // of a frame.
    return with_sequence(__func__, sequence, [](seq3d* s) { return sequence3d_get_position_in_sequence(s); });
}

DROVIK_API int Drovik_3D_sequence_pause(DROVIK_HANDLE sequence) {
    return with_sequence(__func__, sequence, [](seq3d* s) -> int {
        // Once the handle passes, this returns 0; sequence3d_pause has no result to pass on.
        sequence3d_pause(s);
        return 0;
    });
}

DROVIK_API int Drovik_3D_sequence_play(DROVIK_HANDLE sequence) {
    return with_sequence(__func__, sequence, [](seq3d* s) -> int {
        // As with pause, this returns 0 whenever the handle is accepted.
        sequence3d_play(s);
        return 0;
    });
}

DROVIK_API int Drovik_3D_sequence_is_paused(DROVIK_HANDLE sequence) {
    return with_sequence(__func__, sequence, [](seq3d* s) -> int { return static_cast<int>(s->paused); });
}

DROVIK_API int Drovik_3D_sequence_backwards_play(DROVIK_HANDLE sequence, int yes_no) {
    return with_sequence(__func__, sequence, [yes_no](seq3d* s) -> int {
        // yes_no goes to sequence3d_set_backwards as given, unlike Drovik_3D_sequence_set_cyclic,
        // which folds it to 0 or 1 here.
        sequence3d_set_backwards(s, yes_no);
        return 0;
    });
}

DROVIK_API int Drovik_3D_sequence_is_backwards(DROVIK_HANDLE sequence) {
    return with_sequence(__func__, sequence, [](seq3d* s) -> int { return static_cast<int>(s->backwards); });
}

DROVIK_API int Drovik_3D_sequence_get_number_of_laps(DROVIK_HANDLE sequence) {
    // Returns loop_count as stored on the sequence.
    return with_sequence(__func__, sequence, [](seq3d* s) -> int { return s->loop_count; });
}
