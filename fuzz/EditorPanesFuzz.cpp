// The editor panes' readers of outside text: addresses the browser reports (debug addresses,
// page and title names, the tree entry they show), and the raw view's text (the temporary page
// file, find, replace, line and column).

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "editor/panes/PreviewRules.h"
#include "editor/panes/RawPageText.h"
#include "elements/HTMLDoc.h"
#include "fuzz/FuzzSupport.h"
#include "site/PageTree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4) return 0;
    // Four control bytes, then the parts: address, port suffix, find text, replacement, page text.
    const std::uint8_t control[4] = {data[0], data[1], data[2], data[3]};
    std::string_view parts[5];
    fuzz::SplitParts(data + 4, size - 4, parts, 5);
    const CString address(parts[0].data(), static_cast<int>(parts[0].size()));
    const CString port(parts[1].data(), static_cast<int>(parts[1].size()));

    int line = 0;
    CString file;
    if (ParseDebugAddress(address, port, line, file) == DebugAddress::Line) {
        if (file.IsEmpty() || file.GetLength() > kMaxDebugFileName) std::abort();
    }
    IsLocalServerAddress(address);
    const CString title = AddressTitleName(address);
    const CString page = AddressPageName(address);
    if (page.GetLength() > title.GetLength()) std::abort();

    CPageTree tree;
    auto entry = std::make_unique<CWebIndexPage>();
    entry->SetHtmlFile(page);
    HSITEITEM item = tree.InsertItem("Page", 0, std::move(entry));
    // A browser's address never holds a NUL; the file names of the tree are compared as texts.
    if (!page.IsEmpty() && page.Find('\\') < 0 && page.str().find('\0') == std::string::npos &&
        FindTreeItemForAddress(tree, address) != item)
        std::abort();

    // The page text through the temporary page file.
    const std::string path = fuzz::WriteScratchFile("page.tmp", parts[4]);
    CHTMLDoc doc;
    std::string text;
    OpenRawPageFile(path.c_str(), &doc, text);

    const bool matchCase = control[0] & 1;
    const std::size_t from = text.empty() ? 0 : control[1] % (text.size() + 2);
    const std::size_t to = (control[2] & 0x80) ? std::string::npos : control[2] % (text.size() + 2);
    const std::size_t at = FindRawText(text, parts[2], from, to, matchCase);
    if (at != std::string::npos && (at < from || at + parts[2].size() > std::min(to, text.size()))) std::abort();

    std::string replaced = text;
    const int count = ReplaceAllRawText(replaced, parts[2], parts[3], matchCase);
    const long long expected = static_cast<long long>(text.size()) + count * (static_cast<long long>(parts[3].size()) -
                                                                              static_cast<long long>(parts[2].size()));
    if (count < 0 || static_cast<long long>(replaced.size()) != expected) std::abort();
    if (count == 0 && replaced != text) std::abort();

    CSelectionStatus status;
    const int length = static_cast<int>(text.size());
    const int a = length ? control[1] % (length + 1) : 0;
    const int b = length ? control[3] % (length + 1) : 0;
    const CSelectionStatus::Place place = status.Update(std::min(a, b), std::max(a, b), a, text);
    if (place.line < 1 || place.column < 1) std::abort();
    if (GoToLineIndex(control[3] - 100, control[2]) < 0) std::abort();
    SaveRawPageFile(path.c_str(), &doc, replaced);
    return 0;
}
