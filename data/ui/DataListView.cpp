/*
 * Shows a table's records through a list model and runs the record editor on them. ShowTable opens
 * the model, makes one list column per model column and sets the row count; wx then calls back
 * OnGetItemText and OnGetItemAttr for the rows it paints. Menu, double click and Delete key all
 * end in DoCommand, which turns the selected row into a record number, hands it to RunEditor and
 * reloads.
 */
#include "data/ui/DataListView.h"

#include <wx/menu.h>
#include <wx/settings.h>

#include "data/SharedCode4.h"
#include "data/ui/UpdateRecordsDlg.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"

CDataListView::CDataListView(wxWindow* parent, wxWindowID id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL | wxBORDER_THEME),
      m_model(std::make_unique<CTableListModel>(GetSharedCode4()))
{
    m_deletedAttr.SetTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &CDataListView::OnRightClick, this);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { DoCommand(kProperties); });
    Bind(wxEVT_KEY_UP, &CDataListView::OnKeyUp, this);
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        // The popup's ids 1 to 4 arrive here. An id in the range without a command, such as 5,
        // gets DoCommand's warning; ids outside it are skipped so that other handlers still see
        // them.
        if (event.GetId() >= 1 && event.GetId() <= 32828)
            DoCommand(event.GetId());
        else
            event.Skip();
    });
}

CDataListView::~CDataListView() = default;

bool CDataListView::ShowTable(const CString& tablePath, const CString& dbFolder, CString* why)
{
    m_strTablePath = tablePath;
    m_strDbFolder = dbFolder;
    // Drops the old columns along with the rows; otherwise a second table's columns would be
    // appended to the first's.
    ClearAll();
    if (!m_model->Open(tablePath, dbFolder, why)) {
        // With no rows the control asks for no cells of a table that did not open.
        SetItemCount(0);
        return false;
    }
    for (int c = 0; c < m_model->ColumnCount(); ++c)
        AppendColumn(ToWx(m_model->ColumnTitle(c)), wxLIST_FORMAT_LEFT, 120);
    SetItemCount(m_model->RowCount());
    Refresh();
    return true;
}

void CDataListView::Reload()
{
    const long top = GetTopItem();
    m_model->Refresh();
    SetItemCount(m_model->RowCount());
    // The table may have become shorter: with row 40 on top before and 30 rows now, row 29 is
    // brought into view.
    if (m_model->RowCount() > 0) EnsureVisible(std::min(top, m_model->RowCount() - 1));
    Refresh();
}

wxString CDataListView::OnGetItemText(long item, long column) const
{
    return ToWx(m_model->CellText(item, static_cast<int>(column)));
}

wxListItemAttr* CDataListView::OnGetItemAttr(long item) const
{
    // The control receives a pointer, so the attribute is a member that outlives the call; null
    // means the normal look.
    return m_model->IsRowDeleted(item) ? &m_deletedAttr : nullptr;
}

long CDataListView::FirstSelected() const
{
    return GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

CString CDataListView::GetSelectedItemId() const
{
    const long row = FirstSelected();
    return row < 0 ? CString() : m_model->CellText(row, m_idColumn);
}

void CDataListView::DoCommand(int operation)
{
    if (operation < kAdd || operation > kProperties) {
        AfxMessageBox(LoadResString(61482), MB_OK);
        return;
    }
    const long row = FirstSelected();
    if (row < 0 || operation == kAdd || operation == kInsert) {
        RunEditor(0, false);
    } else {
        RunEditor(m_model->RecordOfRow(row), operation == kDelete);
    }
    Reload();
}

void CDataListView::RunEditor(long recno, bool deleting)
{
    // The editor opens the table on its own handle; this one lets go of it meanwhile so that a
    // pack at the editor's end is not kept from rewriting the file.
    m_model->Close();
    {
        // The block destroys the editor before ShowTable opens the table again.
        CUpdateRecordsDlg editor(m_strTablePath, this, CString(), m_strDbFolder);
        if (recno <= 0)
            editor.StartWithNewRecord();
        else if (deleting)
            editor.StartDeleting(recno);
        else
            editor.StartAtRecord(recno);
        editor.DoModal();
    }
    ShowTable(m_strTablePath, m_strDbFolder);
}

void CDataListView::OnRightClick(wxListEvent& event)
{
    wxMenu menu;
    menu.Append(kAdd, "&Add");
    menu.Append(kInsert, "&Insert");
    menu.Append(kDelete, "&Delete");
    menu.AppendSeparator();
    menu.Append(kProperties, "&Properties");
    PopupMenu(&menu, event.GetPoint());
}

void CDataListView::OnKeyUp(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_DELETE)
        DoCommand(kDelete);
    else
        event.Skip();
}
