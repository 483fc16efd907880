// Calls every export of drovik.h with every hostile value of each argument, one argument at a
// time, the others sane, in one engine state given on the command line:
//   before  no world was ever loaded;
//   viewer  a world in viewer mode, with a live entity of every kind;
//   editor  the same world in editor mode;
//   closed  after Drovik_engine_close, every handle left from the closed world.
// After the numeric cases of an export a frame is rendered, so a stored value that is used later
// shows too. The sanitizers or a crash fail the program; it prints what it called.
// With a world, every double an export reads is also given NaN and both infinities with the other
// arguments sane, on fresh fixtures: the export must refuse them with the failure value drovik.h
// gives it and exactly one report, the line "<name>: number out of range" (under the name its checks
// print) or its own refusal from the table below, unless the table of exceptions says why not. Each
// of the two runs writes the exports whose numbers it tried to numbers_tried.txt in its folder:
//   numbers VIEWER_FOLDER EDITOR_FOLDER
// reads both and fails for an export whose numbers neither tried, unless the table of untried
// exports says why.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../common/bmp_writer.h"
#include "../sound/wav_writer.h"
#include "interface_calls.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/surface.h"

#ifndef DROVIK_MD2_FIXTURES
#error "DROVIK_MD2_FIXTURES names the folder of the generated MD2 models"
#endif

