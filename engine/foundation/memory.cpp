// Engine memory: every block zero-filled and counted; the fast pool bumps through big blocks.
#include "foundation/memory.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "foundation/errors.h"
#include "foundation/registry.h"
#include "platform/memory_probe.h"

namespace {

// Each ordinary block is preceded by its size, kept 16-byte aligned.
struct block_header {
    size_t size;
    // 1 when this block's size was added to in_use at allocation. The free subtracts the size only
    // in that case, so calling engine_set_uncounted between an allocation and its free keeps the
    // count balanced.
    size_t counted;
};
// The pointer handed out is header + 1, which sits 16 bytes past calloc's result.
static_assert(sizeof(block_header) == 16);

// The atomics are updated without the lock. fast_mode, protection and chain are used under
// pool_lock. The lock is recursive because init_big_block, free_big_block and free_all_big_blocks
// hold it while calling functions that take it again.
struct memory_state {
    std::atomic<uint32_t> in_use{0};
    std::atomic<uint32_t> max_in_use{0};
    std::recursive_mutex pool_lock;
    int fast_mode = 0;
    int protection = 1;
    big_block* chain = nullptr;
};

// Set per thread by engine_set_uncounted and read only when a block is allocated.
thread_local int uncounted = 0;

memory_state& memory() {
    static memory_state state;
    return state;
}

block_header* header_of(const void* block) {
    return reinterpret_cast<block_header*>(const_cast<unsigned char*>(
        static_cast<const unsigned char*>(block) - sizeof(block_header)));
}

// On a failed exchange, seen is reloaded and the test repeats, so concurrent raisers leave the
// largest value. For example, with max 100 and threads offering 150 and 120, 150 remains in either
// order.
void raise_max(memory_state& m, uint32_t value) {
    uint32_t seen = m.max_in_use.load();
    while (value > seen && !m.max_in_use.compare_exchange_weak(seen, value)) {
    }
}

// From this size on a block is filled in huge pages where the system offers them.
constexpr size_t huge_page_block = size_t{4} << 20;

// calloc zero-fills the header and payload together. For example, size 24 allocates 40 bytes and
// returns the address 16 bytes in. The first check refuses sizes where adding the header would
// wrap.
void* ordinary_alloc(size_t size) {
    if (size > SIZE_MAX - sizeof(block_header)) return nullptr;
    auto* header = static_cast<block_header*>(std::calloc(1, sizeof(block_header) + size));
    if (!header) return nullptr;
    memory_state& m = memory();
    header->size = size;
    header->counted = uncounted ? 0 : 1;
    // The += yields the new total, which is then offered as a new maximum.
    if (header->counted) raise_max(m, m.in_use += static_cast<uint32_t>(size));
    // The hint covers the whole allocation, header included.
    if (size >= huge_page_block) plat_advise_huge_pages(header, sizeof(block_header) + size);
    return header + 1;
}

void ordinary_free(void* block, bool zero_fill) {
    block_header* header = header_of(block);
    const size_t size = header->size;
    const bool counted = header->counted != 0;
    registry_remove(block);
    if (zero_fill) std::memset(header, 0, sizeof(block_header) + size);
    std::free(header);
    if (counted) memory().in_use -= static_cast<uint32_t>(size);
}

// Always returns NULL, so callers can write p = engine_free(p). In fast mode nothing is freed.
// With protection on, an address inside any big block is left alone, since jfast_alloc pieces have
// no header.
void* free_block(void* block, bool zero_fill) {
    if (!block) return nullptr;
    memory_state& m = memory();
    std::lock_guard<std::recursive_mutex> guard(m.pool_lock);
    if (m.fast_mode) return nullptr;
    if (m.protection && is_in_big_block(block)) return nullptr;
    ordinary_free(block, zero_fill);
    return nullptr;
}

}  // namespace

void* engine_alloc(size_t size) {
    // A size beyond INT32_MAX becomes -1, so jfast_alloc refuses it instead of receiving a
    // truncated int.
    if (fast_alloc_mode()) return jfast_alloc(size > INT32_MAX ? -1 : static_cast<int>(size));
    return ordinary_alloc(size);
}

void* engine_free(void* block) { return free_block(block, true); }

void* engine_free_filled(void* block) { return free_block(block, false); }

// Valid only for blocks from ordinary_alloc, because the size is read from the 16 bytes before the
// pointer.
size_t engine_block_size(const void* block) { return block ? header_of(block)->size : 0; }

void engine_fill_dead(void* block) {
    if (block) std::memset(block, dead_record_byte, header_of(block)->size);
}

uint32_t engine_get_bytes_in_use() { return memory().in_use.load(); }
uint32_t engine_get_max_bytes_in_use() { return memory().max_in_use.load(); }
void engine_set_uncounted(int on) { uncounted = on ? 1 : 0; }

