#pragma once
// The window side of the page wizards' decisions: each put to the user as the message box it has
// always been, with the same text, buttons and help id.

#include "platform/core/UserPrompt.h"

// Answers the decisions of the form wizard's finish.
CUserRequests& WizardBoxes();
