/*
 * Does the file work behind a style gallery: it lists the styles of a folder, removes a style's
 * files, builds a preview page and puts a style into a web. A style is a .sty file, an .html page
 * and images whose names carry a known suffix, and that suffix decides how an image is drawn or
 * renamed. Preview and choice both load the style's page and walk its tag records, looking for the
 * STYLE_SHEET meta tag and the images. Notices collect in a CUserResult, so no window is opened
 * here.
 */
#include "site/gallery/StyleGallery.h"

#include <sys/stat.h>

#include <utility>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "platform/imaging/ImageSurface.h"
#include "platform/core/CopyFile.h"
#include "site/SiteTree.h"
#include "site/designer/PageGenerator.h"
#include "site/designer/StyleApplier.h"
#include "site/gallery/GalleryStrings.h"
#include "site/styles/StyleFile.h"
#include "site/styles/StyleGraphics.h"
#include "site/styles/StyleRunCache.h"
#include "site/styles/StyleStrings.h"
#include "tagdoc/TagDocument.h"
#include "tagdoc/TagLoader.h"
#include "tagdoc/TagRecord.h"

// The order matters, because the search takes the first entry found anywhere in a name: "_menuon"
// must stand before "_menu" and "_submenuon" before "_submenu", or "spring_menuon.gif" would count
// as a "_menu" graphic. The positions are also used by kBanner, kRuler, kDefaultImages and the
// `done` arrays, so a change here has to be made there too.
const char* const kGallerySuffixes[7] = {"_banner", "_submenuon", "_submenu", "_menuon", "_menu", "_ruler", "_bullet"};

namespace {

constexpr int kBanner = 0;
// The dividing line in the preview: indexes 0 to 4 are rendered, while the ruler (5) and the
// bullet (6) are plain copies.
constexpr int kRuler = 5;

// The web's names of the seven graphics, by suffix index.
const char* const kDefaultImages[7] = {"default_banner.gif", "default_submenuon.gif", "default_submenu.gif",
                                       "default_menuon.gif", "default_menu.gif",      "default_ruler.gif",
                                       "default_bullet.gif"};

BOOL CopyStyleFile(const CString& source, const CString& target)
{
    return CopyFileKeepStatus(source, target, FALSE, COPY_KEEP_SOURCE_TIMES).ok();
}

CString Formatted(unsigned id, const CString& arg)
{
    CString text;
    text.Format(LoadResString(id), arg.c_str());
    return text;
}

} // namespace

int FindGraphicSuffix(const CString& source, CString* tail)
{
    // Table order decides, not the position in the source. `tail` runs to the end of the source
    // and so keeps the extension.
    for (int i = 0; i < 7; ++i) {
        const int at = source.Find(kGallerySuffixes[i]);
        if (at >= 0) {
            if (tail) *tail = source.Mid(at);
            return i;
        }
    }
    return -1;
}

std::vector<GalleryStyle> ListGalleryStyles(const CString& stylesFolder, const CString& webStyle, CUserResult& told)
{
    std::vector<GalleryStyle> styles;
    for (const CString& file : ListFolder(stylesFolder, "*.html")) {
        // Drops the five characters of ".html", so "spring.html" gives "spring".
        const CString name = file.Left(file.GetLength() - 5);
        if (name.Find("preview") >= 0 || name.CompareNoCase("style-error") == 0) continue;
        const CString styleFile = stylesFolder + name + ".sty";
        if (!FileExists(styleFile)) {
            told.Tell(Formatted(IDS_STYLE_FILE_MISSING, styleFile));
            continue;
        }
        styles.push_back({name, name.CompareNoCase(webStyle) == 0 ? 0 : 1});
    }
    return styles;
}

bool DeleteFileForced(const CString& path)
{
    CString resolved = path;
    if (!ResolvePath(path, resolved)) return true; // nothing to delete
    struct stat st
    {
    };
    // Adds the owner's write bit and keeps the other mode bits. When stat fails the mode is left
    // alone and the removal is still tried.
    if (::stat(FsPath(resolved).c_str(), &st) == 0) ::chmod(FsPath(resolved).c_str(), st.st_mode | S_IWUSR);
    // What counts is that the file is gone: a failed removal is still a success if the file no
    // longer exists afterwards.
    return RemoveFile(resolved) || !FileExists(resolved);
}

