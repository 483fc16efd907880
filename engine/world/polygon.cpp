// Polygons and their points: creation, lists, copies, derived values, validity and freeing.
#include "world/polygon.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/engine_clock.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/registry.h"
#include "foundation/strings.h"
#include "world/engine_state.h"
#include "world/engine_state_links.h"
#include "world/colour.h"
#include "world/light.h"
#include "world/polygon_fill.h"
#include "world/polygon_geometry.h"
#include "world/polygon_patch.h"
#include "world/world_order.h"

namespace {

// Last serial id handed out: init_poly_with_points pre-increments it, so the first polygon after a
// reset gets 1, and polygon_reserve_serial_ids advances it by whole ranges.
int serial_counter = 0;
// Counts insertions by polygon_list_add and polygon_list_add_by_bitmap; removing or freeing a
// polygon does not lower it.
int polygon_count = 0;
// Counts records given back by release_polygon; records of the fast pool are not counted.
int freed_count = 0;
// Lowered by release_polygon for each patch piece and changed otherwise only through
// polygon_patch_count_add; reset_polygon_counters leaves it alone.
int patch_count = 0;

// Errors are reported only while the flag from polygon_report_errors is nonzero.
void report(const char* text) {
    if (polygon_report_errors()) report_error(1, text);
}

// Point slots follow the polygon record in its block.
constexpr size_t point_slots_offset = (sizeof(polygon) + alignof(point) - 1) / alignof(point) * alignof(point);

// A point for `p`: the next slot of its block while one is left, else a record of its own.
point* new_point(polygon* p) {
    // A null polygon or a block with every slot used falls back to a separate record: a polygon
    // made with 4 slots gets its fifth point as a record of its own.
    if (!p || p->block_used >= p->block_points) return record_new<point>(kind_point);
    // Slots are handed out in order by the post-incremented block_used and never handed out again,
    // even after free_point or polygon_extract_point; in_block tells free_point not to destroy the
    // slot by itself.
    auto* pt = reinterpret_cast<point*>(reinterpret_cast<unsigned char*>(p) + point_slots_offset) + p->block_used++;
    pt->kind = kind_point;
    pt->in_block = 1;
    return pt;
}

char* copy_string(const char* text) {
    // A null text gives a null copy, which polygon_set_name uses to clear a name; the length
    // includes the terminator.
    if (!text) return nullptr;
    const size_t length = std::strlen(text) + 1;
    char* copy = static_cast<char*>(engine_alloc(length));
    if (copy) std::memcpy(copy, text, length);
    return copy;
}

void set_point_colour(const polygon* p, point* pt) {
    // Points of a textured polygon take the engine's default point colour, points of an untextured
    // one the polygon's own colour, each channel narrowed to a byte.
    if (polygon_has_bitmap_name(p)) {
        pt->red = static_cast<uint8_t>(engine_state.default_point_red);
        pt->green = static_cast<uint8_t>(engine_state.default_point_green);
        pt->blue = static_cast<uint8_t>(engine_state.default_point_blue);
    } else {
        pt->red = static_cast<uint8_t>(p->red);
        pt->green = static_cast<uint8_t>(p->green);
        pt->blue = static_cast<uint8_t>(p->blue);
    }
}

point* make_point(polygon* p, const double values[6]) {
    // values holds x, y, z, bitmap_x, bitmap_y and brightness in that order; the colour comes from
    // the polygon, not from values.
    point* pt = new_point(p);
    if (!pt) return nullptr;
    pt->x = values[0];
    pt->y = values[1];
    pt->z = values[2];
    pt->bitmap_x = values[3];
    pt->bitmap_y = values[4];
    pt->brightness = values[5];
    set_point_colour(p, pt);
    return pt;
}

void append_point(polygon* p, point* pt) {
    // Walks the link slots to the tail, so appending costs a pass over the points and works on an
    // empty list too.
    point** slot = &p->points;
    while (*slot) slot = &(*slot)->next;
    *slot = pt;
    pt->next = nullptr;
    p->point_count++;
}

int8_t normal_byte(double component) {
    // Maps a unit component to a signed byte, rounding to nearest: 1 gives 127, -1 gives -127 and
    // 0.5 gives 64.
    return static_cast<int8_t>(std::floor(component * 127 + 0.5));
}

uint8_t colour_byte(double value) {
    // Rounds to nearest and clamps into 0..255: 12.4 gives 12, 254.6 gives 255 and -3 gives 0.
    const double v = value + 0.5;
    if (!(v > 0)) return 0;  // NaN too
    if (v >= 255) return 255;
    return static_cast<uint8_t>(v);
}

// Unlinks `p` from a list threaded through the member `link`.
int list_remove(polygon** list, polygon* p, polygon* polygon::*link) {
    // Walking the link slots rather than the polygons lets the head be unlinked like any other
    // member; -1 for a null or empty list or a polygon not on it.
    if (!list || !*list || !p) return -1;
    for (polygon** slot = list; *slot; slot = &((*slot)->*link)) {
        if (*slot == p) {
            *slot = p->*link;
            p->*link = nullptr;
            return 0;
        }
    }
    return -1;
}

// The last piece of the family `head` leads: the head links back to it.
polygon* family_last(polygon* head) { return head->family_previous ? head->family_previous : head; }

void release_polygon(polygon* p) {
    // The light and world link tables drop the polygon before its memory goes, so they keep no
    // pointer to a freed record.
    light_forget_entity(p);
    world_links_entity_freed(p);
    // The patch count is kept even for fast pool records, which return before anything is freed.
    if (p->patch_kind) patch_count--;
    if (p->fast_pool) return;
    engine_free(p->bitmap_name);
    engine_free(p->name);
    // Points go through free_point, which destroys separate records and only marks block slots
    // dead.
    point* pt = p->points;
    while (pt) {
        point* next = pt->next;
        free_point(pt);
        pt = next;
    }
    record_destroy(p);
    freed_count++;
}

double list_extreme(const polygon* list, int index, bool maximum, const char* name) {
    // The sentinel starts inverted so any real value replaces it; a null list returns it
    // unchanged. Box indices 0 to 2 hold the minimum x, y, z and 3 to 5 the maximum, as
    // polygon_calculate_bounding_box fills them.
    double value = maximum ? -1e100 : 1e100;
    if (!list) {
        if (polygon_report_errors()) report_errorf("%s: base_poly==NULL\n", name);
        return value;
    }
    for (const polygon* p = list; p; p = p->next) {
        const double v = p->box[index];
        if (maximum ? v > value : v < value) value = v;
    }
    return value;
}

double points_extreme(const polygon* p, bool use_x, bool maximum, const char* name) {
    // The same sentinel scheme over the bitmap cords of one polygon; a polygon without points also
    // returns the sentinel.
    double value = maximum ? -1e100 : 1e100;
    if (!p) {
        if (polygon_report_errors()) report_errorf("%s: base_poly==NULL\n", name);
        return value;
    }
    for (const point* pt = p->points; pt; pt = pt->next) {
        const double v = use_x ? pt->bitmap_x : pt->bitmap_y;
        if (maximum ? v > value : v < value) value = v;
    }
    return value;
}

point* copy_point(polygon* target, const point* source) {
    point* pt = new_point(target);
    if (!pt) return nullptr;
    // The whole-record copy would overwrite in_block with the source's flag, so the new slot's own
    // flag is saved and put back; free_point depends on it.
    const uint8_t in_block = pt->in_block;
    *pt = *source;
    pt->kind = kind_point;
    pt->in_block = in_block;
    // Cleared so the copy does not share the rest of the source's chain.
    pt->next = nullptr;
    return pt;
}

// Copies the points of `source` into `target` (colour and normal bytes included); -1 on failure.
int copy_points(polygon* target, const polygon* source) {
    // Stops at the first failed copy, leaving the points copied so far appended to target;
    // copy_polygon then frees the whole copy.
    for (const point* pt = source->points; pt; pt = pt->next) {
        point* copy = copy_point(target, pt);
        if (!copy) return -1;
        append_point(target, copy);
    }
    return 0;
}

// A point's brightness is a shade level from 0 (brightest) to 31.5; a value outside (one fitted far
// from the points that gave theirs) goes to the nearest end, NaN to the normal level.
double shade_within_levels(double shade) {
    // With the ends given above, -2 becomes 0 and 40 becomes the top level.
    if (std::isnan(shade)) return NORMAL_PALETTE;
    return std::clamp(shade, 0.0, NUMBER_OF_PALETTES - 0.5);
}

}  // namespace

