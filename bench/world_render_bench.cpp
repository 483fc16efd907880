// The software renderer on the demo world and on box towns of 1, 10 and 100 times its polygons at
// 1920 x 1080, through the engine's interface into a memory window, the camera stepping along its
// view: at 1, 2, 4 and 8 threads the frames per second (medians of the wall clock), the speed-up over
// one thread, the cores used (processor time over wall time), the checksum of the frames, and
// nanoseconds per written pixel, polygons drawn a frame and the share of scanned pixels hidden.
// world_render_bench [--only=WORLD] [--threads=N]: one world (demo, town1x, town10x, town100x) or
// one thread count alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "../demo/demo_world.h"
#include "../demo/demo_world_bitmaps.h"
#include "bench_clock.h"
#include "bench_folder.h"
#include "box_town.h"
#include "drovik.h"
#include "platform/window.h"
#include "render/render_backend.h"
#include "render/software/raster_bands.h"
#include "world/engine_state.h"

namespace {

struct resolution {
    int width, height;
};
constexpr resolution frame_size{1920, 1080};
constexpr int town_factors[] = {1, 10, 100};
constexpr int thread_counts[] = {1, 2, 4, 8};
// The camera's steps along its view, cycled, each a hundredth of the way to the point looked at.
constexpr int view_steps = 16;
// An odd dark grey no polygon of the worlds here draws: what the counting frame leaves uncovered.
constexpr uint16_t uncovered = 0x0821;

// What the command line picks: a world by name and a thread count; all when empty or 0.
struct selection {
    std::string world;
    int threads = 0;
    bool world_wanted(const std::string& name) const { return world.empty() || world == name; }
    bool threads_wanted(int count) const { return threads == 0 || threads == count; }
};
selection picked;

struct view {
    double eye[3], target[3];
};

void place(DROVIK_HANDLE camera, const view& v, int step) {
    const double t = 0.01 * (step % view_steps);
    double at[3];
    for (int i = 0; i < 3; ++i) at[i] = v.eye[i] + t * (v.target[i] - v.eye[i]);
    Drovik_camera_set_location(camera, at[0], at[1], at[2]);
    Drovik_camera_point_at(camera, v.target[0], v.target[1], v.target[2]);
}

// FNV-1a over the frames of every step of the view.
uint64_t frames_checksum(plat_window* window, DROVIK_HANDLE camera, const view& v) {
    uint64_t hash = checksum_start;
    for (int step = 0; step < view_steps; ++step) {
        place(camera, v, step);
        Drovik_engine_render(window, camera);
        for (uint16_t pixel : plat_window_frame(window)) hash = checksum_add(hash, pixel);
    }
    return hash;
}

// What one frame scans: the polygons handed to the rasteriser and the pixels they cover.
struct scan_count {
    long polygons = 0;
    double pixels = 0;
};
scan_count scanned;

double projected_area(const projected_point* p, int count) {
    double twice = 0;
    for (int i = 0; i < count; ++i) {
        const projected_point& a = p[i];
        const projected_point& b = p[(i + 1) % count];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2;
}

int counting_polygon(camera* c, polygon* p, const clip_point* points, int count, const clip_point* camera_points,
                     const projected_point* projected) {
    ++scanned.polygons;
    scanned.pixels += projected_area(projected, count);
    return render_backend_software().projected_polygon(c, p, points, count, camera_points, projected);
}

struct frame_figures {
    long polygons;
    double scanned, covered;
};

// One frame drawn without the sky on an odd background, counting what the rasteriser scans and
// what stays covered in the window.
frame_figures count_frame(plat_window* window, DROVIK_HANDLE camera) {
    render_backend counting = render_backend_software();
    counting.projected_polygon = counting_polygon;
    background* sky = engine_state.current_background;
    const uint16_t pixel = engine_state.background_pixel;
    engine_state.current_background = nullptr;
    engine_state.background_pixel = uncovered;
    render_backend_use(&counting);
    scanned = {};
    Drovik_engine_render(window, camera);
    render_backend_use(nullptr);
    engine_state.current_background = sky;
    engine_state.background_pixel = pixel;
    const std::vector<uint16_t> frame = plat_window_frame(window);
    const auto covered = std::count_if(frame.begin(), frame.end(), [](uint16_t p) { return p != uncovered; });
    return {scanned.polygons, scanned.pixels, static_cast<double>(covered)};
}

void frames(benchmark::State& state, plat_window* window, DROVIK_HANDLE camera, view v) {
    int step = 0;
    const double processor = process_seconds(), wall = wall_seconds();
    for (auto _ : state) {
        place(camera, v, step++);
        if (Drovik_engine_render(window, camera) != 0) state.SkipWithError("render failed");
    }
    const double elapsed = wall_seconds() - wall;
    state.counters["cores"] = elapsed > 0 ? (process_seconds() - processor) / elapsed : 0;
}

struct median {
    double seconds = 0, cores = 0;
};

// Keeps the median seconds a frame and cores used of each case.
class median_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name != "median") continue;
            median& m = medians[run.run_name.function_name];
            m.seconds = run.GetAdjustedRealTime() / 1e3;
            const auto cores = run.counters.find("cores");
            if (cores != run.counters.end()) m.cores = cores->second.value;
        }
    }
    std::map<std::string, median> medians;
};

struct table_row {
    std::string world;
    int polygons, threads;
    median measured;
    uint64_t checksum;
    frame_figures figures;
};

