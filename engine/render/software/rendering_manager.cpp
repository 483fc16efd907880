// The rendering manager: the bound window and camera, the picture quality, and the one 16-bit
// surface the software renderer draws into and presents 1:1 or stretched.
#include "render/software/rendering_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/errors.h"
#include "foundation/profiler.h"
#include "platform/display.h"
#include "platform/msgbox.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "render/engine_settings.h"
#include "render/render_backend.h"
#include "render/software/background.h"
#include "render/software/raster_iface.h"
#include "render/software/world_traversal.h"
#include "world/camera.h"
#include "world/engine_state.h"

namespace {

namespace texts = rendering_texts;

constexpr int lowest_quality = 4;

// Messages go out only while the flag from rendering_manager_report_errors is non-zero, so callers
// can silence every report in this file by setting it to 0.
void report(const char* text) {
    if (rendering_manager_report_errors()) report_error(1, text);
}

// The client size of a live window that is neither minimised nor empty.
bool drawable_client(plat_window* target, int* width, int* height) {
    // The null check must come first, because plat_is_window is never asked about a null window
    // here.
    if (!target || !plat_is_window(target)) return false;
    plat_window_client_size(target, width, height);
    // The width and height are written before they are tested, so a live window that is empty or
    // minimised still hands back its client size along with false.
    return *width != 0 && *height != 0 && !plat_window_is_minimized(target);
}

// The product is widened to 64 bits so that a large window's pixel count cannot overflow int
// before it is compared with a quality.
int64_t pixel_count(int width, int height) { return static_cast<int64_t>(width) * height; }

}  // namespace

// The flag is a function-local static that starts at 1, so reports are on by default; returning a
// reference lets callers switch them off by assigning to it.
int& rendering_manager_report_errors() {
    static int flag = 1;
    return flag;
}

// For example, quality 200000 on an 800 x 600 window (480000 pixels) gives aspect 1.333, width
// trunc(sqrt(266666.7) + 0.5) = 516 and height trunc(516 / 1.333 + 0.5) = 387, about 199692
// pixels; the max with 0.0 keeps a negative quality from taking a square root and drives width to
// 1.
camera_size rendering_camera_size(int quality, int window_width, int window_height) {
    if (quality >= pixel_count(window_width, window_height)) return {window_width, window_height};
    const double aspect = static_cast<double>(window_width) / window_height;
    const int width = std::max(static_cast<int>(std::trunc(std::sqrt(std::max(quality * aspect, 0.0)) + 0.5)), 1);
    const int height = static_cast<int>(std::trunc(width / aspect + 0.5));
    return {width, std::max(height, 1)};
}

// release makes the same call, so a released manager starts from the same buffer state as a newly
// built one.
Rendering_manager::Rendering_manager() { init_draw_buffer(&buffer, 2); }

Rendering_manager::~Rendering_manager() {
    plat_surface_destroy(surface);
    free_draw_buffer(&buffer);
}

// The single manager is built on the first call and destroyed at program exit.
Rendering_manager& rendering_manager() {
    static Rendering_manager manager;
    return manager;
}

// The window sizes go back to -1 and applied_quality to 0, so the next render sees a change and
// rebuilds the surface and camera size from scratch.
void Rendering_manager::release() {
    plat_surface_destroy(surface);
    surface = nullptr;
    free_draw_buffer(&buffer);
    init_draw_buffer(&buffer, 2);
    display.close();
    window_height = window_width = -1;
    dimension_changed = 0;
    rendering_mode = 0;
    bits_per_pixel = 16;
    red_width = 5;
    green_width = 6;
    blue_width = 5;
    cam = nullptr;
    window = nullptr;
    picture_quality = default_picture_quality;
    applied_quality = 0;
    present_after_render = 1;
}

// The traversal's camera, current object and translucent list, and the raster's marked pointer,
// are cleared along with cam, so the next frame dereferences nothing the closed world owned.
void Rendering_manager::forget_world() {
    cam = nullptr;
    traversal_state& t = traversal();
    t.cam = nullptr;
    t.object = nullptr;
    t.translucent.clear();
    raster_frame_state().marked = nullptr;
}

