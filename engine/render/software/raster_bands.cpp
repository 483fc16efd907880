// Drawing a frame on several threads: runs of the walk's polygons and subtrees set up by every
// thread, then bands of rows.
#include "render/software/raster_bands.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

#include "foundation/errors.h"
#include "foundation/prefetch.h"
#include "foundation/profiler.h"
#include "render/render_backend.h"
#include "render/software/draw_polygon.h"
#include "render/software/polygon_raster.h"
#include "render/software/world_traversal.h"
#include "world/dynamic_object.h"
#include "world/engine_state.h"

namespace {

constexpr int most_threads = 64;
constexpr int bands_per_thread = 3;
// Polygons of the walk in one run; a thread is woken for every two runs and bands for every 32
// kept polygons, so a wake-up costs little beside the work it brings.
constexpr size_t run_length = 32;
constexpr size_t items_per_thread = 2 * run_length;
constexpr size_t kept_per_thread = 32;
// Drawing, in the pixels' worth bands are cut by, that is worth a thread: tens of microseconds.
constexpr size_t cost_per_thread = 65536;
// Subtrees a thread may take, at least: the static tree is cut this many levels, and the log2 of
// the threads, below its root.
constexpr int subtree_levels_per_thread = 5;
constexpr int nodes_between_clock_reads = 20;
// Rows a thread takes at a time when the rows are split alike.
constexpr int rows_per_slice = 16;

// Bands are cut to hold about the same drawing, counted in pixels' worth: a polygon's set-up in a
// band, each row it scans and each pixel across its box.
constexpr int64_t polygon_weight = 40;
constexpr int64_t row_weight = 20;

// The rows a kept polygon may touch and the pixels across its box; none for what the caller's
// thread draws in its place.
struct kept_rows {
    int32_t first_row, last_row;
    int32_t width;
};

// What drawing a row costs a band: the rows and pixels of its polygons (`rows`), the polygons that
// start on it (`starts`) and those that cover it (`covering`), whose set-up a band starting there
// pays too.
struct row_cost {
    int64_t rows;
    int32_t starts, covering;
};

// A band's counters, on cache lines of their own as the band's thread counts every row.
struct alignas(cache_line_bytes) band_statistics {
    frame_statistics counts;
};

// A band as planned: its rows and its cost.
struct planned_band {
    int first_row, end_row;
    int64_t cost;
};

// What the bands draw, and what the caller's thread draws between them in its place in the order:
// a prepared polygon whose filling reports errors, a polygon whose set-up reports errors or
// changes it (rotated, animated), a node's list of dynamic objects, a node's attached modules.
enum class kept_kind : uint8_t { bands, fill_on_caller, polygon_on_caller, objects_on_caller, modules_on_caller };

// A kept polygon: its prepared bag and its points in camera space and projected in its arena; or
// what the caller draws.
struct kept_polygon {
    fill_bag bag;
    bool marked;
    kept_kind kind;
    size_t first_point;
    void* what;  // the polygon, object list or module list drawn by the caller
};

// One thread's set-up output and work space, reused from frame to frame.
struct alignas(cache_line_bytes) arena {
    std::vector<kept_polygon> kept;
    std::vector<kept_rows> rows;
    std::vector<clip_point> camera_points;
    std::vector<projected_point> projected;
    polygon_workspace work;
    std::vector<polygon*> patches;
    int nodes = 0;  // walked since the clock was last read
    long fills = 0;
    int64_t polygons = 0;

