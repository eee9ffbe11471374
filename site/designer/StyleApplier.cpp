#include "site/designer/StyleApplier.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/File.h"
#include "platform/core/FolderWriteLock.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/Profile.h"
#include "platform/core/StringTable.h"
#include "platform/core/CopyFile.h"
#include "platform/core/UserPrompt.h"
#include "site/WebIndex.h"
#include "site/designer/BuildRecord.h"
#include "site/designer/DesignProgress.h"
#include "site/designer/DesignerStrings.h"
#include "site/designer/PageGenerator.h"
#include "site/designer/WebRebuild.h"
#include "tagdoc/TagDocument.h"
#include "tagdoc/TagRecord.h"
#include "tagdoc/TaggedSections.h"

namespace {

// The last marker comment of each kind, as the generator counts them.
int LastComment(const CTagDocument& doc, const char* marker)
{
    int found = -1;
    for (int i = 0; i < doc.GetRecordCount(); ++i) {
        const CTagRecord* rec = doc.m_arRecords[static_cast<size_t>(i)].get();
        if (!rec || rec->GetTagId() != TAG_COMMENT) continue;
        CString text = static_cast<const CTagComment*>(rec)->m_strText;
        text.Trim();
        if (text.CompareNoCase(marker) == 0) found = i;
    }
    return found;
}

bool ExactlyOne(int a, int b)
{
    return (a < 0) != (b < 0);
}

// Pre-order successor of `item` that stays inside the subtree of `top`.
HSITEITEM NextInSubtree(const CSiteTree& tree, HSITEITEM item, HSITEITEM top)
{
    if (HSITEITEM child = tree.GetChildItem(item)) return child;
    for (HSITEITEM i = item; i && i != top; i = tree.GetParentItem(i))
        if (HSITEITEM next = tree.GetNextSiblingItem(i)) return next;
    return nullptr;
}

// Fewer pages than this copy their files on the calling thread.
constexpr size_t kParallelCopiesFrom = 32;
constexpr int kMostCopiers = 16;

// Two pages naming one file would race for it: such a tree is copied page by page.
template <typename Pages> bool CopiesApart(const Pages& pages)
{
    std::unordered_set<std::string> targets;
    for (const auto& page : pages)
        for (const auto& step : page.steps)
            if (!targets.insert(CaseFoldedKey(step.target)).second) return false;
    return true;
}

} // namespace

CResult<GenerateResult> CStyleApplier::BuildPage(HSITEITEM item, bool withTemplate, BOOL force,
                                                 const std::string* header, const std::string* footer)
{
    const CString path = m_generator.GetWebFolder() + item->GetPage()->GetHtmlFile();
    try {
        // The page is built in memory from its file (with the template's header and footer when
        // it gets them) and saved once, so a failed save leaves it whole as it was.
        std::string text;
        const bool rewritten =
            withTemplate && header && RewritePageFile(path.c_str(), header, footer, text) == REPLACE_DONE;
        return m_generator.GeneratePage(item, path, force, rewritten ? &text : nullptr);
    } catch (const std::exception& e) {
        // Whatever ends the page's build ends it as a save that failed, with its reason: on a
        // worker it would otherwise end the program.
        CResult<GenerateResult> failed;
        failed.reason = CString(e.what());
        return std::move(failed.End(GenerateResult::NotSaved));
    }
}

bool CStyleApplier::TakeCommitFailures(const CSaveCommit& placed, bool& failed)
{
    if (placed.ok()) return false;
    CSiteTree& tree = m_generator.GetTree();
    const CString web = m_generator.GetWebFolder();
    for (const CSaveFailure& failure : placed.Failures()) {
        CString detail = failure.target;
        for (HSITEITEM item = tree.GetRootItem(); item; item = tree.GetNextItemDepthFirst(item)) {
            CWebIndexPage* page = tree.GetItemData(item);
            if (!page || page->GetHtmlFile().IsEmpty() ||
                CaseFoldedKey(web + page->GetHtmlFile()) != CaseFoldedKey(failure.target))
                continue;
            // Its old file is still there: the next run builds it again.
            page->m_nDirty = 1;
            detail = PageDetail(*page);
            break;
        }
        if (!failed) {
            m_strLastError.Format(LoadResString(IDS_DESIGNER_PAGE_NOT_SAVED), detail.c_str(), failure.Reason().c_str());
            failed = true;
        }
    }
    return true;
}

