// Reader of world text files: a forward scanner over the whole text, one reader per block.
#include <algorithm>
#include <dirent.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/text_world.h"
#include "formats/world_formats.h"
#include "foundation/engine_globals.h"
#include "foundation/errors.h"
#include "foundation/files.h"
#include "foundation/memory.h"
#include "foundation/registry.h"
#include "foundation/strings.h"
#include "platform/numbers.h"
#include "render/software/background.h"
#include "world/animation.h"
#include "world/blending.h"
#include "world/bsp_node.h"
#include "world/camera.h"
#include "world/chase.h"
#include "world/colour.h"
#include "world/dynamic_object.h"
#include "world/engine_state.h"
#include "world/light.h"
#include "world/object_module.h"
#include "world/polygon.h"
#include "world/polygon_geometry.h"
#include "world/track.h"
#include "world/world_order.h"

namespace {

// The window every block search is held to: the block's own closing line may lie further on, and
// block_window then widens it, but it never shrinks below these 8000 characters or the text's end.
constexpr size_t window_size = 8000;
// The fewest points a polygon may have, checked once when NUM_OF_POINTS: is read and again in
// polygon_fill_read_values after repeated points are dropped.
constexpr int polygon_min_points = 3;

// Every message of the reader passes the flag of text_world_report_errors, so clearing it silences
// the reports while each reader still returns the same result.
void report(int kind, const std::string& text) {
    if (text_world_report_errors()) report_error(kind, text.c_str());
}

// The scan of one file: the cursor, and the window end no search of the current block passes.
// Words are views into the text; numbers are converted where they stand. A NUL follows the text.
struct scan {
    std::string_view text;
    size_t pos = 0;
    // No search, word or number reaches past limit. window_guard narrows it for one block, and
    // read_design_items widens it back to the whole text before each top item.
    size_t limit = 0;