namespace {

// The engine state one run tests, picked by the first command-line argument. In before and closed
// there is no world, so handles are NULL, made-up records or handles of a closed world, and only
// viewer and editor try the non-finite numbers.
enum class run_mode { before, viewer, editor, closed };

constexpr int int_min = std::numeric_limits<int>::min();
constexpr int int_max = std::numeric_limits<int>::max();

// Hostile doubles, indexed together with real_labels. Value v of a real argument or of a reals
// element is real_values[v] labelled real_labels[v], so the two arrays must keep the same order
// and length, which is the 9 that value_count and elements_of return.
const double real_values[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e308, -1e308, int_min, int_max, 0, -1};
const char* const real_labels[] = {"NaN", "+inf", "-inf", "1e308", "-1e308", "INT_MIN", "INT_MAX", "0", "-1"};
// Four hostile ints, matching the count of 4 in value_count and elements_of. set_scalar and fill
// index this array with the same value number as the label array.
const long long integer_values[] = {int_min, int_max, 0, -1};
const char* const integer_labels[] = {"INT_MIN", "INT_MAX", "0", "-1"};
// Held as long long so 0xFFFFFFFF fits. They are cast to unsigned int when read, so UINT_MAX and
// 2^31 reach the export unchanged.
const long long unsigned_values[] = {0, 0xFFFFFFFFLL, 0x80000000LL, 0x7FFFFFFFLL};
const char* const unsigned_labels[] = {"0", "UINT_MAX", "2^31", "INT_MAX"};
// The two extremes of an unsigned char and of an unsigned short, each with its label at the same
// index.
const long long byte_values[] = {0, 255};
const char* const byte_labels[] = {"0", "255"};
const long long word_values[] = {0, 65535};
const char* const word_labels[] = {"0", "65535"};
// Sizes a caller states for its buffer: none beyond the buffer is tried.
const long long size_values[] = {int_min, 0, -1};
// No size is positive, so buffer_elements turns each one into a zero-element buffer. For example,
// -1 with per_count 3 gives 0 elements, and call_memory::block then allocates 1 byte, so the
// pointer is never NULL.
const char* const size_labels[] = {"INT_MIN", "0", "-1"};
// Index 0 leaves the pointer NULL, 1 points to "" and 2 to long_text. This is the same order that
// set_scalar uses for text and mutable_text.
const char* const text_labels[] = {"NULL", "empty", "10000 characters"};
// These match handle_value's cases 0 to 3. Case 4 is the sane live handle and has no label,
// because only hostile values are traced.
const char* const handle_labels[] = {"NULL", "another kind", "deleted", "previous world"};
// With no world there are only two hostile handles: NULL, and a pointer to a static array that no
// engine call made.
const char* const no_world_handle_labels[] = {"NULL", "no record"};

// Units of a buffer whose size the caller states.
constexpr int sized_buffer_units = 4;
// The size of the memory window and of the surface. It is also the sane width and height in
// DROVIK_CAMERA_VALUES and the source of the sane 32, 24 for Drovik_camera_move_toward_point_2D.
constexpr int window_width = 64, window_height = 48;

// Built once, so every call with the "10000 characters" value gets the same pointer, or the same
// copy for mutable text.
const std::string long_text(10000, 'w');

// Entities by kind: index kind - 1000, 0 for entity_any, 14 for entity_sound.
constexpr int kind_slots = 15;

// Maps entity_any to 0, entity_sound to 14 and any other kind k to k - 1000. Only kinds whose
// result lies in 0..14 fit entity_set.
int slot_of(int entity) {
    if (entity == entity_any) return 0;
    if (entity == entity_sound) return 14;
    return entity - 1000;
}

// Zero-initialised, so a kind a world cannot hold stays NULL. Editor worlds have no object or 3D
// entities, and restore skips those NULL slots.
struct entity_set {
    DROVIK_HANDLE of[kind_slots] = {};
};

// live holds the current world's fixtures, deleted holds handles of that world whose entities were
// removed, and stale holds handles of the first world built in main. rebuilds counts restore's
// reloads and calls counts every export call; both are printed at the end.
struct state {
    run_mode mode = run_mode::before;
    entity_set live, deleted, stale;
    DROVIK_HANDLE sound = nullptr;  // sounds outlive worlds: one for every world
    DROVIK_WINDOW window = nullptr;
    plat_surface* surface = nullptr;
    int rebuilds = 0;
    long calls = 0;
};

// Written only by count_box and read by reports_now and reported_since to see which boxes a single
// call showed.
int boxes = 0;
std::string last_box;

// The message box handler installed in main. It counts the box, keeps only its text and answers at
// once, Yes to a Yes/No question and OK to anything else, so no call waits for a user.
int count_box(const char*, const char* text, int, int buttons) {
    ++boxes;
    last_box = text ? text : "";
    return buttons == PLAT_BUTTONS_YES_NO || buttons == PLAT_BUTTONS_YES_NO_CANCEL ? PLAT_ANSWER_YES : PLAT_ANSWER_OK;
}

// Given to plat_clock_override so that any wait the engine asks for returns at once.
void no_sleep(uint32_t) {}

// ---- Files the fixtures load, written in the run folder. ----

void write_file(const char* name, const std::string& bytes) {
    // The temporary stream writes the bytes and is closed at the end of this statement, before any
    // fixture loads the file.
    std::ofstream(name, std::ios::binary) << bytes;
}

// Writes every file the fixtures load into the current folder. The 8x8 bitmap cycles through
// palette entries 0 to 3, and the bitmap and the model are each written twice so that
// deleted_entities loads and removes a file different from the live one.
void write_files() {
    bmp_image image;
    image.width = image.height = 8;
    image.bits = 8;
    image.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    for (int i = 0; i < 64; ++i) image.pixels.push_back(static_cast<uint32_t>(i % 4));
    write_file("iface.bmp", bmp_bytes(image));
    write_file("iface_other.bmp", bmp_bytes(image));
    write_file("iface.txt", "some text\n");
    // Reads the generated model whole from the folder fixed at build time by DROVIK_MD2_FIXTURES.
    std::ifstream md2(DROVIK_MD2_FIXTURES "/walker.md2", std::ios::binary);
    const std::string model(std::istreambuf_iterator<char>(md2), {});
    write_file("walker.md2", model);
    write_file("walker_deleted.md2", model);
    wav_test::write_wav("iface.wav", 64);
    // A world of two four-point polygons named floor and wall. build_world finds them with
    // Drovik_polygon_get_handle_using_name, so these names must stay as they are.
    write_file("iface.wld",
               "BEGIN_DESIGN:\n"
               "BEGIN_MODULE: MAIN\n"
               "\tPOLYGON: floor\n\t\tCOLOR: 90 120 60\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n"
               "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n"
               "\t\t\t-50 -50 0 0 0 100\n\t\t\t50 -50 0 1 0 100\n\t\t\t50 50 0 1 1 100\n\t\t\t-50 50 0 0 1 100\n"
               "\tPOLYGON: wall\n\t\tCOLOR: 200 40 40\n\t\tBITMAP: NO_BITMAP\n\t\tTRANSPARENT: -1\n"
               "\t\tROTATED: NO\n\t\tLIGHT_DIMINUTION: 0\n\t\tNUM_OF_POINTS: 4\n"
               "\t\t\t0 0 0 0 0 100\n\t\t\t0 10 0 1 0 100\n\t\t\t5 10 10 1 1 100\n\t\t\t5 0 10 0 1 100\n"
               "END_MODULE: MAIN\n"
               "END_DESIGN:\n");
}

// ---- The entities of a world. ----

bool is_live(DROVIK_HANDLE handle, int entity) {
    // A NULL handle is not live and is never passed to the engine. Each kind asks its own is_
    // query, and entity_any, entity_sound or any other value answers false.
    if (!handle) return false;
    switch (entity) {
    case DROVIK_KIND_CAMERA: return Drovik_camera_is_camera(handle, nullptr);
    case DROVIK_KIND_OBJECT: return Drovik_object_is_object(handle, nullptr);
    case DROVIK_KIND_GROUP: return Drovik_group_is_group(handle, nullptr);
    case DROVIK_KIND_BITMAP: return Drovik_bitmap_is_bitmap(handle, nullptr);
    case DROVIK_KIND_TRACK: return Drovik_track_is_track(handle, nullptr);
    case DROVIK_KIND_ANIMATION: return Drovik_animation_is_animation(handle, nullptr);
    case DROVIK_KIND_BACKGROUND: return Drovik_background_is_background(handle, nullptr);
    case DROVIK_KIND_POLYGON: return Drovik_polygon_is_polygon(handle, nullptr);
    case DROVIK_KIND_POINT: return Drovik_point_is_point(handle, nullptr);
    case DROVIK_KIND_LIGHT: return Drovik_light_is_light(handle, nullptr);
    case DROVIK_KIND_ANIMATION3D: return Drovik_3D_animation_is_3D_animation(handle, nullptr);
    case DROVIK_KIND_SEQUENCE3D: return Drovik_3D_sequence_is_3D_sequence(handle, nullptr);
    default: return false;
    }
}

// The twelve kinds that build_world fills, that deleted_entities checks and that restore checks
// for liveness.
constexpr int fixture_kinds[] = {DROVIK_KIND_CAMERA, DROVIK_KIND_OBJECT, DROVIK_KIND_GROUP, DROVIK_KIND_BITMAP,
                                 DROVIK_KIND_TRACK, DROVIK_KIND_ANIMATION, DROVIK_KIND_BACKGROUND,
                                 DROVIK_KIND_POLYGON, DROVIK_KIND_POINT, DROVIK_KIND_LIGHT,
                                 DROVIK_KIND_ANIMATION3D, DROVIK_KIND_SEQUENCE3D};

// Indexed by kind - 1000. It is called only with members of fixture_kinds.
const char* kind_name(int kind) {
    static const char* const names[] = {"", "camera", "object", "group", "bitmap", "track", "animation",
                                        "background", "polygon", "point", "light", "3D animation", "", "3D sequence"};
    return names[kind - 1000];
}

// A world of the mode with a live entity of every kind it can hold (editor mode has no objects).
entity_set build_world(bool editor) {
    // Loading the world comes first, since every handle below belongs to it. The last argument is
    // 4 for editor mode and 0 for viewer mode.
    entity_set s;
    auto& of = s.of;
    Drovik_engine_load_world("iface.wld", ".", ".", editor ? 4 : 0);
    of[slot_of(DROVIK_KIND_CAMERA)] = Drovik_camera_create("iface_camera");
    // The camera stands at x = -30 and looks along +x toward (0, 5, 5), so rendered frames pass
    // through the world's polygons.
    Drovik_camera_set_location(of[slot_of(DROVIK_KIND_CAMERA)], -30, 5, 5);
    Drovik_camera_point_at(of[slot_of(DROVIK_KIND_CAMERA)], 0, 5, 5);
    of[slot_of(DROVIK_KIND_BITMAP)] = Drovik_bitmap_load("iface.bmp", -1);
    // Three points of three doubles each, which is the count of 3 passed with them.
    const double points[] = {0, 0, 0, 10, 0, 0, 10, 10, 0};
    of[slot_of(DROVIK_KIND_TRACK)] = Drovik_track_create("iface_track", 0, points, 3);
    DROVIK_HANDLE animation = Drovik_animation_create("iface_animation");
    // The same bitmap is added twice, so the animation has two frames.
    Drovik_animation_add_bitmap(animation, 1, of[slot_of(DROVIK_KIND_BITMAP)], -1);
    Drovik_animation_add_bitmap(animation, 1, of[slot_of(DROVIK_KIND_BITMAP)], -1);
    of[slot_of(DROVIK_KIND_ANIMATION)] = animation;
    of[slot_of(DROVIK_KIND_BACKGROUND)] = Drovik_background_create("iface_background", of[slot_of(DROVIK_KIND_BITMAP)]);
    const double location[] = {0, 0, 50};
    of[slot_of(DROVIK_KIND_LIGHT)] = Drovik_light_create("iface_light", location);
    DROVIK_HANDLE group = Drovik_group_create("iface_group");
    of[slot_of(DROVIK_KIND_GROUP)] = group;
    DROVIK_HANDLE wall = Drovik_polygon_get_handle_using_name("wall");
    // The wall goes into the group, so the group that also fills the entity_any slot is not empty.
    Drovik_polygon_set_group(wall, group);
    Drovik_polygon_set_animation(Drovik_polygon_get_handle_using_name("floor"), animation);
    // In editor mode the wall is the polygon fixture, and its first point is the point fixture.
    DROVIK_HANDLE polygon = wall;
    if (!editor) {
        DROVIK_HANDLE object = Drovik_object_create_from_file("walker.md2");
        Drovik_object_set_location(object, 0, 5, 0);
        of[slot_of(DROVIK_KIND_OBJECT)] = object;
        DROVIK_HANDLE animation3d = Drovik_object_get_3D_animation(object);
        of[slot_of(DROVIK_KIND_ANIMATION3D)] = animation3d;
        of[slot_of(DROVIK_KIND_SEQUENCE3D)] = Drovik_3D_sequence_get_first(animation3d);
        // Shape changes work on object polygons in viewer mode.
        polygon = Drovik_object_get_polygon(object, nullptr);
    }
    of[slot_of(DROVIK_KIND_POLYGON)] = polygon;
    of[slot_of(DROVIK_KIND_POINT)] = Drovik_polygon_get_first_point(polygon);
    // Handles typed entity_any get this live group as their sane value.
    of[slot_of(entity_any)] = group;
    return s;
}

// Entities of the current world made and deleted again.
entity_set deleted_entities(const entity_set& live, bool editor) {
    // Each entity is made in the current world and deleted again, so its handle names a removed
    // record of this world. The group is removed with ungroup, and the point is added to the live
    // polygon and then deleted from it.
    entity_set s;
    auto& of = s.of;
    DROVIK_HANDLE camera = Drovik_camera_create("iface_deleted");
    Drovik_camera_delete(camera);
    of[slot_of(DROVIK_KIND_CAMERA)] = camera;
    DROVIK_HANDLE group = Drovik_group_create("iface_deleted");
    Drovik_group_ungroup(group);
    of[slot_of(DROVIK_KIND_GROUP)] = group;
    DROVIK_HANDLE bitmap = Drovik_bitmap_load("iface_other.bmp", -1);
    Drovik_bitmap_unload(bitmap);
    of[slot_of(DROVIK_KIND_BITMAP)] = bitmap;
    const double points[] = {0, 0, 0, 1, 1, 1};
    DROVIK_HANDLE track = Drovik_track_create("iface_deleted", 0, points, 2);
    Drovik_track_delete(track);
    of[slot_of(DROVIK_KIND_TRACK)] = track;
    DROVIK_HANDLE animation = Drovik_animation_create("iface_deleted");
    Drovik_animation_delete(animation);
    of[slot_of(DROVIK_KIND_ANIMATION)] = animation;
    DROVIK_HANDLE background = Drovik_background_create("iface_deleted", live.of[slot_of(DROVIK_KIND_BITMAP)]);
    Drovik_background_delete(background);
    of[slot_of(DROVIK_KIND_BACKGROUND)] = background;
    // The light takes its location from the first three doubles of points.
    DROVIK_HANDLE light = Drovik_light_create("iface_deleted", points);
    Drovik_light_delete(light);
    of[slot_of(DROVIK_KIND_LIGHT)] = light;
    const double record[] = {5, 5, 5, 0, 0, 100};
    DROVIK_HANDLE point = Drovik_polygon_add_point(live.of[slot_of(DROVIK_KIND_POLYGON)], record);
    Drovik_polygon_delete_point(live.of[slot_of(DROVIK_KIND_POLYGON)], point);
    of[slot_of(DROVIK_KIND_POINT)] = point;
    // In editor mode the floor polygon itself is deleted. In viewer mode a second model is loaded,
    // a duplicated sequence is deleted, and then the object and its 3D animation are deleted,
    // keeping the polygon and the animation handles.
    if (editor) {
        DROVIK_HANDLE polygon = Drovik_polygon_get_handle_using_name("floor");
        Drovik_polygon_delete(polygon);
        of[slot_of(DROVIK_KIND_POLYGON)] = polygon;
    } else {
        DROVIK_HANDLE object = Drovik_object_create_from_file("walker_deleted.md2");
        DROVIK_HANDLE polygon = Drovik_object_get_polygon(object, nullptr);
        DROVIK_HANDLE animation3d = Drovik_object_get_3D_animation(object);
        DROVIK_HANDLE sequence = Drovik_3D_sequence_duplicate(animation3d, Drovik_3D_sequence_get_first(animation3d), "gone");
        Drovik_3D_sequence_delete(animation3d, sequence);
        Drovik_object_delete(object);
        Drovik_3D_animation_delete(animation3d);
        of[slot_of(DROVIK_KIND_OBJECT)] = object;
        of[slot_of(DROVIK_KIND_POLYGON)] = polygon;
        of[slot_of(DROVIK_KIND_ANIMATION3D)] = animation3d;
        of[slot_of(DROVIK_KIND_SEQUENCE3D)] = sequence;
    }
    // entity_any's deleted handle is the deleted polygon.
    of[slot_of(entity_any)] = of[slot_of(DROVIK_KIND_POLYGON)];
    // A handle that still answers live is only noted, not failed.
    for (int kind : fixture_kinds) {
        if (is_live(of[slot_of(kind)], kind)) std::printf("note: the deleted %s is still live\n", kind_name(kind));
    }
    return s;
}

// Each call loads the world again, then makes the deleted handles in that new world. A kind
// missing from live is noted unless editor mode cannot hold it, which covers the object and the
// kinds from DROVIK_KIND_ANIMATION3D on.
void build_fixtures(state& s) {
    const bool editor = s.mode == run_mode::editor;
    s.live = build_world(editor);
    s.deleted = deleted_entities(s.live, editor);
    for (int kind : fixture_kinds) {
        if (!s.live.of[slot_of(kind)] && !(editor && (kind == DROVIK_KIND_OBJECT || kind >= DROVIK_KIND_ANIMATION3D))) {
            std::printf("note: the fixtures have no %s\n", kind_name(kind));
        }
    }
}

// Puts the engine back in the mode's state after a call that left it.
void restore(state& s) {
    // Without a world, any world a call loaded is closed, so the next call again sees an empty
    // engine.
    if (s.mode == run_mode::before || s.mode == run_mode::closed) {
        if (!Drovik_engine_is_engine_empty()) Drovik_engine_close();
        return;
    }
    // The world counts as intact only if the engine holds one, its mode matches the run and every
    // non-NULL live fixture still answers its is_ query. Otherwise the fixtures are rebuilt, which
    // also makes new deleted handles.
    bool intact = !Drovik_engine_is_engine_empty() && Drovik_engine_is_editor_mode() == (s.mode == run_mode::editor);
    for (int kind : fixture_kinds) {
        DROVIK_HANDLE handle = s.live.of[slot_of(kind)];
        if (intact && handle && !is_live(handle, kind)) intact = false;
    }
    if (!intact) {
        ++s.rebuilds;
        build_fixtures(s);
    }
}

// ---- The values of one argument. ----

bool is_numeric(arg_type type) {
    // The types whose hostile values are numbers. An export with any such argument gets a frame
    // rendered after its calls, so a stored number that is used later also shows.
    switch (type) {
    case arg_type::integer:
    case arg_type::unsigned_integer:
    case arg_type::real:
    case arg_type::byte:
    case arg_type::word:
    case arg_type::reals:
    case arg_type::integers:
    case arg_type::unsigned_integers:
    case arg_type::bytes:
    case arg_type::camera_values: return true;
    default: return false;
    }
}

// The types passed as pointers to caller memory. make_args sets mutable_text and file_memory
// through set_scalar and the rest through set_buffer.
bool is_buffer(arg_type type) {
    switch (type) {
    case arg_type::reals:
    case arg_type::integers:
    case arg_type::unsigned_integers:
    case arg_type::bytes:
    case arg_type::handles:
    case arg_type::camera_values:
    case arg_type::any_bytes:
    case arg_type::mutable_text:
    case arg_type::file_memory: return true;
    default: return false;
    }
}

// The hostile values of a buffer's elements (after the NULL buffer).
struct element_values {
    const char* const* labels;
    int count;
};

// camera_values reuses the nine real labels, because fill writes the same real_values into its
// doubles. Other buffer types have no element values, so only their NULL case is tried.
element_values elements_of(arg_type type) {
    switch (type) {
    case arg_type::reals:
    case arg_type::camera_values: return {real_labels, 9};
    case arg_type::integers: return {integer_labels, 4};
    case arg_type::unsigned_integers: return {unsigned_labels, 4};
    case arg_type::bytes: return {byte_labels, 2};
    default: return {nullptr, 0};
    }
}

// True when another argument names this one as its size_param. Such an argument takes the size
// values instead of the values of its own type.
bool is_size_param(const interface_export& e, int index) {
    for (int i = 0; i < e.param_count; ++i) {
        if (e.params[i].size_param == index) return true;
    }
    return false;
}

// The number of hostile values for an argument. It must match the label arrays and the tables that
// set_scalar and fill index. For example, reals gives 1 + 9 = 10: NULL, then each real value
// written into every element.
int value_count(const state& s, const interface_export& e, int index) {
    const interface_param& p = e.params[index];
    if (is_size_param(e, index)) return 3;
    switch (p.type) {
    case arg_type::integer: return 4;
    case arg_type::unsigned_integer: return 4;
    case arg_type::real: return 9;
    case arg_type::byte:
    case arg_type::word: return 2;
    case arg_type::text:
    case arg_type::mutable_text: return 3;
    case arg_type::handle: return s.mode == run_mode::before ? 2 : 4;
    case arg_type::window:
    case arg_type::surface:
    case arg_type::any_bytes:
    case arg_type::file_memory:
    case arg_type::handles: return 1;  // NULL
    default: return 1 + elements_of(p.type).count;
    }
}

// Used only by the --trace output, with the same value numbers as value_count.
const char* value_label(const state& s, const interface_export& e, int index, int value) {
    const interface_param& p = e.params[index];
    if (is_size_param(e, index)) return size_labels[value];
    switch (p.type) {
    case arg_type::integer: return integer_labels[value];
    case arg_type::unsigned_integer: return unsigned_labels[value];
    case arg_type::real: return real_labels[value];
    case arg_type::byte: return byte_labels[value];
    case arg_type::word: return word_labels[value];
    case arg_type::text:
    case arg_type::mutable_text: return text_labels[value];
    case arg_type::handle: return s.mode == run_mode::before ? no_world_handle_labels[value] : handle_labels[value];
    default: return value == 0 ? "NULL" : elements_of(p.type).labels[value - 1];
    }
}

// The memory of one call's buffers, each exactly as large as the export is told.
struct call_memory {
    // Blocks are zero-filled and freed when the call_memory goes out of scope after the call.
    // texts keeps the mutable copies alive during the call.
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    std::string texts[max_params];

