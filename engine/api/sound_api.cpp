// Sound family: loading sounds, attaching them to world entities, playing, stopping and
// adjusting them, and the library's CD calls.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "api/export_guards.h"
#include "api/sound_manager.h"
#include "foundation/strings.h"

namespace {

// The range that Drovik_sound_set_volume clamps to and that Drovik_sound_get_volume scales back
// to, with library_volume as the library's level at the top of it: 500 is stored as trunc(500 *
// 0.001 * 254) = 127.
constexpr int lowest_volume = 1, highest_volume = 1000;
constexpr double library_volume = 254;

// Every export but the listener update opens with this: the lock is held by the caller.
Sound_manager& started() {
    // Starting happens once: later calls only return the manager, even when that first sound_init
    // failed.
    sound_exports_start();
    return sound_manager();
}

// The sound a handle names, the library started for it; NULL, with nothing started, for anything
// else (a sound is only made by a started library, so a refusal starts nothing).
sound_object* started_with(const void* handle) {
    // sound_checked answers NULL unless the registry holds the handle under the sound kind.
    sound_object* s = sound_checked(handle);
    if (s) started();
    return s;
}

// sound_stop and Drovik_sound_stop_all_sounds leave channel 0, so any other channel counts as
// playing; a NULL sound never does.
bool playing(const sound_object* s) { return s && s->channel != 0; }

}  // namespace

DROVIK_API DROVIK_HANDLE Drovik_sound_load(const char* file, DROVIK_HANDLE entity, double reach) {
    engine_guard guard;
    started();
    // The reach is checked after starting, since sound_reach_in_range divides the distance scale
    // that sound_init computes from the world.
    if (!api_number_guard(__func__, sound_reach_in_range(reach))) return nullptr;
    return sound_load(file, entity, reach);
}

DROVIK_API int Drovik_sound_attach(DROVIK_HANDLE sound, DROVIK_HANDLE entity) {
    engine_guard guard;
    sound_object* s = started_with(sound);
    // A NULL entity probes as sound_on_nothing and detaches the sound; a non-NULL entity of no
    // known kind is refused and the sound keeps its entity.
    const int16_t kind = sound_probe_entity(entity);
    if (!s || (entity && kind == sound_on_nothing)) return -1;
    s->entity = entity;
    s->entity_kind = kind;
    return 0;
}

DROVIK_API int Drovik_sound_play_all_sounds(void) {
    engine_guard guard;
    Sound_manager& m = started();
    // Without the library the answer is 0, neither the 1 of success nor the -1 of failure.
    if (!m.library_loaded) return 0;
    for (sound_object* s : m.sounds) {
        // sound_play stops and restarts each sound; the first failure answers -1 and leaves the
        // sounds before it playing.
        if (sound_play(s, 0) != 0) return -1;
    }
    return 1;
}

DROVIK_API int Drovik_sound_play(DROVIK_HANDLE sound, int loop) {
    engine_guard guard;
    // A refused handle reaches sound_play as NULL, which answers -1.
    return sound_play(started_with(sound), loop);
}

DROVIK_API int Drovik_sound_stop(DROVIK_HANDLE sound) {
    engine_guard guard;
    sound_object* s = started_with(sound);
    if (!s) return -1;
    sound_stop(s);
    return 0;
}

DROVIK_API int Drovik_sound_stop_all_sounds(void) {
    engine_guard guard;
    Sound_manager& m = started();
    if (!m.library_loaded) return 0;
    // Every record's channel is cleared too, so playing() is false for all of them afterwards.
    m.library.stop_all_channels();
    for (sound_object* s : m.sounds) s->channel = 0;
    return 0;
}

DROVIK_API DROVIK_HANDLE Drovik_sound_get_first(void) {
    engine_guard guard;
    Sound_manager& m = started();
    return m.sounds.empty() ? nullptr : m.sounds.front();
}

DROVIK_API DROVIK_HANDLE Drovik_sound_get_next(DROVIK_HANDLE sound) {
    engine_guard guard;
    const sound_object* s = started_with(sound);
    if (!s) return nullptr;
    Sound_manager& m = sound_manager();
    for (auto at = m.sounds.begin(); at != m.sounds.end(); ++at) {
        // The sound is found in the list by its sample; the answer is the record after it, NULL
        // after the last.
        if ((*at)->sample != s->sample) continue;
        return ++at == m.sounds.end() ? nullptr : *at;
    }
    return nullptr;
}

DROVIK_API int Drovik_sound_update_listener(void) {
    engine_guard guard;
    // This one never starts the exports: before any other export it answers 0.
    if (!sound_manager().exports_started) return 0;
    return sound_update_listener();
}

DROVIK_API int Drovik_sound_set_volume(DROVIK_HANDLE sound, int volume) {
    engine_guard guard;
    sound_object* s = started_with(sound);
    if (!s) return 0;
    Sound_manager& m = sound_manager();
    // 0 clamps to 1 and is stored as trunc(0.254) = 0; 2000 clamps to 1000 and is stored as 254.
    const int clamped = std::clamp(volume, lowest_volume, highest_volume);
    s->volume = std::trunc(clamped * 0.001 * library_volume);
    if (playing(s)) m.library.set_volume(s->channel, static_cast<int>(s->volume));
    return 1;
}

DROVIK_API int Drovik_sound_get_volume(DROVIK_HANDLE sound) {
    engine_guard guard;
    const sound_object* s = started_with(sound);
    if (!playing(s)) return -1;
    Sound_manager& m = sound_manager();
    const int volume = m.library.get_volume(s->channel);
    if (volume < 0) return -1;
    // The library's level is scaled back to 1..1000: 127 answers trunc(127 / 254 * 1000) = 500.
    return static_cast<int>(std::trunc(volume / library_volume * highest_volume));
}

