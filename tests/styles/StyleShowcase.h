#pragma once
// A web made from one shipped style, the way the program makes one: the style is copied into an
// installation folder, its images into the web as the "default_" images, and a home page is made
// from the style's page with every banner and button image named after its page (home_banner.gif,
// aboutus_menu.gif, ...) as the page generator names them. Then the style graphics run over the
// web and draw the page and menu texts onto those images.

#include <vector>

#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"

// The graphics of a style, in the order an image source is classified.
extern const char* const kStyleGraphicSuffixes[7];

struct StyleShowcase
{
    CString installFolder; // ends in "/"
    CString webFolder;     // installFolder + "web/"
    CString pagePath;      // webFolder + "home.html"
    // Each drawn image of the page (file name in the web) with the blank image it was drawn on.
    struct DrawnImage
    {
        CString suffix;
        CString file;
        CString blank;
        CString text;
    };
    std::vector<DrawnImage> drawn;
    // What building it told (a copy that failed, a picture the graphics step could not read).
    CUserResult told;
};

// The graphic suffix of an image source ("_banner", "_submenuon", ...), or empty.
CString GraphicSuffixOf(const CString& source);

// Copies the files of `style` from `shippedFolder` (ending in "/") into installFolder + "styles/".
bool CopyShippedStyle(const CString& shippedFolder, const CString& installFolder, const CString& style);

// Builds the showcase web in `installFolder` (ending in "/"). False when a step fails.
bool BuildStyleShowcase(const CString& shippedFolder, const CString& installFolder, const CString& style,
                        StyleShowcase& out);
