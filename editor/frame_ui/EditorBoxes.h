#pragma once
// The window side of the page editor's decisions: each put to the user as the message box it has
// always been, with the same text, caption, buttons and icon.

#include "platform/core/UserPrompt.h"

// Answers the page file session's save question and the page commands' questions (deleting a
// table's row or column, or a comment).
CUserRequests& EditorBoxes();
