// Closing the world: every list freed in order, the memory summary, statistics and profile in the log.
#include <cinttypes>
#include <unordered_set>
#include <vector>

#include "engine_state_load.h"
#include "foundation/dictionary.h"
#include "foundation/engine_globals.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/profiler.h"
#include "foundation/registry.h"
#include "render/card3d/card3d.h"
#include "render/images/bitmap_texture.h"
#include "render/software/background.h"
#include "render/software/frame_buffers.h"
#include "render/software/rendering_manager.h"
#include "world/anim3d.h"
#include "world/animation.h"
#include "world/bsp_node.h"
#include "world/camera.h"
#include "world/dynamic_object.h"
#include "world/engine_state.h"
#include "world/engine_state_links.h"
#include "world/group.h"
#include "world/light.h"
#include "world/object_module.h"
#include "world/polygon.h"
#include "world/track.h"

namespace {

// Frees a singly linked list through its next fields. next is read before free_one runs because
// the node is gone afterwards, and head ends as null, so the owner's pointer is left empty.
template <typename T, typename F>
void free_list(T*& head, F&& free_one) {
    while (head) {
        T* next = head->next;
        free_one(head);
        head = next;
    }
}

// Compares the in-use byte counter with its value taken earlier: 5000 before and 3000 now logs
// 2000 freed.
int freed_since(uint32_t before) { return static_cast<int>(before - engine_get_bytes_in_use()); }

void write_statistics(const frame_statistics& s) {
    // Nothing is written unless frames, polygons and lines are all nonzero, because each one is a
    // divisor below.
    if (!s.frames || !s.polygons || !s.lines) return;
    const auto frames = static_cast<long long>(s.frames);
    const auto polygons = static_cast<long long>(s.polygons);
    const auto lines = static_cast<long long>(s.lines);
    const auto pixels = static_cast<long long>(s.pixels);
    engine_log_write(load_texts::statistics_banner);
    engine_log_printf(load_texts::statistics_total, frames, polygons, lines, pixels);
    // Averages use integer division: 10 frames and 2505 polygons log 250 polygons per frame.
    engine_log_printf(load_texts::statistics_frame, polygons / frames, lines / frames, pixels / frames);
    engine_log_printf(load_texts::statistics_polygon, lines / polygons, pixels / polygons);
    engine_log_printf(load_texts::statistics_line, pixels / lines);
    engine_log_printf(load_texts::statistics_hidden_lines, static_cast<long long>(s.hidden_lines));
    engine_log_printf(load_texts::statistics_hidden_pixels, static_cast<long long>(s.hidden_pixels));
    engine_log_printf(load_texts::statistics_hidden_in_lines, static_cast<long long>(s.hidden_line_pixels));
}

// Walks the siblings through next and each child list through first_son, so every object in the
// tree ends up in the set.
void remember_collected(dynamic_object* list, std::unordered_set<dynamic_object*>& collected) {
    for (dynamic_object* d = list; d; d = d->next) {
        collected.insert(d);
        remember_collected(d->first_son, collected);
    }
}

// Objects a failed digestion never collected are still held by their modules' nodes only.
void free_uncollected_dynamic_objects(engine_state_record& s) {
    std::unordered_set<dynamic_object*> collected;
    remember_collected(s.dynamic_objects, collected);
    // Orphans are gathered during the walk and freed only after it, while each node's lists are
    // emptied as the walk goes.
    std::vector<dynamic_object*> orphans;
    for (module* m = s.modules; m; m = m->next) {
        for_each_node(m->root, [&](bsp_node* node) {
            for (dynamic_object* list : {node->dynamic_objects, node->dynamic_objects_behind}) {
                for (dynamic_object* d = list; d; d = d->next_in_node) {
                    if (!collected.count(d)) orphans.push_back(d);
                }
            }
            node->dynamic_objects = nullptr;
            node->dynamic_objects_behind = nullptr;
        });
    }
    for (dynamic_object* d : orphans) {
        // The node links are cleared before dynamic_free, since the nodes' lists were emptied
        // above.
        d->node = nullptr;
        d->next_in_node = nullptr;
        dynamic_free(d);
    }
}

// Polygons made through the interface and never given to the world (Drovik_polygon_create, the
// copies in no list) go with it.
void free_loose_polygons() {
    // Each record is looked up again because the list was taken before any polygon was freed, and
    // only records still registered as polygons are freed.
    for (void* record : registry_records_of_kind(DROVIK_KIND_POLYGON)) {
        int32_t kind = 0;
        // A polygon takes its patches along, which may come later in the list.
        if (registry_lookup(record, &kind) && kind == DROVIK_KIND_POLYGON) free_polygon(static_cast<polygon*>(record));
    }
}

}  // namespace

