// Terrain from a height bitmap through the interface at 1 k to 100 k polygons (the grid built,
// its polygons joined, textured and scaled), and the viewer-mode load of a small world whose
// tree build cuts its polygons into thousands of pieces. Prints each figure's median and the
// growth from one size to the next.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drovik.h"

namespace fs = std::filesystem;

namespace {

// Passed when the world is emptied before each terrain is built.
constexpr int editor_flags = 0x4;
constexpr int viewer_flags = 0;

// Writes the low `bytes` bytes of v, least significant first, as the BMP header expects.
void put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

// Terraced hills: flat steps, which the join merges, between slopes, which it keeps.
uint8_t height_at(int x, int y) {
    // hills stays within 0 to 1, so the floor gives a step from 0 to 7 and the height one of eight
    // levels from 0 to 224.
    const double hills = 0.5 + 0.25 * std::sin(x / 23.0) + 0.25 * std::cos(y / 31.0);
    return static_cast<uint8_t>(32 * std::floor(hills * 7.99));
}

// A 24-bit grey BMP of side `side`, rows bottom-up.
void write_height_map(const fs::path& file, int side) {
    // Each BMP row is padded to a multiple of 4 bytes: a side of 5 needs 15 bytes, rounded to 16;
    // a side of 256 needs 768, already a multiple.
    const uint32_t row = (static_cast<uint32_t>(side) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> out = {'B', 'M'};
    // File size: the 14-byte file header and 40-byte info header, then the padded rows.
    put(out, 54 + row * side, 4);
    put(out, 0, 4);
    put(out, 54, 4);
    put(out, 40, 4);
    put(out, side, 4);
    put(out, side, 4);
    put(out, 1, 2);
    put(out, 24, 2);
    // Compression, image size, both resolutions and both colour counts, all zero.
    for (int k = 0; k < 6; ++k) put(out, 0, 4);
    for (int y = side - 1; y >= 0; --y) {
        const size_t start = out.size();
        // Equal blue, green and red bytes make the grey.
        for (int x = 0; x < side; ++x) out.insert(out.end(), 3, height_at(x, y));
        out.resize(start + row, 0);
    }
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                                static_cast<std::streamsize>(out.size()));
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// size is the polygon count asked for; polygons_after is the count the terrain group holds after
// the join.
struct figure {
    std::string name;
    double size;
    std::vector<double> seconds;
    int polygons_after = 0;
};

// Takes the upper middle value when the count is even, and gives 0 when empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Each iteration first loads an empty world, untimed, so every terrain starts from the same state;
// only the terrain's creation is timed.
void terrain(benchmark::State& state, const fs::path& map, figure* f) {
    for (auto _ : state) {
        Drovik_engine_load_world(nullptr, "", "", editor_flags);
        const auto start = std::chrono::steady_clock::now();
        DROVIK_HANDLE group = Drovik_engine_create_terrain_from_bitmap(
            map.c_str(), 1.0, static_cast<int>(state.range(0)), nullptr, 1, 1, nullptr, 0, nullptr, nullptr);
        const double s = seconds_since(start);
        if (!group) state.SkipWithError("no terrain");
        state.SetIterationTime(s);
        f->seconds.push_back(s);
        f->polygons_after = Drovik_group_get_number_of_polygons(group);
    }
}

void deep_tree(benchmark::State& state, const fs::path& world, figure* f) {
    for (auto _ : state) {
        std::error_code error;
        // Removing the stored tree file beside the world makes each load build its tree again.
        fs::remove(fs::path(world).replace_extension(".bsp"), error);
        const auto start = std::chrono::steady_clock::now();
        const int result =
            Drovik_engine_load_world(world.filename().c_str(), world.parent_path().c_str(), "", viewer_flags);
        const double s = seconds_since(start);
        if (result != 0) state.SkipWithError("load failed");
        state.SetIterationTime(s);
        f->seconds.push_back(s);
    }
}

}  // namespace

int main(int argc, char** argv) {
    setenv("DROVIK_HEADLESS_BOXES", "1", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    unsetenv("DISPLAY");
    benchmark::Initialize(&argc, argv);
    const fs::path folder = fs::temp_directory_path() / ("terrain_bench." + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path map = folder / "hills.bmp";
    write_height_map(map, 256);
    const fs::path world = folder / "deep_tree.drovik";
    fs::copy_file(fs::path(DROVIK_SOURCE_DIR) / "fuzz/regressions/world_load/deep_tree.drovik", world);

    std::vector<figure> terrains;
    // Each terrain size is registered with a pointer into terrains, which stays valid because the
    // vector is not resized after this line.
    for (int n : {1000, 2000, 4000, 8000, 16000, 32000, 64000, 100000}) terrains.push_back({"terrain", double(n), {}});
    for (figure& f : terrains) {
        // One iteration in each of three repetitions, so each size collects three timings in its
        // figure.
        benchmark::RegisterBenchmark("terrain", terrain, map, &f)
            ->Arg(static_cast<int64_t>(f.size))
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    figure tree{"deep_tree.drovik load", 1, {}};
    benchmark::RegisterBenchmark("deep_tree_load", deep_tree, world, &tree)
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n%-24s %10s %10s %12s %10s\n", "figure", "polygons", "joined to", "median s", "growth");
    const figure* previous = nullptr;
    for (const figure& f : terrains) {
        // A figure whose runs were all skipped prints nothing and does not become the base for the
        // next growth.
        if (f.seconds.empty()) continue;
        char growth[32] = "";
        if (previous) {
            // Exponent e with time growing as n^e: medians of 0.1 s at 1000 and 0.4 s at 2000 give
            // log 4 / log 2 = n^2.00.
            const double exponent =
                std::log(median(f.seconds) / median(previous->seconds)) / std::log(f.size / previous->size);
            std::snprintf(growth, sizeof growth, "n^%.2f", exponent);
        }
        std::printf("%-24s %10.0f %10d %12.3f %10s\n", f.name.c_str(), f.size, f.polygons_after, median(f.seconds),
                    growth);
        previous = &f;
    }
    if (!tree.seconds.empty()) std::printf("%-24s %10s %10s %12.3f\n", tree.name.c_str(), "", "", median(tree.seconds));
    // The engine closes before the folder with its files is removed.
    Drovik_engine_close();
    fs::remove_all(folder);
    benchmark::Shutdown();
    return 0;
}
