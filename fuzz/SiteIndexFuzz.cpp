// The site index ("webindex.web") read into the site tree, and the same bytes read as a page
// package by the package reader.

#include <filesystem>

#include "fuzz/FuzzSupport.h"
#include "site/IndexFormat.h"
#include "site/SiteTree.h"
#include "site/WebIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SilenceMessageBoxes();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static const bool made = std::filesystem::create_directories(fuzz::ScratchFolder() + "web");
    (void)made;
    const std::string path = fuzz::WriteScratchFile("web/webindex.web", bytes);

    CSiteTree tree(CString(fuzz::ScratchFolder() + "web/"));
    tree.LoadIndex();

    CSiteTree packageTree(CString(fuzz::ScratchFolder() + "web/"));
    CWebIndex package(CString(path), &packageTree);
    CIndexLineSource in;
    in.OpenText(std::string(bytes));
    for (int entries = 0; entries < 10000 && package.ReadIndex(in); ++entries) {}
    return 0;
}
