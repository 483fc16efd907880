// 3D animations (vertex-animated MD2 models), their frames and their sequences: records, lists,
// unique names, positions in time and interpolation between frames.
#include "world/anim3d.h"

#include <cmath>

#include "foundation/dictionary.h"
#include "foundation/engine_clock.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/numbers.h"
#include "foundation/registry.h"
#include "foundation/strings.h"
#include "world/dynamic_object.h"
#include "world/dynamic_sequence3d.h"
#include "world/engine_state.h"
#include "world/entity_list.h"

namespace {

// Reports at level 1 only while the flag from anim3d_report_errors is nonzero, so callers can
// silence every message in this file by clearing that flag.
void report(const char* text) {
    if (anim3d_report_errors()) report_error(1, text);
}

// Returns the first record whose name equals `name`, ignoring case through jstricmp. Records
// without a name are skipped, and a null `name` matches nothing.
template <typename T>
T* find_named(T* list, const char* name) {
    if (!name) return nullptr;
    for (; list; list = list->next) {
        if (list->name && jstricmp(list->name, name) == 0) return list;
    }
    return nullptr;
}

// Passes find_unique_name a test that a candidate name is already taken on `list`, so the name is
// checked with the same case-insensitive rule as the find functions.
template <typename T>
int unique_name(T* list, std::string& name, const char* owner) {
    return find_unique_name(
        name, [list](const std::string& n) { return find_named(list, n.c_str()) != nullptr; }, false, owner);
}

// The start tick of a sequence that has run `spent` ms by now; 0 is kept for "not started".
uint32_t start_tick_for(uint32_t now, uint32_t spent) {
    // The subtraction is unsigned, so it wraps across a tick overflow. For example, now 500 and
    // spent 500 give 0, which is moved to UINT32_MAX, one tick off, so the sequence is not treated
    // as not started.
    const uint32_t start = now - spent;
    return start != 0 ? start : UINT32_MAX;
}

// A sequence's whole time (total duration x speed, in ms) stays a count of ticks, so that positions
// turn into start ticks and back.
bool time_fits(int64_t total_duration, double speed) {
    // The speed multiplies the time, so a total of 1000 ms at speed 2.0 is 2000 ms, and that
    // product must truncate into an int32.
    return number_finite(speed) && number_truncates_into<int32_t>(static_cast<double>(total_duration) * speed);
}

// Takes every record off the list, first to last, and deletes it.
template <typename T>
void delete_each(T** list, void (*remove)(T*)) {
    // Each record is unlinked before `remove` runs, so the list head stays valid even if `remove`
    // walks the list.
    if (!list) return;
    while (*list) {
        T* record = *list;
        *list = record->next;
        remove(record);
    }
}

void frame3d_delete(frame3d* f) {
    engine_free(f->name);
    record_destroy(f);
}

// An engine copy of `count` values (room for one at least, so that an empty array exists too).
int32_t* copy_array(const int32_t* source, int count) {
    // A count of 0 still allocates one int. A null result from engine_alloc is returned as it is,
    // and the caller must check it.
    auto* copy = static_cast<int32_t*>(engine_alloc(sizeof(int32_t) * static_cast<size_t>(count > 0 ? count : 1)));
    if (copy && source) {
        for (int i = 0; i < count; ++i) copy[i] = source[i];
    }
    return copy;
}

}  // namespace

// The static flag starts at 1 and is returned by reference, so writing through it switches
// reporting for the whole file.
int& anim3d_report_errors() {
    static int flag = 1;
    return flag;
}

anim3d* init_anim3d() {
    auto* a = record_new<anim3d>(kind_anim3d);
    if (!a) report(anim3d_texts::anim_alloc);
    return a;
}

frame3d* init_frame3d() {
    auto* f = record_new<frame3d>(kind_frame3d);
    if (!f) report(anim3d_texts::frame_alloc);
    return f;
}