int world_polygons() {
    int count = 0;
    for (DROVIK_HANDLE p = Drovik_polygon_get_first_polygon(); p; p = Drovik_polygon_get_next(p)) ++count;
    return count;
}

// Measures the loaded world at every thread count.
void measure(const std::string& world, const view& v, median_reporter& reporter, std::vector<table_row>& rows) {
    Drovik_engine_use_zbuffer(1);
    DROVIK_HANDLE camera = Drovik_camera_create("bench");
    Drovik_camera_set_zoom(camera, 70);
    place(camera, v, 0);
    const int polygons = world_polygons();
    plat_window* window = plat_window_create_memory(frame_size.width, frame_size.height);
    Drovik_engine_set_picture_quality(frame_size.width * frame_size.height);
    for (int threads : thread_counts) {
        if (!picked.threads_wanted(threads)) continue;
        software_render_set_threads(threads);
        const std::string name = world + " " + std::to_string(threads) + " thread";
        place(camera, v, 0);
        const frame_figures figures = count_frame(window, camera);
        const uint64_t checksum = frames_checksum(window, camera, v);
        benchmark::RegisterBenchmark(name.c_str(), frames, window, camera, v)
            ->UseRealTime()
            ->MinTime(0.2)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::ClearRegisteredBenchmarks();
        rows.push_back({world, polygons, threads, reporter.medians[name], checksum, figures});
    }
    plat_window_destroy(window);
    Drovik_camera_delete(camera);
}

void print_table(const std::vector<table_row>& rows) {
    std::printf("\nsoftware renderer at %dx%d, wall clock, medians of 5; %u cores\n", frame_size.width,
                frame_size.height, std::thread::hardware_concurrency());
    std::printf("%-10s %8s %7s %9s %9s %8s %6s %18s %11s %8s %7s\n", "world", "polygons", "threads", "ms", "fps",
                "speed-up", "cores", "checksum", "ns/written", "drawn", "hidden");
    double one_thread = 0;
    for (const table_row& r : rows) {
        const double seconds = r.measured.seconds;
        if (r.threads == 1) one_thread = seconds;
        // Every pixel of the frame is written once: by the nearest polygon or by the sky.
        const double pixels = static_cast<double>(frame_size.width) * frame_size.height;
        const double hidden = r.figures.scanned > 0 ? std::max(0.0, 1 - r.figures.covered / r.figures.scanned) : 0;
        std::printf("%-10s %8d %7d %9.2f %9.1f %7.2fx %6.2f   %016llx %11.2f %8ld %6.1f%%\n", r.world.c_str(),
                    r.polygons, r.threads, seconds * 1e3, seconds > 0 ? 1 / seconds : 0.0,
                    seconds > 0 ? one_thread / seconds : 0.0, r.measured.cores,
                    static_cast<unsigned long long>(r.checksum), seconds * 1e9 / pixels, r.figures.polygons,
                    hidden * 100);
    }
}

bool load(const std::string& file, const std::string& folder, const std::string& bitmaps) {
    if (Drovik_engine_load_world(file.c_str(), folder.c_str(), bitmaps.c_str(), 0) == 0) return true;
    std::fprintf(stderr, "world_render_bench: %s/%s did not load\n", folder.c_str(), file.c_str());
    return false;
}

// Reads --only=WORLD and --threads=N: false after a line on stderr.
bool read_selection(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--only=", 0) == 0) {
            picked.world = arg.substr(7);
        } else if (arg.rfind("--threads=", 0) == 0 && arg.size() > 10 &&
                   arg.find_first_not_of("0123456789", 10) == std::string::npos && arg.size() < 13) {
            picked.threads = std::stoi(arg.substr(10));
        } else {
            std::fprintf(stderr, "usage: world_render_bench [--only=WORLD] [--threads=N]\n");
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("DROVIK_HEADLESS_BOXES", "1", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    benchmark::Initialize(&argc, argv);
    if (!read_selection(argc, argv)) return 2;
    const bench_folder folder("drovik_world_render_bench");
    const std::string root = folder.path().string(), world = root + "/world", bitmaps = world + "/bitmaps/";
    if (!WriteDemoWorldBitmaps(root) || !WriteDemoWorld(root) ||
        !load("architype.drovik", world, bitmaps)) {
        return 1;
    }
    median_reporter reporter;
    std::vector<table_row> rows;
    const int demo_polygons = world_polygons();
    // From the lead-in of the loop across the ground toward the scenery by the centre.
    if (picked.world_wanted("demo")) measure("demo", {{-4000, -4000, 300}, {6000, 7500, 100}}, reporter, rows);
    for (int factor : town_factors) {
        const std::string name = "town" + std::to_string(factor) + "x";
        if (!picked.world_wanted(name)) continue;
        const int polygons = demo_polygons * factor;
        if (bfl_write_world_file((name + ".drovik").c_str(), box_town(polygons)) != 0 ||
            !load(name + ".drovik", ".", "")) {
            return 1;
        }
        // From a corner above the roofs along the diagonal of the square town.
        const double side = std::ceil(std::sqrt((polygons + 5) / 6.0)) * 400;
        measure(name, {{-300, -300, 250}, {side / 2, side / 2, 0}}, reporter, rows);
    }
    print_table(rows);
    benchmark::Shutdown();
    Drovik_engine_close();
    return 0;
}