CStyleApplier::CStyleApplier(CPageGenerator& generator) : m_generator(generator), m_pProgress(&m_silentProgress) {}

bool CStyleApplier::IsModified() const
{
    return m_bModified || HasMarkedPages(m_generator.GetTree());
}

void CStyleApplier::SetProgress(CDesignProgress* progress)
{
    m_pProgress = progress ? progress : &m_silentProgress;
}

CString CStyleApplier::GetTemplatePath() const
{
    return m_generator.GetInstallFolder() + "styles/" + m_generator.GetStyleName() + ".html";
}

void CStyleApplier::Show(unsigned captionId, const CString& detail)
{
    m_pProgress->ShowProgress(LoadResString(captionId), detail);
}

CString CStyleApplier::PageDetail(const CWebIndexPage& page) const
{
    CString detail;
    detail.Format("%s (%s)", page.m_strTitle.c_str(), page.GetHtmlFile().c_str());
    return detail;
}

const CWebPageKind* CStyleApplier::FindPageKind(int type) const
{
    if (!m_pPageKinds) return nullptr;
    for (const auto& kind : *m_pPageKinds)
        if (kind && kind->m_nPageType == type) return kind.get();
    return nullptr;
}

void CStyleApplier::MakeCopies(PageCopies& copies, const CResolvedPath& templateFile)
{
    for (const CopyStep& step : copies.steps) {
        if (step.fromTemplate)
            copies.told.TakeNotices(CopyFileKeepStatus(templateFile, CResolvedPath::ForCreate(step.target), TRUE));
        else
            copies.told.TakeNotices(CopyFileKeepStatus(step.source, step.target, TRUE));
    }
}

void CStyleApplier::MakeCopiesSideBySide(std::vector<PageCopies>& pages, const CResolvedPath& templateFile)
{
    int workers = m_nWorkers > 0 ? m_nWorkers : UsableProcessorCount();
    if (!CopiesApart(pages) || pages.size() < kParallelCopiesFrom) workers = 1;
    CSafeSaveBatch batch;
    RunSideBySide(pages.size(), std::clamp(workers, 1, kMostCopiers), [&](size_t i) {
        CSafeSaveBatch::CMember member(batch);
        MakeCopies(pages[i], templateFile);
    });
}

CUserResult CStyleApplier::ReadImageSpacing()
{
    CUserResult told;
    m_generator.ResetSpacing();
    const CString path = m_generator.GetWebFolder() + "default_html.html";
    CTagDocument doc(path.c_str());
    if (!doc.Load(FALSE)) {
        for (const CTagDocMessage& m : doc.TakeMessages())
            told.Tell(m.text);
        return told;
    }
    CString message;
    if (ExactlyOne(LastComment(doc, "MIRVAN: MENU BEGIN"), LastComment(doc, "MIRVAN: MENU END"))) {
        message.Format(LoadResString(IDS_DESIGNER_TEMPLATE_MENU_INCOMPLETE), path.c_str());
        return std::move(told.Tell(message));
    }
    if (ExactlyOne(LastComment(doc, "MIRVAN: SUBMENU BEGIN"), LastComment(doc, "MIRVAN: SUBMENU END"))) {
        message.Format(LoadResString(IDS_DESIGNER_TEMPLATE_SUBMENU_INCOMPLETE), path.c_str());
        return std::move(told.Tell(message));
    }
    for (const auto& rec : doc.m_arRecords) {
        if (!rec || rec->GetTagId() != TAG_IMG || rec->m_bEnd) continue;
        const auto& img = static_cast<const CTagImg&>(*rec);
        // The first suffix found decides the kind; banners, rulers and bullets have no spacing.
        CImageSpacing* target = nullptr;
        if (img.m_strSrc.Find("_banner") >= 0)
            continue;
        else if (img.m_strSrc.Find("_submenuon") >= 0)
            target = &m_generator.m_submenuOnSpacing;
        else if (img.m_strSrc.Find("_submenu") >= 0)
            target = &m_generator.m_submenuSpacing;
        else if (img.m_strSrc.Find("_menuon") >= 0)
            target = &m_generator.m_menuOnSpacing;
        else if (img.m_strSrc.Find("_menu") >= 0)
            target = &m_generator.m_menuSpacing;
        if (target && !target->IsSet()) {
            target->nHSpace = img.m_nHSpace;
            target->nVSpace = img.m_nVSpace;
        }
    }
    return told;
}

