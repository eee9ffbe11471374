#include "site/styles/StyleSheetModel.h"

#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "platform/core/CopyFile.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "platform/core/StringTable.h"
#include "platform/gfx/FontFaces.h"
#include "platform/imaging/ImageFile.h"
#include "site/styles/StyleFile.h"
#include "site/styles/StyleStrings.h"
#include "tagdoc/TagDocument.h"
#include "tagdoc/TagRecord.h"

const char* const kStyleSlotSuffixes[kStyleSlotCount] = {"_banner", "_menu", "_menuon", "_submenu", "_submenuon"};

namespace {

// The names the Banners page and the messages give the slots.
const char* const kSlotNames[kStyleSlotCount] = {"Banner", "Menu", "Menu On", "Secondary Menu", "Secondary Menu On"};
// Texts a loaded description gets when its style file has none.
const char* const kLoadedDefaultTexts[kStyleSlotCount] = {"Banner", "Menu", "MenuOn", "SubMenu", "SubMenuOn"};
const char* const kNewDefaultTexts[kStyleSlotCount] = {"Banner", "Menu", "MenuOn", "Submenu", "SubmenuOn"};

// The graphics of a style page's img records, in the order a source is tested against them, with
// where each one's path lives in the model.
enum PageGraphic { kPgBanner, kPgSubmenuOn, kPgSubmenu, kPgMenuOn, kPgMenu, kPgRuler, kPgBullet, kPageGraphicCount };
const char* const kPageSuffixes[kPageGraphicCount] = {"_banner", "_submenuon", "_submenu", "_menuon",
                                                      "_menu",   "_ruler",     "_bullet"};

int FindPageGraphic(const CString& source)
{
    for (int i = 0; i < kPageGraphicCount; ++i)
        if (source.Find(kPageSuffixes[i]) >= 0) return i;
    return -1;
}

// The copies a save makes, by their place in the save's order.
enum SavedGraphic {
    kSvBanner,
    kSvMenu,
    kSvMenuOn,
    kSvSubmenu,
    kSvSubmenuOn,
    kSvRuler,
    kSvBullet,
    kSvBackground,
    kSavedCount
};
const char* const kSavedSuffixes[kSavedCount] = {"_banner",    "_menu",  "_menuon", "_submenu",
                                                 "_submenuon", "_ruler", "_bullet", "_background"};

int SavedIndexOfPageGraphic(int pageGraphic)
{
    switch (pageGraphic) {
    case kPgBanner: return kSvBanner;
    case kPgSubmenuOn: return kSvSubmenuOn;
    case kPgSubmenu: return kSvSubmenu;
    case kPgMenuOn: return kSvMenuOn;
    case kPgMenu: return kSvMenu;
    case kPgRuler: return kSvRuler;
    case kPgBullet: return kSvBullet;
    default: return -1;
    }
}

CString Formatted(unsigned id, const char* a = "", const char* b = "")
{
    CString text;
    text.Format(LoadResString(id), a, b);
    return text;
}

CString FormattedRegion(const char* slot, int width, int height)
{
    CString text;
    text.Format(LoadResString(IDS_STYLE_REGION_OUTSIDE), slot, width, height);
    return text;
}

// The file the save writes beside `target` before it moves it into place.
CString StagedName(const CString& target)
{
    return target + ".tw-new";
}

// Files written beside their final names; removed again unless they were all moved into place.
class CStagedFiles
{
public:
    ~CStagedFiles()
    {
        for (const auto& file : m_files)
            RemoveFile(StagedName(file));
    }
    CString Add(const CString& target)
    {
        m_files.push_back(target);
        return StagedName(target);
    }
    // Moves every staged file onto its name; the first that cannot be moved is returned in
    // `failed` (the ones before it are in place, the rest are removed).
    bool Commit(CString& failed)
    {
        std::vector<CString> left = m_files;
        m_files.clear();
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (!RenameFile(StagedName(left[i]), ResolveForCreate(left[i]))) {
                failed = left[i];
                for (std::size_t j = i; j < left.size(); ++j)
                    RemoveFile(StagedName(left[j]));
                return false;
            }
        }
        return true;
    }

private:
    std::vector<CString> m_files;
};

