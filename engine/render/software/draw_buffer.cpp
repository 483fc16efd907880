// The draw buffer: a two-dimensional buffer of 1-, 2- or 4-byte cells with a picture box inside it.
#include "render/software/draw_buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/profiler.h"

namespace {

// Passes the text to report_error at level 1, but only while the flag from
// draw_buffer_report_errors is non-zero. Every report in this file goes through here, so setting
// that flag to 0 silences them all.
void report(const char* text) {
    if (draw_buffer_report_errors()) report_error(1, text);
}

// Returns true, after reporting "<operation>: db==NULL ", only when db is null. The accessors
// below then return 0 instead of reading through it.
bool is_null(const draw_buffer* db, const char* operation) {
    if (db) return false;
    report((std::string(operation) + ": db==NULL ").c_str());
    return true;
}

// Zeroes every picture field. This is used when a buffer has no rows or no columns, because
// set_picture_box would refuse a box whose far corner is width - 1 = -1.
void clear_picture_box(draw_buffer* db) {
    db->picture_x = db->picture_y = db->picture_start = 0;
    db->picture_width = db->picture_length = db->picture_cell_count = 0;
}

// Frees the block only when the buffer owns it (external_memory 0). Either way it forgets the
// cells and the capacity. All other fields are left for the caller to set.
void release_owned_cells(draw_buffer* db) {
    if (!db->external_memory) engine_free(db->cells);
    db->cells = nullptr;
    db->capacity = 0;
}

// Each of the count cells gets the value cut to T. A 1-byte cell keeps the low 8 bits of value and
// a 2-byte cell keeps the low 16.
template <typename T>
void fill_cells(void* cells, int count, uint32_t value) {
    std::fill_n(static_cast<T*>(cells), count, static_cast<T>(value));
}

}  // namespace

// A function-local static that starts at 1 and is returned by reference, so callers can read it or
// assign it.
int& draw_buffer_report_errors() {
    static int flag = 1;
    return flag;
}

// The record is zeroed before the size is checked, so even a refused size leaves null cells and
// zero capacity. For example, bytes_per_cell 3 is reported and the buffer gets 2-byte cells.
void init_draw_buffer(draw_buffer* db, int bytes_per_cell) {
    std::memset(db, 0, sizeof *db);
    if (bytes_per_cell != 1 && bytes_per_cell != 2 && bytes_per_cell != 4) {
        report("init_draw_buffer: illegal bytes_per_cell");
        bytes_per_cell = 2;
    }
    db->bytes_per_cell = static_cast<uint8_t>(bytes_per_cell);
}

// A null db is ignored. Zeroing also sets bytes_per_cell to 0, so only init_draw_buffer gives the
// record a cell size again.
void free_draw_buffer(draw_buffer* db) {
    if (!db) return;
    release_owned_cells(db);
    std::memset(db, 0, sizeof *db);
}

// The site is built on the first call and shared by every later call.
profiler_site& clear_draw_buffer_site() {
    static profiler_site site{"draw_buffer_clear_buffer"};
    return site;
}

// Checks for cells here because clear_draw_buffer_rows checks neither db nor cells. It then clears
// all length rows under the profiler timer.
void clear_draw_buffer_buffer(draw_buffer* db, uint32_t value) {
    if (!db || !db->cells) {
        report("clear_draw_buffer_buffer: db==NULL || db->buffer==NULL");
        return;
    }
    const profiler_timer timer(clear_draw_buffer_site());
    clear_draw_buffer_rows(db, value, 0, db->length);
}

void clear_draw_buffer_rows(draw_buffer* db, uint32_t value, int first, int end) {
    // Rows become cell offsets, first * width and end * width, computed in 64 bits and clamped to
    // [0, cell_count], with to never below from. Reversed or outside rows therefore fill nothing.
    // Example: width 320 and 200 rows (64000 cells), rows 190..250 give from 60800 and to 64000,
    // which is 3200 cells, or 10 rows.
    const int64_t from = std::clamp<int64_t>(int64_t{first} * db->width, 0, db->cell_count);
    const int64_t to = std::clamp<int64_t>(int64_t{end} * db->width, from, db->cell_count);
    const int count = static_cast<int>(to - from);
    // Any cell size other than 1 or 4 is filled as 2-byte cells, the same size init_draw_buffer
    // falls back to.
    switch (db->bytes_per_cell) {
        case 1:
            fill_cells<uint8_t>(static_cast<uint8_t*>(db->cells) + from, count, value);
            break;
        case 4:
            fill_cells<uint32_t>(static_cast<uint32_t*>(db->cells) + from, count, value);
            break;
        default:
            fill_cells<uint16_t>(static_cast<uint16_t*>(db->cells) + from, count, value);
            break;
    }
}