CUserResult CStyleApplier::CopyStyleFiles()
{
    CUserResult told;
    if (!m_pStartItem) return told;
    CSiteTree& tree = m_generator.GetTree();
    if (tree.IsEmpty()) {
        told.TellString(IDS_DESIGNER_NO_PAGE_SELECTED);
        m_pStartItem = nullptr;
        return told;
    }
    const CString web = m_generator.GetWebFolder();
    const CString templatePath = GetTemplatePath();
    // The style's page stands in for every missing page file: it is looked up once for them all.
    const CResolvedPath templateFile = CResolvedPath::Existing(templatePath);
    // Within a whole run no page is read before it is built, so the pages' copies are made after
    // the walk, side by side; each page's copies keep their order, as its files depend on it.
    std::vector<PageCopies> later;
    for (HSITEITEM item = m_pStartItem; item; item = NextInSubtree(tree, item, m_pStartItem)) {
        CWebIndexPage* page = tree.GetItemData(item);
        if (!page || !page->m_nDirty) continue;
        Show(IDS_DESIGNER_UPDATING_MENUS, PageDetail(*page));
        PageCopies copies;
        copies.item = item;
        // A page of a kind takes its files from the kind's package; the style's page only stands
        // in for a page file the package does not bring.
        if (const CWebPageKind* kind = FindPageKind(page->m_nPageType)) {
            for (const CString* name : {&page->GetHtmlFile(), &page->GetCgiFile()}) {
                if (name->IsEmpty()) continue;
                Show(IDS_DESIGNER_COPYING_FILES, web + *name);
                copies.steps.push_back({kind->m_strPackageFolder + *name, web + *name, false});
            }
        }
        if (!page->GetHtmlFile().IsEmpty()) copies.steps.push_back({templatePath, web + page->GetHtmlFile(), true});
        if (!page->GetCgiFile().IsEmpty())
            copies.steps.push_back({web + "default.quib", web + page->GetCgiFile(), false});
        if (m_pDeferredTemplate) {
            later.push_back(std::move(copies));
        } else {
            MakeCopies(copies, templateFile);
            told.Take(std::move(copies.told));
        }
        if (page->m_nStyleMode == 0 && !page->GetHtmlFile().IsEmpty()) {
            Show(IDS_DESIGNER_APPLYING_TEMPLATE, PageDetail(*page));
            // Within a whole run the page gets the template's header and footer in memory, just
            // before it is built, and is saved once.
            if (m_pDeferredTemplate)
                m_pDeferredTemplate->insert(item);
            else
                ReplacePageHeaderFooter((web + page->GetHtmlFile()).c_str(), templatePath.c_str());
        }
        page->m_nDirty = 0;
    }
    if (m_pCopiesWithBuild && CopiesApart(later)) {
        // Made on the build's threads, each page's before the page is built.
        m_pCopiesWithBuild->pages = std::move(later);
        m_pCopiesWithBuild->templateFile = templateFile;
    } else {
        MakeCopiesSideBySide(later, templateFile);
        for (PageCopies& copies : later)
            told.Take(std::move(copies.told));
    }
    m_pStartItem = nullptr;
    return told;
}

