#pragma once
// What the element writers and the anchor-name operations take from the application around
// them: the anchor-name list of the page shown in the active editor view, the path of the
// active document, and the entity encoder that text and attribute values pass through.
// The editor sets these as its active view and document change; a test sets them directly.
// Nothing here is owned.

#include "platform/core/CString.h"

#include <list>

class CElementContext
{
public:
    // The one context of the program.
    static CElementContext& Get();

    // The anchor names of the page in the active editor view (null: no page is active, the
    // name operations then do nothing).
    std::list<CString>* m_pActiveNameList = nullptr;
    // Path of the document active in the application ("" when none).
    CString m_activeDocumentPath;
    // The base HTML size (1..7) of a row of the application's paragraph style table: the place
    // of the row's point size in 8, 10, 12, 14, 18, 24, 36, or 0. Null answers 0 for every row.
    int (*m_pStyleBaseSize)(int paragraphStyle) = nullptr;

    int StyleBaseSize(int paragraphStyle) const { return m_pStyleBaseSize ? m_pStyleBaseSize(paragraphStyle) : 0; }
};
