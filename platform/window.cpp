// Windows: real SDL windows, headless memory windows and host windows, with a live-window registry.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "internal.h"
#include "platform/keys.h"

namespace {

// Limits each side of a window at creation and on any resize. At 16384, a row's pitch in bytes is
// at most 32768 and a frame holds at most 268,435,456 pixels.
constexpr int max_window_side = 16384;

// Guards the registry. Wherever both locks are held, this one is taken before a window's own
// mutex; keeping that order everywhere avoids deadlock between destroy, event handling and the
// calls.
std::mutex registry_mutex;
// Handles are compared only by address, so a stale handle can be looked up without being touched.
std::unordered_set<const void*>& registry()
{
    static std::unordered_set<const void*> live;
    return live;
}

// Zero is allowed on either side; negative sizes are not.
bool valid_size(int width, int height)
{
    return width >= 0 && height >= 0 && width <= max_window_side && height <= max_window_side;
}

// Resizes the frame keeping the overlapping part; new pixels are black.
void resize_frame(plat_window* w, int width, int height)
{
    // Called with the window locked or not yet registered. For example, going from 4x3 to 2x5
    // gives rows = 3 and cols = 2: the first two pixels of each old row are copied, and new rows 3
    // and 4 stay black.
    std::vector<uint16_t> frame(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    int rows = std::min(height, w->height);
    int cols = std::min(width, w->width);
    for (int y = 0; y < rows; ++y)
        std::copy_n(w->frame.begin() + static_cast<ptrdiff_t>(y) * w->width, cols,
                    frame.begin() + static_cast<ptrdiff_t>(y) * width);
    // The size fields change only after the copy, because the loop uses the old width as the
    // source pitch.
    w->frame.swap(frame);
    w->width = width;
    w->height = height;
}

plat_window* register_window(plat_window* w)
{
    std::lock_guard<std::mutex> guard(registry_mutex);
    registry().insert(w);
    return w;
}

// Headless windows have no SDL window, so this is false for them on every thread. SDL calls on a
// window are made only where this holds.
bool on_owner_thread(const plat_window* w)
{
    return w->sdl && w->owner == std::this_thread::get_id();
}

// Copies the frame onto the real window; window locked, owner thread.
void sdl_show_frame(plat_window* w)
{
    // The flag is cleared even when nothing can be drawn, so a failed draw waits for the next
    // present or expose event instead of being retried on every pump.
    w->sdl_frame_dirty = false;
    if (w->width <= 0 || w->height <= 0)
        return;
    SDL_Surface* target = SDL_GetWindowSurface(w->sdl);
    if (!target)
        return;
    // The surface wraps the frame's own memory with a pitch of two bytes per pixel; the blit
    // converts RGB565 to the window's format, and freeing the wrapper leaves the vector alone.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        w->frame.data(), w->width, w->height, 16, w->width * 2, SDL_PIXELFORMAT_RGB565);
    if (!source)
        return;
    SDL_BlitSurface(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(w->sdl);
}

// Applies title, size and show state to the real window; window locked, owner thread.
void sdl_apply_state(plat_window* w)
{
    w->sdl_state_dirty = false;
    SDL_SetWindowTitle(w->sdl, w->title.c_str());
    int cur_w = 0;
    int cur_h = 0;
    SDL_GetWindowSize(w->sdl, &cur_w, &cur_h);
    // While maximized, the system's size is left alone. A side of 0 is asked for as 1, so a 0x200
    // frame gives a 1x200 window.
    if (!w->maximized && (cur_w != std::max(1, w->width) || cur_h != std::max(1, w->height)))
        SDL_SetWindowSize(w->sdl, std::max(1, w->width), std::max(1, w->height));
    if (w->move_pending)
        SDL_SetWindowPosition(w->sdl, w->x, w->y);
    // Cleared after use so that a later title or show change does not move the window back to an
    // old place after the user moved it.
    w->move_pending = false;
    // Hidden wins over the minimized and maximized flags, which are applied only to a shown
    // window.
    if (!w->visible) {
        SDL_HideWindow(w->sdl);
        return;
    }
    SDL_ShowWindow(w->sdl);
    if (w->minimized)
        SDL_MinimizeWindow(w->sdl);
    else if (w->maximized)
        SDL_MaximizeWindow(w->sdl);
    else
        SDL_RestoreWindow(w->sdl);
}

// Marks the state changed and applies it at once when on the owner thread.
void state_changed(plat_window* w)
{
    // For headless windows the fields alone hold the state. On any other thread, the flag waits
    // for plat_pump_events on the owner thread.
    if (!w->sdl)
        return;
    w->sdl_state_dirty = true;
    if (on_owner_thread(w))
        sdl_apply_state(w);
}

// Runs f on the locked window when the handle is live.
template <typename F>
void with_window(const plat_window* window, F f)
{
    // For a stale handle the lock stays empty and f is never called, so each caller's default
    // result stands. The window's mutex is held while f runs.
    std::unique_lock<std::mutex> lock;
    if (plat_window_lock_live(window, lock))
        f(const_cast<plat_window*>(window));
}

// The caller must hold registry_mutex. The search is linear over every live window; headless
// windows are skipped because their sdl_id is 0.
plat_window* find_by_sdl_id(uint32_t id)
{
    for (const void* p : registry()) {
        auto* w = static_cast<plat_window*>(const_cast<void*>(p));
        if (w->sdl_id == id && w->sdl)
            return w;
    }
    return nullptr;
}

void handle_window_event(const SDL_WindowEvent& e)
{
    // The registry stays locked for the whole event, so the window cannot be destroyed while it is
    // changed.
    std::lock_guard<std::mutex> guard(registry_mutex);
    plat_window* w = find_by_sdl_id(e.windowID);
    if (!w)
        return;
    std::lock_guard<std::mutex> window_guard(w->mutex);
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: w->close_requested = true; break;
    // A resize by the user changes the frame's size, so sdl_apply_state will not force the old
    // size back. A size beyond the limits keeps the old frame but still marks it for drawing.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (valid_size(e.data1, e.data2))
            resize_frame(w, e.data1, e.data2);
        w->sdl_frame_dirty = true;
        break;
    case SDL_WINDOWEVENT_MINIMIZED: w->minimized = true; break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        w->maximized = true;
        w->minimized = false;
        break;
    case SDL_WINDOWEVENT_RESTORED:
        w->minimized = false;
        w->maximized = false;
        break;
    case SDL_WINDOWEVENT_SHOWN: w->visible = true; break;
    case SDL_WINDOWEVENT_HIDDEN: w->visible = false; break;
    case SDL_WINDOWEVENT_EXPOSED: w->sdl_frame_dirty = true; break;
    // After focus is lost the key-up events no longer arrive here, so held keys would otherwise
    // stay down.
    case SDL_WINDOWEVENT_FOCUS_LOST: plat_keys_release_all(); break;
    default: break;
    }
}

void handle_key_event(const SDL_KeyboardEvent& e)
{
    // Keys with no virtual-key code are dropped.
    int vk = plat_vk_from_sdl(e.keysym.sym);
    if (vk != 0)
        plat_key_event(vk, e.type == SDL_KEYDOWN);
}

// Brings the real windows owned by this thread up to date.
void sync_owned_windows()
{
    // Takes the registry and then each window's mutex, the same order as everywhere else; windows
    // owned by other threads are skipped.
    std::lock_guard<std::mutex> guard(registry_mutex);
    for (const void* p : registry()) {
        auto* w = static_cast<plat_window*>(const_cast<void*>(p));
        std::lock_guard<std::mutex> window_guard(w->mutex);
        if (!on_owner_thread(w))
            continue;
        if (w->sdl_state_dirty)
            sdl_apply_state(w);
        if (w->sdl_frame_dirty)
            sdl_show_frame(w);
    }
}

}  // namespace

bool plat_display_available()
{
    // Needs a non-empty DISPLAY, and SDL_VIDEODRIVER unset or naming a driver other than the two
    // headless ones: DISPLAY ":0" with SDL_VIDEODRIVER "dummy" gives false.
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!display || !*display)
        return false;
    return !driver || (std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0);
}

