// Dynamic objects playing 3D animations: switching sequences (at once or through a transition),
// the per-frame step of their sequence, and unhooking deleted animations and sequences.
#include "world/dynamic_sequence3d.h"

#include <cmath>
#include <string>

#include "foundation/engine_clock.h"
#include "foundation/numbers.h"
#include "foundation/strings.h"
#include "world/anim3d.h"
#include "world/anim3d_load.h"
#include "world/bsp_node.h"
#include "world/bsp_tree.h"
#include "world/dynamic_object.h"
#include "world/engine_state.h"
#include "world/world_order.h"

namespace {

// Only temporary (transition) sequences belong to the object. The pointer is cleared before the
// delete, so the object never holds a freed sequence.
void drop_temporary(dynamic_object* d) {
    seq3d* current = d->sequence;
    if (current && current->temporary) {
        d->sequence = nullptr;
        sequence3d_delete(current);
    }
}

// make_transition reads the frame and duration arrays, so both must exist.
bool has_steps(const seq3d* s) { return s->step_count > 0 && s->frame_indexes && s->durations; }

// A temporary, non-cyclic sequence from the picture shown now in `current` to the first frame of
// `next` over `ms`; NULL when it cannot be made or its whole time would leave an int.
seq3d* make_transition(seq3d* current, const seq3d* next, int ms) {
    double p = sequence3d_get_position_in_sequence(current);
    // A position outside the sequence falls back to its first step.
    if (p < 0 || p >= current->step_count) p = 0;
    const int step = static_cast<int>(std::floor(p));
    const int after = static_cast<int>(std::ceil(p));
    const int duration = current->durations[step];
    const int half = static_cast<int>(ms * 0.5);
    // The first part is the shorter of the current step's duration and half the transition. With
    // ms 400 and a duration of 300, it is 200, for a total of 600.
    const int first_part = duration > half ? half : duration;
    if (!number_fits<int32_t>(int64_t{ms} + first_part)) return nullptr;
    // These are the milliseconds already spent in the current step, scaled by the sequence speed.
    const double spent = (p - step) * current->speed * duration;
    seq3d* t = init_seq3d();
    if (!t) return nullptr;
    const std::string name = std::string("Transition_from_") + (current->name ? current->name : "") + "_to_" +
                             (next->name ? next->name : "");
    if (!jstrcpy_with_allocating(&t->name, name.c_str()) || sequence3d_set_steps(t, 4, 0) != 0) {
        sequence3d_delete(t);
        return nullptr;
    }
    const int target = next->frame_indexes[0];
    // Zero-length steps at both ends show the target frame. Between them, the current frame is
    // held for first_part, then the following frame (wrapping to 0) for ms.
    const int32_t frames[4] = {target, current->frame_indexes[step],
                               current->frame_indexes[after == current->step_count ? 0 : after], target};
    const int32_t durations[4] = {0, first_part, ms, 0};
    for (int i = 0; i < 4; ++i) {
        t->frame_indexes[i] = frames[i];
        t->durations[i] = durations[i];
    }
    t->total_duration = ms + first_part;
    t->cyclic = 0;
    t->transition = 1;
    // The start is backdated by the time already spent, so the transition resumes partway into the
    // current step.
    t->start_tick = engine_clock_now() - static_cast<uint32_t>(spent) - 1;
    return t;
}

// Whether the sequence has passed its end since it started (the position read counts the laps).
bool has_finished(seq3d* s) {
    // Reading the position updates loop_count as a side effect.
    sequence3d_get_position_in_sequence(s);
    return s->loop_count > 0;
}

}  // namespace

int dynamic_set_3D_sequence_at_once(dynamic_object* d, seq3d* s) {
    if (!d) return -1;
    // Setting the sequence already playing does not restart it.
    if (d->sequence == s) return 0;
    drop_temporary(d);
    d->next_sequence = nullptr;
    d->sequence = s;
    if (s) {
        s->loop_count = 0;
        s->start_tick = 0;
        s->position = 0;
    }
    return 0;
}

int dynamic_set_3D_sequence(dynamic_object* d, seq3d* s, int transition_ms) {
    if (!d || !s || transition_ms < 0) return -1;
    seq3d* current = d->sequence;
    // With no current sequence, a zero time or a target without steps, the switch happens at once.
    if (!current || transition_ms == 0 || !has_steps(s)) return dynamic_set_3D_sequence_at_once(d, s);
    if (!has_steps(current)) return -1;
    seq3d* t = make_transition(current, s, transition_ms);
    if (!t) return -1;
    // The old temporary is dropped only after the transition is built, because make_transition
    // reads it.
    drop_temporary(d);
    d->sequence = t;
    d->next_sequence = s;
    return 0;
}

int dynamic_set_3D_animation(dynamic_object* d, anim3d* a) {
    if (!d || !a || !d->own_module) return -1;
    module* m = d->own_module;
    // The new root is made before anything is torn down, so a failed allocation leaves the module
    // as it was.
    bsp_node* root = init_bsp_node();
    if (!root) return -1;
    drop_temporary(d);
    d->sequence = d->next_sequence = nullptr;
    bsp_tree_destroy(m->root);
    m->root = root;
    d->animation3d = a;
    dynamic_set_3D_sequence_at_once(d, a->sequences);
    const int result = anim3d_create_polygon_list(a, 0, &root->polygons);
    // Each polygon is marked as owned by the object before the tree is rebuilt and the world order
    // rethreaded.
    for (polygon* p = root->polygons; p; p = p->next) p->owner = d;
    build_module_bsp_tree(m, false);
    thread_polygons_in_world_order();
    // The polygon-list result is returned even though the tree rebuild has already run.
    return result;
}

void dynamic_step_3D_animation(dynamic_object* d) {
    if (!d || !d->animation3d || !d->own_module || !d->own_module->root || !d->sequence) return;
    seq3d* next = d->next_sequence;
    // A switch happens only when a sequence is waiting and the current one has run past its end.
    if (next && d->sequence->step_count > 0 && has_finished(d->sequence)) {
        // A transition ends on the next sequence's first frame: that one follows at once.
        if (d->sequence->transition) {
            dynamic_set_3D_sequence_at_once(d, next);
        } else {
            // A normal sequence that finishes moves on through the object's transition time; a
            // time of 0 or less switches at once.
            dynamic_set_3D_sequence(d, next, d->transition_time > 0 ? d->transition_time : 0);
        }
    }
    // The polygons are updated on every call, whether or not the sequence changed.
    anim3d_update_polygon_list_to_frame(d->animation3d, d->sequence, d->own_module->root->polygons);
}

void dynamic_release_3D_sequences(dynamic_object* d) {
    if (!d) return;
    drop_temporary(d);
    // Sequences that are not temporary are only unhooked, never freed here.
    d->sequence = d->next_sequence = nullptr;
    d->animation3d = nullptr;
}

void sequence3d_forget(const seq3d* s) {
    // Every dynamic object is visited and only pointers are cleared; nothing is freed.
    dynamic_for_each(engine_state.dynamic_objects, [s](dynamic_object* d) {
        if (d->sequence == s) d->sequence = nullptr;
        if (d->next_sequence == s) d->next_sequence = nullptr;
    });
}

void anim3d_forget(const anim3d* a) {
    dynamic_for_each(engine_state.dynamic_objects, [a](dynamic_object* d) {
        // An object carrying the animation loses its sequences as well, through
        // dynamic_release_3D_sequences.
        if (d->animation3d != a) return;
        dynamic_release_3D_sequences(d);
    });
}
