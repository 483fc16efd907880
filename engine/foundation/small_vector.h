// A vector of plain items that keeps its first few in place: a list that is nearly always short
// (a polygon's corners) takes no heap block of its own.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// Keeps up to N items in in_place_ and moves them all to one malloc block the first time more are
// needed. clear and a shrinking resize keep that block, so the vector stays on the heap until
// moved over or destroyed.
template <typename T, size_t N>
class small_vector {
    // Items are moved with memcpy and stored in raw malloc memory without constructors or
    // destructors, which is only valid for trivially copyable types.
    static_assert(std::is_trivially_copyable_v<T>);

public:
    using value_type = T;
    using size_type = size_t;
    using iterator = T*;
    using const_iterator = const T*;
    using reference = T&;
    using const_reference = const T&;

    small_vector() = default;
    small_vector(std::initializer_list<T> items) { assign(items.begin(), items.end()); }
    template <std::forward_iterator It>
    small_vector(It first, It last) {
        assign(first, last);
    }
    small_vector(const small_vector& other) { assign(other.begin(), other.end()); }
    // Steals other's heap block, or copies its in-place items, and always leaves other empty.
    small_vector(small_vector&& other) noexcept { take(other); }
    small_vector& operator=(const small_vector& other) {
        if (this != &other) assign(other.begin(), other.end());
        return *this;
    }
    small_vector& operator=(small_vector&& other) noexcept {
        if (this != &other) {
            // take() overwrites heap_ without freeing it, so this vector's own block must be
            // released first.
            release();
            take(other);
        }
        return *this;
    }
    small_vector& operator=(std::initializer_list<T> items) {
        assign(items.begin(), items.end());
        return *this;
    }
    ~small_vector() { release(); }

    void assign(size_t count, T fill) {
        clear();
        // Because clear set size_ to 0, resize writes fill into every one of the count slots.
        resize(count, fill);
    }
    template <std::forward_iterator It>
    void assign(It first, It last) {
        clear();
        // One reserve before the loop means the copy never grows partway through, and forward
        // iterators let std::distance count them without consuming the range.
        reserve(static_cast<size_t>(std::distance(first, last)));
        for (; first != last; ++first) items()[size_++] = *first;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return heap_ ? capacity_ : N; }
    T* data() { return items(); }
    const T* data() const { return items(); }
    T* begin() { return items(); }
    T* end() { return items() + size_; }
    const T* begin() const { return items(); }
    const T* end() const { return items() + size_; }
    T& operator[](size_t i) { return items()[i]; }
    const T& operator[](size_t i) const { return items()[i]; }
    T& front() { return items()[0]; }
    const T& front() const { return items()[0]; }
    T& back() { return items()[size_ - 1]; }
    const T& back() const { return items()[size_ - 1]; }

    void clear() { size_ = 0; }
    void reserve(size_t wanted) {
        if (wanted > capacity()) move_to_heap(wanted);
    }
    void push_back(T item) {
        // Doubles the capacity, with N + 1 as the floor. For N = 4, the fifth push grows to 8 and
        // the ninth to 16; for N = 0, the first push grows to 1.
        if (size_ == capacity()) move_to_heap(std::max<size_t>(2 * capacity(), N + 1));
        items()[size_++] = item;
    }
    void resize(size_t count, T fill = T{}) {
        reserve(count);
        for (size_t i = size_; i < count; ++i) items()[i] = fill;
        size_ = count;
    }

    bool operator==(const small_vector& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }
    friend bool operator==(const small_vector& a, const std::vector<T>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    T* items() { return heap_ ? heap_ : in_place_; }
    const T* items() const { return heap_ ? heap_ : in_place_; }

    void move_to_heap(size_t wanted) {
        // capacity_ is 32-bit, so larger requests are refused rather than truncated.
        if (wanted > UINT32_MAX) throw std::bad_alloc();
        T* block = static_cast<T*>(std::malloc(wanted * sizeof(T)));
        if (!block) throw std::bad_alloc();
        // The old items are copied before release(), because items() still points into the old
        // block until then.
        if (size_) std::memcpy(static_cast<void*>(block), items(), size_ * sizeof(T));
        release();
        heap_ = block;
        capacity_ = wanted;
    }

    void release() {
        std::free(heap_);
        heap_ = nullptr;
        capacity_ = 0;
    }

    // Expects this vector to hold no heap block; both callers ensure that.
    void take(small_vector& other) {
        size_ = other.size_;
        if (other.heap_) {
            heap_ = std::exchange(other.heap_, nullptr);
            capacity_ = std::exchange(other.capacity_, 0);
        } else if (size_) {
            std::memcpy(static_cast<void*>(in_place_), other.in_place_, size_ * sizeof(T));
        }
        other.size_ = 0;
    }

    T in_place_[N] = {};
    T* heap_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
};
