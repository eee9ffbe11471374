/*
 * Sets up what a harness needs around its input: files on disk, answered message boxes, separate
 * parts. Function-local statics create the folder and install the handler on first use, and later
 * inputs in the process reuse both. A scratch file stays until the same name is written again or
 * the folder goes.
 */
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/core/MessageBox.h"

namespace fuzz {

namespace {

struct Scratch
{
    std::string path;
    Scratch()
    {
        // In memory when the machine has it: readers that write (safe saves sync) stay fast.
        std::string pattern =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm/tw-fuzz-XXXXXX" : "/tmp/tw-fuzz-XXXXXX";
        // mkdtemp fills in the X's in place, so the pattern has to be a writable string.
        const char* made = mkdtemp(pattern.data());
        if (!made) std::abort();
        path = std::string(made) + "/";
    }
    ~Scratch()
    {
        // With an error_code, a failed removal does not throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

const std::string& ScratchFolder()
{
    static Scratch scratch;
    return scratch.path;
}

std::string WriteScratchFile(const std::string& name, std::string_view bytes)
{
    const std::string path = ScratchFolder() + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
    return path;
}

void SilenceMessageBoxes()
{
    static const bool once = [] {
        SetMessageBoxHandler([](const MessageBoxRequest& box) { return DefaultMessageBoxAnswer(box.type); });
        return true;
    }();
    (void)once;
}

void SplitParts(const std::uint8_t* data, std::size_t size, std::string_view* parts, int count)
{
    constexpr std::string_view kMarker = "\n--part--\n";
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (int i = 0; i < count; ++i) {
        // The last part takes all that remains, further markers included; the views point into
        // data, which must outlive them.
        const std::size_t at = i + 1 < count ? rest.find(kMarker) : std::string_view::npos;
        parts[i] = rest.substr(0, at);
        rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + kMarker.size());
    }
}

} // namespace fuzz