    void clear() {
        kept.clear();
        rows.clear();
        camera_points.clear();
        projected.clear();
        nodes = 0;
        fills = 0;
        polygons = 0;
    }
};

// A run of the walk's order: a node's static polygons (up to `count` of its list from `first`) or
// a subtree for the threads to set up (no home yet), or polygons the walk set up itself; once set
// up, its kept polygons in its home arena.
struct walk_run {
    polygon* first;
    int count;
    bsp_node* subtree;
    arena* home;
    size_t first_kept, end_kept;
    bool has_caller_work;
};

// A place in the kept order: a run and a polygon counted from the run's first.
struct position {
    size_t run, offset;
};

// Tells the processor the thread is spinning.
void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Waits until ready(value) holds, spinning for a while before sleeping: the phases of a frame
// follow each other closely, and a thread put to sleep costs a wake-up and a slow start.
template <class T, class F>
T spin_then_wait(const std::atomic<T>& value, F ready) {
    constexpr auto spin_time = std::chrono::microseconds(50);
    constexpr int spins_between_clock_reads = 64;
    const auto until = std::chrono::steady_clock::now() + spin_time;
    for (int i = 1;; ++i) {
        const T now = value.load(std::memory_order_acquire);
        if (ready(now)) return now;
        cpu_relax();
        if (i % spins_between_clock_reads == 0 && std::chrono::steady_clock::now() > until) break;
    }
    for (;;) {
        const T now = value.load(std::memory_order_acquire);
        if (ready(now)) return now;
        value.wait(now, std::memory_order_acquire);
    }
}

// Worker threads that wait for a job; each run gives it to as many as asked, the caller taking part.
// A job takes its work from shared counters, so it is done by whoever joins it: the caller waits
// only for the workers that joined, and one woken late finds the job closed and leaves it.
class band_pool {
public:
    ~band_pool() { resize(0); }

    int workers() const { return static_cast<int>(threads_.size()); }

    void resize(int workers) {
        if (workers == this->workers()) return;
        stop_.store(true, std::memory_order_relaxed);
        announce(0);
        for (std::thread& t : threads_) t.join();
        threads_.clear();
        stop_.store(false, std::memory_order_relaxed);
        const uint32_t seen = job_word_.load(std::memory_order_relaxed);
        for (int i = 1; i <= workers; ++i) threads_.emplace_back([this, i, seen] { serve(i, seen); });
    }

    // Runs job(who) on the caller (who 0) and on those of workers 1..helpers that join in time, and
    // waits for them.
    template <class F>
    void run(F& job, int helpers) {
        start(job, helpers);
        job(0);
        wait();
    }

    // Opens job(who) to workers 1..helpers; the job lives until wait().
    template <class F>
    void start(F& job, int helpers) {
        started_ = std::clamp(helpers, 0, workers());
        if (started_ == 0) return;
        job_ = static_cast<void*>(&job);
        call_ = [](void* f, int who) { (*static_cast<F*>(f))(who); };
        announce(started_);
    }

    // Closes the job opened last and waits for the workers that joined it.
    void wait() {
        if (started_ == 0) return;
        entry_.fetch_or(closed, std::memory_order_acq_rel);
        spin_then_wait(entry_, [](uint64_t e) { return (e & joined_mask) == 0; });
        job_ = nullptr;
        started_ = 0;
    }

private:
    // The job word: a count of jobs given, and in its low bits the workers the last one is for.
    static constexpr uint32_t helper_bits = 8;
    static constexpr uint32_t helper_mask = (1u << helper_bits) - 1;
    // The entry word: the job word of the open job in its high half, then whether it is closed and
    // how many workers joined it.
    static constexpr uint64_t closed = uint64_t{1} << 31;
    static constexpr uint64_t joined_mask = closed - 1;

    // Gives the next job to `helpers` workers; the caller wakes one sleeper and each woken worker
    // wakes two more, so no thread pays for every wake-up.
    void announce(int helpers) {
        const uint32_t word = job_word_.load(std::memory_order_relaxed);
        const uint32_t next = ((word >> helper_bits) + 1) << helper_bits | static_cast<uint32_t>(helpers);
        entry_.store(uint64_t{next} << 32, std::memory_order_relaxed);
        job_word_.store(next, std::memory_order_release);
        job_word_.notify_one();
    }

    // Joins the job announced by `word` while it is open.
    bool join(uint32_t word) {
        uint64_t e = entry_.load(std::memory_order_acquire);
        while ((e >> 32) == word && !(e & closed)) {
            if (entry_.compare_exchange_weak(e, e + 1, std::memory_order_acq_rel)) return true;
        }
        return false;
    }

    void leave() {
        const uint64_t e = entry_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if ((e & joined_mask) == 0 && (e & closed)) entry_.notify_one();
    }

