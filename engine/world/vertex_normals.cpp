// Vertex normals through an index of point positions: coinciding points are looked up among the
// few that share their position cell, never by scanning every polygon.
#include "world/vertex_normals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "foundation/engine_globals.h"
#include "foundation/errors.h"
#include "foundation/prefetch.h"
#include "foundation/scratch_pool.h"
#include "foundation/zeroed_table.h"
#include "world/group.h"
#include "world/polygon.h"

namespace {

// Cells of 1/1024 on each axis: a power of two, so a cell number is an exact product. They are
// centred on multiples of 1/1024, so round coordinates lie mid-cell, within one cell's reach.
constexpr double cells_per_unit = 1024;
// Wider than the tolerance, so a point's neighbours are always in the cells visited.
constexpr double search_reach = 2 * vertex_normal_tolerance;
constexpr double largest_cell = 9e15;  // cell numbers stay exact in a double and fit 64 bits

using cell = std::array<int64_t, 3>;

int64_t cell_of(double v) {
    const double c = std::floor(v * cells_per_unit + 0.5);
    if (std::isnan(c)) return 0;  // such a point coincides with nothing
    return static_cast<int64_t>(std::clamp(c, -largest_cell, largest_cell));
}

// Compared field by field: small enough to stay inline where the table is searched.
bool same_cell(const cell& a, const cell& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

struct entry {
    uint32_t order;    // position in the scan: polygon by polygon, point by point
    uint32_t polygon;  // index in the polygon list
};

uint64_t cell_hash(const cell& c) {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (int64_t v : c) {
        h ^= static_cast<uint64_t>(v);
        h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
        h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
    }
    return h ^ (h >> 33);
}

using place = std::array<double, 3>;
using normal_bytes = std::array<int8_t, 3>;

bool has_normal(const normal_bytes& n) { return n[0] || n[1] || n[2]; }

// What the search needs of a polygon list, copied out of the records in one pass, so the search
// reads side-by-side arrays instead of records spread over memory: each point's place and normal
// in scan order, where each polygon's points start and each polygon's plane normal.
struct scanned_points {
    scratch_vector<place> places;
    scratch_vector<normal_bytes> normals;
    scratch_vector<uint32_t> first;  // each polygon's first point; one past the end last
    scratch_vector<vec3> planes;

    scanned_points(const std::vector<polygon*>& polygons, bool recompute_all) {
        places.reserve(4 * polygons.size());
        normals.reserve(4 * polygons.size());
        first.reserve(polygons.size() + 1);
        planes.reserve(polygons.size());
        for (size_t i = 0; i < polygons.size(); ++i) {
            prefetch_ahead(polygons, i, ahead, record_bytes);
            const polygon* p = polygons[i];
            first.push_back(static_cast<uint32_t>(places.size()));
            planes.push_back(polygon_normal(p));
            for (const point* pt = p->points; pt; pt = pt->next) {
                places.push_back({pt->x, pt->y, pt->z});
                normals.push_back(recompute_all ? normal_bytes{0, 0, 0}
                                                : normal_bytes{pt->normal_x, pt->normal_y, pt->normal_z});
            }
        }
        first.push_back(static_cast<uint32_t>(places.size()));
    }

    // Writes the normals back into the points, which are walked in the same order.
    void store(const std::vector<polygon*>& polygons) const {
        for (size_t i = 0; i < polygons.size(); ++i) {
            prefetch_ahead(polygons, i, ahead, record_bytes);
            uint32_t order = first[i];
            for (point* pt = polygons[i]->points; pt; pt = pt->next, ++order) {
                pt->normal_x = normals[order][0];
                pt->normal_y = normals[order][1];
                pt->normal_z = normals[order][2];
            }
        }
    }

private:
    // Records fetched this many polygons ahead: a polygon with the points kept behind it.
    static constexpr size_t ahead = 16;
    static constexpr size_t record_bytes = sizeof(polygon) + 4 * sizeof(point);
};

// The points grouped by cell, each cell's points in scan order, and the cells found through an
// open-addressing table: building and every lookup take constant time.
class point_index {
public:
    explicit point_index(const scanned_points& scan) {
        const size_t points = scan.places.size();
        slots_ = zeroed_table<uint32_t>(half_full_slots(points, 16));
        cell_of_entry_.reserve(points);
        keys_.reserve(points);
        scratch_vector<uint32_t> counts;
        counts.reserve(points);
        // Points wait a few steps between having their slot fetched and taking it, so the table's
        // cache misses overlap; they still take their cells in scan order.
        std::array<std::pair<cell, uint64_t>, lookahead> waiting;
        size_t placed = 0;
        auto take = [&](const std::pair<cell, uint64_t>& next) {
            uint32_t& slot = slots_[find(next.first, next.second)];
            if (!slot) {
                keys_.push_back(next.first);
                counts.push_back(0);
                slot = static_cast<uint32_t>(keys_.size());
            }
            cell_of_entry_.push_back(slot - 1);
            counts[slot - 1]++;
        };
        for (size_t fetched = 0; fetched < points; ++fetched) {
            const place& v = scan.places[fetched];
            const cell key{cell_of(v[0]), cell_of(v[1]), cell_of(v[2])};
            const uint64_t hash = cell_hash(key);
            __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
            if (fetched - placed == lookahead) take(waiting[placed++ % lookahead]);
            waiting[fetched % lookahead] = {key, hash};
        }
        while (placed < points) take(waiting[placed++ % lookahead]);
        first_.assign(counts.size() + 1, 0);
        for (size_t c = 0; c < counts.size(); ++c) first_[c + 1] = first_[c] + counts[c];
        scratch_vector<uint32_t>& next = counts;  // where each cell's next entry goes
        std::copy(first_.begin(), first_.end() - 1, next.begin());
        entries_.resize(points);
        for (uint32_t i = 0; i + 1 < scan.first.size(); ++i) {
            for (uint32_t order = scan.first[i]; order < scan.first[i + 1]; ++order) {
                entries_[next[cell_of_entry_[order]]++] = {order, i};
            }
        }
    }

    // The points in cell `c`, in scan order.
    std::pair<const entry*, const entry*> in(const cell& c) const {
        const uint32_t number = slots_[find(c)];
        if (!number) return {nullptr, nullptr};
        return in_cell(number - 1);
    }

    // The points in the cell of the point scanned `order`th, found without the table: the scan
    // goes on in that order, so this is read front to back.
    std::pair<const entry*, const entry*> in_cell_of(uint32_t order) const { return in_cell(cell_of_entry_[order]); }

private:
    static constexpr size_t lookahead = 16;

    std::pair<const entry*, const entry*> in_cell(uint32_t id) const {
        return {entries_.data() + first_[id], entries_.data() + first_[id + 1]};
    }

    size_t find(const cell& c) const { return find(c, cell_hash(c)); }

    size_t find(const cell& c, uint64_t hash) const {
        const size_t mask = slots_.size() - 1;
        size_t slot = hash & mask;
        while (slots_[slot] && !same_cell(keys_[slots_[slot] - 1], c)) slot = (slot + 1) & mask;
        return slot;
    }

    zeroed_table<uint32_t> slots_{0};  // cell numbers plus one, 0 when free
    scratch_vector<cell> keys_;            // by cell number
    scratch_vector<uint32_t> first_;       // each cell's first entry; one past the end last
    scratch_vector<entry> entries_;
    scratch_vector<uint32_t> cell_of_entry_;  // each point's cell, in scan order
};

bool same_place(const place& a, const place& b) {
    return std::fabs(a[0] - b[0]) <= vertex_normal_tolerance && std::fabs(a[1] - b[1]) <= vertex_normal_tolerance &&
           std::fabs(a[2] - b[2]) <= vertex_normal_tolerance;
}

void add_coinciding(const scanned_points& scan, const place& v, std::pair<const entry*, const entry*> cell,
                    std::vector<const entry*>& out) {
    for (const entry* at = cell.first; at != cell.second; ++at) {
        if (same_place(v, scan.places[at->order])) out.push_back(at);
    }
}

// The points coinciding with the point scanned `order`th, in scan order.
void coinciding_points(const point_index& index, const scanned_points& scan, uint32_t order,
                       std::vector<const entry*>& out) {
    out.clear();
    const place& v = scan.places[order];
    int64_t low[3], high[3];
    for (int k = 0; k < 3; ++k) {
        low[k] = cell_of(v[k] - search_reach);
        high[k] = cell_of(v[k] + search_reach);
    }
    if (low[0] == high[0] && low[1] == high[1] && low[2] == high[2]) {
        // Within its own cell, as nearly every point is.
        add_coinciding(scan, v, index.in_cell_of(order), out);
    } else {
        for (int64_t x = low[0]; x <= high[0]; ++x) {
            for (int64_t y = low[1]; y <= high[1]; ++y) {
                for (int64_t z = low[2]; z <= high[2]; ++z) add_coinciding(scan, v, index.in({x, y, z}), out);
            }
        }
    }
    std::sort(out.begin(), out.end(), [](const entry* a, const entry* b) { return a->order < b->order; });
}

int8_t normal_byte(double component) { return static_cast<int8_t>(std::floor(127 * component + 0.5)); }

normal_bytes bytes_of(const vec3& n) { return {normal_byte(n.x), normal_byte(n.y), normal_byte(n.z)}; }

}  // namespace

void average_vertex_normals(const std::vector<polygon*>& polygons,
                            const std::function<bool(const polygon*, const polygon*)>& related, bool recompute_all) {
    scanned_points scan(polygons, recompute_all);
    const point_index index(scan);
    std::vector<const entry*> near;
    std::vector<uint32_t> coinciding;
    for (uint32_t i = 0; i < polygons.size(); ++i) {
        const polygon* p = polygons[i];
        for (uint32_t order = scan.first[i]; order < scan.first[i + 1]; ++order) {
            if (has_normal(scan.normals[order])) continue;
            coinciding_points(index, scan, order, near);
            vec3 sum{0, 0, 0};
            coinciding.clear();
            const entry* previous = nullptr;
            for (const entry* e : near) {
                // Each polygon counts once, through its first coinciding point.
                if (previous && previous->polygon == e->polygon) continue;
                previous = e;
                if (!related(p, polygons[e->polygon])) continue;
                vec_add(sum, scan.planes[e->polygon]);
                coinciding.push_back(e->order);
            }
            if (coinciding.empty()) {
                if (group_report_errors()) report_error(1, "group_calculate_vertices_normals: Internal error \n");
                continue;
            }
            if (vec_normalize(sum) != 0) sum = {1, 0, 0};
            const normal_bytes bytes = bytes_of(sum);
            for (uint32_t c : coinciding) scan.normals[c] = bytes;
            scan.normals[order] = bytes;
        }
        refresh_log_window();
    }
    scan.store(polygons);
}
