// The prologue every export that takes a handle shares, and the copies of caller-owned vectors.
#pragma once
#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "api/export_guards.h"
#include "foundation/geometry.h"

// The record behind a handle of `kind`, NULL after a refused check (reported under the row's name).
template <typename Record>
Record* api_checked(const api_export_row& row, DROVIK_HANDLE handle, int32_t kind) {
    return api_check_handle(handle, row.check_name, kind) ? static_cast<Record*>(handle) : nullptr;
}

// Runs an export's work on its record, with the row when the work takes it.
template <typename Record, typename Work>
auto api_run(Work& work, Record* record, const api_export_row& row) {
    if constexpr (std::is_invocable_v<Work&, Record*, const api_export_row&>) {
        return work(record, row);
    } else {
        return work(record);
    }
}

// An export that takes a handle, behind a rule of its family (a mode, a NULL record): under the
// engine lock, the handle is checked under the row's name; a refused check answers the row's
// failed-check value (a void export nothing), and when `refused` (record, row) says so, after its
// own message, the export answers the row's failure value. Else `work` does what the export does
// with the record (NULL for a NULL group, the whole world); it takes the record, or the record and
// the row when it refuses or checks more itself.
template <typename Record, typename Guard, typename Work>
auto api_with_record(const api_export_row& row, DROVIK_HANDLE handle, int32_t kind, Guard&& refused, Work&& work) {
    using result = decltype(api_run(work, static_cast<Record*>(nullptr), row));
    engine_guard guard;
    const bool checked = api_check_handle(handle, row.check_name, kind) != 0;
    if (!checked || refused(static_cast<Record*>(handle), row)) {
        if constexpr (std::is_void_v<result>) {
            return;
        } else {
            return static_cast<result>(checked ? api_refusal{row} : api_failed_check(row));
        }
    }
    return api_run(work, static_cast<Record*>(handle), row);
}

// The same without a rule: the prologue of every export that takes a handle.
template <typename Record, typename Work>
auto api_with_record(const api_export_row& row, DROVIK_HANDLE handle, int32_t kind, Work&& work) {
    return api_with_record<Record>(row, handle, kind, [](Record*, const api_export_row&) { return false; }, work);
}

inline vec3 api_vec(const double v[3]) { return {v[0], v[1], v[2]}; }

inline void api_put_vec(double v[3], const vec3& source) {
    v[0] = source.x;
    v[1] = source.y;
    v[2] = source.z;
}

// Writes an axis system into those of the caller's three vectors that are given; 0.
inline int api_put_axes(double x_axis[3], double y_axis[3], double z_axis[3], const vec3& x, const vec3& y,
                        const vec3& z) {
    if (x_axis) api_put_vec(x_axis, x);
    if (y_axis) api_put_vec(y_axis, y);
    if (z_axis) api_put_vec(z_axis, z);
    return 0;
}

// Copies three doubles unless either side is NULL; 0 / -1.
inline int api_copy3(double* destination, const double* source) {
    if (!destination || !source) return -1;
    std::copy(source, source + 3, destination);
    return 0;
}

// api_copy3 of a caller's vector into a record: a NaN or an infinity is refused (one line under
// the name), -1.
inline int api_take3(const char* name, double* destination, const double* source) {
    if (!api_finite_guard(name, 3, {source})) return -1;
    return api_copy3(destination, source);
}
