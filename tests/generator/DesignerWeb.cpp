/*
 * Builds a small web on disk together with its site tree, and offers helpers to look at the
 * results. MakeDesignerWeb copies the shipped style into an installation folder, copies that
 * style's files into the web under their "default" names, and only then builds the tree in memory.
 * The tree is not saved here, so a test whose code reads the web's index from disk must call
 * SaveIndex first.
 */
#include "tests/generator/DesignerWeb.h"

#include <dirent.h>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/CopyFile.h"
#include "platform/core/UserPrompt.h"
#include "tests/styles/StyleShowcase.h"
#include "tests/support/TestSupport.h"

std::unique_ptr<CWebIndexPage> MakePage(int type, const char* title, const char* htmlFile, int menuItem)
{
    auto page = std::make_unique<CWebIndexPage>();
    page->m_nPageType = type;
    page->m_strTitle = title;
    page->SetHtmlFile(htmlFile);
    page->m_nMenuItem = menuItem;
    return page;
}

std::string FileBytes(const CString& path)
{
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

std::vector<HSITEITEM> TreeItems(const CSiteTree& tree)
{
    std::vector<HSITEITEM> items;
    for (HSITEITEM i = tree.GetRootItem(); i; i = tree.GetNextItemDepthFirst(i))
        items.push_back(i);
    return items;
}

int HiddenEntries(const CString& folder)
{
    int n = 0;
    if (DIR* d = ::opendir(FsPath(folder).c_str())) {
        // The entries "." and ".." are not counted, and a folder that cannot be opened gives 0,
        // the same as one without hidden files.
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] == '.' && std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++n;
        ::closedir(d);
    }
    return n;
}

bool MakeDesignerWebBelow(const CString& parent, const char* name, DesignerWeb& out)
{
    const CString folder = parent + name + "/";
    return CreateFolder(folder) && MakeDesignerWeb(folder, out, true);
}

// Stops at the first step that fails and leaves behind what was already made, so the result must
// not be used after false.
bool MakeDesignerWeb(const CString& folder, DesignerWeb& out, bool pageFiles)
{
    out.install = folder;
    out.web = folder + "web/";
    if (!CopyShippedStyle(SourceDir() + "install/styles/", out.install, "meadow")) return false;
    if (!CreateFolder(out.web)) return false;
    const CString styles = out.install + "styles/";
    if (!CopyFileKeepStatus(styles + "meadow.sty", out.web + "default.sty", FALSE).ok()) return false;
    if (!CopyFileKeepStatus(styles + "meadow.html", out.web + "default_html.html", FALSE).ok()) return false;
    for (const char* suffix : kStyleGraphicSuffixes)
        if (!CopyFileKeepStatus(styles + "meadow" + suffix + ".gif", out.web + "default" + suffix + ".gif", FALSE).ok())
            return false;
    if (!CopyFileKeepStatus(styles + "meadow_background.gif", out.web + "default_background.gif", FALSE).ok())
        return false;

    out.tree = std::make_unique<CSiteTree>(out.web);
    CSiteTree& tree = *out.tree;
    auto home = MakePage(PAGE_HOME, "Acme Trading", "home.html", 0);
    home->m_bMenuNew = TRUE;
    home->m_nBannerOptions = 1;
    // The title is copied before the page is handed to the tree, because the moved pointer can no
    // longer be read for it. The other pages do the same.
    const CString homeTitle = home->m_strTitle;
    out.home = tree.InsertItem(homeTitle, 0, std::move(home));

    auto about = MakePage(PAGE_BLANK, "About Us", "about.html", 1);
    // The quotes are there to be escaped: the generator tests expect them as &quot; in the image's
    // alt text.
    about->m_strMenuText = "About \"Us\"";
    about->m_bBodyLink = TRUE;
    const CString aboutTitle = about->m_strTitle;
    out.about = tree.InsertItem(aboutTitle, 0, std::move(about), out.home);

    auto products = MakePage(PAGE_BLANK, "Products & <Services>", "products.html", 2);
    products->m_bBodyLink = TRUE;
    products->m_strLinkParms = "cat=1&sort=\"a\"";
    products->m_strLinkBack = "All Products";
    // Security is set on this page itself. The generator tests expect widgets, below it, to take
    // it over with the value 2, along with user and group.
    products->m_nSecure = 1;
    products->m_strUser = "staff";
    products->m_strGroup = "sales";
    const CString productsTitle = products->m_strTitle;
    out.products = tree.InsertItem(productsTitle, 0, std::move(products), out.home);

    auto widgets = MakePage(PAGE_BLANK, "Widgets", "widgets.html", 1);
    const CString widgetsTitle = widgets->m_strTitle;
    out.widgets = tree.InsertItem(widgetsTitle, 0, std::move(widgets), out.products);

    if (pageFiles) {
        for (const char* name : {"home.html", "about.html", "products.html", "widgets.html"})
            if (!CopyFileKeepStatus(FixturePath("generator/page.html"), out.web + name, FALSE).ok()) return false;
    }
    return true;
}