DROVIK_API int Drovik_sound_set_frequency(DROVIK_HANDLE sound, int frequency) {
    engine_guard guard;
    sound_object* s = started_with(sound);
    if (!s) return 0;
    Sound_manager& m = sound_manager();
    // The frequency is kept on the record whether or not the sound plays; a silent sound answers
    // 0.
    s->frequency = frequency;
    if (!playing(s)) return 0;
    return m.library.set_frequency(s->channel, frequency);
}

DROVIK_API int Drovik_sound_get_frequency(DROVIK_HANDLE sound) {
    engine_guard guard;
    const sound_object* s = started_with(sound);
    if (!playing(s)) return -1;
    return sound_manager().library.get_frequency(s->channel);
}

DROVIK_API int Drovik_sound_is_sound_playing(DROVIK_HANDLE sound) {
    engine_guard guard;
    const sound_object* s = started_with(sound);
    if (!s) return -1;
    // The library is asked only while the record holds a channel; both must agree for a 1.
    return playing(s) && sound_manager().library.is_playing(s->channel) ? 1 : 0;
}

DROVIK_API int Drovik_sound_set_sound_name(DROVIK_HANDLE sound, const char* name) {
    engine_guard guard;
    sound_object* s = started_with(sound);
    // A NULL or empty name is refused without a message; only a name that is too long is reported.
    if (!s || !name || !*name) return -1;
    const Sound_manager& m = sound_manager();
    if (std::strlen(name) > sound_name_longest) {
        api_report(__func__, sound_texts::name_too_long);
        return -1;
    }
    // Every sound is compared, this one included, so renaming a sound to its current name is
    // refused.
    for (const sound_object* other : m.sounds) {
        if (std::strcmp(other->name, name) == 0) return -1;
    }
    // The copy is allocated inside sound_memory_scope, as load_record does for the record's
    // strings.
    sound_memory_scope scope;
    jstrcpy_with_allocating(&s->name, name);
    return 0;
}

DROVIK_API const char* Drovik_sound_get_sound_name(DROVIK_HANDLE sound) {
    engine_guard guard;
    const sound_object* s = started_with(sound);
    // The record's own string, replaced by the next Drovik_sound_set_sound_name.
    return s ? s->name : nullptr;
}

DROVIK_API DROVIK_HANDLE Drovik_sound_get_handle_using_name(const char* name) {
    engine_guard guard;
    if (!name) return nullptr;
    // The first match in load order is the answer.
    for (sound_object* s : started().sounds) {
        if (std::strcmp(s->name, name) == 0) return s;
    }
    return nullptr;
}

DROVIK_API DROVIK_HANDLE Drovik_sound_get_handle_using_entity(DROVIK_HANDLE entity) {
    engine_guard guard;
    // A NULL entity answers NULL rather than the first unattached sound.
    if (!entity) return nullptr;
    for (sound_object* s : started().sounds) {
        if (s->entity == entity) return s;
    }
    return nullptr;
}

DROVIK_API int Drovik_sound_set_distance_reach(DROVIK_HANDLE sound, double reach) {
    engine_guard guard;
    sound_object* s = started_with(sound);
    if (!s || !api_number_guard(__func__, sound_reach_in_range(reach))) return -1;
    // A reach of 0 is taken as 1, which sound_reach_factor maps to a factor of exactly 1.
    s->reach_factor = sound_reach_factor(reach == 0 ? 1 : reach);
    return 0;
}

DROVIK_API int Drovik_sound_set_pause_mode(DROVIK_HANDLE sound, int mode) {
    engine_guard guard;
    // Without the library the answer is 0 whatever the handle, as for the other library calls.
    Sound_manager& m = sound_manager();
    if (!m.library_loaded) {
        // The exports are still started, as every other export does.
        started();
        return 0;
    }
    const sound_object* s = started_with(sound);
    if (!s) return -1;
    if (!playing(s)) return 0;
    // The mode is narrowed to a signed char for the library.
    return m.library.set_paused(s->channel, static_cast<signed char>(mode));
}

DROVIK_API int Drovik_sound_CD_play(int track) {
    engine_guard guard;
    Sound_manager& m = started();
    // Without the library, the CD actions answer 0 and the CD queries below answer -1.
    return m.library_loaded ? m.library.cd_play(track) : 0;
}

DROVIK_API int Drovik_sound_CD_stop(void) {
    engine_guard guard;
    Sound_manager& m = started();
    return m.library_loaded ? m.library.cd_stop() : 0;
}

DROVIK_API int Drovik_sound_CD_set_pause_mode(int mode) {
    engine_guard guard;
    Sound_manager& m = started();
    return m.library_loaded ? m.library.cd_set_paused(static_cast<signed char>(mode)) : 0;
}

DROVIK_API int Drovik_sound_CD_get_track(void) {
    engine_guard guard;
    Sound_manager& m = started();
    return m.library_loaded ? m.library.cd_get_track() : -1;
}

DROVIK_API int Drovik_sound_CD_get_num_of_tracks(void) {
    engine_guard guard;
    Sound_manager& m = started();
    return m.library_loaded ? m.library.cd_get_num_tracks() : -1;
}

DROVIK_API int Drovik_sound_CD_eject(void) {
    engine_guard guard;
    Sound_manager& m = started();
    return m.library_loaded ? m.library.cd_eject() : 0;
}
