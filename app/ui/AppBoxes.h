#pragma once
// The window side of the application logic's decisions: each put to the user as the message box
// it has always been, with the same text, buttons and icon.

#include "platform/core/UserPrompt.h"

// Answers the decisions of the start-up's search for the installation folder and of Remove in the
// Open Web dialog.
CUserRequests& AppBoxes();
