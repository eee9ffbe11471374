/*
 * Edits a page's HTML as text in a Scintilla control, with colouring, status display and search.
 * Activating the view opens the temporary page file and passes its text to SetPageText, which
 * decodes it; deactivating it sends the text back through SaveText and GetPageText. Edits mark the
 * page changed through OnTextChange, which m_loading silences while a page is being put in. The
 * searches share one remaining range, m_rangeFirst to m_rangeLast, which moves on past each match
 * and starts over after a miss. Character indexes are kept apart from Scintilla's byte positions
 * and converted by CharIndexOf and PositionOfChar.
 */
#include "editor/panes_ui/RawEditView.h"

#include <algorithm>

#include <wx/fdrepdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stc/stc.h>
#include <wx/xrc/xmlres.h>

#include "editor/panes_ui/PaneIds.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "platform/core/CodePage.h"
#include "platform/core/DeclaredEncoding.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"

using namespace EditorPaneIds;

namespace {

// The commands the view answers.
constexpr int kCommands[] = {ID_EDIT_UNDO,       ID_EDIT_CUT, ID_EDIT_COPY,      ID_EDIT_PASTE, ID_EDIT_CLEAR,
                             ID_EDIT_SELECT_ALL, ID_RAW_FIND, ID_RAW_FIND_AGAIN, ID_RAW_REPLACE};

// Colours of the HTML lexer's styles, in the manner of the common source editors.
struct StyleColour
{
    int style;
    unsigned char r, g, b;
    bool bold;
};
constexpr StyleColour kHtmlStyles[] = {
    {wxSTC_H_TAG, 0x00, 0x00, 0xA0, false},
    {wxSTC_H_TAGUNKNOWN, 0x00, 0x00, 0xA0, false},
    {wxSTC_H_TAGEND, 0x00, 0x00, 0xA0, false},
    {wxSTC_H_ATTRIBUTE, 0xA0, 0x20, 0x00, false},
    {wxSTC_H_ATTRIBUTEUNKNOWN, 0xA0, 0x20, 0x00, false},
    {wxSTC_H_DOUBLESTRING, 0x80, 0x00, 0x80, false},
    {wxSTC_H_SINGLESTRING, 0x80, 0x00, 0x80, false},
    {wxSTC_H_VALUE, 0x80, 0x00, 0x80, false},
    {wxSTC_H_NUMBER, 0x00, 0x70, 0x70, false},
    {wxSTC_H_COMMENT, 0x00, 0x80, 0x00, false},
    {wxSTC_H_ENTITY, 0x80, 0x40, 0x00, false},
    {wxSTC_H_DEFAULT, 0x00, 0x00, 0x00, false},
    {wxSTC_H_SGML_DEFAULT, 0x00, 0x00, 0xA0, false},
    {wxSTC_H_CDATA, 0x60, 0x60, 0x60, false},
    {wxSTC_H_QUESTION, 0x80, 0x00, 0x00, false},
    {wxSTC_H_SCRIPT, 0x00, 0x00, 0x00, false},
};

// The tags the lexer knows (others are coloured alike, but this keeps the lexer's state right
// inside script and style blocks).
constexpr const char* kHtmlTags =
    "a abbr acronym address applet area b base basefont bdo big blockquote body br button caption center cite "
    "code col colgroup dd del dfn dir div dl dt em fieldset font form frame frameset h1 h2 h3 h4 h5 h6 head hr "
    "html i iframe img input ins isindex kbd label legend li link map menu meta noframes noscript object ol "
    "optgroup option p param pre q s samp script select small span strike strong style sub sup table tbody td "
    "textarea tfoot th thead title tr tt u ul var "
    // and their attributes
    "action align alink alt archive background bgcolor border cellpadding cellspacing checked class classid "
    "clear code codebase color cols colspan content coords face frameborder height href hspace http-equiv id "
    "ismap language link marginheight marginwidth maxlength method multiple name noresize noshade nowrap "
    "readonly rel rows rowspan scrolling selected shape size span src start style target text title type "
    "usemap valign value vlink vspace width";

} // namespace