namespace {

// Runs of fewer pages are built on the calling thread: starting threads would cost more than
// they bring, and the page count moves page by page.
constexpr int kParallelFrom = 32;
constexpr int kMostWorkers = 16;

// The generator remembers what it reads and draws for the length of one run.
class CGeneratorRun
{
public:
    explicit CGeneratorRun(CPageGenerator& generator) : m_generator(generator) { m_generator.BeginRun(); }
    ~CGeneratorRun() { m_generator.EndRun(); }
    CGeneratorRun(const CGeneratorRun&) = delete;
    CGeneratorRun& operator=(const CGeneratorRun&) = delete;

private:
    CPageGenerator& m_generator;
};

} // namespace

struct CStyleApplier::PageJob
{
    HSITEITEM item = nullptr;
    int position = 0; // in the tree's order, as the progress counts
    bool withTemplate = false;
    bool announceTemplate = false; // shown as it is built on this thread: not one CopyStyleFiles left
    bool outsideLink = false;
    int parent = -1;           // the job of the page's parent, built first; -1 none
    int waiting = 0;           // its parent's build and its own copies, while not done
    std::vector<int> children; // the jobs waiting for this one
    bool ran = false;
    CResult<GenerateResult> result; // built on the worker, told afterwards in page order
};

bool CStyleApplier::BuildInParallel(std::vector<PageJob>& jobs, LaterCopies& copies, int workers, int skipped,
                                    int total, BOOL force, const std::string* header, const std::string* footer)
{
    const CString web = m_generator.GetWebFolder();
    std::mutex lock;
    std::condition_variable changed;
    std::deque<int> ready;
    int running = 0; // builds and copies being made
    int finished = 0;
    bool stop = false;
    // The copies wait in page order, so the first page's are made first: the pages below it
    // wait for its build, and the other threads make the rest of the copies meanwhile.
    std::deque<size_t> copying;
    std::vector<int> copiesFor(copies.pages.size(), -1); // the job waiting for each page's copies
    {
        std::unordered_map<HSITEITEM, int> jobOf;
        for (size_t i = 0; i < jobs.size(); ++i)
            jobOf.emplace(jobs[i].item, static_cast<int>(i));
        for (size_t c = 0; c < copies.pages.size(); ++c) {
            copying.push_back(c);
            const auto job = jobOf.find(copies.pages[c].item);
            if (job == jobOf.end()) continue;
            copiesFor[c] = job->second;
            ++jobs[static_cast<size_t>(job->second)].waiting;
        }
    }
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (jobs[i].parent >= 0) {
            jobs[static_cast<size_t>(jobs[i].parent)].children.push_back(static_cast<int>(i));
            ++jobs[i].waiting;
        }
        if (jobs[i].waiting == 0) ready.push_back(static_cast<int>(i));
    }
    const auto doneWith = [&](int index) {
        if (index >= 0 && --jobs[static_cast<size_t>(index)].waiting == 0) ready.push_back(index);
    };
    // Nothing left that a thread could take, nor anything being done that could make more.
    const auto allDone = [&] { return running == 0 && copying.empty() && (stop || ready.empty()); };

    // The workers' saves wait in the run's batch with those of this thread.
    CSafeSaveBatch batch;
    auto work = [&] {
        CSafeSaveBatch::CMember member(batch);
        // A box anything below the generator still asked for would be kept the same way.
        CHeldMessageBoxes held;
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            changed.wait(guard, [&] { return (!stop && !ready.empty()) || !copying.empty() || allDone(); });
            if (stop || ready.empty()) {
                // A run that stops still makes every copy, as a run on one thread made them all
                // before its first page.
                if (copying.empty()) break;
                const size_t c = copying.front();
                copying.pop_front();
                ++running;
                guard.unlock();
                MakeCopies(copies.pages[c], *copies.templateFile);
                guard.lock();
                --running;
                doneWith(copiesFor[c]);
                changed.notify_all();
                continue;
            }
            const int index = ready.front();
            ready.pop_front();
            ++running;
            guard.unlock();
            PageJob& job = jobs[static_cast<size_t>(index)];
            job.result = BuildPage(job.item, job.withTemplate && !job.outsideLink, force, header, footer);
            for (const MessageBoxRequest& m : held.Take())
                job.result.Tell(CUserNotice::OfBox(m));
            guard.lock();
            job.ran = true;
            --running;
            ++finished;
            // A page that could not be saved ends the run; the pages being built finish whole.
            if (job.result.code() == GenerateResult::NotSaved) stop = true;
            for (int child : job.children)
                doneWith(child);
            changed.notify_all();
        }
        changed.notify_all();
    };

    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(workers));
    for (int i = 0; i < workers; ++i)
        threads.emplace_back(work);

    bool cancelled = false;
    {
        std::unique_lock<std::mutex> guard(lock);
        int shown = 0;
        for (;;) {
            changed.wait(guard, [&] { return finished != shown || allDone(); });
            if (finished != shown) {
                shown = finished;
                if (stop) continue;
                guard.unlock();
                const bool go = m_pProgress->ShowPageCount(std::min(skipped + shown, total), total);
                guard.lock();
                if (!go) {
                    // Cancel: no page is started any more; those being built finish.
                    cancelled = true;
                    stop = true;
                    changed.notify_all();
                }
                continue;
            }
            if (allDone()) break;
        }
    }
    for (std::thread& t : threads)
        t.join();
    return !cancelled;
}

