// The site index ("webindex.web") read into the site tree and saved again, and the same bytes
// read as a page package by the one entry reader of both kinds of file.
//
// What the tree writes must read back to the same tree: saving a second time after reading the
// first save gives the same bytes.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/FuzzSupport.h"
#include "platform/core/UserPrompt.h"
#include "site/IndexFormat.h"
#include "site/SiteIndexFile.h"
#include "site/SiteTree.h"
#include "site/WebIndex.h"

namespace {

std::string ReadBack(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reads the web's index into a tree and saves it; the saved bytes, or none when the tree did
// not read or save.
bool LoadAndSave(const std::string& web, std::string& saved)
{
    CSiteTree tree{CString(web)};
    if (tree.LoadIndex().outcome != IndexReadResult::Read || !tree.SaveIndex().ok()) return false;
    saved = ReadBack(web + "webindex.web");
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SilenceMessageBoxes();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string web = fuzz::ScratchFolder() + "web/";
    std::error_code ignored;
    std::filesystem::remove_all(web, ignored);
    std::filesystem::create_directories(web);
    const std::string path = fuzz::WriteScratchFile("web/webindex.web", bytes);

    std::string first;
    if (LoadAndSave(web, first)) {
        std::string second;
        if (!LoadAndSave(web, second) || second != first) __builtin_trap();
    }

    // The bytes as a page package, through the entry reader and through the package reader.
    CIndexLineSource in;
    in.OpenText(std::string(bytes));
    CIndexEntryReader reader(IndexFileKind::Package);
    CUserResult told;
    for (int entries = 0; entries < 10000 && reader.Next(in, told); ++entries) {}
    (void)reader.CopyList().size();

    fuzz::WriteScratchFile("web/package.web", bytes);
    CSiteTree packageTree{CString(web)};
    CUserResult packageTold;
    CWebIndex package(CString(fuzz::ScratchFolder() + "web/package.web"), &packageTree, nullptr, FALSE, packageTold);
    CIndexLineSource again;
    again.OpenText(std::string(bytes));
    for (int entries = 0; entries < 10000 && package.ReadIndex(again); ++entries) {}
    return 0;
}
