// Presenting surfaces into memory and host windows: 1:1, clipped, scaled, and text.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/surface.h"
#include "platform/window.h"

namespace {

struct surface_deleter {
    // Lets unique_ptr call plat_surface_destroy when a test scope ends, including after an ASSERT
    // leaves a test early.
    void operator()(plat_surface* s) const { plat_surface_destroy(s); }
};
using surface_ptr = std::unique_ptr<plat_surface, surface_deleter>;

struct window_deleter {
    // Lets unique_ptr call plat_window_destroy when a test scope ends, including after an ASSERT
    // leaves a test early.
    void operator()(plat_window* w) const { plat_window_destroy(w); }
};
using window_ptr = std::unique_ptr<plat_window, window_deleter>;

// Pixel (x, y) holds 0x100 + y * 16 + x: every pixel is distinct and never 0.
uint16_t pattern(int x, int y)
{
    // The 0x100 offset keeps every value nonzero, so a copied pixel is never mistaken for an
    // untouched window pixel of 0; values stay distinct while widths stay at 16 or less, as every
    // surface here does.
    return static_cast<uint16_t>(0x100 + y * 16 + x);
}

// Fills only the visible width of each row, stepping by pitch_pixels, so padding columns keep
// whatever plat_surface_create put there.
surface_ptr patterned_surface(int width, int height)
{
    surface_ptr s(plat_surface_create(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            s->bits[y * s->pitch_pixels + x] = pattern(x, y);
    return s;
}

}  // namespace

// A width of 3 rounds up to a pitch of 4, so the 3 x 2 surface holds 4 * 2 = 8 pixels, padding
// included, and all of them start at 0.
TEST(Surface, CreateGivesEvenPitchAndZeroPixels)
{
    surface_ptr odd(plat_surface_create(3, 2));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->pitch_pixels, 4);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(odd->bits[i], 0);
    // Zero, negative and very large sizes all give no surface at all rather than an empty one.
    EXPECT_EQ(plat_surface_create(0, 5), nullptr);
    EXPECT_EQ(plat_surface_create(5, -1), nullptr);
    EXPECT_EQ(plat_surface_create(100000, 1), nullptr);
}

TEST(Present, OneToOneCopiesTheWholeSurfaceIgnoringRowPadding)
{
    surface_ptr s = patterned_surface(3, 2);
    // With pitch 4 and width 3, index 3 is the padding pixel at the end of row 0; marking it shows
    // the copy reads only the visible width of each row.
    s->bits[3] = 0xFFFF;  // padding column of row 0
    window_ptr w(plat_window_create_memory(3, 2));
    ASSERT_TRUE(plat_present(w.get(), s.get(), 0, 0, 3, 2, 0, 0));
    std::vector<uint16_t> expected = {pattern(0, 0), pattern(1, 0), pattern(2, 0),
                                      pattern(0, 1), pattern(1, 1), pattern(2, 1)};
    // plat_window_frame returns the window's pixels row by row with no padding, so the 3 x 2
    // window gives six values.
    EXPECT_EQ(plat_window_frame(w.get()), expected);
}

struct blit_case {
    // Destination origin in the window, the size of the copied rectangle, and the source origin on
    // the surface.
    const char* name;
    int dst_x, dst_y, width, height, src_x, src_y;
};

// Window 5 x 4, surface 4 x 3: each present is checked against the plain definition:
// window pixel (x, y) inside the destination rectangle takes surface pixel
// (x - dst_x + src_x, y - dst_y + src_y) when that lies on the surface; the rest stays 0.
TEST(Present, ClipsAgainstSurfaceAndWindow)
{
    // The cases push the rectangle past each edge in turn; in "negative source", window pixel (1,
    // 2) is the first one whose source (0, 0) lies on the surface.
    const blit_case cases[] = {
        {"inside", 1, 1, 2, 2, 1, 0},
        {"past right and bottom of window", 3, 2, 4, 3, 0, 0},
        {"negative destination", -2, -1, 4, 3, 0, 0},
        {"negative source", 0, 0, 4, 3, -1, -2},
        {"source past surface", 0, 0, 5, 4, 2, 1},
        {"wholly outside", 6, 0, 2, 2, 0, 0},
        {"empty", 0, 0, 0, 3, 0, 0},
    };
    // One patterned surface serves every case; each case gets a fresh window so pixels left by an
    // earlier case cannot pass as correct.
    surface_ptr s = patterned_surface(4, 3);
    for (const blit_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new memory window is all zeros, which the expected 0 for pixels outside the
        // destination relies on.
        window_ptr w(plat_window_create_memory(5, 4));
        ASSERT_TRUE(plat_present(w.get(), s.get(), c.dst_x, c.dst_y, c.width, c.height, c.src_x,
                                 c.src_y));
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 5; ++x) {
                // Maps a window pixel back to the surface: in "inside", window pixel (1, 1) takes
                // surface pixel (1 - 1 + 1, 1 - 1 + 0) = (1, 0).
                int sx = x - c.dst_x + c.src_x;
                int sy = y - c.dst_y + c.src_y;
                // A pixel is copied only when it lies both in the destination rectangle and, once
                // mapped, on the 4 x 3 surface.
                bool inside = x >= c.dst_x && x < c.dst_x + c.width && y >= c.dst_y &&
                              y < c.dst_y + c.height && sx >= 0 && sx < 4 && sy >= 0 && sy < 3;
                EXPECT_EQ(plat_window_pixel(w.get(), x, y), inside ? pattern(sx, sy) : 0)
                    << "at " << x << "," << y;
            }
        }
    }
}

