#pragma once
// The style graphics of a web's pages. Every banner and menu button on a page is an image file of
// its own, made by drawing the image's alternate text onto the style's blank image with the
// style's text description. This object walks the pages of a web (or the one page the page
// generator holds open), redraws the text-bearing images that belong to the style and writes the
// real pixel size of every style image into the page's image tags. It also draws the style
// gallery's preview images.

#include <string>
#include <vector>

#include "platform/core/CString.h"
#include "platform/gfx/GdiTypes.h"

struct CUserResult;

class CStyleRunCache;
class CTagDocument;
struct CGraphicDescription;

// What a whole-web run shows while it works; the main window supplies one. Every call does
// nothing by default, so runs without a window (tests, tools) need none.
class CStyleGraphicsProgress
{
public:
    virtual ~CStyleGraphicsProgress() = default;
    virtual void ShowProgress(bool /*show*/) {}
    virtual void StepProgress() {}
    virtual void SetStatusMessage(const CString& /*text*/) {}
};

class CStyleGraphics
{
public:
    // For the gallery's preview drawing: no web, no installation folder.
    CStyleGraphics();
    // For a web: `webFolder` and `installFolder` end in "/"; `styleName` is the web's current
    // style (the style file is installFolder + "styles/" + styleName + ".sty").
    CStyleGraphics(const CString& webFolder, const CString& installFolder, const CString& styleName);
    CStyleGraphics(const CStyleGraphics&) = delete;
    CStyleGraphics& operator=(const CStyleGraphics&) = delete;

    void SetProgress(CStyleGraphicsProgress* progress) { m_pProgress = progress; }
    // Where a base image that cannot be loaded and a page that cannot be read are told, one
    // notice each, in order; by default nowhere (a run nobody watches).
    void SetNotices(CUserResult* told) { m_pTold = told; }
    // A run over many pages hands in its cache: each image is then drawn and measured once per
    // run rather than once per page that shows it. None by default.
    void SetRunCache(CStyleRunCache* cache)
    {
        m_pCache = cache;
        m_descriptions.clear();
    }

    // Appends the HTML file and the page name of every entry of the web's "webindex.web", in file
    // order. An index that cannot be read leaves both lists as they were.
    void LoadPageList();

    // The style file and the folder of a page (without a closing "/"); the folder is created
    // when missing. 1 on success, -1 when the path has no folder, the style file is missing or
    // the folder cannot be made.
    int MakeStylePath(const CString& pagePath, CString& styleFile, CString& pageFolder);

    // Redraws and measures the style images of every listed page. With `document` (the page the
    // caller holds open) the document is changed but never saved; without one each page is
    // loaded, processed and saved, and a page that does not load completely is left alone.
    void CopyStyleGraphics(CTagDocument* document);

    // Draws `imageText` with the style's description of the graphic onto sourceFolder/
    // defaultImage and saves it as targetFolder/imageSource. 0 when the style's "File" for the
    // graphic is not the file part of `styleImageName` (the style uses another image, say a
    // JPEG) or when the base image cannot be loaded (the page's image file is then left as it
    // was); 1 when drawn and saved, with `styleImageName` set to its file part.
    int RenderPageGraphic(const char* suffix, const CString& styleFile, const CString& sourceFolder,
                          const CString& targetFolder, CString& styleImageName, const CString& defaultImage,
                          const CString& imageSource, const CString& imageText);

    // Draws the style's own text of the graphic onto `imageFile` (or nothing when `drawText` is
    // 0) and saves it as `outputFile`; 1 when saved, 0 otherwise.
    int RenderPreviewGraphic(const char* suffix, const CString& styleFile, const CString& imageFile,
                             const CString& outputFile, int drawText);

    // The font description of a graphic's "Font" value: size in points (positive height),
    // weight, italic, underline and strike-out from the attribute word, the Swiss family.
    static LOGFONT BuildFont(const char* face, int size, WORD attributes);

    std::vector<CString> m_arPageFiles; // HTML file of each page, relative to the web folder
    std::vector<CString> m_arPageNames; // page name of each entry, parallel to the files
    int m_nPagesDone = 0;

    const CString& GetWebFolder() const { return m_strWebFolder; }
    const CString& GetInstallFolder() const { return m_strInstallFolder; }

private:
    void ProcessDocument(CTagDocument& document, const CString& baseName, const CString& styleFile,
                         const CString& pageFolder);
    void StepProgress();
    // Draws `text` onto the image `base` as the description says and saves it as `target`.
    // `drawnSize`, when given, receives the size of the image saved.
    int DrawGraphic(const CGraphicDescription& d, const CString& base, const CString& text, const CString& target,
                    SIZE* drawnSize = nullptr);
    void Tell(const CString& text);
    // The run cache's description of the graphic, remembered for this object's pages: a page
    // asks for one of a handful of graphics once per image, a long menu hundreds of times.
    const CGraphicDescription& CachedDescription(const CString& styleFile, const char* suffix);

    struct KnownDescription
    {
        CString styleFile;
        std::string suffix;
        const CGraphicDescription* description;
    };
    std::vector<KnownDescription> m_descriptions;

    CString m_strWebFolder;
    CString m_strInstallFolder;
    CString m_strStyleName;
    CStyleGraphicsProgress* m_pProgress = nullptr;
    CUserResult* m_pTold = nullptr;
    CStyleRunCache* m_pCache = nullptr;
};
