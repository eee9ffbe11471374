/*
 * Wraps a publish in its dialogs and message boxes and turns the outcome into the integer code the
 * caller gets. Both publishing entry points take one path: the web folder is checked, the saved
 * properties are loaded, the properties dialog opens if they do not validate, and the publisher
 * then runs behind a progress window. A run that finds the site up to date can be repeated with
 * everything sent. No state is kept between calls; the properties dialog hands its settings to the
 * publisher through what it saves for the web folder.
 */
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

// Without an application object the dialogs get a null parent.
wxWindow* Parent()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

// Tells the user about a bad folder itself, so a caller has only to return its own failure code.
bool CheckWebFolder(const CString& webFolder, const CString& caption)
{
    if (!webFolder.IsEmpty() && FolderExists(webFolder)) return true;
    CString text;
    text.Format(LoadResString(IDS_PUBLISH_BAD_WEB), webFolder.c_str());
    ShowMessageBox(text, caption, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// The question before files are removed from the site names them: the first fifteen, then how
// many more, so that the box stays on the screen.
CString RemovalQuestion(const std::vector<CString>& files)
{
    constexpr std::size_t kListed = 15;
    CString list;
    for (std::size_t i = 0; i < files.size() && i < kListed; ++i)
        list += "    " + files[i] + "\n";
    // With 17 files the loop lists 15 and this line counts the other 2; with exactly 15 it is left
    // out.
    if (files.size() > kListed) {
        CString more;
        more.Format(LoadResString(IDS_PUBLISH_REMOVE_MORE), static_cast<int>(files.size() - kListed));
        list += more;
    }
    CString text;
    text.Format(LoadResString(IDS_PUBLISH_REMOVE_QUESTION), list.c_str());
    return text;
}

// The progress window is a local here, so it is gone before the caller shows its next message box,
// and a repeated run starts with a fresh one.
CPublishResult RunWithProgress(const CString& web, const CPublishProperties& props, const char* siteName,
                               const CPublishOptions& options)
{
    CString progressTitle = LoadResString(IDS_PUBLISH_PROGRESS_TITLE);
    if (siteName && *siteName) progressTitle += CString(" - ") + siteName;
    CPublishProgressDlg progress(Parent(), progressTitle);
    return CPublisher(web, props).Run(progress.Callback(), options);
}

} // namespace

// Returns -1 for a bad web folder, which keeps that case apart from IDOK and IDCANCEL.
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
    return PublishWebWithDialogs(installFolder, webFolder, siteName, caption, {});
}

int PublishWebWithDialogs(const char* installFolder, const char* webFolder, const char* siteName, const char* caption,
                          const PublishPrepareCallback& prepare)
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
        // The dialog saved its values for the web folder and did not touch props, so they must be
        // read again. Its Apply validates before it saves, hence no second check here.
        props = CPublishProperties::Load(web);
    }

    CPublishOptions options;
    options.prepare = prepare;
    // The title is captured by reference, which holds because both runs end before this function
    // returns.
    options.confirmRemoval = [&title](const std::vector<CString>& files) {
        return ShowMessageBox(RemovalQuestion(files), title, MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    CPublishResult result = RunWithProgress(web, props, siteName, options);
    if (result.outcome == CPublishResult::UpToDate) {
        // The manifest cannot know what was deleted or damaged on the host: the user can.
        if (ShowMessageBox(LoadResString(IDS_PUBLISH_SEND_ALL_QUESTION), title, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return PUBLISH_RESULT_UP_TO_DATE;
        options.sendAll = true;
        options.confirmRemoval = {}; // already answered
        result = RunWithProgress(web, props, siteName, options);
    }

    const UINT icon = result.outcome == CPublishResult::Failed ? MB_ICONEXCLAMATION : MB_ICONINFORMATION;
    ShowMessageBox(result.Summary(), title, MB_OK | icon);
    switch (result.outcome) {
    case CPublishResult::Done: return PUBLISH_RESULT_DONE;
    case CPublishResult::UpToDate: return PUBLISH_RESULT_UP_TO_DATE;
    case CPublishResult::Cancelled: return PUBLISH_RESULT_CANCELLED;
    // Leaves the switch for the shared return below, which also serves an outcome without a case
    // of its own.
    case CPublishResult::Failed: break;
    }
    return PUBLISH_RESULT_FAILED;
}
