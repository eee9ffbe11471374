// The publish manifest of a web (what was last sent to the target), read as the next publish
// reads it. The target it is read for is the one its second line names, so that the lines after
// it are read and not dropped as another target's.
//
// A manifest that was read is saved whole and read again: the second reading must hold the
// same files and the same temporary copies, and saving it gives the same bytes.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/FuzzSupport.h"
#include "platform/publish/PublishFiles.h"
#include "platform/publish/PublishManifest.h"

namespace {

std::string ReadBack(const CString& path)
{
    std::ifstream in(path.str(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The value of the second line after "TARGET=", without its line end.
CString TargetOf(std::string_view bytes)
{
    const std::size_t first = bytes.find('\n');
    if (first == std::string_view::npos) return CString();
    std::string_view line = bytes.substr(first + 1);
    line = line.substr(0, line.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, 7) != "TARGET=") return CString();
    return CString(std::string(line.substr(7)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SilenceMessageBoxes();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static const bool made = std::filesystem::create_directories(fuzz::ScratchFolder() + "web");
    (void)made;
    const CString web(fuzz::ScratchFolder() + "web");
    fuzz::WriteScratchFile(std::string("web/") + kPublishManifestName, bytes);
    const CString target = TargetOf(bytes);

    CPublishManifest manifest;
    manifest.Load(web, target);
    if (manifest.Entries().empty() && manifest.PartsLeft().empty()) return 0;
    if (!manifest.Save()) __builtin_trap();
    const std::string saved = ReadBack(manifest.Path());

    CPublishManifest again;
    again.Load(web, target);
    if (again.Entries().size() != manifest.Entries().size() || again.PartsLeft() != manifest.PartsLeft())
        __builtin_trap();
    for (const auto& [path, entry] : manifest.Entries()) {
        const auto found = again.Entries().find(path);
        if (found == again.Entries().end() || found->second.size != entry.size || found->second.sha256 != entry.sha256)
            __builtin_trap();
    }
    if (!again.Save() || ReadBack(again.Path()) != saved) __builtin_trap();
    return 0;
}
