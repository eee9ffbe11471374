// A picture's address as a page writes it, resolved to a file as the page view finds it: from a
// page folder inside a small installation folder, and from one outside it. Looks for crashes and
// undefined behaviour, and checks that what is found never lies outside the folder it was taken
// from (a "file:" address names a file of this machine as it stands).

#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/core/CString.h"
#include "platform/core/Paths.h"
#include "view/ImageRef.h"

namespace {

bool StartsWith(const CString& text, const CString& prefix)
{
    return text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()) == prefix;
}

bool IsFileAddress(const std::string& address)
{
    const auto first = address.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || address.size() - first < 5) return false;
    std::string head = address.substr(first, 5);
    for (char& c : head)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head == "file:";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const CString install = [] {
        const CString root = CString(fuzz::ScratchFolder().c_str()) + "install/";
        CreateFolder(root + "shop/images/sub/");
        fuzz::WriteScratchFile("install/shop/images/pic.gif", "GIF89a");
        fuzz::WriteScratchFile("install/shop/top.gif", "GIF89a");
        return root;
    }();
    static const CString outside = [] {
        const CString folder = CString(fuzz::ScratchFolder().c_str()) + "elsewhere/";
        CreateFolder(folder);
        return folder;
    }();
    const std::string address(reinterpret_cast<const char*>(data), size);
    const CString name(address.c_str(), static_cast<int>(address.size()));
    const bool file = IsFileAddress(address);
    struct Folders
    {
        CString page, server;
    } const cases[] = {
        {install + "shop/", install},
        {install + "shop/images/sub/", install},
        {outside, install},
        {outside, CString()},
    };
    for (const Folders& c : cases) {
        const CString found = ResolveImageAddress(name, c.page, c.server);
        if (found.IsEmpty() || file) continue;
        // Site addresses and pages below the server's folder stay inside it; other pages' names
        // stay inside their own folder.
        const bool inServer = !c.server.IsEmpty() && StartsWith(found, c.server);
        const bool inPage = StartsWith(found, c.page);
        if (!inServer && !inPage) std::abort();
    }
    return 0;
}
