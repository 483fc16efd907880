// Joining the polygons of a list in pairs until no pair joins. Only polygons that share a point
// can join, so each polygon looks for partners among those filed under its points, and a join
// asks again only about the polygon it made.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <unordered_map>
#include <vector>

#include "world/group.h"
#include "world/polygon.h"
#include "world/polygon_geometry.h"

namespace {

// Points are filed in cells of this side; a point is looked for in the cells within `reach` of
// it, wider than the distance at which join_polygons takes two points for one (1e-10 on each
// axis), so that rounding never hides the cell of a point that counts as the same.
constexpr double cell_side = 1e-6;
constexpr double reach = 1e-9;

struct cell_key {
    double x, y, z;
    bool operator==(const cell_key&) const = default;
};

struct cell_hash {
    size_t operator()(const cell_key& k) const {
        const std::hash<double> h;
        return (h(k.x) * 31 + h(k.y)) * 31 + h(k.z);
    }
};

// The polygons with a point in one cell; entries of joined polygons are dropped lazily.
struct cell_entries {
    std::vector<int> ids;
    size_t live = 0;
};

// A polygon taking part: its place in the list and the cell of each of its points (a point that
// is not finite matches no other and is filed nowhere).
struct member {
    polygon* p;
    size_t place;
    bool alive;
    std::vector<cell_key> cells;
    std::vector<bool> filed;
};

struct join_index {
    std::vector<member> members;
    std::unordered_map<cell_key, cell_entries, cell_hash> cells;
    std::vector<polygon*> order;  // the list as it stands: a joined polygon takes its first source's place
    std::vector<int> at_place;    // the member at each place, or -1
};

double cell_of(double v) { return std::floor(v / cell_side); }

int add_member(join_index& index, polygon* p, size_t place) {
    const int id = static_cast<int>(index.members.size());
    member m{p, place, true, {}, {}};
    for (const point* pt = p->points; pt; pt = pt->next) {
        const bool finite = std::isfinite(pt->x) && std::isfinite(pt->y) && std::isfinite(pt->z);
        m.cells.push_back({cell_of(pt->x), cell_of(pt->y), cell_of(pt->z)});
        m.filed.push_back(finite);
        if (!finite) continue;
        cell_entries& entries = index.cells[m.cells.back()];
        entries.ids.push_back(id);
        entries.live++;
    }
    index.members.push_back(std::move(m));
    index.order[place] = p;
    index.at_place[place] = id;
    return id;
}

void drop_member(join_index& index, int id) {
    member& m = index.members[static_cast<size_t>(id)];
    m.alive = false;
    for (size_t k = 0; k < m.cells.size(); ++k) {
        if (m.filed[k]) index.cells[m.cells[k]].live--;
    }
    index.order[m.place] = nullptr;
    index.at_place[m.place] = -1;
}

// The live entries of the cells within reach of a point, dropping dead entries once they are
// the majority of a cell.
struct nearby {
    std::vector<cell_entries*> cells;
    size_t live = 0;
};

nearby cells_near(join_index& index, const point* pt) {
    nearby found;
    const double lows[3] = {cell_of(pt->x - reach), cell_of(pt->y - reach), cell_of(pt->z - reach)};
    const double highs[3] = {cell_of(pt->x + reach), cell_of(pt->y + reach), cell_of(pt->z + reach)};
    for (int corner = 0; corner < 8; ++corner) {
        double c[3];
        bool repeated = false;
        for (int axis = 0; axis < 3; ++axis) {
            const bool high = corner >> axis & 1;
            repeated = repeated || (high && highs[axis] == lows[axis]);
            c[axis] = high ? highs[axis] : lows[axis];
        }
        if (repeated) continue;
        const auto it = index.cells.find({c[0], c[1], c[2]});
        if (it == index.cells.end()) continue;
        cell_entries& entries = it->second;
        if (entries.ids.size() > 2 * entries.live) {
            std::erase_if(entries.ids, [&index](int id) { return !index.members[static_cast<size_t>(id)].alive; });
        }
        found.cells.push_back(&entries);
        found.live += entries.live;
    }
    return found;
}

// The live polygons that may join `id`: two polygons that join share an edge or all their points,
// so along each edge the fewer of the polygons near either end are enough. In list order.
std::vector<int> partners(join_index& index, int id) {
    const polygon* p = index.members[static_cast<size_t>(id)].p;
    std::vector<nearby> near;
    std::vector<bool> finite;
    for (const point* pt = p->points; pt; pt = pt->next) {
        finite.push_back(std::isfinite(pt->x) && std::isfinite(pt->y) && std::isfinite(pt->z));
        near.push_back(finite.back() ? cells_near(index, pt) : nearby{});
    }
    std::vector<int> found;
    for (size_t k = 0; k < near.size(); ++k) {
        const size_t next = (k + 1) % near.size();
        if (!finite[k] || !finite[next]) continue;
        const nearby& fewer = near[k].live <= near[next].live ? near[k] : near[next];
        for (const cell_entries* entries : fewer.cells) {
            for (int other : entries->ids) {
                if (other != id && index.members[static_cast<size_t>(other)].alive) found.push_back(other);
            }
        }
    }
    const auto place = [&index](int a) { return index.members[static_cast<size_t>(a)].place; };
    std::sort(found.begin(), found.end(), [&place](int a, int b) { return place(a) < place(b); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

struct join {
    int first = -1, second = -1;
    polygon* joined = nullptr;
};

// The first polygon after `id` in the list that joins it.
join join_after(join_index& index, int id, double t) {
    const member& m = index.members[static_cast<size_t>(id)];
    for (int other : partners(index, id)) {
        if (index.members[static_cast<size_t>(other)].place < m.place) continue;
        if (polygon* joined = join_polygons(m.p, index.members[static_cast<size_t>(other)].p, t)) {
            return {id, other, joined};
        }
    }
    return {};
}

// The first polygon before `id` in the list that `id` joins.
join join_before(join_index& index, int id, double t) {
    const member& m = index.members[static_cast<size_t>(id)];
    for (int other : partners(index, id)) {
        const member& earlier = index.members[static_cast<size_t>(other)];
        if (earlier.place > m.place) break;
        if (polygon* joined = join_polygons(earlier.p, m.p, t)) return {other, id, joined};
    }
    return {};
}

}  // namespace

// Joins the pairs in the order of a scan that starts again from the list's head after every join:
// the first polygon that joins a later one, with the first such. Polygons that joined nothing
// while every polygon before them was settled stay settled (the polygon made by a join takes its
// first source's place, so it is before them); only that polygon is asked about again, first
// against the settled polygons before it.
int optimize_polygon_list(polygon** list, group* g, double t) {
    if (!list) return -1;
    join_index index;
    for (polygon* p = *list; p; p = p->next) index.order.push_back(p);
    index.at_place.assign(index.order.size(), -1);
    std::set<size_t> unsettled;
    for (size_t place = 0; place < index.order.size(); ++place) {
        polygon* p = index.order[place];
        if (p->point_count < 3 || !group_is_included(p->owner_group, g)) continue;
        add_member(index, p, place);
        unsettled.insert(place);
    }
    std::vector<polygon*> sources;
    int joins = 0;
    while (!unsettled.empty()) {
        const size_t place = *unsettled.begin();
        join j = join_after(index, index.at_place[place], t);
        if (!j.joined) {
            unsettled.erase(unsettled.begin());
            continue;
        }
        while (j.joined) {
            const size_t first_place = index.members[static_cast<size_t>(j.first)].place;
            unsettled.erase(index.members[static_cast<size_t>(j.second)].place);
            for (int source : {j.first, j.second}) {
                sources.push_back(index.members[static_cast<size_t>(source)].p);
                drop_member(index, source);
            }
            const int made = add_member(index, j.joined, first_place);
            unsettled.insert(first_place);
            joins++;
            j = join_before(index, made, t);
        }
    }
    polygon** tail = list;
    for (polygon* p : index.order) {
        if (!p) continue;
        *tail = p;
        tail = &p->next;
    }
    *tail = nullptr;
    for (polygon* p : sources) free_polygon(p);
    return joins;
}
