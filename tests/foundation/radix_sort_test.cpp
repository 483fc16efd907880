// Sorting by a 64-bit key in passes over its bytes, against the library's stable sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "foundation/radix_sort.h"

namespace {

using item = std::pair<double, uint32_t>;

uint64_t key_of(const item& v) { return radix_key(v.first); }

// The sort must give the order std::stable_sort gives by value, equal values in their first order.
void expect_sorted_as_stable_sort(std::vector<item> items) {
    std::vector<item> expected = items;
    std::stable_sort(expected.begin(), expected.end(), [](const item& a, const item& b) { return a.first < b.first; });
    std::vector<item> spare;
    radix_sort(items, spare, key_of);
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].first, expected[i].first) << "at " << i;
        // -0 and +0 are equal values: the key puts -0 first, the comparison keeps their first order.
        if (items[i].first != 0) {
            EXPECT_EQ(items[i].second, expected[i].second) << "at " << i;
        }
    }
}

TEST(RadixSort, OrdersDoublesOfEverySignAndSizeAsTheyCompare) {
    expect_sorted_as_stable_sort({{3.5, 0}, {-2, 1}, {HUGE_VAL, 2}, {0.0, 3}, {-HUGE_VAL, 4}, {1e-300, 5}, {-1e-300, 6},
                                  {-0.0, 7}, {1e300, 8}, {-7.25, 9}, {3.5, 10}, {-2, 11}, {0.0, 12}});
}

TEST(RadixSort, KeepsTheOrderOfEqualKeysOnLargeInputs) {
    std::mt19937 random(11);
    for (const int distinct : {1, 7, 400, 1000000}) {
        SCOPED_TRACE(distinct);
        std::vector<item> items;
        for (uint32_t i = 0; i < 50000; ++i) {
            const auto value = static_cast<int>(random() % static_cast<unsigned>(distinct)) - distinct / 2;
            items.push_back({value * 0.25, i});
        }
        expect_sorted_as_stable_sort(items);
    }
}

TEST(RadixSort, AKeyThatReversesTheOrderSortsDescending) {
    std::vector<item> items = {{1, 0}, {-4, 1}, {9, 2}, {1, 3}}, spare;
    radix_sort(items, spare, [](const item& v) { return ~radix_key(v.first); });
    const std::vector<item> expected = {{9, 2}, {1, 0}, {1, 3}, {-4, 1}};
    EXPECT_EQ(items, expected);
}

TEST(RadixSort, EmptyAndSingleListsStayAsTheyAre) {
    std::vector<item> none, spare;
    radix_sort(none, spare, key_of);
    EXPECT_TRUE(none.empty());
    std::vector<item> one = {{-3, 4}};
    radix_sort(one, spare, key_of);
    EXPECT_EQ(one, (std::vector<item>{{-3, 4}}));
}

}  // namespace
