// Sorting by a 64-bit key in passes over its bytes: linear time, where a comparison sort of a
// million items takes a pass per doubling.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

// A key that orders as the double does: negative values below positive ones, -0 just below +0,
// infinities at the ends. A value that is not a number has no place among the others.
inline uint64_t radix_key(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits >> 63 ? ~bits : bits | (uint64_t{1} << 63);
}

// Sorts `items` by key(item) ascending, keeping the order of equal keys; `spare` is working space
// that ends up holding whatever the last pass left there. Bytes that every key shares take no pass.
template <typename T, typename Alloc, typename Key>
void radix_sort(std::vector<T, Alloc>& items, std::vector<T, Alloc>& spare, Key key) {
    const size_t n = items.size();
    if (n < 2) return;
    std::array<std::array<size_t, 256>, 8> counts{};
    for (const T& item : items) {
        const uint64_t k = key(item);
        for (int b = 0; b < 8; ++b) counts[b][(k >> (8 * b)) & 0xFF]++;
    }
    spare.resize(n);
    for (int b = 0; b < 8; ++b) {
        std::array<size_t, 256>& count = counts[b];
        bool shared = false;
        for (size_t c : count) shared = shared || c == n;
        if (shared) continue;
        size_t at = 0;
        for (size_t& c : count) at += std::exchange(c, at);
        for (const T& item : items) spare[count[(key(item) >> (8 * b)) & 0xFF]++] = item;
        items.swap(spare);
    }
}
