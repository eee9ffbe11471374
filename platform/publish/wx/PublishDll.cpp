#include "platform/publish/PublishDll.h"

#include <wx/app.h>

#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "platform/publish/PublishStrings.h"
#include "platform/publish/Publisher.h"
#include "platform/publish/wx/PublishProgressDlg.h"
#include "platform/publish/wx/WebPropertiesDlg.h"

namespace {

wxWindow* Parent()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

bool CheckWebFolder(const CString& webFolder, const CString& caption)
{
    if (!webFolder.IsEmpty() && FolderExists(webFolder)) return true;
    CString text;
    text.Format(LoadResString(IDS_PUBLISH_BAD_WEB), webFolder.c_str());
    ShowMessageBox(text, caption, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

} // namespace

int DLL_PUBLISH_WebPropertiesDataEdit(const char* /*installFolder*/, const char* webFolder, const char* siteName,
                                      const char* caption)
{
    const CString web = ToSlashes(CString(webFolder));
    const CString title(caption);
    if (!CheckWebFolder(web, title)) return -1;
    CWebPropertiesDlg dlg(Parent(), web, CString(siteName), title);
    return dlg.ShowModal() == wxID_OK ? IDOK : IDCANCEL;
}

int DLL_PUBLISH_Publish(const char* installFolder, const char* webFolder, const char* siteName, const char* caption)
{
    const CString web = ToSlashes(CString(webFolder));
    const CString title(caption);
    if (!CheckWebFolder(web, title)) return PUBLISH_RESULT_FAILED;

    CPublishProperties props = CPublishProperties::Load(web);
    CString reason;
    if (!props.Validate(reason)) {
        // Nothing to publish to yet: let the user set it up and go on when they do.
        ShowMessageBox(LoadResString(IDS_PUBLISH_SET_TARGET_FIRST), title, MB_OK | MB_ICONINFORMATION);
        if (DLL_PUBLISH_WebPropertiesDataEdit(installFolder, webFolder, siteName, caption) != IDOK)
            return PUBLISH_RESULT_NOT_SET_UP;
        props = CPublishProperties::Load(web);
    }

    CPublishResult result;
    {
        CString progressTitle = LoadResString(IDS_PUBLISH_PROGRESS_TITLE);
        if (siteName && *siteName) progressTitle += CString(" - ") + siteName;
        CPublishProgressDlg progress(Parent(), progressTitle);
        result = CPublisher(web, props).Run(progress.Callback());
    }

    const UINT icon = result.outcome == CPublishResult::Failed ? MB_ICONEXCLAMATION : MB_ICONINFORMATION;
    ShowMessageBox(result.Summary(), title, MB_OK | icon);
    switch (result.outcome) {
    case CPublishResult::Done: return PUBLISH_RESULT_DONE;
    case CPublishResult::UpToDate: return PUBLISH_RESULT_UP_TO_DATE;
    case CPublishResult::Cancelled: return PUBLISH_RESULT_CANCELLED;
    case CPublishResult::Failed: break;
    }
    return PUBLISH_RESULT_FAILED;
}
