// Fetching memory into the cache ahead of its use.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr size_t cache_line_bytes = 64;

// Asks for the cache lines of the `bytes` bytes from `at` to be fetched. Any address is safe: a
// fetch never faults.
inline void prefetch_bytes(uintptr_t at, size_t bytes) {
    for (size_t k = 0; k < bytes; k += cache_line_bytes) __builtin_prefetch(reinterpret_cast<const void*>(at + k));
}

// Asks for the record at `record` to be fetched.
template <typename T>
inline void prefetch_record(const T* record) {
    prefetch_bytes(reinterpret_cast<uintptr_t>(record), sizeof(T));
}

// Fetches `bytes` of the record `list` holds `ahead` places after place `i`, where there is one.
template <typename T>
inline void prefetch_ahead(const std::vector<T*>& list, size_t i, size_t ahead, size_t bytes) {
    if (i + ahead < list.size()) prefetch_bytes(reinterpret_cast<uintptr_t>(list[i + ahead]), bytes);
}
