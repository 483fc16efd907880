// Tables that start all zero, and the size of an open-addressed one.
#pragma once
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "foundation/scratch_pool.h"

// Slots for `keys` keys in an open-addressed table at most half full: a power of two, at least
// `smallest`.
inline size_t half_full_slots(size_t keys, size_t smallest) {
    size_t slots = smallest;
    while (slots < 2 * keys) slots *= 2;
    return slots;
}

// A table of `count` items that starts all zero, in scratch memory: within a scratch scope a large
// one reuses the blocks of tables dropped before it.
template <typename T>
class zeroed_table {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    explicit zeroed_table(size_t count) : items_(nullptr), size_(count) {
        if (count > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        items_ = static_cast<T*>(scratch_allocate(count * sizeof(T)));
        std::memset(static_cast<void*>(items_), 0, count * sizeof(T));
    }
    zeroed_table(zeroed_table&& other) noexcept
        : items_(std::exchange(other.items_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    zeroed_table& operator=(zeroed_table&& other) noexcept {
        std::swap(items_, other.items_);
        std::swap(size_, other.size_);
        return *this;
    }
    zeroed_table(const zeroed_table&) = delete;
    zeroed_table& operator=(const zeroed_table&) = delete;
    ~zeroed_table() { scratch_free(items_); }

    T& operator[](size_t i) { return items_[i]; }
    const T& operator[](size_t i) const { return items_[i]; }
    size_t size() const { return size_; }

private:
    T* items_;
    size_t size_;
};
