#pragma once
// The values of the "Page Properties" dialog, without a window: the title, the background image
// and the five body colours as the user types them, their rules, and the change of the page as
// one undoable edit.

#include <functional>
#include <optional>

#include "editor/dialogs/SmallElementModels.h"
#include "platform/core/WinTypes.h"

class CEditTransaction;
class CHTMLDoc;

namespace PagePropertiesText {
constexpr UINT DitheredColor = 61296;
constexpr UINT CannotShowBackground = 61379;
constexpr UINT BadColor = 61295;
} // namespace PagePropertiesText

namespace PagePropertiesControls {
constexpr int Title = 1600, Background = 1601, Browse = 1602, Help = 1087;
// The colour edits (background, text, link, active link, visited link) and their swatches.
constexpr int ColorEdits[5] = {1603, 1604, 1605, 1606, 1607};
constexpr int Swatches[5] = {1611, 1608, 1609, 1610, 1612};
} // namespace PagePropertiesControls

class CPagePropertiesModel
{
public:
    static constexpr COLORREF NotSet = 0xFFFFFFFFu;
    enum { Background, Text, Link, ActiveLink, VisitedLink, ColorCount };
    // What the dialog shows for a colour the page does not set.
    static constexpr COLORREF Defaults[ColorCount] = {0xC0C0C0, 0x000000, 0xFF0000, 0x0000FF, 0x00FF00};
    // The longest title and background name the dialog takes.
    static constexpr int MaxText = 255;
    // A colour edit holds "#rrggbb".
    static constexpr int MaxColorText = 7;

    // The page's title, background and colours (unset colours shown as their defaults).
    void LoadFrom(const CHTMLDoc& page);

    // "#rrggbb" of a COLORREF (0x00BBGGRR).
    static CString ColorText(COLORREF color);
    // An empty text is "not set"; otherwise "#" and six hexadecimal digits, red first.
    static bool ParseColor(const CString& text, COLORREF& color);

    // Reads the five colour texts into the colours; on the first malformed text nothing changes
    // and the problem names its edit.
    std::optional<EntryProblem> ReadColors();
    // A colour chosen with the picker: the working colour and its text.
    void ChooseColor(int index, COLORREF color);

    // The page takes title, background and colours, undoably with a recording transaction.
    void Apply(CHTMLDoc& page, CEditTransaction* transaction) const;

    // Whether the view can show an image of that name (none: every name passes).
    std::function<bool(const CString& name)> m_canShowImage;
    // Browse: a site-relative link to an image chosen by the user; false when cancelled.
    std::function<bool(CString& link)> m_browseImage;

    CString m_strTitle;
    CString m_strBackground;
    CString m_colorTexts[ColorCount];
    COLORREF m_colors[ColorCount] = {NotSet, NotSet, NotSet, NotSet, NotSet};
};
