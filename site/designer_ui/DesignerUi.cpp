/*
 * Runs the designer's dialogs and turns each result into TRUE or FALSE. Each method copies the
 * caller's values into a local dialog, runs it modally and hands results back only after OK, so a
 * cancelled dialog leaves the caller's variables untouched.
 */
#include "site/designer_ui/DesignerUi.h"

#include <wx/filedlg.h>

#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "site/designer/PagesStrings.h"
#include "site/designer_ui/AddPageDlg.h"
#include "site/designer_ui/DesignWebPageProps.h"
#include "site/designer_ui/NewWebPageDlg.h"

BOOL CDesignerUi::AskPlace(BOOL secureHome, BOOL adminHome, BOOL currentPage, int& place)
{
    CAddPageDlg dlg(m_pParent);
    dlg.m_bSecureHome = secureHome;
    dlg.m_bAdminHome = adminHome;
    dlg.m_bCurrentPage = currentPage;
    if (dlg.DoModal() != IDOK) return FALSE;
    place = dlg.m_nPosition;
    return TRUE;
}

// The type number doubles as the string-table id of the type's name, which the dialog loads as its
// label and as the base of proposed names. An empty title or baseName asks for a proposal.
BOOL CDesignerUi::AskNewPage(int type, CString& title, CString& baseName)
{
    CNewWebPageDlg dlg(m_pParent, m_strWebFolder);
    dlg.m_nTypeId = static_cast<UINT>(type);
    dlg.m_strTitle = title;
    dlg.m_strFileName = baseName;
    if (dlg.DoModal() != IDOK) return FALSE;
    title = dlg.m_strTitle;
    baseName = dlg.m_strFileName;
    return TRUE;
}

BOOL CDesignerUi::AskImportFiles(const CString& folder, std::vector<CString>& files)
{
    // The stored filter ends in the class library's "||"; wx wants none.
    CString filter = LoadResString(IDS_PAGES_IMPORT_FILTER);
    // Strips every trailing bar, so "*.htm||" becomes "*.htm"; the length test comes first and
    // also ends the loop on an empty filter.
    while (filter.GetLength() > 0 && filter[filter.GetLength() - 1] == '|')
        filter = filter.Left(filter.GetLength() - 1);
    wxFileDialog dlg(m_pParent, ToWx(LoadResString(IDS_PAGES_IMPORT_TITLE)), ToWx(folder), wxString(), ToWx(filter),
                     wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK) return FALSE;
    wxArrayString paths;
    dlg.GetPaths(paths);
    files.clear();
    for (const wxString& p : paths)
        files.push_back(FromWx(p));
    return files.empty() ? FALSE : TRUE;
}

BOOL CDesignerUi::EditProperties(HSITEITEM item)
{
    CWebIndexPage* page = item ? item->GetPage() : nullptr;
    if (!page) return FALSE;
    CDesignWebPageProps sheet("Page Properties", m_pParent, 0, m_strWebFolder);
    sheet.m_pPage = page;
    sheet.m_pParentPage = item->GetParent() ? item->GetParent()->GetPage() : nullptr;
    // Home is the first item at the top level: no parent and index 0.
    sheet.m_bIsHome = !item->GetParent() && item->GetIndex() == 0;
    sheet.LoadFromPage();
    if (sheet.DoModal() != IDOK) return FALSE;
    sheet.SaveToPage();
    return TRUE;
}
