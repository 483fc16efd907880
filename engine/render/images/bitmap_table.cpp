// The world's bitmap table: every bitmap named by a polygon, a texture animation or a background.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/engine_globals.h"
#include "foundation/errors.h"
#include "foundation/parallel.h"
#include "foundation/strings.h"
#include "render/images/bitmap_texture.h"
#include "world/engine_state.h"
#include "world/group.h"
#include "world/polygon.h"
#include "world/world_order.h"

namespace {

struct no_case {
    bool operator()(const std::string& a, const std::string& b) const { return jstricmp(a.c_str(), b.c_str()) < 0; }
};

// The bitmaps of one table build, each name looked up once: a name that cannot be loaded is
// tried, and named in the log, once, whichever polygons, animations and backgrounds name it.
class table_loader {
public:
    explicit table_loader(const char* folder) : folder_(folder) {}

    bitmap_texture* load(const char* name, int transparent_index) {
        if (missing_.count(name)) return nullptr;
        if (transparent_index < 0) transparent_index = -1;
        auto [at, fresh] = loaded_.try_emplace({name, transparent_index}, nullptr);
        if (fresh) {
            const std::string path = str_concatenate_paths(name, folder_);
            at->second = bitmap_texture_create(&engine_state.bitmaps, path.c_str(), transparent_index);
            if (!at->second) missing_.insert(name);
        }
        return at->second;
    }

private:
    struct key_order {
        bool operator()(const std::pair<std::string, int>& a, const std::pair<std::string, int>& b) const {
            const int names = jstricmp(a.first.c_str(), b.first.c_str());
            return names != 0 ? names < 0 : a.second < b.second;
        }
    };
    const char* folder_;
    std::map<std::pair<std::string, int>, bitmap_texture*, key_order> loaded_;
    std::set<std::string, no_case> missing_;
};

// Loads the bitmap of every frame that has a name; -1 when one is missing.
int load_frames(frame_item* frames, table_loader& loader) {
    int result = 0;
    for (frame_item* f = frames; f; f = f->next) {
        if (!f->name || !*f->name || f->bitmap) continue;
        f->bitmap = loader.load(f->name, f->transparent_index);
        if (!f->bitmap) result = -1;
    }
    return result;
}

int load_polygon_bitmaps(table_loader& loader, group* only_group, const std::vector<polygon*>& polygons) {
    // The threads find the polygons still waiting for a bitmap; they get them in world order.
    std::vector<uint8_t> waiting(polygons.size(), 0);
    parallel_chunks(polygons.size(), world_polygons_step, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            const polygon* p = polygons[i];
            waiting[i] = !p->texture && !p->anim && polygon_has_bitmap_name(p) &&
                         group_is_included(p->owner_group, only_group);
        }
    });
    int result = 0;
    for (size_t i = 0; i < polygons.size(); ++i) {
        if (!waiting[i]) continue;
        polygon* p = polygons[i];
        bitmap_texture* found = loader.load(p->bitmap_name, p->transparent_index);
        // A polygon whose bitmap is missing keeps its colour and its bitmap name, so a save keeps it.
        if (!found) {
            result = -1;
            continue;
        }
        p->texture = found;
        p->red = found->image.average_colour.r;
        p->green = found->image.average_colour.g;
        p->blue = found->image.average_colour.b;
    }
    return result;
}

}  // namespace

int init_bitmaps_table(const char* bitmaps_directory, group* only_group) {
    return init_bitmaps_table_of(bitmaps_directory, only_group, world_polygons());
}

int init_bitmaps_table_of(const char* bitmaps_directory, group* only_group, const std::vector<polygon*>& polygons) {
    set_log_window_caption("Bitmaps");
    table_loader loader(bitmaps_directory);
    int result = load_polygon_bitmaps(loader, only_group, polygons);
    set_log_window_caption("animations");
    int frames = 0;
    for (animation* a = engine_state.animations; a; a = a->next) {
        for (frame_item* view : a->views) frames |= load_frames(view, loader);
    }
    if (frames != 0) {
        report_error(1, "init_bitmaps_table: load_animations_bitmaps failed");
        result = -1;
    }
    set_log_window_caption("backgrounds");
    frames = 0;
    for (background* g = engine_state.backgrounds; g; g = g->next) frames |= load_frames(g->frames, loader);
    if (frames != 0) {
        report_error(1, "init_bitmaps_table: load_backgrounds_bitmaps failed");
        result = -1;
    }
    set_log_window_caption("General");
    return result;
}
