// Engine family: adding worlds and polygons, the bitmap cache, the display mode, the log window,
// the last error, the log files and the logo.
#include <string>

#include "api/engine_family.h"
#include "engine_state_load.h"
#include "foundation/dictionary.h"
#include "foundation/engine_globals.h"
#include "foundation/errors.h"
#include "foundation/strings.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "render/card3d/card3d.h"
#include "render/images/bitmap_texture.h"
#include "render/images/genwin.h"
#include "render/software/rendering_manager.h"
#include "startup.h"
#include "world/engine_state.h"
#include "world/group.h"
#include "world/polygon.h"
#include "world/polygon_geometry.h"
#include "world/world_order.h"

namespace {

namespace texts {
// Captions and titles the log window shows while a world is added; load_failed replaces the window
// title, while caption_load and finished go through set_log_window_caption.
inline constexpr const char* caption_load = "Load world";
inline constexpr const char* load_failed = "!!! Failed loading world !!!\n";
inline constexpr const char* finished = "Finished loading";
inline constexpr const char* main_module = "main";
inline constexpr const char* main_suffix = "world";
}  // namespace texts

// The flags value passed to Drovik_engine_load_world, with a NULL file, when add_world finds no
// world loaded yet; it goes unchanged into that call's flags argument.
constexpr int editor_world = 4;

// A display mode change runs with the 3D card off; a card that was in use starts again after it.
template <typename Change>
int with_card_off(Change&& change) {
    // Whether the card was in use and its window are both read before the change, because
    // card3d_use(window, 0) changes what engine_state and card3d() report afterwards.
    const bool card_on = engine_state.card_in_use != 0;
    plat_window* window = card3d().window;
    if (card_on) card3d_use(window, 0);
    const int result = change();
    // The change may leave the card window gone, so it is checked again with plat_is_window, and
    // nullptr is passed instead of a dead window. The change's result is returned as is, whatever
    // the restart does.
    if (card_on) card3d_use(window && plat_is_window(window) ? window : nullptr, 1);
    return result;
}

// Gives the log window only when the visible flag is set and the pointer is non-null and still a
// live platform window, and nullptr otherwise, so callers can skip every window call with one
// test.
plat_window* log_window_if_shown() {
    const engine_globals& g = engine_g();
    return g.log_window_visible && g.log_window && plat_is_window(g.log_window) ? g.log_window : nullptr;
}

// The added group is named after its file: unique through the name dictionary, with the base name
// (plus "world" for "main") as its second name.
void name_added_group(group* g, const char* file) {
    // Any earlier registered name is removed from the dictionary before the new one is added, so
    // renaming a group leaves no stale word. name_registered records whether the add returned 0,
    // and the next renaming relies on it. The group's name is copied from unique after the call,
    // so it takes whatever the call leaves there. A base of "main", in any case, gets the second
    // name "mainworld"; any other base is kept as it is.
    const std::string base = get_file_title(file);
    if (g->name_registered && g->name && engine_state.name_dictionary)
        dictionary_delete_a_word(engine_state.name_dictionary, g->name, 1);
    std::string unique = base;
    g->name_registered = group_add_name_to_dictionary(unique) == 0 ? 1 : 0;
    jstrcpy_with_allocating(&g->name, unique.c_str());
    const std::string second = jstricmp(base.c_str(), texts::main_module) == 0 ? base + texts::main_suffix : base;
    jstrcpy_with_allocating(&g->given_name, second.c_str());
}

// Shows the window and then redraws its contents, so that text or progress set while it was hidden
// appears at once.
void show_without_activating(plat_window* window) {
    plat_window_show(window);
    refresh_log_window();
}

}  // namespace

