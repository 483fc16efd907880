// The partition search of the tree build. Candidates are tried in the order and with the tie rules
// of the plain search; only the counting is faster: parallel candidates (normals along one line,
// facing either way) are counted together in one sweep over the polygons' extents along that line,
// instead of a pass over every polygon per candidate. The sorted extents and members of a large family are handed down to the
// node's children, which keep their share and merge in the pieces of split polygons.
#include "world/bsp_partition.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/errors.h"
#include "foundation/parallel.h"
#include "foundation/radix_sort.h"
#include "foundation/scratch_pool.h"
#include "world/bsp_tree.h"
#include "world/polygon.h"
#include "world/polygon_geometry.h"

namespace {

constexpr long no_balance = LONG_MAX;
constexpr long oblique_balance = 2147483646;
// Below this many members a family is counted candidate by candidate.
constexpr size_t family_minimum = 4;
// The orders of at most this many families, the largest, are handed down.
constexpr size_t kept_families = 16;

void report(const char* text) {
    if (bsp_report_errors()) report_error(1, text);
}

bool is_unit(double v) { return v == 1 || v == -1; }

struct score {
    long splits;
    long balance;
};

// Counts polygons behind, in front and crossing; stops once the splits exceed the limit.
score count_each(const plane& pl, const std::vector<polygon*>& list, long limit) {
    long behind = 0, front = 0, splits = 0;
    for (const polygon* p : list) {
        switch (get_plane_poly_relations(pl, p, bsp_tolerance)) {
            case 2: behind++; break;
            case 3: front++; break;
            case 4: splits++; break;
            default: break;
        }
        if (splits > limit) break;
    }
    return {splits, std::labs(behind - front)};
}

struct candidate {
    plane pl;
    bool own;        // the polygon's own plane, else an axis plane through its first point
    bool along_z;    // an own plane whose normal is along z
    bool reversed;   // its normal is its family's direction reversed
    int family;      // its family of parallel candidates (see counted_together), -1 when none
    uint32_t owner;  // the number of its polygon in the list
};

// A normal or a line's direction by its exact bits.
struct normal_key {
    uint64_t bits[3];
    explicit normal_key(const vec3& n) {
        const double v[3] = {n.x, n.y, n.z};
        std::memcpy(bits, v, sizeof bits);
    }
    bool operator==(const normal_key&) const = default;
};

// The line a plane's normal lies along: its direction is the normal or the normal reversed, whichever
// has its first component that is not zero positive, with every zero +0. A family is the candidates
// along one line. Negation is exact and the sign of a zero changes no comparison, so a point's value
// against a candidate is its value along the direction plus the candidate's d, or that sum negated
// for a reversed candidate with its d negated: a reversed candidate is counted as the plane of the
// direction with d negated, behind and front swapped. A value that is not a number is behind every
// plane, so polygons with one are tested against the candidate's own plane.
struct line {
    normal_key key;
    vec3 direction;
    bool reversed;
};

line line_of(const plane& pl) {
    vec3 n{pl.a + 0.0, pl.b + 0.0, pl.c + 0.0};  // -0 + 0 is +0
    const double first = n.x != 0 ? n.x : n.y != 0 ? n.y : n.z;
    const bool reversed = first < 0;
    if (reversed) n = {0.0 - n.x, 0.0 - n.y, 0.0 - n.z};
    return {normal_key(n), n, reversed};
}

// A candidate's d against its line's direction.
double d_along(const plane& pl, bool reversed) { return reversed ? -pl.d : pl.d; }

struct normal_hash {
    size_t operator()(const normal_key& k) const {
        uint64_t h = 0x9E3779B97F4A7C15ull;
        for (uint64_t b : k.bits) h = (h ^ b) * 0x100000001B3ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

bool finite(const plane& pl) {
    return std::isfinite(pl.a) && std::isfinite(pl.b) && std::isfinite(pl.c) && std::isfinite(pl.d);
}

// One family's polygons and members in the orders its count sweeps them. A polygon's values are
// direction . point over its points; polygons are known by their number in the list.
// Its arrays come from `memory`: a node's orders share one arena.
struct family_order {
    normal_key key;
    vec3 normal;
    std::pmr::vector<double> lows, highs;        // each polygon's smallest and largest value, ascending
    std::pmr::vector<uint32_t> by_low, by_high;  // the polygons in those orders
    std::pmr::vector<uint32_t> unordered;        // polygons with a value that is not a number
    std::pmr::vector<double> member_d;           // the members' d along the direction, descending
    std::pmr::vector<uint32_t> member_owner;     // each member's polygon
    std::pmr::vector<uint8_t> member_kind;       // see member_place and reversed_member

    family_order(const normal_key& k, const vec3& n,
                 std::pmr::memory_resource* memory = std::pmr::get_default_resource())
        : key(k),
          normal(n),
          lows(memory),
          highs(memory),
          by_low(memory),
          by_high(memory),
          unordered(memory),
          member_d(memory),
          member_owner(memory),
          member_kind(memory) {}
};

// The points of some of a list's polygons that have points, side by side, so that every family
// reads them from one array.
struct point_table {
    scratch_vector<uint32_t> numbers;  // the polygons' numbers in the list
    scratch_vector<size_t> first;  // where each polygon's x, y, z triples start in `xyz`; one past the end last
    scratch_vector<double> xyz;

    point_table(const std::vector<polygon*>& list, std::span<const uint32_t> wanted) {
        numbers.reserve(wanted.size());
        first.reserve(wanted.size() + 1);
        xyz.reserve(12 * wanted.size());
        for (uint32_t number : wanted) {
            const polygon* p = list[number];
            if (!p->points) continue;  // on every plane: counts nowhere
            numbers.push_back(number);
            first.push_back(xyz.size());
            for (const point* pt = p->points; pt; pt = pt->next) xyz.insert(xyz.end(), {pt->x, pt->y, pt->z});
        }
        first.push_back(xyz.size());
    }
};

// A long list's points are read into several tables at once, each of a run of as many of its
// polygons as make a list long.
using point_tables = std::vector<point_table>;

point_tables tables_of(const std::vector<polygon*>& list, std::span<const uint32_t> wanted) {
    point_tables tables;
    const size_t run = bsp_parallel_minimum();
    if (wanted.size() < run) {
        tables.emplace_back(list, wanted);
        return tables;
    }
    const size_t runs = (wanted.size() + run - 1) / run;
    std::vector<std::optional<point_table>> made(runs);
    parallel_chunks(runs, 1, [&](size_t begin, size_t end) {
        for (size_t r = begin; r < end; ++r) {
            made[r].emplace(list, wanted.subspan(r * run, std::min(run, wanted.size() - r * run)));
        }
    });
    tables.reserve(runs);
    for (auto& table : made) tables.push_back(std::move(*table));
    return tables;
}

// The tables' polygons' extents along the family's normal, sorted, into `out`, and those whose
// values cannot be ordered (not a number) into its unordered list.
void sort_extents(const point_tables& tables, const vec3& normal, family_order& out) {
    size_t count = 0;
    for (const point_table& points : tables) count += points.numbers.size();
    scratch_vector<std::pair<double, uint32_t>> low, high;
    low.reserve(count);
    high.reserve(count);
    out.lows.reserve(count);
    out.by_low.reserve(count);
    out.highs.reserve(count);
    out.by_high.reserve(count);
    for (const point_table& points : tables) {
        for (size_t i = 0; i < points.numbers.size(); ++i) {
            double lowest = HUGE_VAL, highest = -HUGE_VAL;
            bool ordered = true;
            for (size_t k = points.first[i]; k < points.first[i + 1]; k += 3) {
                const double* pt = &points.xyz[k];
                const double v = normal.x * pt[0] + normal.y * pt[1] + normal.z * pt[2];
                if (std::isnan(v)) ordered = false;
                lowest = std::min(lowest, v);
                highest = std::max(highest, v);
            }
            if (ordered) {
                low.emplace_back(lowest, points.numbers[i]);
                high.emplace_back(highest, points.numbers[i]);
            } else {
                out.unordered.push_back(points.numbers[i]);
            }
        }
    }
    // Equal values fall on one side of every plane, so their order among themselves is free.
    const auto by_value = [](const std::pair<double, uint32_t>& v) { return radix_key(v.first); };
    scratch_vector<std::pair<double, uint32_t>> spare;
    radix_sort(low, spare, by_value);
    radix_sort(high, spare, by_value);
    for (const auto& [v, number] : low) {
        out.lows.push_back(v);
        out.by_low.push_back(number);
    }
    for (const auto& [v, number] : high) {
        out.highs.push_back(v);
        out.by_high.push_back(number);
    }
}

// A member's kind: its place among its polygon's candidates (0: the x plane, 1: the y plane, 2: its
// own plane), with reversed_member added when it faces against the family's direction.
constexpr uint8_t member_place = 3, reversed_member = 4;

uint8_t member_kind(size_t place, bool reversed) {
    return static_cast<uint8_t>(place | (reversed ? reversed_member : 0));
}

struct member {
    double d;
    uint32_t owner;
    uint8_t kind;
};

void sort_members(scratch_vector<member>& members, family_order& out) {
    out.member_d.reserve(members.size());
    out.member_owner.reserve(members.size());
    out.member_kind.reserve(members.size());
    // Members with equal d are one plane, counted alike whatever their order.
    scratch_vector<member> spare;
    radix_sort(members, spare, [](const member& m) { return ~radix_key(m.d); });
    for (const member& m : members) {
        out.member_d.push_back(m.d);
        out.member_owner.push_back(m.owner);
        out.member_kind.push_back(m.kind);
    }
}

// Walks two runs sorted by `before` in merged order: put(false, i) for the i-th of `a`,
// put(true, j) for the j-th of `b`.
template <typename Before, typename Put>
void merge_runs(std::span<const double> a, std::span<const double> b, Before before, Put put) {
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (j < b.size() && (i == a.size() || before(b[j], a[i]))) {
            put(true, j++);
        } else {
            put(false, i++);
        }
    }
}

void merge_values(std::pmr::vector<double>& values, std::pmr::vector<uint32_t>& owners,
                  const std::pmr::vector<double>& more, const std::pmr::vector<uint32_t>& more_owners) {
    std::pmr::vector<double> merged(values.get_allocator());
    std::pmr::vector<uint32_t> merged_owners(owners.get_allocator());
    merged.reserve(values.size() + more.size());
    merged_owners.reserve(values.size() + more.size());
    merge_runs(values, more, std::less<double>(), [&](bool added, size_t i) {
        merged.push_back(added ? more[i] : values[i]);
        merged_owners.push_back(added ? more_owners[i] : owners[i]);
    });
    values.swap(merged);
    owners.swap(merged_owners);
}

// Merges another order of the same family (of other polygons) into `into`.
void merge_order(family_order& into, const family_order& more) {
    merge_values(into.lows, into.by_low, more.lows, more.by_low);
    merge_values(into.highs, into.by_high, more.highs, more.by_high);
    into.unordered.insert(into.unordered.end(), more.unordered.begin(), more.unordered.end());
    family_order merged(into.key, into.normal, into.member_d.get_allocator().resource());
    const size_t total = into.member_d.size() + more.member_d.size();
    merged.member_d.reserve(total);
    merged.member_owner.reserve(total);
    merged.member_kind.reserve(total);
    merge_runs(into.member_d, more.member_d, std::greater<double>(), [&](bool added, size_t i) {
        const family_order& from = added ? more : into;
        merged.member_d.push_back(from.member_d[i]);
        merged.member_owner.push_back(from.member_owner[i]);
        merged.member_kind.push_back(from.member_kind[i]);
    });
    into.member_d.swap(merged.member_d);
    into.member_owner.swap(merged.member_owner);
    into.member_kind.swap(merged.member_kind);
}

// What the search takes from a polygon: its first point's x and y and its own plane. Kept with the
// orders and handed down with them, so that a large node reads these side by side instead of
// every polygon's record.
struct polygon_source {
    double x = 0, y = 0;
    plane own{0, 0, 0, 0};
    bool has_points = false;  // without points a polygon gives no candidates
};

polygon_source source_of(const polygon* p) {
    if (!p->points) return {};
    return {p->points->x, p->points->y, polygon_plane(p), true};
}

}  // namespace

struct bsp_orders {
    explicit bsp_orders(size_t bytes = 0) : arena(std::max<size_t>(bytes, 64), scratch_resource()) {}

