// Advisory file locks: held until released or until the process ends, a crash included.
#pragma once
#include <string_view>

struct plat_file_lock;

enum plat_lock_result { PLAT_LOCK_TAKEN = 0, PLAT_LOCK_BUSY, PLAT_LOCK_FAILED };

// Opens the file (made when missing) and locks it for this holder alone. BUSY when another
// holder, in this process or another, has it; FAILED when the file cannot be opened. *lock is
// set only when the lock is taken.
plat_lock_result plat_file_lock_take(std::string_view path, plat_file_lock** lock);
// Releases the lock and closes the file; the file itself stays. Null is ignored.
void plat_file_lock_release(plat_file_lock* lock);
