/*
 * Keeps the current character format, shows it in a style combo and a font combo, and makes the
 * pictures for the editor's tool buttons. The constructor fills the bar from the style table, the
 * installed fonts and the button list of EditorMenus. A format from outside goes through SetFormat
 * into the state and from there to the combos by RefreshControls; a choice in a combo goes the
 * other way, into the state alone. The two free functions at the end reach the bar through the
 * active editor frame, so their callers need no pointer to it.
 */
#include "editor/frame_ui/FormatBar.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/fontenum.h>
#include <wx/settings.h>

#include "editor/frame_ui/EditorFrame.h"
#include "editor/frame/EditorIds.h"
#include "editor/frame_ui/EditorMenus.h"
#include "elements/Blocks.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "elements/StyleSizes.h"

namespace {

// Side of the square tool pictures in pixels. The coordinates in DrawGlyph are written for 16 and
// do not scale with it.
constexpr int kIcon = 16;

// Pictures the desktop's icon theme has: the program's bars then look like the desktop's.
const wxArtID* ThemeArt(const wxString& name)
{
    // Static, because the caller gets a pointer into this table and uses it after the function has
    // returned.
    static const std::pair<const char*, wxArtID> art[] = {
        {"new", wxART_NEW},   {"open", wxART_FILE_OPEN}, {"save", wxART_FILE_SAVE},
        {"cut", wxART_CUT},   {"copy", wxART_COPY},      {"paste", wxART_PASTE},
        {"undo", wxART_UNDO}, {"redo", wxART_REDO},      {"openweb", wxART_FOLDER_OPEN}};
    for (const auto& [n, id] : art)
        if (name == n) return &id;
    static const wxArtID print = wxART_PRINT;
    if (name == "print") return &print;
    // Null sends EditorToolBitmap on to the drawn picture.
    return nullptr;
}

// Draws in the button text colour, so that the pictures follow the desktop's colour scheme. A name
// without a branch here draws nothing and leaves the bitmap blank.
void DrawGlyph(wxDC& dc, const wxString& name)
{
    const wxColour ink = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
    dc.SetPen(wxPen(ink, 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetTextForeground(ink);
    auto letter = wxString();
    wxFont font(wxFontInfo(11).Family(wxFONTFAMILY_SWISS));
    if (name == "bold") letter = "B", font.MakeBold();
    if (name == "italic") letter = "I", font.MakeItalic();
    if (name == "underline") letter = "U", font.MakeUnderlined();
    if (name == "sizeup") letter = "A+";
    if (name == "sizedown") letter = "A-";
    if (!letter.empty()) {
        // The two-character labels A+ and A- get a smaller font to fit into 16 pixels.
        if (letter.length() > 1) font.SetPointSize(8);
        dc.SetFont(font);
        const wxSize ext = dc.GetTextExtent(letter);
        // Centres the text: a letter 8 wide and 14 high starts at (16 - 8) / 2 = 4 across and (16
        // - 14) / 2 = 1 down.
        dc.DrawText(letter, (kIcon - ext.x) / 2, (kIcon - ext.y) / 2);
        return;
    }
    // Text lines of the paragraph pictures: a row gives its start and end x, and rows lie 3 pixels
    // apart, so four of them fall on y = 3, 6, 9 and 12.
    auto lines = [&](const int(*rows)[2], int count) {
        for (int i = 0; i < count; ++i)
            dc.DrawLine(rows[i][0], 3 + i * 3, rows[i][1], 3 + i * 3);
    };
    if (name == "left") {
        const int r[][2] = {{2, 14}, {2, 10}, {2, 14}, {2, 9}};
        lines(r, 4);
    } else if (name == "center") {
        const int r[][2] = {{2, 14}, {4, 12}, {2, 14}, {5, 11}};
        lines(r, 4);
    } else if (name == "right") {
        const int r[][2] = {{2, 14}, {6, 14}, {2, 14}, {7, 14}};
        lines(r, 4);
    } else if (name == "indent" || name == "outdent") {
        const int r[][2] = {{2, 14}, {8, 14}, {8, 14}, {2, 14}};
        lines(r, 4);
        const int x = name == "indent" ? 2 : 6;
        const int dir = name == "indent" ? 1 : -1;
        dc.DrawLine(x, 6, x + 3 * dir + (dir < 0 ? 0 : 0), 7);
        dc.DrawLine(x + 3 * dir, 7, x, 9);
    } else if (name == "olist" || name == "ulist") {
        // Three items 5 pixels apart, at y = 3, 8 and 13, each with a box or its number to the
        // left of a line.
        for (int i = 0; i < 3; ++i) {
            const int y = 3 + i * 5;
            if (name == "ulist")
                dc.DrawRectangle(2, y, 3, 3);
            else {
                dc.SetFont(wxFont(wxFontInfo(6).Family(wxFONTFAMILY_SWISS)));
                dc.DrawText(wxString::Format("%d", i + 1), 1, y - 3);
            }
            dc.DrawLine(7, y + 1, 15, y + 1);
        }
    } else if (name == "link") {
        dc.DrawEllipse(1, 5, 8, 6);
        dc.DrawEllipse(7, 5, 8, 6);
    } else if (name == "image") {
        dc.DrawRectangle(1, 2, 14, 12);
        dc.DrawLine(2, 12, 6, 7);
        dc.DrawLine(6, 7, 9, 10);
        dc.DrawLine(9, 10, 11, 8);
        dc.DrawLine(11, 8, 14, 12);
        dc.DrawCircle(11, 5, 1);
    } else if (name == "hrule") {
        dc.DrawLine(1, 8, 15, 8);
        dc.DrawLine(1, 9, 15, 9);
    } else if (name == "form" || name == "pageprops") {
        dc.DrawRectangle(2, 1, 12, 14);
        // Lines at y = 4, 7 and 10; on the form they stop at x = 8 to leave room for the box drawn
        // next.
        for (int y = 4; y <= 11; y += 3)
            dc.DrawLine(4, y, name == "form" ? 8 : 12, y);
        if (name == "form") dc.DrawRectangle(9, 3, 4, 10);
    } else if (name == "table") {
        dc.DrawRectangle(1, 2, 14, 12);
        dc.DrawLine(1, 6, 15, 6);
        dc.DrawLine(1, 10, 15, 10);
        dc.DrawLine(6, 2, 6, 14);
        dc.DrawLine(10, 2, 10, 14);
    } else if (name == "textbox") {
        dc.DrawRectangle(1, 4, 14, 8);
        dc.DrawLine(3, 6, 3, 10);
    } else if (name == "checkbox") {
        dc.DrawRectangle(3, 3, 10, 10);
        dc.DrawLine(5, 8, 7, 10);
        dc.DrawLine(7, 10, 11, 5);
    } else if (name == "radio") {
        dc.DrawCircle(8, 8, 5);
        // The ring has to be drawn before the brush turns solid, or it would be filled and hide
        // the dot.
        dc.SetBrush(wxBrush(ink));
        dc.DrawCircle(8, 8, 2);
    } else if (name == "combo") {
        dc.DrawRectangle(1, 4, 14, 8);
        dc.DrawLine(10, 4, 10, 12);
        dc.DrawLine(11, 7, 14, 7);
        dc.DrawLine(12, 9, 13, 9);
    } else if (name == "listbox") {
        dc.DrawRectangle(1, 1, 14, 14);
        for (int y = 4; y <= 12; y += 4)
            dc.DrawLine(3, y, 12, y);
    } else if (name == "button") {
        dc.DrawRoundedRectangle(1, 4, 14, 8, 2);
        dc.DrawLine(5, 8, 11, 8);
    }
}

} // namespace

// Asks the icon theme first and draws the picture only when the theme has no entry for the name or
// gives no usable bitmap.
wxBitmap EditorToolBitmap(const char* name)
{
    if (const wxArtID* art = ThemeArt(name)) {
        wxBitmap themed = wxArtProvider::GetBitmap(*art, wxART_TOOLBAR, wxSize(kIcon, kIcon));
        if (themed.IsOk()) return themed;
    }
    wxBitmap bitmap(kIcon, kIcon, 32);
    bitmap.UseAlpha();
    {
        // The inner block ends the memory DC and so releases the bitmap, which must not be read
        // while a DC still holds it.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxTRANSPARENT_BRUSH);
        dc.Clear();
        DrawGlyph(dc, name);
    }
    // A bitmap drawn on a transparent ground keeps its alpha only through an image.
    wxImage image = bitmap.ConvertToImage();
    // When the conversion brought no alpha channel, one is added and the pixels in the button face
    // colour, taken as background, become transparent.
    if (!image.HasAlpha()) {
        image.InitAlpha();
        const wxColour bg = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
        for (int y = 0; y < kIcon; ++y)
            for (int x = 0; x < kIcon; ++x)
                if (image.GetRed(x, y) == bg.Red() && image.GetGreen(x, y) == bg.Green() &&
                    image.GetBlue(x, y) == bg.Blue())
                    image.SetAlpha(x, y, 0);
    }
    return wxBitmap(image);
}

CFormatBar::CFormatBar(wxWindow* parent)
    : wxAuiToolBar(parent, ID_EDITOR_FORMAT_BAR, wxDefaultPosition, wxDefaultSize,
                   wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_HORIZONTAL)
{
    SetName("Format");
    // The combo sorts its entries, so an entry's index says nothing about its place in
    // kStyleEntries; the style number travels as client data instead.
    m_pStyles = new wxComboBox(this, ID_EDITOR_STYLE_COMBO, wxString(), wxDefaultPosition, wxSize(130, -1), 0, nullptr,
                               wxCB_READONLY | wxCB_SORT);
    m_pStyles->SetToolTip("Applies predefined styles to selected text");
    // The number itself is stored in the pointer by way of intptr_t. Nothing is allocated, so
    // nothing has to be freed.
    for (const CStyleEntry& entry : kStyleEntries)
        m_pStyles->Append(ToWx(LoadResString(entry.stringId)),
                          reinterpret_cast<void*>(static_cast<intptr_t>(entry.style)));
    m_pStyles->SetSelection(0);
    AddControl(m_pStyles);
    AddSeparator();

    m_pFonts = new wxComboBox(this, ID_EDITOR_FONT_COMBO, wxString(), wxDefaultPosition, wxSize(160, -1), 0, nullptr,
                              wxCB_READONLY);
    m_pFonts->SetToolTip("Changes font for selected text");
    // This combo does not sort: Default stays on top because the faces are sorted before they are
    // added.
    m_pFonts->Append("Default");
    wxArrayString faces = wxFontEnumerator::GetFacenames();
    faces.Sort();
    // Windows lists fonts for vertical writing a second time under names that begin with @; those
    // are left out.
    for (const wxString& face : faces)
        if (!face.StartsWith("@")) m_pFonts->Append(face);
    m_pFonts->SetStringSelection("Default");
    AddControl(m_pFonts);
    AddSeparator();

    // The five commands named below act once per click and are normal items; the rest are check
    // items, which can stay pressed to show a state.
    for (const CToolSpec& tool : FormatBarButtons()) {
        if (!tool.id)
            AddSeparator();
        else
            AddTool(tool.id, tool.label, EditorToolBitmap(tool.bitmap), tool.tip,
                    tool.id == ID_EDITOR_PAGE_PROPERTIES || tool.id == ID_EDITOR_SIZE_UP ||
                            tool.id == ID_EDITOR_SIZE_DOWN || tool.id == ID_EDITOR_INDENT ||
                            tool.id == ID_EDITOR_OUTDENT
                        ? wxITEM_NORMAL
                        : wxITEM_CHECK);
    }
    // The tool bar lays out its items in Realize, so it comes after the last one is added.
    Realize();
}

// The state is set first, because RefreshControls reads from it.
void CFormatBar::SetFormat(const CCharFormat& format)
{
    m_state.SetFormat(format);
    RefreshControls();
}

void CFormatBar::Reset()
{
    m_state.Reset();
    RefreshControls();
}

// Setting a selection from code raises no command event in wxWidgets, so showing a format is not
// mistaken for a user's choice.
void CFormatBar::RefreshControls()
{
    const int style = m_state.Format().m_nParaFormat;
    // select takes the first entry with the format's style; lastNormal takes the last entry with
    // style 0 and stands in when no entry matches. If both stay -1, the combo shows no selection.
    int select = -1, lastNormal = -1;
    for (unsigned i = 0; i < m_pStyles->GetCount(); ++i) {
        const int data = static_cast<int>(reinterpret_cast<intptr_t>(m_pStyles->GetClientData(i)));
        if (data == style && select < 0) select = static_cast<int>(i);
        if (data == 0) lastNormal = static_cast<int>(i);
    }
    m_pStyles->SetSelection(select >= 0 ? select : lastNormal);
    const wxString face = ToWx(m_state.Format().m_face);
    // A face that is not in the list leaves the combo's selection as it was.
    if (m_pFonts->FindString(face) != wxNOT_FOUND) m_pFonts->SetStringSelection(face);
}

// Choosing a style also replaces the size in the state, so a size set before is lost.
void CFormatBar::OnStyleSelected()
{
    const int sel = m_pStyles->GetSelection();
    if (sel < 0) return;
    const int style =
        static_cast<int>(reinterpret_cast<intptr_t>(m_pStyles->GetClientData(static_cast<unsigned>(sel))));
    m_state.Format().m_nParaFormat = style;
    // The style's default size, as an HTML size (0 when its point size is none of the seven).
    m_state.Format().m_nSize = CStyleSizes::Default().BaseSize(ParaFormatToStyleRow(style));
}

// The entry Default is stored under that name like any other face.
void CFormatBar::OnFontSelected()
{
    m_state.Format().m_face = FromWx(m_pFonts->GetStringSelection());
}

// Gives a copy: changing it has no effect on the editor until it is passed to
// SetCurrentCharFormat.
CCharFormat GetCurrentCharFormat()
{
    if (CEditorFrame* frame = CEditorFrame::GetActive(); frame && frame->Bars().GetFormatBar())
        return frame->Bars().GetFormatBar()->State().Format();
    return CCharFormat();
}

// Without an active frame that has a format bar, the format is dropped.
void SetCurrentCharFormat(const CCharFormat& format)
{
    if (CEditorFrame* frame = CEditorFrame::GetActive(); frame && frame->Bars().GetFormatBar())
        frame->Bars().GetFormatBar()->SetFormat(format);
}
