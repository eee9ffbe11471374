#pragma once
// The window side of the table logic's decisions: each put to the user as the message box(es)
// it has always been, with the same text, buttons and icon.

#include "platform/core/UserPrompt.h"

// Answers the decisions of the table design, the import run and the table converter.
CUserRequests& DataBoxes();