TEST(Present, KeepsPixelsOutsideTheDestination)
{
    surface_ptr s = patterned_surface(2, 2);
    window_ptr w(plat_window_create_memory(3, 1));
    // The two presents cover columns 0 and 2 only; the expected 0 in column 1 shows neither
    // present wrote outside its own rectangle.
    plat_present(w.get(), s.get(), 0, 0, 1, 1, 0, 0);
    plat_present(w.get(), s.get(), 2, 0, 1, 1, 1, 1);
    std::vector<uint16_t> expected = {pattern(0, 0), 0, pattern(1, 1)};
    EXPECT_EQ(plat_window_frame(w.get()), expected);
}

TEST(PresentStretched, DoublesEachPixel)
{
    surface_ptr s = patterned_surface(2, 2);
    window_ptr w(plat_window_create_memory(4, 4));
    // A 2 x 2 source over a 4 x 4 destination gives each source pixel a 2 x 2 block, as the
    // expected rows a a b b show.
    ASSERT_TRUE(plat_present_stretched(w.get(), s.get(), 0, 0, 4, 4, 0, 0, 2, 2));
    uint16_t a = pattern(0, 0), b = pattern(1, 0), c = pattern(0, 1), d = pattern(1, 1);
    std::vector<uint16_t> expected = {a, a, b, b, a, a, b, b, c, c, d, d, c, c, d, d};
    EXPECT_EQ(plat_window_frame(w.get()), expected);
}

TEST(PresentStretched, HalvingTakesEveryOtherPixel)
{
    surface_ptr s = patterned_surface(4, 4);
    window_ptr w(plat_window_create_memory(2, 2));
    // With a factor of one half, destination pixel (x, y) reads source pixel (2x, 2y), so only
    // even columns and rows appear.
    ASSERT_TRUE(plat_present_stretched(w.get(), s.get(), 0, 0, 2, 2, 0, 0, 4, 4));
    std::vector<uint16_t> expected = {pattern(0, 0), pattern(2, 0), pattern(0, 2),
                                      pattern(2, 2)};
    EXPECT_EQ(plat_window_frame(w.get()), expected);
}

TEST(PresentStretched, UnevenRatioAndSourceOffset)
{
    // 3 source columns from x = 1 onto 2 destination columns: 0 -> 1 + 0, 1 -> 1 + 3/2 = 2.
    surface_ptr s = patterned_surface(4, 1);
    window_ptr w(plat_window_create_memory(2, 1));
    ASSERT_TRUE(plat_present_stretched(w.get(), s.get(), 0, 0, 2, 1, 1, 0, 3, 1));
    std::vector<uint16_t> expected = {pattern(1, 0), pattern(2, 0)};
    EXPECT_EQ(plat_window_frame(w.get()), expected);
}