CRawEditView1::CRawEditView1(wxWindow* parent, wxWindowID id) : wxPanel(parent, id)
{
    m_text = new wxStyledTextCtrl(this, IDC_RAW_TEXT, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_text, 1, wxEXPAND);
    SetSizer(sizer);

    const wxFont font(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE));
    m_text->StyleSetFont(wxSTC_STYLE_DEFAULT, font);
    // StyleClearAll copies the default style to all the others, so the font has to be set before
    // it and the colours after it.
    m_text->StyleClearAll();
    m_text->SetLexer(wxSTC_LEX_HTML);
    m_text->SetKeyWords(0, kHtmlTags);
    for (const StyleColour& s : kHtmlStyles) {
        m_text->StyleSetForeground(s.style, wxColour(s.r, s.g, s.b));
        m_text->StyleSetBold(s.style, s.bold);
    }
    m_text->SetMarginType(0, wxSTC_MARGIN_NUMBER);
    // Measured from a sample with five digits, so line numbers up to 99999 fit.
    m_text->SetMarginWidth(0, m_text->TextWidth(wxSTC_STYLE_LINENUMBER, "_99999"));
    m_text->SetMarginWidth(1, 0);
    // New and pasted line ends are both LF, in keeping with the FromCrLf conversion used on
    // loading and saving.
    m_text->SetEOLMode(wxSTC_EOL_LF);
    m_text->SetPasteConvertEndings(true);
    // Scintilla starts with a fixed wide scroll range; from 1 it grows to the widest line
    // displayed, so short pages get no needless scroll bar.
    m_text->SetScrollWidth(1);
    m_text->SetScrollWidthTracking(true);
    m_text->SetTabWidth(8);

    m_text->Bind(wxEVT_STC_MODIFIED, &CRawEditView1::OnTextChange, this);
    m_text->Bind(wxEVT_STC_UPDATEUI, &CRawEditView1::OnTextUpdateUi, this);
    Bind(wxEVT_SET_FOCUS, &CRawEditView1::OnSetFocus, this);
    for (int command : kCommands) {
        Bind(wxEVT_MENU, &CRawEditView1::OnCommand, this, command);
        Bind(wxEVT_UPDATE_UI, &CRawEditView1::OnUpdateCommand, this, command);
    }
}

CRawEditView1::~CRawEditView1()
{
    // The dialog works on m_findData, so it is dismissed before this object's members are
    // destroyed.
    if (m_findDialog) m_findDialog->Destroy();
}

wxMenuBar* CRawEditView1::CreateMenuBar()
{
    InitEditorPanesResources();
    return wxXmlResource::Get()->LoadMenuBar("IDR_RAWEDIT");
}

// --- Loading and saving ------------------------------------------------------------------------

void CRawEditView1::LoadText(const CString& path)
{
    std::string bytes;
    // An empty path or an unreadable file gives an empty view; the clear drops anything a failed
    // read left behind.
    if (!path.IsEmpty() && ReadWholeFile(path, bytes))
        bytes = FromCrLf(bytes);
    else
        bytes.clear();
    SetPageText(bytes);
}

void CRawEditView1::SetPageText(const std::string& text)
{
    m_loading = true;
    // Loading is no edit: the page-changed flag stays as it was.
    CUndoHistory& history = UndoHistoryOf(m_host.page ? m_host.page() : nullptr);
    // Only whether there were changes survives: a count of 5 comes back as 1, and 0 stays 0.
    const bool changed = history.GetChangeCount() != 0;
    m_text->Freeze();
    // The page's bytes in the charset the page declares (a byte order mark stays in the text, as
    // an invisible character, so that it is written back).
    m_textEncoding = DeclaredPageEncoding(text);
    m_textEncoding.byteOrderMark = false;
    const CString utf8(PageBytesToUtf8(text, m_textEncoding));
    // Remembered so that GetPageText can tell whether the user has since edited the charset name.
    m_namedCharset = CharsetNamedInText(utf8.view());
    m_text->SetText(Utf8ToWx(utf8));
    m_text->GotoPos(0);
    m_text->Thaw();
    history.SetChangeCount(changed);
    // Without this, Undo could take the loaded text out again and bring back what the control held
    // before.
    m_text->EmptyUndoBuffer();
    m_text->SetSavePoint();
    CString place;
    place.Format(LoadResString(63408), 1, 1);
    SetStatusPane(2, place);
    m_loading = false;
    Refresh();
}

std::string CRawEditView1::RawBytes() const
{
    return FromWx(m_text->GetText()).str();
}

