#pragma once
// The site tree in a tree control: shows a CSiteTree and keeps it in step with what the user
// does (selection, folding, label edits). Every change of the pages goes through the model,
// which reads and writes "webindex.web"; the control mirrors it.

#include <wx/imaglist.h>
#include <wx/treectrl.h>

#include <memory>
#include <unordered_map>

#include "site/SiteTree.h"

class CSiteTreeCtrl : public wxTreeCtrl, private ISiteTreeObserver
{
public:
    // Uses `model` (borrowed; it should outlive the control, and when it does not the control
    // lets go of it) or, when none is given, a model of its own.
    explicit CSiteTreeCtrl(CSiteTree* model = nullptr);
    CSiteTreeCtrl(wxWindow* parent, wxWindowID id, CSiteTree* model = nullptr, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize,
                  long style = wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS);
    ~CSiteTreeCtrl() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize,
                long style = wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS);

    CSiteTree& Model() { return *m_pModel; }
    const CSiteTree& Model() const { return *m_pModel; }

    // Fills the control from the web's "webindex.web".
    IndexReadResult LoadIndex() { return ReadIndex(CString()); }
    // Creates the image list, then reads the file through the model; what the file has to say
    // is shown in message boxes.
    IndexReadResult ReadIndex(const CString& path);
    bool SaveIndex() { return ShowUserResult(m_pModel->SaveIndex()); }
    // Shows again which pages only logged-on visitors get (a padlock on the page's picture), as a
    // build leaves them: a page below a secured one takes its security over.
    void ShowSecurity();

    bool OpenIndexForWrite(const CString& fileName) { return m_pModel->OpenIndexForWrite(fileName); }
    CIndexLineSource* OpenIndexForRead(const CString& path) { return m_pModel->OpenIndexForRead(path); }
    bool CloseIndexFile() { return m_pModel->CloseIndexFile(); }
    void WritePageEntry(const CWebIndexPage& page) { m_pModel->WritePageEntry(page); }
    void WriteBeginCopy() { m_pModel->WriteBeginCopy(); }
    void WriteEndCopy() { m_pModel->WriteEndCopy(); }
    void WriteMkdir(const CString& folder) { m_pModel->WriteMkdir(folder); }
    void WriteCopyFile(const CString& file) { m_pModel->WriteCopyFile(file); }
    static int FindKeyword(const char* text) { return CSiteTree::FindKeyword(text); }
    static CString GetKeywordName(int id) { return CSiteTree::GetKeywordName(id); }
    int GetPageImage(int pageType) const { return m_pModel->GetPageImage(pageType); }
    int GetNextPageNumber() const { return m_pModel->GetNextPageNumber(); }

    // The control's item of a model item, and back.
    wxTreeItemId ItemOf(HSITEITEM item) const;
    HSITEITEM ModelItemOf(const wxTreeItemId& id) const;
    CWebIndexPage* GetPage(const wxTreeItemId& id) const;
    // True while the control follows a change the program made in the model (not the user).
    bool IsFollowingModel() const { return m_bSyncing; }

private:
    void Init(CSiteTree* model);
    void BuildImageList();
    void AddSubtree(HSITEITEM item);
    // The item's picture in the list: its page's kind, with the padlock when the page is secured.
    static int ShownImage(HSITEITEM item);

    void OnItemInserted(HSITEITEM item) override;
    void OnItemDeleting(HSITEITEM item) override;
    void OnAllItemsDeleting() override;
    void OnItemChanged(HSITEITEM item) override;
    void OnSelectionChanged(HSITEITEM item) override;
    void OnExpandChanged(HSITEITEM item) override;
    void OnEnsureVisible(HSITEITEM item) override;
    void OnSetRedraw(bool redraw) override;
    void OnModelDestroyed() override;

    void OnSelChanged(wxTreeEvent& event);
    void OnExpanded(wxTreeEvent& event);
    void OnCollapsed(wxTreeEvent& event);
    void OnEndLabelEdit(wxTreeEvent& event);

    std::unique_ptr<CSiteTree> m_ownModel;
    CSiteTree* m_pModel = nullptr;
    bool m_bHasImages = false;
    wxTreeItemId m_hidden; // the hidden root above the top-level pages
    std::unordered_map<HSITEITEM, wxTreeItemId> m_ids;
    bool m_bCreated = false;
    bool m_bSyncing = false; // set while the control follows the model
    bool m_bFromUi = false;  // set while the model follows the user
    int m_nFrozen = 0;
};
