// A request head for the local web server's request rules: CheckRequestRules takes the target,
// the Host and Range lines, the head's length and its body's framing (what follows the head read
// as chunks) through the server's own rules and checks their promises. Besides, the target goes
// the whole road to a file of a small installation folder, and what is served must lie inside it
// and never be a private file; a file opened on the way is handed out only when it is served.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "server/RequestPath.h"
#include "server/RequestRulesCheck.h"

namespace {

// A small installation folder: a web with a page, an image, a sub-folder, a table and the
// leftovers of a save; a link that leads out.
const std::string& Root()
{
    static const std::string root = [] {
        const std::string top = fuzz::ScratchFolder() + "root";
        std::filesystem::create_directories(top + "/shop/db");
        std::filesystem::create_directories(top + "/shop/Images");
        fuzz::WriteScratchFile("root/shop/home.html", "<html></html>");
        fuzz::WriteScratchFile("root/shop/Images/Logo.GIF", "GIF89a");
        fuzz::WriteScratchFile("root/shop/order.asp", "<% x %>");
        fuzz::WriteScratchFile("root/shop/db/orders.dbf", "x");
        fuzz::WriteScratchFile("root/shop/config.ini", "[x]");
        fuzz::WriteScratchFile("root/shop/home.html.bak", "old");
        fuzz::WriteScratchFile("outside.html", "secret");
        std::error_code ignored;
        std::filesystem::create_symlink("../../outside.html", top + "/shop/link.html", ignored);
        return std::filesystem::canonical(top).string();
    }();
    return root;
}

// The request target of the head's first line ("GET <target> HTTP/1.1"), or the whole first line.
std::string_view TargetOf(std::string_view head)
{
    std::string_view first = head.substr(0, head.find('\n'));
    const std::size_t space = first.find(' ');
    if (space != std::string_view::npos) first.remove_prefix(space + 1);
    return first.substr(0, first.find(' '));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckRequestRules(data, size);

    const std::string_view head(reinterpret_cast<const char*>(data), size);
    const std::string_view target = TargetOf(head);
    int opened = -1;
    const ResolvedRequest resolved = ResolveRequestTarget(Root(), target, &opened);
    std::vector<std::string> components;
    const PathVerdict verdict = ClassifyRequestTarget(target, components);
    // A file is handed out only for a target to serve, and it is the file that was checked.
    if (opened >= 0) {
        struct stat info;
        if (resolved.verdict != PathVerdict::Serve || fstat(opened, &info) != 0 || info.st_ino != resolved.inode)
            __builtin_trap();
        close(opened);
    }
    if (resolved.verdict == PathVerdict::Serve) {
        // Whatever is served lies inside the root, is no private file, and the rules without a
        // file system agree that it may be served.
        const std::string real = std::filesystem::weakly_canonical(resolved.file).string();
        if (real.compare(0, Root().size() + 1, Root() + "/") != 0) __builtin_trap();
        if (IsPrivateFileName(std::filesystem::path(resolved.file).filename().string())) __builtin_trap();
        if (verdict != PathVerdict::Serve) __builtin_trap();
    }
    std::string decoded;
    if (PercentDecode(target, decoded)) NormalisePath(decoded, components);
    ContentTypeFor(target);
    return 0;
}
