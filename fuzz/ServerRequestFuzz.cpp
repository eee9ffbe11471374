// Request targets and Host headers for the local web server's request rules. The HTTP framing
// itself is cpp-httplib's; what the server decides about a request is in these functions, which
// work without a socket.

#include <filesystem>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "server/RequestPath.h"

namespace {

// A small installation folder: a web with a page, an image, a sub-folder and a table.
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
        fuzz::WriteScratchFile("outside.html", "secret");
        std::error_code ignored;
        std::filesystem::create_symlink("../outside.html", top + "/shop/link.html", ignored);
        return std::filesystem::canonical(top).string();
    }();
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const ResolvedRequest resolved = ResolveRequestTarget(Root(), input);
    if (resolved.verdict == PathVerdict::Serve) {
        // Whatever is served must lie inside the root.
        const std::string real = std::filesystem::weakly_canonical(resolved.file).string();
        if (real.compare(0, Root().size() + 1, Root() + "/") != 0) __builtin_trap();
    }
    std::string decoded;
    std::vector<std::string> components;
    if (PercentDecode(input, decoded)) NormalisePath(decoded, components);
    IsLocalHostHeader(input, 7011, {"workstation"});
    ContentTypeFor(input);
    return 0;
}
