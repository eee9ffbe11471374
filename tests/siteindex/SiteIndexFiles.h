#pragma once
// What the site index tests read back from the files the site wrote.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/CString.h"
#include "platform/core/File.h"

// The file's bytes; a file that cannot be read fails the test and reads as empty.
inline std::string ReadBytes(const CString& path)
{
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path.c_str();
    return bytes;
}
