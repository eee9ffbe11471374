#pragma once
// Loading and saving a page as the page editor does (framesets first, then forms and their
// controls), in memory.

#include <string>

#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"
#include "elements/form/FormElementFactory.h"
#include "elements/frames/FramesetElement.h"

// `scriptPage`: written as a server-script page is, its text as it stands.
inline std::string SaveThroughEditor(const std::string& bytes, bool scriptPage = false)
{
    // The factories outlive the page: a frame set reads its factory when it goes.
    CFormElementFactory forms;
    CFramesFactory frames(&forms);
    CHTMLDoc page;
    page.m_pFactory = &frames;
    page.LoadBuffer(bytes);
    CMemoryHtmlFormatter out;
    out.m_bScriptPage = scriptPage;
    page.WriteHtml(out);
    return out.Take();
}

// Loads the page file and saves it as `out`, as the page editor's Open and Save do.
inline bool RoundTripFile(const CString& in, const CString& out, CString* error)
{
    // The factories outlive the page: a frame set reads its factory when it goes.
    CFormElementFactory forms;
    CFramesFactory frames(&forms);
    CHTMLDoc page;
    page.m_pFactory = &frames;
    if (!frames.LoadPage(page, in, error)) return false;
    return page.SaveFile(out, error);
}
