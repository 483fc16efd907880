// A short list kept in place, a longer one on the heap: items survive growing, copying and moving.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

#include "foundation/small_vector.h"

namespace {

using list = small_vector<uint32_t, 4>;

// Returns the values 1 through count in order, because std::iota starts at 1u. A count of 0 gives
// an empty vector, which the tests use as the expected contents of an empty list.
std::vector<uint32_t> counting(size_t count) {
    std::vector<uint32_t> items(count);
    std::iota(items.begin(), items.end(), 1u);
    return items;
}

// Builds the list with one push_back per item, so every growth step runs. For example, with a
// count of 5 the fifth push is the first that no longer fits in the 4 in-place slots.
list pushed(size_t count) {
    list out;
    for (uint32_t item : counting(count)) out.push_back(item);
    return out;
}

TEST(SmallVector, KeepsEveryItemInPlaceOrOnTheHeap) {
    // Counts 0 through 9 cover an empty list, lists that fit in place, the exactly full list at 4,
    // the first spill at 5 and later heap growth.
    for (size_t count = 0; count <= 9; ++count) {
        const list items = pushed(count);
        EXPECT_EQ(items, counting(count)) << count << " items";
        EXPECT_EQ(items.size(), count);
        EXPECT_GE(items.capacity(), count);
        if (count <= 4) {
            EXPECT_EQ(items.capacity(), 4u) << count << " items need no heap block";
        }
    }
}

TEST(SmallVector, CopiesAndMovesKeepTheItems) {
    // The sizes sit around the in-place capacity of 4: empty, partly full, exactly full, the first
    // heap size and a large heap list. Each copy and move path therefore runs for both kinds of
    // storage.
    for (size_t count : {size_t{0}, size_t{3}, size_t{4}, size_t{5}, size_t{40}}) {
        list original = pushed(count);
        list copy = original;
        EXPECT_EQ(copy, original) << count;
        // The target starts with 7 heap items, so assigning a shorter or in-place original must
        // also drop its surplus items.
        list assigned = pushed(7);
        assigned = original;
        EXPECT_EQ(assigned, counting(count)) << count;
        list moved = std::move(original);
        EXPECT_EQ(moved, counting(count)) << count;
        // A list that has been moved from must be left empty, whether its items were in place or
        // on the heap.
        EXPECT_TRUE(original.empty());
        list moved_over = pushed(6);
        moved_over = std::move(moved);
        EXPECT_EQ(moved_over, counting(count)) << count;
        // Assigning through a const reference to itself sends copy assignment a source that is its
        // own target, and the items must survive it.
        const list& itself = moved_over;
        moved_over = itself;
        EXPECT_EQ(moved_over, counting(count)) << "assigned to itself, " << count;
    }
}

TEST(SmallVector, AnItemOfItsOwnIsCopiedBeforeTheListGrows) {
    list items = pushed(4);
    // At 4 items the list is full, so this push_back grows it. The value of items[0] must be read
    // before the old storage is given up.
    items.push_back(items[0]);
    // Resizing from 5 to 7 fills the two new slots with items[1], which is 2. This gives the
    // trailing 2, 2.
    items.resize(7, items[1]);
    EXPECT_EQ(items, (std::vector<uint32_t>{1, 2, 3, 4, 1, 2, 2}));
    // The fill value is items[2], which is 3, read from the very list that assign overwrites and
    // grows to 10.
    items.assign(10, items[2]);
    EXPECT_EQ(items, std::vector<uint32_t>(10, 3));
}

TEST(SmallVector, ResizeAssignAndClear) {
    list items = {5, 6, 7};
    // Resizing with no value fills the new slots with value-initialised zeros.
    items.resize(5);
    EXPECT_EQ(items, (std::vector<uint32_t>{5, 6, 7, 0, 0}));
    items.resize(2);
    EXPECT_EQ(items, (std::vector<uint32_t>{5, 6}));
    const std::vector<uint32_t> source = counting(12);
    items.assign(source.begin(), source.end());
    EXPECT_EQ(items, source);
    EXPECT_EQ(items.front(), 1u);
    EXPECT_EQ(items.back(), 12u);
    items.clear();
    EXPECT_TRUE(items.empty());
    items = {9};
    EXPECT_EQ(items, std::vector<uint32_t>{9});
    // Equality with a std::vector compares sizes as well as items, so {9} differs from {9, 9} by
    // length alone.
    EXPECT_FALSE(items == (std::vector<uint32_t>{9, 9}));
}

}  // namespace
