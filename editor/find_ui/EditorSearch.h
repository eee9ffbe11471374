#pragma once
// The page editor's Edit > Find..., Edit > Replace... and Edit > Spelling... on top of the
// window-free find and spelling: the modeless find dialog and its notifications, and the
// spelling pass with its dialog. The editor frame owns one CEditorSearch.

#include <functional>
#include <memory>

#include <wx/event.h>

#include "editor/find/FindContext.h"
#include "editor/find/SpellChecker.h"

class CPageView;
class wxFindDialogEvent;
class wxFindReplaceData;
class wxFindReplaceDialog;
class wxWindow;

class CEditorSearch : public wxEvtHandler
{
public:
    // `frame` owns the dialogs; `sync` brings the view's window up to date after a step (its
    // repaint and scroll bars); `status` shows a text in the status line.
    CEditorSearch(wxWindow* frame, std::function<void()> sync, std::function<void(const CString&)> status);
    ~CEditorSearch() override;

    // Find (false) or Replace (true): a new modeless dialog over `view` with the last find text.
    void OpenFind(CPageView& view, bool replace);
    wxFindReplaceDialog* GetDialog() const { return m_pDialog; }
    CFindContext* GetContext() const { return m_find.get(); }
    // What the dialog's notifications do (also driven by tests).
    void OnFindEvent(wxFindDialogEvent& event);

    // Edit > Spelling... over `view`. False when the speller could not start (after the message).
    bool RunSpelling(CPageView& view);
    // Tests answer the Spelling dialog here instead of a user; null: the dialog.
    std::function<CSpellChecker::Decision(const CString&, const std::vector<CString>&)> m_askSpelling;

private:
    void Finished(wxWindow* owner);
    void CloseDialog();

    wxWindow* m_pFrame;
    std::function<void()> m_sync;
    std::function<void(const CString&)> m_status;
    std::unique_ptr<CFindContext> m_find;
    std::unique_ptr<wxFindReplaceData> m_data;
    wxFindReplaceDialog* m_pDialog = nullptr;
    CString m_strLastFind;
};