int set_buffer_dimentions_advanced(draw_buffer* db, int width, int length, int minimum_capacity, int use_external,
                                   void* external_cells) {
    if (is_null(db, "set_buffer_dimentions_advanced")) return -1;
    // The product is taken in 64 bits so that width * length cannot overflow before it is checked
    // against most.
    const int64_t count = static_cast<int64_t>(width) * length;
    // most is the largest cell count whose byte size fits in int32. With 4-byte cells it is
    // 2147483647 / 4 = 536870911.
    const int64_t most = std::numeric_limits<int32_t>::max() / std::max<int>(db->bytes_per_cell, 1);
    if (width < 0 || length < 0 || minimum_capacity < 0 || count > most || minimum_capacity > most) {
        report("set_buffer_dimentions_advanced: bad dimensions");
        return -1;
    }
    // With use_external 1, the buffer goes external only if cells are given; with null it goes
    // back to owned memory. Any other use_external value keeps the current mode.
    const bool external = use_external == 1 ? external_cells != nullptr : db->external_memory != 0;
    // needed is the larger of minimum_capacity and width * length. For example, minimum 1000 with
    // 20 x 30 = 600 cells gives 1000.
    const int needed = static_cast<int>(std::max<int64_t>(minimum_capacity, count));
    void* cells = db->cells;
    int capacity = db->capacity;
    // External memory is never allocated here. The capacity is recorded as needed whatever the
    // real block holds, so the block must hold at least needed cells. When use_external is not 1,
    // the current external block is kept.
    if (external) {
        cells = use_external == 1 ? external_cells : db->cells;
        capacity = needed;
    } else if (needed == 0) {
        cells = nullptr;
        capacity = 0;
    } else if (db->external_memory || !db->cells || db->capacity != needed) {
        // The new block comes first, so a failed allocation leaves the buffer as it was.
        cells = engine_alloc(static_cast<size_t>(needed) * std::max<int>(db->bytes_per_cell, 1));
        // A failed allocation returns -1 before any field is written, so the old cells, size and
        // mode all stay.
        if (!cells) {
            report("set_buffer_dimentions_advanced: failed to allocate memory");
            return -1;
        }
        // A new block is taken whenever the owned capacity differs from needed, when shrinking as
        // well as growing. An owned block of exactly needed cells is reused without touching its
        // contents.
        capacity = needed;
    }
    // The old block is released only when it is being replaced. Because release_owned_cells tests
    // the old mode, leaving external memory never frees the caller's block, while going external
    // frees the old owned block.
    if (cells != db->cells) release_owned_cells(db);
    db->cells = cells;
    db->capacity = capacity;
    db->external_memory = external ? 1 : 0;
    db->minimum_capacity = minimum_capacity;
    db->width = width;
    db->length = length;
    // Fits in int32 because count was checked against most.
    db->cell_count = static_cast<int32_t>(count);
    // The picture box is reset to the whole buffer. For example, 320 x 200 gives the box
    // (0,0)-(319,199) with 64000 picture cells.
    if (width && length) {
        set_picture_box(db, 0, 0, width - 1, length - 1);
    } else {
        clear_picture_box(db);
    }
    return 0;
}

int set_buffer_dimentions(draw_buffer* db, int width, int length) {
    if (is_null(db, "set_buffer_dimentions")) return -1;
    // Passing use_external 0 keeps the current memory mode along with the stored minimum capacity.
    return set_buffer_dimentions_advanced(db, width, length, db->minimum_capacity, 0, nullptr);
}

int set_picture_box(draw_buffer* db, int x1, int y1, int x2, int y2) {
    if (is_null(db, "set_picture_box")) return -1;
    if (x2 < x1 || y2 < y1 || x1 < 0 || y1 < 0) {
        report("set_picture_box: bad box parameters !!");
        return -1;
    }
    if (x2 >= db->width || y2 >= db->length) {
        report("set_picture_box: Error, picture exceeds buffer area !!!");
        return -1;
    }
    db->picture_x = x1;
    db->picture_y = y1;
    // This is the cell offset of the box's top-left corner. For example, width 320 with x1 10 and
    // y1 5 gives 5 * 320 + 10 = 1610.
    db->picture_start = y1 * db->width + x1;
    db->picture_width = x2 - x1 + 1;
    db->picture_length = y2 - y1 + 1;
    // Stays below cell_count because the box was checked to lie inside the buffer.
    db->picture_cell_count = db->picture_width * db->picture_length;
    return 0;
}

// Each accessor reports a null db and returns 0 for it.
int get_buffer_width(const draw_buffer* db) { return is_null(db, "get_buffer_width") ? 0 : db->width; }
int get_buffer_length(const draw_buffer* db) { return is_null(db, "get_buffer_length") ? 0 : db->length; }
int get_picture_top_left_x(const draw_buffer* db) { return is_null(db, "get_picture_top_left_x") ? 0 : db->picture_x; }
int get_picture_top_left_y(const draw_buffer* db) { return is_null(db, "get_picture_top_left_y") ? 0 : db->picture_y; }
int get_picture_width(const draw_buffer* db) { return is_null(db, "get_picture_width") ? 0 : db->picture_width; }
int get_picture_length(const draw_buffer* db) { return is_null(db, "get_picture_length") ? 0 : db->picture_length; }

void* get_picture_first_cell(const draw_buffer* db) {
    // A null db or missing cells returns null without any report.
    if (!db || !db->cells) return nullptr;
    // The offset is in bytes, computed in 64 bits. For example, picture_start 1610 with 2-byte
    // cells is 3220 bytes past the start of the cells.
    return static_cast<uint8_t*>(db->cells) + static_cast<int64_t>(db->picture_start) * db->bytes_per_cell;
}
