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

// An export that takes a handle: under the engine lock, the handle is checked under the row's name;
// a refused check answers the row's failed-check value (a void export nothing), else `work` does
// what the export does with the record (NULL for a NULL group, the whole world). `work` takes the
// record, or the record and the row when it refuses or checks more itself.
template <typename Record, typename Work>
auto api_with_record(const api_export_row& row, DROVIK_HANDLE handle, int32_t kind, Work&& work) {
    const auto run = [&](Record* record) {
        if constexpr (std::is_invocable_v<Work&, Record*, const api_export_row&>) {
            return work(record, row);
        } else {
            return work(record);
        }
    };
    using result = decltype(run(nullptr));
    engine_guard guard;
    if (!api_check_handle(handle, row.check_name, kind)) {
        if constexpr (std::is_void_v<result>) {
            return;
        } else {
            return static_cast<result>(api_failed_check(row));
        }
    }
    return run(static_cast<Record*>(handle));
}

inline vec3 api_vec(const double v[3]) { return {v[0], v[1], v[2]}; }

inline void api_put_vec(double v[3], const vec3& source) {
    v[0] = source.x;
    v[1] = source.y;
    v[2] = source.z;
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
