// The 3D card's device framework: drivers, devices and modes as data, the choice of a device, the
// error codes with their boxes, the texture containers and the driver dialog's model.
#include "render/card3d/card3d_framework.h"

#include <algorithm>
#include <cstdio>
#include <list>
#include <strings.h>

#include "platform/card_dialog.h"
#include "platform/msgbox.h"
#include "render/card3d/card3d_device.h"
#include "world/colour.h"

namespace {

// The longest renderer name a device record keeps; bounded cuts longer ones, so a 50-character
// name keeps its first 39 characters.
constexpr size_t name_limit = 39;
constexpr const char* windowed_mode_text = "Windowed mode";

// A text of name_limit characters or fewer comes back whole.
std::string bounded(const std::string& text) { return text.substr(0, std::min(text.size(), name_limit)); }

// A function-local static, built on first use. It is a std::list so that pointers returned by
// card3d_container_for stay valid while other entries are added or erased.
std::list<card3d_container>& containers() {
    static std::list<card3d_container> list;
    return list;
}

// Formats a mode as "width x height x bits", so 800, 600 and 32 give "800 x 600 x 32".
std::string mode_text(const plat_display_mode& m) {
    char text[64];
    std::snprintf(text, sizeof text, "%ld x %ld x %ld", static_cast<long>(m.width), static_cast<long>(m.height),
                  static_cast<long>(m.bits));
    return text;
}

// 8-bit modes go; 16, 24 and 32 bits are kept (the card renders at each); any other depth stays.
std::vector<card3d_mode> usable_modes(const std::vector<plat_display_mode>& modes) {
    std::vector<card3d_mode> kept;
    for (const plat_display_mode& m : modes) {
        if (m.bits != 8) kept.push_back({m, mode_text(m)});
    }
    return kept;
}

// Returns the index of the 640 x 480 x 16 mode, or 0 (the first mode) when there is none.
// Enumeration calls it only for devices whose mode list is not empty.
int default_mode(const std::vector<card3d_mode>& modes) {
    for (size_t i = 0; i < modes.size(); ++i) {
        if (modes[i].mode.width == 640 && modes[i].mode.height == 480 && modes[i].mode.bits == 16)
            return static_cast<int>(i);
    }
    return 0;
}

// One pass of the default choice: the first device that fits.
bool select_pass(card3d_framework_state& f, bool hardware, bool windowed) {
    for (size_t d = 0; d < f.drivers.size(); ++d) {
        card3d_driver& driver = f.drivers[d];
        for (size_t i = 0; i < driver.devices.size(); ++i) {
            card3d_device_record& device = driver.devices[i];
            if ((device.hardware != 0) != hardware) continue;
            if (windowed && !(device.desktop_compatible && driver.can_render_windowed)) continue;
            f.current_driver = static_cast<int>(d);
            driver.current_device = static_cast<int>(i);
            device.windowed = windowed ? 1 : 0;
            return true;
        }
    }
    return false;
}

// The first device in driver-then-device order that fits any requested kind is chosen. Software
// devices fit rgb_software, hardware devices on driver 0 fit primary_driver, and hardware devices
// on later drivers fit secondary_driver. Unlike select_pass, it leaves the device's windowed flag
// as it was.
bool select_by_kind(card3d_framework_state& f, int flags) {
    for (size_t d = 0; d < f.drivers.size(); ++d) {
        for (size_t i = 0; i < f.drivers[d].devices.size(); ++i) {
            const card3d_device_record& device = f.drivers[d].devices[i];
            const bool rgb_software = !device.hardware;
            const bool other = !rgb_software;
            if ((flags & card3d_select::rgb_software && rgb_software) ||
                (flags & card3d_select::primary_driver && other && d == 0) ||
                (flags & card3d_select::secondary_driver && other && d > 0)) {
                f.current_driver = static_cast<int>(d);
                f.drivers[d].current_device = static_cast<int>(i);
                return true;
            }
        }
    }
    return false;
}

// Each keyed texel (alpha 0) takes the mean colour of its kept neighbours, the texture repeating at
// its borders, so that filtering beside a hole fades the picture out instead of blending the key
// colour in. A texel with no kept neighbour is left: only keyed texels are filtered with it.
void spread_kept_colours(std::vector<uint8_t>& rgba, int width, int height) {
    // Reads come from this copy and writes go to rgba, so every mean uses the texels as they were
    // before the pass.
    const std::vector<uint8_t> source = rgba;
    const auto texel = [width](int x, int y) { return (static_cast<size_t>(y) * width + x) * 4; };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (source[texel(x, y) + 3] != 0) continue;
            int sum[3] = {0, 0, 0}, kept = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    // Adding width and height before the modulus keeps the index from going
                    // negative: with width 64, x 0 and dx -1, (0 - 1 + 64) % 64 = 63, the last
                    // column. The centre texel is in the window too, but it is keyed and so
                    // skipped.
                    const size_t n = texel((x + dx + width) % width, (y + dy + height) % height);
                    if (source[n + 3] == 0) continue;
                    for (int c = 0; c < 3; ++c) sum[c] += source[n + c];
                    ++kept;
                }
            }
            if (kept == 0) continue;
            // Adding kept / 2 rounds the mean half up: a sum of 10 over 3 kept texels gives 11 / 3
            // = 3, and 11 gives 13 / 3 = 4. Alpha stays 0.
            for (int c = 0; c < 3; ++c) rgba[texel(x, y) + c] = static_cast<uint8_t>((sum[c] + kept / 2) / kept);
        }
    }
}

}  // namespace

