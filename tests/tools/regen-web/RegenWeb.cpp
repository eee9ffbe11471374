#include "tests/tools/regen-web/RegenWeb.h"

#include <time.h>

#include <chrono>

#include "app/WebFolders.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "site/SiteTree.h"
#include "site/WebIndexPage.h"
#include "site/designer/AddPageUi.h"
#include "site/designer/PageAdder.h"
#include "site/designer/PageGenerator.h"
#include "site/designer/StyleApplier.h"
#include "site/designer/WebRebuild.h"
#include "site/gallery/StyleGallery.h"
#include "site/styles/StyleFile.h"

namespace {

// Answers "New Web Page" with the next page's title and name; every other question is declined.
class CScriptedUi : public CAddPageUi
{
public:
    // Both values must be set before each AddPage call, since AskNewPage hands out whatever they
    // hold at that moment.
    CString m_strTitle;
    CString m_strBaseName;
    BOOL AskPlace(BOOL, BOOL, BOOL, int&) override { return FALSE; }
    BOOL AskNewPage(int, CString& title, CString& baseName) override
    {
        title = m_strTitle;
        baseName = m_strBaseName;
        return TRUE;
    }
    WizardResult RunWizard(int, HSITEITEM, BOOL) override { return WizardResult::NoWizard; }
    BOOL EditProperties(HSITEITEM) override { return FALSE; }
    BOOL AskImportFiles(const CString&, std::vector<CString>&) override { return FALSE; }
};

// Adding blank pages puts no decision; what the adder tells is printed as the tool's other notices.
class CToolRequests : public CAddPageRequests
{
public:
    void Decide(CUserRequest&) override {}
    void TellBeforeDialog(const CUserResult& told) override { ShowUserResult(told); }
};

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int CountPages(const CSiteTree& tree)
{
    int n = 0;
    // Tree items with no page, or with a page that has no file name, are passed over, so the count
    // can be lower than the number of items.
    for (HSITEITEM i = tree.GetRootItem(); i; i = tree.GetNextItemDepthFirst(i))
        if (i->GetPage() && !i->GetPage()->GetHtmlFile().IsEmpty()) ++n;
    return n;
}

// Processor time of the whole process, all threads together, so on several cores it can grow
// faster than the clock. Only the difference between two readings is used.
double CpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

RegenResult Failed(const char* text)
{
    RegenResult result;
    result.error = text;
    return result;
}

} // namespace

