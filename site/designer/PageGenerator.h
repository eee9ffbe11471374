#pragma once
// Rebuilds the generated parts of one page of a web from the site tree and the web's style: the
// title, the style images, the menu and submenu between their marker comments, the links to
// child pages behind the BODY comment and the page-security records of the header. Everything
// else on the page stays as the user made it. The site designer view owns one and forwards to
// it; the folders and the style name are the application's.

#include <atomic>
#include <future>
#include <memory>
#include <string>

#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"
#include "site/SiteTree.h"

class CMenuBlockCache;
class CStyleGraphicsProgress;
class CStyleRunCache;
class CTagImg;

// Horizontal and vertical space of the images of one kind of menu entry; -1 is not written.
struct CImageSpacing
{
    int nHSpace = -1;
    int nVSpace = -1;
    bool IsSet() const { return nHSpace != -1 || nVSpace != -1; }
};

// What became of a page.
enum class GenerateResult {
    Saved = 0,      // regenerated and saved (also when its header was not valid)
    NotLoaded,      // the page file could not be read completely: left as it was
    NoRoot,         // the tree is empty
    MenuIncomplete, // one menu or submenu marker without its partner: left as it was
    NotSaved        // regenerated, but writing the file failed
};

class CPageGenerator
{
public:
    // `webFolder` and `installFolder` end in "/"; `styleName` is the web's current style. Its
    // steps return what they have to tell.
    CPageGenerator(CSiteTree& tree, const CString& webFolder, const CString& installFolder, const CString& styleName);
    ~CPageGenerator();
    CPageGenerator(const CPageGenerator&) = delete;
    CPageGenerator& operator=(const CPageGenerator&) = delete;

    // Pages of one run may be generated on several threads at once, each page by one thread,
    // provided a page's parent is generated before it (a page takes its parent's security).
    // A run over many pages: between BeginRun and EndRun the style file, the image sizes and
    // the drawn images are read and drawn once and then remembered. Outside a run every page
    // reads them afresh, so changes the user makes between runs are seen.
    void BeginRun();
    void EndRun();

    // Rebuilds the page of `item` in the file `path` and saves it. `force` tries every copy of a
    // default image (an existing file is still never replaced) and redraws the banner and button
    // images even when their files exist. `text`, when given, is the page's text (line ends as
    // "\n") to build from instead of the file's, so that a page rewritten in memory is saved
    // once. The result's code is what became of the page, its notices what the page has to
    // tell, in order; a page that could not be saved (its file is then as before) says why in
    // its reason.
    CResult<GenerateResult> GeneratePage(HSITEITEM item, const CString& path, BOOL force,
                                         const std::string* text = nullptr);

    // Sets the record's width and height from the image file web folder + src and its border to
    // 0; TRUE when both are non-zero. FALSE for an empty src. An image that cannot be read keeps
    // no size, so that the browser shows it at its own size once it is there.
    BOOL SetImageSizeFromFile(CTagImg& img) const;
    // Whether the web's file exists (remembered during a run).
    bool WebFileExists(const CString& name) const;
    // How many pages GeneratePage has read and built so far.
    int GetPagesBuilt() const { return m_nPagesBuilt.load(std::memory_order_relaxed); }
    // The run's cache; none outside a run.
    CStyleRunCache* GetRunCache() const { return m_pRunCache.get(); }
    // The top menus the run has written, kept for its other pages; none outside a run.
    CMenuBlockCache* GetMenuBlocks() const { return m_pMenuBlocks.get(); }

    // Spacing of menu, menu-on, submenu and submenu-on images, read from the style's page.
    CImageSpacing m_menuSpacing;
    CImageSpacing m_menuOnSpacing;
    CImageSpacing m_submenuSpacing;
    CImageSpacing m_submenuOnSpacing;
    void ResetSpacing();

    // The main window's status and progress, handed to the graphics step; none by default.
    void SetGraphicsProgress(CStyleGraphicsProgress* progress) { m_pGraphicsProgress = progress; }
    CStyleGraphicsProgress* GetGraphicsProgress() const { return m_pGraphicsProgress; }

    CSiteTree& GetTree() const { return m_tree; }
    const CString& GetWebFolder() const { return m_strWebFolder; }
    const CString& GetInstallFolder() const { return m_strInstallFolder; }
    const CString& GetStyleName() const { return m_strStyleName; }

private:
    CSiteTree& m_tree;
    CString m_strWebFolder;
    CString m_strInstallFolder;
    CString m_strStyleName;
    CStyleGraphicsProgress* m_pGraphicsProgress = nullptr;
    std::unique_ptr<CStyleRunCache> m_pRunCache;
    std::unique_ptr<CMenuBlockCache> m_pMenuBlocks; // the run's top menus, as written
    std::future<void> m_preparing;                  // the image library and fonts made ready
    std::atomic<int> m_nPagesBuilt{0};
};