    std::pmr::monotonic_buffer_resource arena;
    size_t polygons = 0;           // the length of the list they order
    std::vector<uint32_t> pieces;  // polygons of the list missing from the orders
    std::vector<std::unique_ptr<family_order>> families;
    // By polygon; a piece's is filled when its list is searched. Empty while not known.
    std::pmr::vector<polygon_source> sources{&arena};
};

void bsp_orders_free::operator()(bsp_orders* orders) const { delete orders; }

namespace {

constexpr size_t usual_parallel_minimum = 16384;
std::atomic<size_t> parallel_minimum{usual_parallel_minimum};

}  // namespace

size_t bsp_parallel_minimum() { return parallel_minimum.load(); }

void bsp_set_parallel_minimum(size_t polygons) {
    parallel_minimum = polygons ? polygons : usual_parallel_minimum;
}

namespace {

// Counts every member of a family at once. A point's value against a member is
// (normal . point) + d, computed as the plane test computes it, so for a fixed d it rises with
// normal . point: a polygon has a point in front when its largest value is, and one behind when
// its smallest is. Going through the members by falling d, ever more polygons have a point behind
// and ever fewer one in front, so one pass over both sorted extents finds every count. Polygons
// whose values cannot be ordered are tested plainly.
void count_family(const family_order& order, const std::vector<polygon*>& list, const scratch_vector<size_t>& first,
                  const scratch_vector<candidate>& candidates, scratch_vector<score>& scores,
                  scratch_vector<uint8_t>& sides) {
    constexpr uint8_t behind_bit = 1, no_front_bit = 2;
    sides.assign(list.size(), 0);
    const size_t n = order.lows.size();
    const double t = bsp_tolerance;
    size_t behind_count = 0;  // polygons with a point behind: the first ones by smallest value
    size_t no_front = 0;      // polygons with no point in front: the first ones by largest value
    long splits = 0;          // polygons with a point behind and one in front
    const size_t members = order.member_d.size();
    // A member's candidate lies anywhere in the table: its place is fetched well ahead.
    constexpr size_t ahead = 16;
    const auto candidate_of = [&](size_t k) { return first[order.member_owner[k]] + (order.member_kind[k] & member_place); };
    for (size_t k = 0; k < members; ++k) {
        if (k + 2 * ahead < members) __builtin_prefetch(&first[order.member_owner[k + 2 * ahead]]);
        if (k + ahead < members) __builtin_prefetch(&scores[candidate_of(k + ahead)], 1);
        const double d = order.member_d[k];
        for (; behind_count < n && order.lows[behind_count] + d < -t; ++behind_count) {
            uint8_t& s = sides[order.by_low[behind_count]];
            s |= behind_bit;
            if (!(s & no_front_bit)) splits++;
        }
        for (; no_front < n && !(order.highs[no_front] + d > t); ++no_front) {
            uint8_t& s = sides[order.by_high[no_front]];
            s |= no_front_bit;
            if (s & behind_bit) splits--;
        }
        const size_t c = candidate_of(k);
        long crossing = splits;
        long behind = static_cast<long>(behind_count) - splits;
        long front = static_cast<long>(n - no_front) - splits;
        if (order.member_kind[k] & reversed_member) std::swap(behind, front);
        for (uint32_t number : order.unordered) {
            switch (get_plane_poly_relations(candidates[c].pl, list[number], t)) {
                case 2: behind++; break;
                case 3: front++; break;
                case 4: crossing++; break;
                default: break;
            }
        }
        scores[c] = {crossing, std::labs(behind - front)};
    }
}

// Every candidate of the list in the order the search tries them, with its family.
class candidate_table {
public:
    candidate_table(const std::vector<polygon*>& list, bsp_orders& orders) : orders_(orders), list_(list) {
        take_sources();
        candidates_.reserve(3 * list_.size());
        first_.reserve(list_.size() + 1);
        const bool in_families = list_.size() >= family_minimum;  // else no family is large enough
        for (size_t i = 0; i < list_.size(); ++i) {
            first_.push_back(candidates_.size());
            add_candidates(static_cast<uint32_t>(i));
            if (in_families) join_families(first_.back());
        }
        first_.push_back(candidates_.size());
        take_orders();
        if (list_.size() >= bsp_parallel_minimum()) count_families_at_once();
    }

