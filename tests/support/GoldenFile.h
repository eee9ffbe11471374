#pragma once
// Byte-for-byte comparison of output with golden files under tests/fixtures/.
//
// On a difference the failure shows where the two first part (byte offset and line number) and
// the differing lines of both sides with a little context; the actual output is kept in
// "<build>/golden-actual/<golden path below tests/fixtures>" for a closer look.
//
// With the environment variable TW_UPDATE_GOLDEN=1 the golden file is rewritten with the
// actual output instead, and the comparison passes: an intended change of output is then one
// run of the suite and a reviewed diff.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/core/CString.h"

// A whole file's bytes (the test fails when it cannot be read).
std::string ReadBytes(const CString& path);

// True while TW_UPDATE_GOLDEN=1 is set.
bool UpdatingGoldenFiles();

// The comparison as a gtest assertion result (for EXPECT_TRUE with extra context).
::testing::AssertionResult MatchesGoldenFile(std::string_view actualBytes, const CString& goldenPath);

// Adds a failure with the readable report when the bytes differ from the golden file; true when
// they match (or the golden file was rewritten).
bool ExpectMatchesGolden(std::string_view actualBytes, const CString& goldenPath);

// Two byte strings compared with the same report (for outputs that have no golden file, such
// as a second run that must repeat the first).
::testing::AssertionResult SameBytes(std::string_view expected, std::string_view actual);