void* jfast_alloc(int size) {
    if (size <= 0 || size > big_block_size) {
        report_error(1, "jfast_alloc: size is to big or <=0");
        return nullptr;
    }
    // Every piece starts on a boundary fit for any record type.
    constexpr int alignment = alignof(std::max_align_t);
    // For example, with alignment 16 a request of 20 becomes 32. big_block_size is a multiple of 8
    // and 16, so a rounded legal size still fits one block.
    size = (size + alignment - 1) / alignment * alignment;
    memory_state& m = memory();
    std::lock_guard<std::recursive_mutex> guard(m.pool_lock);
    // Only the newest block is bumped. If it has 100 bytes left and 128 are asked for, a fresh
    // block goes in front and the 100 bytes stay unused.
    if (!m.chain || m.chain->remaining < size) {
        big_block* fresh = init_big_block();
        if (!fresh) return nullptr;
        fresh->next = m.chain;
        m.chain = fresh;
    }
    big_block* block = m.chain;
    unsigned char* result = block->free_pointer;
    block->free_pointer += size;
    block->used += size;
    block->remaining -= size;
    return result;
}

// fast_mode is cleared while allocating, so the descriptor and its area come from ordinary_alloc,
// counted and zero-filled, and not from the pool itself. If the area fails, the descriptor is
// freed and NULL is returned. Linking into the chain is left to jfast_alloc.
big_block* init_big_block() {
    memory_state& m = memory();
    std::lock_guard<std::recursive_mutex> guard(m.pool_lock);
    const int saved_mode = m.fast_mode;
    m.fast_mode = 0;
    auto* block = static_cast<big_block*>(engine_alloc(sizeof(big_block)));
    unsigned char* memory_area = block ? static_cast<unsigned char*>(engine_alloc(big_block_size)) : nullptr;
    if (!memory_area) {
        report_error(1, "init_big_block: failed to alloc\n");
        block = static_cast<big_block*>(engine_free(block));
    }
    m.fast_mode = saved_mode;
    if (!block) return nullptr;
    block->memory = memory_area;
    block->size = big_block_size;
    block->free_pointer = memory_area;
    block->used = 0;
    block->remaining = big_block_size;
    return block;
}

// Returns 1 when the address lies in [memory, memory + size) of any block in the chain.
int is_in_big_block(const void* address) {
    memory_state& m = memory();
    std::lock_guard<std::recursive_mutex> guard(m.pool_lock);
    const auto* p = static_cast<const unsigned char*>(address);
    for (const big_block* block = m.chain; block; block = block->next) {
        // Compared as integers: the address may belong to another allocation.
        const auto start = reinterpret_cast<uintptr_t>(block->memory);
        const auto at = reinterpret_cast<uintptr_t>(p);
        if (at >= start && at < start + static_cast<uintptr_t>(block->size)) return 1;
    }
    return 0;
}

// Unlinks the block if it is chained and forgets its records. The area and descriptor then go
// straight through ordinary_free, bypassing the fast-mode and protection checks in engine_free.
void free_big_block(big_block* block) {
    if (!block) return;
    memory_state& m = memory();
    std::lock_guard<std::recursive_mutex> guard(m.pool_lock);
    for (big_block** link = &m.chain; *link; link = &(*link)->next) {
        if (*link == block) {
            *link = block->next;
            break;
        }
    }
    // Records carved out of the block stop being handles with it.
    registry_remove_range(block->memory, block->memory + block->size);
    const int saved_mode = m.fast_mode;
    m.fast_mode = 0;
    ordinary_free(block->memory, true);
    ordinary_free(block, true);
    m.fast_mode = saved_mode;
}

// Each call removes the current head, so the loop ends with an empty chain. Each free_big_block
// call re-enters the held lock.
void free_all_big_blocks() {
    memory_state& m = memory();
    std::lock_guard<std::recursive_mutex> guard(m.pool_lock);
    while (m.chain) free_big_block(m.chain);
}

// The chain can change once the lock is released.
big_block* big_block_chain() {
    memory_state& m = memory();
    std::lock_guard<std::recursive_mutex> guard(m.pool_lock);
    return m.chain;
}

void fast_alloc_mode_on() {
    memory_state& m = memory();
    std::lock_guard<std::recursive_mutex> guard(m.pool_lock);
    m.fast_mode = 1;
}

void fast_alloc_mode_off() {
    memory_state& m = memory();
    std::lock_guard<std::recursive_mutex> guard(m.pool_lock);
    m.fast_mode = 0;
}

int fast_alloc_mode() {
    memory_state& m = memory();
    std::lock_guard<std::recursive_mutex> guard(m.pool_lock);
    return m.fast_mode;
}

// While protection is off, engine_free frees even addresses inside big blocks.
void set_big_block_protection(int on) {
    memory_state& m = memory();
    std::lock_guard<std::recursive_mutex> guard(m.pool_lock);
    m.protection = on ? 1 : 0;
}
