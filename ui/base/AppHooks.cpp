/*
 * Keeps the application's callbacks in one process-wide Hooks object and forwards requests to
 * them. Each setter goes through swapIn, which stores the new hook and hands back the old one for
 * a later restore. The callers test their std::function first, because calling an empty one throws
 * std::bad_function_call, and fall back to false, 0 or an empty string.
 */
#include "ui/base/AppHooks.h"

#include <utility>

#include "platform/core/MessageBox.h"

namespace {

struct Hooks
{
    AppHelpHandler help;
    OpenWebFolderSource webFolder;
    ServerModeSource serverMode;
    WebPagePicker pagePicker;
    WelcomeDialogRunner welcomeDialog;
    IEditorSessionHost* editorSession = nullptr;
};

Hooks& hooks()
{
    // Built on first use, so a setter called during another file's static initialisation still
    // finds a constructed object.
    static Hooks h;
    return h;
}

template <typename T> T swapIn(T& slot, T value)
{
    // The old value must leave the slot before the new one overwrites it. For the raw editor
    // session pointer the move is a plain copy; nothing is deleted.
    T old = std::move(slot);
    slot = std::move(value);
    return old;
}

} // namespace

AppHelpHandler SetAppHelpHandler(AppHelpHandler handler)
{
    return swapIn(hooks().help, std::move(handler));
}

bool AppWinHelp(DWORD data, UINT command)
{
    // Help over one of our own message boxes would open behind it, with the box still
    // waiting: the request is dropped instead.
    if (IsMessageBoxActive()) return false;
    const AppHelpHandler& h = hooks().help;
    if (!h) return false;
    h(data, command);
    return true;
}

OpenWebFolderSource SetOpenWebFolderSource(OpenWebFolderSource source)
{
    return swapIn(hooks().webFolder, std::move(source));
}

CString GetOpenWebFolder()
{
    const OpenWebFolderSource& s = hooks().webFolder;
    return s ? s() : CString();
}

ServerModeSource SetServerModeSource(ServerModeSource source)
{
    return swapIn(hooks().serverMode, std::move(source));
}

int GetServerMode()
{
    const ServerModeSource& s = hooks().serverMode;
    return s ? s() : 0;
}

WebPagePicker SetWebPagePicker(WebPagePicker picker)
{
    return swapIn(hooks().pagePicker, std::move(picker));
}

bool RunWebPagePicker(CString& path)
{
    const WebPagePicker& p = hooks().pagePicker;
    return p ? p(path) : false;
}

WelcomeDialogRunner SetWelcomeDialogRunner(WelcomeDialogRunner runner)
{
    return swapIn(hooks().welcomeDialog, std::move(runner));
}

bool RunWelcomeDialog(wxWindow* parent)
{
    const WelcomeDialogRunner& run = hooks().welcomeDialog;
    return run ? run(parent) : false;
}

IEditorSessionHost* SetEditorSessionHost(IEditorSessionHost* host)
{
    return swapIn(hooks().editorSession, host);
}

IEditorSessionHost* GetEditorSessionHost()
{
    return hooks().editorSession;
}
