#include "ui/base/PreferenceSht.h"

#include "ui/base/AppHooks.h"
#include "ui/base/HelpRouting.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"

CPreferenceSht::CPreferenceSht(const char* caption, wxWindow* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage)
{
}

BOOL CPreferenceSht::OnCommand(int id)
{
    if (id == IDOK) {
        if (GetServerMode() == 0) ShowMessageBox(LoadResString(24), "Stavemark", MB_OK | MB_ICONEXCLAMATION);
        // A page that refuses to be left keeps the sheet open, so nothing is lost unsaved.
        CPropertyPage* page = GetActivePage();
        if (page && !page->OnKillActive()) return TRUE;
        if (page) page->OnOK();
        EndDialog(IDOK);
        return TRUE;
    }
    return CPropertySheet::OnCommand(id);
}
