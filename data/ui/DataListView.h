#pragma once
// CDataListView: a table's records as a report list. The list is virtual: it asks for the cells
// of the rows it draws, so a table of any size opens at once. Its commands (popup menu, double
// click, the Delete key) run the record editor on the chosen record; a derived view (the store's
// catalogue) replaces DoCommand's editor with its own.

#include <memory>

#include <wx/listctrl.h>

#include "data/TableListModel.h"

class CDataListView : public wxListCtrl
{
public:
    enum { kAdd = 1, kDelete = 2, kInsert = 3, kProperties = 4 };

    CDataListView(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~CDataListView() override;

    // Shows a table of `dbFolder`; false (with the reason) when it cannot be opened.
    bool ShowTable(const CString& tablePath, const CString& dbFolder, CString* why = nullptr);
    // Reads the table again (after the editor changed it).
    void Reload();

    // 1 Add, 2 Delete, 3 Insert, 4 Properties; anything else is refused with a warning.
    virtual void DoCommand(int operation);
    // The text of the id column of the first selected row, or empty.
    CString GetSelectedItemId() const;
    void SetIdColumn(int column) { m_idColumn = column; }

    CTableListModel& Model() { return *m_model; }
    const CString& TablePath() const { return m_strTablePath; }

protected:
    wxString OnGetItemText(long item, long column) const override;
    wxListItemAttr* OnGetItemAttr(long item) const override;
    // Runs the record editor: on a new record (recno 0), on a record, or deleting it.
    virtual void RunEditor(long recno, bool deleting);
    long FirstSelected() const;

private:
    void OnRightClick(wxListEvent& event);
    void OnKeyUp(wxKeyEvent& event);

    std::unique_ptr<CTableListModel> m_model;
    CString m_strTablePath;
    CString m_strDbFolder;
    int m_idColumn = 0;
    mutable wxListItemAttr m_deletedAttr;
};