int& polygon_report_errors() {
    // A function-local static, set up on first use and returned by reference, so callers switch
    // reporting off and on by assigning to the result.
    static int flag = 1;
    return flag;
}

void reset_polygon_counters() {
    // patch_count is not reset here; it follows the patches still alive.
    serial_counter = 0;
    polygon_count = 0;
    freed_count = 0;
}

int polygon_get_count() { return polygon_count; }
int polygon_get_freed_count() { return freed_count; }
int polygon_get_patch_count() { return patch_count; }
void polygon_patch_count_add(int delta) { patch_count += delta; }

// Zero points takes the bare-record path of init_poly_with_points, so each point added later is a
// record of its own.
polygon* init_poly() { return init_poly_with_points(0); }

namespace {

// The defaults of a fresh record, its serial id and whether it lies in the fast pool.
void set_new_polygon(polygon* p, int32_t serial_id, bool fast_pool) {
    p->serial_id = serial_id;
    // A fresh polygon is its own ancestor.
    p->ancestor_id = p->serial_id;
    p->collisional = 1;
    p->plane[0] = 1;
    p->red = 128;
    p->green = 150;
    p->blue = 128;
    p->light_diminution = 0.0096;
    p->transparent_index = -1;
    p->animation_running = 1;
    p->drawer_index = DRAWER_ROW_SOLID;
    p->release_save = 1;
    p->linear_bitmap_cords = 1;
    p->ambient = 86;
    p->diffuse = 85;
    p->specular = 85;
    p->specular_shining = 1;
    // Records made in fast alloc mode are marked, and release_polygon and polygon_set_bitmap_name
    // treat them as owned by the pool.
    p->fast_pool = fast_pool ? 1 : 0;
}

// Room for the polygon record up to the slot offset plus one point per slot: for 4 points,
// point_slots_offset + 4 * sizeof(point).
size_t block_size(int points) { return point_slots_offset + sizeof(point) * static_cast<size_t>(points); }

}  // namespace

polygon* init_poly_with_points(int points) {
    polygon* p = nullptr;
    // Only a count from 1 to polygon_max_points gets a block with point slots; any other count, 0
    // included, gets a bare record.
    if (points > 0 && points <= polygon_max_points) {
        p = static_cast<polygon*>(
            record_block_create(block_size(points), kind_polygon, point_slots_offset, sizeof(point), kind_point));
        if (p) p->block_points = static_cast<uint8_t>(points);
    } else {
        p = record_new<polygon>(kind_polygon);
    }
    if (!p) {
        report("init_poly: failed to alloc mem\n");
        return nullptr;
    }
    // The serial id is taken only after the allocation succeeded, so a failure uses up no id.
    set_new_polygon(p, ++serial_counter, fast_alloc_mode() != 0);
    return p;
}

