// Texture animations: frame lists of bitmaps per viewing direction and the frame durations.
#include "world/animation.h"

#include <functional>

#include "foundation/dictionary.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/registry.h"
#include "foundation/strings.h"
#include "world/engine_state.h"
#include "world/polygon.h"
#include "world/polygon_fill.h"

namespace {

// With real_only set, counting stops at the first placeholder. Placeholders are only added after
// the real frames, so this is the number of real frames.
int list_length(const frame_item* list, bool real_only) {
    int n = 0;
    for (; list; list = list->next) {
        if (real_only && list->placeholder) break;
        n++;
    }
    return n;
}

// Visits every polygon in each node's chain, and each patch hanging off it, then recurses front
// first, then back.
void for_each_polygon_in(bsp_node* node, const std::function<void(polygon*)>& f) {
    if (!node) return;
    for (polygon* p = node->polygons; p; p = p->next) {
        for (polygon* q = p; q; q = q->next_patch) f(q);
    }
    for_each_polygon_in(node->front, f);
    for_each_polygon_in(node->back, f);
}

// Polygons whose frame lies past the animation's end restart at the first frame.
void clamp_polygon_frames(const animation* a) {
    // Walks the trees of every loaded module, so a shrunk animation never leaves a polygon
    // indexing past its last frame.
    for (module* m = engine_state.modules; m; m = m->next) {
        for_each_polygon_in(m->root, [a](polygon* p) {
            if (p->anim == a && (p->animation_frame < 0 || p->animation_frame >= a->frame_count)) {
                p->animation_frame = 0;
                p->animation_last_tick = 0;
            }
        });
    }
}

}  // namespace

animation* init_animation() {
    animation* a = record_new<animation>(kind_animation);
    if (!a) {
        report_error(1, "init_animation: failed to alloc mem\n");
        return nullptr;
    }
    a->speed_factor = 1.0;
    a->save = 1;
    return a;
}

// Polygons are not touched here; animation_delete_all calls animation_unhook before each delete.
void animation_delete(animation* a) {
    if (!a) return;
    for (frame_item*& list : a->views) frame_list_destroy(&list);
    engine_free(a->name);
    engine_free(a->durations);
    engine_free(a->exact_durations);
    record_destroy(a);
}

frame_item* init_frame_item() {
    frame_item* item = static_cast<frame_item*>(engine_alloc(sizeof(frame_item)));
    if (!item) {
        report_error(1, "init_frame_item: failed to alloc mem\n");
        return nullptr;
    }
    item->reserved = 1;
    return item;
}

// The item's memory is overwritten by engine_fill_dead before it is freed.
void free_frame_item(frame_item* item) {
    if (!item) return;
    engine_free(item->name);
    engine_fill_dead(item);
    engine_free(item);
}

void frame_list_destroy(frame_item** list) {
    if (!list) return;
    // `next` is read before the item is freed, and `*list` ends as null.
    while (*list) {
        frame_item* next = (*list)->next;
        free_frame_item(*list);
        *list = next;
    }
}

// Cuts or pads the list to exactly `n` items. For example, a list of 2 with n = 4 gains 2
// placeholders that copy the last item's bitmap, transparent index and name. An empty list cannot
// be padded and returns -1.
int frames_force_list_length(frame_item** list, int n) {
    if (!list || n < 0) return -1;
    const int length = list_length(*list, false);
    if (length == n) return 0;
    frame_item** slot = list;
    // `slot` ends at the link after the n-th item, which is where a cut begins or where padding is
    // attached.
    for (int i = 0; i < n && *slot; ++i) slot = &(*slot)->next;
    if (length > n) {
        frame_list_destroy(slot);
        return 0;
    }
    const frame_item* last = nullptr;
    for (const frame_item* item = *list; item; item = item->next) last = item;
    if (!last) {
        report_error(1, "frames_force_list_length: internal error\n");
        return -1;
    }
    bitmap_texture* bitmap = last->bitmap;
    const int32_t transparent = last->transparent_index;
    const char* name = last->name;
    for (int i = length; i < n; ++i) {
        frame_item* item = init_frame_item();
        // A failure here leaves the items added so far in the list.
        if (!item) {
            report_error(1, "frames_force_list_length: failed creating frame\n");
            return -1;
        }
        item->bitmap = bitmap;
        item->transparent_index = transparent;
        item->placeholder = 1;
        jstrcpy_with_allocating(&item->name, name);
        *slot = item;
        slot = &item->next;
    }
    return 0;
}

