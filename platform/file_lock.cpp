// Advisory file locks over flock: the kernel drops them with the last descriptor, so a holder
// that crashes leaves nothing locked.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/paths.h"

struct plat_file_lock {
    int fd;
};

plat_lock_result plat_file_lock_take(std::string_view path, plat_file_lock** lock)
{
    const std::string file = plat_path_resolve_for_write(path);
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return PLAT_LOCK_FAILED;
    int taken;
    while ((taken = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (taken != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? PLAT_LOCK_BUSY : PLAT_LOCK_FAILED;
    }
    *lock = new plat_file_lock{fd};
    return PLAT_LOCK_TAKEN;
}

void plat_file_lock_release(plat_file_lock* lock)
{
    if (!lock)
        return;
    ::flock(lock->fd, LOCK_UN);
    ::close(lock->fd);
    delete lock;
}
