#pragma once
// Whole reads and writes at an offset of an open file; short transfers are continued.

#include <cstddef>

// False when the file ends or fails before `n` bytes were moved.
bool PreadAll(int fd, void* buf, size_t n, long long off);
bool PwriteAll(int fd, const void* buf, size_t n, long long off);