    long size() const { return static_cast<long>(list_.size()); }

    // One search with split limit `limit`; see get_partition_plane.
    bool search(long limit, plane& out) {
        const long n = size();
        bool found = false;
        long best_balance = no_balance;
        for (size_t i = 0; i < candidates_.size(); ++i) {
            const candidate& c = candidates_[i];
            const score s = score_of(i, limit);
            if (s.splits > limit) continue;
            long balance = s.balance;
            bool take = false;
            if (!c.own) {
                take = balance != n && (s.splits < limit || balance < best_balance);
            } else {
                if (!c.along_z) balance = oblique_balance;
                take = s.splits < limit || (c.along_z && balance < best_balance);
            }
            if (!take) continue;
            found = true;
            out = c.pl;
            limit = s.splits;
            best_balance = balance;
            if (limit == 0 && best_balance == 0) return true;
        }
        return found;
    }

    // Leaves in the orders those worth handing down: of the largest families that are counted together.
    void hand_down() {
        auto& families = orders_.families;
        for (auto& order : made_) families.push_back(std::move(order));
        std::erase_if(families, [](const auto& order) { return order->member_d.size() < family_minimum; });
        std::sort(families.begin(), families.end(),
                  [](const auto& a, const auto& b) { return a->member_d.size() > b->member_d.size(); });
        if (families.size() > kept_families) families.resize(kept_families);
    }

private:
    // The sources handed down completed with the pieces', or all read afresh for another list.
    void take_sources() {
        std::pmr::vector<polygon_source>& sources = orders_.sources;
        if (orders_.polygons == list_.size() && sources.size() == list_.size()) {
            for (uint32_t number : orders_.pieces) sources[number] = source_of(list_[number]);
            return;
        }
        sources.clear();
        sources.reserve(list_.size());
        for (const polygon* p : list_) sources.push_back(source_of(p));
    }