// The single process-wide state: not enumerated, no drivers, no current driver (-1), and the
// remaining fields zero.
card3d_framework_state& card3d_framework() {
    static card3d_framework_state state{0, {}, -1, 0, 0};
    return state;
}

// Replaces the whole state, marks it enumerated, then runs the default selection with no flags and
// returns that call's code. Every device gets the same filtered mode list. A device left with no
// usable mode still counts in devices_found but is not listed.
uint32_t card3d_enumerate_from(const std::vector<plat_card_device_info>& devices,
                               const std::vector<plat_display_mode>& modes, int desktop_depth) {
    card3d_framework_state& f = card3d_framework();
    f = card3d_framework_state{1, {}, -1, 0, 0};
    // One display: the primary display driver, which can render in a window.
    card3d_driver driver{"Primary Display Driver", "display", 1, 1, {}, -1};
    for (size_t i = 0; i < devices.size(); ++i) {
        ++f.devices_found;
        // The hardware flag is 1 unless the device info says software; the other flags and the
        // current mode start at 0.
        card3d_device_record device{static_cast<int>(i), bounded(devices[i].renderer), devices[i].software ? 0 : 1,
                                    0, 0, 0, usable_modes(modes)};
        if (device.modes.empty()) continue;
        device.current_mode = default_mode(device.modes);
        for (const card3d_mode& m : device.modes) {
            // The device is desktop-compatible when any of its modes has the desktop's depth, e.g.
            // a 1024 x 768 x 32 mode on a 32-bit desktop.
            if (m.mode.bits == desktop_depth) device.desktop_compatible = 1;
        }
        device.windowed = device.desktop_compatible && driver.can_render_windowed;
        driver.devices.push_back(device);
        const int index = static_cast<int>(driver.devices.size()) - 1;
        // The last hardware device listed becomes current. A software device stays current only
        // when no hardware device is listed after it.
        if (device.hardware || driver.current_device < 0) driver.current_device = index;
    }
    // A driver with no devices is not added. current_driver then stays -1, and the selection
    // accessors return null.
    if (!driver.devices.empty()) {
        f.drivers.push_back(driver);
        f.current_driver = 0;
    }
    // This selection rewrites current_device whenever a pass matches, so the choice made in the
    // loop above survives only when no pass matches.
    return card3d_select_default_device(0);
}

