#pragma once
// What the tests of rebuilding a web share: the fixture with its webs, the check that a run was
// done, a folder's files and bytes, and a web grown into a shape of sections and levels.

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "site/WebIndexPage.h"
#include "site/designer/PageAdder.h"
#include "tests/generator/DesignerWeb.h"
#include "tests/support/TestSupport.h"

// Whether a run was done; a run of these webs has nothing to tell.
inline bool Done(const CUserResult& run)
{
    EXPECT_TRUE(run.notices.empty()) << run.notices.front().Text().str();
    return run.ok();
}

// Every file of a folder (not below it) with its bytes, by name.
inline std::vector<std::pair<std::string, std::string>> Snapshot(const CString& folder)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const CString& name : ListFolder(folder, "*", ListKind::Files))
        files.emplace_back(name.str(), FileBytes(folder + name));
    return files;
}

// The same files with the same bytes; each file that differs is named.
inline void ExpectSameFiles(const std::vector<std::pair<std::string, std::string>>& actual,
                            const std::vector<std::pair<std::string, std::string>>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].first, expected[i].first);
        EXPECT_TRUE(actual[i].second == expected[i].second) << "differs: " << expected[i].first;
    }
}

class RegenTest : public TwTest
{
protected:
    void MakeWeb(const char* name, DesignerWeb& web) { ASSERT_TRUE(MakeDesignerWebBelow(TempDir(), name, web)); }
};

// A web of the fixture grown into a shape: sections below the home page (some secured, some
// with text entries or body links), pages below each section, and a chain of pages below
// "About Us" (secured part-way, so that the security comes down through many levels).
struct WebShape
{
    const char* name;
    int sections;
    int perSection;
    int depth;
};

inline void PrintTo(const WebShape& shape, std::ostream* out)
{
    *out << shape.name;
}

// The script every new page's own script file starts as.
const char kPageScript[] = "<% Response.Write(\"page script\") %>\r\n";

inline void GrowWeb(DesignerWeb& web, const WebShape& shape)
{
    EXPECT_TRUE(WriteWholeFile(web.web + "default.quib", kPageScript));
    auto add = [&](HSITEITEM parent, const CString& title, const CString& file, int menuItem) {
        auto page = MakePage(PAGE_BLANK, title.c_str(), file.c_str(), menuItem);
        page->SetCgiFile(file.Left(file.GetLength() - 5) + ".quib"); // copied from default.quib by the run
        page->m_nDirty = 1;
        CWebIndexPage* raw = page.get();
        HSITEITEM item = web.tree->InsertItem(title, 0, std::move(page), parent, SITE_LAST);
        // Written as Add Page writes a new Blank Page.
        EXPECT_TRUE(WriteWholeFile(web.web + file, ToCrLf(CPageAdder::BlankPageText())));
        return std::make_pair(item, raw);
    };
    for (int i = 0; i < shape.sections; ++i) {
        CString title, file;
        title.Format("Section %d", i);
        file.Format("s%d.html", i);
        auto [section, page] = add(web.home, title, file, i % 4 == 3 ? 0 : (i % 3 == 2 ? 2 : 1));
        page->m_bBodyLink = i % 2;
        if (i % 5 == 1) {
            page->m_nSecure = 1;
            page->m_strUser = "ann";
        }
        for (int j = 0; j < shape.perSection; ++j) {
            title.Format("Page %d.%d", i, j);
            file.Format("s%dp%d.html", i, j);
            add(section, title, file, j % 7 == 6 ? 2 : 1);
        }
    }
    HSITEITEM at = web.about;
    for (int d = 0; d < shape.depth; ++d) {
        CString title, file;
        title.Format("Level %d", d);
        file.Format("deep%d.html", d);
        auto [item, page] = add(at, title, file, 1);
        if (d == 2) {
            page->m_nSecure = 1;
            page->m_strGroup = "staff";
        }
        at = item;
    }
}