bool reserve_polys_with_points(int points, size_t count, polygon** out) {
    // All or nothing: either every out[i] is set, or the ones made so far are freed and false is
    // returned.
    if (count == 0) return true;
    // The one-by-one path serves counts without a block and fast alloc mode; its records are fully
    // made, with kind set and serial ids taken.
    if (points <= 0 || points > polygon_max_points || fast_alloc_mode()) {
        for (size_t i = 0; i < count; ++i) {
            out[i] = init_poly_with_points(points);
            if (out[i]) continue;
            for (size_t j = 0; j < i; ++j) free_polygon(out[j]);
            return false;
        }
        return true;
    }
    // One reservation holds count cells of one block size each. Nothing here sets their kind or
    // serial id; init_reserved_poly does that, with an id from polygon_reserve_serial_ids.
    const size_t cell = block_size(points);
    auto* run =
        static_cast<unsigned char*>(record_run_reserve(count, cell, point_slots_offset, sizeof(point), kind_point));
    if (!run) {
        report("init_poly: failed to alloc mem\n");
        return false;
    }
    for (size_t i = 0; i < count; ++i) out[i] = reinterpret_cast<polygon*>(run + i * cell);
    return true;
}

std::vector<polygon*> reserve_polys_by_point_count(std::span<const uint32_t> point_counts) {
    // A counting sort by point count: every entry of point_counts must be at most
    // polygon_max_points, since it indexes of_count directly.
    std::vector<size_t> of_count(static_cast<size_t>(polygon_max_points) + 1, 0);
    for (uint32_t points : point_counts) of_count[points]++;
    std::vector<size_t> first(of_count.size(), 0);  // where each count's records start in `places`
    // Prefix sums: with counts {3, 4, 3}, of_count[3] = 2 and of_count[4] = 1, so first[3] = 0,
    // first[4] = 2 and places is laid out as [3, 3, 4].
    for (size_t points = 1; points < of_count.size(); ++points) {
        first[points] = first[points - 1] + of_count[points - 1];
    }
    std::vector<polygon*> places(point_counts.size());
    for (size_t points = 0; points < of_count.size(); ++points) {
        polygon** at = places.data() + first[points];
        // Each point count is reserved in one call into its own contiguous range of places; a
        // count with no entries returns true at once.
        if (reserve_polys_with_points(static_cast<int>(points), of_count[points], at)) continue;
        // On failure the ranges of smaller counts, all lying before first[points], are freed and
        // an empty vector is returned.
        for (size_t i = 0; i < first[points]; ++i) free_polygon(places[i]);
        return {};
    }
    std::vector<polygon*> made(point_counts.size());
    // Hands out the records in input order, using first[] as a cursor per count: for {3, 4, 3},
    // entry 0 gets places[0], entry 1 places[2] and entry 2 places[1]. This consumes first[], so
    // it must run after the reservations.
    for (size_t i = 0; i < point_counts.size(); ++i) made[i] = places[first[point_counts[i]]++];
    return made;
}

int32_t polygon_reserve_serial_ids(size_t count) {
    // Returns the first id of a contiguous range: with the counter at 10 and count 3, the ids are
    // 11, 12 and 13 and the counter ends at 13. A count of 0 returns an id that is not taken.
    const int32_t first = serial_counter + 1;
    serial_counter += static_cast<int32_t>(count);
    return first;
}

void init_reserved_poly(polygon* p, int points, int32_t serial_id) {
    // A record of the pool or of its own block is made already.
    if (p->kind == kind_polygon) return;
    // Only a record from a run reaches here; it gets its kind, its slot count and the serial id
    // the caller reserved.
    p->kind = kind_polygon;
    p->block_points = static_cast<uint8_t>(points);
    set_new_polygon(p, serial_id, false);  // a run is never the fast pool's
}

int polygon_list_add(polygon** list, polygon* p) {
    // Pushes at the head in constant time and counts the insertion.
    if (!list || !p) return -1;
    p->next = *list;
    *list = p;
    polygon_count++;
    return 0;
}

int polygon_list_add_by_bitmap(polygon** list, polygon* p) {
    // Fewer than 3 points is refused. The polygon goes in right after the first one with the same
    // bitmap name, compared without case and with two missing names matching, so polygons sharing
    // a bitmap stay together; with no match it goes to the head.
    if (!list || !p || p->point_count < 3) return -1;
    for (polygon* q = *list; q; q = q->next) {
        const bool same = (!q->bitmap_name && !p->bitmap_name) ||
                          (q->bitmap_name && p->bitmap_name && jstricmp(q->bitmap_name, p->bitmap_name) == 0);
        if (same) {
            p->next = q->next;
            q->next = p;
            polygon_count++;
            return 0;
        }
    }
    return polygon_list_add(list, p);
}

int polygon_world_order_push(polygon** list, polygon* p) {
    // The world order list has its own link, so a polygon can be on it and on a next-linked list
    // at once; this list does not add to the polygon count.
    if (!list || !p || p->point_count < 3) return -1;
    p->next_in_world_order = *list;
    *list = p;
    return 0;
}

int polygon_family_append(polygon* head, polygon* p) {
    // Pieces are linked forward by family_next and back by family_previous, except that the head's
    // family_previous points to the last piece. Appending p to a lone head H gives H->family_next
    // = p, p->family_previous = H and H->family_previous = p.
    if (!head || !p || p->point_count < 3) return -1;
    // A head appended to itself is left as it is.
    if (p == head) return 0;
    polygon* last = family_last(head);
    last->family_next = p;
    p->family_previous = last;
    p->family_next = nullptr;
    head->family_previous = p;
    return 0;
}

