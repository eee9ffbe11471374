#pragma once
// A readable dump of a laid-out page: one row per line, then one row per box.

#include <string>

class CLineList;

std::string DumpLineList(const CLineList& list);