    // The polygon's candidates: the x and y planes through its first point, then its own plane
    // unless that is one of those two.
    void add_candidates(uint32_t number) {
        const polygon_source& p = orders_.sources[number];
        if (!p.has_points) return;
        candidates_.push_back({{1, 0, 0, -p.x}, false, false, false, -1, number});
        candidates_.push_back({{0, 1, 0, -p.y}, false, false, false, -1, number});
        if (is_unit(p.own.a) || is_unit(p.own.b)) return;
        candidates_.push_back({p.own, true, is_unit(p.own.c), false, -1, number});
    }

    // Gives the candidates from `from` on their families, as they are made. A candidate's normal
    // is most often that of the candidate of the same kind before it.
    void join_families(size_t from) {
        for (size_t k = from; k < candidates_.size(); ++k) {
            candidate& c = candidates_[k];
            if (!finite(c.pl)) continue;
            const normal_key normal(vec3{c.pl.a, c.pl.b, c.pl.c});
            const size_t place = k - from;
            if (place < last_.size() && last_[place].normal == normal) {
                c.family = last_[place].family;
                c.reversed = last_[place].reversed;
            } else {
                const line along = line_of(c.pl);
                const auto [at, fresh] = family_of_line_.try_emplace(along.key, static_cast<int>(families_.size()));
                if (fresh) families_.push_back({along.key, along.direction, 0, nullptr, false});
                c.family = at->second;
                c.reversed = along.reversed;
                if (place >= last_.size()) last_.resize(place + 1, {normal, c.family, c.reversed});
                last_[place] = {normal, c.family, c.reversed};
            }
            families_[static_cast<size_t>(c.family)].members++;
        }
    }

