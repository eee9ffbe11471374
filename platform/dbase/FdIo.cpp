/*
 * Loops over pread and pwrite until the whole block has moved, resuming after each short transfer
 * at the advanced pointer and offset.
 */
#include "platform/dbase/FdIo.h"

#include <unistd.h>

bool PreadAll(int fd, void* buf, size_t n, long long off)
{
    auto* p = static_cast<char*>(buf);
    while (n > 0) {
        ssize_t r = ::pread(fd, p, n, off);
        // Zero means end of file; bytes already read stay in the buffer.
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
        off += r;
    }
    return true;
}

bool PwriteAll(int fd, const void* buf, size_t n, long long off)
{
    auto* p = static_cast<const char*>(buf);
    while (n > 0) {
        ssize_t r = ::pwrite(fd, p, n, off);
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
        off += r;
    }
    return true;
}
