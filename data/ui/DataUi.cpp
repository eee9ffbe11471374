/*
 * Loads the layouts of the data dialogs and runs Define Data modally over the web's "db/" folder,
 * reporting whether it ended with OK.
 */
#include "data/ui/DataUi.h"


#include "ui/base/DialogIds.h"
#include "data/ui/DefineDataDlg.h"
#include "platform/core/Paths.h"
#include "ui/base/XrcResources.h"

extern void InitDataXmlResource();

void InitDataDialogResources()
{
    LoadXrcResources(InitDataXmlResource);
}

bool RunDefineData(wxWindow* parent, const CString& webFolder)
{
    CDefineDataDlg dialog(parent, AddTrailingSlash(webFolder) + "db/");
    return dialog.DoModal() == IDOK;
}
