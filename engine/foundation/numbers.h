// Range checks for numbers that come from outside (an export's arguments, a file's fields): a value
// that is not finite, or whose arithmetic leaves the type it ends in, is refused by its caller
// instead of being converted.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

// Neither NaN nor an infinity.
inline bool number_finite(double v) { return std::isfinite(v); }

// v truncated toward zero is a value of T (an integer type of at most 32 bits, whose bounds are
// exact doubles); false for NaN and infinities.
template <typename T>
constexpr bool number_truncates_into(double v) {
    static_assert(std::numeric_limits<T>::is_integer && sizeof(T) <= 4);
    constexpr double below = static_cast<double>(std::numeric_limits<T>::min()) - 1.0;
    constexpr double above = static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
    return v > below && v < above;
}

// v, the exact result of integer arithmetic carried out in 64 bits, is a value of T.
template <typename T>
constexpr bool number_fits(int64_t v) {
    static_assert(std::numeric_limits<T>::is_integer && sizeof(T) <= 4);
    return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
}
// A double goes through number_truncates_into: converting it to int64_t first could overflow.
template <typename T>
bool number_fits(double) = delete;