// The whole picture is decoded: a file cut short passes a look at its header.
bool ReadableImage(const CString& path, ImageFileInfo& info)
{
    CRasterImage image;
    int format = kImageFormatUnknown;
    if (!LoadImageFile(path, image, &format)) return false;
    info.format = format;
    info.width = image.Width();
    info.height = image.Height();
    if (GetImageFileInfo(path, info)) info.format = format; // GIF: the logical screen, which browsers show
    return format == kImageFormatGif || format == kImageFormatJpeg;
}

// The name a style is saved under: the entered one trimmed and lower-cased, "untitled" when
// nothing is left.
CString SavedStyleName(const CString& entered)
{
    CString name = entered;
    name.Trim();
    if (name.IsEmpty()) name = "Untitled";
    name.MakeLower();
    return name;
}

// Why a save was refused: the page to show (-1 to stay) and what it says.
struct CRefusal
{
    int page = -1;
    CString message;
};

// The copies a save makes of the style's graphics, by their place in the save's order: the
// names they get in the style folder (empty for one not saved), the files they are copied from
// and the pictures' sizes.
struct CSavedImages
{
    CString names[kSavedCount];
    CString sources[kSavedCount];
    SIZE sizes[kSavedCount] = {};
};

// Reads every chosen graphic (the background only when the style has its own) and names its
// copy after the style; false, with the refusal, at the first that cannot be read.
bool ReadChosenImages(const CStyleSheetModel& model, const CString& name, bool withBackground, CSavedImages& images,
                      CRefusal& refusal)
{
    const CString* chosen[kSavedCount] = {&model.m_arImages[kSlotBanner],
                                          &model.m_arImages[kSlotMenu],
                                          &model.m_arImages[kSlotMenuOn],
                                          &model.m_arImages[kSlotSubmenu],
                                          &model.m_arImages[kSlotSubmenuOn],
                                          &model.m_strRuler,
                                          &model.m_strBullet,
                                          &model.m_strBackground};
    for (int i = 0; i < kSavedCount; ++i) {
        if (i == kSvBackground && !withBackground) continue;
        images.sources[i] = model.SourcePath(*chosen[i]);
        ImageFileInfo info;
        if (!ReadableImage(images.sources[i], info)) {
            refusal = {i <= kSvSubmenuOn ? 1 : 2, Formatted(IDS_STYLE_IMAGE_UNREADABLE, images.sources[i].c_str())};
            return false;
        }
        CString ext = CStyleSheetModel::ImageExtension(images.sources[i]);
        if (ext.IsEmpty()) ext = info.format == kImageFormatJpeg ? ".jpg" : ".gif";
        images.names[i] = name + kSavedSuffixes[i] + ext;
        images.sizes[i] = {info.width, info.height};
    }
    return true;
}

// Each text's region lies inside its graphic (all zero means the whole graphic) and its font is
// installed; false, with the refusal, at the first that does not.
bool CheckTexts(const CStyleTextDescription (&texts)[kStyleSlotCount], const CSavedImages& images, CRefusal& refusal)
{
    for (int slot = 0; slot < kStyleSlotCount; ++slot) {
        const CStyleTextDescription& d = texts[slot];
        const RECT& r = d.rect;
        const SIZE& size = images.sizes[slot];
        const bool whole = r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
        if (!whole && (r.left < 0 || r.top < 0 || r.right <= r.left || r.bottom <= r.top || r.right > size.cx ||
                       r.bottom > size.cy)) {
            refusal = {1, FormattedRegion(kSlotNames[slot], size.cx, size.cy)};
            return false;
        }
        if (!IsFontFaceInstalled(d.face)) {
            refusal = {1, Formatted(IDS_STYLE_FONT_NOT_INSTALLED, d.face.c_str(), kSlotNames[slot])};
            return false;
        }
    }
    return true;
}

