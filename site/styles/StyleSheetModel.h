#pragma once
// The style sheet editor without its windows: everything one style consists of (its name, the
// five text-bearing graphics with the description of the text drawn on each, the ruler, bullet
// and background images, the page colours and the banner and menu options), read back from the
// style's page and style file, and saved as a new style or over the same one.
//
// A save checks everything before it writes anything: the name, that every chosen image can be
// read, that every text region lies inside its image and that every font is installed. The
// style's files are then written beside their final names and moved into place together, so a
// refused or failed save leaves the style folder as it was.

#include <vector>

#include "platform/core/CString.h"
#include "platform/gfx/GdiTypes.h"

// The five text-bearing graphics in the order of the Banners page.
enum StyleBannerSlot { kSlotBanner, kSlotMenu, kSlotMenuOn, kSlotSubmenu, kSlotSubmenuOn, kStyleSlotCount };
// Graphic suffixes of the slots ("_banner", "_menu", "_menuon", "_submenu", "_submenuon").
extern const char* const kStyleSlotSuffixes[kStyleSlotCount];

enum StyleColourIndex {
    kColourBackground,
    kColourText,
    kColourActiveLink,
    kColourVisitedLink,
    kColourLink,
    kStyleColourCount
};
COLORREF DefaultStyleColour(int index);

// The text drawn on one graphic.
struct CStyleTextDescription
{
    int bPresent = 0;
    CString text; // at most 99 characters
    RECT rect{};  // image pixels; all zero for the whole image
    CString face = "Arial";
    int size = 20;  // points
    WORD flags = 0; // kStyleFontBold, kStyleFontItalic, ...
    int hAlign = 2;
    int vAlign = 2;
    COLORREF colour = 0;
    int shadowSize = 0;
    COLORREF shadowColour = RGB(128, 128, 128);
};

struct CStyleOptionsData
{
    int bAutomaticBannerText = 1;
    int bAutomaticMenus = 1;
    int bBannerPerPage = 0;
    int nMenuType = 0;        // 0 graphic, 1 text
    int nMenuOrientation = 0; // 0 horizontal, 1 vertical
    int nSubmenuType = 0;
    int nSubmenuOrientation = 0;
};

// What became of a save of the style.
enum class StyleSave {
    Saved,
    BannerImageMissing, // an image of the Banners page is not chosen
    RulerOrBulletMissing,
    Refused // refused or failed, as the message says
};

// Where a refused save sends the user, and what it says.
struct StyleSaveResult
{
    StyleSave code = StyleSave::Saved;
    int page = -1;   // the page to show (0 Style, 1 Banners, 2 Images), -1 to stay
    CString message; // empty for a missing image (the caller says "Some image files are not imported.")
};

class CStyleSheetModel
{
public:
    // `stylesFolder` ends in "/".
    explicit CStyleSheetModel(const CString& stylesFolder);

    void InitDefaults();

    // Fills the model from <name>.html and <name>.sty. False, with the reason in `error`, when
    // either cannot be read; nothing is changed then. Problems that leave the style editable (a
    // missing graphic, a font that is not installed) come back in `warnings`.
    bool LoadStyle(const CString& name, CString& error, std::vector<CString>* warnings = nullptr);

    // Writes the style's images, page and style file under the (lower-cased) name.
    StyleSaveResult SaveStyle();

    // The rules a style name must keep (after lower-casing): letters, digits, "-" and "_", not
    // longer than kMaxStyleName, and nothing that would make its files look like another
    // style's, a preview or an image of a style. Empty text when the name is fine.
    static CString CheckStyleName(const CString& name);
    static constexpr int kMaxStyleName = 40;

    // The image's extension: the file name's text from its last "." (".gif" of "a.b/c.gif"),
    // lower case; empty when the file name has no ".".
    static CString ImageExtension(const CString& path);
    // A bare name is taken from the style folder.
    CString SourcePath(const CString& chosen) const;

    // "#rrggbb" of a colour value.
    static CString FormatHtmlColor(COLORREF colour);
    // "#rrggbb" or "rrggbb" read as a colour value; false when neither form reads a number.
    static bool ParseHtmlColor(const CString& text, COLORREF& colour);

    const CString& GetStylesFolder() const { return m_strStylesFolder; }

    // Data of the pages.
    int m_bEditing = 0;
    CString m_strOldName;
    CString m_strName = "Untitled";
    CString m_arImages[kStyleSlotCount];
    CStyleTextDescription m_arText[kStyleSlotCount];
    CString m_strBackground, m_strBullet, m_strRuler;
    int m_bCustomBackground = 0;
    COLORREF m_arColours[kStyleColourCount]{};
    CStyleOptionsData m_options;

private:
    CString m_strStylesFolder;
};
