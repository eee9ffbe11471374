#pragma once
// The time a script page sees: sessions, the waits after failed logons, time() and the cart's
// recovery all read it here.
//
// A test sets QUIB_CLOCK_FILE in the environment of the server it starts (the local server's
// process, or a SetEnv in the host's own configuration): the file holds the seconds since 1970
// the pages see, so that no test races the real minute. A visitor cannot set a CGI program's
// environment (the headers it sends arrive as HTTP_ names), so a host that does not set it runs
// on the real clock.

#include <chrono>
#include <ctime>

inline constexpr const char* kClockFileVariable = "QUIB_CLOCK_FILE";

// The seconds since 1970: the clock file's number when the variable names a readable one,
// else the system's clock.
std::time_t QuibNow();

// The clock a script's run time is measured on: the processor time of the thread that runs it.
// A script is stopped for the work it does (a loop that never ends), not for the host being
// busy with other work: a burst of requests at once, or other programs beside the server. Waits
// for a table or a mail server have limits of their own.
struct QuibRunClock
{
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<QuibRunClock>;
    static constexpr bool is_steady = true;
    static time_point now() noexcept;
};
