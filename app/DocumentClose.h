#pragma once
// What closing a style-selection or site-designer document decides: a changed site tree is
// written out and its pages regenerated, unless the whole program is closing.

#include "ui/base/SiteDesignerClose.h"

// Runs before the document goes. `designer` is the document's first view when that is the site
// designer, else null; `programClosing` is the main frame's closing flag.
void PrepareDocumentClose(ISiteDesignerClose* designer, bool programClosing);
