/*
 * Gives scripts their time of day, from the clock file or the system, and measures their run as
 * processor time, so two run-time readings compare only when taken on the same thread.
 */
#include "runtime/QuibClock.h"

#include <time.h>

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
            // Zero or a negative number counts as unreadable and falls through to the system's
            // clock.
            if (read && seconds > 0) return static_cast<std::time_t>(seconds);
        }
    }
    return std::time(nullptr);
}

QuibRunClock::time_point QuibRunClock::now() noexcept
{
    struct timespec t
    {
    };
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return time_point(duration(static_cast<rep>(t.tv_sec) * 1000000000 + t.tv_nsec));
}