    void serve(int who, uint32_t seen) {
        for (;;) {
            seen = spin_then_wait(job_word_, [seen](uint32_t word) { return word != seen; });
            job_word_.notify_one();
            job_word_.notify_one();
            if (stop_.load(std::memory_order_relaxed)) return;
            if (who > static_cast<int>(seen & helper_mask) || !join(seen)) continue;
            call_(job_, who);
            leave();
        }
    }

    std::vector<std::thread> threads_;
    // Set before the job is announced, read by the workers that join it.
    void* job_ = nullptr;
    void (*call_)(void*, int) = nullptr;
    int started_ = 0;  // the caller's own count of the workers it opened the job to
    std::atomic<bool> stop_{false};
    alignas(cache_line_bytes) std::atomic<uint32_t> job_word_{0};
    alignas(cache_line_bytes) std::atomic<uint64_t> entry_{0};
};

// Blocks the frame starts from zero, zeroed in slices by the threads that take them.
struct zeroing {
    static constexpr size_t slice = size_t{1} << 18;
    std::vector<raster_block> blocks;
    std::atomic<size_t> next{0};
    size_t slices = 0;

    void operator()(int) {
        for (size_t i = next.fetch_add(1); i < slices; i = next.fetch_add(1)) {
            size_t offset = i * slice;
            for (const raster_block& b : blocks) {
                const size_t block_slices = (b.bytes + slice - 1) / slice;
                if (offset < block_slices * slice) {
                    std::memset(static_cast<uint8_t*>(b.cells) + offset, 0, std::min(slice, b.bytes - offset));
                    break;
                }
                offset -= block_slices * slice;
            }
        }
    }
};

struct band_state {
    int threads = -1;  // -1: not yet chosen
    bool keeping = false;
    bool handing_over = false;
    camera* cam = nullptr;
    int zbuffer_state = 0;  // the frame's, with which handed-over polygons are drawn
    bool objects_skipped = false;  // dynamic objects are drawn after the walk
    int subtree_level = 0;
    uint32_t start_tick = 0;
    std::atomic<bool> budget_exceeded{false};
    int height = 0;
    int row_alignment = 1;
    std::vector<walk_run> runs;
    // One arena per thread that sets up, then the walk's own.
    std::vector<std::unique_ptr<arena>> arenas;
    polygon_workspace redo_work;
    std::vector<raster_band> bands;
    std::vector<row_cost> row_costs;
    std::vector<planned_band> planned;
    std::vector<band_statistics> statistics;
    zeroing zeroed;
    band_pool pool;
};

band_state& bands() {
    static band_state state;
    return state;
}

int cores() { return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, most_threads); }

int threads_from_environment() {
    const char* text = std::getenv("DROVIK_RENDER_THREADS");
    if (!text || !*text) return 0;
    char* end = nullptr;
    const long count = std::strtol(text, &end, 10);
    if (*end != '\0' || count < 0) return 0;
    return static_cast<int>(std::min<long>(count, most_threads));
}

// Threads worth waking for `work` items at `per_thread` each.
int threads_worth(size_t work, size_t per_thread, int threads) {
    return static_cast<int>(std::clamp<size_t>(work / per_thread, 1, static_cast<size_t>(threads)));
}

arena& walk_arena(band_state& s) { return *s.arenas.back(); }

// The rows the rasteriser walks for a polygon whose projected points reach from `bottom` up to
// `top`, as it walks them: the half rows from the one at the top down to the last above the
// bottom, within a row around the picture; none when it walks none.
kept_rows rows_walked(const fill_bag& bag, double top, double bottom) {
    constexpr kept_rows none{INT32_MAX, INT32_MIN, 0};
    const raster_rows walked = raster_rows_of(bag, top, bottom);
    const double first_y = walked.first, end = walked.end;
    if (!(end < first_y)) return none;
    double last_y = std::floor(end + 0.5) + 0.5;
    while (last_y - 1 > end) last_y -= 1;
    while (!(last_y > end)) last_y += 1;
    if (last_y > first_y) return none;
    return {static_cast<int>(std::floor(bag.middle_y - first_y)), static_cast<int>(std::floor(bag.middle_y - last_y)),
            0};
}