uint32_t card3d_enumerate() {
    // Once enumerated, this returns 0 and leaves the state alone. card3d_free_enumeration clears
    // the flag, so the next call enumerates again.
    if (card3d_framework().enumerated) return 0;
    return card3d_enumerate_from(card3d_device_current().devices(), plat_display_modes(), plat_display_depth());
}

// Any kind bit sends the choice to select_by_kind and skips the passes. Otherwise the passes run
// in this order: hardware windowed, software windowed, hardware full screen, software full screen.
// software_only drops the hardware passes, full_screen drops the windowed ones, and the last pass
// always runs. With full_screen alone, hardware then software are tried, both full screen.
uint32_t card3d_select_default_device(int flags) {
    card3d_framework_state& f = card3d_framework();
    using namespace card3d_select;
    if (flags & (rgb_software | reference | primary_driver | secondary_driver)) {
        return select_by_kind(f, flags) ? 0 : card3d_codes::no_matching_device;
    }
    const bool hardware_passes = !(flags & software_only), windowed_passes = !(flags & full_screen);
    if ((hardware_passes && windowed_passes && select_pass(f, true, true)) ||
        (windowed_passes && select_pass(f, false, true)) || (hardware_passes && select_pass(f, true, false)) ||
        select_pass(f, false, false)) {
        return 0;
    }
    // Reached only when nothing matched. With no devices found at all the code is
    // enumeration_failed; otherwise reference_found picks between the two "no compatible" codes.
    if (f.devices_found == 0) return card3d_codes::enumeration_failed;
    return f.reference_found ? card3d_codes::no_compatible_3d_devices : card3d_codes::no_compatible_devices;
}

// Returns null when no driver is selected or the stored index lies outside the list, so every
// caller must check.
card3d_driver* card3d_selected_driver() {
    card3d_framework_state& f = card3d_framework();
    if (f.current_driver < 0 || f.current_driver >= static_cast<int>(f.drivers.size())) return nullptr;
    return &f.drivers[f.current_driver];
}

// Returns null when there is no driver or its current_device is out of range.
card3d_device_record* card3d_selected_device() {
    card3d_driver* driver = card3d_selected_driver();
    if (!driver || driver->current_device < 0 || driver->current_device >= static_cast<int>(driver->devices.size()))
        return nullptr;
    return &driver->devices[driver->current_device];
}

// Resets to the same empty state as first use, including the enumerated flag. Texture containers
// are not touched.
void card3d_free_enumeration() { card3d_framework() = card3d_framework_state{0, {}, -1, 0, 0}; }

// Maps a status code to the text for the error box. Any code not listed, 0 included, gets the
// generic application text.
std::string card3d_error_text(uint32_t code) {
    switch (code) {
    case 0x8007000E: return "Not enough memory!";
    case 0x81000001: return "Enumeration failed. Your system may be in an\nunstable state and need to be rebooted";
    case 0x81000002:
        return "Could not find any compatible devices.\n\nTry enabling the reference rasterizer using\nEnableRefRast.reg.";
    case 0x81000003: return "Could not find any compatible Direct3D\ndevices.";
    case 0x82000000: return "Generic initialization error.\n\nEnable debug output for detailed information.";
    case 0x82000001: return "No DirectDraw";
    case 0x82000002: return "Could not set Cooperative Level";
    case 0x82000003: return "No Direct3D";
    case 0x82000004: return "No 3D Device";
    case 0x82000005: return "No ZBuffer";
    case 0x82000006: return "No Viewport";
    case 0x82000007: return "No primary";
    case 0x82000008: return "No Clipper";
    case 0x82000009: return "Bad display mode";
    case 0x8200000A: return "No backbuffer";
    case 0x8200000B: return "Nonzerorefcount";
    case 0x8200000C: return "No render target";
    case 0x8200000D:
        return "This sample requires a 16-bit (or higher) display mode\nto run in a window.\n\nPlease switch your desktop "
               "settings accordingly.";
    case 0x8876017C: return "There was insufficient video memory to use the\nhardware device.";
    default: return "Generic application error.\n\nEnable debug output for detailed information.";
    }
}

