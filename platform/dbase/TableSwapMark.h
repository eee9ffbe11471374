#pragma once
// The mark a publish over FTP or SFTP leaves beside a table while it renames the table's new
// files into place. Those protocols lock nothing, and a table's data, memo and index files cannot
// be renamed in one step: a reader that opened the old .dbf and then the new .fpt would show one
// version's names with another's descriptions. So the publisher makes the folder ".X.twswap"
// beside X.dbf, renames memo and index, then the .dbf, and removes the folder; the host's runtime
// waits while the mark is there (as it waits for a table's lock) and takes a read as whole only
// when, after it opened every file, no mark is there and X.dbf is still the file it read.
//
// A publish that broke off half-way leaves its mark behind: one older than
// kTableSwapStaleSeconds is taken for such a leftover and ignored, so a shop is held up for at
// most that long, never for good.

#include <ctime>
#include <string>

#include "platform/core/CString.h"

constexpr const char kTableSwapMarkSuffix[] = ".twswap";
constexpr int kTableSwapStaleSeconds = 60;

// The mark's path for the table whose data file is `dbfPath` (any extension's case).
CString TableSwapMarkOf(const CString& dbfPath);

// True when the mark of the table at `dbfFsPath` (a file system path) is there and was made less
// than kTableSwapStaleSeconds before `now` (the host's clock, which stamped the mark).
bool TableSwapUnderWay(const std::string& dbfFsPath, std::time_t now);
