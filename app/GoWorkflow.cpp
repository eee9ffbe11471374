/*
 * Decides command enablement and title texts from values passed in, without keeping state.
 * IsWebOpen looks at the disk on every call, so the commands that depend on it follow the index
 * file as it appears or vanishes.
 */
#include "app/GoWorkflow.h"

#include "app/CommandIds.h"
#include "platform/core/Paths.h"

BOOL IsWebOpen(const CString& webFolder, const CString& styleName)
{
    if (webFolder.IsEmpty() || styleName.IsEmpty()) return FALSE;
    CString index;
    if (!ResolvePath(JoinPath(webFolder, "webindex.web"), index)) return FALSE;
    long long size = 0, mtime = 0;
    return GetFileInfo(index, size, mtime) && size > 0 && FileExists(index) ? TRUE : FALSE;
}

BOOL IsWebOpen(const WebState& state)
{
    return IsWebOpen(state.webFolder, state.styleName);
}

bool IsFrameCommandEnabled(int id, const WebState& state, const GoStepAvailability& available, bool* known)
{
    // `known` separates a disabled command from a foreign one: ID_FILE_SAVE gives false with known
    // true, an unlisted id gives false with known false.
    if (known) *known = true;
    switch (id) {
    case ID_GO_SELECT_STYLE: return available.selectStyle && !state.webFolder.IsEmpty();
    // Building asks for the data folder and the style but not for an open web, so it does not need
    // an existing "webindex.web".
    case ID_GO_BUILD_WEB: return available.buildWeb && !state.dataFolder.IsEmpty() && !state.styleName.IsEmpty();
    case ID_GO_DEFINE_DATA: return available.defineData && IsWebOpen(state);
    case ID_GO_PREVIEW_WEB:
    case ID_WYSIWYG_EDITOR: return available.previewWeb && IsWebOpen(state);
    case ID_GO_PUBLISH_WEB:
    case ID_FILE_WEB_PROPERTIES: return available.publishWeb && IsWebOpen(state);
    case ID_EDITOR_HELP: return IsWebOpen(state);
    case ID_POPUP_WIZARD:
    case ID_INSERT_HORIZONTAL_LINE:
    case ID_HELP_FINDER:
    case ID_HELP:
    case ID_DEFAULT_HELP: return true;
    case ID_FILE_SAVE: return false;
    // Each only when it has something to act on.
    case ID_FILE_SAVE_AS: return state.galleryOpen == 0 && state.pageOpen;
    // Only the folder has to be set, so a web whose index is missing can still be closed.
    case ID_FILE_CLOSE_WEB: return available.webCommands && state.galleryOpen == 0 && !state.webFolder.IsEmpty();
    case ID_FILE_NEW_WEB:
    case ID_FILE_OPEN_WEB: return available.webCommands;
    default:
        if (known) *known = false;
        return false;
    }
}

CString MakeTitleText(const CString& appTitle, const CString& text)
{
    CString title;
    title.Format("%s - %s", appTitle.c_str(), text.c_str());
    return title;
}

CString MakeWebTitle(const CString& appTitle, const CString& webFolder)
{
    CString folder = webFolder;
    // Strips all trailing separators: "/webs/shop//" becomes "/webs/shop", while "/" becomes empty
    // and yields the application title alone.
    while (!folder.IsEmpty() && (folder.Right(1) == "/" || folder.Right(1) == "\\"))
        folder = folder.Left(folder.GetLength() - 1);
    return folder.IsEmpty() ? appTitle : MakeTitleText(appTitle, folder);
}

CString MakeUpdatedTitle(const CString& appTitle, const CString& webFolder, const CString& text)
{
    CString folder = webFolder;
    // Takes off a single separator, unlike MakeWebTitle, and an empty folder still leaves its
    // place between the dashes.
    if (!folder.IsEmpty() && (folder.Right(1) == "/" || folder.Right(1) == "\\"))
        folder = folder.Left(folder.GetLength() - 1);
    CString last = text;
    // The search runs from the end, so "page.htm?a?b" becomes "page.htm?a"; text without '?' is
    // kept whole.
    const int question = last.ReverseFind('?');
    if (question >= 0) last = last.Left(question);
    CString title;
    title.Format("%s - %s - %s", appTitle.c_str(), folder.c_str(), last.c_str());
    return title;
}