int polygon_list_count(const polygon* list) {
    int n = 0;
    for (; list; list = list->next) n++;
    return n;
}

polygon* polygon_list_pop(polygon** list) {
    if (!list || !*list) return nullptr;
    polygon* p = *list;
    *list = p->next;
    p->next = nullptr;
    return p;
}

int polygon_list_remove(polygon** list, polygon* p) { return list_remove(list, p, &polygon::next); }

int polygon_world_list_remove(polygon** list, polygon* p) {
    return list_remove(list, p, &polygon::next_in_world_order);
}

int polygon_family_remove(polygon** head, polygon* p) {
    if (!head || !*head || !p) return -1;
    polygon* first = *head;
    polygon* last = family_last(first);
    polygon* after = p->family_next;
    // Removing the head makes the second piece the head and hands it the back link to the last
    // piece; in a two-piece family that piece is then alone, so its back link is cleared.
    if (p == first) {
        if (after) after->family_previous = last == after ? nullptr : last;
        *head = after;
    } else {
        polygon* before = p->family_previous;
        // A piece is removed only if it names this head and its neighbour links agree; otherwise
        // -1 is returned with nothing changed.
        if (p->family_head != first || !before || before->family_next != p) return -1;
        before->family_next = after;
        // When p was the last piece, the head's back link moves to the piece before it, or is
        // cleared when only the head is left.
        if (after) after->family_previous = before;
        else first->family_previous = before == first ? nullptr : before;
    }
    p->family_next = nullptr;
    p->family_previous = nullptr;
    return 0;
}

void polygon_family_link_back(const std::vector<polygon*>& polygons) {
    // Rebuilds the back links from the forward links alone. This pass must finish before the next
    // one, which takes every polygon without a back link as a head.
    for (polygon* p : polygons) {
        if (p->family_next) p->family_next->family_previous = p;
    }
    for (polygon* p : polygons) {
        if (p->family_previous) continue;
        // A polygon in no family keeps family_head only when it names itself.
        if (!p->family_next) {
            if (p->family_head != p) p->family_head = nullptr;
            continue;
        }
        // Each head gives its members their family_head and gets a back link to its last piece.
        polygon* last = p;
        for (polygon* m = p; m; m = m->family_next) {
            m->family_head = p;
            last = m;
        }
        p->family_previous = last;
    }
}

polygon* polygon_find_by_name(const char* name) {
    for (polygon* p = get_first_polygon(); p; p = get_next_polygon(p)) {
        // A null name finds the first polygon without a name; names compare without case.
        if (!name ? !p->name : (p->name && jstricmp(p->name, name) == 0)) return p;
    }
    return nullptr;
}

int polygon_add_point(polygon* p, const double values[6]) {
    if (!p || !values) return -1;
    point* pt = make_point(p, values);
    if (!pt) return -1;
    append_point(p, pt);
    return 0;
}

int polygon_add_point_to_head(polygon* p, const double values[6]) {
    if (!p || !values) return -1;
    point* pt = make_point(p, values);
    if (!pt) return -1;
    // Prepending needs no walk, unlike polygon_add_point.
    pt->next = p->points;
    p->points = pt;
    p->point_count++;
    return 0;
}

int polygon_add_point_from_vertex(polygon* p, const vertex& v) {
    if (!p) return -1;
    point* pt = new_point(p);
    if (!pt) return -1;
    // Unlike make_point, colour and normal come from the vertex, not from the polygon.
    point_set_from_vertex(pt, v);
    append_point(p, pt);
    return 0;
}

int polygon_add_point_copy(polygon* p, const point* source) {
    if (!p || !source) return -1;
    point* pt = copy_point(p, source);
    if (!pt) return -1;
    append_point(p, pt);
    return 0;
}

point* polygon_extract_point(polygon* p, point* pt) {
    // The point is unlinked but not freed: the caller owns it, and a block slot stays used.
    if (!p || !pt) return nullptr;
    for (point** slot = &p->points; *slot; slot = &(*slot)->next) {
        if (*slot == pt) {
            *slot = pt->next;
            pt->next = nullptr;
            p->point_count--;
            return pt;
        }
    }
    return nullptr;
}

point* polygon_get_point(const polygon* p, int n) {
    if (!p || n < 0) return nullptr;
    point* pt = p->points;
    while (pt && n-- > 0) pt = pt->next;
    return pt;
}

void point_copy_to_vertex(const point* pt, vertex& v) {
    v.v[VX_X] = pt->x;
    v.v[VX_Y] = pt->y;
    v.v[VX_Z] = pt->z;
    v.v[VX_BM_X] = pt->bitmap_x;
    v.v[VX_BM_Y] = pt->bitmap_y;
    v.v[VX_BRIGHTNESS] = pt->brightness;
    v.v[VX_RED] = pt->red;
    v.v[VX_GREEN] = pt->green;
    v.v[VX_BLUE] = pt->blue;
    // Normal bytes are scaled back to about -1..1, undoing normal_byte.
    v.v[VX_NX] = pt->normal_x / 127.0;
    v.v[VX_NY] = pt->normal_y / 127.0;
    v.v[VX_NZ] = pt->normal_z / 127.0;
}

