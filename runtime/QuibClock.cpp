#include "runtime/QuibClock.h"

#include <cstdio>
#include <cstdlib>

std::time_t QuibNow()
{
    const char* path = std::getenv(kClockFileVariable);
    if (path && *path) {
        if (std::FILE* f = std::fopen(path, "r")) {
            long long seconds = 0;
            const bool read = std::fscanf(f, "%lld", &seconds) == 1;
            std::fclose(f);
            if (read && seconds > 0) return static_cast<std::time_t>(seconds);
        }
    }
    return std::time(nullptr);
}