std::string CRawEditView1::GetPageText() const
{
    // Back into the charset the text was read in, or the one its META tag names when the user
    // changed that; what the charset cannot hold becomes a numeric character reference.
    const CString utf8 = Utf8FromWx(m_text->GetText());
    PageEncoding encoding = m_textEncoding;
    // A name the user left alone changes nothing, even when it differs from the charset the text
    // was read in. If the tag said windows-1252 on loading and says utf-8 now, the two differ and
    // the page is written as UTF-8.
    if (const PageCharset named = CharsetNamedInText(utf8.view()); named != m_namedCharset) encoding.charset = named;
    return Utf8ToPageBytes(FromCrLf(utf8.view()), encoding);
}

void CRawEditView1::SaveText()
{
    CHTMLDoc* page = m_host.page ? m_host.page() : nullptr;
    if (!page) return;
    const CString file = m_host.tempPageFile ? m_host.tempPageFile() : CString();
    CString error;
    if (!SaveRawPageFile(file, page, GetPageText(), &error)) {
        CString text;
        text.Format(LoadResString(63409), error.c_str());
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
}

void CRawEditView1::OnActivateView(bool activate)
{
    CHTMLDoc* page = m_host.page ? m_host.page() : nullptr;
    // The m_activating test also stops a deactivation that arrives during loading, which could
    // otherwise save the previous text over the file being opened.
    if (!page || m_activating) return;
    if (!activate) {
        SaveText();
        return;
    }
    // Loading moves the focus, which would activate the view once more.
    m_activating = true;
    if (m_host.showMenu) m_host.showMenu();
    if (m_host.setToolbarMode) m_host.setToolbarMode(kRawToolbarMode);
    SetStatusPane(1, LoadResString(63407));
    SetStatusPane(2, CString());
    std::string text;
    const CString file = m_host.tempPageFile ? m_host.tempPageFile() : CString();
    // A failed open leaves the previous text in the control. The flag has to be reset on this way
    // out too, or every later activation and deactivation would be ignored.
    if (OpenRawPageFile(file, page, text) == RawOpenResult::Failed) {
        m_activating = false;
        return;
    }
    SetPageText(text);
    Raise();
    m_text->SetFocus();
    m_activating = false;
}

void CRawEditView1::GoToLine(int n)
{
    const int line = GoToLineIndex(n, m_text->GetLineCount());
    // The end position lies before the line break, so the selection covers the line's text alone.
    m_text->SetSelection(m_text->PositionFromLine(line), m_text->GetLineEndPosition(line));
    m_text->EnsureCaretVisible();
}

// --- Events ----------------------------------------------------------------------------------

void CRawEditView1::OnSetFocus(wxFocusEvent& event)
{
    event.Skip();
    m_text->SetFocus();
}

void CRawEditView1::OnTextChange(wxStyledTextEvent& event)
{
    event.Skip();
    // Only text put in or taken out is an edit. The control also reports the line states and
    // fold levels its colouring sets while it paints, and those must not mark the page changed.
    if (!(event.GetModificationType() & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT))) return;
    if (!m_loading) MarkRawTextChanged(m_host.page ? m_host.page() : nullptr);
}

void CRawEditView1::OnTextUpdateUi(wxStyledTextEvent& event)
{
    event.Skip();
    // Scrolling alone is passed over, since it does not change the line and column shown.
    if (m_loading || !(event.GetUpdated() & (wxSTC_UPDATE_SELECTION | wxSTC_UPDATE_CONTENT))) return;
    // The control tells of a new selection also from inside its own painting, and the status bar
    // redraws itself at once: done here, that paint would start inside the other (GTK crashes).
    if (m_statusPending) return;
    m_statusPending = true;
    CallAfter([this] {
        // Cleared first, so that a selection change during the update can queue another one. Until
        // then, however many events arrive, one update runs.
        m_statusPending = false;
        ShowSelectionStatus();
    });
}

std::size_t CRawEditView1::CharIndexOf(int position) const
{
    // Scintilla positions count UTF-8 bytes, not characters. In "é<b>" the "<" is at position 2,
    // and CountCharacters(0, 2) gives index 1.
    return static_cast<std::size_t>(m_text->CountCharacters(0, position));
}

int CRawEditView1::PositionOfChar(std::size_t index) const
{
    // Index 0 needs its own answer: the call below would give 0, which is read there as past the
    // end and would turn into the text's length. For "é<b>", index 1 gives position 2, and index 9
    // gives the length, 5.
    if (index == 0) return 0;
    const int position = m_text->PositionRelative(0, static_cast<int>(index));
    // Past the end Scintilla answers 0.
    return position > 0 ? position : m_text->GetLength();
}

