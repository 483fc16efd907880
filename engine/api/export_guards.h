// What opens the exports: the engine lock, handle checks, and the world and mode guards.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <type_traits>

#include "drovik.h"
#include "foundation/engine_lock.h"
#include "foundation/numbers.h"

// The interface's report-errors flag (set at start).
int& api_report_errors();

// The handle check behind every Drovik_*_is_* export: 1 for a live record of `kind`.
// With a name it reports a NULL handle, a wrong kind or garbage memory (log line and box
// captioned with the name); with a NULL name it tests silently.
int api_check_handle(const void* handle, const char* name, int32_t kind);

// Each guard shows its box and returns false when the call must be refused.
bool api_world_guard(const char* name);
bool api_editor_only_guard(const char* name, bool editor_mode);
// ":\nWorks only in viewer mode !!\n"
bool api_viewer_only_guard(const char* name, bool editor_mode);
// ":\nWorks only in VIEWER_MODE !!\n" (object creation)
bool api_viewer_mode_guard(const char* name, bool editor_mode);
bool api_polygon_geometry_guard(const char* name, bool polygon_has_owner, bool editor_mode);
bool api_chase_handles_guard(const char* name, bool editor_mode);

// One error-reporter line "<name>: <reason>" when the interface's flag is set.
void api_report(const char* name, const char* reason);
// A number argument the export cannot work with (NaN, an infinity, a value whose arithmetic would
// leave an int; the checks are in foundation/numbers.h): one line "<name>: number out of range\n"
// through api_report; false.
bool api_number_guard(const char* name, bool in_range);
// api_number_guard over "every value is finite".
bool api_finite_guard(const char* name, std::initializer_list<double> values);
// The same over the first `count` doubles of each array; a NULL array passes (the export refuses
// it on its own).
bool api_finite_guard(const char* name, size_t count, std::initializer_list<const double*> arrays);

namespace guard_texts {
inline constexpr const char* world = ":\nYou must call Drovik_engine_load_world()\n before calling this function !!\n";
inline constexpr const char* editor_only = ":\nWorks only in editor mode !!\n";
inline constexpr const char* viewer_only = ":\nWorks only in viewer mode !!\n";
inline constexpr const char* viewer_mode = ":\nWorks only in VIEWER_MODE !!\n";
inline constexpr const char* polygon_geometry = ":\nWorks only on object polygons or in editor mode !!\n";
inline constexpr const char* number_range = "number out of range\n";
inline constexpr const char* chase_handles = ": In editor mode use\nDrovik_camera_(s/g)et_name_to_chase() instead\n";
// Log tails follow "<name>: ".
inline constexpr const char* wrong_kind_log =
    "Fatal, got a different kind of handle\nCheck if you accidantlly gave the wrong handle !\n";
inline constexpr const char* wrong_kind_box =
    "Fatal, got a different kind of handle\nCheck if you accidantlly gave the wrong handle !";
inline constexpr const char* wrong_kind_object_box =
    "Fatal, It is not an object handle !.Got a different kind of handle\nCheck if you accidantlly gave the wrong handle !";
inline constexpr const char* garbage_tail =
    " handle\nIllegal memory address !!!\nThis is garbage memory instead of a handle";
}  // namespace guard_texts

// One row of a family's export table: the export, the name its checks and guards print (an
// older or twin name for a few), what it returns when refused, and what it returns when a handle
// check fails, where that differs.
struct api_export_row {
    constexpr api_export_row(const char* export_name, const char* check_name, double failure,
                             std::optional<double> failed_check = std::nullopt)
        : export_name(export_name), check_name(check_name), failure(failure), failed_check(failed_check) {}

    const char* export_name;
    const char* check_name;
    double failure;
    std::optional<double> failed_check;
};

// The row of export_name in a family table (every export of the family has one).
template <size_t count>
const api_export_row& api_export_row_of(const api_export_row (&table)[count], const char* export_name) {
    for (const api_export_row& row : table) {
        if (std::string_view(row.export_name) == export_name) return row;
    }
    std::abort();
}

// A refused export's result: its row's failure value in the export's result type (NULL for handles).
struct api_refusal {
    const api_export_row& row;
    bool failed_check = false;

    template <typename T>
    operator T() const {
        if constexpr (std::is_pointer_v<T>) {
            return nullptr;
        } else {
            return static_cast<T>(failed_check ? row.failed_check.value_or(row.failure) : row.failure);
        }
    }
};

// The result of an export whose handle check failed.
inline api_refusal api_failed_check(const api_export_row& row) { return api_refusal{row, true}; }
