#pragma once
// How the window-free libraries speak to the user without showing anything themselves: what a
// step has to say comes back as a CUserResult, and what it must ask (or tell while it goes on)
// goes through the CUserPrompt its caller hands in. The window layer answers with message
// boxes (MessageBoxPrompt()); a test answers from a table and keeps the questions; work off the
// window's thread keeps them for later.

#include "platform/core/CString.h"
#include "platform/core/MessageBox.h"

// The outcome of a step: a code (0 done; any other is the step's own reason) and the text the
// user is to read (may be empty, also when done).
struct CUserResult
{
    int code = 0;
    CString text;

    bool ok() const { return code == 0; }
    static CUserResult Done(const CString& text = CString()) { return {0, text}; }
    static CUserResult Failed(const CString& text, int code = 1) { return {code, text}; }
};

// Puts a question or a notice to the user: the request carries the text, the caption, the
// buttons and icon (MB_*) as a message box would; the answer is the button chosen (IDOK, IDYES,
// IDNO, IDCANCEL ...).
class CUserPrompt
{
public:
    virtual ~CUserPrompt() = default;
    virtual int Ask(const MessageBoxRequest& request) = 0;

    // A text with buttons (MB_OK: a notice), the program's name as caption.
    int AskText(const CString& text, UINT type = MB_OK);
    // The text from the string table; its id is the help id, as for a box of that string.
    int AskString(UINT stringId, UINT type = MB_OK);
    // With a caption of its own.
    int AskCaptioned(const CString& text, const CString& caption, UINT type = MB_OK);
};

// The window layer's prompt: each request becomes a message box (through the handler the
// program installs), with the button pressed as the answer. Not for the window-free libraries.
CUserPrompt& MessageBoxPrompt();

// Answers every request with its default button and keeps nothing: for callers with nobody to
// ask (a tool's run, or a step whose notices are not wanted).
CUserPrompt& DefaultAnswerPrompt();