void Rendering_manager::set_16bit_rgb_mode() {
    display.set_16bit_rgb_mode(&bits_per_pixel, &red_width, &green_width, &blue_width);
}

// The quality is stored before the guard, so a quality set while no window or camera is bound is
// applied by the next render; at or above the window's pixel count the camera simply takes the
// window's own size.
int Rendering_manager::set_picture_quality(int quality) {
    picture_quality = quality;
    if (!window || !cam) return 0;
    if (quality < pixel_count(window_width, window_height)) return set_camera_quality(quality);
    if (set_camera_resolution(window_width, window_height) == -1) {
        report(texts::quality_failed);
        return -1;
    }
    return 0;
}

// Every step moves the quality by at least one pixel, so small qualities can still rise and fall.
int Rendering_manager::increase_picture_quality() {
    if (picture_quality >= pixel_count(window_width, window_height)) {
        plat_message_beep();
        return -1;
    }
    // The 64-bit product avoids int overflow; for example, quality 4 gives trunc(4.9) = 4, so the
    // max raises it to 5, and quality 5 gives 6 either way.
    const int64_t scaled = static_cast<int64_t>(std::trunc(picture_quality * 1.1 + 0.5));
    return set_picture_quality(static_cast<int>(std::max<int64_t>(scaled, int64_t{picture_quality} + 1)));
}

int Rendering_manager::decrease_picture_quality() {
    // For example, quality 5 gives trunc(5.0) = 5, and the min lowers it to 4; quality 4 gives 3,
    // below lowest_quality, so it is held at 4 with a beep and still reapplied.
    const int64_t scaled = static_cast<int64_t>(std::trunc(picture_quality * 0.9 + 0.5));
    int64_t next = std::min<int64_t>(scaled, int64_t{picture_quality} - 1);
    if (next < lowest_quality) {
        next = lowest_quality;
        plat_message_beep();
    }
    return set_picture_quality(static_cast<int>(next));
}

int Rendering_manager::set_camera_quality(int quality) {
    // An empty window is reported but returns 0, so the caller sees no failure and the camera size
    // stays as it was.
    if (window_width == 0 || window_height == 0) {
        report(texts::zero_size);
        return 0;
    }
    const camera_size size = rendering_camera_size(quality, window_width, window_height);
    const int result = set_camera_resolution(size.width, size.height);
    if (result == -1) report(texts::camera_quality_failed);
    return result;
}

// The new surface is made before anything changes, so a failure keeps the old surface, buffer and
// camera size.
int Rendering_manager::set_camera_resolution(int width, int height) {
    plat_surface* fresh = plat_surface_create(width, height);
    if (!fresh || render_backend_current().resolution(cam, width, height) != 0) {
        plat_surface_destroy(fresh);
        report(texts::resolution_failed);
        return -1;
    }
    if (bind_buffer(fresh, width, height) != 0) {
        plat_surface_destroy(fresh);
        // The buffer is rebound to the old surface at that surface's own size, because a failed
        // bind_buffer may already have changed the buffer's dimensions before the picture box
        // failed.
        if (surface) bind_buffer(surface, surface->width, surface->height);
        return -1;
    }
    // The old surface is destroyed only after the buffer points at the fresh one, so the buffer
    // never refers to freed bits.
    plat_surface_destroy(surface);
    surface = fresh;
    return 0;
}

int Rendering_manager::bind_buffer(plat_surface* target, int width, int height) {
    // The buffer's row stride comes from the surface's pitch in pixels, and the picture box then
    // limits drawing to the first width columns and height rows.
    if (set_buffer_dimentions_advanced(&buffer, target->pitch_pixels, height, 0, 1, target->bits) != 0 ||
        set_picture_box(&buffer, 0, 0, width - 1, height - 1) != 0) {
        report(texts::picture_box_failed);
        engine_log_printf(texts::picture_box_sizes, width, height);
        return -1;
    }
    return 0;
}