// Rows a polygon scans, the whole frame when a point is not finite; and the frame's pixels across
// its box. The triangles of a fan scan within the polygon's rows.
kept_rows row_range(const fill_bag& bag) {
    double top = bag.projected[0].y, bottom = top;
    double left = bag.projected[0].x, right = left;
    bool finite = true;
    for (int i = 0; i < bag.count; ++i) {
        finite = finite && std::isfinite(bag.projected[i].y);
        top = std::max(top, bag.projected[i].y);
        bottom = std::min(bottom, bag.projected[i].y);
        left = std::min(left, bag.projected[i].x);
        right = std::max(right, bag.projected[i].x);
    }
    kept_rows rows = finite ? rows_walked(bag, top, bottom) : kept_rows{-2, bag.height + 2, 0};
    const double from_x = std::max(left + bag.middle_x, 0.0);
    const double to_x = std::min(right + bag.middle_x, static_cast<double>(bag.width));
    rows.width = to_x > from_x ? static_cast<int>(to_x - from_x) + 1 : 0;
    return rows;
}

// Keeps a prepared polygon with its points; one whose filling reports errors is filled by the
// caller's thread (and counted there).
void keep_in(arena& a, const fill_bag& bag, bool marked) {
    const bool waits = fill_can_wait(bag);
    a.kept.push_back({bag, marked, waits ? kept_kind::bands : kept_kind::fill_on_caller, a.projected.size(), nullptr});
    a.rows.push_back(waits ? row_range(bag) : kept_rows{INT32_MAX, INT32_MIN, 0});
    a.camera_points.insert(a.camera_points.end(), bag.camera_points, bag.camera_points + bag.count);
    a.projected.insert(a.projected.end(), bag.projected, bag.projected + bag.count);
    if (!waits) return;
    a.fills += fill_poly_calls(bag);
    a.polygons += scannable_fills(bag);
}

void keep_for_caller(arena& a, kept_kind kind, void* what) {
    a.kept.push_back({fill_bag{}, false, kind, a.projected.size(), what});
    a.rows.push_back({INT32_MAX, INT32_MIN, 0});
}

// What the walk and fill_polygon_software do for a polygon of the static world, into the thread's
// arena; what would report errors or change the polygon is left to the caller's thread.
void set_up(band_state& s, arena& a, polygon* p) {
    if (p->rotated) {
        keep_for_caller(a, kept_kind::polygon_on_caller, p);
        return;
    }
    if (!world_polygon_faces_camera(p, s.cam)) return;
    if (polygon_animated(p)) {
        keep_for_caller(a, kept_kind::polygon_on_caller, p);
        return;
    }
    polygon_workspace& w = a.work;
    const int count = set_up_world_polygon(p, s.cam, w);
    if (count == 0) return;
    if (count < 0) {
        keep_for_caller(a, kept_kind::polygon_on_caller, p);
        return;
    }
    fill_bag bag;
    prepare_fill_poly_bag(bag, s.cam, p, count, w.camera_points.data(), w.projected.data(), s.zbuffer_state);
    keep_in(a, bag, raster_frame_state().marked == p);
}

// The frame's walk below a handed-over subtree, on a setting-up thread.
struct subtree_walk {
    band_state& s;
    arena& a;
    bool enter(bsp_node* node) {
        if (s.budget_exceeded.load(std::memory_order_relaxed)) return false;
        if (++a.nodes % nodes_between_clock_reads == 0 && render_time_spent(s.start_tick)) {
            s.budget_exceeded.store(true, std::memory_order_relaxed);
            return false;
        }
        node->visible = bsp_node_box_visible(node, s.cam, nullptr) ? 1 : 0;
        return node->visible != 0;
    }
    bool in_front(const bsp_node* node) { return camera_in_front_of(node, s.cam, nullptr); }
    void child(bsp_node* node) { walk_bsp_node_front_to_back(node, *this); }
    void objects(dynamic_object* list) {
        if (list && !s.objects_skipped) keep_for_caller(a, kept_kind::objects_on_caller, list);
    }
    void attached(object* list) {
        if (list) keep_for_caller(a, kept_kind::modules_on_caller, list);
    }
    // Each polygon's record is fetched while the one before it is set up.
    void polygons(polygon* list, int count = INT_MAX) {
        for (polygon* p = list; p && count > 0; p = p->next, --count) {
            if (s.budget_exceeded.load(std::memory_order_relaxed)) return;
            if (p->next && count > 1) prefetch_record(p->next);
            for_polygon_and_patches(p, false, a.patches, [this](polygon* q) {
                if (polygon_drawable(q)) set_up(s, a, q);
            });
        }
    }
};