namespace {

std::mutex sdl_init_mutex;
// Read and written only under sdl_init_mutex.
int sdl_state = 0;  // 0 not tried, 1 ready, -1 failed
std::thread::id sdl_thread;

// True on the thread that started SDL video, once it has.
bool on_sdl_thread()
{
    std::lock_guard<std::mutex> guard(sdl_init_mutex);
    return sdl_state == 1 && sdl_thread == std::this_thread::get_id();
}

}  // namespace

bool plat_sdl_video_ready()
{
    std::lock_guard<std::mutex> guard(sdl_init_mutex);
    if (sdl_state == 0) {
        // Marked failed before trying, so a failed start is never retried and later calls return
        // false at once.
        sdl_state = -1;
        // Ctrl+C and kill must still end the program, not become an SDL quit event.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // Window pictures go to the X server as plain images: a GL texture behind them would
        // make a GLX context current on the caller's thread, which the 3D card's context and
        // the X server do not always allow.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
        if (plat_display_available() && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            sdl_state = 1;
            // This thread is the only one plat_pump_events serves.
            sdl_thread = std::this_thread::get_id();
        }
    }
    return sdl_state == 1;
}

bool plat_window_lock_live(const plat_window* window, std::unique_lock<std::mutex>& lock)
{
    std::lock_guard<std::mutex> guard(registry_mutex);
    if (!window || registry().count(window) == 0)
        return false;
    // The window is locked while the registry is still held, so destroy, which erases the handle
    // and then waits on this mutex, cannot free it between the check and the lock.
    lock = std::unique_lock<std::mutex>(const_cast<plat_window*>(window)->mutex);
    return true;
}

