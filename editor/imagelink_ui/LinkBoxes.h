#pragma once
// The window side of the image and link models: the open web they work in, and their decisions
// and notices shown as the message boxes the user knows.

#include "editor/imagelink/SiteLinks.h"

// The open web, the installation folder and the active page, as the program holds them now.
SiteLinkContext CurrentSiteLinkContext();

// Puts the models' decisions to the user, each as its message box.
CUserRequests& ImageLinkBoxes();
