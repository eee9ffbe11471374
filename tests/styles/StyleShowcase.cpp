/*
 * Turns one shipped style into a small finished web on disk. The style's files go into the
 * installation's styles folder first and the web is filled from there, so the copying steps must
 * keep that order. The style's own page is then loaded, its image tags are pointed at files in the
 * web, and the result is saved before CStyleGraphics works on it. A failing step ends the build
 * with false, except the copy of the background image, whose result is only noted.
 */
#include "tests/styles/StyleShowcase.h"

#include <cctype>

#include "platform/core/Paths.h"
#include "platform/core/CopyFile.h"
#include "platform/core/UserPrompt.h"
#include "site/styles/StyleGraphics.h"
#include "tagdoc/TagDocument.h"
#include "tagdoc/TagRecord.h"

// A suffix that contains another must stand before it, since the first match wins: with "_menu"
// ahead of "_menuon", "meadow_menuon.gif" would be taken for "_menu".
const char* const kStyleGraphicSuffixes[7] = {"_banner", "_submenuon", "_submenu", "_menuon",
                                              "_menu",   "_ruler",     "_bullet"};

CString GraphicSuffixOf(const CString& source)
{
    for (const char* suffix : kStyleGraphicSuffixes)
        if (source.Find(suffix) >= 0) return suffix;
    return CString();
}

bool CopyShippedStyle(const CString& shippedFolder, const CString& installFolder, const CString& style)
{
    const CString styles = installFolder + "styles/";
    if (!CreateFolder(styles)) return false;
    bool ok = true;
    // The copy stands left of &&, so it runs even after an earlier failure and one bad file does
    // not hold back the rest. The two patterns, ".*" and "_*", keep out a style whose name merely
    // begins the same, such as "meadow2.sty" for "meadow".
    for (const CString& name : ListFolder(shippedFolder, style + ".*"))
        ok = CopyFileKeepStatus(shippedFolder + name, styles + name, FALSE, COPY_KEEP_SOURCE_TIMES).ok() && ok;
    for (const CString& name : ListFolder(shippedFolder, style + "_*"))
        ok = CopyFileKeepStatus(shippedFolder + name, styles + name, FALSE, COPY_KEEP_SOURCE_TIMES).ok() && ok;
    return ok;
}

namespace {

// The entry name the page generator gives a page: here made from the entry's text.
CString EntryName(const CString& text)
{
    CString name;
    for (int i = 0; i < text.GetLength(); ++i) {
        // std::isalnum is undefined for the negative values that a plain char above 127 can give.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isalnum(c)) name += static_cast<char>(std::tolower(c));
    }
    return name;
}

} // namespace

bool BuildStyleShowcase(const CString& shippedFolder, const CString& installFolder, const CString& style,
                        StyleShowcase& out)
{
    out = StyleShowcase();
    out.installFolder = installFolder;
    out.webFolder = installFolder + "web/";
    out.pagePath = out.webFolder + "home.html";
    if (!CopyShippedStyle(shippedFolder, installFolder, style)) return false;
    if (!CreateFolder(out.webFolder)) return false;

    const CString styles = installFolder + "styles/";
    // What choosing the style for a web copies.
    if (!CopyFileKeepStatus(styles + style + ".sty", out.webFolder + "default.sty", FALSE).ok()) return false;
    if (!CopyFileKeepStatus(styles + style + ".html", out.webFolder + "default_html.html", FALSE).ok()) return false;
    for (const char* suffix : kStyleGraphicSuffixes)
        if (!CopyFileKeepStatus(styles + style + suffix + ".gif", out.webFolder + "default" + suffix + ".gif", FALSE)
                 .ok())
            return false;
    out.told.TakeNotices(
        CopyFileKeepStatus(styles + style + "_background.gif", out.webFolder + "default_background.gif", FALSE));

    // The home page as the page generator leaves it before the graphics are drawn.
    CTagDocument page((styles + style + ".html").c_str());
    if (!page.Load(FALSE)) return false;
    for (auto& record : page.m_arRecords) {
        if (!record) continue;
        if (record->GetTagId() == TAG_BODY) {
            auto& body = static_cast<CTagBody&>(*record);
            if (body.m_strBackground.Find("_background") >= 0) body.m_strBackground = "default_background.gif";
            continue;
        }
        if (record->GetTagId() != TAG_IMG) continue;
        auto& img = static_cast<CTagImg&>(*record);
        const CString suffix = GraphicSuffixOf(img.m_strSrc);
        if (suffix.IsEmpty()) continue;
        if (suffix == "_ruler" || suffix == "_bullet") {
            img.m_strSrc = "default" + suffix + ".gif";
            continue;
        }
        // Uses m_strAlt before the next line changes it. A menu image "meadow_menu.gif" with the
        // text "About Us" becomes "aboutus_menu.gif", while a banner becomes "home_banner.gif".
        CString entry = suffix == "_banner" ? CString("home") : EntryName(img.m_strAlt);
        if (suffix == "_banner") img.m_strAlt = "Welcome to " + img.m_strAlt;
        img.m_strSrc = entry + suffix + ".gif";
        // Sizes come from the files the graphics step measures.
        img.m_nWidth = img.m_nHeight = -1;
        const CString blank = out.webFolder + "default" + suffix + ".gif";
        // The image gets its own copy of the blank, so the shared "default" file stays without
        // text for the next button of that kind.
        if (!CopyFileKeepStatus(blank, out.webFolder + img.m_strSrc, FALSE).ok()) return false;
        out.drawn.push_back({suffix, img.m_strSrc, blank, img.m_strAlt});
    }
    if (!page.SaveAs(out.pagePath.c_str())) return false;

    CStyleGraphics graphics(out.webFolder, installFolder, style);
    graphics.SetNotices(&out.told);
    graphics.m_arPageFiles.push_back("home.html");
    graphics.m_arPageNames.push_back("Home");
    graphics.CopyStyleGraphics(nullptr);
    // One page was queued, so any other count means failure.
    return graphics.m_nPagesDone == 1;
}
