#pragma once
// Runs the wx event loop until a condition holds, for window tests that wait on something outside
// the test's own steps (a browser engine's load, a server's answer).

#include <wx/app.h>

#include <chrono>
#include <thread>

// Until `done()` is true or `ms` milliseconds have passed; false when the time ran out.
template <typename Done> bool PumpUntil(Done done, int ms = 15000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
