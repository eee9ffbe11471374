#pragma once
// The window side of the page commands' decisions and of what they tell before a dialog: each
// put to the user as the message box it has always been, with the same text, buttons and help id.

#include "site/designer/AddPageUi.h"

// Answers the decisions of adding, importing and removing pages (and of removing a package's
// files) with message boxes, and shows what a command told before its next dialog.
CAddPageRequests& AddPageBoxes();
