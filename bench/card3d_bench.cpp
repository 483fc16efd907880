// The 3D card against the software renderer: the demo world at 1920 x 1080, the camera stepping
// along the view world_render_bench takes of it, drawn through the engine's interface by each and
// shown in a memory window, with 1, 2, 4 and 8 threads for both (each count in a run of its own, as
// llvmpipe reads its count once): frames per second by the wall clock, their ratio, the cores each
// used (processor time over wall time), the checksum of each one's frames, and the last frame of
// each saved as sw.bmp and gl.bmp in the folder given.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "../demo/demo_world.h"
#include "../demo/demo_world_bitmaps.h"
#include "bench_clock.h"
#include "bench_folder.h"
#include "drovik.h"
#include "foundation/memory.h"
#include "platform/window.h"
#include "render/card3d/card3d.h"
#include "render/images/winbmp.h"
#include "render/software/raster_bands.h"
#include "world/colour.h"

namespace fs = std::filesystem;

namespace {

constexpr int frame_width = 1920;
constexpr int frame_height = 1080;
constexpr int thread_counts[] = {1, 2, 4, 8};
// Frames in one repetition; the camera's steps along its view, cycled, each a hundredth of the way
// to the point looked at.
constexpr int path_frames = 120;
constexpr int view_steps = 16;
// From the lead-in of the loop across the ground toward the scenery by the centre.
constexpr double eye[3] = {-4000, -4000, 300};
constexpr double target[3] = {6000, 7500, 100};

uint64_t fold(uint64_t hash, const std::vector<uint16_t>& frame) {
    for (uint16_t pixel : frame) hash = checksum_add(hash, pixel);
    return hash;
}

class bench_world {
public:
    // Writes the demo world into a folder of its own and loads it: false after a line on stderr.
    bool load() {
        const std::string root = folder_.path().string(), world = root + "/world";
        if (!WriteDemoWorldBitmaps(root) || !WriteDemoWorld(root) ||
            Drovik_engine_load_world("architype.drovik", world.c_str(), (world + "/bitmaps/").c_str(), 0) != 0) {
            std::fprintf(stderr, "card3d_bench: the demo world did not load\n");
            return false;
        }
        Drovik_engine_use_zbuffer(1);
        camera_ = Drovik_camera_create("bench");
        Drovik_camera_set_zoom(camera_, 70);
        window_ = plat_window_create_memory(frame_width, frame_height);
        Drovik_engine_set_picture_quality(frame_width * frame_height);
        return camera_ && window_;
    }

    ~bench_world() {
        Drovik_3D_card_use(0);
        if (window_) plat_window_destroy(window_);
        Drovik_engine_close();
    }

    // The frame at step n of the path, by the renderer in use.
    void frame(int n) {
        const double t = 0.01 * (n % view_steps);
        double at[3];
        for (int i = 0; i < 3; ++i) at[i] = eye[i] + t * (target[i] - eye[i]);
        Drovik_camera_set_location(camera_, at[0], at[1], at[2]);
        Drovik_camera_point_at(camera_, target[0], target[1], target[2]);
        Drovik_engine_render(window_, camera_);
    }

    // The 3D card on the window, with no dialog and no frame rate drawn over its frames.
    bool start_card() {
        Drovik_3D_card_hide_driver_selection_window(1);
        Drovik_engine_show_frames_per_second_rate(0);
        return Drovik_engine_use_3D_accelerator_card(1) == 0 && Drovik_3D_card_is_used() == 1;
    }

    // FNV-1a over the frames of every step of the view, drawn by the renderer in use.
    uint64_t checksum() {
        uint64_t hash = checksum_start;
        for (int n = 0; n < view_steps; ++n) {
            frame(n);
            hash = fold(hash, plat_window_frame(window_));
        }
        return hash;
    }

    // The window's last frame as a 24-bit BMP.
    bool save(const std::string& path) {
        const std::vector<uint16_t> frame = plat_window_frame(window_);
        if (frame.size() != static_cast<size_t>(frame_width) * frame_height) return false;
        uint8_t* image = winbmp_init_bitmap(frame_width, frame_height, 24);
        if (!image) return false;
        for (int y = 0; y < frame_height; ++y) {
            for (int x = 0; x < frame_width; ++x) {
                int r, g, b;
                pixel_to_rgb(frame[y * frame_width + x], &r, &g, &b);
                winbmp_set_pixel(image, x, frame_height - 1 - y, r, g, b);  // the file's rows run bottom up
            }
        }
        const bool ok = winbmp_save_to_file(path.c_str(), image) == 0;
        engine_free(image);
        return ok;
    }

private:
    bench_folder folder_{"drovik_card3d_bench"};
    DROVIK_HANDLE camera_ = nullptr;
    plat_window* window_ = nullptr;
};

bench_world* world = nullptr;

void frames(benchmark::State& state) {
    int n = 0;
    const double processor = process_seconds(), wall = wall_seconds();
    for (auto _ : state) world->frame(n++);
    const double elapsed = wall_seconds() - wall;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cores"] = elapsed > 0 ? (process_seconds() - processor) / elapsed : 0;
}

struct median {
    double fps = 0, cores = 0;
};

// Keeps the median frames per second and cores used of each benchmark.
class fps_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name != "median") continue;
            for (const char* counter : {"fps", "cores"}) {
                const auto found = run.counters.find(counter);
                if (found == run.counters.end()) continue;
                median& m = medians[run.run_name.function_name];
                (counter[0] == 'f' ? m.fps : m.cores) = found->second.value;
            }
        }
    }
    std::map<std::string, median> medians;
};