    // Every byte up to the space counts as a blank, so tabs, line ends and other control
    // characters all separate words.
    void skip_blanks() {
        while (pos < limit && static_cast<unsigned char>(text[pos]) <= ' ') ++pos;
    }
    // A word runs to the next blank or the window end; at the end it is empty, which the readers
    // take as a missing field. The view points into the loaded buffer and lives only as long as
    // it.
    std::string_view view() {
        skip_blanks();
        const size_t start = pos;
        while (pos < limit && static_cast<unsigned char>(text[pos]) > ' ') ++pos;
        return text.substr(start, pos - start);
    }
    std::string word() { return std::string(view()); }
    // The same word view() would give, with the cursor put back, so a reader can choose its branch
    // before consuming anything.
    std::string_view peek() {
        const size_t keep = pos;
        const std::string_view w = view();
        pos = keep;
        return w;
    }
    // The next word as a number of type T; a word that is no such number is passed over.
    template <typename T>
    bool number(T& out) {
        skip_blanks();
        const char* start = text.data() + pos;
        const char* end = text.data() + limit;
        // A leading '+' is allowed, but not in front of another sign.
        const char* first = start + 1 < end && start[0] == '+' && start[1] != '+' && start[1] != '-' ? start + 1 : start;
        T value{};
        // from_chars takes no leading '+', hence the skip above; for double it also parses words
        // such as "inf", which finite() then refuses.
        const auto [stop, error] = std::from_chars(first, end, value);
        // The number must fill its whole word: "12abc" parses 12 but stops at 'a', which is no
        // blank, so it fails. The step is counted from start, so a skipped '+' is passed as well.
        if (error == std::errc() && (stop == end || static_cast<unsigned char>(*stop) <= ' ') && finite(value)) {
            pos += static_cast<size_t>(stop - start);
            out = value;
            return true;
        }
        // A failed word is consumed, so the cursor stands past it, which is where the error dump
        // of a failed file then points.
        view();
        return false;
    }
    // Moves past the next occurrence of the keyword inside the window.
    bool find(std::string_view keyword) {
        if (pos >= limit) return false;
        // The match must lie wholly before the limit, as the text is cut there, so a keyword
        // running over the window end is not found. Whatever stands between cursor and keyword is
        // passed over unread.
        const size_t at = text.substr(0, limit).find(keyword, pos);
        if (at == std::string::npos) return false;
        pos = at + keyword.size();
        return true;
    }
    // The next occurrence of a closing keyword at or after the cursor. Each keyword's last answer is
    // kept: while the cursor has not passed it, it still holds, so every keyword is looked for
    // once over the whole file however many blocks ask.
    size_t next_closing(std::string_view keyword) {
        // Entries are found by keyword, so each distinct closing keyword keeps one entry for the
        // life of the scan.
        auto found = std::find_if(closings.begin(), closings.end(), [&](const closing& c) { return c.keyword == keyword; });
        if (found == closings.end()) found = closings.insert(closings.end(), {keyword, std::string::npos, 0});
        // Searched again when the cursor stands before where the last search began, or past what
        // it found. Example: END_CAMERA: found at 5000 from 100 serves a block starting at 4000; a
        // block at 5200 searches again from 5200. A cached npos with the cursor past its start
        // still holds.
        if (pos < found->from || (found->at != std::string::npos && found->at < pos)) {
            found->from = pos;
            // This search runs over the whole text, not the window, since its answer decides the
            // window.
            found->at = text.find(keyword, pos);
        }
        return found->at;
    }
    // Leaves the cursor at the start of the next line, or at the limit when no line end lies
    // inside the window.
    void skip_line() {
        while (pos < limit && text[pos] != '\n') ++pos;
        if (pos < limit) ++pos;
    }
    // Whether only blanks stand before the end of the line.
    bool line_ended() {
        // Looks ahead without moving the cursor, and stops at the window end as well, so a line
        // cut by the limit counts as ended.
        size_t p = pos;
        while (p < limit && text[p] != '\n' && static_cast<unsigned char>(text[p]) <= ' ') ++p;
        return p >= limit || text[p] == '\n';
    }

private:
    // The two overloads let number() refuse infinite or NaN doubles while any long that from_chars
    // gives is accepted.
    static bool finite(double v) { return std::isfinite(v); }
    static bool finite(long) { return true; }
    struct closing {
        std::string_view keyword;
        size_t from;  // where the search started
        size_t at;    // what it found
    };
    // The cached closing searches, one per keyword asked for in this scan.
    std::vector<closing> closings;
};

// The window of a block: 8000 characters, and at least up to the end of the line holding the
// first of the closing keywords.
size_t block_window(scan& s, std::initializer_list<std::string_view> closing) {
    // The nearest of the closing keywords. Example: cursor at 100 with END_CAMERA: at 20000 gives
    // the end of that line; with it at 3000 the plain window 100..8100 stands, as the larger limit
    // wins. With none found the window is 8000 characters, capped at the text end.
    size_t end = std::string::npos;
    for (std::string_view k : closing) end = std::min(end, s.next_closing(k));
    size_t limit = std::min(s.text.size(), s.pos + window_size);
    if (end != std::string::npos) {
        const size_t line_end = s.text.find('\n', end);
        // The limit takes the newline itself, so skip_line after the closing word can pass it.
        limit = std::max(limit, line_end == std::string::npos ? s.text.size() : line_end + 1);
    }
    return limit;
}

// Narrows the limit for one block and puts the outer limit back on every return of the block
// reader, failures included.
struct window_guard {
    scan& s;
    size_t saved;
    window_guard(scan& sc, std::initializer_list<std::string_view> closing) : s(sc), saved(sc.limit) {
        s.limit = block_window(s, closing);
    }
    ~window_guard() { s.limit = saved; }
};

// An upper-case copy, used where words are compared without case.
std::string upper(std::string_view w) {
    std::string u(w);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Equality without case, against a keyword written in upper case.
bool upper_equals(std::string_view w, std::string_view keyword) {
    // Only w is folded, so the keyword must be written in upper case: "end_module:" matches
    // "END_MODULE:".
    return w.size() == keyword.size() &&
           std::equal(w.begin(), w.end(), keyword.begin(),
                      [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
}

bool read_double(scan& s, double& out) { return s.number(out); }

bool read_int(scan& s, int& out) {
    long v = 0;
    // A value beyond int fails instead of wrapping: 3000000000 is refused.
    if (!s.number(v) || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

bool read_doubles(scan& s, double* out, int n) {
    for (int i = 0; i < n; ++i) {
        if (!read_double(s, out[i])) return false;
    }
    return true;
}

// Always false, so a reader can return it directly; the message names the block and the field.
bool field_failed(const char* block, const char* field) {
    report(2, plat_format("%s: faild to read %s\n", block, field));
    return false;
}

// Finds the keyword and reads `n` numbers after it.
bool keyword_doubles(scan& s, const char* block, const char* keyword, double* out, int n) {
    // The keyword is searched forward in the window, so unknown words before it are skipped; a
    // missing keyword and a bad number both report the keyword.
    if (!s.find(keyword) || !read_doubles(s, out, n)) return field_failed(block, keyword);
    return true;
}

bool keyword_word(scan& s, const char* block, const char* keyword, std::string& out) {
    if (!s.find(keyword)) return field_failed(block, keyword);
    out = s.word();
    // An empty word means the window ended right after the keyword.
    if (out.empty()) return field_failed(block, keyword);
    return true;
}

// Per-load state.
struct load_state {
    std::string directory;
    // files[0] is the main file; read_include_file appends the others unread and read_all_files
    // reads them in order.
    std::vector<std::pair<std::string, bool>> files;  // name as written, read flag
    // ATMOSPHERE: and DEFAULT_COLOR: may each be given once per load, over all its files.
    bool atmosphere_allowed = true;
    bool default_colour_allowed = true;
    // Keeps a later ATMOSPHERE: from overwriting the default colour a DEFAULT_COLOR: set.
    bool default_colour_given = false;
    // Compared in read_design_items with the count read_text takes before reading.
    int polygon_items = 0;     // in the current file
    int items_of_load = 0;     // in every file of the load: the progress steps
};

// Set and restored by run_load; the block readers dereference it, so they run only inside a load.
load_state* current = nullptr;

// ------------------------------------------------------------- sounds

std::vector<std::string>& kept_sounds() {
    // The sound blocks read, as text; cleared in run_load for a fresh world, cut back after a
    // scratch load, handed out by text_world_kept_sounds.
    static std::vector<std::string> blocks;
    return blocks;
}

int default_sound_reader(const char* text, const char*, int* used) {
    // Exactly nine words in this order; a null entry accepts any word, e.g. "SOUND: bell
    // OBJECT_TYPE: a OBJECT_NAME: b FILE_NAME: bell.wav END_SOUND:".
    static const char* const order[] = {"SOUND:", nullptr, "OBJECT_TYPE:", nullptr, "OBJECT_NAME:", nullptr,
                                        "FILE_NAME:", nullptr, "END_SOUND:"};
    scan s;
    // The view runs to the NUL read_text keeps after the text; read_sound passes the text from the
    // block's SOUND: word.
    s.text = text;
    s.limit = s.text.size();
    std::string name;
    for (int i = 0; i < 9; ++i) {
        const std::string w = s.word();
        if (w.empty() || (order[i] && w != order[i])) return -1;
        if (i == 1) name = w;
    }
    // The block runs to the end of its closing line.
    s.skip_line();
    // The kept block holds the text from SOUND: through the end of the closing line, with anything
    // else on that line.
    kept_sounds().emplace_back(s.text.substr(0, s.pos));
    s.skip_blanks();
    *used = static_cast<int>(s.pos);
    return 0;
}

// The reader read_sound calls; text_world_set_sound_reader replaces it.
sound_block_reader sound_reader = default_sound_reader;

// ------------------------------------------------------------- scene lines

bool read_colour(scan& s, const char* block, int rgb[3]) {
    // Three integers in 0..255; any other value fails, reported as "color".
    for (int i = 0; i < 3; ++i) {
        if (!read_int(s, rgb[i]) || rgb[i] < 0 || rgb[i] > 255) return field_failed(block, "color");
    }
    return true;
}

bool read_atmosphere(scan& s) {
    // A line item: the window reaches at least to the end of the line the cursor is on.
    window_guard w(s, {"\n"});
    if (!current->atmosphere_allowed) {
        report(2, text_world_texts::two_atmospheres);
        return false;
    }
    int rgb[3];
    if (!read_colour(s, "read_atmosphere", rgb)) return false;
    double fog = engine_state.atmospheric_intensity;
    // The brightness is kept negated: the file holds the value the interface gives.
    int light = -engine_state.brightness;
    // FOG: and LIGHT: may follow on the same line, in either order, each optional; any other word
    // fails. Example: "ATMOSPHERE: 10 20 30 LIGHT: 4" stores brightness -4 and leaves the fog as
    // it was.
    for (std::string word = s.line_ended() ? "" : s.word(); !word.empty(); word = s.line_ended() ? "" : s.word()) {
        const std::string u = upper(word);
        if (u == "FOG:") {
            if (!read_double(s, fog)) return field_failed("read_atmosphere", "FOG:");
        } else if (u == "LIGHT:") {
            if (!read_int(s, light) || light < -16 || light > 16) return field_failed("read_atmosphere", "LIGHT:");
        } else {
            return field_failed("read_atmosphere", word.c_str());
        }
    }
    // Nothing is stored until the whole line has parsed, so a failed line leaves engine_state and
    // the once-only flag untouched.
    engine_state.atmosphere_red = rgb[0];
    engine_state.atmosphere_green = rgb[1];
    engine_state.atmosphere_blue = rgb[2];
    // Without an earlier DEFAULT_COLOR: the atmosphere colour becomes the default colour as well.
    if (!current->default_colour_given) {
        engine_state.default_atmosphere_red = rgb[0];
        engine_state.default_atmosphere_green = rgb[1];
        engine_state.default_atmosphere_blue = rgb[2];
    }
    engine_state.atmospheric_intensity = fog;
    engine_state.brightness = -light;
    current->atmosphere_allowed = false;
    return true;
}

// Sets only the default colour, once per load; a later ATMOSPHERE: no longer overwrites it.
bool read_default_color(scan& s) {
    window_guard w(s, {"\n"});
    if (!current->default_colour_allowed) {
        report(2, text_world_texts::two_default_colours);
        return false;
    }
    int rgb[3];
    if (!read_colour(s, "read_default_color", rgb)) return false;
    engine_state.default_atmosphere_red = rgb[0];
    engine_state.default_atmosphere_green = rgb[1];
    engine_state.default_atmosphere_blue = rgb[2];
    current->default_colour_allowed = false;
    current->default_colour_given = true;
    return true;
}

// Include names compare with case and separators folded.
std::string folded_name(const std::string& name) {
    // Example: "Sub\A.wld" and "sub/a.WLD" both fold to "SUB/A.WLD".
    std::string f = upper(name);
    std::replace(f.begin(), f.end(), '\\', '/');
    return f;
}

// A name that stays inside the world's folder: relative, without ".." parts.
bool confined_name(const std::string& name) {
    // The caller has already refused an empty name. Names starting with either slash and any name
    // holding ':' are refused.
    if (name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return false;
    // The added slashes let a leading or trailing ".." match: "a/.." becomes "/a/../".
    std::string parts = "/" + name + "/";
    std::replace(parts.begin(), parts.end(), '\\', '/');
    return parts.find("/../") == std::string::npos;
}

bool read_include_file(scan& s) {
    window_guard w(s, {"\n"});
    const std::string name = s.word();
    // Longer names are refused, and the folder check runs only while text_world_confine_includes
    // is set.
    if (name.empty() || name.size() > 1900 || (text_world_confine_includes() && !confined_name(name)))
        return field_failed("read_include_file", "file name");
    // The rest of the line after the name is ignored.
    s.skip_line();
    // A name already listed, read or not, is dropped and counts as success, so two files including
    // each other are each read once.
    for (const auto& f : current->files) {
        if (folded_name(f.first) == folded_name(name)) return true;
    }
    current->files.emplace_back(name, false);
    return true;
}

// ------------------------------------------------------------- tracks

bool read_jtrack(scan& s) {
    // The window reaches at least to the line of the next END_TRACK:.
    window_guard w(s, {"END_TRACK:"});
    const std::string name = s.word();
    if (name.empty()) return field_failed("read_jtrack", "name");
    std::string cyclic;
    if (!keyword_word(s, "read_jtrack", "CYCLIC:", cyclic)) return false;
    // Only these upper-case words are accepted; the word found is logged before the failure.
    if (cyclic != "YES" && cyclic != "NO") {
        engine_log_printf("\tInstead we got %s\n", cyclic.c_str());
        return field_failed("read_jtrack", "CYCLIC:");
    }
    std::vector<double> points;
    // Points are read three numbers at a time until the next word is END_TRACK:; an empty word
    // means the closing lies outside the window.
    for (std::string_view next = s.peek(); next != "END_TRACK:"; next = s.peek()) {
        double p[3];
        if (next.empty() || !read_doubles(s, p, 3)) return field_failed("read_jtrack", "point");
        const size_t n = points.size();
        // A point equal to the one before it is dropped: "0 0 0  0 0 0  1 0 0" gives two points.
        if (n >= 3 && points[n - 3] == p[0] && points[n - 2] == p[1] && points[n - 1] == p[2]) continue;
        points.insert(points.end(), p, p + 3);
    }
    // Consumes END_TRACK: and the rest of its line.
    s.word();
    s.skip_line();
    const int count = static_cast<int>(points.size() / 3);
    if (count < 2) {
        report(2, text_world_texts::too_few_points);
        engine_log_printf(text_world_texts::bad_track, name.c_str(), count);
        return false;
    }
    // A name already loaded stays with its track: the new one takes a variant of it.
    std::string unique = name;
    // The track already loaded under this name is marked to be saved and keeps its name; unique
    // gets a variant from trk_find_unique_name, and a nonzero result makes no track.
    if (jtrack* loaded = track_find(engine_state.tracks, name.c_str())) loaded->save = 1;
    jtrack* t = trk_find_unique_name(engine_state.tracks, unique) == 0 ? init_jtrack() : nullptr;
    if (!t || track_set_points(t, points.data(), count) != 0) {
        report(2, "read_jtrack: init_track failed");
        // A failed track is deleted before it is linked.
        if (t) track_delete(t);
        return false;
    }
    t->cyclic = cyclic == "YES" ? 1 : 0;
    t->save = 1;
    jstrcpy_with_allocating(&t->name, unique.c_str());
    // New tracks go to the head of the list.
    t->next = engine_state.tracks;
    engine_state.tracks = t;
    return true;
}


// ------------------------------------------------------------- cameras

// "NAME x y z" or the word for none alone.
bool read_named_offset(scan& s, const char* block, const char* keyword, const char* none, char** name, double* offset) {
    // The name is stored even when it is the word for none, and that word takes no numbers: its
    // offset is zero.
    std::string word;
    if (!keyword_word(s, block, keyword, word)) return false;
    jstrcpy_with_allocating(name, word.c_str());
    if (word == none) {
        offset[0] = offset[1] = offset[2] = 0;
        return true;
    }
    if (!read_doubles(s, offset, 3)) return field_failed(block, keyword);
    return true;
}


// Physics line shared by cameras and dynamic objects.
struct physics_values {
    // rotation and object_space start at zero, the values when no ROTATION: is given; the other
    // fields hold values only after read_physics succeeds.
    double speed[3], force[3], max_speed, friction, elasticity, rotation[3] = {0, 0, 0};
    int object_space = 0;
};

bool read_physics(scan& s, const char* block, physics_values& v) {
    // Each keyword is searched forward in the window in this order; a failure reports its own
    // field and then PHYSICS:.
    if (!s.find("PHYSICS:") || !keyword_doubles(s, block, "SPEED:", v.speed, 3) ||
        !keyword_doubles(s, block, "FORCE:", v.force, 3) || !keyword_doubles(s, block, "MAX_SPEED:", &v.max_speed, 1) ||
        !keyword_doubles(s, block, "FRICTION:", &v.friction, 1) ||
        !keyword_doubles(s, block, "ELASTICITY:", &v.elasticity, 1))
        return field_failed(block, "PHYSICS:");
    // Friction is capped at 1: 1.5 becomes 1, smaller values stay.
    v.friction = std::min(v.friction, 1.0);
    // ROTATION: counts only on the same line; its space word must be OBJECT_SPACE or WORLD_SPACE,
    // then three angles in degrees, stored in radians: 180 becomes pi.
    if (!s.line_ended() && s.peek() == "ROTATION:") {
        s.word();
        const std::string space = s.word();
        double r[3];
        if ((space != "OBJECT_SPACE" && space != "WORLD_SPACE") || !read_doubles(s, r, 3))
            return field_failed(block, "ROTATION:");
        v.object_space = space == "OBJECT_SPACE" ? 1 : 0;
        for (int i = 0; i < 3; ++i) v.rotation[i] = deg_to_rad(r[i]);
    }
    return true;
}

// "CHASE_TYPE:" with a softness, or "NO_CHASE" alone (softness 0.3). The camera writer puts the
// softness after "NO_CHASE" as well: a number there is kept.
bool read_chase_type(scan& s, const char* block, char** type, double& softness) {
    std::string word;
    if (!keyword_word(s, block, "CHASE_TYPE:", word)) return false;
    jstrcpy_with_allocating(type, word.c_str());
    // The softness used when NO_CHASE is given alone.
    softness = 0.3;
    // Any type but NO_CHASE must be followed by its softness.
    if (word != "NO_CHASE") return read_double(s, softness) || field_failed(block, "CHASE_TYPE:");
    // After NO_CHASE a word on the same line is consumed only when it parses as a number; any
    // other word is left for the next read.
    if (!s.line_ended() && plat_parse_double(s.peek(), &softness)) s.word();
    return true;
}

// The track and chase lines cameras and dynamic objects both carry.
bool read_track_and_chase(scan& s, const char* block, track_part& track, chase_part& chase) {
    // The four lines in a fixed order, each searched forward; the first failure stops the rest.
    return read_named_offset(s, block, "TRACK:", "NO_TRACK", &track.name, track.offset) &&
           read_named_offset(s, block, "CHASE:", "NO_CHASE", &chase.name, chase.offset) &&
           read_chase_type(s, block, &chase.type_string, chase.softness) &&
           keyword_doubles(s, block, "CHASE_DISTANCE:", &chase.distance, 1);
}

// axes chooses the three rows; otherwise direction is used, and stays (-1,0,0) when no form set
// it.
struct camera_axes {
    bool axes = false;
    double direction[3] = {-1, 0, 0};
    double rows[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

bool read_camera_axis_system(scan& s, camera_axes& a) {
    // The first word picks the form: DIRECTION:, or the three AXIS_ rows.
    const std::string first = s.word();
    if (first == "DIRECTION:") {
        if (!read_doubles(s, a.direction, 3)) return field_failed("read_camera", "camera direction");
        // A zero direction is warned of and replaced by (-1,0,0).
        if (a.direction[0] == 0 && a.direction[1] == 0 && a.direction[2] == 0) {
            report(1, "read_camera: direction= 0,0,0 !!\n");
            a.direction[0] = -1;
        }
        // A DIRECTION: followed by an AXIS_ word fails: the two forms do not mix.
        return s.peek().rfind("AXIS_", 0) != 0 || field_failed("read_camera", "camera direction");
    }
    static const char* const keys[3] = {"AXIS_X:", "AXIS_Y:", "AXIS_Z:"};
    for (int i = 0; i < 3; ++i) {
        // AXIS_X:, AXIS_Y:, AXIS_Z: must come in this order; the first was read above.
        const std::string key = i == 0 ? first : s.word();
        if (key != keys[i]) {
            report(2, plat_format("read_camera_axis_system: we expected AXIS_? or DIRECTION instead we got %s\n",
                                  key.c_str()));
            return false;
        }
        if (!read_doubles(s, a.rows[i], 3)) return field_failed("read_camera", keys[i]);
    }
    a.axes = true;
    return true;
}

bool read_camera_fields(scan& s, const std::string& name, camera*& made) {
    const char* block = "read_camera";
    // depth stays -1 without CULLING_DEPTH:, and camera_init is then told culling is off.
    double location[3], field, depth = -1, eye;
    camera_axes axes;
    if (!keyword_doubles(s, block, "LOCATION:", location, 3) || !read_camera_axis_system(s, axes) ||
        !keyword_doubles(s, block, "VIEW_FIELD:", &field, 1))
        return false;
    // CULLING_DEPTH: counts only as the very next word; its absence is only warned of.
    if (s.peek() == "CULLING_DEPTH:") {
        s.word();
        if (!read_double(s, depth)) return field_failed(block, "CULLING_DEPTH:");
    } else {
        report(1, "read_camera: CULLING_DEPTH: is missing\n");
    }
    // A negative view field or eye distance fails with no report of its own.
    if (!keyword_doubles(s, block, "EYE_DISTANCE:", &eye, 1) || field < 0 || eye < 0) return false;
    track_part track{};
    chase_part chase{};
    physics_values physics;
    const bool read = read_track_and_chase(s, block, track, chase) && read_physics(s, block, physics);
    std::string closing;
    // The camera is closed only when every line before read and END_CAMERA: with a name was found.
    const bool closed = read && keyword_word(s, block, "END_CAMERA:", closing);
    // A closing name that differs other than in case is reported, and no camera is made below, so
    // the block fails.
    if (closed && jstricmp(closing.c_str(), name.c_str()) != 0) {
        report(2, "read_camera: the name in END_CAMERA: doesnt match the name at the begining\n");
        engine_log_printf("\t\t name==%s, closing name==%s\n", name.c_str(), closing.c_str());
    }
    std::string unique = name;
    camera_find_unique_name(engine_state.cameras, unique);
    // With axes given, camera_init gets (1,0,0) as direction and camera_set_axes then sets the
    // three rows.
    camera* c = closed && jstricmp(closing.c_str(), name.c_str()) == 0
                    ? camera_init(unique.c_str(), 500, 500, field, depth > 0 ? 1 : 0, depth,
                                  {location[0], location[1], location[2]},
                                  axes.axes ? vec3{1, 0, 0} : vec3{axes.direction[0], axes.direction[1], axes.direction[2]},
                                  eye)
                    : nullptr;
    if (c) {
        if (axes.axes) {
            const double(&r)[3][3] = axes.rows;
            camera_set_axes(c, {r[0][0], r[0][1], r[0][2]}, {r[1][0], r[1][1], r[1][2]}, {r[2][0], r[2][1], r[2][2]});
        }
        track_copy_settings(c->track, track);
        chase_copy_settings(c->chase, chase);
        std::copy(physics.speed, physics.speed + 3, c->speed);
        // The length of the speed vector: speed (3,4,0) gives 5.
        c->absolute_speed = std::sqrt(physics.speed[0] * physics.speed[0] + physics.speed[1] * physics.speed[1] +
                                      physics.speed[2] * physics.speed[2]);
        std::copy(physics.force, physics.force + 3, c->force);
        std::copy(physics.rotation, physics.rotation + 3, c->rotation);
        c->rotation_space = static_cast<uint8_t>(physics.object_space);
        c->elasticity = physics.elasticity;
        c->friction = physics.friction;
        c->save = 1;
        c->read_from_file = 1;
    } else if (closed && jstricmp(closing.c_str(), name.c_str()) == 0) {
        report(2, "read_camera: camera_init failed\n");
    }
    // The names read into the temporary parts are freed here, whether a camera was made or not.
    for (char* owned : {track.name, chase.name, chase.type_string}) engine_free(owned);
    s.skip_line();
    made = c;
    return c != nullptr;
}

bool read_camera(scan& s) {
    window_guard w(s, {"END_CAMERA:"});
    const std::string name = s.word();
    if (name.empty()) return field_failed("read_camera", "name");
    s.skip_line();
    camera* c = nullptr;
    if (!read_camera_fields(s, name, c)) return false;
    // Appended at the tail, so cameras keep their file order.
    camera** tail = &engine_state.cameras;
    while (*tail) tail = &(*tail)->next;
    *tail = c;
    return true;
}

// ------------------------------------------------------------- lights

int light_type_word(const std::string& w) {
    // Each word gives one bit by its place: LIGHT_AMBIENT, the fourth, gives 1 << 3 = 8; any other
    // word gives 0, which ends the TYPE: list.
    static const char* const words[] = {"LIGHT_DIRECTIONAL", "LIGHT_EFFECTED_BY_DISTANCE_LINEAR",
                                        "LIGHT_EFFECTED_BY_DISTANCE_SQUARE", "LIGHT_AMBIENT", "LIGHT_DIFFUSE",
                                        "LIGHT_SPECULAR"};
    for (int i = 0; i < 6; ++i) {
        if (w == words[i]) return 1 << i;
    }
    return 0;
}

bool read_light_fields(scan& s, light* l) {
    const char* block = "read_light";
    double colour[3], factors[4];
    std::string word;
    // The fields in this order, each keyword searched forward in the window.
    if (!keyword_doubles(s, block, "LOCATION:", l->location, 3) ||
        !keyword_doubles(s, block, "DIRECTION:", l->direction, 3) || !keyword_doubles(s, block, "COLOR:", colour, 3) ||
        !keyword_doubles(s, block, "AMBIENT:", factors, 4) || !keyword_word(s, block, "RAYTRACING:", word))
        return false;
    // Each component must lie in 0..255 before it is truncated: 200.7 becomes 200.
    for (double c : colour) {
        if (c < 0 || c > 255) return field_failed(block, "COLOR:");
    }
    l->red = static_cast<uint8_t>(colour[0]);
    l->green = static_cast<uint8_t>(colour[1]);
    l->blue = static_cast<uint8_t>(colour[2]);
    // AMBIENT: carries four factors: ambient, diffuse, specular and shining.
    l->ambient = factors[0];
    l->diffuse = factors[1];
    l->specular = factors[2];
    l->specular_shining = factors[3];
    // Any word but YES turns ray tracing off; the word is not otherwise checked.
    l->ray_tracing = word == "YES" ? 1 : 0;
    if (!keyword_doubles(s, block, "DISTANCE:", &l->distance_reach, 1) || !keyword_word(s, block, "TARGET:", word))
        return false;
    if (word == "GROUP") l->entity_kind = kind_group;
    else if (word == "OBJECT") l->entity_kind = kind_dynamic_object;
    else if (word == "POLYGON") l->entity_kind = kind_polygon;
    else return field_failed(block, "TARGET:");
    const std::string target = s.word();
    if (target.empty()) return field_failed(block, "TARGET:");
    // A group target named NULL leaves entity_name unset.
    if (!(l->entity_kind == kind_group && target == "NULL")) jstrcpy_with_allocating(&l->entity_name, target.c_str());
    if (!keyword_word(s, block, "AUTO:", word) || (word != "YES" && word != "NO")) return field_failed(block, "AUTO:");
    l->activate_before_render = word == "YES" ? 1 : 0;
    word = s.word();
    // The word after the AUTO: value is always consumed as the mode: LIGHT_ADD gives 1,
    // LIGHT_SUBTRACT 2, any other word 0.
    l->mode = word == "LIGHT_ADD" ? 1 : word == "LIGHT_SUBTRACT" ? 2 : 0;
    if (!s.find("TYPE:")) return field_failed(block, "TYPE:");
    word = s.word();
    // The two default words set fixed types; otherwise the type is the OR of the words that
    // follow: "LIGHT_AMBIENT LIGHT_DIFFUSE" gives 8 | 16 = 24.
    if (word == "LIGHT_DEFAULT") l->type = 0x3A;
    else if (word == "LIGHT_DEFAULT_POINTED_LIGHT") l->type = 0x3B;
    else {
        l->type = 0;
        for (int flag = light_type_word(word); flag; flag = light_type_word(word)) {
            l->type |= flag;
            word = s.word();
        }
        // The word that ended the list was consumed; when it is END_LIGHT: the cursor steps back
        // over it so keyword_word below finds it again.
        if (word == "END_LIGHT:") s.pos -= word.size();
    }
    if (!keyword_word(s, block, "END_LIGHT:", word)) return false;
    // A different closing name is only warned of, while a camera fails on it.
    if (jstricmp(word.c_str(), l->name) != 0) report(1, "read_light: LIGHT_END: name is different than the light begin name !\n");
    l->save = 1;
    s.skip_line();
    return true;
}

bool read_light(scan& s) {
    window_guard w(s, {"END_LIGHT:"});
    std::string name = s.word();
    if (name.empty()) return field_failed("read_light", "name");
    // light_find_unique_name may change name to a free variant; a nonzero result makes no light.
    light* l = light_find_unique_name(engine_state.lights, name) == 0 ? record_new<light>(kind_light) : nullptr;
    if (!l) {
        report(2, "read_light: light_create failed\n");
        return false;
    }
    jstrcpy_with_allocating(&l->name, name.c_str());
    // A failed light is freed with both its names before it is linked.
    if (!read_light_fields(s, l)) {
        engine_free(l->name);
        engine_free(l->entity_name);
        engine_free(l);
        return false;
    }
    // Appended at the tail, so lights keep their file order.
    light** tail = &engine_state.lights;
    while (*tail) tail = &(*tail)->next;
    *tail = l;
    return true;
}

// ------------------------------------------------------------- backgrounds and animations

// Skips a block of a name already loaded, up to the line after its closing keyword.
bool skip_block(scan& s, const char* closing) {
    // Passes the unread block to the line after its closing keyword; a missing keyword fails.
    if (!s.find(closing)) return field_failed("skip_block", closing);
    s.skip_line();
    return true;
}

frame_item* new_frame(const std::string& name, int transparent) {
    // A frame of the given name and transparent index, NULL when allocation fails.
    frame_item* f = init_frame_item();
    if (!f) return nullptr;
    jstrcpy_with_allocating(&f->name, name.c_str());
    f->transparent_index = transparent;
    return f;
}

bool read_background_fields(scan& s, background* b) {
    const char* block = "read_background";
    std::string extension;
    // The frame count must lie in 1..10000.
    if (!s.find("NUMBER_OF_FRAMES:") || !read_int(s, b->frame_count) || b->frame_count < 1 ||
        b->frame_count > 10000)
        return field_failed(block, "NUMBER_OF_FRAMES:");
    if (!s.find("REPLACE_RATE:") || !read_int(s, b->replace_rate)) return field_failed(block, "REPLACE_RATE:");
    if (!keyword_word(s, block, "PICTURES_EXTENSION:", extension)) return false;
    const std::string ext = upper(extension);
    // The extension is compared without case: "jbm" gives type 7, "64k" type 10.
    if (ext != "JBM" && ext != "64K") {
        report(2, "read_bg_pictures_extension: illegal picture extension");
        return false;
    }
    b->type = ext == "JBM" ? 7 : 10;
    if (!s.find("PICTURES:")) return field_failed(block, "PICTURES:");
    frame_item** tail = &b->frames;
    for (int i = 0; i < b->frame_count; ++i) {
        // Names are taken from the PICTURES: line only: the line's end, or a name starting with
        // END_BACKGROUND, means too few names.
        const std::string name = s.line_ended() ? "" : s.word();
        if (name.empty() || name.rfind("END_BACKGROUND", 0) == 0) {
            report(2, "read_a_bg_frame_item: There are not enough pictures name in the list !!!\n");
            return false;
        }
        *tail = new_frame(name, -1);
        if (!*tail) return field_failed(block, "PICTURES:");
        tail = &(*tail)->next;
    }
    if (!keyword_doubles(s, block, "DISTANCE:", &b->distance, 1) || !keyword_doubles(s, block, "BOTTOM:", &b->bottom, 1) ||
        !keyword_doubles(s, block, "BOTTOM_INTENSITY:", &b->bottom_intensity, 1) ||
        !keyword_doubles(s, block, "INTENSITY_STEP:", &b->intensity_step, 1) || !s.find("END_BACKGROUND:"))
        return false;
    s.skip_line();
    return true;
}

bool read_background(scan& s) {
    window_guard w(s, {"END_BACKGROUND:"});
    const std::string name = s.word();
    if (name.empty()) return field_failed("read_background", "name");
    // A background already loaded under this name is marked to be saved and its block is skipped
    // unread, so no second copy is made.
    if (background* b = background_find_by_name(engine_state.backgrounds, name.c_str())) {
        b->save = 1;
        return skip_block(s, "END_BACKGROUND:");
    }
    background* b = init_background();
    if (!b) {
        report(2, "read_background: init_background failed");
        return false;
    }
    jstrcpy_with_allocating(&b->name, name.c_str());
    if (!read_background_fields(s, b)) {
        background_free(b);
        return false;
    }
    // Playback starts at the first frame.
    b->current_frame = b->frames;
    b->save = 1;
    b->to_be_saved = 1;
    // New backgrounds go to the head of the list.
    b->next = engine_state.backgrounds;
    engine_state.backgrounds = b;
    return true;
}

// One view's frame list: n names, each optionally followed by its transparent index.
bool read_frame_list(scan& s, int n, frame_item** list) {
    const char* block = "read_animation_bitmap_list";
    std::vector<std::pair<std::string, int>> frames;
    bool numbered = false, last_numbered = false;
    // At most 3n words on the line: a name, its index and a comma per frame. Example for n = 2:
    // "a.jbm 5 , b.jbm 7" gives (a.jbm, 5) and (b.jbm, 7).
    for (int words = 0; !s.line_ended() && words < 3 * n; ++words) {
        const std::string w = s.word();
        // Commas are skipped but still count toward the 3n words.
        if (w == ",") continue;
        long v = 0;
        // A number gives the transparent index of the name before it, in -1..255; a name without
        // one keeps 0.
        if (plat_parse_int(w, &v)) {
            if (frames.empty()) {
                report(2, "read_a_frame_item: The bitmap list starts with a number instead of a file_name\n");
                return false;
            }
            if (v < -1 || v > 255) return field_failed(block, "transparent index");
            frames.back().second = static_cast<int>(v);
            numbered = last_numbered = true;
            continue;
        }
        frames.emplace_back(w, 0);
        last_numbered = false;
    }
    // The count must equal n, and once any name is numbered the last must be too: "a 5 b" fails
    // for n = 2.
    if (static_cast<int>(frames.size()) != n || (numbered && n > 1 && !last_numbered))
        return field_failed(block, "frames");
    frame_item** tail = list;
    for (const auto& f : frames) {
        *tail = new_frame(f.first, f.second);
        if (!*tail) return field_failed(block, "frames");
        tail = &(*tail)->next;
    }
    return true;
}

bool read_animation_fields(scan& s, animation* a) {
    const char* block = "read_animation";
    if (!s.find("NUMBER_OF_FRAMES:") || !read_int(s, a->frame_count) || a->frame_count < 1 || a->frame_count > 10000)
        return field_failed(block, "NUMBER_OF_FRAMES:");
    if (!s.find("TIMES:")) return field_failed(block, "TIMES:");
    // One duration per frame, kept as a whole number and as a double; on any failure the caller
    // deletes the animation.
    a->durations = static_cast<uint32_t*>(engine_alloc(sizeof(uint32_t) * static_cast<size_t>(a->frame_count)));
    a->exact_durations = static_cast<double*>(engine_alloc(sizeof(double) * static_cast<size_t>(a->frame_count)));
    if (!a->durations || !a->exact_durations) return field_failed(block, "TIMES:");
    for (int i = 0; i < a->frame_count; ++i) {
        int t;
        // Each time must be a non-negative integer.
        if (!read_int(s, t) || t < 0) return field_failed(block, "TIMES:");
        a->durations[i] = static_cast<uint32_t>(t);
        a->exact_durations[i] = t;
    }
    static const char* const views[animation_view_count] = {"BACK:", "BACK_SIDED:", "SIDE:", "FRONT_SIDED:", "FRONT:"};
    // View keys are read until a word starting with END_ANIMATION:; an empty word means the
    // closing lay outside the window.
    for (std::string key = s.word(); key.rfind("END_ANIMATION:", 0) != 0; key = s.word()) {
        const auto* at = std::find_if(std::begin(views), std::end(views), [&](const char* v) { return key == v; });
        if (at == std::end(views)) return field_failed(block, key.empty() ? "END_ANIMATION:" : key.c_str());
        // The key's place in views selects the list; a view given twice fails.
        frame_item** list = &a->views[at - std::begin(views)];
        if (*list) {
            report(2, "read_animation_bitmap_list: The same list is used twice !!!\n");
            return false;
        }
        if (!read_frame_list(s, a->frame_count, list)) return false;
    }
    // Passes the closing name and the rest of its line.
    s.skip_line();
    return true;
}

bool read_animation(scan& s) {
    window_guard w(s, {"END_ANIMATION:"});
    const std::string name = s.word();
    if (name.empty()) return field_failed("read_animation", "name");
    // An animation already loaded under this name is marked to be saved and its block is skipped
    // unread.
    if (animation* loaded = animation_find(engine_state.animations, name.c_str())) {
        loaded->save = 1;
        return skip_block(s, "END_ANIMATION:");
    }
    animation* a = init_animation();
    if (!a) {
        report(2, "read_animation: init_animation failed");
        return false;
    }
    jstrcpy_with_allocating(&a->name, name.c_str());
    if (!read_animation_fields(s, a)) {
        animation_delete(a);
        return false;
    }
    a->next = engine_state.animations;
    engine_state.animations = a;
    return true;
}

// ------------------------------------------------------------- polygons

bool is_polygon_keyword(std::string_view w) {
    // The keywords that may follow POLYGON: before the bitmap; with BITMAP: they tell whether the
    // first word is a name.
    return w == "ORIENTATION:" || w == "RELEASE_SAVE:" || w == "COLOR:";
}

// The low 8 bits of the generator's 15: a value in 0..255.
int random_component() { return static_cast<int>(text_world_random() & 255u); }

// A point line: six numbers, then "RGB:" and "N:" in either order, to the end of the line. The point
// joins the polygon after `last` (NULL: as its first point).
bool read_point(scan& s, polygon* p, point*& last) {
    // Six numbers in the order log_points prints: x, y, z, bitmap x, bitmap y, light.
    double v[6];
    if (!read_doubles(s, v, 6)) return false;
    // Light is clamped at 0, then turned into a shade and floored.
    v[5] = std::floor(light_intensity_to_shade(v[5] < 0 ? 0 : v[5], 8));
    // Any negative cord becomes -1, which marks it missing for interpolate_cords.
    for (int cord = 3; cord < 5; ++cord) {
        if (v[cord] < 0) v[cord] = -1;
    }
    if (polygon_add_point(p, v) != 0) return false;
    // The point just added stands after last, or first for the first point line.
    point* pt = last ? last->next : p->points;
    last = pt;
    // RGB: and N: pairs to the line's end, each with three integers; keys must match exactly, any
    // other word fails.
    while (!s.line_ended()) {
        const std::string_view key = s.view();
        int c[3];
        for (int& x : c) {
            if (!read_int(s, x)) return false;
        }
        if (key == "RGB:") {
            for (int x : c) if (x < 0 || x > 255) return false;
            pt->red = static_cast<uint8_t>(c[0]);
            pt->green = static_cast<uint8_t>(c[1]);
            pt->blue = static_cast<uint8_t>(c[2]);
        } else if (key == "N:") {
            // Each normal component must fit -127..127.
            for (int x : c) if (x < -127 || x > 127) return false;
            pt->normal_x = static_cast<int8_t>(c[0]);
            pt->normal_y = static_cast<int8_t>(c[1]);
            pt->normal_z = static_cast<int8_t>(c[2]);
        } else {
            return false;
        }
    }
    return true;
}

// Solves the plane through three (u, v, w) triples: w = a u + b v + c; false when degenerate.
bool fit_plane(const double u[3], const double v[3], const double w[3], double out[3]) {
    // The determinant of the rows (u, v, 1), solved by Cramer's rule. Example: (0,0,1), (1,0,3),
    // (0,1,5) give det 1 and a = 2, b = 4, c = 1.
    const double det = u[0] * (v[1] - v[2]) - v[0] * (u[1] - u[2]) + (u[1] * v[2] - u[2] * v[1]);
    // The determinant is near zero when the three projected points lie on a line.
    if (std::fabs(det) < 1e-50) return false;
    out[0] = (w[0] * (v[1] - v[2]) - v[0] * (w[1] - w[2]) + (w[1] * v[2] - w[2] * v[1])) / det;
    out[1] = (u[0] * (w[1] - w[2]) - w[0] * (u[1] - u[2]) + (u[1] * w[2] - u[2] * w[1])) / det;
    out[2] = (u[0] * (v[1] * w[2] - v[2] * w[1]) - v[0] * (u[1] * w[2] - u[2] * w[1]) +
              w[0] * (u[1] * v[2] - u[2] * v[1])) / det;
    return true;
}

// Fills missing cords and brightness from the linear map of the first three points that carry
// them; false when fewer than three carry one of them.
bool interpolate_cords(polygon* p) {
    std::vector<point*> pts;
    for (point* pt = p->points; pt; pt = pt->next) pts.push_back(pt);
    if (pts.size() < 3) {
        report(2, "interpolate_cords: bad poly. less than three points\n");
        return false;
    }
    // A polygon whose bitmap cords are all zero gets a default map.
    bool all_zero = true;
    for (point* pt : pts) all_zero = all_zero && pt->bitmap_x == 0 && pt->bitmap_y == 0;
    if (all_zero) {
        const double start[3][2] = {{0, 0}, {1, 0}, {1, 1}};
        for (size_t i = 0; i < pts.size(); ++i) {
            // The first three points get (0,0), (1,0), (1,1); the rest get -1 and are filled from
            // them below.
            pts[i]->bitmap_x = i < 3 ? start[i][0] : -1;
            pts[i]->bitmap_y = i < 3 ? start[i][1] : -1;
        }
    }
    const vec3 n = polygon_normal(p);
    // Projection drops the axis the normal leans on most, so the polygon is not flattened: a floor
    // with normal (0,1,0) maps to (x, z). Ties favour y, then x.
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    auto proj = [&](const point* pt, double& u, double& v) {
        if (ay >= ax && ay >= az) u = pt->x, v = pt->z;
        else if (ax >= ay && ax >= az) u = pt->y, v = pt->z;
        else u = pt->x, v = pt->y;
    };
    const struct {
        double point::*field;
        const char* word;
    } values[3] = {{&point::bitmap_x, "bm_x"}, {&point::bitmap_y, "bm_y"}, {&point::brightness, "light"}};
    for (const auto& [field, word] : values) {
        double u[3], v[3], w[3];
        int found = 0;
        for (point* pt : pts) {
            // The first three points whose value is not negative give the map.
            if (found < 3 && pt->*field >= 0) {
                proj(pt, u[found], v[found]);
                w[found++] = pt->*field;
            }
        }
        if (found < 3) {
            report(2, plat_format("interpolate_cords: Couldnt find three positive %s cords\n", word));
            return false;
        }
        double k[3];
        if (!fit_plane(u, v, w, k)) {
            report(2, plat_format("interpolate_cords: bad %s cords. polygons name=%s\n", word, p->name ? p->name : ""));
            // A degenerate field is reported and left as read, and the next field is still filled.
            continue;
        }
        for (point* pt : pts) {
            double pu, pv;
            proj(pt, pu, pv);
            const double value = k[0] * pu + k[1] * pv + k[2];
            // Every point off the map by more than 1e-10 is set to it, so all points of a field
            // lie on one linear map: a square with three corner cords gets its fourth from them.
            if (pt->*field < 0 || std::fabs(pt->*field - value) > 1e-10) pt->*field = value;
        }
    }
    return true;
}

// The point lines of a warning, as the engine log shows them.
void log_points(const polygon* p) {
    for (const point* pt = p->points; pt; pt = pt->next)
        engine_log_printf("\t\t% .16lG % .16lG % .16lG % .16lG % .16lG % .16lG \n", pt->x, pt->y, pt->z, pt->bitmap_x,
                          pt->bitmap_y, pt->brightness);
}

bool points_meet(const point* a, const point* b) {
    const double dx = a->x - b->x, dy = a->y - b->y, dz = a->z - b->z;
    // Points closer than 1e-10 count as one.
    return std::sqrt(dx * dx + dy * dy + dz * dz) < 1e-10;
}

// Drops each point that lies on the point before it (the last against the first too).
void remove_repeated_points(polygon* p) {
    bool any = false;
    // This first pass only detects, wrap included, so the warning and the point log show the
    // polygon before any change.
    for (const point* pt = p->points; pt && !any; pt = pt->next) any = points_meet(pt, pt->next ? pt->next : p->points);
    if (!any) return;
    report(1, "set_derived_values: Warning, polygon has redandent points\n");
    log_points(p);
    // When a point is removed the cursor stays, so a run of three equal points collapses to one.
    for (point* pt = p->points; pt && pt->next;) {
        if (points_meet(pt, pt->next)) free_point(polygon_extract_point(p, pt->next));
        else pt = pt->next;
    }
    // Then tail points equal to the first are removed; at least one point remains.
    while (p->point_count > 1) {
        point* last = polygon_get_point(p, p->point_count - 1);
        if (!points_meet(last, p->points)) break;
        free_point(polygon_extract_point(p, last));
    }
}

// Every corner turns the same way about the normal, once around; points on a line count as convex.
bool turns_convex(const polygon* p) {
    // The last point serves as the one before the first corner.
    const point* last = p->points;
    while (last && last->next) last = last->next;
    const vec3 n = polygon_normal(p);
    int left = 0, right = 0;
    double turning = 0;
    for (const point *before = last, *at = p->points; at; before = at, at = at->next) {
        const vec3 a = point_position(before);
        const vec3 b = point_position(at);
        const vec3 c = point_position(at->next ? at->next : p->points);
        const vec3 e1{b.x - a.x, b.y - a.y, b.z - a.z};
        const vec3 e2{c.x - b.x, c.y - b.y, c.z - b.z};
        const vec3 cross = vec_cross(e1, e2);
        const double side = vec_dot(cross, n);
        // Nearly straight corners are skipped with a tolerance relative to the edge lengths, so
        // points on a line count as convex.
        if (std::fabs(side) <= 1e-9 * vec_length(e1) * vec_length(e2)) continue;
        (side > 0 ? left : right) += 1;
        // Adds the signed exterior angle at this corner.
        turning += std::atan2(side, vec_dot(e1, e2));
    }
    // Example: a square turns pi/2 four times, 2 pi in all. A pentagram turns the same way at each
    // corner but totals 4 pi, so it fails.
    return (left == 0 || right == 0) && std::fabs(std::fabs(turning) - 2 * M_PI) < 0.01;
}

// A module's polygon list while it is read, with the first polygon of each bitmap name.
struct module_polygons {
    // The module root's polygon list, which add_by_bitmap inserts into.
    polygon** head;
    // Keys view each polygon's bitmap_name, the empty view for none; they stay valid while the
    // polygons live.
    std::unordered_map<std::string_view, polygon*> first_by_bitmap;
};

// The lines of a polygon block before its points, as read.
struct polygon_head {
    // name and bitmap are views into the text; set_polygon_head copies them into the polygon.
    std::string_view name;
    bool has_orientation = false;
    int orientation = 0;
    bool release_save = true;
    int rgb[3] = {0, 0, 0};
    std::string_view bitmap;  // empty for none
    bool animation = false;
    int transparent = 0;
    // Only a value of 0 or more is applied to the polygon.
    int blending = -1;  // none given, or unknown
    bool rotated = false;
    double diminution = 0;
    int point_count = 0;
};

bool read_polygon_head(scan& s, polygon_head& h) {
    const char* block = "read_a_polygon";
    // The first word is the polygon's name unless it is one of the head keywords.
    std::string_view next = s.peek();
    if (!next.empty() && !is_polygon_keyword(next) && next != "BITMAP:") {
        h.name = s.view();
        next = s.peek();
    }
    if (next == "ORIENTATION:") {
        s.view();
        h.has_orientation = true;
        h.orientation = convert_orientation_string_to_number(std::string(s.view()).c_str());
        next = s.peek();
    }
    if (next == "RELEASE_SAVE:") {
        s.view();
        // Any word but NO, in any case, keeps release save on.
        if (upper_equals(s.view(), "NO")) h.release_save = false;
    }
    // COLOR: is searched forward, so any other words before it are skipped.
    if (!s.find("COLOR:")) return field_failed(block, "COLOR");
    for (int& c : h.rgb) {
        // A component above 255 fails; a negative one gets a random value: "-1 0 0" gives a random
        // red.
        if (!read_int(s, c) || c > 255) return field_failed(block, "COLOR");
        if (c < 0) c = random_component();
    }
    if (!s.find("BITMAP:")) return field_failed(block, "BITMAP:");
    std::string_view bitmap = s.view();
    if (bitmap.empty()) return field_failed(block, "BITMAP:");
    // ANIMATION is followed by the animation's name, which is kept as the bitmap.
    if (bitmap == "ANIMATION") {
        bitmap = s.view();
        if (bitmap.empty()) return field_failed(block, "BITMAP");
        h.animation = true;
    }
    // NO_BITMAP leaves the bitmap empty.
    if (bitmap != "NO_BITMAP") h.bitmap = bitmap;
    if (!s.find("TRANSPARENT:") || !read_int(s, h.transparent) || h.transparent < -1 || h.transparent > 255)
        return field_failed(block, "TRANSPARENT");
    // A blending word may follow on the TRANSPARENT: line; an unknown one is warned of and no
    // translucency is set.
    if (!s.line_ended()) {
        h.blending = convert_translucent_string_to_number(std::string(s.view()).c_str());
        if (h.blending < 0) report(1, "read_transparent: Illegal blending mode - glass\n");
    }
    const std::string_view rotated = s.find("ROTATED:") ? s.view() : std::string_view();
    if (rotated.empty()) field_failed(block, "ROTATED:");
    if (rotated != "YES" && rotated != "NO") return field_failed(block, "ROTATED");
    h.rotated = rotated == "YES";
    if (!keyword_doubles(s, block, "LIGHT_DIMINUTION:", &h.diminution, 1)) return false;
    // The point count must lie in 3..polygon_max_points before any point is allocated.
    if (!s.find("NUM_OF_POINTS:") || !read_int(s, h.point_count) || h.point_count < polygon_min_points ||
        h.point_count > polygon_max_points)
        return field_failed(block, "NUM_OF_POINTS");
    return true;
}

void set_polygon_head(polygon* p, const polygon_head& h) {
    // Only given values are set, so the polygon keeps its initial values for the rest.
    if (!h.name.empty()) polygon_set_name(p, std::string(h.name).c_str());
    if (h.has_orientation) p->orientation = h.orientation;
    if (!h.release_save) p->release_save = 0;
    p->red = h.rgb[0];
    p->green = h.rgb[1];
    p->blue = h.rgb[2];
    p->colour_pixel = rgb_to_pixel(h.rgb[0], h.rgb[1], h.rgb[2]);
    if (h.animation) p->bitmap_is_animation = 1;
    // The bitmap name is stored in upper case.
    if (!h.bitmap.empty()) polygon_set_bitmap_name(p, upper(h.bitmap).c_str());
    p->transparent_index = static_cast<int16_t>(h.transparent);
    if (h.blending >= 0) polygon_set_translucent(p, h.blending);
    p->rotated = h.rotated ? 1 : 0;
    // The file value is scaled: 100 becomes 0.024.
    p->light_diminution = h.diminution * 0.00024;
}

bool read_polygon_points(scan& s, polygon* p, int count) {
    point* last = nullptr;
    for (int i = 0; i < count; ++i) {
        if (!read_point(s, p, last)) return field_failed("read_a_polygon", "points");
    }
    // A failed plane is only warned of; polygon_fill_read_values computes it again.
    if (polygon_calculate_plane(p) != 0) report(1, "read_points:  calculate_poly_plane failed\n");
    // -1 means bad cords, reported here; -2 means fewer than three points were left after repeated
    // ones went.
    const int filled = polygon_fill_read_values(p);
    if (filled == -1) {
        report(2, "read_points: bad bitmaps cord OR bad light cords\n");
        return false;
    }
    if (filled != 0) return field_failed("read_a_polygon", "points");
    return true;
}

// Inserts the polygon after the first of the module's list with the same bitmap, else at the head:
// the first of each bitmap stays the first, so it is looked up instead of walking the list.
void add_by_bitmap(module_polygons& list, polygon* p) {
    const std::string_view key = p->bitmap_name ? std::string_view(p->bitmap_name) : std::string_view();
    const auto found = list.first_by_bitmap.find(key);
    if (found == list.first_by_bitmap.end()) {
        polygon_list_add(list.head, p);
        list.first_by_bitmap.emplace(key, p);
        return;
    }
    polygon* first = found->second;
    polygon_list_add_by_bitmap(&first, p);
}

bool read_a_polygon(scan& s, module_polygons& list) {
    // The window reaches at least to the line of the next item keyword of the module, whichever
    // comes first.
    window_guard w(s, {"POLYGON:", "OBJECT:", "DYNAMIC:", "END_MODULE:"});
    polygon_head head;
    if (!read_polygon_head(s, head)) {
        // Every polygon block takes a number, read or not.
        polygon_reserve_serial_ids(1);
        return false;
    }
    polygon* p = init_poly_with_points(head.point_count);
    if (!p) {
        report(2, "read_a_polygon: init_poly failed\n");
        return false;
    }
    set_polygon_head(p, head);
    if (!read_polygon_points(s, p, head.point_count)) {
        free_polygon(p);
        return false;
    }
    // The polygon joins the module list and the world order only once fully read.
    add_by_bitmap(list, p);
    polygon_world_order_push(&engine_state.world_order, p);
    return true;
}

// ------------------------------------------------------------- objects

bool read_an_object(scan& s, module* m) {
    window_guard w(s, {"END_OBJECT:"});
    std::string name;
    double v[16];
    // MODULE_NAME: and sixteen numbers, then the very next word must be END_OBJECT:; the name
    // after it is passed with the line.
    if (!keyword_word(s, "read_an_object", "MODULE_NAME:", name) ||
        !keyword_doubles(s, "read_an_object", "MATRIX:", v, 16) || s.word() != "END_OBJECT:")
        return false;
    s.skip_line();
    object* o = init_object();
    if (!o) {
        report(2, "read_an_object: init_object failed\n");
        return false;
    }
    object_set_module_name(o, name.c_str());
    // The numbers fill the matrix row by row: v[5] goes to m[1][1].
    for (int i = 0; i < 16; ++i) o->matrix.m[i / 4][i % 4] = v[i];
    bsp_node_push_object(m->root, o);
    return true;
}

// DISABLED anywhere in the type gives 1: "car_disabled" gives 1; an unknown type keeps fallback.
int type_code(const std::string& type, int fallback) {
    const std::string u = upper(type);
    if (u.find("DISABLED") != std::string::npos) return 1;
    if (u == "PLANE") return 1;
    if (u == "CAR") return 2;
    if (u == "CAR_BACK_WHEEL") return 3;
    if (u == "CAR_FRONT_WHEEL") return 4;
    return fallback;
}

bool read_dynamic_fields(scan& s, dynamic_object* d, const std::string& name) {
    const char* block = "read_a_dynamic_object";
    std::string word;
    if (!keyword_word(s, block, "MODULE_NAME:", word)) return false;
    jstrcpy_with_allocating(&d->module_name, word.c_str());
    // FATHER: counts only as the very next word.
    if (s.peek() == "FATHER:") {
        s.word();
        jstrcpy_with_allocating(&d->father_name, s.word().c_str());
    }
    if (!keyword_word(s, block, "TYPE:", word)) return false;
    jstrcpy_with_allocating(&d->type, word.c_str());
    if (upper(word).find("DISABLED") != std::string::npos) d->disabled = 1;
    d->reserved = type_code(word, d->reserved);
    if (!keyword_word(s, block, "CONTROL:", word)) return false;
    const std::string control = upper(word);
    // PLAYER gives 1 and COMPUTER 2, in any case; any other word must be an integer within int.
    if (control == "PLAYER") d->control = 1;
    else if (control == "COMPUTER") d->control = 2;
    else {
        long v = 0;
        if (!plat_parse_int(word, &v) || v < INT_MIN || v > INT_MAX) return field_failed(block, "CONTROL:");
        d->control = static_cast<int32_t>(v);
    }
    physics_values physics;
    if (!read_track_and_chase(s, block, d->track, d->chase) || !read_physics(s, block, physics)) return false;
    dynamic_set_speed(d, {physics.speed[0], physics.speed[1], physics.speed[2]});
    dynamic_set_force(d, {physics.force[0], physics.force[1], physics.force[2]});
    d->max_speed = physics.max_speed;
    d->friction = physics.friction;
    d->elasticity = physics.elasticity;
    std::copy(physics.rotation, physics.rotation + 3, d->rotation);
    d->rotation_space = physics.object_space;
    double axes[9], location[3], scale[3];
    if (!keyword_doubles(s, block, "MATRIX:", axes, 9) || !keyword_doubles(s, block, "LOCATION:", location, 3) ||
        !keyword_doubles(s, block, "SCALE:", scale, 3))
        return false;
    // The determinant of the three axis rows; outside 0.9999..1.0001 it is only warned of: axes
    // scaled by 2 give 8, logged and still used.
    const double det = axes[0] * (axes[4] * axes[8] - axes[5] * axes[7]) -
                       axes[1] * (axes[3] * axes[8] - axes[5] * axes[6]) +
                       axes[2] * (axes[3] * axes[7] - axes[4] * axes[6]);
    if (det < 0.9999 || det > 1.0001) {
        report(1, "read_dynamic_object_matrix: WARNIG determinanta != 1");
        engine_log_printf("%lf\n", det);
    }
    // A zero scale on any axis fails.
    if (scale[0] == 0 || scale[1] == 0 || scale[2] == 0) return field_failed(block, "SCALE:");
    // The matrix is the scale times the axes and location.
    std::copy(scale, scale + 3, d->scale);
    dynamic_set_axis_system(d, {axes[0], axes[1], axes[2]}, {axes[3], axes[4], axes[5]}, {axes[6], axes[7], axes[8]});
    dynamic_set_location(d, {location[0], location[1], location[2]});
    // The total matrix is built only after scale, axes and location are all set.
    dynamic_set_total_move_mat_and_(d);
    if (!keyword_word(s, block, "END_OBJECT:", word)) return false;
    // A different closing name is only warned of.
    if (jstricmp(word.c_str(), name.c_str()) != 0) {
        report(1, "read_a_dynamic_object: warning the name in END_OBJECT: doesnt match the name at the begining\n");
        engine_log_printf("\t\t name==%s, closing name==%s\n", name.c_str(), word.c_str());
    }
    s.skip_line();
    return true;
}

bool read_a_dynamic_object(scan& s, module* m) {
    window_guard w(s, {"END_OBJECT:"});
    const std::string name = s.word();
    if (name.empty()) return field_failed("read_a_dynamic_object", "name");
    dynamic_object* d = init_dynamic_object();
    if (d) jstrcpy_with_allocating(&d->name, name.c_str());
    if (!d) {
        report(2, "read_a_dynamic_object: init_dynamic failed\n");
        return false;
    }
    if (!read_dynamic_fields(s, d, name)) {
        dynamic_free(d);
        return false;
    }
    // Digestion collects the objects from the module's tree.
    dynamic_node_list_push(&m->root->dynamic_objects, d);
    return true;
}

// ------------------------------------------------------------- modules

// One progress step each 20 polygon items; past the end the range takes a new random end.
void advance_progress() {
    // One progress step per 20 polygon items over the whole load: at the 20th, the 40th and so on.
    if (++current->items_of_load % 20 != 0) return;
    engine_globals& g = engine_g();
    set_log_window_progress(g.progress_position + 1);
    if (g.progress_position > g.progress_target)
        set_log_window_target(10 + static_cast<int>(text_world_random() * 20 / 32767));
    step_log_window_progress();
}

bool read_module_items(scan& s, module* m) {
    module_polygons polygons{&m->root->polygons, {}};
    for (;;) {
        const std::string_view item = s.view();
        // Item keywords are compared without case.
        if (upper_equals(item, "POLYGON:")) {
            ++current->polygon_items;
            advance_progress();
            // A failed polygon is reported and reading goes on with the next word, while a failed
            // object or dynamic object ends the module.
            if (!read_a_polygon(s, polygons)) report(2, "read_a_module: failed reading a polygon\n");
        } else if (upper_equals(item, "OBJECT:")) {
            if (!read_an_object(s, m)) return false;
        } else if (upper_equals(item, "DYNAMIC:")) {
            if (!read_a_dynamic_object(s, m)) return false;
        } else if (upper_equals(item, "END_MODULE:")) {
            s.skip_line();
            return true;
        } else {
            report(2, plat_format("read_a_module: unexpected %s\n", upper(item).c_str()));
            return false;
        }
    }
}

bool read_a_module(scan& s) {
    std::string name = s.word();
    if (name.empty()) return field_failed("read_a_module", "name");
    module* m = init_module();
    // A module is unusable without its root node, so either failing drops it.
    if (m) m->root = init_bsp_node();
    if (!m || !m->root) {
        report(2, "read_a_module: init_module failed\n");
        if (m) module_destroy(m);
        return false;
    }
    // A module named MAIN in any case is renamed to the main module name, made unique, and
    // recorded as the last main module.
    if (upper(name) == "MAIN") {
        name = world_format_texts::main_module;
        module_find_unique_name(engine_state.modules, name);
        engine_set_last_main_module_name(name.c_str());
    }
    jstrcpy_with_allocating(&m->name, name.c_str());
    if (!read_module_items(s, m)) {
        // On failure the dynamic objects waiting on the root are freed and the list cleared before
        // the module is destroyed.
        for (dynamic_object* d = m->root->dynamic_objects; d;) {
            dynamic_object* next = d->next_in_node;
            dynamic_free(d);
            d = next;
        }
        m->root->dynamic_objects = nullptr;
        module_destroy(m);
        return false;
    }
    module_list_push(&engine_state.modules, m);
    return true;
}

// ------------------------------------------------------------- files

bool read_sound(scan& s) {
    // read_design_items has consumed the SOUND: word; stepping back its length hands the reader
    // the text from the block's first word.
    const size_t start = s.pos - std::strlen("SOUND:");
    int used = 0;
    // The reader must return 0 and report a length that stays within the text.
    if (sound_reader(s.text.data() + start, current->directory.c_str(), &used) != 0 || used <= 0 ||
        start + static_cast<size_t>(used) > s.text.size()) {
        report(2, "read_world_sound: failed\n");
        return false;
    }
    s.pos = start + static_cast<size_t>(used);
    return true;
}

// The item arrives in upper case, so top keywords match in any case.
bool read_item(scan& s, const std::string& item) {
    if (item == "INCLUDE_FILE:") return read_include_file(s);
    if (item == "ATMOSPHERE:") return read_atmosphere(s);
    if (item == "DEFAULT_COLOR:") return read_default_color(s);
    if (item == "TRACK:") return read_jtrack(s);
    if (item == "CAMERA:") return read_camera(s);
    if (item == "LIGHT:") return read_light(s);
    if (item == "BACKGROUND:") return read_background(s);
    if (item == "ANIMATION:") return read_animation(s);
    if (item == "SOUND:") return read_sound(s);
    if (item == "BEGIN_MODULE:") return read_a_module(s);
    report(2, text_world_texts::expected_item);
    engine_log_printf(text_world_texts::instead, item.c_str());
    return false;
}

void error_dump(const scan& s) {
    log_error_dump(text_world_texts::dump, s.text, s.pos);
}

bool read_design_items(scan& s, int counted) {
    for (;;) {
        // Each top item starts with the whole text as its window.
        s.limit = s.text.size();
        const std::string item = upper(s.word());
        if (item.empty()) {
            report(2, text_world_texts::no_next_object);
            return false;
        }
        // A word starting with END_DESIG ends the file, which succeeds only if the polygon items
        // read equal the count taken before reading.
        if (item.rfind("END_DESIG", 0) == 0) {
            if (current->polygon_items == counted) return true;
            report(2, text_world_texts::wrong_polygon_count);
            return false;
        }
        if (!read_item(s, item)) return false;
    }
}

// Lets unique_ptr release the loaded buffer through engine_free.
struct engine_block_free {
    void operator()(char* block) const { engine_free(block); }
};

// Reads one design in place: `text` holds `size` characters and a NUL.
int read_text(char* text, size_t size, const char* path) {
    // NULs inside the text become spaces, so steps that read up to a NUL see the whole text.
    std::replace(text, text + size, '\0', ' ');
    if (remove_comments(text) != 0) {
        report(2, text_world_texts::bad_comments);
        return -1;
    }
    scan s;
    s.text = std::string_view(text, size);
    s.limit = size;
    // Everything before BEGIN_DESIGN: is ignored.
    if (!s.find("BEGIN_DESIGN:")) {
        report(2, text_world_texts::no_begin);
        return -1;
    }
    // POLYGON: is counted from just after BEGIN_DESIGN:, to be checked against the items read.
    const int counted = get_num_of_occurrences(s.text.data() + s.pos, "POLYGON:");
    engine_log_printf(text_world_texts::reading_file, path, counted);
    // Reset per file, so the check covers this file alone.
    current->polygon_items = 0;
    if (read_design_items(s, counted)) return 0;
    error_dump(s);
    return -1;
}

int engine_read_world_file(const std::string& path) {
    char* buffer = nullptr;
    int size = 0;
    if (file_to_memory(path.c_str(), &buffer, &size) != 0) {
        report(2, text_world_texts::cant_load);
        return -1;
    }
    // The buffer is freed on every return from here on.
    const std::unique_ptr<char, engine_block_free> owned(buffer);
    // The last character is not parsed.
    buffer[size - 1] = '\0';
    return read_text(buffer, static_cast<size_t>(size - 1), path.c_str());
}

// Finds a file of the folder whose name matches without case; the name as given otherwise.
std::string find_folded(const std::string& directory, const std::string& name) {
    // Each part of the path is matched without case in the folder built so far. Example:
    // "Sub\Map.WLD" under "w" gives "w/sub/map.wld" when those entries exist in lower case.
    std::string relative = name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    std::string found = directory;
    size_t start = 0;
    while (start <= relative.size()) {
        const size_t slash = relative.find('/', start);
        const std::string part = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        std::string chosen = part;
        // An empty folder means the current one. A folder that cannot be opened or has no match
        // keeps the part as written.
        if (DIR* dir = opendir(found.empty() ? "." : found.c_str())) {
            while (dirent* e = readdir(dir)) {
                if (jstricmp(e->d_name, part.c_str()) == 0) {
                    chosen = e->d_name;
                    break;
                }
            }
            closedir(dir);
        }
        found = found.empty() ? chosen : found + "/" + chosen;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return found;
}

int read_all_files(load_state& state, const std::string& first_path, const std::string* first_text) {
    bool read_any = true;
    while (read_any) {
        read_any = false;
        // The size is read again each turn, so includes added by a file are read in the same pass;
        // the outer loop ends once a pass finds every file read.
        for (size_t i = 0; i < state.files.size(); ++i) {
            if (state.files[i].second) continue;
            // A file is marked read before it is read.
            state.files[i].second = true;
            read_any = true;
            // The first file uses the path as given; includes are resolved against the directory
            // without case.
            const std::string path = i == 0 ? first_path : find_folded(state.directory, state.files[i].first);
            // The memory text is copied so read_text can write into it; std::string keeps a NUL
            // after its characters, as read_text needs.
            std::string text = i == 0 && first_text ? *first_text : std::string();
            const int result = i == 0 && first_text ? read_text(text.data(), text.size(), path.c_str())
                                                    : engine_read_world_file(path);
            // The first failure ends the load; what earlier files added stays in engine_state.
            if (result != 0) {
                report(1, plat_format(text_world_texts::failed_reading, path.c_str()));
                return -1;
            }
        }
    }
    engine_log_write(text_world_texts::load_end);
    return 0;
}

// A failed load is not digested: the objects still waiting on module trees join the world's list,
// so closing the world frees them.
void hand_objects_to_world() {
    // Each module's waiting objects are moved one at a time, unlinked from the node first.
    for (module* m = engine_state.modules; m; m = m->next) {
        if (!m->root) continue;
        while (dynamic_object* d = m->root->dynamic_objects) {
            m->root->dynamic_objects = d->next_in_node;
            d->next_in_node = nullptr;
            dynamic_list_push(&engine_state.dynamic_objects, d);
        }
    }
}

int run_load(const char* directory, const char* file_name, const std::string& path, const std::string* first_text) {
    load_state state;
    state.directory = directory ? directory : "";
    state.files.emplace_back(file_name ? file_name : "", false);
    // Sound blocks kept by an earlier world go with it; an added world adds its own.
    if (!engine_state.adding_world && !engine_state.modules) kept_sounds().clear();
    // The outer state is kept so a load started during another finds it back.
    load_state* outer = current;
    current = &state;
    set_log_window_target(50);
    set_log_window_progress(1);
    // The number of blocks kept before this load, the length a scratch load cuts back to.
    const size_t sounds = kept_sounds().size();
    const int result = read_all_files(state, path, first_text);
    if (result != 0) hand_objects_to_world();
    // A scratch load (polygons taken into another world) keeps none of its sounds.
    if (engine_state_is_scratch()) kept_sounds().resize(sounds);
    current = outer;
    return result;
}

}  // namespace

// Off by default: include names are then not checked against the folder.
int& text_world_confine_includes() {
    static int flag = 0;
    return flag;
}

// Needs three points carrying cords and light to fill the rest, since that runs first. Returns 0,
// -1 when cords cannot be filled, or -2 when fewer than three points remain.
int polygon_fill_read_values(polygon* p) {
    if (!interpolate_cords(p)) return -1;
    // The points are moved onto one plane with a 1e-10 tolerance before repeated points are looked
    // for.
    polygon_make_coplanner(p, 1e-10);
    remove_repeated_points(p);
    if (p->point_count < polygon_min_points) return -2;
    polygon_calculate_plane(p);
    if (!turns_convex(p)) {
        report(1, "set_derived_values: Warning, polygon is not convex\n");
        log_points(p);
    }
    // A rotated polygon must face along x, its normal's x at least 0.9999999999; otherwise the
    // flag is cleared with a warning.
    if (p->rotated && p->plane[0] < 0.9999999999) {
        p->rotated = 0;
        report(1, "set_derived_values: a rotated object must be defined so its normal is (1,0,0)\n");
    }
    polygon_recalculate(p);
    return 0;
}

// On by default; read through report in this file.
int& text_world_report_errors() {
    static int flag = 1;
    return flag;
}

void text_world_set_sound_reader(sound_block_reader reader) {
    // NULL puts the default reader back.
    sound_reader = reader ? reader : default_sound_reader;
}

namespace {
// The generator's state, 1 until text_world_seed_random sets it.
uint32_t random_state = 1;
}

void text_world_seed_random(uint32_t seed) { random_state = seed; }

uint32_t text_world_random() {
    // A linear congruential step wrapping at 2^32: from state 1 the new state is 1103527590.
    random_state = random_state * 1103515245u + 12345u;
    // Bits 16..30 of the state, 0..32767: 1103527590 gives 16838.
    return (random_state >> 16) & 0x7fffu;
}

const std::vector<std::string>& text_world_kept_sounds() { return kept_sounds(); }

void text_world_clear_kept_sounds() { kept_sounds().clear(); }

int engine_read_world_design(const char* directory, const char* file_name, const char* path, group**) {
    // A NULL path reads as empty; the group argument is not used.
    return run_load(directory, file_name, path ? path : "", nullptr);
}

int text_world_read_memory(const char* text, size_t size, const char* directory) {
    const std::string first(text ? text : "", text ? size : 0);
    // The text is read as "memory.wld"; its include files are looked for in directory.
    const int result = run_load(directory, "memory.wld", "memory.wld", &first);
    // No digestion follows this reader: the objects join the world's list at once.
    hand_objects_to_world();
    return result;
}