    // Whether the candidate is counted with its family: too few parallel candidates are counted
    // one by one.
    bool counted_together(const candidate& c) const {
        return c.family >= 0 && families_[static_cast<size_t>(c.family)].members >= family_minimum;
    }

    // Completes the orders handed down with the list's pieces and gives them to their families.
    void take_orders() {
        if (orders_.polygons != list_.size()) orders_.families.clear();  // another list's
        orders_.polygons = list_.size();
        if (!orders_.pieces.empty() && !orders_.families.empty()) {
            const point_tables pieces = tables_of(list_, orders_.pieces);
            for (auto& order : orders_.families) merge_order(*order, pieces_order(pieces, *order));
        }
        orders_.pieces.clear();
        for (auto& order : orders_.families) {
            for (family& f : families_) {
                if (f.key == order->key) f.order = order.get();
            }
        }
    }

    family_order pieces_order(const point_tables& pieces, const family_order& family) const {
        family_order order(family.key, family.normal);
        sort_extents(pieces, family.normal, order);
        scratch_vector<member> members;
        for (uint32_t number : orders_.pieces) {
            for (size_t i = first_[number]; i < first_[number + 1]; ++i) {
                const plane& pl = candidates_[i].pl;
                if (!finite(pl)) continue;
                const line along = line_of(pl);
                if (along.key == family.key) {
                    members.push_back({d_along(pl, along.reversed), number, member_kind(i - first_[number], along.reversed)});
                }
            }
        }
        sort_members(members, order);
        return order;
    }