void CRawEditView1::ShowSelectionStatus()
{
    // m_selection works in character indexes, so both helpers convert on the way in and out:
    // lineOf takes an index to a line number, lineStart takes a line number to the index of its
    // first character.
    const auto lineOf = [this](int index) {
        return m_text->LineFromPosition(PositionOfChar(static_cast<std::size_t>(index)));
    };
    const auto lineStart = [this](int line) { return static_cast<int>(CharIndexOf(m_text->PositionFromLine(line))); };
    const CSelectionStatus::Place place =
        m_selection.Update(static_cast<int>(CharIndexOf(m_text->GetSelectionStart())),
                           static_cast<int>(CharIndexOf(m_text->GetSelectionEnd())),
                           static_cast<int>(CharIndexOf(m_text->GetCurrentPos())), lineOf, lineStart);
    CString text;
    text.Format(LoadResString(63408), place.line, place.column);
    SetStatusPane(2, text);
}

// The text is kept here as well as passed on, so it is there even when the host shows no status.
// Any pane number but 1 is stored as the second pane.
void CRawEditView1::SetStatusPane(int pane, const CString& text)
{
    (pane == 1 ? m_status1 : m_status2) = text;
    if (m_host.setStatusPane) m_host.setStatusPane(pane, text);
}

bool CRawEditView1::HandlesCommand(int id) const
{
    return std::find(std::begin(kCommands), std::end(kCommands), id) != std::end(kCommands);
}

void CRawEditView1::OnCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_EDIT_UNDO: m_text->Undo(); break;
    case ID_EDIT_CUT: m_text->Cut(); break;
    case ID_EDIT_COPY: m_text->Copy(); break;
    case ID_EDIT_PASTE: m_text->Paste(); break;
    case ID_EDIT_CLEAR: m_text->Clear(); break;
    case ID_EDIT_SELECT_ALL: m_text->SelectAll(); break;
    case ID_RAW_FIND: OpenFindDialog(false); break;
    case ID_RAW_FIND_AGAIN: FindAgain(); break;
    case ID_RAW_REPLACE: OpenFindDialog(true); break;
    default: event.Skip(); break;
    }
}

void CRawEditView1::OnUpdateCommand(wxUpdateUIEvent& event)
{
    const bool selection = m_text->GetSelectionStart() != m_text->GetSelectionEnd();
    switch (event.GetId()) {
    case ID_EDIT_UNDO: event.Enable(m_text->CanUndo()); break;
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_CLEAR: event.Enable(selection); break;
    case ID_EDIT_PASTE: event.Enable(m_clipboard.HasText()); break;
    default: event.Enable(true); break;
    }
}

// --- Find and replace ------------------------------------------------------------------------

void CRawEditView1::SelectChars(std::size_t first, std::size_t last)
{
    const int from = PositionOfChar(first);
    const int to = PositionOfChar(last);
    m_text->SetSelection(from, to);
    // The match's line comes to the top of the view.
    const int line = m_text->LineFromPosition(from);
    // Visible lines differ from document lines where lines are folded or wrapped, hence the
    // conversion. This comes after SetSelection, which scrolls by itself and would undo it.
    m_text->SetFirstVisibleLine(m_text->VisibleFromDocLine(line));
    m_text->EnsureCaretVisible();
}

bool CRawEditView1::Find(const CString& what, bool matchCase)
{
    m_lastFind = what;
    m_matchCase = matchCase;
    const std::string text = RawBytes();
    const std::size_t at = FindRawText(text, what.str(), m_rangeFirst, m_rangeLast, matchCase);
    if (at != std::string::npos) {
        SelectChars(at, at + what.str().size());
        // The next search starts behind this match: "<td>" found at 10 selects 10 to 14 and leaves
        // 14 here, so overlapping matches are passed over.
        m_rangeFirst = at + what.str().size();
        return true;
    }
    ShowMessageBox(LoadResString(11016), LoadResString(11015), MB_OK | MB_TASKMODAL);
    // After a miss the range covers the whole text again, so repeating the search starts from the
    // top.
    m_rangeFirst = 0;
    m_rangeLast = std::string::npos;
    return false;
}

