// Large working blocks kept for reuse while a scope is open, and given back when it ends.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>

#include "foundation/scratch_pool.h"

namespace {

constexpr size_t megabyte = size_t{1} << 20;

// Each case starts from an empty pool: a scope that uses nothing gives back what earlier ones kept.
void empty_the_pool() {
    { const scratch_scope unused; }
    ASSERT_EQ(scratch_kept_bytes(), 0u);
}

TEST(ScratchPool, BlocksAreKeptOnlyFromWithinAScope) {
    empty_the_pool();
    scratch_free(scratch_allocate(2 * megabyte));
    EXPECT_EQ(scratch_kept_bytes(), 0u) << "no scope: the block goes back to the heap";
    const scratch_scope outer;
    void* block = scratch_allocate(2 * megabyte);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
    scratch_free(block);
    EXPECT_EQ(scratch_kept_bytes(), 2 * megabyte);
    void* again = scratch_allocate(megabyte);  // smaller, so the kept block serves
    EXPECT_EQ(again, block);
    EXPECT_EQ(scratch_kept_bytes(), 0u);
    scratch_free(again);
    scratch_free(scratch_allocate(1024));
    EXPECT_EQ(scratch_kept_bytes(), 2 * megabyte) << "small blocks are the heap's";
}

TEST(ScratchPool, TheNextScopeFindsTheBlocksAndGivesBackThoseItDidNotUse) {
    empty_the_pool();
    void* used = nullptr;
    {
        const scratch_scope first;
        used = scratch_allocate(2 * megabyte);
        void* other = scratch_allocate(8 * megabyte);
        scratch_free(used);
        scratch_free(other);
        {
            const scratch_scope inner;
        }
        EXPECT_EQ(scratch_kept_bytes(), 10 * megabyte) << "an inner scope gives nothing back";
    }
    EXPECT_EQ(scratch_kept_bytes(), 10 * megabyte) << "kept for the next scope";
    void* outside = scratch_allocate(2 * megabyte);
    EXPECT_NE(outside, used) << "outside a scope the kept blocks do not serve";
    scratch_free(outside);
    {
        const scratch_scope second;
        void* again = scratch_allocate(2 * megabyte);
        EXPECT_EQ(again, used);
        scratch_free(again);
    }
    EXPECT_EQ(scratch_kept_bytes(), 2 * megabyte) << "the block the second scope left unused is given back";
    empty_the_pool();
}

TEST(ScratchPool, AMuchLargerBlockIsNotSpentOnASmallRequest) {
    empty_the_pool();
    const scratch_scope scope;
    const size_t before = scratch_kept_bytes();
    void* large = scratch_allocate(16 * megabyte);
    scratch_free(large);
    void* small = scratch_allocate(2 * megabyte);
    EXPECT_NE(small, large);
    EXPECT_EQ(scratch_kept_bytes(), before + 16 * megabyte);
    scratch_free(small);
    void* quarter = scratch_allocate(4 * megabyte);
    EXPECT_EQ(quarter, large);
    scratch_free(quarter);
}

TEST(ScratchPool, BlocksOnEitherSideOfTheHugePageSizeHoldTheirWholeLength) {
    for (const size_t bytes : {4 * megabyte - 1, 4 * megabyte, 4 * megabyte + 1, 6 * megabyte + 3}) {
        auto* block = static_cast<unsigned char*>(scratch_allocate(bytes));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u) << bytes;
        std::memset(block, 0xA5, bytes);
        EXPECT_EQ(block[bytes - 1], 0xA5) << bytes;
        scratch_free(block);
    }
}

TEST(ScratchPool, EachThreadKeepsItsOwnBlocks) {
    empty_the_pool();
    const scratch_scope scope;
    const size_t before = scratch_kept_bytes();
    scratch_free(scratch_allocate(2 * megabyte));
    size_t other_thread_kept = 1;
    std::thread([&other_thread_kept] { other_thread_kept = scratch_kept_bytes(); }).join();
    EXPECT_EQ(other_thread_kept, 0u);
    EXPECT_EQ(scratch_kept_bytes(), before + 2 * megabyte);
}

TEST(ScratchPool, VectorsAndResourcesDrawOnThePool) {
    empty_the_pool();
    const scratch_scope scope;
    const size_t before = scratch_kept_bytes();
    {
        scratch_vector<uint64_t> values;
        for (uint64_t i = 0; i < 300000; ++i) values.push_back(i * 3);
        for (uint64_t i = 0; i < 300000; i += 99991) EXPECT_EQ(values[i], i * 3);
    }
    EXPECT_GT(scratch_kept_bytes(), before) << "the vector's large blocks were kept";
    std::pmr::memory_resource* resource = scratch_resource();
    void* block = resource->allocate(3 * megabyte, alignof(double));
    resource->deallocate(block, 3 * megabyte, alignof(double));
    void* again = scratch_allocate(3 * megabyte);
    EXPECT_EQ(again, block);
    scratch_free(again);
}

}  // namespace
