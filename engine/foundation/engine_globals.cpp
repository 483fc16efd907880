// The library-lifetime engine record, the default rendering window and the log window with its progress bar.
#include "foundation/engine_globals.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "foundation/strings.h"
#include "platform/numbers.h"
#include "platform/surface.h"
#include "platform/window.h"

namespace {

constexpr uint16_t log_picture_colour = 0x18E7;
constexpr uint16_t black = 0x0000;
constexpr uint16_t white = 0xFFFF;
constexpr uint16_t edge_grey = 0x8410;

// Each corner is clamped to the surface, so rectangles partly outside are cut and those with x1 <=
// x0 or y1 <= y0 draw nothing; rows are stepped by pitch_pixels, not width.
void fill(plat_surface* surface, int x0, int y0, int x1, int y1, uint16_t colour) {
    x0 = std::clamp(x0, 0, surface->width);
    x1 = std::clamp(x1, 0, surface->width);
    y0 = std::clamp(y0, 0, surface->height);
    y1 = std::clamp(y1, 0, surface->height);
    for (int y = y0; y < y1; ++y) {
        std::fill(surface->bits + y * surface->pitch_pixels + x0,
                  surface->bits + y * surface->pitch_pixels + x1, colour);
    }
}

// The log window's picture with the progress bar along its bottom edge.
void draw_log_window(plat_window* window, int percent, const char* caption) {
    int width = 0;
    int height = 0;
    plat_window_client_size(window, &width, &height);
    // A fresh surface is made for each picture and destroyed after presenting; if it cannot be
    // made, nothing is drawn.
    plat_surface* surface = plat_surface_create(width, height);
    if (!surface) return;
    const int bar_x = 1;
    // The bar fills the bottom progress_bar_height rows; its grey fill shows as a one-pixel frame
    // around the inner part.
    const int bar_y = height - progress_bar_height;
    const int bar_width = width - 3;
    fill(surface, 0, 0, width, height, log_picture_colour);
    fill(surface, bar_x, bar_y, bar_x + bar_width, height, edge_grey);
    const int inner_x = bar_x + 1;
    const int inner_y = bar_y + 1;
    const int inner_width = bar_width - 2;
    // The percent is clamped so the lit part stays inside the bar; for example, an inner width of
    // 200 at 37 per cent lights 74 pixels.
    const int split = inner_x + std::clamp(percent, 0, 100) * inner_width / 100;
    fill(surface, inner_x, inner_y, split, height - 1, progress_brush_colour);
    fill(surface, split, inner_y, inner_x + inner_width, height - 1, black);
    const std::string text = plat_format(startup_texts::progress_format, caption ? caption : "", percent);
    // The text width is taken from the return value of drawing onto a throwaway 2x2 surface; if
    // that surface fails, the width counts as 0.
    plat_surface* measure = plat_surface_create(2, 2);
    const int text_width = measure ? plat_surface_draw_text(measure, 0, 0, text.c_str(), white) : 0;
    plat_surface_destroy(measure);
    plat_surface_draw_text(surface, inner_x + (inner_width - text_width) / 2, inner_y, text.c_str(), white);
    plat_present(window, surface, 0, 0, width, height, 0, 0);
    plat_surface_destroy(surface);
}

}  // namespace

// The record is built once; the lambda sets the visible log window, the priorities and the
// progress colour, and everything else starts zeroed.
engine_globals& engine_g() {
    static engine_globals globals = [] {
        engine_globals g{};
        g.log_window_visible = 1;
        g.render_priority_class = high_priority_class;
        g.render_thread_priority = highest_thread_priority;
        g.progress_colour = progress_brush_colour;
        return g;
    }();
    return globals;
}

int engine_is_initialized() { return engine_g().initialized; }
int engine_world_loaded() { return engine_g().world_loaded; }
void engine_set_world_loaded(int loaded) { engine_g().world_loaded = loaded; }

plat_window* create_default_rendering_window() {
    engine_globals& g = engine_g();
    // The stored window is reused while it is still a window; a dead handle leads to a new one.
    if (g.default_window && plat_is_window(g.default_window)) return g.default_window;
    g.default_window = plat_window_create_sdl(startup_texts::default_window_title, PLAT_DEFAULT_POSITION,
                                              PLAT_DEFAULT_POSITION, 300, 300, false);
    return g.default_window;
}