bool CRawEditView1::FindAgain()
{
    if (m_lastFind.IsEmpty()) return false;
    return Find(m_lastFind, m_matchCase);
}

bool CRawEditView1::Replace(const CString& what, const CString& with, bool matchCase)
{
    // With nothing selected the command only finds; with a match selected it replaces that and
    // moves to the next.
    if (m_text->GetSelectionStart() != m_text->GetSelectionEnd()) {
        // Taken before the replacement, which collapses the selection. Replacing 10 to 14 by two
        // characters leaves the next search at 12.
        const std::size_t start = CharIndexOf(m_text->GetSelectionStart());
        m_text->ReplaceSelection(ToWx(with));
        MarkRawTextChanged(m_host.page ? m_host.page() : nullptr);
        // The search goes on behind the replacement.
        m_rangeFirst = start + with.str().size();
    }
    return Find(what, matchCase);
}

int CRawEditView1::ReplaceAll(const CString& what, const CString& with, bool matchCase)
{
    m_text->SetFocus();
    std::string text = RawBytes();
    const int count = ReplaceAllRawText(text, what.str(), with.str(), matchCase);
    // Without a match the control is not touched, so no undo step appears and the page is not
    // marked changed.
    if (count > 0) {
        // One step for the control's Undo; the view keeps its place.
        const int first = m_text->GetFirstVisibleLine();
        // The text may have become shorter: a caret at 900 in a result of 700 bytes moves to 700.
        const int caret = std::min(m_text->GetCurrentPos(), static_cast<int>(text.size()));
        m_text->SetTargetStart(0);
        m_text->SetTargetEnd(m_text->GetLength());
        m_text->ReplaceTarget(ToWx(CString(text.data(), static_cast<int>(text.size()))));
        m_text->GotoPos(caret);
        m_text->SetFirstVisibleLine(first);
        MarkRawTextChanged(m_host.page ? m_host.page() : nullptr);
    }
    m_rangeFirst = 0;
    m_rangeLast = std::string::npos;
    CString message;
    message.Format(LoadResString(62002), count);
    if (m_host.setStatusMessage) m_host.setStatusMessage(message);
    ShowMessageBox(LoadResString(11016), LoadResString(11015), MB_OK | MB_TASKMODAL);
    return count;
}

void CRawEditView1::OpenFindDialog(bool replace)
{
    if (m_findDialog) {
        m_findDialog->Destroy();
        m_findDialog = nullptr;
    }
    m_rangeFirst = 0;
    m_rangeLast = std::string::npos;
    // The dialog keeps a pointer to this data rather than a copy, so it is held in a member for as
    // long as the dialog may use it.
    m_findData = std::make_unique<wxFindReplaceData>(wxFR_DOWN | (m_matchCase ? wxFR_MATCHCASE : 0));
    m_findData->SetFindString(ToWx(m_lastFind));
    m_findDialog = new wxFindReplaceDialog(this, m_findData.get(), replace ? _("Replace") : _("Find"),
                                           (replace ? wxFR_REPLACEDIALOG : 0) | wxFR_NOUPDOWN | wxFR_NOWHOLEWORD);
    for (const auto& type : {wxEVT_FIND, wxEVT_FIND_NEXT, wxEVT_FIND_REPLACE, wxEVT_FIND_REPLACE_ALL, wxEVT_FIND_CLOSE})
        m_findDialog->Bind(type, &CRawEditView1::OnFindDialogEvent, this);
    m_findDialog->Show();
}

void CRawEditView1::OnFindDialogEvent(wxFindDialogEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_FIND_CLOSE) {
        if (m_findDialog) m_findDialog->Destroy();
        m_findDialog = nullptr;
        return;
    }
    const CString what = FromWx(event.GetFindString());
    const CString with = FromWx(event.GetReplaceString());
    const bool matchCase = (event.GetFlags() & wxFR_MATCHCASE) != 0;
    // A changed search text does not restart the search; both events go on from m_rangeFirst.
    if (type == wxEVT_FIND || type == wxEVT_FIND_NEXT)
        Find(what, matchCase);
    else if (type == wxEVT_FIND_REPLACE)
        Replace(what, with, matchCase);
    else if (type == wxEVT_FIND_REPLACE_ALL)
        ReplaceAll(what, with, matchCase);
    // ReplaceAll does not store the search text itself, and FindAgain and the next dialog rely on
    // it.
    m_lastFind = what;
}