// The style's page: its graphics renamed after the style, with their sizes, and the colours and
// background on its body.
void FitStylePage(CTagDocument& page, const CStyleSheetModel& model, const CSavedImages& images, bool withBackground)
{
    for (auto& record : page.m_arRecords) {
        if (!record || record->GetTagId() != TAG_IMG) continue;
        auto& img = static_cast<CTagImg&>(*record);
        const int saved = SavedIndexOfPageGraphic(FindPageGraphic(img.m_strSrc));
        if (saved < 0) continue;
        // The page names the file the save wrote, whatever type the template's image had.
        img.m_strSrc = images.names[saved];
        img.m_nWidth = images.sizes[saved].cx;
        img.m_nHeight = images.sizes[saved].cy;
    }
    const COLORREF* colours = model.m_arColours;
    for (auto& record : page.m_arRecords) {
        if (!record || record->GetTagId() != TAG_BODY || record->m_bEnd) continue;
        auto& body = static_cast<CTagBody&>(*record);
        body.m_strBgColor = CStyleSheetModel::FormatHtmlColor(colours[kColourBackground]);
        body.m_strVLink = CStyleSheetModel::FormatHtmlColor(colours[kColourVisitedLink]);
        body.m_strLink = CStyleSheetModel::FormatHtmlColor(colours[kColourLink]);
        body.m_strText = CStyleSheetModel::FormatHtmlColor(colours[kColourText]);
        body.m_strALink = CStyleSheetModel::FormatHtmlColor(colours[kColourActiveLink]);
        body.m_strBackground = withBackground ? images.names[kSvBackground] : CString();
        break;
    }
}

// The style file's options and, for each text-bearing graphic, its file and text description.
void FillStyleFile(CStyleFile& style, const CStyleSheetModel& model, const CSavedImages& images)
{
    const CStyleOptionsData& options = model.m_options;
    style.SetBannerDefaults(options.bBannerPerPage);
    style.SetAutomaticBannerText(options.bAutomaticBannerText);
    style.SetAutomaticMenus(options.bAutomaticMenus);
    for (int slot = 0; slot < kStyleSlotCount; ++slot) {
        const char* suffix = kStyleSlotSuffixes[slot];
        if (slot == kSlotMenu) {
            style.SetType(suffix, options.nMenuType);
            style.SetOrientation(suffix, options.nMenuOrientation);
        } else if (slot == kSlotSubmenu) {
            style.SetType(suffix, options.nSubmenuType);
            style.SetOrientation(suffix, options.nSubmenuOrientation);
        }
        const CStyleTextDescription& d = model.m_arText[slot];
        style.SetFile(suffix, images.names[slot]);
        style.SetText(suffix, d.text);
        style.SetRect(suffix, d.rect.left, d.rect.top, d.rect.right, d.rect.bottom);
        style.SetFont(suffix, d.face, d.size, d.flags);
        style.SetHorizontalAlignment(suffix, d.hAlign);
        style.SetVerticalAlignment(suffix, d.vAlign);
        style.SetColor(suffix, d.colour);
        style.SetShadowSize(suffix, d.shadowSize);
        style.SetShadowColor(suffix, d.shadowColour);
    }
}

// Stages the style file as `target`. It is written in a folder of its own first so that its
// name stamp is the style's.
bool StageStyleFile(const CStyleSheetModel& model, const CString& name, const CSavedImages& images,
                    CStagedFiles& staged, const CString& target)
{
    const CString scratch = MakePrivateTempFolder("tw-style-");
    if (scratch.IsEmpty()) return false;
    const CString scratchSty = scratch + name + ".sty";
    {
        CStyleFile style(scratchSty, 1);
        FillStyleFile(style, model, images);
    }
    const bool written =
        FileExists(scratchSty) && CopyFileKeepStatus(scratchSty, staged.Add(target), FALSE, COPY_NEW_TIMES).ok();
    RemoveFile(scratchSty);
    ::rmdir(FsPath(scratch).c_str());
    return written;
}

} // namespace