// New sequences start temporary; push and append clear the flag when the sequence joins a list.
seq3d* init_seq3d() {
    auto* s = record_new<seq3d>(kind_seq3d);
    if (!s) {
        report(anim3d_texts::seq_alloc);
        return nullptr;
    }
    s->speed = 1.0;
    s->cyclic = 1;
    s->temporary = 1;
    return s;
}

void anim3d_delete(anim3d* a) {
    if (!a) return;
    // Objects drop the animation before its frames, sequences and names are freed, so none of them
    // is left pointing at freed memory.
    anim3d_forget(a);
    delete_each(&a->frames, frame3d_delete);
    sequence3d_delete_all(&a->sequences);
    engine_free(a->name);
    engine_free(a->file_name);
    engine_free(a->model);
    record_destroy(a);
}

void anim3d_delete_all(anim3d** list) { delete_each(list, anim3d_delete); }

anim3d* anim3d_get_next(const anim3d* a) { return a ? a->next : nullptr; }

int anim3d_unlink(anim3d** list, anim3d* a) {
    // When list_remove fails, nothing else changes and objects keep the animation.
    if (list_remove(list, a) != 0) return -1;
    anim3d_forget(a);
    return 0;
}

int anim3d_find_unique_name(anim3d* list, std::string& name) {
    return unique_name(list, name, "anim3d_find_unique_name");
}

int sequence3d_find_unique_name(seq3d* list, std::string& name) {
    return unique_name(list, name, "sequence3d_find_unique_name");
}

anim3d* anim3d_find(anim3d* list, const char* name) { return find_named(list, name); }
seq3d* sequence3d_find(seq3d* list, const char* name) { return find_named(list, name); }

seq3d* sequence3d_create(seq3d** list, const char* name) {
    if (!list) return nullptr;
    // A null name is treated as the empty string. The unique-name step may add a suffix, and only
    // a free name reaches the new record.
    std::string unique = name ? name : "";
    if (sequence3d_find_unique_name(*list, unique) != 0) return nullptr;
    seq3d* s = init_seq3d();
    if (!s) return nullptr;
    if (!jstrcpy_with_allocating(&s->name, unique.c_str())) {
        // The record is not on any list yet, so destroying it directly leaves the list untouched.
        record_destroy(s);
        return nullptr;
    }
    sequence3d_append(list, s);
    return s;
}

void sequence3d_push(seq3d** list, seq3d* s) {
    if (!list || !s) return;
    s->temporary = 0;
    list_push(list, s);
}

// The list is walked to its tail on every call. `next` is cleared so that a record taken from
// another list does not bring its old followers along.
void sequence3d_append(seq3d** list, seq3d* s) {
    if (!list || !s) return;
    s->temporary = 0;
    s->next = nullptr;
    seq3d** tail = list;
    while (*tail) tail = &(*tail)->next;
    *tail = s;
}

int sequence3d_set_steps(seq3d* s, int steps, int duration) {
    if (!s || steps < 0) return -1;
    // Both new arrays are allocated before the old ones are freed, so on failure the sequence
    // keeps its previous steps. For example, 5 steps of 100 ms give a total duration of 500.
    const size_t bytes = sizeof(int32_t) * static_cast<size_t>(steps > 0 ? steps : 1);
    auto* frames = static_cast<int32_t*>(engine_alloc(bytes));
    auto* durations = static_cast<int32_t*>(engine_alloc(bytes));
    if (!frames || !durations) {
        engine_free(frames);
        engine_free(durations);
        return -1;
    }
    engine_free(s->frame_indexes);
    engine_free(s->durations);
    s->frame_indexes = frames;
    s->durations = durations;
    s->step_count = steps;
    for (int i = 0; i < steps; ++i) s->durations[i] = duration;
    s->total_duration = steps * duration;
    return 0;
}

void sequence3d_delete(seq3d* s) {
    if (!s) return;
    sequence3d_forget(s);
    engine_free(s->name);
    engine_free(s->frame_indexes);
    engine_free(s->durations);
    record_destroy(s);
}

