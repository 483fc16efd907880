// Range checks for outside numbers: the bounds of each type, NaN and the infinities.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>

#include "foundation/numbers.h"

namespace {

// Values truncate toward zero before the range test: 2147483647.9 becomes INT_MAX and fits, and
// for `uint32_t` -0.5 becomes 0 and fits while -1.0 does not. NaN and both infinities never fit.
TEST(NumberChecks, DoublesTruncateIntoAnIntOnlyInsideItsRange) {
    const struct {
        double value;
        bool fits;
    } cases[] = {
        {0.0, true},          {2147483647.9, true},  {-2147483648.9, true}, {2147483648.0, false},
        {-2147483649.0, false}, {1e308, false},       {-1e308, false},       {INFINITY, false},
        {-INFINITY, false},   {NAN, false},
    };
    for (const auto& c : cases) EXPECT_EQ(number_truncates_into<int>(c.value), c.fits) << c.value;
    EXPECT_TRUE(number_truncates_into<uint32_t>(4294967295.5));
    EXPECT_FALSE(number_truncates_into<uint32_t>(4294967296.0));
    EXPECT_FALSE(number_truncates_into<uint32_t>(-1.0));
    EXPECT_TRUE(number_truncates_into<uint32_t>(-0.5));
}

// `-int64_t{INT_MIN}` is 2147483648, one past INT_MAX, so it fails. `INT_MAX + INT_MIN` is -1 and
// fits.
TEST(NumberChecks, WideResultsFitAnIntOnlyInsideItsRange) {
    EXPECT_TRUE(number_fits<int>(int64_t{INT_MAX}));
    EXPECT_TRUE(number_fits<int>(int64_t{INT_MIN}));
    EXPECT_FALSE(number_fits<int>(int64_t{INT_MAX} + 1));
    EXPECT_FALSE(number_fits<int>(-int64_t{INT_MIN}));
    EXPECT_FALSE(number_fits<int>(int64_t{INT_MIN} - 1));
    EXPECT_TRUE(number_fits<int>(int64_t{INT_MAX} + INT_MIN));
}

// Negative zero counts as finite.
TEST(NumberChecks, OnlyFiniteDoublesAreFinite) {
    EXPECT_TRUE(number_finite(1e308));
    EXPECT_TRUE(number_finite(-0.0));
    EXPECT_FALSE(number_finite(NAN));
    EXPECT_FALSE(number_finite(INFINITY));
    EXPECT_FALSE(number_finite(-INFINITY));
}

}  // namespace