void set_up_run(band_state& s, arena& a, walk_run& run) {
    run.home = &a;
    run.first_kept = a.kept.size();
    if (run.subtree) {
        subtree_walk walk{s, a};
        walk_bsp_node_front_to_back(run.subtree, walk);
    }
    if (run.first) {
        subtree_walk walk{s, a};
        walk.polygons(run.first, run.count);
    }
    run.end_kept = a.kept.size();
    run.has_caller_work = false;
    for (size_t i = run.first_kept; i < run.end_kept; ++i) run.has_caller_work |= a.kept[i].kind != kept_kind::bands;
}

// Sets up the handed-over runs, on as many threads as they are worth (a subtree counts as a run
// of polygons).
void set_up_handed_over(band_state& s) {
    size_t items = 0;
    for (size_t r = 0; r < s.runs.size(); ++r) {
        const walk_run& run = s.runs[r];
        if (!run.home) items += run.subtree ? run_length : static_cast<size_t>(run.count);
    }
    if (items == 0) return;
    s.budget_exceeded.store(traversal().budget_exceeded != 0, std::memory_order_relaxed);
    const int chunk = draw_polygon_chunk();
    std::atomic<size_t> next{0};
    auto job = [&](int who) {
        arena& a = *s.arenas[who];
        const uint32_t start = chunk >= 0 ? profiler_tick() : 0;
        long handled = 0;
        for (size_t r = next.fetch_add(1); r < s.runs.size(); r = next.fetch_add(1)) {
            walk_run& run = s.runs[r];
            if (run.home) continue;
            set_up_run(s, a, run);
            handled += static_cast<long>(run.end_kept - run.first_kept);
        }
        if (chunk >= 0) profiler_add(chunk, profiler_elapsed(start), handled);
    };
    s.pool.run(job, threads_worth(items, items_per_thread, s.threads) - 1);
    if (s.budget_exceeded.load(std::memory_order_relaxed)) traversal().budget_exceeded = 1;
}

// A kept polygon's bag on its points in its arena.
fill_bag kept_bag(const arena& a, const kept_polygon& k) {
    fill_bag bag = k.bag;
    bag.camera_points = &a.camera_points[k.first_point];
    bag.projected = &a.projected[k.first_point];
    bag.poly = nullptr;
    return bag;
}

void draw_kept_polygon(const arena& a, const kept_polygon& k, raster_band& band) {
    fill_bag bag = kept_bag(a, k);
    bag.band = &band;
    fill_prepared_polygon(bag, k.marked);
}

// Calls f(arena, index) for the kept polygons from one place in the order to another.
template <class F>
void for_each_kept(const band_state& s, position from, position to, F&& f) {
    for (size_t r = from.run; r < s.runs.size() && r <= to.run; ++r) {
        const walk_run& run = s.runs[r];
        const size_t first = run.first_kept + (r == from.run ? from.offset : 0);
        const size_t end = r == to.run ? run.first_kept + to.offset : run.end_kept;
        for (size_t i = first; i < end; ++i) f(*run.home, i);
    }
}

// Each polygon of the band is fetched while the one before it is drawn.
void draw_band(const band_state& s, raster_band& band, position from, position to) {
    const arena* held_arena = nullptr;
    size_t held = 0;
    for_each_kept(s, from, to, [&](const arena& a, size_t i) {
        const kept_rows rows = a.rows[i];
        if (rows.last_row < band.first_row || rows.first_row >= band.end_row) return;
        prefetch_record(&a.kept[i]);
        if (held_arena) draw_kept_polygon(*held_arena, held_arena->kept[held], band);
        held_arena = &a;
        held = i;
    });
    if (held_arena) draw_kept_polygon(*held_arena, held_arena->kept[held], band);
}

