#pragma once
// The window side of the store logic's decisions: each put to the user as the message box it has
// always been, with the same text, buttons and icon.

#include "platform/core/UserPrompt.h"

// Answers the decisions of the catalogue tree and of the product options.
CUserRequests& StoreBoxes();