// The checks run in this order: position must be finite (a NULL array passes), a world is loaded
// first if none is (a failed load refuses), and then editor mode is required. The log window is
// shown before the add only when a file is given. A refusal becomes NULL, because the result is a
// handle.
DROVIK_API DROVIK_HANDLE Drovik_engine_add_world(const char* file, const char* world_folder,
                                                 const char* bitmaps_folder, const double position[3]) {
    engine_guard guard;
    const api_export_row& row = engine_row_of(__func__);
    if (!api_finite_guard(row.check_name, 3, {position})) return api_refusal{row};
    set_log_window_caption(texts::caption_load);
    if (!engine_world_loaded() && Drovik_engine_load_world(nullptr, "", "", editor_world) != 0)
        return api_refusal{row};
    if (!api_editor_only_guard(row.check_name, engine_state.editor_mode)) return api_refusal{row};
    if (plat_window* window = file ? log_window_if_shown() : nullptr) show_without_activating(window);
    engine_clear_visit_flags();
    // adding_world is set only around the add and cleared before either result path, so a failed
    // add does not leave it set.
    engine_state.adding_world = 1;
    // A NULL position places the added world at the origin.
    const vec3 at = position ? vec3{position[0], position[1], position[2]} : vec3{0, 0, 0};
    group* added = engine_add_world_any_format(file, world_folder, bitmaps_folder, at);
    engine_state.adding_world = 0;
    // The window is looked up again after the add instead of reusing the earlier result, so the
    // calls below see its state as it is now.
    plat_window* window = log_window_if_shown();
    if (!added) {
        if (window) {
            plat_window_set_title(window, texts::load_failed);
            plat_window_minimize(window);
        }
        return api_refusal{row};
    }
    if (window) {
        plat_window_minimize(window);
        set_log_window_caption(texts::finished);
    }
    // With a NULL file the group keeps whatever names the add gave it.
    if (file) name_added_group(added, file);
    return added;
}

// The checks run in this order: world loaded, editor mode, then a live polygon handle, each
// refusing with the row's failure value. A missing main module or root, or a polygon that
// polygon_is_valid rejects, returns -1 directly. Otherwise the result is whatever polygon_list_add
// returns for the root group's list.
DROVIK_API int Drovik_engine_add_polygon(DROVIK_HANDLE polygon_handle) {
    engine_guard guard;
    const api_export_row& row = engine_row_of(__func__);
    if (!api_world_guard(row.check_name)) return api_refusal{row};
    if (!api_editor_only_guard(row.check_name, engine_state.editor_mode)) return api_refusal{row};
    if (!api_check_handle(polygon_handle, row.check_name, DROVIK_KIND_POLYGON)) return api_refusal{row};
    polygon* p = static_cast<polygon*>(polygon_handle);
    module* main = engine_state.main_module;
    if (!main || !main->root || !polygon_is_valid(p)) return -1;
    return polygon_list_add(&main->root->polygons, p);
}

// tolerance must be finite. With no main module or root the result is 0. Otherwise
// optimize_polygon_list reduces the root group's polygons, and the world order is threaded again
// after every run, even one that joins nothing. The value from the optimizer is then returned.
DROVIK_API int Drovik_engine_reduce_polygons_count(double tolerance) {
    engine_guard guard;
    const api_export_row& row = engine_row_of(__func__);
    if (!api_world_guard(row.check_name)) return api_refusal{row};
    if (!api_editor_only_guard(row.check_name, engine_state.editor_mode)) return api_refusal{row};
    if (!api_finite_guard(row.check_name, {tolerance})) return api_refusal{row};
    module* main = engine_state.main_module;
    if (!main || !main->root) return 0;
    const int joins = optimize_polygon_list(&main->root->polygons, nullptr, tolerance);
    thread_polygons_in_world_order();
    return joins;
}

// Counts by walking the next links of the bitmap list; an empty list gives 0. No world needs to be
// loaded.
DROVIK_API int Drovik_engine_get_number_of_loaded_bitmaps() {
    engine_guard guard;
    int count = 0;
    for (const bitmap_texture* b = engine_state.bitmaps; b; b = b->next) ++count;
    return count;
}

// The address of the list head is passed so the call can unlink entries, the first one included.
DROVIK_API int Drovik_engine_unload_unused_bitmaps() {
    engine_guard guard;
    return unload_unused_bitmaps(&engine_state.bitmaps);
}

DROVIK_API int Drovik_engine_unload_all_bitmaps() {
    engine_guard guard;
    return bitmap_texture_delete_all(&engine_state.bitmaps);
}

// The engine is initialised on first use before the display is touched. On success (0) the default
// window is moved to 0,0 and its client area is sized to the new mode, for example 800 by 600. A
// failure leaves the window alone and returns the display's result.
DROVIK_API int Drovik_engine_set_resolution(int width, int height, int bits_per_pixel) {
    engine_guard guard;
    if (!engine_is_initialized()) engine_first_init();
    return with_card_off([=] {
        const int result = rendering_manager().display.set_resolution(width, height, bits_per_pixel);
        plat_window* window = engine_g().default_window;
        if (result == 0 && window && plat_is_window(window)) {
            plat_window_move(window, 0, 0);
            plat_window_set_client_size(window, width, height);
        }
        return result;
    });
}

