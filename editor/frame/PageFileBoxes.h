#pragma once
// The window side of the page file session's decisions: the save question put to the user as the
// message box it has always been, with the same text, caption, buttons and icon.

#include "platform/core/UserPrompt.h"

// Answers the page file session's decisions.
CUserRequests& PageFileBoxes();
