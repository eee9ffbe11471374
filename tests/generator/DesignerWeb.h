#pragma once

#include <vector>
// A small web for the designer's tests: an installation folder holding the shipped "meadow"
// style, a web folder set up the way choosing that style sets it up ("default.sty",
// "default_html.html" and the "default_" images), and a site tree of a home page, two children
// and one grandchild.

#include <memory>

#include "platform/core/CString.h"
#include "site/SiteTree.h"

struct DesignerWeb
{
    CString install; // ends in "/"
    CString web;     // install + "web/"
    std::unique_ptr<CSiteTree> tree;
    HSITEITEM home = nullptr;     // "Acme Trading", home.html: own menu, own banner
    HSITEITEM about = nullptr;    // image entry with a body link
    HSITEITEM products = nullptr; // text entry, secured, link parameters and a link-back text
    HSITEITEM widgets = nullptr;  // below products, image entry
};

std::unique_ptr<CWebIndexPage> MakePage(int type, const char* title, const char* htmlFile, int menuItem);

// Builds the web in `folder` (ending in "/"). With `pageFiles` each page's file is a copy of the
// fixture page "generator/page.html". False when a step fails.
bool MakeDesignerWeb(const CString& folder, DesignerWeb& out, bool pageFiles);
// The web with its page files in a folder of its own, `name`, made below `parent` (ending in "/").
bool MakeDesignerWebBelow(const CString& parent, const char* name, DesignerWeb& out);

// Every item of the tree, in depth-first order.
std::vector<HSITEITEM> TreeItems(const CSiteTree& tree);

// The hidden entries of a folder (a save's temporary files are hidden).
int HiddenEntries(const CString& folder);

// The bytes of a file ("" when it cannot be read).
std::string FileBytes(const CString& path);