void engine_close(int full) {
    // A state that was never initialized has nothing to close.
    if (!engine_state_was_initialized()) return;
    engine_state_record& s = engine_state;
    const bool scratch = engine_state_is_scratch();
    engine_log_write(load_texts::close_banner);
    // Links from outside the world go first; a scratch state holds none of them.
    if (!scratch) world_links_entity_freed(nullptr);
    set_log_window_caption(load_texts::caption_closing);
    // The 3D card belongs to the live world; a scratch state never held it.
    if (!scratch) {
        card3d_close();
        s.card_in_use = 0;
        free_frame_buffers();
        rendering_manager().forget_world();
    }
    // Each owned string is freed, and its pointer takes engine_free's answer.
    for (char** owned : {&s.last_main_module_name, &s.world_directory, &s.bitmaps_directory}) {
        *owned = static_cast<char*>(engine_free(*owned));
    }

    uint32_t before = engine_get_bytes_in_use();
    // Bitmaps are freed only on a full close; the engine_close(0) calls of the load path keep
    // them.
    if (full) free_list(s.bitmaps, bitmap_texture_free);
    engine_log_write(load_texts::memory_summary);
    engine_log_printf(load_texts::bitmaps_freed, freed_since(before));

    free_list(s.animations, animation_delete);
    background_delete_all(&s.backgrounds);
    s.current_background = nullptr;
    track_delete_all(&s.tracks);
    free_list(s.cameras, camera_free);
    s.current_camera = nullptr;
    light_delete_all(&s.lights);
    anim3d_delete_all(&s.animations3d);

    before = engine_get_bytes_in_use();
    // The collected objects lose their node links before the modules, and the nodes they point
    // into, are freed.
    for (dynamic_object* d = s.dynamic_objects; d; d = d->next) {
        d->node = nullptr;
        d->next_in_node = nullptr;
    }
    free_uncollected_dynamic_objects(s);
    // These point into the module list and are cleared before module_list_free runs.
    s.world_order = nullptr;
    s.main_module = nullptr;
    module_list_free(&s.modules);
    // The fast pool holds the live world's records; a scratch state leaves them alone.
    if (!scratch) free_all_big_blocks();
    engine_log_printf(load_texts::modules_freed, freed_since(before));

    before = engine_get_bytes_in_use();
    // The player is one of the dynamic objects freed next.
    s.player_object = nullptr;
    dynamic_free_all(&s.dynamic_objects);
    engine_log_printf(load_texts::dynamic_freed, freed_since(before));

    group_delete(&s.groups, nullptr);
    s.group_to_render = nullptr;
    if (s.name_dictionary) dictionary_free(s.name_dictionary);
    s.name_dictionary = nullptr;
    s.world_file_name = static_cast<char*>(engine_free(s.world_file_name));

    // The peak in-use byte count is logged as an int.
    engine_log_printf(load_texts::maximum_memory, static_cast<int>(engine_get_max_bytes_in_use()));
    write_statistics(s.statistics);
    // Loose polygons, the profiler report and the world-loaded flag belong to the live world only.
    if (!scratch) {
        free_loose_polygons();
        profiler_write_report();
        engine_set_world_loaded(0);
    }
}