void DeleteStyleFiles(const CString& stylesFolder, const CString& name)
{
    // The name "preview" is a special case that clears the preview files and returns, so no
    // style's own page or .sty file is touched.
    if (name.CompareNoCase("preview") == 0) {
        // The preview files of whichever style was shown last.
        for (const CString& file : ListFolder(stylesFolder, "preview_*.*"))
            DeleteFileForced(stylesFolder + file);
        return;
    }
    DeleteFileForced(stylesFolder + name + ".html");
    DeleteFileForced(stylesFolder + name + ".sty");
    // Only the style's own images: "spring_*.*" would also take the files of a style named
    // "spring_summer".
    for (const CString& file : ListFolder(stylesFolder, name + "_*.*")) {
        // For the style "spring", "spring_menu.gif" leaves "_menu.gif" and then the suffix
        // "_menu", which is in the list, so the file goes. "spring_summer_menu.gif" leaves
        // "_summer_menu", which matches nothing, so it stays.
        const CString rest = file.Mid(name.GetLength());
        const int dot = rest.ReverseFind('.');
        if (dot < 0) continue;
        const CString suffix = rest.Left(dot);
        for (const char* own :
             {"_banner", "_menu", "_menuon", "_submenu", "_submenuon", "_ruler", "_bullet", "_background"}) {
            if (suffix.CompareNoCase(own) == 0) {
                DeleteFileForced(stylesFolder + file);
                break;
            }
        }
    }
}

// Works on copies named preview_<name>, so the style's own files stay as they are. It copies the
// .sty file and the page, loads the copied page, insists on the STYLE_SHEET meta tag, then makes
// each sample graphic and points the image tags at it. The page is saved at the end, and also
// before most failures are returned.
CUserResult BuildPreviewPage(const CString& stylesFolder, const CString& name)
{
    CUserResult told;
    // What the page's reader and writer told, and the preview not built.
    auto notBuilt = [&told](CTagDocument& doc) {
        for (const CTagDocMessage& m : doc.TakeMessages())
            told.Tell(m.text);
        return told.Fail();
    };
    int automaticText = 0;
    {
        // Read from the style's own file before the copies are made. The value is used further
        // down to decide whether the sample banner gets text.
        CStyleFile style(stylesFolder + name + ".sty", 0);
        style.GetAutomaticBannerText(automaticText);
    }
    // Runs before the copies because it deletes every preview_*.* file: done later, it would take
    // the new ones as well.
    DeleteStyleFiles(stylesFolder, "preview");
    const CString previewName = "preview_" + name;
    const CString previewSty = stylesFolder + previewName + ".sty";
    const CString previewPage = stylesFolder + previewName + ".html";
    if (!CopyStyleFile(stylesFolder + name + ".sty", previewSty)) return told.Fail();
    if (!CopyStyleFile(stylesFolder + name + ".html", previewPage)) return told.Fail();

    CTagDocument page(previewPage.c_str());
    page.Load(FALSE);
    for (const CTagDocMessage& m : page.TakeMessages())
        told.Tell(m.text);
    bool styled = false;
    for (const auto& record : page.m_arRecords) {
        if (!record || record->GetTagId() != TAG_META) continue;
        CString metaName = static_cast<const CTagMeta&>(*record).m_strName;
        metaName.Trim();
        if (metaName.CompareNoCase("STYLE_SHEET") == 0) {
            styled = true;
            break;
        }
    }
    if (!styled) {
        // Saving comes before notBuilt takes the page's messages, so whatever the save reports is
        // told too.
        page.SaveAs(previewPage.c_str());
        return notBuilt(page);
    }

    bool done[7] = {};
    CStyleGraphics graphics;
    graphics.SetNotices(&told);
    for (const auto& record : page.m_arRecords) {
        if (!record || record->GetTagId() != TAG_IMG) continue;
        auto& img = static_cast<CTagImg&>(*record);
        CString tail;
        const int graphic = FindGraphicSuffix(img.m_strSrc, &tail);
        // An image without a gallery suffix keeps its source and its size as the page gives them.
        if (graphic < 0) continue;
        // The tail comes from the page: it must name a file of the style folder.
        if (!IsInsideFolder(stylesFolder, name + tail)) {
            page.SaveAs(previewPage.c_str());
            return notBuilt(page);
        }
        const CString source = stylesFolder + name + tail;
        const CString target = stylesFolder + previewName + tail;
        // A page may show one kind of graphic several times. The first image makes the file; the
        // later ones skip that and only get their new source and size.
        if (!done[graphic]) {
            done[graphic] = true;
            int ok = 0;
            if (graphic < kRuler) {
                // The banner gets text only when the style asks for automatic banner text. The
                // four menu and submenu graphics are drawn with text in any case.
                const int drawText = graphic == kBanner ? (automaticText ? 1 : 0) : 1;
                ok = graphics.RenderPreviewGraphic(kGallerySuffixes[graphic], previewSty, source, target, drawText);
            } else {
                ok = CopyStyleFile(source, target) ? 1 : 0;
            }
            if (!ok) {
                page.SaveAs(previewPage.c_str());
                return notBuilt(page);
            }
        }
        // For the style "spring" a source ending in "_menu.gif" becomes "preview_spring_menu.gif",
        // without a folder, since page and image lie side by side.
        img.m_strSrc = previewName + tail;
        SIZE size{};
        // The size is measured on the preview's file and not on the style's, so the tag fits the
        // graphic the page really shows.
        CImageSurface::GetImageFileSize(target, size);
        img.m_nWidth = static_cast<int>(size.cx);
        img.m_nHeight = static_cast<int>(size.cy);
    }
    if (!page.SaveAs(previewPage.c_str())) return notBuilt(page);
    for (const CTagDocMessage& m : page.TakeMessages())
        told.Tell(m.text);
    return told;
}

