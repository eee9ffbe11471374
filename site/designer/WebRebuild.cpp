/*
 * Builds web pages without a window by handing a site tree to a CStyleApplier. StartNewWebTree
 * works on the caller's tree and applier, while BuildMarkedPages makes its own from the web's
 * folder and drops them on return. Both end in Apply(TRUE, FALSE) and gather the notices of each
 * step, in order, into one result.
 */
#include "site/designer/WebRebuild.h"

#include <memory>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "site/WebIndexPage.h"
#include "site/designer/DesignProgress.h"
#include "site/designer/PageGenerator.h"
#include "site/designer/StyleApplier.h"
#include "site/styles/StyleFile.h"

CUserResult StartNewWebTree(CSiteTree& tree, CStyleApplier& applier, const CString& webName)
{
    // The home page's files are made durable with its build, not each on its own.
    CFolderListingScope listings;
    CSafeSaveBatch batch;
    auto home = std::make_unique<CWebIndexPage>();
    home->m_nPageType = PAGE_HOME;
    home->m_strTitle = webName;
    home->m_strMenuText = webName;
    home->SetHtmlFile("home.html");
    home->SetDataFile("home.dat");
    home->m_bMenuNew = TRUE;
    home->m_nBannerOptions = 1;
    home->m_nDirty = 1;
    home->m_nRemovable = 1;
    home->m_nPageNumber = -1;
    HSITEITEM root = tree.InsertItem(webName, tree.GetPageImage(PAGE_HOME), std::move(home));
    // Limits CopyStyleFiles to the new root. That call clears the start item again, so it has to
    // be set just before.
    applier.SetStartItem(root);
    CUserResult told = applier.CopyStyleFiles();
    told.Take(applier.Apply(TRUE, FALSE));
    return told;
}

bool HasMarkedPages(const CSiteTree& tree)
{
    for (HSITEITEM item = tree.GetRootItem(); item; item = tree.GetNextItemDepthFirst(item)) {
        const CWebIndexPage* page = item->GetPage();
        // Items without a page are passed over, and an empty tree gives false.
        if (page && page->m_nDirty) return true;
    }
    return false;
}

CMarkedBuild BuildMarkedPages(const CString& webFolder, const CString& installFolder, CString styleName,
                              CDesignProgress* progress)
{
    CMarkedBuild build;
    CSiteTree tree(webFolder);
    CIndexRead read = tree.LoadIndex();
    build.told.TakeNotices(std::move(read.told));
    // A damaged index is the designer's to report; building over it would lose the user's pages.
    if (read.outcome != IndexReadResult::Read || !HasMarkedPages(tree)) return build;
    if (styleName.IsEmpty()) {
        const CString styleFile = webFolder + "default.sty";
        // Set ahead of both early returns, so a missing "default.sty" and an empty name in it both
        // come back as NoStyle.
        build.outcome = MarkedBuildResult::NoStyle;
        if (!FileExists(styleFile)) return build;
        char name[kStyleValueSize] = {};
        CStyleFile style(styleFile, 0);
        style.GetName(name);
        styleName = name;
        if (styleName.IsEmpty()) return build;
    }
    // The applier keeps a reference to the generator, so the generator has to be declared first
    // and outlive it.
    CPageGenerator generator(tree, webFolder, installFolder, styleName);
    CStyleApplier applier(generator);
    applier.SetProgress(progress);
    CUserResult run = applier.Apply(TRUE, FALSE);
    // A page that could not be saved also counts as Cancelled. The outcome is taken before `run`
    // is moved from.
    build.outcome = run.ok() ? MarkedBuildResult::Built : MarkedBuildResult::Cancelled;
    build.told.TakeNotices(std::move(run));
    return build;
}