    void* block(size_t bytes) {
        // A zero-byte request still allocates one byte, so a zero-element buffer is a valid
        // pointer rather than NULL.
        blocks.emplace_back(new unsigned char[bytes > 0 ? bytes : 1]());
        return blocks.back().get();
    }
};

// The default size of 1 covers bytes, any_bytes and mutable_text.
size_t element_size(arg_type type) {
    switch (type) {
    case arg_type::reals: return sizeof(double);
    case arg_type::integers: return sizeof(int);
    case arg_type::unsigned_integers: return sizeof(unsigned);
    case arg_type::handles: return sizeof(DROVIK_HANDLE);
    case arg_type::camera_values: return sizeof(DROVIK_CAMERA_VALUES);
    default: return 1;
    }
}

// Fills a buffer's elements with hostile value `value` (-1: the sane one).
void fill(arg_type type, void* buffer, int elements, int value) {
    // With value -1 the elements get sane values: 1.0, 1, 10u, 128, or a camera of the window's
    // size with identity axes and a 60-degree field of view.
    for (int i = 0; i < elements; ++i) {
        switch (type) {
        case arg_type::reals: static_cast<double*>(buffer)[i] = value < 0 ? 1.0 : real_values[value]; break;
        case arg_type::integers: static_cast<int*>(buffer)[i] = value < 0 ? 1 : static_cast<int>(integer_values[value]); break;
        case arg_type::unsigned_integers:
            static_cast<unsigned*>(buffer)[i] = value < 0 ? 10u : static_cast<unsigned>(unsigned_values[value]);
            break;
        case arg_type::bytes:
            static_cast<unsigned char*>(buffer)[i] = value < 0 ? 128 : static_cast<unsigned char>(byte_values[value]);
            break;
        case arg_type::camera_values: {
            DROVIK_CAMERA_VALUES& v = static_cast<DROVIK_CAMERA_VALUES*>(buffer)[i];
            const double r = value < 0 ? 1.0 : real_values[value];
            // Integer fields cycle through integer_values. For example, value 5 (INT_MIN as a
            // double) gives n = integer_values[1] = INT_MAX.
            const int n = value < 0 ? 1 : static_cast<int>(integer_values[value % 4]);
            v.own_culling_depth = n;
            v.width = value < 0 ? window_width : n;
            v.height = value < 0 ? window_height : n;
            v.culling_depth = v.distance_from_eye = v.absolute_speed = v.friction = v.elasticity = v.max_speed = r;
            v.field_of_view = value < 0 ? 60 : r;
            for (int a = 0; a < 3; ++a) {
                v.location[a] = v.speed[a] = v.force[a] = r;
                v.x_axis[a] = value < 0 ? (a == 0) : r;
                v.y_axis[a] = value < 0 ? (a == 1) : r;
                v.z_axis[a] = value < 0 ? (a == 2) : r;
            }
            break;
        }
        // any_bytes is filled whole in one call and the loop ends there. Handles keep the zeroes
        // of the block, which makes them NULL.
        case arg_type::any_bytes: std::memset(buffer, 'b', static_cast<size_t>(elements)); return;
        default: return;  // handles: NULL
        }
    }
}

// The elements a buffer argument gets: the header's count, or the size the call states.
int buffer_elements(const interface_export& e, int index, const call_args& a) {
    // A fixed buffer takes the header's count. A sized one takes the stated units times per_count;
    // for example the sane 4 units with per_count 3 give 12 elements, and a stated size of 0 or
    // less gives 0. The size slot must already be set.
    const interface_param& p = e.params[index];
    if (p.size_param < 0) return p.elements;
    const long long stated = a.slot[p.size_param].integer;
    return stated > 0 ? static_cast<int>(stated) * p.per_count : 0;
}

DROVIK_HANDLE handle_value(const state& s, int entity, int value) {
    static int not_a_record[16];
    // Before any world, value 1 is the address of this static array, which is not a record the
    // engine made.
    if (s.mode == run_mode::before) return value == 0 ? nullptr : not_a_record;
    const int slot = slot_of(entity);
    switch (value) {
    case 0: return nullptr;
    // "another kind" is the live camera, or the live track when a camera is wanted.
    case 1: return s.live.of[slot_of(entity == DROVIK_KIND_CAMERA ? DROVIK_KIND_TRACK : DROVIK_KIND_CAMERA)];
    case 2: return s.deleted.of[slot];
    case 3: return s.stale.of[slot];
    // The sane value, 4, is the live fixture of the kind, or the one sound for entity_sound.
    default: return entity == entity_sound ? s.sound : s.live.of[slot];
    }
}

// Sets argument `index` to hostile value `value`, or to its sane value when value is -1.
void set_scalar(const state& s, const interface_export& e, int index, int value, call_args& a, call_memory& m) {
    const interface_param& p = e.params[index];
    arg_slot& slot = a.slot[index];
    if (is_size_param(e, index)) {
        // A size argument's sane value is sized_buffer_units, so sized buffers get 4 units.
        slot.integer = value < 0 ? sized_buffer_units : size_values[value];
        return;
    }
    switch (p.type) {
    case arg_type::integer: slot.integer = value < 0 ? 1 : integer_values[value]; break;
    case arg_type::unsigned_integer: slot.integer = value < 0 ? 1 : unsigned_values[value]; break;
    case arg_type::real: slot.real = value < 0 ? 1.0 : real_values[value]; break;
    case arg_type::byte: slot.integer = value < 0 ? 128 : byte_values[value]; break;
    case arg_type::word: slot.integer = value < 0 ? 1 : word_values[value]; break;
    case arg_type::text: {
        const char* const texts[] = {nullptr, "", long_text.c_str()};
        slot.pointer = const_cast<char*>(value < 0 ? "iface" : texts[value]);
        break;
    }
    case arg_type::mutable_text:
        // Value 0 leaves the pointer NULL from the arg_slot default. The other values point into a
        // copy the export may write.
        if (value == 0) break;
        m.texts[index] = value < 0 ? "iface" : value == 1 ? "" : long_text;
        slot.pointer = m.texts[index].data();
        break;
    case arg_type::handle: slot.pointer = handle_value(s, p.entity, value < 0 ? 4 : value); break;
    case arg_type::window: slot.pointer = value < 0 ? s.window : nullptr; break;
    case arg_type::surface: slot.pointer = value < 0 ? s.surface : nullptr; break;
    case arg_type::file_memory:
        // The sane file memory comes from the engine's own loader. A hostile value leaves the
        // pointer NULL.
        if (value < 0) slot.pointer = Drovik_utilities_file_to_memory("iface.txt", nullptr);
        break;
    default: break;
    }
}

void set_buffer(const interface_export& e, int index, int value, call_args& a, call_memory& m) {
    const interface_param& p = e.params[index];
    // Value 0 is the NULL buffer. Any other value v fills the elements with element value v - 1,
    // and -1 stays sane.
    if (value == 0) return;  // NULL
    const int elements = buffer_elements(e, index, a);
    void* buffer = m.block(static_cast<size_t>(elements) * element_size(p.type));
    fill(p.type, buffer, elements, value < 0 ? -1 : value - 1);
    a.slot[index].pointer = buffer;
}

void make_args(const state& s, const interface_export& e, int hostile, int value, call_args& a, call_memory& m) {
    // Scalars are set first so that the size arguments are in their slots before buffer_elements
    // reads them for the buffers.
    for (int i = 0; i < e.param_count; ++i) {
        if (!is_buffer(e.params[i].type) || e.params[i].type == arg_type::mutable_text ||
            e.params[i].type == arg_type::file_memory) {
            set_scalar(s, e, i, i == hostile ? value : -1, a, m);
        }
    }
    for (int i = 0; i < e.param_count; ++i) {
        const arg_type type = e.params[i].type;
        if (is_buffer(type) && type != arg_type::mutable_text && type != arg_type::file_memory) {
            set_buffer(e, i, i == hostile ? value : -1, a, m);
        }
    }
}

void render(const state& s) {
    // Before any world there is no camera fixture, so NULL is passed. In closed mode the camera
    // belongs to the closed world.
    Drovik_engine_render(s.window, s.mode == run_mode::before ? nullptr : s.live.of[slot_of(DROVIK_KIND_CAMERA)]);
}

// ---- Numbers an export must refuse. ----

// Exports that may take a NaN or an infinity in a double, and why.
struct number_exception {
    const char* export_name;
    const char* argument;
    const char* reason;
};

// Export and argument pairs that try_numbers skips. check_number_exceptions fails any row that
// does not name a double some export reads.
const number_exception number_exceptions[] = {
    {"Drovik_engine_create_terrain_from_bitmap", "scale",
     "not read: the terrain is always scaled by 0.0005 on every axis"},
};

// Exports that refuse a number with a report of their own instead of "<name>: number out of range".
struct own_refusal {
    const char* export_name;
    const char* report;
};

// A refusal passes only if no box was shown and the whole text the call added to error.log equals
// one of the export's rows, newline included.
const own_refusal own_refusals[] = {
    {"Drovik_3D_sequence_set_current_frame", "sequence3d_set_current_position: position out of range\n"},
    {"Drovik_animation_factor_speed", "animation_factor_speed: factor out of range !!!\n"},
    {"Drovik_animation_factor_speed", "animation_factor_speed: factor is <=0 !!!\n"},
    {"Drovik_animation_set_speed", "animation_set_speed: speed out of range !!!\n"},
    {"Drovik_animation_set_speed", "animation_set_speed: speed is <=0 !!!\n"},
    {"Drovik_group_light_group", "Drovik_group_light_group: bad direction\n"},
};

// Exports whose numbers neither the viewer nor the editor run can try, and why.
struct untried_export {
    const char* export_name;
    const char* reason;
};

// check_numbers_tried requires that these exports, and only these, appear in neither run's list.
const untried_export untried_exports[] = {
    {"Drovik_camera_set_focus", "not working yet: every call shows its box and answers 0.0, so no call succeeds"},
    {"Drovik_camera_modify_focus", "not working yet: every call shows its box and answers 0.0, so no call succeeds"},
};

// Sane arguments for exports that refuse the common ones (1, "iface", arrays of ones), so that
// their numbers are tried on calls that otherwise succeed: an integer, a text, or the array.
struct sane_argument {
    const char* export_name;
    const char* argument;
    long long integer;
    const char* text;
    std::vector<double> reals;
};

const std::vector<double> identity3 = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const std::vector<double> identity4 = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

const std::vector<double> x_axis = {1, 0, 0}, y_axis = {0, 1, 0}, z_axis = {0, 0, 1};

// Matched by export name and parameter name. A reals entry is copied into the buffer make_args
// already allocated, so the buffer must hold at least as many elements as the entry has.
const sane_argument sane_arguments[] = {
    {"Drovik_camera_move", "space_flag", 0, nullptr, {}},
    // The window's middle shows the wall.
    {"Drovik_camera_move_toward_point_2D", "x", window_width / 2, nullptr, {}},
    {"Drovik_camera_move_toward_point_2D", "y", window_height / 2, nullptr, {}},
    {"Drovik_camera_set_axis_system", "x_axis", 0, nullptr, x_axis},
    {"Drovik_camera_set_axis_system", "y_axis", 0, nullptr, y_axis},
    {"Drovik_camera_set_axis_system", "z_axis", 0, nullptr, z_axis},
    {"Drovik_object_set_axis_system", "x_axis", 0, nullptr, x_axis},
    {"Drovik_object_set_axis_system", "y_axis", 0, nullptr, y_axis},
    {"Drovik_object_set_axis_system", "z_axis", 0, nullptr, z_axis},
    {"Drovik_group_rotate_to_match_axis_system", "x_axis", 0, nullptr, x_axis},
    {"Drovik_group_rotate_to_match_axis_system", "y_axis", 0, nullptr, y_axis},
    {"Drovik_group_rotate_to_match_axis_system", "z_axis", 0, nullptr, z_axis},
    // The point is read with centre kind 3 only.
    {"Drovik_object_rotate_including_sons", "center_kind", 3, nullptr, {}},
    {"Drovik_engine_add_world", "world_file", 0, "iface.wld", {}},
    {"Drovik_engine_add_world", "world_folder", 0, ".", {}},
    {"Drovik_engine_add_world", "bitmaps_folder", 0, ".", {}},
    {"Drovik_engine_create_terrain_from_bitmap", "bitmap_file", 0, "iface.bmp", {}},
    {"Drovik_sound_load", "file", 0, "iface.wav", {}},
    // Answers that a refusal gives too (a distance of 0, points on no plane) tell nothing.
    {"Drovik_math_get_square_distance", "p2", 0, nullptr, {1, 1, 20}},
    {"Drovik_math_get_distance", "p2", 0, nullptr, {1, 1, 20}},
    {"Drovik_math_does_segment_intersect_plane", "p2", 0, nullptr, {-2, -2, -2}},
    {"Drovik_math_points_to_plane", "p2", 0, nullptr, {1, 20, 1}},
    {"Drovik_math_points_to_plane", "p3", 0, nullptr, {1, 1, 20}},
    // Matrices that cannot be inverted, boxes and lines of one point and triangles of one point are
    // refused.
    {"Drovik_polygon_rotate", "matrix", 0, nullptr, identity3},
    {"Drovik_group_rotate_using_matrix", "matrix", 0, nullptr, identity3},
    {"Drovik_group_transform_using_matrix4x4", "matrix", 0, nullptr, identity4},
    {"Drovik_polygon_wrap_a_bitmap_fixed", "high", 0, nullptr, {20, 20, 20}},
    {"Drovik_group_wrap_a_bitmap_fixed", "high", 0, nullptr, {20, 20, 20}},
    {"Drovik_group_rotate_around_line", "line_b", 0, nullptr, {1, 1, 20}},
    {"Drovik_group_rotate_around_line_to_match_polygon", "line_b", 0, nullptr, {1, 1, 20}},
    {"Drovik_math_get_distance_between_point_and_line", "line_p2", 0, nullptr, {1, 1, 20}},
    {"Drovik_math_get_closest_point_on_line", "line_p2", 0, nullptr, {1, 1, 20}},
    {"Drovik_math_is_clockwise", "p2", 0, nullptr, {1, 20, 1}},
    {"Drovik_math_is_clockwise", "p3", 0, nullptr, {1, 1, 20}},
};

// Runs after make_args and before put_number, so a sane override is in place when a non-finite
// number replaces the doubles of the argument under test.
void put_sane_arguments(const interface_export& e, call_args& a) {
    for (const sane_argument& x : sane_arguments) {
        if (std::string_view(x.export_name) != e.name) continue;
        for (int i = 0; i < e.param_count; ++i) {
            if (std::string_view(e.params[i].name) != x.argument) continue;
            if (e.params[i].type == arg_type::reals) {
                std::copy(x.reals.begin(), x.reals.end(), static_cast<double*>(a.pointer(i)));
            } else if (x.text) {
                a.slot[i].pointer = const_cast<char*>(x.text);
            } else {
                a.slot[i].integer = x.integer;
            }
        }
    }
}

// The three numbers try_numbers puts into each double, with their labels at the same index.
const double non_finite_values[] = {std::nan(""), HUGE_VAL, -HUGE_VAL};
const char* const non_finite_labels[] = {"NaN", "+inf", "-inf"};

// number_failures collects the failures of the whole run, printed at the end of main.
// numbers_tried lists the exports whose sane call succeeded.
std::vector<std::string> number_failures;
std::vector<std::string> numbers_tried;

bool is_number_exception(const char* export_name, const char* argument) {
    for (const number_exception& x : number_exceptions) {
        if (std::string_view(x.export_name) == export_name && std::string_view(x.argument) == argument) return true;
    }
    return false;
}

// What the engine has reported so far: boxes shown and the length of error.log.
struct reports {
    // A snapshot taken just before a call; a missing error.log counts as length 0.
    int boxes;
    uintmax_t log_bytes;
};

reports reports_now() {
    std::error_code error;
    const uintmax_t bytes = std::filesystem::file_size("error.log", error);
    return {boxes, error ? 0 : bytes};
}

// What was reported since `before`: the lines added to error.log, and the text of each box shown
// (one box at most is kept: more count as several reports).
struct reported_text {
    std::string log;
    int boxes = 0;
    std::string box;
};

// Reads only the bytes appended since the snapshot; for example, a log that grew from 120 to 160
// bytes yields its last 40. Box text is the latest box alone, while boxes counts them all.
reported_text reported_since(const reports& before) {
    reported_text r;
    const reports now = reports_now();
    if (now.log_bytes > before.log_bytes) {
        std::ifstream log("error.log", std::ios::binary);
        log.seekg(static_cast<std::streamoff>(before.log_bytes));
        r.log.assign(std::istreambuf_iterator<char>(log), {});
    }
    r.boxes = now.boxes - before.boxes;
    if (r.boxes > 0) r.box = last_box;
    return r;
}

// Puts x into every double the call's argument `index` holds.
void put_number(const interface_export& e, int index, double x, call_args& a) {
    // For camera_values only the first element's doubles change, and its integer fields keep their
    // sane values.
    switch (e.params[index].type) {
    case arg_type::real: a.slot[index].real = x; break;
    case arg_type::reals: std::fill_n(static_cast<double*>(a.pointer(index)), buffer_elements(e, index, a), x); break;
    case arg_type::camera_values: {
        DROVIK_CAMERA_VALUES& v = *static_cast<DROVIK_CAMERA_VALUES*>(a.pointer(index));
        v.culling_depth = v.distance_from_eye = v.field_of_view = v.absolute_speed = x;
        v.friction = v.elasticity = v.max_speed = x;
        for (double* vector : {v.location, v.x_axis, v.y_axis, v.z_axis, v.speed, v.force}) std::fill_n(vector, 3, x);
        break;
    }
    default: break;
    }
}

// One call on fresh fixtures, a frame drawn, with every argument sane, or with x in every double of
// argument `index`: its answer, and what the engine reported.
reported_text call_reported(state& s, const interface_export& e, int index, double x, call_args& a) {
    // Every call gets a freshly loaded world and a frame already drawn, so no earlier call's state
    // affects this one. The report snapshot is taken just before the call, so only its own reports
    // count.
    build_fixtures(s);
    render(s);
    call_memory m;
    make_args(s, e, -1, -1, a, m);
    put_sane_arguments(e, a);
    if (index >= 0) put_number(e, index, x, a);
    const reports before = reports_now();
    e.call(a);
    ++s.calls;
    reported_text reported = reported_since(before);
    restore(s);
    return reported;
}

// True when at least one parameter is flagged reads_doubles.
bool reads_doubles(const interface_export& e) {
    for (int i = 0; i < e.param_count; ++i) {
        if (e.params[i].reads_doubles) return true;
    }
    return false;
}

bool is_own_refusal(const char* export_name, const reported_text& r) {
    for (const own_refusal& x : own_refusals) {
        if (std::string_view(x.export_name) == export_name && r.boxes == 0 && r.log == x.report) return true;
    }
    return false;
}

// What is wrong with a refusal of a number: its answer, then its report.
std::string refusal_fault(const interface_export& e, const call_args& a, const reported_text& r) {
    // The answer is judged before the report. A void export has answered false, so only its report
    // counts. NaN failure values are compared with isnan, because NaN never equals itself.
    if (a.answered && !e.has_failure) return "drovik.h gives no failure value";
    if (a.answered && a.gave_pointer && a.address) return "answered a pointer, not NULL";
    if (a.answered && !a.gave_pointer && a.number != e.failure && !(std::isnan(a.number) && std::isnan(e.failure))) {
        char text[96];
        std::snprintf(text, sizeof text, "answered %.17g, not its failure value %.17g", a.number, e.failure);
        return text;
    }
    const std::string expected = std::string(e.check_name) + ": number out of range\n";
    // An empty string means the refusal is correct: one line under check_name with no box, or a
    // row of own_refusals.
    if ((r.boxes == 0 && r.log == expected) || is_own_refusal(e.name, r)) return "";
    if (r.boxes == 0 && r.log.empty()) return "taken without a report";
    return "reported \"" + r.log + (r.boxes ? "\" and the box \"" + r.box : "") + "\", not \"" + expected + "\"";
}

// Tries NaN and both infinities in each double the export reads, with its other arguments sane.
// An export whose sane call is reported, or answered with NULL, cannot succeed in this mode and is
// left untried; the others go on the list of exports tried.
void try_numbers(state& s, const interface_export& e) {
    // The sane call comes first. If it reports anything or answers NULL, the export cannot succeed
    // in this mode and is not listed, so the other mode's run must try it.
    if (!reads_doubles(e)) return;
    call_args sane;
    const reported_text sane_reports = call_reported(s, e, -1, 0, sane);
    if (sane_reports.boxes > 0 || !sane_reports.log.empty() || (sane.gave_pointer && !sane.address)) return;
    numbers_tried.push_back(e.name);
    // Each double argument is tried with each of the three values, each on a new world, so one
    // export costs up to 1 + 3 × (double arguments) world loads.
    for (int i = 0; i < e.param_count; ++i) {
        if (!e.params[i].reads_doubles || is_number_exception(e.name, e.params[i].name)) continue;
        for (int v = 0; v < 3; ++v) {
            call_args hostile;
            const reported_text r = call_reported(s, e, i, non_finite_values[v], hostile);
            const std::string fault = refusal_fault(e, hostile, r);
            if (fault.empty()) continue;
            number_failures.push_back(std::string(e.name) + " " + e.params[i].name + " = " + non_finite_labels[v] + ": " +
                                      fault);
        }
    }
}

// Every row of the exceptions names an export and a double it reads.
void check_number_exceptions() {
    // A row whose export is missing, or whose argument is not a double that export reads, becomes
    // a failure.
    for (const number_exception& x : number_exceptions) {
        bool found = false;
        for (size_t i = 0; i < interface_export_count && !found; ++i) {
            const interface_export& e = interface_exports[i];
            if (std::string_view(e.name) != x.export_name) continue;
            for (int p = 0; p < e.param_count; ++p) {
                found = found || (e.params[p].reads_doubles && std::string_view(e.params[p].name) == x.argument);
            }
        }
        if (!found) number_failures.push_back(std::string("the exceptions name ") + x.export_name + " " + x.argument +
                                              ", not a double an export reads");
    }
}

// The exports whose numbers a run tried, one a line, in its folder.
constexpr const char* tried_list = "numbers_tried.txt";

// Written to the current folder. main removes the old list at start, so a run that stops early
// leaves no list and check_numbers_tried reports it.
void write_numbers_tried() {
    std::ofstream out(tried_list);
    for (const std::string& name : numbers_tried) out << name << '\n';
}

bool is_untried_export(std::string_view name) {
    for (const untried_export& x : untried_exports) {
        if (name == x.export_name) return true;
    }
    return false;
}

// Over the lists of the viewer and the editor run: each export that reads doubles had its numbers
// tried in one of them, or the table of untried exports names it (and only then).
int check_numbers_tried(const std::string& viewer_folder, const std::string& editor_folder) {
    std::vector<std::string> failures;
    std::vector<std::string> tried;
    for (const std::string& folder : {viewer_folder, editor_folder}) {
        std::ifstream in(folder + "/" + tried_list);
        if (!in) failures.push_back("no " + std::string(tried_list) + " in " + folder + ": did its run finish?");
        for (std::string name; std::getline(in, name);) tried.push_back(name);
    }
    size_t readers = 0;
    for (size_t i = 0; i < interface_export_count; ++i) {
        const interface_export& e = interface_exports[i];
        if (!reads_doubles(e)) continue;
        ++readers;
        const bool was_tried = std::find(tried.begin(), tried.end(), e.name) != tried.end();
        if (!was_tried && !is_untried_export(e.name)) {
            failures.push_back(std::string(e.name) + ": its numbers were tried in neither viewer nor editor mode");
        }
        if (was_tried && is_untried_export(e.name)) {
            failures.push_back(std::string(e.name) + ": its numbers were tried, yet the table of untried exports names it");
        }
    }
    for (const untried_export& x : untried_exports) {
        bool found = false;
        for (size_t i = 0; i < interface_export_count && !found; ++i) {
            found = std::string_view(interface_exports[i].name) == x.export_name && reads_doubles(interface_exports[i]);
        }
        if (!found) failures.push_back(std::string("the table of untried exports names ") + x.export_name +
                                       ", which reads no double");
    }
    std::printf("interface numbers: %zu exports read doubles, %zu untried by design\n", readers,
                std::size(untried_exports));
    for (const std::string& failure : failures) std::printf("FAILED: %s\n", failure.c_str());
    return failures.empty() ? 0 : 1;
}

void run_export(state& s, const interface_export& e, bool trace) {
    // The name is flushed before any call, so after a crash the output ends at the export that
    // caused it.
    std::printf("%s\n", e.name);
    std::fflush(stdout);
    // try_numbers uses its own fresh worlds. The hostile calls below then reuse the fixtures of
    // the last world, which restore rebuilds only when a call broke it.
    if (s.mode == run_mode::viewer || s.mode == run_mode::editor) try_numbers(s, e);
    bool numeric = false;
    auto call = [&](int hostile, int value) {
        call_args a;
        call_memory m;
        make_args(s, e, hostile, value, a, m);
        if (trace) {
            std::printf("  %s = %s\n", hostile < 0 ? "-" : e.params[hostile].name,
                        hostile < 0 ? "-" : value_label(s, e, hostile, value));
            std::fflush(stdout);
        }
        e.call(a);
        ++s.calls;
        restore(s);
    };
    // An export with no parameters is called once with nothing hostile.
    if (e.param_count == 0) {
        call(-1, -1);
    }
    for (int i = 0; i < e.param_count; ++i) {
        const int count = value_count(s, e, i);
        for (int v = 0; v < count; ++v) {
            call(i, v);
        }
        numeric = numeric || is_numeric(e.params[i].type);
    }
    // One frame after all calls, then restore in case rendering left the world changed.
    if (numeric) {
        render(s);
        restore(s);
    }
}

const char* mode_name(run_mode m) {
    switch (m) {
    case run_mode::before: return "before any world";
    case run_mode::viewer: return "viewer mode";
    case run_mode::editor: return "editor mode";
    default: return "after close";
    }
}

}  // namespace

