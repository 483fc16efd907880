// Large working blocks kept for reuse while a scope is open, and given back when it ends.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "foundation/scratch_pool.h"

namespace {

constexpr size_t megabyte = size_t{1} << 20;

// Without an open scope a freed block goes straight back to the heap. Inside one, a 1 MB request
// reuses the kept 2 MB block and removes all of its 2 MB from the kept total. A 1024-byte block is
// never kept.
TEST(ScratchPool, BlocksAreKeptOnlyWhileAScopeIsOpen) {
    const size_t before = scratch_kept_bytes();
    scratch_free(scratch_allocate(2 * megabyte));
    EXPECT_EQ(scratch_kept_bytes(), before) << "no scope: the block goes back to the heap";
    {
        const scratch_scope outer;
        void* block = scratch_allocate(2 * megabyte);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
        scratch_free(block);
        EXPECT_EQ(scratch_kept_bytes(), before + 2 * megabyte);
        void* again = scratch_allocate(megabyte);  // smaller, so the kept block serves
        EXPECT_EQ(again, block);
        EXPECT_EQ(scratch_kept_bytes(), before);
        scratch_free(again);
        scratch_free(scratch_allocate(1024));
        EXPECT_EQ(scratch_kept_bytes(), before + 2 * megabyte) << "small blocks are the heap's";
        {
            const scratch_scope inner;
        }
        EXPECT_EQ(scratch_kept_bytes(), before + 2 * megabyte) << "only the outermost scope gives them back";
    }
    EXPECT_EQ(scratch_kept_bytes(), before);
}

// Of the 16 MB block, a 2 MB request (an eighth) does not take it, while a 4 MB request (a
// quarter) does.
TEST(ScratchPool, AMuchLargerBlockIsNotSpentOnASmallRequest) {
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

// Kept blocks are shared across threads while the scope on this thread is open, in both
// directions.
TEST(ScratchPool, BlocksDroppedOnOneThreadServeAnother) {
    const scratch_scope scope;
    void* dropped = scratch_allocate(2 * megabyte);
    scratch_free(dropped);
    void* taken = nullptr;
    void* given = nullptr;
    std::thread([&] {
        taken = scratch_allocate(2 * megabyte);
        given = scratch_allocate(8 * megabyte);
        scratch_free(given);
    }).join();
    EXPECT_EQ(taken, dropped) << "a helper thread reuses the scope's block";
    void* again = scratch_allocate(8 * megabyte);
    EXPECT_EQ(again, given) << "and the scope's thread reuses the helper's";
    scratch_free(again);
    scratch_free(taken);
}

// Each round writes the first and last byte, so a block shorter than the request would show up.
// After the threads join, at least one block of 1 MB or more is still kept.
TEST(ScratchPool, ThreadsTakeAndDropBlocksAtOnce) {
    const scratch_scope scope;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int round = 0; round < 50; ++round) {
                const size_t bytes = (1 + static_cast<size_t>((t + round) % 3)) * megabyte;
                auto* block = static_cast<unsigned char*>(scratch_allocate(bytes));
                block[0] = block[bytes - 1] = static_cast<unsigned char>(t);
                EXPECT_EQ(block[bytes - 1], static_cast<unsigned char>(t));
                scratch_free(block);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_GE(scratch_kept_bytes(), megabyte);
}

// `scratch_vector` grows through the pool, and its large buffers remain kept after it is
// destroyed. `scratch_resource` hands out and takes back the same blocks as `scratch_allocate`, so
// a 3 MB block it frees serves the next 3 MB request.
TEST(ScratchPool, VectorsAndResourcesDrawOnThePool) {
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