RegenResult MakeRegenWeb(const CString& install, const CString& path, const CString& style, int pages, bool build)
{
    CString web, data;
    // The web may lie anywhere: its parent folder stands in for the installation folder here.
    if (CreateNewWebFolder(FolderOf(path), path, web, data) != NewWebResult::Created)
        return Failed("cannot create the web folder (it may exist already)");
    const CString name = FileNameOf(path);
    WriteWebSiteName(web, name);
    ShowUserResult(CopyWebTemplate(install, web)); // the tool prints what the copy reports

    StyleChoice choice;
    choice.installFolder = install;
    choice.webFolder = web;
    choice.styleName = style;
    CUserResult chosen;
    const StyleChoiceResult choiceResult = ChooseStyleForWeb(choice, chosen);
    ShowUserResult(chosen);
    // Only an incomplete menu ends the run; after any other outcome the work goes on, with the
    // messages already shown.
    if (choiceResult == StyleChoiceResult::MenuIncomplete) return Failed("the style cannot be used");

    CSiteTree tree(web);
    CPageGenerator generator(tree, web, install, style);
    CStyleApplier applier(generator);
    ShowUserResult(StartNewWebTree(tree, applier, name));
    HSITEITEM root = tree.GetRootItem();
    if (!root) return Failed("the home page could not be made");

    CScriptedUi ui;
    CToolRequests requests;
    CPageAdder adder(tree, applier, ui, requests);
    adder.SetDataFolder(data);
    adder.SetWebName(name);
    HSITEITEM section = root;
    // The pages are added and built as one piece of work: the web folder is listed once, and
    // the new page files are made durable together with what the build makes of them, not each
    // with a sync of its own (nor written to the disk once blank and once built).
    const auto adding = std::chrono::steady_clock::now();
    const double addingCpu = CpuSeconds();
    CFolderListingScope listings;
    CSafeSaveBatch batch;
    // Counting starts at 1 because the home page already exists: with pages = 1 nothing is added.
    for (int i = 1; i < pages; ++i) {
        // True for i = 1, 21, 41 and so on. With pages = 45 that gives the home page, sections 1,
        // 21 and 41, and 41 pages below them.
        const bool newSection = (i - 1) % 20 == 0;
        ui.m_strTitle.Format(newSection ? "Section %d" : "Page %d", i);
        // The running number is shared by sections and pages, so no two base names are equal.
        ui.m_strBaseName.Format("page%d", i);
        // The place passed to AddPage goes with this selection: the root for a section, the latest
        // section for a page.
        tree.SelectItem(newSection ? root : section);
        CUserResult told;
        const BOOL added =
            adder.AddPage(newSection ? PLACE_HOME : PLACE_CURRENT, PAGE_BLANK, CString(), CString(), told);
        ShowUserResult(told);
        if (!added) return Failed("a page could not be added");
        // Relies on AddPage leaving the new page selected; it has to be read before the next turn
        // moves the selection.
        if (newSection) section = tree.GetSelectedItem();
        applier.SetModified();
    }
    ShowUserResult(tree.SaveIndex());
    const double addSeconds = SecondsSince(adding);
    const double addCpuSeconds = CpuSeconds() - addingCpu;
    if (!build) {
        // The adding times were taken before this commit, so they leave out its cost.
        if (!batch.Commit().ok()) return Failed("the new pages could not be put in place");
        RegenResult result;
        result.addSeconds = addSeconds;
        result.addCpuSeconds = addCpuSeconds;
        result.pages = CountPages(tree);
        return result;
    }

    const auto start = std::chrono::steady_clock::now();
    const double cpu = CpuSeconds();
    const CUserResult run = applier.Apply(TRUE, FALSE);
    ShowUserResult(run);
    if (!run.ok()) return Failed("the build stopped: the pages it did not put in place stay marked");
    RegenResult result;
    result.built = true;
    result.seconds = SecondsSince(start);
    result.cpuSeconds = CpuSeconds() - cpu;
    result.addSeconds = addSeconds;
    result.addCpuSeconds = addCpuSeconds;
    result.pages = CountPages(tree);
    return result;
}

RegenResult RebuildRegenWeb(const CString& install, const CString& path, bool force)
{
    const CString web = AddTrailingSlash(path);
    if (!FileExists(web + "default.sty")) return Failed("the web has no style");
    char name[kStyleValueSize] = {};
    {
        // The inner block ends the style file object's life before the tree is loaded; only the
        // name is kept.
        CStyleFile style(web + "default.sty", 0);
        style.GetName(name);
    }
    CSiteTree tree(web);
    const CIndexRead read = tree.LoadIndex();
    ShowUserResult(read.told);
    if (read.outcome != IndexReadResult::Read) return Failed("the web's site index cannot be read");
    CPageGenerator generator(tree, web, install, name);
    CStyleApplier applier(generator);
    const auto start = std::chrono::steady_clock::now();
    const double cpu = CpuSeconds();
    const CUserResult run = applier.Apply(TRUE, force ? TRUE : FALSE);
    ShowUserResult(run);
    if (!run.ok()) return Failed("the build stopped: the pages it did not put in place stay marked");
    // The adding times stay 0 here, which makes the tool leave out its "pages added" line.
    RegenResult result;
    result.built = true;
    result.seconds = SecondsSince(start);
    result.cpuSeconds = CpuSeconds() - cpu;
    result.pages = CountPages(tree);
    return result;
}