// Reads the returned buffer to its end and then frees it through the engine, so a buffer that was
// already freed or unterminated shows up when it is read.
void call_args::result(char* buffer) {
    result<const void*>(buffer);
    touched += buffer ? std::strlen(buffer) : 0;
    Drovik_utilities_free_file_memory(buffer);
}

int main(int argc, char** argv) {
    state s;
    const std::string_view given = argc > 1 ? argv[1] : "";
    // The numbers check needs exactly two folders and touches no engine.
    if (given == "numbers" && argc == 4) return check_numbers_tried(argv[2], argv[3]);
    if (given == "viewer") s.mode = run_mode::viewer;
    else if (given == "editor") s.mode = run_mode::editor;
    else if (given == "closed") s.mode = run_mode::closed;
    else if (given != "before") {
        std::fprintf(stderr, "usage: interface_test before|viewer|editor|closed [--trace] [--from EXPORT]\n"
                             "       interface_test numbers VIEWER_FOLDER EDITOR_FOLDER\n");
        return 2;
    }
    bool trace = false;
    std::string_view from;
    // --from starts at the named export in table order, including it. Options are read only after
    // the mode argument.
    for (int i = 2; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--trace") trace = true;
        if (std::string_view(argv[i]) == "--from" && i + 1 < argc) from = argv[++i];
    }
    // Removes the list left by an earlier run, so only a finished viewer or editor run leaves one.
    std::filesystem::remove(tried_list);
    // Boxes go to count_box and waits end at once, so a run never blocks.
    plat_message_box_set_headless(false);
    plat_message_box_set_handler(count_box);
    plat_clock_override(nullptr, no_sleep);
    write_files();
    s.window = plat_window_create_memory(window_width, window_height);
    s.surface = plat_surface_create(window_width, window_height);

    // A viewer world is built first and kept as the stale set, so the fixtures built next replace
    // it and its handles become those of a previous world.
    if (s.mode != run_mode::before) {
        // A first world leaves the handles of a previous world.
        s.stale = build_world(false);
        s.stale.of[slot_of(entity_any)] = s.stale.of[slot_of(DROVIK_KIND_POLYGON)];
        const run_mode wanted = s.mode;
        // Closed mode builds its fixtures as a viewer world and then closes the engine, so every
        // handle it passes comes from a closed world.
        if (s.mode == run_mode::closed) s.mode = run_mode::viewer;
        build_fixtures(s);
        render(s);
        // One sound is loaded in viewer and editor runs and used by every later world.
        if (wanted != run_mode::closed) s.sound = Drovik_sound_load("iface.wav", nullptr, 1);
        s.mode = wanted;
        if (s.mode == run_mode::closed) Drovik_engine_close();
    }

    bool started = from.empty();
    size_t exports = 0;
    for (size_t i = 0; i < interface_export_count; ++i) {
        started = started || from == interface_exports[i].name;
        if (!started) continue;
        run_export(s, interface_exports[i], trace);
        ++exports;
    }
    // The engine is closed before the window and surface it was given are destroyed.
    Drovik_engine_close();
    plat_surface_destroy(s.surface);
    plat_window_destroy(s.window);
    std::printf("interface %s: %zu exports, %ld calls, %d worlds rebuilt, %d boxes\n",
                mode_name(s.mode), exports, s.calls, s.rebuilds, boxes);
    // Only the world modes try numbers, so only they write the list for the numbers check.
    if (s.mode == run_mode::viewer || s.mode == run_mode::editor) write_numbers_tried();
    check_number_exceptions();
    for (const std::string& failure : number_failures) std::printf("FAILED: %s\n", failure.c_str());
    return number_failures.empty() ? 0 : 1;
}