void point_set_from_vertex(point* pt, const vertex& v) {
    pt->x = v.v[VX_X];
    pt->y = v.v[VX_Y];
    pt->z = v.v[VX_Z];
    pt->bitmap_x = v.v[VX_BM_X];
    pt->bitmap_y = v.v[VX_BM_Y];
    pt->brightness = v.v[VX_BRIGHTNESS];
    pt->red = colour_byte(v.v[VX_RED]);
    pt->green = colour_byte(v.v[VX_GREEN]);
    pt->blue = colour_byte(v.v[VX_BLUE]);
    vec3 n{v.v[VX_NX], v.v[VX_NY], v.v[VX_NZ]};
    // An all-zero normal stays zero, meaning the point has none; place_points then leaves it
    // alone.
    if (n.x == 0 && n.y == 0 && n.z == 0) {
        pt->normal_x = pt->normal_y = pt->normal_z = 0;
        return;
    }
    // A normal that vec_normalize rejects becomes (1, 0, 0).
    if (vec_normalize(n) != 0) n = {1, 0, 0};
    pt->normal_x = normal_byte(n.x);
    pt->normal_y = normal_byte(n.y);
    pt->normal_z = normal_byte(n.z);
}

vec3 point_position(const point* pt) { return {pt->x, pt->y, pt->z}; }

bool polygon_has_bitmap_name(const polygon* p) {
    // An empty name or NO_BITMAP, in any case, counts as no bitmap.
    return p->bitmap_name && p->bitmap_name[0] && jstricmp(p->bitmap_name, "NO_BITMAP") != 0;
}

void polygon_recolour_points(polygon* p, bool textured) {
    for (point* pt = p->points; pt; pt = pt->next) {
        pt->red = static_cast<uint8_t>(textured ? engine_state.default_point_red : p->red);
        pt->green = static_cast<uint8_t>(textured ? engine_state.default_point_green : p->green);
        pt->blue = static_cast<uint8_t>(textured ? engine_state.default_point_blue : p->blue);
    }
}

plane polygon_plane(const polygon* p) { return {p->plane[0], p->plane[1], p->plane[2], p->plane[3]}; }

void polygon_store_plane(polygon* p, const plane& pl) {
    p->plane[0] = pl.a;
    p->plane[1] = pl.b;
    p->plane[2] = pl.c;
    p->plane[3] = pl.d;
}

vec3 polygon_normal(const polygon* p) { return {p->plane[0], p->plane[1], p->plane[2]}; }

int polygon_recalculate(polygon* p) {
    // Stops at a plane failure; the brightness must come before the fade distance, which reads
    // minimum_brightness.
    if (!p || polygon_calculate_plane(p) != 0) return -1;
    polygon_calculate_bounding_box(p, 1);
    polygon_calculate_brightness(p);
    polygon_update_fade_distance(p);
    return 0;
}

void polygon_calculate_bounding_box(polygon* p, int with_centre) {
    if (!p) return;
    double* box = p->box;
    // Inverted sentinels, so any point replaces them; with no points the box stays inverted and
    // the centre works out to 0.
    box[0] = box[1] = box[2] = 1e100;
    box[3] = box[4] = box[5] = -1e100;
    for (const point* pt = p->points; pt; pt = pt->next) {
        const double v[3] = {pt->x, pt->y, pt->z};
        for (int k = 0; k < 3; ++k) {
            if (v[k] < box[k]) box[k] = v[k];
            if (v[k] > box[k + 3]) box[k + 3] = v[k];
        }
    }
    if (with_centre) {
        for (int k = 0; k < 3; ++k) p->centre[k] = (box[k] + box[k + 3]) / 2;
    }
    if (p->rotated == 1) {
        // Any turn about the vertical axis through the centre stays inside this box.
        const double dx = p->centre[0] - box[0];
        const double dy = p->centre[1] - box[1];
        // The minimum corner is as far from the centre as any corner, so r covers the whole box: x
        // 0..4 and y 0..2 with centre (2, 1) give r = sqrt(5), about 2.24, and x from -0.24 to
        // 4.24.
        const double r = std::sqrt(dx * dx + dy * dy);
        box[0] = p->centre[0] - r;
        box[3] = p->centre[0] + r;
        box[1] = p->centre[1] - r;
        box[4] = p->centre[1] + r;
    }
}

void polygon_calculate_brightness(polygon* p) {
    if (!p) return;
    // A polygon without points gets zeros, so the division by n below never sees zero.
    if (!p->points) {
        p->average_brightness = 0;
        p->minimum_brightness = 0;
        return;
    }
    double sum = 0, minimum = 1e100;
    int n = 0;
    for (point* pt = p->points; pt; pt = pt->next, ++n) {
        // Brightness is clamped in place, changing point values as a side effect; average and
        // minimum are then truncated to integers.
        pt->brightness = shade_within_levels(pt->brightness);
        sum += pt->brightness;
        if (pt->brightness < minimum) minimum = pt->brightness;
    }
    p->average_brightness = static_cast<int32_t>(sum / n);
    p->minimum_brightness = static_cast<int32_t>(minimum);
}

void polygon_update_fade_distance(polygon* p) {
    if (!p) return;
    // The sum is taken in 64 bits before clamping into the palette range, so an extreme global
    // brightness cannot overflow it.
    const auto s = static_cast<int>(
        std::clamp<int64_t>(int64_t{p->minimum_brightness} + engine_state.brightness, 0, NUMBER_OF_PALETTES - 1));
    const double e = engine_state.atmospheric_intensity * p->light_diminution;
    // A product near zero would divide by almost nothing, so the fade distance is set huge
    // instead.
    if (e > -1e-150 && e < 1e-150) {
        p->fade_distance = 1e150;
    } else {
        // With culling_depth 20, s 4 and e 0.5, the fade distance is 32.
        p->fade_distance = (engine_state.culling_depth - s) / e;
    }
}