TEST(PresentStretched, ClipsToTheWindowWithoutShiftingTheMapping)
{
    // Destination starts at x = -2 with a 2x scale: window column 0 is destination column 2,
    // source column 1.
    surface_ptr s = patterned_surface(3, 1);
    window_ptr w(plat_window_create_memory(3, 1));
    // The mapping uses the whole 6-wide destination for 3 source columns, so window column 2 is
    // destination column 4 and reads source column 4 * 3 / 6 = 2.
    ASSERT_TRUE(plat_present_stretched(w.get(), s.get(), -2, 0, 6, 1, 0, 0, 3, 1));
    std::vector<uint16_t> expected = {pattern(1, 0), pattern(1, 0), pattern(2, 0)};
    EXPECT_EQ(plat_window_frame(w.get()), expected);
}

TEST(PresentStretched, RejectsNegativeSizes)
{
    surface_ptr s = patterned_surface(2, 2);
    window_ptr w(plat_window_create_memory(2, 2));
    // A negative width on either the destination or the source side is refused.
    EXPECT_FALSE(plat_present_stretched(w.get(), s.get(), 0, 0, -2, 2, 0, 0, 2, 2));
    EXPECT_FALSE(plat_present_stretched(w.get(), s.get(), 0, 0, 2, 2, 0, 0, 2, -2));
    // A present with no surface is refused as well.
    EXPECT_FALSE(plat_present(w.get(), nullptr, 0, 0, 2, 2, 0, 0));
}

namespace {

// The host's side: counts its wake-ups and takes nothing until told to.
void count_wake(void* user)
{
    // Called on the presenting thread; the counter is atomic so the test thread can read it while
    // presents run.
    static_cast<std::atomic<int>*>(user)->fetch_add(1);
}

// Sets every visible pixel to one value, so the frame a host takes shows which present produced
// it.
surface_ptr filled_surface(int width, int height, uint16_t value)
{
    surface_ptr s(plat_surface_create(width, height));
    for (int y = 0; y < height; ++y)
        std::fill_n(s->bits + y * s->pitch_pixels, width, value);
    return s;
}

}  // namespace

TEST(HostWindow, WakesTheHostWhichTakesTheWholeFrame)
{
    std::atomic<int> wakes{0};
    // The host window calls count_wake with &wakes whenever it wakes the host.
    window_ptr w(plat_window_create_host(3, 2, count_wake, &wakes));
    surface_ptr s = patterned_surface(2, 2);
    std::vector<uint16_t> pixels;
    int width = 0;
    int height = 0;
    // Before any present there is no frame to take.
    EXPECT_FALSE(plat_window_take_frame(w.get(), &pixels, &width, &height));
    // Presents from another thread as a renderer would; joining before the checks makes the wake
    // count final.
    std::thread presenter([&] { plat_present(w.get(), s.get(), 1, 0, 2, 2, 0, 0); });
    presenter.join();
    EXPECT_EQ(wakes, 1);
    ASSERT_TRUE(plat_window_take_frame(w.get(), &pixels, &width, &height));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    // The present starts at window column 1, so column 0 of each row stays 0.
    const std::vector<uint16_t> expected = {0, pattern(0, 0), pattern(1, 0),
                                            0, pattern(0, 1), pattern(1, 1)};
    EXPECT_EQ(pixels, expected);
    // Taking a frame consumes it, so a second take with no new present finds nothing.
    EXPECT_FALSE(plat_window_take_frame(w.get(), &pixels, &width, &height));
    // Taken, the next frame wakes the host again.
    plat_present_stretched(w.get(), s.get(), 0, 0, 3, 2, 0, 0, 2, 2);
    EXPECT_EQ(wakes, 2);
}

// A host that does not keep up (its thread busy or stalled) has one frame waiting, the newest,
// and one wake-up out, however many frames come meanwhile.
TEST(HostWindow, FramesWaitingForAStalledHostDoNotPileUp)
{
    // Three hundred presents with no take in between, all on the presenter thread.
    constexpr int frames = 300;
    std::atomic<int> wakes{0};
    window_ptr w(plat_window_create_host(4, 3, count_wake, &wakes));
    std::thread presenter([&] {
        for (int i = 1; i <= frames; ++i) {
            surface_ptr s = filled_surface(4, 3, static_cast<uint16_t>(i));
            plat_present(w.get(), s.get(), 0, 0, 4, 3, 0, 0);
        }
    });
    presenter.join();
    // Only the first present wakes the host; the later ones replace the waiting frame without
    // waking it again.
    EXPECT_EQ(wakes, 1);
    std::vector<uint16_t> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(plat_window_take_frame(w.get(), &pixels, &width, &height));
    // All 4 * 3 = 12 pixels hold 300, the value of the last present, so only the newest frame was
    // kept.
    EXPECT_EQ(pixels, std::vector<uint16_t>(12, frames));
    EXPECT_FALSE(plat_window_take_frame(w.get(), &pixels, &width, &height));
    // Taking the frame does not itself wake the host.
    EXPECT_EQ(wakes, 1);
}