// A fatal error gets the error icon and the exit notice; any other error gets the warning icon and
// the software-rasterizer notice. The box offers only OK.
void card3d_show_error(uint32_t code, bool fatal) {
    const std::string text =
        card3d_error_text(code) + (fatal ? "\n\nThis sample will now exit." : "\n\nSwitching to software rasterizer.");
    plat_message_box(fatal ? "Error2" : "Error3", text.c_str(), fatal ? PLAT_ICON_ERROR : PLAT_ICON_WARNING,
                     PLAT_BUTTONS_OK);
}

// The bitmap's pixels through its palette as RGBA8; a transparent pixel (255) gets alpha 0 and the
// colour of its kept neighbours.
std::vector<uint8_t> card3d_bitmap_rgba(const bitmap_texture* b);

// Looks a container up by name, compared without case, together with the bitmap pointer; the same
// name on another bitmap gets its own container. On a miss a new container with texture 0 is added
// at the front, so newer entries are found first. A null or empty name returns null and adds
// nothing.
card3d_container* card3d_container_for(const char* name, int stage, int flags, bitmap_texture* bitmap) {
    if (!name || !*name) return nullptr;
    for (card3d_container& c : containers()) {
        if (c.bitmap == bitmap && strcasecmp(c.name.c_str(), name) == 0) return &c;
    }
    containers().push_front(card3d_container{name, stage, flags, bitmap, 0});
    return &containers().front();
}

// Destroys the container's texture, then builds a new one from the bitmap's RGBA. A null container
// or bitmap, or a bitmap with no pixels, gives generic_init; a zero texture from the device gives
// out_of_video_memory. After a failed rebuild the texture field is 0.
uint32_t card3d_container_restore(card3d_container* c) {
    if (!c || !c->bitmap) return card3d_codes::generic_init;
    const card3d_device& device = card3d_device_current();
    device.texture_destroy(c->texture);
    c->texture = 0;
    const std::vector<uint8_t> rgba = card3d_bitmap_rgba(c->bitmap);
    if (rgba.empty()) return card3d_codes::generic_init;
    c->texture = device.texture_create(c->bitmap->image.width, c->bitmap->image.height, rgba.data());
    return c->texture ? 0 : card3d_codes::out_of_video_memory;
}

// Every container is restored even after one fails. The result is the code of the last failure, or
// 0 when all succeed.
uint32_t card3d_containers_restore_all() {
    uint32_t result = 0;
    for (card3d_container& c : containers()) {
        if (const uint32_t code = card3d_container_restore(&c)) result = code;
    }
    return result;
}

// Frees the device textures but keeps the containers and their bitmaps, so
// card3d_containers_restore_all can rebuild them.
void card3d_containers_invalidate_all() {
    for (card3d_container& c : containers()) {
        card3d_device_current().texture_destroy(c.texture);
        c.texture = 0;
    }
}

