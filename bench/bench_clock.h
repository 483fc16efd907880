// The clocks the frame benchmarks read: the process's processor time and the wall clock, in
// seconds, and the checksum of frames.
#pragma once
#include <cstdint>
#include <ctime>

inline double process_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

inline double wall_seconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// FNV-1a, one 16-bit pixel at a time.
inline constexpr uint64_t checksum_start = 14695981039346656037ull;
inline uint64_t checksum_add(uint64_t hash, uint16_t pixel) { return (hash ^ pixel) * 1099511628211ull; }
