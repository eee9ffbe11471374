#pragma once
// The Content-Type of a file the servers send as it is: a page's names its charset (the one the
// page declares, else the one its bytes show, else Windows-1252), so that browsers read it, and
// send its forms, in that charset.

#include <string>
#include <string_view>

// `head`: the file's first bytes (all of a small file).
std::string FileContentType(std::string_view fileName, std::string_view head);

// How many bytes of a page FileContentType needs.
inline constexpr size_t kPageHeadBytes = 64 * 1024;
