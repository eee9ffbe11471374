#pragma once
// A readable dump of a laid-out page: one row per line, then one row per box.

#include <string>

#include "view/ElementLayout.h"

class CLineList;

std::string DumpLineList(const CLineList& list);

// Picture sizes read from the headers of the files in a folder (relative sources) or at their
// own paths (absolute ones).
ImageSizeResolver PictureSizesBeside(const std::string& folder);