// The costs of the frame's rows, in s.row_costs.
void weigh_rows(band_state& s, position from, position to) {
    std::vector<row_cost>& cost = s.row_costs;
    cost.assign(static_cast<size_t>(s.height) + 1, row_cost{0, 0, 0});
    for_each_kept(s, from, to, [&](const arena& a, size_t i) {
        const kept_rows rows = a.rows[i];
        const int first = std::max(rows.first_row, 0), last = std::min(rows.last_row, s.height - 1);
        if (first > last) return;
        const int64_t per_row = row_weight + rows.width;
        cost[first].rows += per_row;
        cost[last + 1].rows -= per_row;
        ++cost[first].starts;
        ++cost[first].covering;
        --cost[last + 1].covering;
    });
    row_cost running{0, 0, 0};
    for (int r = 0; r < s.height; ++r) {
        running.rows += cost[r].rows;
        running.covering += cost[r].covering;
        cost[r] = {running.rows, cost[r].starts, running.covering};
    }
}

// What one row adds to a band that goes on across it.
int64_t row_step(const row_cost& c) { return c.rows + polygon_weight * c.starts; }

// A cut of the rows into bands: whether it fits the bands allowed, their summed and largest cost.
struct band_cut {
    bool fits;
    int64_t total, largest;
};

// Bands cut from the top, each costing at most `most` unless one row alone costs more, at most
// `limit` of them; with `bands`, pushed there with their costs.
band_cut cut_bands(const band_state& s, int64_t most, int limit, std::vector<planned_band>* bands) {
    band_cut cut{true, 0, 0};
    int first = 0;
    int64_t cost = 0;
    auto close = [&](int end) {
        if (bands) bands->push_back({first, end, cost});
        cut.total += cost;
        cut.largest = std::max(cut.largest, cost);
    };
    for (int r = 0; r < s.height; ++r) {
        const row_cost& c = s.row_costs[r];
        const int64_t step = row_step(c);
        if (r > first && r % s.row_alignment == 0 && cost + step > most) {
            if (--limit == 0) return {false, 0, 0};
            close(r);
            first = r;
            cost = polygon_weight * (c.covering - c.starts);
        }
        cost += step;
    }
    close(s.height);
    return cut;
}

// The bands that should end soonest on the threads: of the cuts whose bands cost at most a growing
// bound, the one whose share per thread, and the largest band the last thread may start late, cost
// least. Band edges fall on rows whose coverage bits start a word, so no word is shared by two bands.
void plan_bands(band_state& s, int threads, int64_t whole) {
    const int wanted = threads * bands_per_thread;
    int64_t best_most = whole, best = INT64_MAX;
    for (int64_t most = std::max<int64_t>(whole / wanted, 1);; most += most / 5 + 1) {
        const band_cut cut = cut_bands(s, most, wanted, nullptr);
        const int64_t finish = cut.total / threads + cut.largest - cut.largest / threads;
        if (cut.fits && finish < best) {
            best = finish;
            best_most = most;
        }
        if (most >= whole) break;
    }
    s.planned.clear();
    cut_bands(s, best_most, wanted, &s.planned);
}

// The cost of all the rows weighed.
int64_t whole_cost(const band_state& s) {
    int64_t whole = 0;
    for (int r = 0; r < s.height; ++r) whole += row_step(s.row_costs[r]);
    return whole;
}

// Bands of about the same cost, the costliest drawn first; of the same rows when nothing is drawn.
void make_bands(band_state& s, int threads, int64_t whole) {
    s.planned.clear();
    if (whole > 0) {
        plan_bands(s, threads, whole);
    } else {
        const int wanted = threads * bands_per_thread;
        int rows = (s.height + wanted - 1) / wanted;
        rows = std::max(s.row_alignment, (rows + s.row_alignment - 1) / s.row_alignment * s.row_alignment);
        for (int first = 0; first < s.height || s.planned.empty(); first += rows) {
            s.planned.push_back({first, first + rows, 0});
        }
    }
    std::stable_sort(s.planned.begin(), s.planned.end(),
                     [](const planned_band& a, const planned_band& b) { return a.cost > b.cost; });
    s.bands.clear();
    for (const planned_band& p : s.planned) {
        s.bands.push_back({p.first_row == 0 ? INT32_MIN : p.first_row, p.end_row >= s.height ? INT32_MAX : p.end_row,
                           nullptr, 0});
    }
    s.statistics.assign(s.bands.size(), band_statistics{});
    for (size_t i = 0; i < s.bands.size(); ++i) s.bands[i].statistics = &s.statistics[i].counts;
}

