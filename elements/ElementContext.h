#pragma once
// What the element writers take from the application around them: the path of the document
// active in the application, which tells a script page (written without entity encoding) from
// an HTML page. The editor sets it as the active document changes; a test sets it directly.
// Anchor names and the paragraph styles' base sizes belong to each page, not to this context.

#include "platform/core/CString.h"

class CElementContext
{
public:
    // The one context of the program.
    static CElementContext& Get();

    // Path of the document active in the application ("" when none).
    CString m_activeDocumentPath;
};
