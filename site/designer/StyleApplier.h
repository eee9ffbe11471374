#pragma once
// Applying the web's style to the whole web: pages added or changed since the last run get their
// files and the header and footer of the style's page, every page is regenerated, the web's
// profiles are pointed at its data folder and the site index is written. The site designer view
// owns one beside its page generator and forwards to it. What the run has to say comes back as the
// notices of its result, in page order also when pages are built on worker threads.

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "site/SiteTree.h"
#include "site/designer/DesignProgress.h"

class CBuildRecord;
class CSaveCommit;
class CResolvedPath;
class CPageGenerator;
class CWebPageKind;
enum class GenerateResult;

class CStyleApplier
{
public:
    // The generator supplies the tree, the folders and the style name, and receives the image
    // spacing read from the style's page.
    explicit CStyleApplier(CPageGenerator& generator);
    CStyleApplier(const CStyleApplier&) = delete;
    CStyleApplier& operator=(const CStyleApplier&) = delete;

    void SetProgress(CDesignProgress* progress);
    // How many threads build the pages of a long run: 0 (the default) one per processor, 1 all
    // on the calling thread. Short runs are always built on the calling thread.
    void SetWorkerCount(int workers) { m_nWorkers = workers; }
    // The designer's list of page kinds (read when the view starts); none: no page is of a kind.
    void SetPageKinds(const std::vector<std::unique_ptr<CWebPageKind>>* kinds) { m_pPageKinds = kinds; }

    // The whole run. `regenerate` clear: only the dirty pages are prepared and the profiles and
    // the index written; set: every page is regenerated, but for the pages the last whole run
    // left as they are when nothing they are built from changed since (see BuildRecord.h),
    // which are not read. `force` is handed to the generator and
    // gives every page that keeps the style's look the template's header and footer again.
    // The result fails when the progress asked to stop: the pages not yet regenerated keep their
    // old files; those that came marked as new or changed stay marked in the index, so the next
    // run builds them, and the applier stays modified.
    // A page that cannot be saved (a full disk), or that the run's commit cannot put in place (a
    // failed rename or sync), stops the run the same way, with one last notice naming the page
    // and the system's reason (also kept in GetLastError); the page keeps its old file whole and
    // stays marked, and no build is recorded. The notices are what the index, the files and the pages had to tell.
    CUserResult Apply(BOOL regenerate, BOOL force);
    // Why the last run stopped at a page; empty when it did not.
    const CString& GetLastError() const { return m_strLastError; }
    // Prepares the dirty pages below (and at) the start item, then clears the start item.
    CUserResult CopyStyleFiles();
    // Reads the spacing of the four kinds of menu images from the web's copy of the style's page
    // into the generator; every value not found stays -1.
    CUserResult ReadImageSpacing();

    void SetStartItem(HSITEITEM item) { m_pStartItem = item; }
    HSITEITEM GetStartItem() const { return m_pStartItem; }
    // Set by every change of the tree, cleared when the style has been applied. A tree whose
    // index marks a page as still to be built (added just before the program closed, or left by
    // a cancelled run) counts as changed too, so leaving Build Web builds it.
    void SetModified(bool modified = true) { m_bModified = modified; }
    bool IsModified() const;

    // The style's own page: installation folder + "styles/" + style name + ".html".
    CString GetTemplatePath() const;

private:
    void Show(unsigned captionId, const CString& detail);
    CString PageDetail(const CWebIndexPage& page) const;
    const CWebPageKind* FindPageKind(int type) const;
    // Builds one page (on any thread): with the template's header and footer when it gets them
    // and a template was read. Anything that ends the build early comes back as a page that
    // could not be saved, with its reason.
    CResult<GenerateResult> BuildPage(HSITEITEM item, bool withTemplate, BOOL force, const std::string* header,
                                      const std::string* footer);
    // Marks the pages a commit could not put in place to be built again and, for the first one
    // of the run, words why the run stopped; true when any could not be.
    bool TakeCommitFailures(const CSaveCommit& placed, bool& failed);
    struct PageJob;
    struct PageCopies;
    struct LaterCopies;
    // Builds the pages of the jobs on worker threads, a page after its parent and after its own
    // copies (`copies`, made on the same threads); the progress is asked on this thread as pages
    // finish. False when the progress asked to stop.
    bool BuildInParallel(std::vector<PageJob>& jobs, LaterCopies& copies, int workers, int skipped, int total,
                         BOOL force, const std::string* header, const std::string* footer);
    // The pages a whole run builds, in tree order, each with whether it gets the template's
    // header and footer; `skipped` counts the entries it does not build (link entries, and pages
    // the record finds unchanged).
    std::vector<PageJob> ListJobs(const std::unordered_set<HSITEITEM>& deferred, const CBuildRecord& record, BOOL force,
                                  int& skipped);
    // Builds the jobs in order on the calling thread, stopping at the first page that cannot be
    // saved. True when the progress asked to stop.
    bool BuildOnThisThread(std::vector<PageJob>& jobs, int total, BOOL force, const std::string* header,
                           const std::string* footer);
    // Builds the jobs on worker threads with the copies CopyStyleFiles left; what the copies had
    // to say goes to `told`. True when the progress asked to stop.
    bool BuildOnWorkers(std::vector<PageJob>& jobs, LaterCopies& copies, int workers, int skipped, int total,
                        BOOL force, const std::string* header, const std::string* footer, CUserResult& told);
    // What the built pages had to say, in page order, the first failure worded as the run's
    // last message, and the marks the pages keep for the next run.
    void FinishJobs(std::vector<PageJob>& jobs, const std::unordered_set<HSITEITEM>& marked,
                    const std::unordered_set<HSITEITEM>& deferred, BOOL force, bool& failed, CUserResult& told);
    // Copies `source` to `target` when the target is missing (an existing file is never replaced).
    // The files one page is prepared from, copied in order, each only where its target is missing.
    struct CopyStep
    {
        CString source;
        CString target;
        bool fromTemplate; // the style's page, looked up once for the run
    };
    struct PageCopies
    {
        HSITEITEM item = nullptr;
        std::vector<CopyStep> steps;
        CUserResult told;
    };
    // A whole run's copies, left by CopyStyleFiles to the build on worker threads.
    struct LaterCopies
    {
        std::vector<PageCopies> pages;
        std::optional<CResolvedPath> templateFile;
    };
    static void MakeCopies(PageCopies& copies, const CResolvedPath& templateFile);
    void MakeCopiesSideBySide(std::vector<PageCopies>& pages, const CResolvedPath& templateFile);

    CPageGenerator& m_generator;
    CDesignProgress m_silentProgress; // stands in while no progress window is set
    CDesignProgress* m_pProgress;
    const std::vector<std::unique_ptr<CWebPageKind>>* m_pPageKinds = nullptr;
    HSITEITEM m_pStartItem = nullptr;
    // Set during a whole run: the pages CopyStyleFiles leaves to it for their header and footer.
    std::unordered_set<HSITEITEM>* m_pDeferredTemplate = nullptr;
    // Set during a whole run built on worker threads: the pages' copies CopyStyleFiles leaves
    // to the build, so that they are made while the first pages are built.
    LaterCopies* m_pCopiesWithBuild = nullptr;
    CString m_strLastError;
    int m_nWorkers = 0;
    bool m_bModified = false;
};