std::vector<CStyleApplier::PageJob> CStyleApplier::ListJobs(const std::unordered_set<HSITEITEM>& deferred,
                                                            const CBuildRecord& record, BOOL force, int& skipped)
{
    CSiteTree& tree = m_generator.GetTree();
    std::vector<PageJob> jobs;
    std::unordered_map<HSITEITEM, int> jobOf;
    skipped = 0;
    int position = 0;
    for (HSITEITEM item = tree.GetRootItem(); item; item = tree.GetNextItemDepthFirst(item), ++position) {
        CWebIndexPage* page = tree.GetItemData(item);
        if (!page || page->GetHtmlFile().IsEmpty()) {
            // An entry without a page file (a link entry) has nothing to regenerate.
            if (page) page->m_nDirty = 0;
            ++skipped;
            continue;
        }
        // Nothing it is built from changed: it already is what building it would make it. Its
        // entry in the tree is final too, so a page below it need not wait for it.
        if (deferred.count(item) == 0 && record.IsUnchanged(*page)) {
            ++skipped;
            continue;
        }
        PageJob job;
        job.item = item;
        job.position = position;
        // A page added or changed, or one that keeps the style's look in a forced run, gets the
        // template's header and footer.
        job.announceTemplate = (force && page->m_nStyleMode == 0) || page->m_nDirty;
        job.withTemplate = deferred.count(item) != 0 || job.announceTemplate;
        job.outsideLink = page->m_nPageType == PAGE_WIZARD_LINK && !page->m_strLinkPage.IsEmpty();
        const auto parent = jobOf.find(tree.GetParentItem(item));
        job.parent = parent == jobOf.end() ? -1 : parent->second;
        jobOf.emplace(item, static_cast<int>(jobs.size()));
        jobs.push_back(std::move(job));
    }
    return jobs;
}

bool CStyleApplier::BuildOnThisThread(std::vector<PageJob>& jobs, int total, BOOL force, const std::string* header,
                                      const std::string* footer)
{
    for (PageJob& job : jobs) {
        if (!m_pProgress->ShowPageCount(job.position, total)) return true;
        const CWebIndexPage& page = *job.item->GetPage();
        if (job.announceTemplate) Show(IDS_DESIGNER_APPLYING_TEMPLATE, PageDetail(page));
        Show(IDS_DESIGNER_UPDATING_MENUS, PageDetail(page));
        job.result = BuildPage(job.item, job.withTemplate && !job.outsideLink, force, header, footer);
        job.ran = true;
        // A full disk fails every page after this one too: the run stops here.
        if (job.result.code() == GenerateResult::NotSaved) break;
    }
    return false;
}