COLORREF DefaultStyleColour(int index)
{
    switch (index) {
    case kColourBackground: return RGB(255, 255, 255);
    case kColourText: return RGB(0, 0, 0);
    case kColourActiveLink: return RGB(255, 0, 0);
    case kColourVisitedLink: return RGB(128, 0, 128);
    case kColourLink: return RGB(0, 0, 255);
    default: return 0;
    }
}

CStyleSheetModel::CStyleSheetModel(const CString& stylesFolder) : m_strStylesFolder(AddTrailingSlash(stylesFolder))
{
    InitDefaults();
}

void CStyleSheetModel::InitDefaults()
{
    m_bEditing = 0;
    m_strOldName.Empty();
    m_strName = "Untitled";
    for (int i = 0; i < kStyleSlotCount; ++i) {
        m_arImages[i].Empty();
        CStyleTextDescription d;
        d.bPresent = 1;
        d.text = kNewDefaultTexts[i];
        d.size = i == kSlotBanner ? 20 : 8;
        m_arText[i] = d;
    }
    m_strBackground.Empty();
    m_strBullet.Empty();
    m_strRuler.Empty();
    m_bCustomBackground = 0;
    for (int i = 0; i < kStyleColourCount; ++i)
        m_arColours[i] = DefaultStyleColour(i);
    m_options = CStyleOptionsData();
}

CString CStyleSheetModel::CheckStyleName(const CString& name)
{
    CString lower = name;
    lower.MakeLower();
    bool plain = !lower.IsEmpty() && lower.GetLength() <= kMaxStyleName;
    for (int i = 0; plain && i < lower.GetLength(); ++i) {
        const char c = lower[i];
        plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    }
    if (!plain) return Formatted(IDS_STYLE_NAME_CHARS, name.c_str());
    // A name holding an image suffix would make the style's images look like another graphic's
    // (and another style's files like its own); "preview" names are never listed.
    for (const char* part : {"preview", "_banner", "_menu", "_submenu", "_ruler", "_bullet", "_background"})
        if (lower.Find(part) >= 0) return Formatted(IDS_STYLE_NAME_RESERVED, name.c_str());
    if (lower == "style-error") return Formatted(IDS_STYLE_NAME_RESERVED, name.c_str());
    return CString();
}

CString CStyleSheetModel::ImageExtension(const CString& path)
{
    CString file = FileNameOf(ToSlashes(path));
    const int dot = file.ReverseFind('.');
    if (dot < 0) return CString();
    CString ext = file.Mid(dot);
    ext.MakeLower();
    return ext;
}

CString CStyleSheetModel::SourcePath(const CString& chosen) const
{
    const CString path = ToSlashes(chosen);
    if (path.Find('/') < 0) return m_strStylesFolder + path;
    return path;
}