void sequence3d_delete_all(seq3d** list) { delete_each(list, sequence3d_delete); }

seq3d* sequence3d_duplicate(anim3d* a, const seq3d* source, const char* name) {
    if (!a || !source) return nullptr;
    // sequence3d_create has already appended the record, so a later failure must remove it from
    // the list before deleting it.
    seq3d* s = sequence3d_create(&a->sequences, name);
    if (!s) return nullptr;
    int32_t* frames = copy_array(source->frame_indexes, source->step_count);
    int32_t* durations = copy_array(source->durations, source->step_count);
    if (!frames || !durations) {
        engine_free(frames);
        engine_free(durations);
        list_remove(&a->sequences, s);
        sequence3d_delete(s);
        return nullptr;
    }
    s->frame_indexes = frames;
    s->durations = durations;
    s->step_count = source->step_count;
    s->start_tick = source->start_tick;
    s->speed = source->speed;
    s->cyclic = source->cyclic;
    s->paused = source->paused;
    s->backwards = source->backwards;
    s->position = source->position;
    s->loop_count = source->loop_count;
    s->total_duration = 0;
    for (int i = 0; i < s->step_count; ++i) {
        // Frame indexes are clamped to the target animation. With 10 frames, an index of 12
        // becomes 9 and is reported. The total duration is rebuilt from the copied durations as
        // the loop runs.
        if (s->frame_indexes[i] > a->frame_count - 1) {
            report(anim3d_texts::duplicate_wrong);
            s->frame_indexes[i] = a->frame_count - 1;
        }
        s->total_duration += s->durations[i];
    }
    return s;
}

// The speed scales time, so a larger speed plays slower. For example, durations {100,100,100} at
// speed 1 give a total of 300, and 150 ms elapsed gives 1 + 50/100 = 1.5.
double sequence3d_get_position_in_sequence(seq3d* s) {
    if (!s) return 0;
    if (s->paused) return s->position;
    const uint32_t now = engine_clock_now();
    // A start tick of 0 means not started: the first call starts the clock now and reports
    // position 0.
    if (s->start_tick == 0) {
        s->start_tick = now;
        return 0;
    }
    // Unsigned: right across a wrap of the tick.
    double elapsed = static_cast<uint32_t>(now - s->start_tick);
    const double total = s->total_duration * s->speed;
    if (total <= 0) {
        report(anim3d_texts::start_in_future);
        return 0;
    }
    // Each call made past the end counts a lap. A non-cyclic sequence keeps returning 0 and
    // counting laps. A cyclic one with 350 of 300 ms elapsed keeps 50, moves its start tick back
    // 50 ms and returns 0.5.
    if (elapsed > total) {
        s->loop_count++;
        if (!s->cyclic) return 0;
        elapsed = std::fmod(elapsed, total);
        s->start_tick = start_tick_for(now, static_cast<uint32_t>(elapsed));
    }
    double step_start = 0;
    for (int i = 0; i < s->step_count; ++i) {
        const double length = s->speed * s->durations[i];
        // Steps that take almost no time cannot hold the position and are skipped.
        if (length < 1e-10) continue;
        if (step_start + length >= elapsed) return i + (elapsed - step_start) / length;
        step_start += length;
    }
    // Reaching the exact end of the last step returns the last step index instead of wrapping.
    if (elapsed - step_start < 1e-6) return s->step_count - 1;
    report(anim3d_texts::position_internal);
    s->start_tick = now;
    return 0;
}

int sequence3d_set_current_position(seq3d* s, double position) {
    if (!s) return -1;
    // The end position is the same as the start, so position step_count becomes 0. Loop count is
    // reset to 0.
    if (position == s->step_count) position = 0;
    // Written so that NaN is out of range too.
    if (!(position >= 0 && position <= s->step_count)) {
        report(anim3d_texts::position_range);
        return -1;
    }
    const int whole = static_cast<int>(position);
    double spent = 0;
    // With durations {100,100,100} at speed 1, position 1.5 gives 100 + 0.5 × 100 = 150 ms, so the
    // start tick becomes now − 150.
    for (int i = 0; i < whole; ++i) spent += s->speed * s->durations[i];
    if (whole < s->step_count) spent += s->speed * s->durations[whole] * (position - whole);
    if (!number_truncates_into<uint32_t>(spent)) {
        report(anim3d_texts::position_range);
        return -1;
    }
    s->start_tick = start_tick_for(engine_clock_now(), static_cast<uint32_t>(spent));
    s->loop_count = 0;
    s->position = position;
    return 0;
}