double get_polygon_min_bm_x(const polygon* p) {
    return points_extreme(p, true, false, "get_polygon_min_bm_x");
}
double get_polygon_min_bm_y(const polygon* p) {
    return points_extreme(p, false, false, "get_polygon_min_bm_y");
}
double get_polygon_max_bm_y(const polygon* p) {
    return points_extreme(p, false, true, "get_polygon_max_bm_y");
}
double get_polygon_list_max_x(const polygon* l) { return list_extreme(l, 3, true, "get_polygon_list_max_x"); }
double get_polygon_list_min_x(const polygon* l) { return list_extreme(l, 0, false, "get_polygon_list_min_x"); }
double get_polygon_list_max_y(const polygon* l) { return list_extreme(l, 4, true, "get_polygon_list_max_y"); }
double get_polygon_list_min_y(const polygon* l) { return list_extreme(l, 1, false, "get_polygon_list_min_y"); }
double get_polygon_list_max_z(const polygon* l) { return list_extreme(l, 5, true, "get_polygon_list_max_z"); }
double get_polygon_list_min_z(const polygon* l) { return list_extreme(l, 2, false, "get_polygon_list_min_z"); }

int polygon_set_name(polygon* p, const char* name) {
    if (!p) {
        report("polygon_set_name: got null params\n");
        return -1;
    }
    // The copy is made before the old name is freed, so a failed allocation keeps the old name; a
    // null name clears it.
    char* copy = copy_string(name);
    if (name && !copy) {
        report("polygon_set_name: mem alloc failed\n");
        return -1;
    }
    engine_free(p->name);
    p->name = copy;
    return 0;
}

int polygon_set_bitmap_name(polygon* p, const char* name) {
    if (!p || !name) {
        report("polygon_set_bitmap_name: got null params\n");
        return -1;
    }
    char* copy = nullptr;
    // A pool polygon's string is allocated with fast alloc mode on and its old string is not
    // freed; the caller's mode is put back afterwards.
    if (p->fast_pool) {
        // Pool strings are dropped, never freed one by one.
        const int was_on = fast_alloc_mode();
        fast_alloc_mode_on();
        copy = copy_string(name);
        if (!was_on) fast_alloc_mode_off();
    } else {
        copy = copy_string(name);
        // The old name is freed only once the copy exists, so a failure keeps it.
        if (copy) engine_free(p->bitmap_name);
    }
    if (!copy) return -1;
    p->bitmap_name = copy;
    return 0;
}

void polygon_copy_attributes(polygon* target, const polygon* source) {
    if (!target || !source || target == source) return;
    // Copies every field, then puts back what ties the record to its own memory: serial id,
    // points, point count, slot bookkeeping and pool flag. List and patch links and
    // family_previous are cleared, while family_head and family_next come over from the source.
    // Names are freed and copied anew, so no string is shared.
    const int32_t serial = target->serial_id;
    point* points = target->points;
    const int32_t count = target->point_count;
    char* old_name = target->name;
    char* old_bitmap = target->bitmap_name;
    const uint8_t pool = target->fast_pool;
    const uint8_t block_points = target->block_points, block_used = target->block_used;
    *target = *source;
    target->block_points = block_points;
    target->block_used = block_used;
    target->serial_id = serial;
    target->points = points;
    target->point_count = count;
    target->fast_pool = pool;
    target->next = nullptr;
    target->next_in_world_order = nullptr;
    target->next_patch = nullptr;
    target->previous_patch = nullptr;
    target->family_previous = nullptr;
    engine_free(old_name);
    engine_free(old_bitmap);
    target->name = copy_string(source->name);
    target->bitmap_name = copy_string(source->bitmap_name);
}

void polygon_family_copy_look(polygon* p) {
    if (!p) return;
    // Starts at the family head, or at p alone when it has none, and stamps every piece, p
    // included, with the current frame count.
    polygon* piece = p->family_head ? p->family_head : p;
    for (; piece; piece = piece->family_next) {
        piece->family_stamp = engine_state.rendered_frames;
        if (piece == p) continue;
        piece->texture = p->texture;
        piece->bitmap_mirrored = p->bitmap_mirrored;
        piece->animation_frame = p->animation_frame;
        piece->animation_last_tick = p->animation_last_tick;
        piece->transparent_index = p->transparent_index;
        piece->drawer_index = p->drawer_index;
        piece->red = p->red;
        piece->green = p->green;
        piece->blue = p->blue;
        piece->colour_pixel = p->colour_pixel;
        // Points are recoloured after the look is copied, by whether the piece now has a texture.
        polygon_recolour_points(piece, piece->texture != nullptr);
    }
}

void polygon_set_specular_shining(polygon* p, int value) {
    if (p) p->specular_shining = static_cast<uint8_t>(value);
}

int polygon_get_specular_shining(const polygon* p) { return p ? p->specular_shining : 0; }

namespace {

// A copy with its own points and no family; failure_text names the caller.
polygon* copy_polygon(const polygon* p, const char* failure_text) {
    if (!p) return nullptr;
    // The block is sized for the source's points, so the copies fill its slots.
    polygon* copy = init_poly_with_points(p->point_count);
    if (!copy) {
        report(failure_text);
        return nullptr;
    }
    polygon_copy_attributes(copy, p);
    // polygon_copy_attributes brings family_head and family_next over, so they are cleared to keep
    // the copy out of the family.
    copy->family_head = nullptr;
    copy->family_next = nullptr;
    if (copy_points(copy, p) != 0) {
        free_polygon(copy);
        return nullptr;
    }
    return copy;
}

}  // namespace