void plat_window_frame_changed(plat_window* window, std::unique_lock<std::mutex>& lock)
{
    if (window->kind == PLAT_WINDOW_HOST) {
        // A frame already waiting is replaced: the host takes the newest when it wakes.
        const bool wake = window->callback && !window->frame_waiting;
        window->frame_waiting = true;
        plat_frame_callback callback = window->callback;
        void* user = window->user;
        lock.unlock();
        if (wake)
            callback(user);
        return;
    }
    if (window->sdl) {
        // On another thread the frame waits for the owner's next plat_pump_events.
        window->sdl_frame_dirty = true;
        if (on_owner_thread(window))
            sdl_show_frame(window);
    }
    lock.unlock();
}

plat_window* plat_window_create_sdl(const char* title, int x, int y, int width, int height,
                                    bool visible)
{
    if (!valid_size(width, height))
        return nullptr;
    // The frame exists before SDL is tried. When SDL is not ready or window creation fails, the
    // window stays headless but keeps the SDL kind.
    auto* w = new plat_window;
    w->kind = PLAT_WINDOW_SDL;
    w->title = title ? title : "";
    w->visible = visible;
    w->x = x;
    w->y = y;
    resize_frame(w, width, height);
    if (plat_sdl_video_ready()) {
        // PLAT_DEFAULT_POSITION maps to SDL_WINDOWPOS_UNDEFINED, so the system picks the place.
        int px = x == PLAT_DEFAULT_POSITION ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : x;
        int py = y == PLAT_DEFAULT_POSITION ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : y;
        Uint32 flags = SDL_WINDOW_RESIZABLE | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
        w->sdl = SDL_CreateWindow(w->title.c_str(), px, py, std::max(1, width),
                                  std::max(1, height), flags);
        if (w->sdl) {
            w->sdl_id = SDL_GetWindowID(w->sdl);
            w->owner = std::this_thread::get_id();
        }
    }
    // Registered only once fully built, so no other thread can see a half-made window.
    return register_window(w);
}

plat_window* plat_window_create_memory(int width, int height)
{
    if (!valid_size(width, height))
        return nullptr;
    auto* w = new plat_window;
    w->kind = PLAT_WINDOW_MEMORY;
    resize_frame(w, width, height);
    return register_window(w);
}

plat_window* plat_window_create_host(int width, int height, plat_frame_callback callback,
                                     void* user)
{
    if (!valid_size(width, height))
        return nullptr;
    auto* w = new plat_window;
    w->kind = PLAT_WINDOW_HOST;
    w->callback = callback;
    w->user = user;
    // Host windows start visible; memory windows start hidden.
    w->visible = true;
    resize_frame(w, width, height);
    return register_window(w);
}

void plat_window_destroy(plat_window* window)
{
    {
        std::lock_guard<std::mutex> guard(registry_mutex);
        // A null or already destroyed handle does nothing. Erasing first makes new calls see a
        // stale handle, and taking the window's mutex waits for a call that still holds it.
        if (!window || registry().erase(window) == 0)
            return;
        // Waits for any call still working on the window.
        std::lock_guard<std::mutex> window_guard(window->mutex);
    }
    if (window->sdl)
        SDL_DestroyWindow(window->sdl);
    delete window;
}

bool plat_is_window(const void* handle)
{
    std::lock_guard<std::mutex> guard(registry_mutex);
    return handle && registry().count(handle) != 0;
}

plat_window_kind plat_window_kind_of(const plat_window* window)
{
    // A stale handle reports a memory window.
    plat_window_kind kind = PLAT_WINDOW_MEMORY;
    with_window(window, [&](plat_window* w) { kind = w->kind; });
    return kind;
}

void plat_window_client_size(const plat_window* window, int* width, int* height)
{
    int w_out = 0;
    int h_out = 0;
    with_window(window, [&](plat_window* w) {
        w_out = w->width;
        h_out = w->height;
    });
    // Written even for a stale handle, as zeros; null output pointers are skipped.
    if (width)
        *width = w_out;
    if (height)
        *height = h_out;
}

