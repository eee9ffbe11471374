/*
 * Redraws the text images of a web's pages and writes the real pixel sizes into their image tags.
 * CopyStyleGraphics goes through m_arPageFiles, which must be filled first; for each page
 * MakeStylePath finds the style file and the folder, and ProcessDocument picks out the images by
 * name. RenderPageGraphic then decides whether an image is the style's to draw, and DrawGraphic
 * draws and saves it, as it also does for the gallery's previews. With a run cache set,
 * descriptions, blank images, sizes and earlier results come from it; without one they are read
 * again for each image.
 */
#include "site/styles/StyleGraphics.h"

#include <cstring>
#include <iterator>
#include <utility>

#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "platform/imaging/ImageSurface.h"
#include "site/SiteTree.h"
#include "site/WebIndex.h"
#include "site/styles/StyleFile.h"
#include "site/styles/StyleRunCache.h"
#include "site/styles/StyleStrings.h"
#include "tagdoc/TagDocument.h"
#include "tagdoc/TagRecord.h"

namespace {

// The text after the last '/' (or, failing that, '\\'); the whole text when it has neither.
CString FilePart(const CString& name)
{
    // A backslash counts only when there is no slash at all: "a/b\c.gif" gives "b\c.gif".
    int cut = name.ReverseFind('/');
    if (cut < 0) cut = name.ReverseFind('\\');
    return cut >= 0 ? name.Mid(cut + 1) : name;
}

CString StripTrailingSlash(CString folder)
{
    // The length test keeps a lone "/", so the root folder does not turn into an empty name;
    // "web//" becomes "web".
    while (folder.GetLength() > 1 && folder[folder.GetLength() - 1] == '/')
        folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

// The button graphics, in the order an image source is tested: the highlighted forms first, so
// "home_menuon.gif" is never taken for a "_menu" image.
struct ButtonGraphic
{
    // Looked for anywhere in an image's source, and also put after the style's name to form the
    // name of the style's own image.
    const char* suffix;
    // The blank image, expected in the page's folder, that the text is drawn on.
    const char* defaultImage;
};
// ProcessDocument builds its style image names in this same order and picks one by the index of
// the match. A longer suffix must stay ahead of the one it contains.
constexpr ButtonGraphic kButtonGraphics[] = {
    {"_submenuon", "default_submenuon.gif"},
    {"_submenu", "default_submenu.gif"},
    {"_menuon", "default_menuon.gif"},
    {"_menu", "default_menu.gif"},
};

} // namespace

CStyleGraphics::CStyleGraphics() = default;

CStyleGraphics::CStyleGraphics(const CString& webFolder, const CString& installFolder, const CString& styleName)
    : m_strWebFolder(webFolder), m_strInstallFolder(installFolder), m_strStyleName(styleName)
{
}

// The attribute word holds one flag per hex digit, each tested by itself: 0x1010 gives a bold,
// underlined font that is neither italic nor struck out. A size of 0 stands for no size and
// becomes 20.
LOGFONT CStyleGraphics::BuildFont(const char* face, int size, WORD attributes)
{
    LOGFONT font;
    font.lfHeight = size != 0 ? size : 20;
    font.lfWeight = (attributes & kStyleFontBold) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (attributes & kStyleFontItalic) ? 1 : 0;
    font.lfUnderline = (attributes & kStyleFontUnderline) ? 1 : 0;
    font.lfStrikeOut = (attributes & kStyleFontStrikeOut) ? 1 : 0;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfPitchAndFamily = FF_SWISS;
    SetFaceName(font, face);
    return font;
}

void CStyleGraphics::LoadPageList()
{
    // Declared before the index, which is given its address, so that it is destroyed after it.
    CSiteTree tree(m_strWebFolder);
    // The index's faulty lines join the run's notices.
    CUserResult read;
    CWebIndex index(CString(), &tree, nullptr, FALSE, read);
    index.ListPages(m_arPageNames, m_arPageFiles);
    // With no receiver set, the notices are dropped together with the local result.
    if (m_pTold) m_pTold->TakeNotices(std::move(read));
}

// With installation folder "C:/inst/", style "Blue" and page "C:/inst/web/a.htm", the style file
// is "C:/inst/styles/Blue.sty" and the page folder "C:/inst/web".
int CStyleGraphics::MakeStylePath(const CString& pagePath, CString& styleFile, CString& pageFolder)
{
    // The folder must stand at the very start of the path; the same text further in does not
    // count.
    const bool underInstall = !m_strInstallFolder.IsEmpty() && pagePath.Find(m_strInstallFolder) == 0;
    const CString rest = underInstall ? pagePath.Mid(m_strInstallFolder.GetLength()) : pagePath;
    // The cut is looked for after the installation folder, so a page lying directly in that folder
    // has none and gives -1 with both outputs untouched. Elsewhere a cut at 0, as in "/a.htm",
    // keeps one character, so that the folder is "/" and not empty.
    int cut = rest.ReverseFind('/');
    if (cut < 0) cut = rest.ReverseFind('\\');
    if (cut < 0) return -1;

    styleFile.Format("%s%s%s%s", m_strInstallFolder.c_str(), "styles/", m_strStyleName.c_str(), ".sty");
    // A page outside the installation folder has its folder where it is; the folder is known
    // even when the style file is missing, so the run can still measure the page's images.
    pageFolder = underInstall ? m_strInstallFolder + rest.Left(cut) : rest.Left(cut > 0 ? cut : 1);
    // A run looks the style file and each page folder up once, not once per page.
    if (m_pCache) return m_pCache->FileExists(styleFile) && m_pCache->FolderReady(pageFolder) ? 1 : -1;
    // The style file is tested before the folder, here and with the cache, so no folder is created
    // on behalf of a style that does not exist.
    if (!FileExists(styleFile)) return -1;
    if (!FolderExists(pageFolder) && !CreateFolder(pageFolder)) return -1;
    return 1;
}

// A run steps once for each page with an extension and once more for each banner or button it
// tries to redraw; rulers and bullets are measured without a step.
void CStyleGraphics::StepProgress()
{
    if (m_pProgress) m_pProgress->StepProgress();
}

int CStyleGraphics::RenderPageGraphic(const char* suffix, const CString& styleFile, const CString& sourceFolder,
                                      const CString& targetFolder, CString& styleImageName, const CString& defaultImage,
                                      const CString& imageSource, const CString& imageText)
{
    // The name is reduced to its file part because the style's "File" value is compared with that
    // alone, without case. A style that names "blue_banner.jpg" does not match "Blue_banner.gif",
    // and nothing is drawn.
    const CString filePart = FilePart(styleImageName);
    CGraphicDescription read;
    if (!m_pCache) {
        CStyleFile style(styleFile, 0);
        read = CStyleRunCache::ReadDescription(style, suffix);
    }
    // Both branches are existing objects, so the reference binds without copying a description.
    // The local one has to live as long as this reference is used.
    const CGraphicDescription& d = m_pCache ? CachedDescription(styleFile, suffix) : read;
    if (filePart.CompareNoCase(d.file) != 0) return 0;

    const CString base = StripTrailingSlash(sourceFolder) + "/" + defaultImage;
    // The source is used as the tag spells it, so a relative path in it is followed from the
    // target folder.
    const CString target = StripTrailingSlash(targetFolder) + "/" + imageSource;
    // Every input of the drawing: the same key draws the same pixels.
    CString key;
    // The line breaks keep neighbouring parts from running together, and the 3 reserved characters
    // are for them: "_menu", "s.sty", "b.gif" and "Home" need 5+5+5+4+3 = 22.
    if (m_pCache) {
        // Put together without formatting: every image of every page asks.
        key.str().reserve(std::strlen(suffix) + styleFile.str().size() + base.str().size() + imageText.str().size() +
                          3);
        key.str() += suffix;
        for (const std::string_view part : {styleFile.view(), base.view(), imageText.view()})
            (key.str() += '\n') += part;
        // An empty answer also claims the target for this call, which must therefore go on to draw
        // and report through NoteDrawn. A remembered 0 is returned as well, so a failed drawing is
        // not tried again with the same key.
        if (const std::optional<int> done = m_pCache->DrawnWith(target, key)) {
            if (*done) styleImageName = filePart;
            return *done;
        }
    }
    SIZE drawnSize{0, 0};
    const int result = DrawGraphic(d, base, imageText, target, &drawnSize);
    if (m_pCache) {
        // Replaces the provisional result that the claim left behind. After a failure the target's
        // facts are dropped, so the next measurement reads the file itself.
        m_pCache->NoteDrawn(target, key, result);
        // The page measures the image it has just drawn: its size is known without reading it.
        if (result)
            m_pCache->NoteDrawnSize(target, drawnSize);
        else
            m_pCache->Forget(target);
    }
    if (result) styleImageName = filePart;
    return result;
}

// Needs a run cache. It keeps the address of the cache's own entry, which is why SetRunCache
// empties this list: the addresses belong to the previous cache.
const CGraphicDescription& CStyleGraphics::CachedDescription(const CString& styleFile, const char* suffix)
{
    // A plain search is enough for a handful of graphics, and it takes none of the cache's locks.
    for (const KnownDescription& known : m_descriptions)
        if (known.suffix == suffix && known.styleFile == styleFile) return *known.description;
    const CGraphicDescription& d = m_pCache->Description(styleFile, suffix);
    m_descriptions.push_back(KnownDescription{styleFile, suffix, &d});
    return d;
}

int CStyleGraphics::DrawGraphic(const CGraphicDescription& d, const CString& base, const CString& text,
                                const CString& target, SIZE* drawnSize)
{
    CImageSurface surface;
    // The surface gets the address of a copy, because the description is constant and may be
    // shared through the cache.
    LOGFONT font = d.font;
    surface.SetFont(&font);
    const bool drawn = m_pCache ? surface.DrawFittedText(m_pCache->LoadedImage(base), text, d.rect, d.hAlign, d.vAlign,
                                                         d.colour, d.shadowSize, d.shadowColour)
                                : surface.DrawFittedText(base, text, d.rect, d.hAlign, d.vAlign, d.colour, d.shadowSize,
                                                         d.shadowColour);
    // The surface's error, if it has one, becomes a notice. A failed save further down returns 0
    // without a notice from here.
    if (!drawn) {
        if (!surface.GetError().IsEmpty()) Tell(surface.GetError());
        return 0; // no base image: the page's own image file stays as it was
    }
    if (!surface.Save(target)) return 0;
    // Set only after the save has succeeded, so after a failure the caller's value is unchanged.
    if (drawnSize) *drawnSize = {surface.GetImage().Width(), surface.GetImage().Height()};
    return 1;
}

void CStyleGraphics::Tell(const CString& text)
{
    if (m_pTold) m_pTold->Tell(text);
}

// Unlike a page's graphic, which is drawn on a default blank, the preview is drawn on the very
// image the style names, so `imageFile` must have that file name. The description is read from the
// file each time, even when a run cache is set.
int CStyleGraphics::RenderPreviewGraphic(const char* suffix, const CString& styleFile, const CString& imageFile,
                                         const CString& outputFile, int drawText)
{
    CStyleFile style(styleFile, 0);
    const CGraphicDescription d = CStyleRunCache::ReadDescription(style, suffix);
    if (FilePart(imageFile).CompareNoCase(d.file) != 0) return 0;
    char text[kStyleValueSize];
    style.GetText(suffix, text);
    // An empty text still goes through drawing and saving, so the output file is made either way.
    if (!drawText) text[0] = 0;
    return DrawGraphic(d, imageFile, text, outputFile);
}

void CStyleGraphics::ProcessDocument(CTagDocument& document, const CString& baseName, const CString& styleFile,
                                     const CString& pageFolder)
{
    const CString folder = StripTrailingSlash(pageFolder);
    // The style's own names of the graphics, the same for every image of the page.
    CString bannerImage, pageBanner;
    // For style "Blue" and page "home" these are "Blue_banner.gif" and "home_banner.gif".
    bannerImage.Format("%s_banner.gif", m_strStyleName.c_str());
    pageBanner.Format("%s_banner.gif", baseName.c_str());
    CString buttonImages[std::size(kButtonGraphics)];
    for (size_t i = 0; i < std::size(kButtonGraphics); ++i)
        buttonImages[i].Format("%s%s.gif", m_strStyleName.c_str(), kButtonGraphics[i].suffix);
    for (auto& record : document.m_arRecords) {
        // Entries of the record list can be null. The tag test is also what justifies the cast
        // below.
        if (!record || record->GetTagId() != TAG_IMG) continue;
        auto& img = static_cast<CTagImg&>(*record);
        const CString source = img.m_strSrc;
        bool measure = false;

        if (source.Find("_banner") >= 0) {
            // A copy, because RenderPageGraphic may write to the name it is given and bannerImage
            // serves the later images too.
            CString styleImage = bannerImage;
            // Only the style's banner and the page's own are redrawn; a banner brought from
            // elsewhere keeps its pixels and its size.
            if (source == styleImage || source == pageBanner) {
                // The result is not needed: when nothing was drawn, the image already there is
                // measured instead.
                RenderPageGraphic("_banner", styleFile, folder, folder, styleImage, "default_banner.gif", source,
                                  img.m_strAlt);
                measure = true;
                StepProgress();
            }
        } else {
            const ButtonGraphic* button = nullptr;
            size_t kind = 0;
            for (; kind < std::size(kButtonGraphics); ++kind) {
                // The first hit ends the search, so "home_submenuon.gif" stops at "_submenuon"
                // although it contains "_submenu" too.
                if (source.Find(kButtonGraphics[kind].suffix) >= 0) {
                    button = &kButtonGraphics[kind];
                    break;
                }
            }
            if (button) {
                CString styleImage = buttonImages[kind];
                RenderPageGraphic(button->suffix, styleFile, folder, folder, styleImage, button->defaultImage, source,
                                  img.m_strAlt);
                measure = true;
                StepProgress();
            } else if (source.Find("_ruler") >= 0 || source.Find("_bullet") >= 0) {
                measure = true;
            }
        }

        if (measure) {
            SIZE size;
            if (m_pCache)
                size = m_pCache->ImageSize(folder + "/" + source);
            else
                CImageSurface::GetImageFileSize(folder + "/" + source, size);
            // Without a positive width the tag keeps the width and height it had.
            if (size.cx > 0) {
                img.m_nWidth = size.cx;
                img.m_nHeight = size.cy;
            }
        }
    }
}

// With an open document, that one document is processed once per listed file, each time under that
// file's base name.
void CStyleGraphics::CopyStyleGraphics(CTagDocument* document)
{
    if (m_pProgress) m_pProgress->ShowProgress(true);
    m_nPagesDone = 0;
    for (const CString& fileName : m_arPageFiles) {
        // "news/home.htm" has the base name "news/home", so its own banner is
        // "news/home_banner.gif". A name without a dot is counted as done but not processed.
        const int dot = fileName.ReverseFind('.');
        if (dot >= 0) {
            const CString baseName = fileName.Left(dot);
            const CString pagePath = m_strWebFolder + fileName;
            CString styleFile, pageFolder;
            MakeStylePath(pagePath, styleFile, pageFolder);
            StepProgress();
            if (document) {
                ProcessDocument(*document, baseName, styleFile, pageFolder);
            } else {
                CTagDocument page(pagePath.c_str());
                // A page read only in part would lose its tail when saved: leave it alone.
                if (page.Load(FALSE)) {
                    ProcessDocument(page, baseName, styleFile, pageFolder);
                    page.SaveAs(pagePath.c_str());
                }
                // Passed on whether or not the page loaded, so the reason for leaving a page alone
                // is not lost.
                for (const CTagDocMessage& m : page.TakeMessages())
                    Tell(m.text);
            }
        }
        ++m_nPagesDone;
    }
    if (m_pProgress) {
        m_pProgress->ShowProgress(false);
        m_pProgress->SetStatusMessage(LoadResString(IDS_STYLES_IMAGES_UPDATED));
    }
}