bool CStyleApplier::BuildOnWorkers(std::vector<PageJob>& jobs, LaterCopies& copies, int workers, int skipped, int total,
                                   BOOL force, const std::string* header, const std::string* footer, CUserResult& told)
{
    bool cancelled = !m_pProgress->ShowPageCount(0, total);
    Show(IDS_DESIGNER_UPDATING_MENUS, CString());
    if (!cancelled) {
        // The main window's status belongs to this thread: the workers draw without it.
        CStyleGraphicsProgress* graphicsProgress = m_generator.GetGraphicsProgress();
        m_generator.SetGraphicsProgress(nullptr);
        cancelled = !BuildInParallel(jobs, copies, workers, skipped, total, force, header, footer);
        m_generator.SetGraphicsProgress(graphicsProgress);
    } else if (!copies.pages.empty()) {
        MakeCopiesSideBySide(copies.pages, *copies.templateFile);
    }
    // What the copies had to say comes first, as when they were made before the build.
    for (PageCopies& page : copies.pages)
        told.Take(std::move(page.told));
    return cancelled;
}

void CStyleApplier::FinishJobs(std::vector<PageJob>& jobs, const std::unordered_set<HSITEITEM>& marked,
                               const std::unordered_set<HSITEITEM>& deferred, BOOL force, bool& failed,
                               CUserResult& told)
{
    // What the pages had to say, in page order whichever thread built them; why the first page
    // that could not be saved failed makes the run's last message.
    for (PageJob& job : jobs) {
        if (!job.ran) continue;
        for (CUserNotice& n : job.result.notices)
            told.Tell(std::move(n));
        if (!failed && job.result.code() == GenerateResult::NotSaved) {
            m_strLastError.Format(LoadResString(IDS_DESIGNER_PAGE_NOT_SAVED), PageDetail(*job.item->GetPage()).c_str(),
                                  job.result.reason.c_str());
            failed = true;
        }
    }
    for (const PageJob& job : jobs) {
        CWebIndexPage* page = job.item->GetPage();
        if (job.ran && job.result.code() != GenerateResult::NotSaved) {
            page->m_nDirty = 0;
        } else if (job.ran) {
            // Not saved: it keeps its old file, and the next run builds it.
            if (marked.count(job.item) || job.withTemplate) page->m_nDirty = 1;
        } else if (marked.count(job.item) || deferred.count(job.item) || (failed && force && page->m_nStyleMode == 0)) {
            // Not rebuilt: a page that came marked keeps its mark, so the next run builds it; any
            // other page keeps its old file (and its own header and footer). After a failed
            // forced run the pages it would have given the template are marked too.
            page->m_nDirty = 1;
        }
    }
}

