#pragma once
// The string table as compiled from res/strings/*.str.

#include <cstddef>

struct ResStringEntry
{
    unsigned int id;
    const char* text;
};

extern const ResStringEntry g_resStrings[];
extern const std::size_t g_resStringCount;