void add_statistics(const frame_statistics& band) {
    frame_statistics& total = engine_state.statistics;
    total.lines += band.lines;
    total.pixels += band.pixels;
    total.hidden_lines += band.hidden_lines;
    total.hidden_pixels += band.hidden_pixels;
    total.hidden_line_pixels += band.hidden_line_pixels;
}

// Draws the kept polygons from one place to another by bands on as many threads as they are worth.
void draw_bands(band_state& s, position from, position to, size_t kept) {
    if (kept == 0) return;
    weigh_rows(s, from, to);
    const int64_t whole = whole_cost(s);
    // Few polygons may still cover the picture: threads are worth their polygons or their pixels.
    const int threads = std::max(threads_worth(kept, kept_per_thread, s.threads),
                                 threads_worth(static_cast<size_t>(whole), cost_per_thread, s.threads));
    make_bands(s, threads, whole);
    std::atomic<size_t> next{0};
    auto job = [&](int) {
        for (size_t i = next.fetch_add(1); i < s.bands.size(); i = next.fetch_add(1)) draw_band(s, s.bands[i], from, to);
    };
    s.pool.run(job, threads - 1);
    for (const raster_band& band : s.bands) {
        add_statistics(*band.statistics);
        for (int64_t i = 0; i < band.zbuffer_errors; ++i) report_error(1, raster_texts::zbuffer_range);
    }
}

// What the caller's thread draws in its place in the order, at once, as one thread would.
void draw_on_caller(band_state& s, const arena& a, const kept_polygon& k) {
    s.keeping = false;
    s.handing_over = false;
    switch (k.kind) {
        case kept_kind::fill_on_caller: {
            fill_bag bag = kept_bag(a, k);
            fill_prepared_polygon(bag, k.marked);
            break;
        }
        case kept_kind::polygon_on_caller:
            draw_world_polygon(static_cast<polygon*>(k.what), s.cam, s.redo_work);
            break;
        case kept_kind::objects_on_caller:
            draw_dynamic_object_list(static_cast<dynamic_object*>(k.what), &dynamic_object::next_in_node);
            break;
        case kept_kind::modules_on_caller:
            draw_attached_modules(static_cast<object*>(k.what));
            break;
        case kept_kind::bands:
            break;
    }
    s.keeping = true;
}

void clear_kept(band_state& s) {
    s.runs.clear();
    for (auto& a : s.arenas) a->clear();
}

// Sets up and draws everything kept, in order, and starts over.
void draw_kept() {
    band_state& s = bands();
    set_up_handed_over(s);
    const uint32_t start = profiler_tick();
    long fills = 0;
    for (const auto& a : s.arenas) {
        engine_state.statistics.polygons += a->polygons;
        fills += a->fills;
    }
    position from{0, 0};
    size_t kept = 0;
    for (size_t r = 0; r < s.runs.size(); ++r) {
        const walk_run& run = s.runs[r];
        if (!run.has_caller_work) {
            kept += run.end_kept - run.first_kept;
            continue;
        }
        for (size_t i = run.first_kept; i < run.end_kept; ++i) {
            const kept_polygon& k = run.home->kept[i];
            if (k.kind == kept_kind::bands) {
                ++kept;
                continue;
            }
            draw_bands(s, from, {r, i - run.first_kept}, kept);
            draw_on_caller(s, *run.home, k);
            from = {r, i - run.first_kept + 1};
            kept = 0;
        }
    }
    draw_bands(s, from, {s.runs.size(), 0}, kept);
    profiler_add(fill_poly_chunk(), profiler_elapsed(start), fills);
    clear_kept(s);
}

}  // namespace

void software_render_set_threads(int count) {
    band_state& s = bands();
    s.threads = std::clamp(count, 0, most_threads);
    if (s.threads == 0) s.threads = cores();
}

int software_render_threads() {
    band_state& s = bands();
    if (s.threads < 0) software_render_set_threads(threads_from_environment());
    return s.threads;
}

