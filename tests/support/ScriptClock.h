#pragma once
// The clock the script pages of a test's servers read (runtime/QuibClock.h): a file the test
// writes, named in this process's environment, which the local server inherits and the Apache
// configuration of tests/support/ApacheHost.h passes on to quib-cgi. A test that sets it never
// waits on, or races against, the real minute.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "runtime/QuibClock.h"

class ScriptClock
{
public:
    // Starts the clock in `file` at `seconds` since 1970; servers started afterwards read it.
    explicit ScriptClock(std::string file, long long seconds = 1800000000) : m_file(std::move(file))
    {
        Set(seconds);
        setenv(kClockFileVariable, m_file.c_str(), 1);
    }
    ~ScriptClock() { unsetenv(kClockFileVariable); }
    ScriptClock(const ScriptClock&) = delete;
    ScriptClock& operator=(const ScriptClock&) = delete;

    // Written whole under another name, then renamed, so that a page never reads half a number.
    void Set(long long seconds)
    {
        m_now = seconds;
        const std::string next = m_file + ".next";
        std::ofstream(next) << seconds << "\n";
        std::rename(next.c_str(), m_file.c_str());
    }
    void Advance(long long seconds) { Set(m_now + seconds); }
    long long Now() const { return m_now; }

private:
    std::string m_file;
    long long m_now = 0;
};
