// Copies from addresses a caller hands over that may not be readable, without faulting; advice on
// how large blocks are backed and kept.
#pragma once
#include <cstddef>

// Copies size bytes from address into destination; false (destination untouched past what was
// copied) when any of them cannot be read.
bool plat_copy_readable_memory(void* destination, const void* address, size_t size);

// Asks for the whole two-megabyte pages inside the block to be backed by huge pages, so that
// filling a large block takes one fault per two megabytes; nothing happens where that is not offered.
void plat_advise_huge_pages(void* block, size_t size);

// Keeps the memory the program frees for its next large step: large blocks come from the heap
// rather than from pages of their own, and freed memory is not handed back to the system, so a
// save or a tree build after the first reuses the pages the last one had filled instead of having
// fresh ones cleared. The process then holds the most it has used at once. Best effort: an
// allocator that does not take the settings keeps its own way.
void plat_keep_freed_memory();