// Every view list is brought to the largest real frame count. For example, views with 3 and 5 real
// frames give n = 5, and the first list gets 2 placeholders showing its third frame.
int animation_resize_lists(animation* a) {
    if (!a) return -1;
    int n = 0;
    for (const frame_item* list : a->views) {
        const int real = list_length(list, true);
        if (real > n) n = real;
    }
    const int old = a->frame_count;
    if (n != old) {
        auto* durations = static_cast<uint32_t*>(engine_alloc(sizeof(uint32_t) * (n > 0 ? n : 1)));
        auto* exact = static_cast<double*>(engine_alloc(sizeof(double) * (n > 0 ? n : 1)));
        if (!durations || !exact) {
            engine_free(durations);
            engine_free(exact);
            return -1;
        }
        for (int i = 0; i < n; ++i) {
            // Durations of frames that already existed are kept, and new frames get
            // animation_default_duration.
            const bool kept = i < old && a->durations && a->exact_durations;
            durations[i] = kept ? a->durations[i] : animation_default_duration;
            exact[i] = kept ? a->exact_durations[i] : animation_default_duration;
        }
        engine_free(a->durations);
        engine_free(a->exact_durations);
        a->durations = durations;
        a->exact_durations = exact;
        a->frame_count = n;
    }
    int result = 0;
    for (frame_item*& list : a->views) {
        if (!list) continue;
        if (frames_force_list_length(&list, n) != 0) result = -1;
        const frame_item* last_real = nullptr;
        // Placeholders take the bitmap of the last real frame before them, so they follow a change
        // to the real frames.
        for (frame_item* item = list; item; item = item->next) {
            if (!item->placeholder) {
                last_real = item;
            } else if (last_real) {
                item->bitmap = last_real->bitmap;
                item->transparent_index = last_real->transparent_index;
            }
        }
    }
    clamp_polygon_frames(a);
    return result;
}

void animation_delete_all(animation** list) {
    if (!list) return;
    while (*list) {
        animation* a = *list;
        *list = a->next;
        animation_unhook(a);
        animation_delete(a);
    }
}

// Each polygon using `a` keeps its current picture. It uses its own texture, or else the frame
// from the first view list, and gets a colour fill only when neither exists.
void animation_unhook(animation* a) {
    if (!a) return;
    for (module* m = engine_state.modules; m; m = m->next) {
        for_each_polygon_in(m->root, [a](polygon* p) {
            if (p->anim != a) return;
            // The polygon goes on showing the frame it shows now, as a plain bitmap.
            bitmap_texture* shown = p->texture;
            if (!shown && p->animation_frame >= 0) {
                shown = animate_get_texture_from_list(animation_get_first_list(a), p->animation_frame);
            }
            p->anim = nullptr;
            p->animation_running = 0;
            if (shown) {
                polygon_set_bitmap_fill(p, shown);
            } else {
                polygon_set_color_fill(p, -1, -1, -1);
            }
        });
    }
}

animation* animation_find(animation* list, const char* name) {
    if (!name) return nullptr;
    for (; list; list = list->next) {
        if (list->name && jstricmp(list->name, name) == 0) return list;
    }
    return nullptr;
}

// Passes true where the anim3d lists pass false, and passes animation_find for the taken-name
// test.
int animation_find_unique_name(animation* list, std::string& name) {
    return find_unique_name(
        name, [list](const std::string& n) { return animation_find(list, n.c_str()) != nullptr; }, true,
        "animation_find_unique_name");
}

int animation_count_views(const animation* a) {
    int n = 0;
    if (a) {
        for (const frame_item* list : a->views) n += list != nullptr;
    }
    return n;
}

frame_item* animation_get_first_list(const animation* a) {
    if (!a) return nullptr;
    for (frame_item* list : a->views) {
        if (list) return list;
    }
    return nullptr;
}

bitmap_texture* animation_get_first_bitmap(const animation* a) {
    if (!a) return nullptr;
    for (const frame_item* list : a->views) {
        for (const frame_item* item = list; item; item = item->next) {
            if (item->bitmap) return item->bitmap;
        }
    }
    return nullptr;
}

frame_item* animation_get_list(const animation* a, int view_type) {
    if (!a || view_type < view_front || view_type > view_back) return nullptr;
    // The lists are held BACK first: view type 5 is the first slot.
    return a->views[view_back - view_type];
}