void raster_rows_split(int rows, void (*draw)(void* context, int first, int end), void* context) {
    band_state& s = bands();
    const int threads = software_render_threads();
    // While a frame keeps its polygons, the threads may be zeroing its blocks.
    if (threads <= 1 || rows <= rows_per_slice || s.keeping) {
        draw(context, 0, rows);
        return;
    }
    s.pool.resize(threads - 1);
    const int slices = (rows + rows_per_slice - 1) / rows_per_slice;
    std::atomic<int> next{0};
    auto job = [&](int) {
        for (int i = next.fetch_add(1); i < slices; i = next.fetch_add(1)) {
            draw(context, i * rows_per_slice, std::min(rows, (i + 1) * rows_per_slice));
        }
    };
    s.pool.run(job, std::min(threads, slices) - 1);
}

void raster_bands_begin(camera* c, const raster_block* zeroed, int count) {
    band_state& s = bands();
    const int threads = software_render_threads();
    s.keeping = threads > 1 && c && !raster_frame_state().check_spans;
    s.handing_over = false;
    if (!s.keeping) {
        for (int i = 0; i < count; ++i) std::memset(zeroed[i].cells, 0, zeroed[i].bytes);
        return;
    }
    s.pool.resize(threads - 1);
    zeroing& z = s.zeroed;
    z.blocks.assign(zeroed, zeroed + count);
    z.slices = 0;
    for (const raster_block& b : z.blocks) z.slices += (b.bytes + zeroing::slice - 1) / zeroing::slice;
    z.next.store(0, std::memory_order_relaxed);
    s.pool.start(z, static_cast<int>(std::min<size_t>(z.slices, static_cast<size_t>(threads - 1))));
    while (static_cast<int>(s.arenas.size()) < threads + 1) s.arenas.push_back(std::make_unique<arena>());
    clear_kept(s);
    s.cam = c;
    s.zbuffer_state = engine_state.zbuffer_state;
    s.objects_skipped = engine_state.zbuffer_state == 1;
    s.start_tick = traversal().start_tick;
    s.subtree_level = subtree_levels_per_thread;
    for (int n = 1; n < threads; n *= 2) ++s.subtree_level;
    s.height = c->height;
    const int pitch = std::max(c->buffer_pitch, 1);
    s.row_alignment = 32 / std::gcd(pitch, 32);
    // The threads set up what fill_polygon_software would be handed, in a mode it draws without a report.
    s.handing_over = render_backend_current().projected_polygon == fill_polygon_software &&
                     engine_state.rendering_mode >= 0 && engine_state.rendering_mode <= 4;
}

bool raster_bands_keep(const fill_bag& bag, bool marked) {
    band_state& s = bands();
    if (!s.keeping) return false;
    arena& a = walk_arena(s);
    keep_in(a, bag, marked);
    const bool caller_work = a.kept.back().kind != kept_kind::bands;
    if (!s.runs.empty() && s.runs.back().home == &a && s.runs.back().end_kept + 1 == a.kept.size()) {
        ++s.runs.back().end_kept;
        s.runs.back().has_caller_work |= caller_work;
    } else {
        s.runs.push_back({nullptr, 0, nullptr, &a, a.kept.size() - 1, a.kept.size(), caller_work});
    }
    return true;
}

void raster_bands_end() {
    band_state& s = bands();
    if (!s.keeping) return;
    s.zeroed(0);
    s.pool.wait();
    draw_kept();
    s.keeping = false;
    s.handing_over = false;
}

bool raster_walk_hand_over_polygons(polygon* list) {
    band_state& s = bands();
    if (!s.handing_over) return false;
    size_t in_run = run_length;
    for (polygon* p = list; p; p = p->next, ++in_run) {
        if (in_run == run_length) {
            s.runs.push_back({p, 0, nullptr, nullptr, 0, 0, false});
            in_run = 0;
        }
        ++s.runs.back().count;
    }
    return true;
}

bool raster_walk_hand_over_subtree(bsp_node* node, int level) {
    band_state& s = bands();
    if (!s.handing_over || level < s.subtree_level) return false;
    s.runs.push_back({nullptr, 0, node, nullptr, 0, 0, false});
    return true;
}
