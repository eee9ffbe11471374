#pragma once
// The program's one way of asking the user: a message box with the Windows button and icon
// flags (MB_*), answering IDOK, IDCANCEL, IDYES, IDNO ... The desktop program installs a handler
// that shows a wxMessageDialog; tests install a scripted responder; tools without a handler get
// the text on standard error and the box's default answer.

#include <functional>

#include "platform/core/CString.h"

struct MessageBoxRequest
{
    CString text;
    CString caption; // empty: the program's name
    UINT type = MB_OK;
    UINT helpId = 0;
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Shows a message box and returns the button pressed.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
// The text is taken from the string table.
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = UINT(-1));
// With a caption of its own.
int ShowMessageBox(const char* text, const char* caption, UINT type = MB_OK);

// Installs the handler and returns the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// True while one of the program's own message boxes is up (help is not started then).
bool IsMessageBoxActive();

// The answer a box gives when nobody is asked: the default button of its type.
int DefaultMessageBoxAnswer(UINT type);