// Measures the renderer in use under the name given.
void measure(const char* name, fps_reporter& reporter) {
    benchmark::RegisterBenchmark(name, frames)
        ->Iterations(path_frames)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();
}

// What one run at one thread count prints last, and the table reads back.
constexpr const char* result_format = "result %d %lf %lf %llx %lf %lf %llx\n";

struct result {
    int threads = 0;
    double software_fps = 0, software_cores = 0;
    unsigned long long software_checksum = 0;
    double card_fps = 0, card_cores = 0;
    unsigned long long card_checksum = 0;
};

// Runs this program once per thread count with both renderers' counts set, and prints the table.
int run_every_count(const char* self, const std::string& out) {
    std::vector<result> results;
    for (int threads : thread_counts) {
        const std::string count = std::to_string(threads);
        setenv("DROVIK_RENDER_THREADS", count.c_str(), 1);
        setenv("LP_NUM_THREADS", count.c_str(), 1);
        const std::string command = std::string("'") + self + "' '" + out + "' --one-count";
        FILE* run = popen(command.c_str(), "r");
        if (!run) return 1;
        char line[512];
        result r;
        bool found = false;
        while (std::fgets(line, sizeof line, run)) {
            // The result may follow the console's colour codes on its line.
            const char* at = std::strstr(line, "result ");
            if (at && std::sscanf(at, result_format, &r.threads, &r.software_fps, &r.software_cores,
                                  &r.software_checksum, &r.card_fps, &r.card_cores, &r.card_checksum) == 7) {
                found = true;
            } else {
                std::fputs(line, stdout);
            }
        }
        std::fflush(stdout);
        if (pclose(run) != 0 || !found) {
            std::fprintf(stderr, "card3d_bench: the run with %d threads failed\n", threads);
            return 1;
        }
        results.push_back(r);
    }
    std::printf("\ndemo world at %dx%d, wall clock, medians of 5; threads: DROVIK_RENDER_THREADS and LP_NUM_THREADS; "
                "%u cores\n",
                frame_width, frame_height, std::thread::hardware_concurrency());
    std::printf("%7s %12s %8s %6s %18s %12s %8s %6s %18s %7s\n", "threads", "software fps", "speed-up", "cores",
                "checksum", "llvmpipe fps", "speed-up", "cores", "checksum", "ratio");
    for (const result& r : results) {
        const result& one = results.front();
        std::printf("%7d %12.1f %7.2fx %6.2f   %016llx %12.1f %7.2fx %6.2f   %016llx %6.2fx\n", r.threads,
                    r.software_fps, r.software_fps / one.software_fps, r.software_cores, r.software_checksum,
                    r.card_fps, r.card_fps / one.card_fps, r.card_cores, r.card_checksum,
                    r.card_fps > 0 ? r.software_fps / r.card_fps : 0.0);
    }
    return 0;
}

// One thread count: the software renderer, then the card, each measured, checked and saved.
int run_one_count(const std::string& out) {
    bench_world scene;
    world = &scene;
    if (!scene.load()) return 1;
    const uint64_t software_checksum = scene.checksum();
    fps_reporter reporter;
    measure("software", reporter);
    scene.frame(path_frames - 1);
    if (!scene.save(out + "/sw.bmp")) {
        std::fprintf(stderr, "card3d_bench: cannot write %s/sw.bmp\n", out.c_str());
        return 1;
    }
    if (!scene.start_card() || card3d().caps.renderer.find("llvmpipe") == std::string::npos) {
        std::fprintf(stderr, "card3d_bench: the card is not llvmpipe (%s)\n", card3d().caps.renderer.c_str());
        return 1;
    }
    const uint64_t card_checksum = scene.checksum();
    measure("llvmpipe", reporter);
    scene.frame(path_frames - 1);
    if (!scene.save(out + "/gl.bmp")) {
        std::fprintf(stderr, "card3d_bench: cannot write %s/gl.bmp\n", out.c_str());
        return 1;
    }
    const median& sw = reporter.medians["software"];
    const median& gl = reporter.medians["llvmpipe"];
    std::printf(result_format, software_render_threads(), sw.fps, sw.cores, static_cast<unsigned long long>(software_checksum),
                gl.fps, gl.cores, static_cast<unsigned long long>(card_checksum));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The card must be Mesa's software renderer, for a fair comparison on any machine.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("DROVIK_HEADLESS_BOXES", "1", 0);
    benchmark::Initialize(&argc, argv);
    if (argc == 2) return run_every_count(argv[0], fs::absolute(argv[1]).string());
    if (argc != 3 || std::string(argv[2]) != "--one-count") {
        std::fprintf(stderr, "usage: card3d_bench OUTDIR\n");
        return 2;
    }
    return run_one_count(argv[1]);
}
