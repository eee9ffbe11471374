#pragma once
// What every harness shares: a private scratch folder for the files a reader wants to open, and
// silent message boxes (a reader that reports to the user must not stop the run on a prompt).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// The harness's scratch folder ("/dev/shm/tw-fuzz-XXXXXX/"), made once and removed at exit.
const std::string& ScratchFolder();

// Writes the bytes to `name` in the scratch folder (a plain write: speed matters here, not a
// safe replace) and returns the full path.
std::string WriteScratchFile(const std::string& name, std::string_view bytes);

// Answers every message box with its default button, without showing or printing it.
void SilenceMessageBoxes();

// Splits the input into parts at a marker line ("\n--part--\n"), for readers that need several
// files at once; missing parts are empty.
void SplitParts(const std::uint8_t* data, std::size_t size, std::string_view* parts, int count);

} // namespace fuzz