// Same card handling as set_resolution, but the window is neither moved nor resized.
DROVIK_API int Drovik_engine_set_color_depth(int bits_per_pixel) {
    engine_guard guard;
    if (!engine_is_initialized()) engine_first_init();
    return with_card_off([=] { return rendering_manager().display.set_color_depth(bits_per_pixel); });
}

// Each output pointer is optional. Values the display leaves unset read as 0.
DROVIK_API void Drovik_engine_get_resolution(int* width, int* height, int* bits_per_pixel) {
    engine_guard guard;
    int w = 0, h = 0, bits = 0;
    rendering_manager().display.get_resolution(&w, &h, &bits);
    if (width) *width = w;
    if (height) *height = h;
    if (bits_per_pixel) *bits_per_pixel = bits;
}

// Initialisation runs first, so startup_depth is filled in before it is read.
DROVIK_API int Drovik_engine_get_original_color_depth() {
    engine_guard guard;
    if (!engine_is_initialized()) engine_first_init();
    return engine_g().startup_depth;
}

// The visible flag set here is what add_world, load_world and log_window_set_text check before
// they show the window.
DROVIK_API void Drovik_engine_set_log_window_visible() {
    engine_guard guard;
    show_without_activating(create_log_window());
    engine_g().log_window_visible = 1;
}

// The flag is cleared even when there is no live window to hide.
DROVIK_API void Drovik_engine_hide_log_window() {
    engine_guard guard;
    engine_globals& g = engine_g();
    if (g.log_window && plat_is_window(g.log_window)) plat_window_hide(g.log_window);
    g.log_window_visible = 0;
}

DROVIK_API int Drovik_engine_is_log_window_visible() {
    engine_guard guard;
    return engine_g().log_window_visible;
}

// Returns the stored value; nothing is redrawn.
DROVIK_API int Drovik_engine_get_log_window_progress() {
    engine_guard guard;
    return engine_g().progress_position;
}

DROVIK_API int Drovik_engine_get_log_window_target() {
    engine_guard guard;
    return engine_g().progress_target;
}

// The value is stored even without a log window; a redraw happens only when one exists.
DROVIK_API void Drovik_engine_set_log_window_progress(int progress) {
    engine_guard guard;
    set_log_window_progress(progress);
    if (engine_g().log_window) refresh_log_window();
}

DROVIK_API void Drovik_engine_set_log_window_target(int target) {
    engine_guard guard;
    set_log_window_target(target);
    if (engine_g().log_window) refresh_log_window();
}

DROVIK_API void Drovik_engine_log_window_minimize() {
    engine_guard guard;
    plat_window_minimize(create_log_window());
}

// The caption is always updated, with NULL treated as empty text, but the window is shown only
// while the visible flag is set.
DROVIK_API void Drovik_engine_log_window_set_text(const char* text) {
    engine_guard guard;
    plat_window* window = create_log_window();
    set_log_window_caption(text ? text : "");
    if (engine_g().log_window_visible) show_without_activating(window);
}

DROVIK_API void Drovik_engine_log_window_output(const char* text) { Drovik_engine_log_window_set_text(text); }

// The caption is set first through set_text, and then the window title gets the same text.
DROVIK_API void Drovik_engine_log_window_set_title(const char* text) {
    engine_guard guard;
    Drovik_engine_log_window_set_text(text);
    plat_window_set_title(create_log_window(), text ? text : "");
}

DROVIK_API DROVIK_WINDOW Drovik_engine_log_window_get_hwnd() {
    engine_guard guard;
    return create_log_window();
}

DROVIK_API const char* Drovik_engine_get_last_error() {
    engine_guard guard;
    return engine_get_last_error();
}

DROVIK_API int Drovik_engine_clear_drovik_log_files() {
    engine_guard guard;
    close_log_files();
    return open_log_files();
}

// The bitmap is fetched once and cached in a function-local static. A NULL result is not cached,
// so the next call tries again.
DROVIK_API DROVIK_SURFACE Drovik_engine_get_logo() {
    engine_guard guard;
    static plat_surface* logo = nullptr;
    if (!logo) logo = genwin_get_resource_bitmap(genwin_logo_id);
    return logo;
}