// The camera is made current even when the window cannot be drawn and -1 is returned.
int Rendering_manager::set_active_camera(plat_window* target, camera* c) {
    set_current_camera(c);
    int width = 0;
    int height = 0;
    if (!drawable_client(target, &width, &height)) return -1;
    // The window, camera and size are recorded before the backend call, so they stay recorded even
    // if it fails; dimension_changed makes the next render rebuild the surface to match.
    if (target != window || c != cam || width != window_width || height != window_height) {
        window = target;
        cam = c;
        window_width = width;
        window_height = height;
        dimension_changed = 1;
        const camera_size size = rendering_camera_size(picture_quality, width, height);
        if (render_backend_current().resolution(c, size.width, size.height) != 0) {
            report(texts::active_camera_failed);
            return -1;
        }
    }
    // This runs on every successful call, not only when something changed.
    if (c && !c->matrices_valid) camera_mark_rebuilt(c);
    return 0;
}

void Rendering_manager::render(plat_window* target, camera* c) {
    // The card path draws without the surface, so it is taken before the window size and the
    // surface are checked.
    if (!c) return;
    if (engine_state.card_in_use) {
        card_frame(target, c);
        return;
    }
    int width = 0;
    int height = 0;
    if (!drawable_client(target, &width, &height)) return;
    // A camera whose size no longer matches the surface (a new world's camera at a freed one's
    // address) rebuilds too.
    const bool stale = !surface || c->width != surface->width || c->height != surface->height;
    // applied_quality records the quality just applied, so later frames with an unchanged quality
    // skip the rebuild.
    if (dimension_changed || stale || target != window || c != cam || width != window_width ||
        height != window_height || picture_quality != applied_quality) {
        cam = c;
        window_width = width;
        window_height = height;
        window = target;
        set_picture_quality(picture_quality);
        dimension_changed = 0;
        applied_quality = picture_quality;
    }
    software_frame();
    ++engine_state.rendered_frames;
}

void Rendering_manager::software_frame() {
    // Without a surface nothing is drawn, but bitblt_rendering still runs and reports the missing
    // surface.
    if (surface) {
        engine_draw_world_background(engine_state.current_background, &buffer, engine_state.background_pixel, cam);
        draw_world(&buffer, get_main_module(), cam, engine_state.dynamic_objects);
    }
    bitblt_rendering();
}

void Rendering_manager::card_frame(plat_window* target, camera* c) {
    int width = 0;
    int height = 0;
    // A full-screen card frame skips the window check entirely.
    if (!engine_state.card_full_screen && !drawable_client(target, &width, &height)) return;
    // With the z-buffer off the background is drawn before the world; with it on, the world is
    // drawn first and the background after.
    if (engine_is_zbuffer_off()) {
        engine_draw_world_background(engine_state.current_background, nullptr, 0, c);
        draw_world(nullptr, get_main_module(), c, engine_state.dynamic_objects);
    } else {
        draw_world(nullptr, get_main_module(), c, engine_state.dynamic_objects);
        engine_draw_world_background(engine_state.current_background, nullptr, 0, c);
    }
    ++engine_state.rendered_frames;
}

void Rendering_manager::bitblt_rendering() {
    if (!present_after_render) return;
    if (!surface) {
        report(texts::no_dib);
        return;
    }
    // The profiler site is a static built once; the timer measures until the end of this function.
    static profiler_site site{texts::present_chunk};
    const profiler_timer timer(site);
    // When the surface matches the client area it is copied 1:1; otherwise the whole surface is
    // stretched over the whole client area.
    if (surface->width == window_width && surface->height == window_height) {
        plat_present(window, surface, 0, 0, window_width, window_height, 0, 0);
    } else {
        plat_present_stretched(window, surface, 0, 0, window_width, window_height, 0, 0, surface->width,
                               surface->height);
    }
}

int set_display_bits_per_pixel(int bits) {
    // The depth is only passed on to the platform, and the result is always 0.
    plat_display_set_depth(bits);
    return 0;
}