    // A candidate as a member of its family.
    member member_of(const candidate& c) const {
        return {d_along(c.pl, c.reversed), c.owner,
                member_kind(static_cast<size_t>(&c - &candidates_[first_[c.owner]]), c.reversed)};
    }

    // Every polygon's points, read once for all the families sorted afresh.
    const point_tables& all_points() {
        if (points_.empty()) {
            scratch_vector<uint32_t> all(list_.size());
            for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint32_t>(i);
            points_ = tables_of(list_, all);
        }
        return points_;
    }

    family_order* new_order(int f) {
        const family& of = families_[static_cast<size_t>(f)];
        made_.push_back(std::make_unique<family_order>(of.key, of.direction, scratch_resource()));
        return made_.back().get();
    }

    family_order* fresh_order(int f) {
        scratch_vector<member> members;
        members.reserve(families_[static_cast<size_t>(f)].members);
        for (const candidate& each : candidates_) {
            if (each.family == f) members.push_back(member_of(each));
        }
        family_order* order = new_order(f);
        sort_extents(all_points(), order->normal, *order);
        sort_members(members, *order);
        return order;
    }

    score score_of(size_t i, long limit) {
        const candidate& c = candidates_[i];
        if (!counted_together(c)) return count_each(c.pl, list_, limit);
        family& f = families_[static_cast<size_t>(c.family)];
        if (!f.counted) {
            if (!f.order) f.order = fresh_order(c.family);
            if (scores_.empty()) scores_.resize(candidates_.size());
            count_family(*f.order, list_, first_, candidates_, scores_, sides_);
            f.counted = true;
        }
        return scores_[i];
    }

    // A long list's families counted together get their orders and their counts all at once, a
    // family to a thread; the search then finds every such score made. (It may end before it
    // comes to some family: counting that one anyway changes no score.)
    void count_families_at_once() {
        std::vector<int> wanted, fresh;
        for (size_t f = 0; f < families_.size(); ++f) {
            if (families_[f].members < family_minimum) continue;
            wanted.push_back(static_cast<int>(f));
            if (!families_[f].order) fresh.push_back(static_cast<int>(f));
        }
        if (wanted.empty()) return;
        if (!fresh.empty()) {
            // The fresh families' members, gathered in one pass over the candidates.
            std::vector<scratch_vector<member>> members(families_.size());
            for (int f : fresh) members[static_cast<size_t>(f)].reserve(families_[static_cast<size_t>(f)].members);
            for (const candidate& c : candidates_) {
                if (c.family >= 0 && !families_[static_cast<size_t>(c.family)].order) {
                    members[static_cast<size_t>(c.family)].push_back(member_of(c));
                }
            }
            const point_tables& points = all_points();
            for (int f : fresh) families_[static_cast<size_t>(f)].order = new_order(f);
            parallel_chunks(fresh.size(), 1, [&](size_t begin, size_t end) {
                for (size_t k = begin; k < end; ++k) {
                    const auto f = static_cast<size_t>(fresh[k]);
                    sort_extents(points, families_[f].order->normal, *families_[f].order);
                    sort_members(members[f], *families_[f].order);
                }
            });
        }
        scores_.resize(candidates_.size());
        parallel_chunks(wanted.size(), 1, [&](size_t begin, size_t end) {
            scratch_vector<uint8_t> sides;
            for (size_t k = begin; k < end; ++k) {
                count_family(*families_[static_cast<size_t>(wanted[k])].order, list_, first_, candidates_, scores_, sides);
            }
        });
        for (int f : wanted) families_[static_cast<size_t>(f)].counted = true;
    }

    struct family {
        normal_key key;  // its line's
        vec3 direction;
        size_t members;
        family_order* order;  // once known
        bool counted;
    };