CUserResult PreparePreview(const CString& stylesFolder, const CString& name)
{
    CUserResult built = BuildPreviewPage(stylesFolder, name);
    // The error page is copied to the preview page's own name, so a caller can open
    // preview_<name>.html whether or not the build worked.
    if (!built.ok()) CopyStyleFile(stylesFolder + "style-error.html", stylesFolder + "preview_" + name + ".html");
    return built;
}

namespace {

// Hands the design run's progress on to the frame's gauge and status bar.
class CDesignToGraphics : public CDesignProgress
{
public:
    CDesignToGraphics(CStyleGraphicsProgress* target, CDesignProgress* pages) : m_target(target), m_pages(pages) {}
    void ShowProgress(const CString& caption, const CString& detail) override
    {
        // Each message of the design run moves the gauge one step, whatever it says. The caption
        // and detail go to the page display alone.
        if (m_target) m_target->StepProgress();
        if (m_pages) m_pages->ShowProgress(caption, detail);
    }
    void HideProgress() override
    {
        if (m_pages) m_pages->HideProgress();
    }
    // A false answer comes only from the page display. With none given the count is answered with
    // true, which lets the run go on.
    bool ShowPageCount(int done, int total) override { return !m_pages || m_pages->ShowPageCount(done, total); }

private:
    CStyleGraphicsProgress* m_target;
    CDesignProgress* m_pages;
};

} // namespace