void plat_window_set_client_size(plat_window* window, int width, int height)
{
    // An invalid size is ignored entirely, leaving the frame unchanged.
    if (!valid_size(width, height))
        return;
    with_window(window, [&](plat_window* w) {
        resize_frame(w, width, height);
        state_changed(w);
    });
}

void plat_window_move(plat_window* window, int x, int y)
{
    with_window(window, [&](plat_window* w) {
        w->x = x;
        w->y = y;
        w->move_pending = true;
        state_changed(w);
    });
}

bool plat_window_position(const plat_window* window, int* x, int* y)
{
    bool known = false;
    with_window(window, [&](plat_window* w) {
        int px = w->x;
        int py = w->y;
        // Only the owner thread asks SDL, which also sees moves made by the user; other threads
        // get the last place asked for. A window created at PLAT_DEFAULT_POSITION and never moved
        // therefore reports false off the owner thread.
        if (w->sdl && on_owner_thread(w))
            SDL_GetWindowPosition(w->sdl, &px, &py);
        known = px != PLAT_DEFAULT_POSITION && py != PLAT_DEFAULT_POSITION;
        if (x)
            *x = px;
        if (y)
            *y = py;
    });
    return known;
}

void plat_window_set_title(plat_window* window, const char* title)
{
    with_window(window, [&](plat_window* w) {
        w->title = title ? title : "";
        state_changed(w);
    });
}

std::string plat_window_title(const plat_window* window)
{
    std::string title;
    with_window(window, [&](plat_window* w) { title = w->title; });
    return title;
}

void plat_window_show(plat_window* window)
{
    with_window(window, [&](plat_window* w) {
        w->visible = true;
        state_changed(w);
    });
}

void plat_window_hide(plat_window* window)
{
    with_window(window, [&](plat_window* w) {
        w->visible = false;
        state_changed(w);
    });
}

void plat_window_minimize(plat_window* window)
{
    with_window(window, [&](plat_window* w) {
        // Minimizing also marks the window visible, because sdl_apply_state minimizes only a shown
        // window.
        w->visible = true;
        w->minimized = true;
        state_changed(w);
    });
}

void plat_window_maximize(plat_window* window)
{
    with_window(window, [&](plat_window* w) {
        w->visible = true;
        w->minimized = false;
        w->maximized = true;
        state_changed(w);
    });
}

void plat_window_restore(plat_window* window)
{
    with_window(window, [&](plat_window* w) {
        w->visible = true;
        w->minimized = false;
        w->maximized = false;
        state_changed(w);
    });
}

bool plat_window_is_visible(const plat_window* window)
{
    bool visible = false;
    with_window(window, [&](plat_window* w) { visible = w->visible; });
    return visible;
}

bool plat_window_is_minimized(const plat_window* window)
{
    bool minimized = false;
    with_window(window, [&](plat_window* w) { minimized = w->minimized; });
    return minimized;
}

std::vector<uint16_t> plat_window_frame(const plat_window* window)
{
    std::vector<uint16_t> frame;
    with_window(window, [&](plat_window* w) { frame = w->frame; });
    return frame;
}

bool plat_window_take_frame(plat_window* window, std::vector<uint16_t>* pixels, int* width,
                            int* height)
{
    bool taken = false;
    with_window(window, [&](plat_window* w) {
        // Taking clears the flag, so the next present calls the host again. pixels, width and
        // height must not be null.
        if (!w->frame_waiting)
            return;
        w->frame_waiting = false;
        *pixels = w->frame;
        *width = w->width;
        *height = w->height;
        taken = true;
    });
    return taken;
}

uint16_t plat_window_pixel(const plat_window* window, int x, int y)
{
    uint16_t pixel = 0;
    with_window(window, [&](plat_window* w) {
        // Coordinates outside the frame give 0, as a stale handle does.
        if (x >= 0 && y >= 0 && x < w->width && y < w->height)
            pixel = w->frame[static_cast<size_t>(y) * w->width + x];
    });
    return pixel;
}

void plat_pump_events()
{
    // Nothing to do before the first real window; SDL events belong to the thread that made it.
    if (!on_sdl_thread())
        return;
    SDL_Event event;
    // The whole queue is drained; event types other than window and key events are dropped.
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT)
            handle_window_event(event.window);
        else if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
            handle_key_event(event.key);
    }
    // Runs after the events so that a resize handled above is drawn in the same pump.
    sync_owned_windows();
}

bool plat_window_close_requested(const plat_window* window)
{
    bool requested = false;
    with_window(window, [&](plat_window* w) { requested = w->close_requested; });
    return requested;
}
