#pragma once
// The tagged sections of the web's pages, read once and shared by the requests that print them
// while the file stays as it was (the local server runs many requests of one page).

#include <memory>
#include <string>

#include "tagdoc/TaggedSections.h"

// The sections of the file at `path` (an empty table when it cannot be read). The table is
// shared: read it, never change it.
std::shared_ptr<SectionTable> ReadSharedSections(const std::string& path);
