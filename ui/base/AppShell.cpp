/*
 * Swaps and returns one shell pointer without ever deleting the shell.
 */
#include "ui/base/AppShell.h"

namespace {
IAppShell* g_shell = nullptr;
}

IAppShell* SetAppShell(IAppShell* shell)
{
    IAppShell* previous = g_shell;
    g_shell = shell;
    return previous;
}

IAppShell* GetAppShell()
{
    return g_shell;
}
