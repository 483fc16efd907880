#include "foundation/scratch_pool.h"

#include <cstdint>
#include <cstdlib>
#include <map>

#include "platform/memory_probe.h"

namespace {

// Smaller blocks come and go through the heap, which keeps them itself.
constexpr size_t kept_minimum = size_t{1} << 20;
// Each block starts with its size, in a header that keeps the rest aligned for any type.
constexpr size_t header_size = alignof(std::max_align_t) > 16 ? alignof(std::max_align_t) : 16;

struct kept_block {
    void* header;
    bool freed_in_scope;  // false for a block left from an earlier scope and not used since
};

struct pool {
    int scopes = 0;
    std::multimap<size_t, kept_block> kept;  // by size: blocks free for reuse
    size_t kept_bytes = 0;

    // The next scope finds the blocks the last one used: a step done again (the next save of the
    // same world) then takes no fresh pages.
    void begin() {
        for (auto& entry : kept) entry.second.freed_in_scope = false;
    }
    void end() {
        for (auto at = kept.begin(); at != kept.end();) {
            if (at->second.freed_in_scope) {
                ++at;
                continue;
            }
            std::free(at->second.header);
            kept_bytes -= at->first;
            at = kept.erase(at);
        }
    }
    ~pool() {
        for (const auto& entry : kept) std::free(entry.second.header);
    }
};

thread_local pool own_pool;

// A large block starts and ends on huge-page boundaries and asks for huge pages: fresh memory
// then costs one fault per 2 MB instead of one per 4 KB.
constexpr size_t huge_page = size_t{2} << 20;
constexpr size_t huge_minimum = 2 * huge_page;

void* fresh_block(size_t bytes) {
    if (bytes < huge_minimum || bytes > SIZE_MAX - huge_page) return std::malloc(bytes);
    const size_t rounded = (bytes + huge_page - 1) / huge_page * huge_page;
    void* block = std::aligned_alloc(huge_page, rounded);
    if (block) plat_advise_huge_pages(block, rounded);
    return block;
}

size_t& size_of(void* header) { return *static_cast<size_t*>(header); }

class scratch_memory : public std::pmr::memory_resource {
    void* do_allocate(size_t bytes, size_t alignment) override {
        if (alignment > header_size) throw std::bad_alloc();
        return scratch_allocate(bytes);
    }
    void do_deallocate(void* block, size_t, size_t) override { scratch_free(block); }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

}  // namespace

scratch_scope::scratch_scope() {
    if (own_pool.scopes++ == 0) own_pool.begin();
}

scratch_scope::~scratch_scope() {
    if (--own_pool.scopes == 0) own_pool.end();
}

void* scratch_allocate(size_t bytes) {
    pool& p = own_pool;
    if (p.scopes > 0 && bytes >= kept_minimum && !p.kept.empty()) {
        // The smallest kept block that is large enough, as long as it is not much larger.
        const auto found = p.kept.lower_bound(bytes);
        if (found != p.kept.end() && found->first / 4 <= bytes) {
            void* header = found->second.header;
            p.kept_bytes -= found->first;
            p.kept.erase(found);
            return static_cast<unsigned char*>(header) + header_size;
        }
    }
    if (bytes > SIZE_MAX - header_size) throw std::bad_alloc();
    void* header = fresh_block(header_size + bytes);
    if (!header) throw std::bad_alloc();
    size_of(header) = bytes;
    return static_cast<unsigned char*>(header) + header_size;
}

void scratch_free(void* block) {
    if (!block) return;
    void* header = static_cast<unsigned char*>(block) - header_size;
    pool& p = own_pool;
    const size_t bytes = size_of(header);
    if (p.scopes > 0 && bytes >= kept_minimum) {
        p.kept.emplace(bytes, kept_block{header, true});
        p.kept_bytes += bytes;
        return;
    }
    std::free(header);
}

size_t scratch_kept_bytes() { return own_pool.kept_bytes; }

std::pmr::memory_resource* scratch_resource() {
    static scratch_memory resource;
    return &resource;
}