    bsp_orders& orders_;
    const std::vector<polygon*>& list_;
    scratch_vector<size_t> first_;  // each polygon's first candidate; one past the last at the end
    scratch_vector<candidate> candidates_;
    scratch_vector<score> scores_;  // by candidate, filled when its family is counted
    std::vector<family> families_;
    std::unordered_map<normal_key, int, normal_hash> family_of_line_;
    struct recent {
        normal_key normal;  // the exact normal
        int family;
        bool reversed;
    };
    std::vector<recent> last_;  // by the candidate's place among its polygon's
    std::vector<std::unique_ptr<family_order>> made_;
    point_tables points_;  // read when the first family is sorted afresh
    scratch_vector<uint8_t> sides_;        // the family count's working space
};

constexpr uint32_t no_child = UINT32_MAX;
constexpr uint32_t back_child = 1u << 31;

// Calls each(i, child number, to the back) for the i-th of `owners` that goes to a child.
template <typename Each>
void route_each(std::span<const uint32_t> owners, const scratch_vector<uint32_t>& route, Each each) {
    for (size_t i = 0; i < owners.size(); ++i) {
        const uint32_t to = route[owners[i]];
        if (to != no_child) each(i, to & ~back_child, (to & back_child) != 0);
    }
}

// Bytes the orders of a child of `polygons` polygons can take at most from a divided family.
size_t child_bytes(const family_order& order, size_t polygons) {
    const size_t extents = std::min(order.lows.size(), polygons);
    const size_t members = std::min(order.member_d.size(), polygons);
    return extents * 2 * (sizeof(double) + sizeof(uint32_t)) + members * (sizeof(double) + sizeof(uint32_t) + 1) + 64;
}

void reserve_child(family_order& f, const family_order& order, size_t polygons) {
    const size_t extents = std::min(order.lows.size(), polygons);
    f.lows.reserve(extents);
    f.by_low.reserve(extents);
    f.highs.reserve(extents);
    f.by_high.reserve(extents);
    const size_t members = std::min(order.member_d.size(), polygons);
    f.member_d.reserve(members);
    f.member_owner.reserve(members);
    f.member_kind.reserve(members);
}

// The family's orders in the children its polygons go to, sized for the most they can take; null
// for a child that gets no orders. They are made one family after another, as a child's arena
// serves one caller at a time; filling them, each family's arrays apart, may then be shared out.
std::array<family_order*, 2> child_orders(const family_order& order, bsp_orders* to_side[2]) {
    std::array<family_order*, 2> to = {nullptr, nullptr};
    for (int side = 0; side < 2; ++side) {
        if (!to_side[side]) continue;
        to[side] = new family_order(order.key, order.normal, &to_side[side]->arena);
        to_side[side]->families.emplace_back(to[side]);
        reserve_child(*to[side], order, to_side[side]->polygons);
    }
    return to;
}

// The parts of a family's orders that are handed down on their own.
enum class order_part { lows, highs, members };
constexpr size_t order_parts = 3;

// Hands the entries of one part of a family's orders to the children their polygons go to.
void divide_part(const family_order& order, order_part part, const scratch_vector<uint32_t>& route,
                 const std::array<family_order*, 2>& to) {
    switch (part) {
        case order_part::lows:
            route_each(order.by_low, route, [&](size_t i, uint32_t c, bool is_back) {
                to[is_back]->lows.push_back(order.lows[i]);
                to[is_back]->by_low.push_back(c);
            });
            break;
        case order_part::highs:
            route_each(order.by_high, route, [&](size_t i, uint32_t c, bool is_back) {
                to[is_back]->highs.push_back(order.highs[i]);
                to[is_back]->by_high.push_back(c);
            });
            break;
        case order_part::members:
            route_each(order.unordered, route,
                       [&](size_t, uint32_t c, bool is_back) { to[is_back]->unordered.push_back(c); });
            route_each(order.member_owner, route, [&](size_t i, uint32_t c, bool is_back) {
                to[is_back]->member_d.push_back(order.member_d[i]);
                to[is_back]->member_owner.push_back(c);
                to[is_back]->member_kind.push_back(order.member_kind[i]);
            });
            break;
    }
}

}  // namespace

int bsp_partition_plane(const std::vector<polygon*>& list, plane& out, bsp_orders_ptr& orders) {
    out = {1, 0, 0, 0};
    if (list.empty()) {
        orders.reset();
        report(bsp_texts::null_list);
        return -1;
    }
    if (list.size() == 1) {
        orders.reset();
        out = polygon_plane(list.front());
        return 0;
    }
    if (!orders) orders.reset(new bsp_orders);
    candidate_table table(list, *orders);
    plane found{1, 0, 0, 0};
    const bool any = table.search(0, found) || table.search(INT_MAX, found);
    table.hand_down();
    if (any) {
        out = found;
        return 0;
    }
    report(bsp_texts::no_partition);
    return 0;
}

int get_partition_plane(polygon* list, plane& out) {
    std::vector<polygon*> polygons;
    for (polygon* p = list; p; p = p->next) polygons.push_back(p);
    bsp_orders_ptr none;
    return bsp_partition_plane(polygons, out, none);
}

std::vector<uint8_t> bsp_orders_relations(const bsp_orders* orders, const plane& pl) {
    if (!orders || !finite(pl)) return {};
    const line along = line_of(pl);
    for (const auto& order : orders->families) {
        if (!(order->key == along.key)) continue;
        // Polygons without points lie on every plane; the others as their extents say. What lies
        // behind the direction's plane lies in front of a reversed one, and the other way round.
        constexpr uint8_t on = 1, both = 4;
        const uint8_t behind = along.reversed ? 3 : 2, front = along.reversed ? 2 : 3;
        std::vector<uint8_t> relations(orders->polygons, on);
        const double t = bsp_tolerance;
        const double d = d_along(pl, along.reversed);
        for (size_t r = 0; r < order->lows.size() && order->lows[r] + d < -t; ++r) {
            relations[order->by_low[r]] = behind;
        }
        for (size_t r = order->highs.size(); r > 0 && order->highs[r - 1] + d > t; --r) {
            uint8_t& relation = relations[order->by_high[r - 1]];
            relation = relation == behind ? both : front;
        }
        for (uint32_t number : order->unordered) relations[number] = 0;
        return relations;
    }
    return {};
}

void bsp_orders_divide(bsp_orders_ptr divided, const std::vector<int32_t>& front_from,
                       const std::vector<int32_t>& back_from, bsp_orders_ptr& front, bsp_orders_ptr& back) {
    front.reset();
    back.reset();
    if (!divided || divided->families.empty()) return;
    scratch_vector<uint32_t> route(divided->polygons, no_child);
    bsp_orders* to_side[2] = {nullptr, nullptr};
    const bool sources = divided->sources.size() == divided->polygons;
    for (auto [from, child, mark] : {std::tuple{&front_from, &front, 0u}, std::tuple{&back_from, &back, back_child}}) {
        // A list this short has no family large enough to be counted together.
        if (from->size() < family_minimum) continue;
        size_t bytes = sources ? from->size() * sizeof(polygon_source) + 64 : 0;
        for (const auto& order : divided->families) bytes += child_bytes(*order, from->size());
        child->reset(new bsp_orders(bytes));
        bsp_orders* side = child->get();
        to_side[mark ? 1 : 0] = side;
        side->polygons = from->size();
        if (sources) side->sources.reserve(from->size());
        for (size_t c = 0; c < from->size(); ++c) {
            const int32_t number = (*from)[c];
            if (number < 0) {
                side->pieces.push_back(static_cast<uint32_t>(c));
                if (sources) side->sources.emplace_back();
            } else {
                route[static_cast<size_t>(number)] = static_cast<uint32_t>(c) | mark;
                if (sources) side->sources.push_back(divided->sources[static_cast<size_t>(number)]);
            }
        }
    }
    if (!to_side[0] && !to_side[1]) return;
    std::vector<std::array<family_order*, 2>> to;
    for (const auto& order : divided->families) to.push_back(child_orders(*order, to_side));
    const auto divide = [&](size_t begin, size_t end) {
        for (size_t task = begin; task < end; ++task) {
            const size_t f = task / order_parts;
            divide_part(*divided->families[f], static_cast<order_part>(task % order_parts), route, to[f]);
        }
    };
    const size_t tasks = divided->families.size() * order_parts;
    if (divided->polygons >= bsp_parallel_minimum()) {
        parallel_chunks(tasks, 1, divide);
    } else {
        divide(0, tasks);
    }
}