CString CStyleSheetModel::FormatHtmlColor(COLORREF colour)
{
    CString text;
    text.Format("#%02x%02x%02x", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return text;
}

bool CStyleSheetModel::ParseHtmlColor(const CString& text, COLORREF& colour)
{
    unsigned value = 0;
    if (std::sscanf(text.c_str(), "#%x", &value) != 1 && std::sscanf(text.c_str(), "%x", &value) != 1) return false;
    colour = RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    return true;
}

bool CStyleSheetModel::LoadStyle(const CString& name, CString& error, std::vector<CString>* warnings)
{
    const CString pagePath = m_strStylesFolder + name + ".html";
    const CString styPath = m_strStylesFolder + name + ".sty";
    std::string styBytes;
    if (!ReadWholeFile(styPath, styBytes)) {
        error = Formatted(IDS_STYLE_FILE_UNREADABLE, styPath.c_str());
        return false;
    }
    CTagDocument page(pagePath.c_str());
    if (!page.Load(FALSE) || page.GetRecordCount() == 0) {
        page.TakeMessages();
        error = Formatted(IDS_STYLE_PAGE_UNREADABLE, pagePath.c_str());
        return false;
    }

    CString pageImages[kPageGraphicCount];
    for (const auto& record : page.m_arRecords) {
        if (!record || record->GetTagId() != TAG_IMG) continue;
        const CString& src = static_cast<const CTagImg&>(*record).m_strSrc;
        const int g = FindPageGraphic(src);
        if (g >= 0) pageImages[g] = src;
    }
    m_arImages[kSlotBanner] = pageImages[kPgBanner];
    m_arImages[kSlotMenu] = pageImages[kPgMenu];
    m_arImages[kSlotMenuOn] = pageImages[kPgMenuOn];
    m_arImages[kSlotSubmenu] = pageImages[kPgSubmenu];
    m_arImages[kSlotSubmenuOn] = pageImages[kPgSubmenuOn];
    m_strRuler = pageImages[kPgRuler];
    m_strBullet = pageImages[kPgBullet];

    const CString* bodyColours[kStyleColourCount] = {};
    for (const auto& record : page.m_arRecords) {
        if (!record || record->GetTagId() != TAG_BODY || record->m_bEnd) continue;
        const auto& body = static_cast<const CTagBody&>(*record);
        m_strBackground = body.m_strBackground;
        m_bCustomBackground = m_strBackground.IsEmpty() ? 0 : 1;
        bodyColours[kColourBackground] = &body.m_strBgColor;
        bodyColours[kColourText] = &body.m_strText;
        bodyColours[kColourVisitedLink] = &body.m_strVLink;
        bodyColours[kColourActiveLink] = &body.m_strALink;
        bodyColours[kColourLink] = &body.m_strLink;
        for (int i = 0; i < kStyleColourCount; ++i)
            if (!ParseHtmlColor(*bodyColours[i], m_arColours[i])) m_arColours[i] = DefaultStyleColour(i);
        break;
    }

    // A style file cut short loses whole sections; what is left still reads, with defaults.
    const std::vector<CString> sections = GetProfileSectionNames(styPath.c_str());
    auto hasSection = [&sections](const char* section) {
        for (const CString& s : sections)
            if (s.CompareNoCase(section) == 0) return true;
        return false;
    };
    if (warnings) {
        for (const char* section : {"Style", "banner", "menu", "menuon", "submenu", "submenuon"})
            if (!hasSection(section))
                warnings->push_back(Formatted(IDS_STYLE_FILE_INCOMPLETE, styPath.c_str(), section));
    }

    CStyleFile style(styPath, 0);
    auto zeroOrOne = [](int value) { return value == 0 || value == 1 ? value : 0; };
    style.GetBannerDefaults(m_options.bBannerPerPage);
    m_options.bBannerPerPage = zeroOrOne(m_options.bBannerPerPage);
    style.GetAutomaticBannerText(m_options.bAutomaticBannerText);
    style.GetAutomaticMenus(m_options.bAutomaticMenus);
    for (int slot = 0; slot < kStyleSlotCount; ++slot) {
        const char* suffix = kStyleSlotSuffixes[slot];
        if (slot == kSlotMenu || slot == kSlotSubmenu) {
            int type = 0, orientation = 0;
            style.GetType(suffix, type);
            style.GetOrientation(suffix, orientation);
            (slot == kSlotMenu ? m_options.nMenuType : m_options.nSubmenuType) = zeroOrOne(type);
            (slot == kSlotMenu ? m_options.nMenuOrientation : m_options.nSubmenuOrientation) = zeroOrOne(orientation);
        }
        char buffer[kStyleValueSize];
        m_arImages[slot] = style.GetFile(suffix, buffer);
        CStyleTextDescription& d = m_arText[slot];
        d.text = style.GetText(suffix, buffer);
        if (d.text.IsEmpty()) d.text = kLoadedDefaultTexts[slot];
        style.GetRect(suffix, d.rect);
        char face[LF_FACESIZE] = {};
        WORD flags = 0;
        style.GetFont(suffix, face, d.size, flags);
        d.face = face;
        d.flags = flags;
        if (d.size < 1 || d.size > 255) d.size = slot == kSlotBanner ? 20 : 8;
        style.GetHorizontalAlignment(suffix, d.hAlign);
        if (d.hAlign < 1 || d.hAlign > 3) d.hAlign = 2;
        style.GetVerticalAlignment(suffix, d.vAlign);
        if (d.vAlign < 1 || d.vAlign > 3) d.vAlign = 2;
        style.GetColor(suffix, d.colour);
        if (d.colour > 0xFFFFFF) d.colour = 0;
        style.GetShadowSize(suffix, d.shadowSize);
        if (d.shadowSize < 0 || d.shadowSize > 4) d.shadowSize = 0;
        style.GetShadowColor(suffix, d.shadowColour);
        if (d.shadowColour > 0xFFFFFF) d.shadowColour = RGB(128, 128, 128);
        d.bPresent = 1;
        if (warnings && !d.face.IsEmpty() && !IsFontFaceInstalled(d.face))
            warnings->push_back(Formatted(IDS_STYLE_FONT_MISSING_WARN, d.face.c_str(), kSlotNames[slot]));
    }

    if (warnings) {
        const CString* images[] = {&m_arImages[0], &m_arImages[1], &m_arImages[2], &m_arImages[3],
                                   &m_arImages[4], &m_strRuler,    &m_strBullet};
        for (const CString* image : images)
            if (!image->IsEmpty() && !FileExists(SourcePath(*image)))
                warnings->push_back(Formatted(IDS_STYLE_IMAGE_MISSING_WARN, SourcePath(*image).c_str()));
    }
    m_strName = name;
    return true;
}

StyleSaveResult CStyleSheetModel::SaveStyle()
{
    StyleSaveResult result;
    for (const CString& image : m_arImages) {
        if (image.IsEmpty()) {
            result.code = StyleSave::BannerImageMissing;
            result.page = 1;
            return result;
        }
    }
    if (m_strRuler.IsEmpty() || m_strBullet.IsEmpty()) {
        result.code = StyleSave::RulerOrBulletMissing;
        result.page = 2;
        return result;
    }
    auto refuse = [&result](const CRefusal& refusal) {
        result.code = StyleSave::Refused;
        result.page = refusal.page;
        result.message = refusal.message;
        return result;
    };

    const CString name = SavedStyleName(m_strName);
    if (CString problem = CheckStyleName(name); !problem.IsEmpty()) return refuse({0, problem});

    const CString& styles = m_strStylesFolder;
    const CString templatePath = m_bEditing ? styles + m_strOldName + ".html" : styles + "template.htmp";
    CTagDocument page(templatePath.c_str());
    if (!page.Load(FALSE) || page.GetRecordCount() == 0) {
        page.TakeMessages();
        return refuse({-1, Formatted(IDS_STYLE_PAGE_UNREADABLE, templatePath.c_str())});
    }

    // Every source is read before anything is written.
    const bool withBackground = m_bCustomBackground && !m_strBackground.IsEmpty();
    CSavedImages images;
    CRefusal refusal;
    if (!ReadChosenImages(*this, name, withBackground, images, refusal) || !CheckTexts(m_arText, images, refusal))
        return refuse(refusal);
    FitStylePage(page, *this, images, withBackground);

    CStagedFiles staged;
    auto failed = [&refuse](const CString& file) {
        return refuse({-1, Formatted(IDS_STYLE_SAVE_FAILED, file.c_str())});
    };
    for (int i = 0; i < kSavedCount; ++i) {
        if (images.names[i].IsEmpty()) continue;
        const CString target = styles + images.names[i];
        // Copied beside its name first: a style image saved over itself is read whole before
        // its file is replaced.
        if (!CopyFileKeepStatus(images.sources[i], staged.Add(target), FALSE, COPY_KEEP_SOURCE_TIMES).ok())
            return failed(target);
    }
    const CString base = styles + name;
    if (!page.SaveAs(staged.Add(base + ".html").c_str())) {
        page.TakeMessages();
        return failed(base + ".html");
    }
    if (!StageStyleFile(*this, name, images, staged, base + ".sty")) return failed(base + ".sty");

    CString notMoved;
    if (!staged.Commit(notMoved)) return failed(notMoved);
    m_strName = name;
    return result;
}
