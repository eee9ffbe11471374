#include "data/ui/DataUi.h"

#include <wx/xrc/xmlres.h>

#include "ui/base/DialogIds.h"
#include "data/ui/DefineDataDlg.h"
#include "platform/core/Paths.h"

extern void InitDataXmlResource();

void InitDataDialogResources()
{
    static bool loaded = false;
    if (loaded) return;
    wxXmlResource::Get()->InitAllHandlers();
    InitDataXmlResource();
    loaded = true;
}

bool RunDefineData(wxWindow* parent, const CString& webFolder)
{
    CDefineDataDlg dialog(parent, AddTrailingSlash(webFolder) + "db/");
    return dialog.DoModal() == IDOK;
}