CUserResult CStyleApplier::Apply(BOOL regenerate, BOOL force)
{
    CUserResult told;
    // A second program building this web, or saving one of its pages in its editor, meanwhile
    // would leave pages of both; the one that comes second waits, then is told.
    const CFolderWriteLock webLock(m_generator.GetWebFolder(), kFolderLockWaitMs);
    if (webLock.Busy()) {
        m_strLastError.Format(LoadResString(IDS_DESIGNER_WEB_BUSY), m_generator.GetWebFolder().c_str(),
                              webLock.Reason().c_str());
        return std::move(told.Tell(m_strLastError, NoticeKind::Stop).Fail());
    }
    CFolderListingScope listings;
    CSafeSaveBatch batch;
    CGeneratorRun run(m_generator);
    CSiteTree& tree = m_generator.GetTree();
    const CString web = m_generator.GetWebFolder();
    m_strLastError.Empty();
    Show(IDS_DESIGNER_UPDATING_INDEX, CString());
    // An empty tree is reported once, below; writing it would only add a second box.
    if (!tree.IsEmpty()) told.TakeNotices(tree.SaveIndex());

    // Pages still to be prepared: a cancelled run marks those it did not build again.
    std::unordered_set<HSITEITEM> marked;
    for (HSITEITEM item = tree.GetRootItem(); item; item = tree.GetNextItemDepthFirst(item))
        if (tree.GetItemData(item) && tree.GetItemData(item)->m_nDirty) marked.insert(item);

    int total = 0, withFile = 0;
    for (HSITEITEM item = tree.GetRootItem(); item; item = tree.GetNextItemDepthFirst(item)) {
        ++total;
        if (item->GetPage() && !item->GetPage()->GetHtmlFile().IsEmpty()) ++withFile;
    }
    const int workers = std::clamp(m_nWorkers > 0 ? m_nWorkers : UsableProcessorCount(), 1, kMostWorkers);
    const bool parallel = regenerate && workers > 1 && withFile >= kParallelFrom;

    // Pages that are to get the template's header and footer when they are built.
    std::unordered_set<HSITEITEM> deferred;
    m_pDeferredTemplate = regenerate ? &deferred : nullptr;
    LaterCopies copies;
    m_pCopiesWithBuild = parallel ? &copies : nullptr;
    m_pStartItem = tree.GetRootItem();
    told.Take(CopyStyleFiles());
    m_pDeferredTemplate = nullptr;
    m_pCopiesWithBuild = nullptr;
    told.Take(ReadImageSpacing());

    if (tree.IsEmpty()) return std::move(told.TellString(IDS_DESIGNER_EMPTY_WEB));

    bool cancelled = false;
    bool failed = false;
    CBuildRecord record(m_generator, GetTemplatePath());
    if (regenerate) {
        // A forced run, or one with pages marked (whose tree is not the last build's), reads
        // every page; otherwise the pages the last build left as they are need not be read.
        if (!force && marked.empty()) record.CompareWithLastBuild();
        record.NoteTreeBeforeBuild();
        const CString templatePath = GetTemplatePath();
        // The template is read once for the run; one that cannot be used leaves every page's
        // header and footer as they are, as rewriting the page from it would.
        std::string header, footer;
        const bool haveTemplate = ReadTemplateHeaderFooter(templatePath.c_str(), header, footer) == REPLACE_DONE;
        // One list of the pages to build, run on this thread or on workers.
        int skipped = 0;
        std::vector<PageJob> jobs = ListJobs(deferred, record, force, skipped);
        const std::string* useHeader = haveTemplate ? &header : nullptr;
        const std::string* useFooter = haveTemplate ? &footer : nullptr;
        if (parallel)
            cancelled = BuildOnWorkers(jobs, copies, workers, skipped, total, force, useHeader, useFooter, told);
        else
            cancelled = BuildOnThisThread(jobs, total, force, useHeader, useFooter);
        FinishJobs(jobs, marked, deferred, force, failed, told);
        if (!cancelled && !failed) m_pProgress->ShowPageCount(total, total);
    }

    Show(IDS_DESIGNER_UPDATING_PROFILES, CString());
    const CString dbFolder = web + "db";
    WritePrivateProfileString("config.ini", "DB_DIR", dbFolder.c_str(), (web + "config.ini").c_str());
    WritePrivateProfileString("security.ini", "USER_DB_DIR", dbFolder.c_str(), (web + "security.ini").c_str());

    m_bModified = cancelled || failed;
    // The pages are in place before the index says they are built. Every page of the run waits
    // for this one commit (one sync, then the renames): until it, each page's old file stays
    // whole on the disk, so a crash during the run loses only the run's work, never a page; a
    // sync per group of pages would make none of them safer and costs a wait on the whole disk.
    // A page the commit could not put in place stops the run as a full disk does: it stays
    // marked in the index, and no build is recorded.
    if (TakeCommitFailures(batch.Commit(), failed)) m_bModified = true;
    Show(IDS_DESIGNER_UPDATING_INDEX, CString());
    told.TakeNotices(tree.SaveIndex());
    if (TakeCommitFailures(batch.Commit(), failed)) m_bModified = true;
    if (regenerate) {
        // Recorded once the pages and the index are in place: a crash before leaves the old
        // record, whose stamps the pages built since no longer match.
        if (cancelled || failed)
            record.Forget();
        else
            record.RecordBuild();
        // A record that could not be put in place is not kept: the next run reads every page.
        if (!batch.Commit().ok()) record.Forget();
    }
    m_pProgress->HideProgress();
    if (failed) told.Tell(m_strLastError, NoticeKind::Stop);
    if (cancelled || failed) told.Fail();
    return told;
}