namespace {

// CheckStyleForWeb with the style's files already looked up; `styleText` and `pageText` name them
// as the caller spelt them, for what is told.
CString CheckStyleFiles(const CResolvedPath& styleFile, const CResolvedPath& stylePage, const CString& styleText,
                        const CString& pageText, CTagDocument& page)
{
    std::string bytes;
    // The style file is read only to learn whether it can be: its bytes are overwritten by the
    // page's in the next read.
    if (!ReadWholeFile(styleFile, bytes)) return Formatted(IDS_STYLE_FILE_UNREADABLE, styleText);
    // The page is read once, from where the look-up found it, as loading it by its name would.
    if (!ReadWholeFile(stylePage, bytes)) return Formatted(IDS_STYLE_PAGE_UNREADABLE, pageText);
    CTagLoader(page).LoadBytes(bytes, FALSE);
    // A page that yields no records is treated like one that cannot be read. Its messages are
    // taken and dropped, as the returned text stands for them.
    if (page.GetRecordCount() == 0) {
        page.TakeMessages();
        return Formatted(IDS_STYLE_PAGE_UNREADABLE, pageText);
    }
    // Record indexes of the markers, with -1 for one not met. If a marker is repeated, the last
    // one counts.
    int menuBegin = -1, menuEnd = -1, subBegin = -1, subEnd = -1;
    bool styled = false;
    for (int i = 0; i < page.GetRecordCount(); ++i) {
        const CTagRecord* record = page.m_arRecords[static_cast<size_t>(i)].get();
        if (!record) continue;
        if (record->GetTagId() == TAG_META) {
            CString metaName = static_cast<const CTagMeta&>(*record).m_strName;
            metaName.Trim();
            if (metaName.CompareNoCase("STYLE_SHEET") == 0) styled = true;
            continue;
        }
        if (record->GetTagId() != TAG_COMMENT) continue;
        CString text = static_cast<const CTagComment&>(*record).m_strText;
        text.Trim();
        if (text.CompareNoCase("MIRVAN: MENU BEGIN") == 0)
            menuBegin = i;
        else if (text.CompareNoCase("MIRVAN: MENU END") == 0)
            menuEnd = i;
        else if (text.CompareNoCase("MIRVAN: SUBMENU BEGIN") == 0)
            subBegin = i;
        else if (text.CompareNoCase("MIRVAN: SUBMENU END") == 0)
            subEnd = i;
    }
    // A pair is incomplete when just one of its two markers was met: a begin at record 12 with the
    // end still at -1 is refused. A page with neither marker passes, so menus and submenus are
    // optional, unlike the STYLE_SHEET tag tested last.
    if ((menuBegin >= 0) != (menuEnd >= 0)) return Formatted(IDS_MENU_INCOMPLETE, pageText);
    if ((subBegin >= 0) != (subEnd >= 0)) return Formatted(IDS_SUBMENU_INCOMPLETE, pageText);
    if (!styled) return Formatted(IDS_STYLE_PAGE_NO_MARKERS, pageText);
    return CString();
}

// The overload for a source that is already looked up, so only the target's path is resolved here,
// as one that may not exist yet.
BOOL CopyStyleFile(const CResolvedPath& source, const CString& target)
{
    return CopyFileKeepStatus(source, CResolvedPath::ForCreate(target), FALSE, COPY_KEEP_SOURCE_TIMES).ok();
}

} // namespace

CString CheckStyleForWeb(const CString& stylesFolder, const CString& name, CTagDocument* loaded)
{
    const CString styleFile = stylesFolder + name + ".sty";
    const CString stylePage = stylesFolder + name + ".html";
    // Stands in when the caller does not want the loaded page, since the check needs a document to
    // load into.
    CTagDocument own(stylePage.c_str());
    return CheckStyleFiles(CResolvedPath::Existing(styleFile), CResolvedPath::Existing(stylePage), styleFile, stylePage,
                           loaded ? *loaded : own);
}

