#pragma once
// The program's one way of asking the user: a message box with the Windows button and icon
// flags (MB_*), answering IDOK, IDCANCEL, IDYES, IDNO ... The desktop program installs a handler
// that shows a wxMessageDialog; tests install a scripted responder; tools without a handler get
// the text on standard error and the box's default answer.

#include <functional>
#include <vector>

#include "platform/core/CString.h"

struct MessageBoxRequest
{
    CString text;
    CString caption; // empty: the program's name
    UINT type = MB_OK;
    UINT helpId = 0;
    bool utf8 = false; // the text is UTF-8: it quotes text the program's code page cannot hold
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Shows a message box and returns the button pressed.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
// The text is taken from the string table.
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = UINT(-1));
// A text in UTF-8 (what the user typed, quoted as typed).
int Utf8MessageBox(const char* utf8Text, UINT type = MB_OK);
// With a caption of its own.
int ShowMessageBox(const char* text, const char* caption, UINT type = MB_OK);

// Installs the handler and returns the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// True while one of the program's own message boxes is up (help is not started then).
bool IsMessageBoxActive();

// While one lives on a thread, the boxes asked for on that thread are not shown but kept, each
// answered with its default button: work done on a worker thread keeps its messages for the
// thread that owns the window, which shows them afterwards in their order.
class CHeldMessageBoxes
{
public:
    CHeldMessageBoxes();
    ~CHeldMessageBoxes();
    CHeldMessageBoxes(const CHeldMessageBoxes&) = delete;
    CHeldMessageBoxes& operator=(const CHeldMessageBoxes&) = delete;
    // The boxes kept so far, handed over (the list is empty afterwards).
    std::vector<MessageBoxRequest> Take();

private:
    std::vector<MessageBoxRequest> m_held;
    CHeldMessageBoxes* m_pOuter;
};
// Shows a kept box as it would have been shown.
int ShowMessageBoxRequest(const MessageBoxRequest& request);

// The answer a box of `type` gives when it was closed with `answer`: on a Yes/No box, whatever
// is not Yes (Esc, the close button) is No. Every shown box's answer passes through it.
int AnswerOfClosedBox(UINT type, int answer);

// The answer a box gives when nobody is asked: the default button of its type.
int DefaultMessageBoxAnswer(UINT type);