double sequence3d_get_interpulation_factor(seq3d* s, int* frame_a, int* frame_b) {
    *frame_a = *frame_b = 0;
    if (!s) {
        report(anim3d_texts::factor_null);
        return 0;
    }
    // The outputs are zeroed first so that every failure still leaves valid frame indexes.
    // Backwards play mirrors the position, so with 3 steps, 1.0 becomes 2.0.
    double p = sequence3d_get_position_in_sequence(s);
    if (!s->paused && s->backwards) p = s->step_count - p;
    if (p < 0 || p > s->step_count || s->step_count < 1 || !s->frame_indexes) {
        report(anim3d_texts::bad_position);
        return 0;
    }
    s->position = p;
    // With p = 1.25, low is 1 and high is 2, and the weight of frame_a is 0.75. A whole p gives
    // two equal frames with weight 0.
    const int low = static_cast<int>(std::floor(p));
    const int high = static_cast<int>(std::ceil(p));
    // The step after the last is the first again.
    *frame_a = s->frame_indexes[low == s->step_count ? 0 : low];
    *frame_b = s->frame_indexes[high == s->step_count ? 0 : high];
    return high - p;
}

void sequence3d_set_backwards(seq3d* s, int flag) {
    if (!s) return;
    // Only a flag of exactly 1 turns backwards on; any other value turns it off.
    const uint8_t backwards = flag == 1 ? 1 : 0;
    if (s->backwards == backwards) return;
    s->backwards = backwards;
    // Mirrored, so that the picture does not jump.
    double p = s->step_count - sequence3d_get_position_in_sequence(s);
    // A mirrored position of 0 gives step_count, which is folded back to 0 because
    // set_current_position treats it as the start.
    if (p >= s->step_count) p -= s->step_count;
    sequence3d_set_current_position(s, p);
}

void sequence3d_pause(seq3d* s) {
    // The position kept while paused is the one last stored, by the interpolation factor or by
    // set_current_position, not one read at this call.
    if (s) s->paused = 1;
}

void sequence3d_play(seq3d* s) {
    if (!s) return;
    s->paused = 0;
    const int32_t laps = s->loop_count;
    // set_current_position clears the lap count, so the count is saved before and restored after.
    sequence3d_set_current_position(s, s->position);
    s->loop_count = laps;
}

int sequence3d_set_speed(seq3d* s, double speed) {
    if (!s) return -1;
    if (speed < 0) return 0;
    if (!time_fits(s->total_duration, speed)) {
        report(anim3d_texts::speed_range);
        return -1;
    }
    // The position is read under the old speed and set again under the new one, so the frame shown
    // does not jump when the speed changes.
    const double p = sequence3d_get_position_in_sequence(s);
    s->speed = speed;
    sequence3d_set_current_position(s, p);
    return 0;
}

int sequence3d_set_frame_duration(seq3d* s, int step, int duration) {
    if (!s || step < 0 || step >= s->step_count || duration < 0) return -1;
    // The sum is taken in 64 bits so that it cannot overflow before the check. For example, a
    // total of 300 with step 1 changed from 100 to 250 gives 450.
    const int64_t total = int64_t{s->total_duration} + duration - s->durations[step];
    if (!number_fits<int32_t>(total) || !time_fits(total, s->speed)) {
        report(anim3d_texts::duration_range);
        return -1;
    }
    s->total_duration = static_cast<int32_t>(total);
    s->durations[step] = duration;
    return 0;
}