// Goes through three stages: check the style and collect its image names, put the files and
// redrawn graphics into the web, then regenerate the pages. The first stage writes nothing, so its
// early return leaves the web alone. The last one is left out when the web has no index.
StyleChoiceResult ChooseStyleForWeb(const StyleChoice& choice, CUserResult& told)
{
    const CString styles = choice.installFolder + "styles/";
    const CString& web = choice.webFolder;
    const CString pageText = styles + choice.styleName + ".html";
    const CString styleText = styles + choice.styleName + ".sty";
    // The style's own files are looked up once, here, and handed on to the check and the copies.
    const CResolvedPath stylePage = CResolvedPath::Existing(pageText);
    const CResolvedPath styleFile = CResolvedPath::Existing(styleText);

    // Everything is checked before the web is touched, so a broken style leaves it as it was.
    CTagDocument page(pageText.c_str());
    const CString problem = CheckStyleFiles(styleFile, stylePage, styleText, pageText, page);
    if (!problem.IsEmpty()) {
        told.Tell(problem);
        return StyleChoiceResult::MenuIncomplete;
    }

    // A name from the page may neither read outside the style folder nor write outside the web.
    // The names are checked before anything is written, while the checks can keep what they learn.
    std::vector<std::pair<CString, CString>> images; // source in the style folder, target in the web
    {
        CInsideFolderCheck inStyles(styles), inWeb(web);
        bool done[7] = {};
        bool bodySeen = false;
        for (const auto& record : page.m_arRecords) {
            if (!record) continue;
            if (record->GetTagId() == TAG_IMG) {
                const CString& src = static_cast<const CTagImg&>(*record).m_strSrc;
                // The same relative name is joined to both folders, so it has to stay inside each
                // of them. An image that fails either test is skipped and the rest are still
                // copied.
                if (src.IsEmpty() || !inStyles.Contains(src) || !inWeb.Contains(src)) continue;
                const int graphic = FindGraphicSuffix(src);
                if (graphic >= 0) {
                    if (done[graphic]) continue;
                    done[graphic] = true;
                    // The first image of each kind takes the web's fixed name, so
                    // "spring_menu.gif" is stored as "default_menu.gif". Images without a gallery
                    // suffix keep their own name in the branch below.
                    images.emplace_back(styles + src, web + kDefaultImages[graphic]);
                } else {
                    images.emplace_back(styles + src, web + src);
                }
            } else if (record->GetTagId() == TAG_BODY && !record->m_bEnd && !bodySeen) {
                bodySeen = true;
                const CString& background = static_cast<const CTagBody&>(*record).m_strBackground;
                // When the page has no background, or one outside the style folder, the entry gets
                // an empty source. The web's default_background.gif is then deleted, so that of an
                // earlier style does not linger.
                const bool keep = !background.IsEmpty() && inStyles.Contains(background);
                // The background takes its place among the copies (an empty source removes it).
                images.emplace_back(keep ? styles + background : CString(), web + "default_background.gif");
            }
        }
    }

    {
        // The style's files and images and what is drawn from them are put in place together,
        // made durable by one sync instead of one per file; each image is drawn once for the
        // whole web.
        CFolderListingScope listings;
        CSafeSaveBatch batch;
        CopyStyleFile(styleFile, web + "default.sty");
        for (const auto& [source, target] : images) {
            if (!source.IsEmpty())
                CopyStyleFile(source, target);
            else
                DeleteFileForced(target);
        }
        CopyStyleFile(stylePage, web + "default_html.html");

        // Declared ahead of `graphics`, which is given its address, so the cache is destroyed
        // after the object that uses it.
        CStyleRunCache cache;
        CStyleGraphics graphics(web, choice.installFolder, choice.styleName);
        graphics.SetProgress(choice.progress);
        graphics.SetNotices(&told);
        graphics.SetRunCache(&cache);
        graphics.LoadPageList();
        graphics.CopyStyleGraphics(nullptr);
        // A file that could not be put in place keeps its old bytes: the user is told which.
        const CSaveCommit placed = batch.Commit();
        // A failed file does not end the work: its reason is told and the pages are still
        // regenerated below.
        for (const CSaveFailure& failure : placed.Failures())
            told.Tell(failure.Reason());
    }

    long long size = 0, mtime = 0;
    // A missing or empty index means there are no pages to redo. The style's files are already in
    // place by now and stay there.
    if (!GetFileInfo(web + "webindex.web", size, mtime) || size == 0) return StyleChoiceResult::Copied;

    if (choice.progress) choice.progress->ShowProgress(true);
    CSiteTree tree(web);
    CPageGenerator generator(tree, web, choice.installFolder, choice.styleName);
    generator.SetGraphicsProgress(choice.progress);
    CStyleApplier applier(generator);
    CDesignToGraphics progress(choice.progress, choice.pages);
    applier.SetProgress(&progress);
    if (choice.progress) choice.progress->StepProgress();
    // The index is loaded before Apply, so the tree the generator was built on is filled when the
    // pages are made. Its notices also come ahead of those from Apply.
    told.TakeNotices(tree.LoadIndex().told);
    if (choice.progress) choice.progress->StepProgress();
    told.Take(applier.Apply(TRUE, TRUE));
    if (choice.progress) {
        choice.progress->StepProgress();
        choice.progress->ShowProgress(false);
        choice.progress->SetStatusMessage(LoadResString(IDS_TEMPLATE_UPDATED));
    }
    tree.DeleteAllItems();
    return StyleChoiceResult::Regenerated;
}