polygon* duplicate_polygon(const polygon* p) {
    return copy_polygon(p, "duplicate_polygon: init_polygon failed\n");
}

namespace {

// Places the points by `m`, turns their normals with it, and takes the plane and box anew.
void place_points(polygon* p, const mat4& m) {
    // Positions go through the full transform, normals through its rotation only, renormalized and
    // stored as bytes; all-zero normals are skipped.
    for (point* pt = p->points; pt; pt = pt->next) {
        vec3 position = point_position(pt);
        vec3 moved;
        mul_vec_mat3(moved, position, m);
        pt->x = moved.x;
        pt->y = moved.y;
        pt->z = moved.z;
        if (pt->normal_x || pt->normal_y || pt->normal_z) {
            const vec3 n{pt->normal_x / 127.0, pt->normal_y / 127.0, pt->normal_z / 127.0};
            vec3 turned;
            vec_mul_rotation(turned, n, m);
            if (vec_normalize(turned) != 0) turned = {1, 0, 0};
            pt->normal_x = normal_byte(turned.x);
            pt->normal_y = normal_byte(turned.y);
            pt->normal_z = normal_byte(turned.z);
        }
    }
    // Plane and box are taken from the moved points; brightness and fade distance are not
    // recomputed here.
    polygon_calculate_plane(p);
    polygon_calculate_bounding_box(p, 1);
}

}  // namespace

polygon* duplicate_polygon_mat(const polygon* p, const mat4& m) {
    polygon* copy = copy_polygon(p, "duplicate_polygon_mat: init_polygon failed\n");
    if (!copy) return nullptr;
    place_points(copy, m);
    return copy;
}

bool polygon_stands_alone(const polygon* p) {
    // True only for a non-null polygon with no patch role, no patch links and no family links.
    return p && !p->patch_kind && !p->next_patch && !p->previous_patch && !p->family_head && !p->family_next &&
           !p->family_previous;
}

void polygon_place_in_turn(polygon* p, const mat4& m) {
    // A fresh serial id and cleared list links let the moved polygon be inserted anew; its points
    // are moved in place.
    p->serial_id = ++serial_counter;
    p->next = nullptr;
    p->next_in_world_order = nullptr;
    place_points(p, m);
}

void free_polygon(polygon* p) {
    if (!p) return;
    // A patch piece is unlinked from its chain and freed alone, and then the blending of the chain
    // is updated from its head.
    if (p->patch_kind) {
        polygon* previous = p->previous_patch;
        polygon* next = p->next_patch;
        if (!previous) {
            // A patch without a previous link is reported and freed; the next piece's back link to
            // it is cleared first.
            report("free_polygon: internal error. a patch polygon without a father\n");
            if (next && next->previous_patch == p) next->previous_patch = nullptr;
            release_polygon(p);
            return;
        }
        if (previous->next_patch != p) report("free_polygon: internal error. patch link list is bad\n");
        previous->next_patch = next;
        if (next) next->previous_patch = previous;
        release_polygon(p);
        // The chain's head is the first element without a previous link: the father.
        polygon* father = previous;
        while (father->previous_patch) father = father->previous_patch;
        polygon_update_patches_blending(father);
        return;
    }
    // A polygon that is not a patch frees every patch in its chain, then itself.
    polygon* patch = p->next_patch;
    while (patch) {
        polygon* next = patch->next_patch;
        release_polygon(patch);
        patch = next;
    }
    p->next_patch = nullptr;
    release_polygon(p);
}

void polygon_list_free(polygon** list) {
    if (!list) return;
    while (*list) free_polygon(polygon_list_pop(list));
}

void free_point(point* pt) {
    if (!pt) return;
    // A separate record is destroyed; a block slot is only overwritten.
    if (!pt->in_block) {
        record_destroy(pt);
        return;
    }
    // The slot goes with its polygon's block; its kind word dies now, so it is no handle.
    std::memset(static_cast<void*>(pt), dead_record_byte, sizeof *pt);
}

int poly_rotate_texture(polygon* p) {
    // At least two linked points are needed.
    if (!p || p->point_count < 2 || !p->points || !p->points->next) {
        report("poly_rotate_texture: bad poly\n");
        return -1;
    }
    const point* first = p->points;
    const double bx = first->bitmap_x, by = first->bitmap_y, br = first->brightness;
    point* pt = p->points;
    // Shifts bitmap cords and brightness one place towards the head, the last point taking the
    // first's values: cords A, B, C become B, C, A. Positions stay.
    for (; pt->next; pt = pt->next) {
        pt->bitmap_x = pt->next->bitmap_x;
        pt->bitmap_y = pt->next->bitmap_y;
        pt->brightness = pt->next->brightness;
    }
    pt->bitmap_x = bx;
    pt->bitmap_y = by;
    pt->brightness = br;
    p->bitmap_rotation++;
    // bitmap_rotation counts these turns modulo the point count.
    if (p->bitmap_rotation >= p->point_count) p->bitmap_rotation = 0;
    return 0;
}

int polygon_set_bitmap_rotation(polygon* p, int n) {
    if (!p || n < 0 || n >= p->point_count) return -1;
    // The turns needed, made non-negative: with 4 points, rotation 3 and n 1, (1 - 3) % 4 is -2,
    // and adding 4 gives 2 turns.
    int turns = ((n - p->bitmap_rotation) % p->point_count + p->point_count) % p->point_count;
    while (turns-- > 0) {
        if (poly_rotate_texture(p) != 0) return -1;
    }
    return 0;
}

