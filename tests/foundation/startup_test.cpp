// Start-up and shutdown: first use, the default and log windows, the progress caption, the leak line.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/engine_globals.h"
#include "foundation/memory.h"
#include "platform/display.h"
#include "platform/window.h"
#include "startup.h"
#include "../common/work_dir.h"
#include "world/colour.h"

namespace {

// Returns the process's minor page-fault count so far, from getrusage. Only the difference between
// two readings means anything.
long minor_faults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Takes and fills a block, returning the page faults the filling took.
long faults_to_fill(char*& block, size_t size) {
    // The block is malloc'd here and left to the caller to free. The memset below writes every
    // byte, so every page of the block gets touched.
    block = static_cast<char*>(std::malloc(size));
    const long before = minor_faults();
    std::memset(block, 1, size);
    // The empty asm takes the block as input and clobbers memory. This keeps the compiler from
    // dropping the memset as a dead store on a block that is only freed afterwards.
    asm volatile("" : : "r"(block) : "memory");
    return minor_faults() - before;
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Defined only in AddressSanitizer builds; the page-reuse test skips under that allocator.
#define SANITIZER_ALLOCATOR 1
#endif
#endif

class Startup : public ::testing::Test {
protected:
    // Each test starts with speaker mode 0 and a reset display, so display-depth requests recorded
    // by one test do not count in the next.
    void SetUp() override {
        engine_set_speaker_mode(0);
        plat_display_reset_for_tests();
    }
    void TearDown() override {
        // Shuts down only if the test left the engine running, because several tests call
        // engine_shutdown themselves.
        if (engine_is_initialized()) engine_shutdown();
    }
    // Reads the engine log from this fixture's own temporary working directory.
    std::string log() { return read_file(work_.dir() / "Drovik.log"); }
    temp_work_dir work_;
};

// Checks the default window's title, its 300 by 300 client size, its hidden state and the format
// and priority tables that first use fills in.
TEST_F(Startup, FirstUseOpensTheLogsAndMakesAHiddenDefaultWindow) {
    ASSERT_EQ(engine_is_initialized(), 0);
    engine_first_init();
    EXPECT_EQ(engine_is_initialized(), 1);
    EXPECT_TRUE(log_files_are_open());
    engine_globals& g = engine_g();
    ASSERT_TRUE(plat_is_window(g.default_window));
    EXPECT_EQ(plat_window_title(g.default_window), "Drovik default rendering window");
    EXPECT_FALSE(plat_window_is_visible(g.default_window));
    int width = 0;
    int height = 0;
    plat_window_client_size(g.default_window, &width, &height);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 300);
    EXPECT_EQ(g.log_window, nullptr);
    EXPECT_STREQ(g.format_extensions[5], "drovik");
    EXPECT_STREQ(g.format_names[2], "Microsoft DirectX 3D worlds file format");
    EXPECT_EQ(g.render_priority_class, 128);
    EXPECT_EQ(g.render_thread_priority, 2);

    plat_window* directx = create_directx_window();
    ASSERT_TRUE(plat_is_window(directx));
    EXPECT_EQ(plat_window_title(directx), "DirectX Window");
    plat_window_destroy(directx);

    plat_window* first = g.default_window;
    // The window pointer stays the same, which shows that a repeated first use creates no second
    // default window.
    engine_first_init();
    EXPECT_EQ(g.default_window, first) << "a second first use does nothing";

    show_default_rendering_window();
    EXPECT_TRUE(plat_window_is_visible(first));
    hide_default_rendering_window();
    EXPECT_FALSE(plat_window_is_visible(first));
}

TEST_F(Startup, ShutdownWithoutLeaksWritesNoLeakLineAndTheNextUseStartsAgain) {
    // The leak check below depends on the engine holding no memory before first use.
    const uint32_t before = engine_get_bytes_in_use();
    ASSERT_EQ(before, 0u) << "the test starts with no engine memory held";
    engine_first_init();
    plat_window* window = engine_g().default_window;
    // Setting a caption before shutdown puts a log window in the teardown that shutdown must clean
    // up.
    set_log_window_caption("Load world");
    engine_shutdown();
    EXPECT_EQ(engine_is_initialized(), 0);
    EXPECT_FALSE(log_files_are_open());
    // The default window is destroyed by shutdown, not merely hidden.
    EXPECT_FALSE(plat_is_window(window));
    EXPECT_EQ(engine_get_bytes_in_use(), 0u);
    EXPECT_EQ(log().find("DLL Didnt free"), std::string::npos);

    engine_first_init();
    EXPECT_TRUE(log_files_are_open());
    // The heading is at the same offset a freshly opened log puts it at, so the second first use
    // rewrote the log rather than appending to it.
    EXPECT_EQ(log().find("Drovik Engine Log File"), 36u) << "the log starts again";
}

TEST_F(Startup, ShutdownReportsTheBytesLeft) {
    // The expected leak is the memory held before first use plus the 123 bytes allocated below.
    // The test therefore requires shutdown to release every other engine allocation made during
    // first use.
    const uint32_t held = engine_get_bytes_in_use() + 123;
    engine_first_init();
    void* leaked = engine_alloc(123);
    engine_shutdown();
    const std::string text = log();
    // The leak line must be the very last text in the log, preceded by two newlines and ending in
    // its own newline.
    const std::string line = "\n\nDLL Didnt free all mem ! " + std::to_string(held) + " bytes left\n";
    ASSERT_GE(text.size(), line.size());
    EXPECT_EQ(text.substr(text.size() - line.size()), line);
    // Freed only after the check, so that later tests again start with no engine memory held.
    engine_free(leaked);
}

TEST_F(Startup, AtSixteenBitsNothingIsSwitchedOrRestored) {
    // A freshly reset display reports depth 16. At that depth first use and shutdown must make no
    // depth requests at all.
    ASSERT_EQ(plat_display_depth(), 16);
    engine_first_init();
    engine_shutdown();
    EXPECT_TRUE(plat_display_depth_requests().empty());
}

// First use takes the pixel format from the display (5-6-5), whatever was set before.
TEST_F(Startup, FirstUseSetsTheDisplaysPixelFormat) {
    set_pixel_format_bits(5, 5, 5);
    // At 5-5-5 white packs to 0x7FFF. After first use the 5-6-5 format makes white 0xFFFF and full
    // green the middle six bits, 63 << 5 = 0x07E0.
    ASSERT_EQ(rgb_to_pixel(255, 255, 255), 0x7FFF);
    engine_first_init();
    EXPECT_EQ(rgb_to_pixel(255, 255, 255), 0xFFFF);
    EXPECT_EQ(rgb_to_pixel(0, 255, 0), 0x07E0);
}

TEST_F(Startup, AnotherDepthIsSwitchedToSixteenAndRestoredAtClose) {
    plat_display_set_depth(32);
    plat_display_reset_for_tests();
    plat_display_set_depth(32);
    // The request count is taken just before first use, so only the requests from first use and
    // shutdown are counted.
    const size_t requests = plat_display_depth_requests().size();
    engine_first_init();
    EXPECT_EQ(plat_display_depth(), 16);
    engine_shutdown();
    const auto all = plat_display_depth_requests();
    // Exactly two new requests: 16 at first use, then the earlier 32 restored at shutdown, in that
    // order.
    ASSERT_EQ(all.size(), requests + 2);
    EXPECT_EQ(all[requests], 16);
    EXPECT_EQ(all[requests + 1], 32);
}

TEST_F(Startup, ProgressWrapsRoundTheTargetAndACaptionChangeRepaints) {
    engine_first_init();
    engine_globals& g = engine_g();
    set_log_window_target(100);
    // A progress of 250 against a target of 100 wraps round to 250 mod 100 = 50, so both the
    // painted percent and the bar position are 50.
    set_log_window_progress(250);
    set_log_window_caption("BSP Tree");
    EXPECT_EQ(g.painted_percent, 50);
    EXPECT_EQ(g.progress_position, 50);
    ASSERT_TRUE(plat_is_window(g.log_window));
    EXPECT_TRUE(plat_window_is_visible(g.log_window));
    EXPECT_EQ(plat_window_title(g.log_window), "Drovik 3D Graphics Engine");
    int width = 0;
    int height = 0;
    plat_window_client_size(g.log_window, &width, &height);
    // Left of the split the progress brush (red 255, green 128), right of it black.
    const int y = height - 2;
    // Two rows above the bottom is inside the bar. x = 3 lies in the filled half, while width - 4
    // lies past the 50 percent split, where the bar is black.
    EXPECT_EQ(plat_window_pixel(g.log_window, 3, y), 0xFC00);
    EXPECT_EQ(plat_window_pixel(g.log_window, width - 4, y), 0x0000);
    const std::vector<uint16_t> first = plat_window_frame(g.log_window);
    set_log_window_caption("Light");
    // Changing the caption repaints the window, so the whole frame differs from the one captured
    // before.
    EXPECT_NE(plat_window_frame(g.log_window), first) << "the new caption was drawn";
    set_log_window_progress(75);
    // After the refresh the painted percent is 75, so a pixel at 70 percent of the width now lies
    // inside the filled part.
    refresh_log_window();
    EXPECT_EQ(g.painted_percent, 75);
    EXPECT_EQ(plat_window_pixel(g.log_window, width * 70 / 100, y), 0xFC00);
}

TEST_F(Startup, AnInvisibleLogWindowIsNeverPainted) {
    engine_first_init();
    // With the visible flag cleared, neither a target nor a caption creates a log window. The flag
    // is set back to 1 before the test ends.
    engine_g().log_window_visible = 0;
    set_log_window_target(10);
    set_log_window_caption("General");
    EXPECT_EQ(engine_g().log_window, nullptr);
    engine_g().log_window_visible = 1;
}

TEST_F(Startup, AfterFirstUseALargeFreedBlockIsTakenAgainWithoutFreshPages) {
#ifdef SANITIZER_ALLOCATOR
    GTEST_SKIP() << "the sanitizer's allocator keeps its own way";
#endif
    engine_first_init();
    constexpr size_t size = size_t{64} << 20;  // 16384 pages of their own, were it mapped apart
    char* block = nullptr;
    // The first fill brings in fresh pages, and its fault count is thrown away.
    faults_to_fill(block, size);
    std::free(block);
    const long faults = faults_to_fill(block, size);
    std::free(block);
    // Refilling 16384 pages with fewer than 256 faults means the second malloc got back the
    // already-touched block. First use must have left the allocator keeping such a large freed
    // block.
    EXPECT_LT(faults, 256);
}

}  // namespace