// Presenting and taking on two threads at once: every wake-up finds a frame, and the last frame
// presented is the last one the host takes.
TEST(HostWindow, TakingWhilePresentingLosesNoWakeUp)
{
    // Many frames make it likely that presents and takes interleave at every point.
    constexpr int frames = 2000;
    std::atomic<int> wakes{0};
    window_ptr w(plat_window_create_host(2, 1, count_wake, &wakes));
    std::atomic<bool> done{false};
    std::thread presenter([&] {
        for (int i = 1; i <= frames; ++i) {
            surface_ptr s = filled_surface(2, 1, static_cast<uint16_t>(i));
            plat_present(w.get(), s.get(), 0, 0, 2, 1, 0, 0);
        }
        done = true;
    });
    std::vector<uint16_t> pixels;
    int width = 0;
    int height = 0;
    int taken = 0;
    uint16_t last = 0;
    // Runs until the presenter has finished and every wake-up counted so far has been matched by
    // one take.
    while (!done || taken < wakes) {
        if (taken < wakes) {
            // A wake-up with no frame waiting would mean a frame was announced but lost, so the
            // loop stops with a failure.
            if (!plat_window_take_frame(w.get(), &pixels, &width, &height)) {
                ADD_FAILURE() << "wake-up " << taken + 1 << " found no frame";
                break;
            }
            // Frames are filled with rising values, so a taken frame must never be older than the
            // one taken before it.
            EXPECT_GE(pixels[0], last);
            last = pixels[0];
            ++taken;
        }
    }
    presenter.join();
    // The final take must hold 2000, the value of the last present.
    EXPECT_EQ(last, frames);
    EXPECT_FALSE(plat_window_take_frame(w.get(), &pixels, &width, &height));
}

TEST(Text, DrawsInsideTheSurfaceAndClips)
{
    // A text height of 0 means no font was loaded, so drawing cannot be tested.
    if (plat_text_height() == 0)
        GTEST_SKIP() << "the DejaVu font is not installed";
    surface_ptr s(plat_surface_create(200, 40));
    // The result is the width in pixels of the drawn text.
    int width = plat_surface_draw_text(s.get(), 5, 5, "Load world 50%", 0xF800);
    EXPECT_GT(width, 20);
    // Measuring without drawing gives the same width as drawing, and empty text measures 0.
    EXPECT_EQ(plat_text_width("Load world 50%"), width);
    EXPECT_EQ(plat_text_width(""), 0);
    int coloured = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 200; ++x) {
            uint16_t p = s->bits[y * s->pitch_pixels + x];
            // Drawing writes either nothing or the exact given colour, never a blend with the
            // background.
            EXPECT_TRUE(p == 0 || p == 0xF800);
            if (p != 0) {
                ++coloured;
                // Each coloured pixel must lie inside the box from (5, 5) that is the text's width
                // wide and plat_text_height tall.
                EXPECT_GE(x, 5);
                EXPECT_LT(x, 5 + width);
                EXPECT_GE(y, 5);
                EXPECT_LT(y, 5 + plat_text_height());
            }
        }
    }
    // More than 20 coloured pixels shows the text really reached the surface.
    EXPECT_GT(coloured, 20);
    // Partly or wholly off the surface: clipped, no stray writes (the sanitizer watches).
    surface_ptr small(plat_surface_create(6, 4));
    // Starting above and left of the surface, the text is clipped on those sides; the next call
    // runs off the right and bottom edges.
    plat_surface_draw_text(small.get(), -10, -5, "Wide text", 0xFFFF);
    plat_surface_draw_text(small.get(), 4, 2, "Wide text", 0xFFFF);
    // Text drawn wholly off the surface still reports a positive width.
    EXPECT_GT(plat_surface_draw_text(small.get(), 500, 500, "x", 0xFFFF), 0);
}