void polygon_mirror_vertical_bitmap(polygon* p) {
    if (!p) return;
    // With a family the whole family from its head is mirrored; without one only p, as the step
    // then gives null.
    for (polygon* piece = p->family_head ? p->family_head : p; piece;
         piece = p->family_head ? piece->family_next : nullptr) {
        const double minimum = get_polygon_min_bm_y(piece);
        const double maximum = get_polygon_max_bm_y(piece);
        for (point* pt = piece->points; pt; pt = pt->next) {
            // Only points at exactly the minimum or the maximum swap; values in between stay.
            if (pt->bitmap_y == minimum) {
                pt->bitmap_y = maximum;
            } else if (pt->bitmap_y == maximum) {
                pt->bitmap_y = minimum;
            }
        }
    }
}

void polygon_mirror_horizontal_bitmap(polygon* p) {
    if (!p) return;
    for (polygon* piece = p->family_head ? p->family_head : p; piece;
         piece = p->family_head ? piece->family_next : nullptr) {
        // Negating and then shifting by the new minimum reverses the cords within the same range:
        // 0..64 becomes -64..0 and then 64..0.
        for (point* pt = piece->points; pt; pt = pt->next) pt->bitmap_x = -pt->bitmap_x;
        const double minimum = get_polygon_min_bm_x(piece);
        if (minimum < 0) {
            for (point* pt = piece->points; pt; pt = pt->next) pt->bitmap_x -= minimum;
        }
    }
}

namespace {
struct orientation_word {
    const char* word;
    int number;
};
// One table serves both conversions.
constexpr orientation_word orientation_words[] = {
    {"TOP", ORIENTATION_TOP}, {"BOTTOM", ORIENTATION_BOTTOM}, {"FRONT", ORIENTATION_FRONT},
    {"BACK", ORIENTATION_BACK}, {"NONE", ORIENTATION_NONE}};
}  // namespace

int convert_orientation_string_to_number(const char* text) {
    // A null or unknown string gives 0.
    if (!text) {
        report("convert_orientation_string_to_number: got a null string\n");
        return 0;
    }
    for (const orientation_word& w : orientation_words) {
        if (jstricmp(text, w.word) == 0) return w.number;
    }
    report("convert_orientation_string_to_number: Illegal orientation string\n");
    return 0;
}

const char* convert_orientation_number_to_string(int orientation) {
    for (const orientation_word& w : orientation_words) {
        // NONE is never given out as a word; it and any unknown number give ORIENTATION_UNKNOWN.
        if (w.number == orientation && orientation != ORIENTATION_NONE) return w.word;
    }
    return "ORIENTATION_UNKNOWN";
}

int polygon_is_valid(polygon* p) {
    // Recalculating first refreshes plane, box and brightness as a side effect and fails for a bad
    // plane.
    if (!p || polygon_recalculate(p) != 0) return 0;
    // A triangle passes at once, skipping the planarity, convexity and bitmap checks.
    if (p->point_count == 3) return 1;
    if (!are_poly_points_on_plane(p, 0.001) || is_poly_convex(p) != 1) return 0;
    // Bitmap cords and brightness are checked only for drawer rows that use a bitmap.
    if (drawer_row_is_bitmap(p->drawer_index)) {
        if (!check_bitmap_x_cords(p) || !check_bitmap_y_cords(p) || !check_brightness_values(p)) return 0;
    }
    if (p->point_count > polygon_max_points) {
        report("polygon_is_valid: warning, polygon has too many points\n");
        engine_log_printf("\tMaximum number of points allowed is: %d\n", polygon_max_points);
        return 0;
    }
    return 1;
}

void polygon_advance_animation_frame(polygon* p) {
    if (!p || !p->anim) {
        report("polygon_advance_animation_frame: poly==NULL || poly->anim==NULL\n");
        return;
    }
    if (!p->animation_running) return;
    const animation* a = p->anim;
    // A negative frame count is taken as none.
    const uint32_t frames = a->frame_count > 0 ? static_cast<uint32_t>(a->frame_count) : 0;
    // A frame list shrunk under the polygon restarts it at the first frame.
    if (static_cast<uint32_t>(p->animation_frame) >= frames) p->animation_frame = 0;
    // With no frames or no durations the duration is 0, and the polygon advances on every call.
    const uint32_t duration = frames && a->durations ? a->durations[p->animation_frame] : 0;
    bool advance = false;
    if (engine_state.time_based_animation) {
        const uint32_t now = engine_clock_now();
        uint32_t elapsed = 0;
        // A last tick of 0 means not started: the clock is noted and nothing has elapsed yet. The
        // frame advances once elapsed reaches ten times the duration: a duration of 5 waits 50
        // clock units.
        if (p->animation_last_tick != 0 && engine_clock_elapsed(now, p->animation_last_tick) > 0) {
            elapsed = static_cast<uint32_t>(engine_clock_elapsed(now, p->animation_last_tick));
        } else {
            p->animation_last_tick = now;
        }
        if (elapsed >= duration * 10u) {
            p->animation_last_tick = now;
            advance = true;
        }
    } else {
        // Without time based animation, animation_last_tick counts calls, and the frame advances
        // once it reaches the duration.
        p->animation_last_tick++;
        if (p->animation_last_tick >= duration) {
            p->animation_last_tick = 0;
            advance = true;
        }
    }
    if (!advance) return;
    const uint32_t next = static_cast<uint32_t>(p->animation_frame) + 1;
    // The frame wraps to 0 after the last one.
    p->animation_frame = next >= frames ? 0 : static_cast<int32_t>(next);
}
