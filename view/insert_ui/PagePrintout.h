#pragma once
// File > Print and File > Print Preview of the page view through the toolkit's printing: the
// print dialog, the page loop and the preview frame are the toolkit's; every sheet is drawn by
// the window-free page printer at the sheet's resolution.

#include <functional>
#include <memory>

#include <wx/print.h>

#include "platform/core/CString.h"
#include "view/commands/PageCommand.h"

class CPagePrinter;
class CPageView;

class CPagePrintout : public wxPrintout
{
public:
    // `path`: the page's file (the header's title when the page has none).
    CPagePrintout(CPageView& view, const CString& path);
    ~CPagePrintout() override;

    void OnPreparePrinting() override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void OnEndPrinting() override;

    // The sheet's printable area in pixels at 96 per inch, from the device's page size.
    wxSize GetSheetSize() const { return m_sheet; }

private:
    CPageView& m_view;
    CString m_strPath;
    std::unique_ptr<CPagePrinter> m_printer;
    wxSize m_sheet{0, 0};
    int m_nPages = 0;
};

// The printer and settings the print dialog starts from: what the last print chose.
wxPrintData& PagePrintData();
// File > Print: the print dialog, then the job. False when it was cancelled or failed.
bool PrintPageView(wxWindow* parent, CPageView& view, const CString& path);
// File > Print Preview: the toolkit's preview frame over the page.
void PreviewPageView(wxWindow* parent, CPageView& view, const CString& path);

// File > Print (57607) and File > Print Preview (57609) as page-view commands: `parent` answers
// the window the dialogs belong to, `path` the page's file.
CPageCommandList GetPrintCommands(std::function<wxWindow*()> parent, std::function<CString(const CPageView&)> path);
