#pragma once
// CRawEditView1: the editor's Code pane. The page as HTML text in a Scintilla control (HTML
// colouring, line numbers), edited directly. The page's text passes through the temporary page
// file: the frame writes the page there before it shows this view, OnActivateView(true) loads
// it, OnActivateView(false) writes the text back and sets the page's loaded flag, so that the
// page view rebuilds the page from it. Edits set the editor's page-changed flag. The view
// answers the Edit commands, its own Find, Find Again and Replace, and Go To Line; the frame
// forwards those menu and update-UI events to it.

#include <functional>
#include <memory>
#include <string>

#include <wx/panel.h>

#include "editor/panes_ui/ClipboardTextWatch.h"
#include "editor/panes/RawPageText.h"
#include "platform/core/CString.h"
#include "platform/core/CodePage.h"

class CHTMLDoc;
class wxFindDialogEvent;
class wxFindReplaceDialog;
class wxFindReplaceData;
class wxMenuBar;
class wxStyledTextCtrl;
class wxStyledTextEvent;
class wxUpdateUIEvent;

class CRawEditView1 : public wxPanel
{
public:
    // What the view needs of the editor around it. Unset functions do nothing.
    struct Host
    {
        // The page of the document, or null when none is open.
        std::function<CHTMLDoc*()> page;
        // The temporary page file's path.
        std::function<CString()> tempPageFile;
        // Status pane texts of the main window (pane 1 the mode, pane 2 line and column).
        std::function<void(int pane, const CString& text)> setStatusPane;
        // The main window's passing status message ("Changed %d occurences").
        std::function<void(const CString& text)> setStatusMessage;
        // The editor's tool bars follow the view (mode 1 while the raw view is active).
        std::function<void(int mode)> setToolbarMode;
        // The view's menus go onto the main window while it is active (CreateMenuBar's).
        std::function<void()> showMenu;
    };

    // The view's own menus, Edit and View (menu 5), for the main window while the view is
    // active; the caller owns the bar and adds the program's File, Go and Help menus to it.
    static wxMenuBar* CreateMenuBar();

    CRawEditView1(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~CRawEditView1() override;

    void SetHost(Host host) { m_host = std::move(host); }

    // Replaces the text by the file's (empty when the path is empty or the file cannot be read);
    // the page-changed flag and the control's undo are as they were / emptied.
    void LoadText(const CString& path);
    // Writes the text into the temporary page file when a page is open (a failure is reported).
    void SaveText();
    // The frame shows (true) or leaves (false) this view in the content pane.
    void OnActivateView(bool activate);
    // Selects the whole 1-based line n (clamped to the text's lines).
    void GoToLine(int n);

    // The text as the page's bytes ("\n" line ends).
    std::string GetPageText() const;
    wxStyledTextCtrl* GetTextCtrl() const { return m_text; }
    // The last texts given to the status panes (1 and 2).
    const CString& GetStatusPane(int pane) const { return pane == 1 ? m_status1 : m_status2; }

    // Find and replace over the text. Find selects the next match from the search range and
    // answers true, or shows "Finished searching the document !" and starts over at the top.
    bool Find(const CString& what, bool matchCase);
    bool FindAgain();
    // Replaces the selection (when it is not empty) by `with`, then finds the next match.
    bool Replace(const CString& what, const CString& with, bool matchCase);
    // Replaces every match as one undoable step; returns the count.
    int ReplaceAll(const CString& what, const CString& with, bool matchCase);
    // Opens the modeless Find (or Replace) dialog with the last find text.
    void OpenFindDialog(bool replace);
    wxFindReplaceDialog* GetFindDialog() const { return m_findDialog; }

    // The frame forwards menu and update-UI events of the commands the view answers.
    bool HandlesCommand(int id) const;

private:
    void OnSize(wxSizeEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnTextChange(wxStyledTextEvent& event);
    void OnTextUpdateUi(wxStyledTextEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnFindDialogEvent(wxFindDialogEvent& event);
    void SetStatusPane(int pane, const CString& text);
    void ShowSelectionStatus();
    void SetPageText(const std::string& text);
    // The control's characters as bytes, one a character (positions in it are character indexes).
    std::string RawBytes() const;
    void SelectChars(std::size_t first, std::size_t last);
    std::size_t CharIndexOf(int position) const;
    int PositionOfChar(std::size_t index) const;

    Host m_host;
    wxStyledTextCtrl* m_text = nullptr;
    CClipboardTextWatch m_clipboard; // Paste is enabled while it offers text
    std::unique_ptr<wxFindReplaceData> m_findData;
    wxFindReplaceDialog* m_findDialog = nullptr;
    CString m_lastFind;
    bool m_matchCase = false;
    // Where the next search starts and ends (characters; npos: the end of the text).
    std::size_t m_rangeFirst = 0;
    std::size_t m_rangeLast = std::string::npos;
    bool m_loading = false;
    // The charset the text was read in, and the one its META tag named then.
    PageEncoding m_textEncoding;
    PageCharset m_namedCharset = PageCharset::Windows1252;
    bool m_statusPending = false; // the line and column go to the status bar after this event
    bool m_activating = false;
    CSelectionStatus m_selection;
    CString m_status1, m_status2;
};