// Each container of this bitmap has its texture destroyed before it is erased. erase returns the
// next iterator, which keeps the loop valid.
void card3d_containers_forget(const bitmap_texture* bitmap) {
    auto& list = containers();
    for (auto it = list.begin(); it != list.end();) {
        if (it->bitmap == bitmap) {
            card3d_device_current().texture_destroy(it->texture);
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

// Textures are destroyed before the list is cleared, because the list holds the only handles to
// them.
void card3d_containers_free() {
    card3d_containers_invalidate_all();
    containers().clear();
}

int card3d_container_count() { return static_cast<int>(containers().size()); }

// Pixels are read starting 8 bytes into image.image. Type 10 images hold 16-bit cells, converted
// with pixel_to_rgb. All other types hold one byte per pixel, coloured from the palette, else from
// a shade table, else left black. An image with no data or zero size gives an empty vector.
std::vector<uint8_t> card3d_bitmap_rgba(const bitmap_texture* b) {
    const jbm_info& image = b->image;
    const size_t count = static_cast<size_t>(image.width) * image.height;
    if (!image.image || count == 0) return {};
    std::vector<uint8_t> rgba(count * 4);
    const uint8_t* pixels = image.image + 8;
    for (size_t i = 0; i < count; ++i) {
        int r = 0, g = 0, bl = 0, alpha = 255;
        if (image.type == 10) {
            uint16_t cell;
            // Copying the cell byte by byte avoids a misaligned 16-bit read; the bytes are taken
            // in the host's order.
            std::copy_n(pixels + i * 2, 2, reinterpret_cast<uint8_t*>(&cell));
            pixel_to_rgb(cell, &r, &g, &bl);
        } else {
            const uint8_t index = pixels[i];
            // Byte 255 is the transparent pixel whenever transparent_index is 0 or more, whatever
            // that index holds.
            if (image.transparent_index >= 0 && index == 255) alpha = 0;
            if (image.palette && index < image.palette_count) {
                r = image.palette[index].r;
                g = image.palette[index].g;
                bl = image.palette[index].b;
            } else if (image.shade_tables[image.normal_level < 0 ? 8 : image.normal_level] && index < image.palette_count) {
                pixel_to_rgb(image.shade_tables[image.normal_level][index], &r, &g, &bl);
            }
        }
        rgba[i * 4] = static_cast<uint8_t>(r);
        rgba[i * 4 + 1] = static_cast<uint8_t>(g);
        rgba[i * 4 + 2] = static_cast<uint8_t>(bl);
        rgba[i * 4 + 3] = static_cast<uint8_t>(alpha);
    }
    // Spreading runs after every texel has its alpha, and only for images with a transparent
    // index.
    if (image.transparent_index >= 0) spread_kept_colours(rgba, image.width, image.height);
    return rgba;
}

// The driver dialog's model.

void card3d_dialog_open(card3d_dialog_model* model, int windowed) {
    // The model starts with the framework's current driver, no device, mode 0, the caller's
    // windowed flag and no change. The selected device, if there is one, has its windowed flag set
    // in the framework itself, and its mode is copied into the model.
    card3d_framework_state& f = card3d_framework();
    *model = card3d_dialog_model{f.current_driver, -1, 0, windowed, 0};
    if (card3d_driver* driver = card3d_selected_driver()) {
        model->device = driver->current_device;
        if (card3d_device_record* device = card3d_selected_device()) {
            device->windowed = windowed;
            model->mode = device->current_mode;
        }
    }
}

namespace {

// Returns null for an index outside the driver list, such as -1.
card3d_driver* model_driver(const card3d_dialog_model* m) {
    card3d_framework_state& f = card3d_framework();
    return m->driver >= 0 && m->driver < static_cast<int>(f.drivers.size()) ? &f.drivers[m->driver] : nullptr;
}

card3d_device_record* model_device(const card3d_dialog_model* m) {
    card3d_driver* driver = model_driver(m);
    if (!driver || m->device < 0 || m->device >= static_cast<int>(driver->devices.size())) return nullptr;
    return &driver->devices[m->device];
}

// The "Windowed mode" row appears only for a primary driver that renders windowed, with a device
// that shares the desktop depth. When it is shown, it moves every mode row down by one.
bool offers_windowed(const card3d_dialog_model* m) {
    const card3d_driver* driver = model_driver(m);
    const card3d_device_record* device = model_device(m);
    return driver && device && driver->can_render_windowed && driver->primary && device->desktop_compatible;
}

// Loads the chosen device's stored mode and windowed flag into the model. When the device index is
// invalid, both are left as they were.
void take_device(card3d_dialog_model* m) {
    if (const card3d_device_record* device = model_device(m)) {
        m->mode = device->current_mode;
        m->windowed = device->windowed;
    }
}

}  // namespace

// List 0 gives the drivers, list 1 the devices of the model's driver, and list 2 the mode rows.
// Any other number gives an empty list.
std::vector<std::string> card3d_dialog_list(const card3d_dialog_model* m, int list) {
    std::vector<std::string> texts;
    if (list == 0) {
        for (const card3d_driver& d : card3d_framework().drivers) texts.push_back(d.description);
    } else if (list == 1) {
        if (const card3d_driver* driver = model_driver(m)) {
            for (const card3d_device_record& d : driver->devices) texts.push_back(d.name);
        }
    } else if (list == 2) {
        if (offers_windowed(m)) texts.push_back(windowed_mode_text);
        if (const card3d_device_record* device = model_device(m)) {
            for (const card3d_mode& mode : device->modes) texts.push_back(mode.text);
        }
    }
    return texts;
}

int card3d_dialog_selected(const card3d_dialog_model* m, int list) {
    if (list == 0) return m->driver;
    if (list == 1) return m->device;
    // For the mode list: when the windowed row is offered, windowed maps to row 0 and mode k to
    // row k + 1, so mode 2 shows as row 3.
    if (offers_windowed(m)) return m->windowed ? 0 : m->mode + 1;
    return m->mode;
}

void card3d_dialog_choose(card3d_dialog_model* m, int list, int index) {
    // A negative index, an index past the list's end, or the row already selected does nothing, so
    // changed is set only by a real change.
    if (index < 0 || index == card3d_dialog_selected(m, list) || index >= static_cast<int>(card3d_dialog_list(m, list).size()))
        return;
    m->changed = 1;
    if (list == 0) {
        m->driver = index;
        // The index passed the range check, so model_driver is not null here. The driver's stored
        // current device may be -1, in which case take_device keeps the old mode and windowed
        // flag.
        m->device = model_driver(m)->current_device;
        take_device(m);
    } else if (list == 1) {
        m->device = index;
        take_device(m);
    } else if (offers_windowed(m) && index == 0) {
        m->windowed = 1;
    } else {
        m->windowed = 0;
        // With the windowed row present, row 3 gives mode 2.
        m->mode = offers_windowed(m) ? index - 1 : index;
    }
}

// Returns 2 and writes nothing when the model is unchanged. Otherwise the model's driver, device,
// mode and windowed flag go back into the framework and the result is 1.
int card3d_dialog_ok(card3d_dialog_model* m) {
    if (!m->changed) return 2;
    card3d_framework().current_driver = m->driver;
    card3d_driver* driver = model_driver(m);
    if (driver) driver->current_device = m->device;
    if (card3d_device_record* device = model_device(m)) {
        device->current_mode = m->mode;
        device->windowed = m->windowed;
    }
    return 1;
}

namespace {

// Besides the model, this keeps the texts of the last list asked for, so the pointer view_text
// returns stays valid until the next view_text call.
struct dialog_view_model {
    card3d_dialog_model model;
    std::vector<std::string> texts;
};

// These adapters cast the opaque pointer back to the dialog_view_model that card3d_driver_dialog
// created.
int view_count(void* p, int list) {
    auto* v = static_cast<dialog_view_model*>(p);
    return static_cast<int>(card3d_dialog_list(&v->model, list).size());
}

const char* view_text(void* p, int list, int index) {
    auto* v = static_cast<dialog_view_model*>(p);
    v->texts = card3d_dialog_list(&v->model, list);
    return index >= 0 && index < static_cast<int>(v->texts.size()) ? v->texts[index].c_str() : "";
}

int view_selected(void* p, int list) { return card3d_dialog_selected(&static_cast<dialog_view_model*>(p)->model, list); }

void view_choose(void* p, int list, int index) {
    card3d_dialog_choose(&static_cast<dialog_view_model*>(p)->model, list, index);
}

}  // namespace

// Returns -1 for a negative answer, card3d_dialog_ok's result for answer 1, and 2 for any other
// answer. view lives on this stack frame, so exposed's pointer is valid only during this call.
int card3d_driver_dialog(int windowed) {
    dialog_view_model view{};
    card3d_dialog_open(&view.model, windowed);
    const plat_card_dialog_model exposed{&view, view_count, view_text, view_selected, view_choose};
    const int answer = plat_card_dialog_show(&exposed);
    if (answer < 0) return -1;
    return answer == 1 ? card3d_dialog_ok(&view.model) : 2;
}
