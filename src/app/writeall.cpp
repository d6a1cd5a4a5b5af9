#include "app/writeall.h"

#include <cerrno>
#include <unistd.h>

bool writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing written and no error would never end; it is told as a failure of the device.
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}