// A frame number past the end of the list gives null without a report.
frame_item* animate_get_frame(frame_item* list, int n) {
    if (n < 0) {
        report_error(1, "animate_get_frame: frame_number<0 !!!\n");
        return nullptr;
    }
    while (list && n-- > 0) list = list->next;
    return list;
}

bitmap_texture* animate_get_texture_from_list(frame_item* list, int n) {
    if (n < 0) {
        report_error(1, "animate_get_texture_from_list: frame_number<0 !!!\n");
        return nullptr;
    }
    while (list && n-- > 0) list = list->next;
    return list ? list->bitmap : nullptr;
}

// Counting stops at the first placeholder, so an index that reaches a placeholder gives null.
bitmap_texture* animate_get_real_texture_from_list(frame_item* list, int n) {
    if (n < 0) {
        report_error(1, "animate_get_real_texture_from_list: frame_number<0 !!!\n");
        return nullptr;
    }
    while (list && !list->placeholder && n-- > 0) list = list->next;
    return list && !list->placeholder ? list->bitmap : nullptr;
}

int frame_list_uses_bitmap(const frame_item* list, const bitmap_texture* bitmap) {
    for (; list; list = list->next) {
        // A frame matches only if it also keeps the transparent index that the bitmap's image has
        // now. A null bitmap never matches.
        if (bitmap && list->bitmap == bitmap && list->transparent_index == bitmap->image.transparent_index) return 1;
    }
    return 0;
}

int animation_uses_bitmap(const animation* a, const bitmap_texture* bitmap) {
    if (!a) return 0;
    for (const frame_item* list : a->views) {
        if (frame_list_uses_bitmap(list, bitmap)) return 1;
    }
    return 0;
}

bitmap_texture* animate_get_next_texture(const animation* a, int frame, const vec3& from, const vec3& facing) {
    if (!a) {
        report_error(1, "animate_get_next_texture: got a NULL animation !!!\n");
        return nullptr;
    }
    // `c` is the cosine between the two vectors, with a small tolerance for rounding. Values just
    // past ±1 are clamped.
    double c = vec_dot(from, facing);
    if (c > 1.0000001) {
        report_error(1, "animate_get_next_texture: cos_angle>1 !!!\n");
    } else if (c > 1) {
        c = 1;
    }
    if (c < -1.0000001) {
        report_error(1, "animate_get_next_texture: cos_angle<-1 !!!\n");
        return nullptr;
    }
    if (c < -1) c = -1;
    // Lists tried, nearest view first, for each band of the angle.
    static constexpr int orders[5][5] = {
        {view_back, view_back_sided, view_side, view_front_sided, view_front},
        {view_back_sided, view_back, view_side, view_front_sided, view_front},
        {view_side, view_back_sided, view_front_sided, view_back, view_front},
        {view_front_sided, view_side, view_front, view_back_sided, view_back},
        {view_front, view_front_sided, view_side, view_back_sided, view_back}};
    // The thresholds are the cosines of 22.5° and 67.5°, which split the angle into five 45°
    // bands. For example, c = 0.5 is band 1, which tries the back-sided list first.
    const int band = c > 0.923879532 ? 0 : c > 0.382683432 ? 1 : c > -0.382683432 ? 2 : c > -0.923879532 ? 3 : 4;
    // The first view in band order that has the frame supplies the bitmap. A negative frame, or no
    // list holding it, is reported as an empty list.
    if (frame >= 0) {
        for (const int view : orders[band]) {
            const frame_item* item = animate_get_frame(animation_get_list(a, view), frame);
            if (item) return item->bitmap;
        }
    }
    report_error(1, "animate_get_next_texture: animation list is empty !!!\n");
    return nullptr;
}

// Returns 1 when a.x·b.y − a.y·b.x is positive. For example, a = (1,0) and b = (0,1) give 0 − 1 =
// −1 < 0, so the result is 1.
int is_left_of(const vec3& a, const vec3& b) { return a.y * b.x - b.y * a.x < 0 ? 1 : 0; }

void animation_factor_speed(animation* a, double k) {
    if (!a) return;
    if (k <= 0) {
        report_error(1, "animation_factor_speed: factor is <=0 !!!\n");
        return;
    }
    // The exact durations carry the scaling so rounding does not build up. For example, an exact
    // 10 scaled by 0.04 is 0.4, which rounds to 0 and is raised to 1.
    a->speed_factor *= k;
    for (int i = 0; i < a->frame_count && a->durations && a->exact_durations; ++i) {
        a->exact_durations[i] *= k;
        // Rounded half up; a frame never lasts less than one hundredth.
        const auto rounded = static_cast<uint32_t>(a->exact_durations[i] + 0.5);
        a->durations[i] = rounded < 1 ? 1 : rounded;
    }
}

