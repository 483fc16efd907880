// A zeroed table starts all zero even where the heap had dirty blocks, and keeps its items when
// moved.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/scratch_pool.h"
#include "foundation/zeroed_table.h"

namespace {

// Scans every item and returns true for an empty table.
bool all_zero(const zeroed_table<uint64_t>& table) {
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i]) return false;
    }
    return true;
}

TEST(ZeroedTable, StartsAllZeroWhateverTheHeapHeldBefore) {
    // The sizes run from an empty table through one item and a thousand items to 3 Mi items (24
    // MiB).
    for (const size_t count : {size_t{0}, size_t{1}, size_t{1000}, size_t{3} << 20}) {
        {
            // Fills and frees a block one item larger just before each table, so a reused heap
            // block would show all-ones if the table did not zero it.
            std::vector<uint64_t> dirty(count + 1, ~uint64_t{0});
            EXPECT_EQ(dirty.back(), ~uint64_t{0});
        }
        zeroed_table<uint64_t> table(count);
        ASSERT_EQ(table.size(), count);
        EXPECT_TRUE(all_zero(table)) << count << " items";
    }
}

TEST(ZeroedTable, StartsAllZeroOnABlockAScratchScopeKept) {
    // While the scope lives, blocks dropped inside it are kept for reuse instead of being
    // released.
    const scratch_scope scope;
    constexpr size_t count = size_t{1} << 18;  // two megabytes of items
    {
        zeroed_table<uint64_t> dirty(count);
        // Every item is dirtied, so if the block were reused without zeroing, all_zero would fail.
        for (size_t i = 0; i < count; ++i) dirty[i] = ~uint64_t{0};
    }
    const size_t kept = scratch_kept_bytes();
    // 1 << 18 items of 8 bytes come to 2 MiB, and at least that much must be kept after the table
    // is dropped.
    ASSERT_GE(kept, count * sizeof(uint64_t)) << "the dropped table's block is kept";
    zeroed_table<uint64_t> table(count);
    // The drop in kept bytes shows that the new table took the kept block. all_zero then shows
    // that the block was zeroed on reuse.
    EXPECT_LT(scratch_kept_bytes(), kept) << "the kept block serves again";
    EXPECT_TRUE(all_zero(table));
}

TEST(ZeroedTable, KeepsItsItemsWhenMoved) {
    zeroed_table<uint64_t> table(size_t{1} << 20);
    table[0] = 7;
    table[table.size() - 1] = 9;
    zeroed_table<uint64_t> moved(std::move(table));
    // A table that has been moved from reports size 0.
    EXPECT_EQ(table.size(), 0u);
    ASSERT_EQ(moved.size(), size_t{1} << 20);
    EXPECT_EQ(moved[0], 7u);
    EXPECT_EQ(moved[moved.size() - 1], 9u);
    // The move assignment goes over a table that already owns 4 items.
    zeroed_table<uint64_t> other(4);
    other = std::move(moved);
    ASSERT_EQ(other.size(), size_t{1} << 20);
    EXPECT_EQ(other[0], 7u);
}

TEST(HalfFullSlots, APowerOfTwoAtLeastTwiceTheKeysAndTheSmallest) {
    struct slots_case {
        size_t keys, smallest, slots;
    };
    // The result is the smallest power of two at least max(2 * keys, smallest). Examples: 9 keys
    // give 18, so 32; 513 give 1026, so 2048; 1000000 give 2000000, so 2^21 = 2097152; 0 and 8
    // keys fall to the floor of 16.
    const slots_case cases[] = {{0, 16, 16}, {8, 16, 16}, {9, 16, 32}, {513, 1024, 2048}, {1000000, 16, 2097152}};
    for (const slots_case& c : cases) EXPECT_EQ(half_full_slots(c.keys, c.smallest), c.slots) << c.keys << " keys";
}

}  // namespace