void show_default_rendering_window() {
    engine_globals& g = engine_g();
    if (g.default_window_shown == 1) return;
    plat_window* window = create_default_rendering_window();
    if (!window) return;
    plat_window_show(window);
    g.default_window_shown = 1;
}

void hide_default_rendering_window() {
    engine_globals& g = engine_g();
    if (g.default_window_shown != 1) return;
    // The shown flag is cleared even when the window no longer exists.
    g.default_window_shown = 0;
    if (g.default_window && plat_is_window(g.default_window)) plat_window_hide(g.default_window);
}

// Each call makes a new window, and it is not stored in the record.
plat_window* create_directx_window() {
    return plat_window_create_sdl(startup_texts::directx_window_title, PLAT_DEFAULT_POSITION,
                                  PLAT_DEFAULT_POSITION, 300, 300, false);
}

plat_window* create_log_window() {
    engine_globals& g = engine_g();
    if (g.log_window && plat_is_window(g.log_window)) return g.log_window;
    g.log_window = plat_window_create_sdl(startup_texts::log_window_title, 100, 100, log_window_width,
                                          log_window_height, false);
    return g.log_window;
}

void destroy_log_window() {
    engine_globals& g = engine_g();
    if (g.log_window && plat_is_window(g.log_window)) plat_window_destroy(g.log_window);
    // The handle is cleared even when it was no longer a window.
    g.log_window = nullptr;
}

namespace {

// Throttled steps draw at most 25 times a second.
constexpr auto draw_interval = std::chrono::milliseconds(40);

// Whether a progress step may draw: at most once each interval.
bool progress_draw_due() {
    // A single timestamp is shared by all steps.
    static std::chrono::steady_clock::time_point last;
    const auto now = std::chrono::steady_clock::now();
    if (now - last < draw_interval) return false;
    last = now;
    return true;
}

// The position wraps round the target whenever it moved; the picture is drawn when the percent or
// the caption changed, for a step only when one is due.
void paint_progress(bool step) {
    engine_globals& g = engine_g();
    // A target of zero or less stops here, which also keeps the modulo and division below from
    // dividing by zero.
    if (!g.log_window_visible || g.progress_target <= 0) return;
    plat_window* window = create_log_window();
    if (!window) return;
    // Starting from the painted percent lets a caption change alone redraw the same percent.
    int percent = g.painted_percent;
    if (g.progress_position != g.painted_position || g.progress_target != g.painted_target) {
        // The position wraps round the target: 250 of 100 paints 50 per cent.
        if (g.progress_position > g.progress_target)
            g.progress_position = (g.progress_position - 1) % g.progress_target + 1;
        // A throttled step returns before the painted values change, so the next call sees the
        // move again; the wrapped position is already stored.
        if (step && !progress_draw_due()) return;
        g.painted_position = g.progress_position;
        g.painted_target = g.progress_target;
        // The 64-bit product keeps large positions from overflowing; for example, 37 of 200 gives
        // 18 per cent.
        percent = static_cast<int>(static_cast<int64_t>(g.progress_position) * 100 / g.progress_target);
    }
    // Moves that keep the same percent do not redraw; for example, 101 and 102 of 1000 both give
    // 10.
    if (percent == g.painted_percent && !g.caption_changed) return;
    g.caption_changed = 0;
    g.painted_percent = percent;
    draw_log_window(window, percent, g.progress_caption);
    plat_window_show(window);
}

}  // namespace

// Only the step variant is throttled; this one draws whenever something changed.
void paint_log_window_progress() { paint_progress(false); }

void step_log_window_progress() { paint_progress(true); }

void refresh_log_window() { paint_log_window_progress(); }

void set_log_window_caption(const char* text) {
    engine_globals& g = engine_g();
    // The caption is copied, and the change flag forces a redraw right away, without throttling.
    jstrcpy_with_allocating(&g.progress_caption, text);
    g.caption_changed = 1;
    paint_log_window_progress();
}

// The position and target setters only store values; the window changes on the next paint or step.
void set_log_window_progress(int position) { engine_g().progress_position = position; }
void set_log_window_target(int target) { engine_g().progress_target = target; }
void set_3D_card_reuse_flag(int value) { engine_g().card_reuse = value; }