void animation_set_speed(animation* a, double s) {
    if (!a) return;
    if (s <= 0) {
        report_error(1, "animation_set_speed: speed is <=0 !!!\n");
        return;
    }
    if (a->speed_factor <= 0) {
        report_error(1, "animation_set_speed: internal error !!!\n");
        return;
    }
    // Dividing by the current factor makes `s` absolute. A factor of 2 with s = 1 scales by 0.5,
    // so the factor returns to 1.
    animation_factor_speed(a, s / a->speed_factor);
}

void frame_item_set_bitmap(frame_item* item, bitmap_texture* bitmap) {
    if (!item) return;
    item->bitmap = bitmap;
    // A null bitmap clears the name and sets the transparent index to 0.
    jstrcpy_with_allocating(&item->name, bitmap ? bitmap->image.name : nullptr);
    item->transparent_index = bitmap ? bitmap->image.transparent_index : 0;
}

void frame_list_push(frame_item** list, frame_item* item) {
    if (!list || !item) return;
    item->next = *list;
    *list = item;
}

void add_frame_item_as_last(frame_item** list, frame_item* item) {
    if (!list || !item) {
        report_error(1, "add_frame_item_as_last: bad params\n");
        return;
    }
    frame_item** slot = list;
    while (*slot && !(*slot)->placeholder) slot = &(*slot)->next;
    item->next = *slot;
    *slot = item;
}

int add_frame_item(frame_item** list, frame_item* item, int position) {
    if (!list || !item) {
        report_error(1, "add_frame_item: bad params\n");
        return -1;
    }
    const int real = list_length(*list, true);
    // Any position outside the real frames appends the item after the last real frame and returns
    // that index. For example, 3 real frames with position 5 returns 3.
    if (position < 0 || position >= real) {
        add_frame_item_as_last(list, item);
        return real;
    }
    frame_item** slot = list;
    for (int i = 0; i < position; ++i) {
        if (!*slot) {
            report_error(1, "add_frame_item: internal error\n");
            return -1;
        }
        slot = &(*slot)->next;
    }
    item->next = *slot;
    *slot = item;
    return position;
}

int animation_add_bitmap(animation* a, int view_type, bitmap_texture* bitmap, int position) {
    if (!a || view_type < view_front || view_type > view_back) return -1;
    frame_item* item = init_frame_item();
    if (!item) return -1;
    frame_item_set_bitmap(item, bitmap);
    const int used = add_frame_item(&a->views[view_back - view_type], item, position);
    // A failed insert frees the item, so nothing is leaked.
    if (used < 0) free_frame_item(item);
    return used;
}

// Removes item `n` whether it is real or a placeholder. Lengths and durations are not resized
// here.
int animation_remove_bitmap(animation* a, int view_type, int n) {
    if (!a || view_type < view_front || view_type > view_back || n < 0) return -1;
    frame_item** slot = &a->views[view_back - view_type];
    for (int i = 0; i < n && *slot; ++i) slot = &(*slot)->next;
    if (!*slot) return -1;
    frame_item* item = *slot;
    *slot = item->next;
    free_frame_item(item);
    return 0;
}

void polygon_show_first_animation_bitmap(polygon* p) {
    // Without any bitmap in the animation, the polygon keeps its current texture.
    if (bitmap_texture* first = animation_get_first_bitmap(p->anim)) p->texture = first;
}

void polygon_choose_animation_texture(polygon* p, const camera* c) {
    if (!p || !p->anim || !c) return;
    // Both vectors are flattened to the horizontal plane. A vector that fails to normalize is
    // replaced, the view direction by +x and the facing by the reversed view.
    vec3 viewing{p->centre[0] - c->location[0], p->centre[1] - c->location[1], 0};
    if (vec_normalize(viewing) != 0) viewing = {1, 0, 0};
    vec3 facing{p->plane[0], p->plane[1], 0};
    if (vec_normalize(facing) != 0) facing = {-viewing.x, -viewing.y, 0};
    if (bitmap_texture* b = animate_get_next_texture(p->anim, p->animation_frame, viewing, facing)) p->texture = b;
    // The frame advances after the texture is chosen, so the next call shows the following frame.
    polygon_advance_animation_frame(p);
}
