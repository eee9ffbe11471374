#pragma once
// A small web on disk for the publishing tests, and helpers to compare it with what arrived.

#include <map>
#include <string>
#include <vector>

#include "platform/core/CString.h"

// Files a web holds that belong on the site (relative path -> content).
std::map<std::string, std::string> SiteFiles();
// The program's own working files of the same web, which must stay home.
std::map<std::string, std::string> WorkingFiles();

// Writes both sets below `webFolder` (which must end in "/").
void WriteTestWeb(const CString& webFolder);

// Every regular file below `folder`, relative, with its content.
std::map<std::string, std::string> ReadTree(const CString& folder);

// The texts in order.
std::vector<CString> Sorted(std::vector<CString> v);
// The relative paths of a set of files, in order.
std::vector<CString> Keys(const std::map<std::string, std::string>& files);
