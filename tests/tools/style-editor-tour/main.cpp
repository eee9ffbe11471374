// style-editor-tour: walks the style sheet editor as a user would, on the real windows, and saves
// a picture of each window on the way, to look at:
//   style-editor-tour INSTALLFOLDER WEBFOLDER OUTFOLDER
// The web must have pages and a style. The tour opens the gallery, makes a new style "spring"
// (a banner text in its own font with a shadow, new page colours), and sets it as the web's
// style, which rebuilds the web's pages. Every message box is printed and answered Yes or OK.

#include <cstdio>

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/docview.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/textctrl.h>

#include "app/ui/MainFrame.h"
#include "app/ui/MosswickApp.h"
#include "app/ui/MosswickDoc.h"
#include "app/ui/MosswickView.h"
#include "app/ui/MultiDocTemplate.h"
#include "app/ui/Resources.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "site/gallery_ui/SplitterFrameStyle.h"
#include "site/gallery_ui/StyleList1.h"
#include "site/styles_ui/BannerTextProperties.h"
#include "site/styles_ui/StyleSheet.h"

namespace {

CString g_out;

void Pump()
{
    for (int i = 0; i < 20; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxMilliSleep(20);
        wxYield();
    }
}

// The window as the screen shows it.
void Snap(wxWindow* window, const char* name)
{
    window->Raise();
    window->Update();
    Pump();
    const wxRect r = window->GetScreenRect();
    // The X server's own picture of the screen: what a user sees, every child window included.
    const wxString command = wxString::Format("import -window root -crop %dx%d+%d+%d %s%s.png", r.width, r.height, r.x,
                                              r.y, g_out.c_str(), name);
    wxExecute(command, wxEXEC_SYNC);
    std::printf("picture %s.png\n", name);
}

int Answer(const MessageBoxRequest& request)
{
    std::printf("message: %s\n", request.text.c_str());
    const UINT buttons = request.type & 0xF;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}

// The user's work in the editor: the name, the harbour images, the banner's text in its own
// font with a shadow, new colours.
int FillSheet(CStyleSheet& sheet)
{
    if (!sheet.Open()) return IDCANCEL;
    sheet.Show();
    if (auto* name = wxDynamicCast(sheet.FindWindow(CStyleGeneral::IDC_NAME), wxTextCtrl)) name->SetValue("Spring");
    Snap(&sheet, "1-style");

    sheet.SetActivePage(1);
    const char* graphics[] = {"banner", "menu", "menuon", "submenu", "submenuon"};
    for (int i = 0; i < kStyleSlotCount; ++i)
        sheet.m_model.m_arImages[i] = CString("harbour_") + graphics[i] + ".gif";
    sheet.m_model.m_strRuler = "harbour_ruler.gif";
    sheet.m_model.m_strBullet = "harbour_bullet.gif";
    auto* banners = static_cast<CStyleBanners*>(sheet.GetPage(1));
    banners->UpdateData(FALSE);
    banners->EnableProperties();
    Snap(&sheet, "2-banners");

    // "Banner Properties...": the banner text sheet on the banner image.
    CBannerTextProperties text("Banner Text", sheet.m_model.SourcePath(sheet.m_model.m_arImages[kSlotBanner]), TRUE,
                               &sheet);
    text.m_model.m_desc = sheet.m_model.m_arText[kSlotBanner];
    if (!text.Open()) return IDCANCEL;
    text.Show();
    if (auto* edit = wxDynamicCast(text.FindWindow(CBTGeneralPage::IDC_TEXT), wxTextCtrl))
        edit->SetValue("Spring Fair");
    text.FontPage().TakeFont(wxFont(wxFontInfo(26).FaceName("DejaVu Serif").Bold()), wxColour(255, 240, 200));
    text.m_model.m_desc.shadowSize = 2;
    text.m_model.m_desc.shadowColour = RGB(20, 20, 60);
    CBannerPreviewWnd* preview = text.GetPreview();
    preview->PressAt(preview->ToWindow(wxPoint(30, 10)));
    preview->DragTo(preview->ToWindow(wxPoint(500, 90)));
    preview->ReleaseAt(preview->ToWindow(wxPoint(500, 90)));
    Snap(&text, "3-banner-text");
    text.SetActivePage(1);
    Snap(&text, "4-banner-font");
    text.SetActivePage(2);
    Snap(&text, "5-banner-shadow");
    text.OnCommand(IDOK);
    sheet.m_model.m_arText[kSlotBanner] = text.m_model.m_desc;

    sheet.SetActivePage(2);
    Snap(&sheet, "6-images");
    sheet.SetActivePage(3);
    auto* colours = static_cast<CStyleColors*>(sheet.GetPage(3));
    colours->TakeColour(kColourBackground, RGB(240, 248, 236));
    colours->TakeColour(kColourLink, RGB(30, 110, 40));
    Snap(&sheet, "7-colors");
    sheet.SetActivePage(4);
    Snap(&sheet, "8-options");
    sheet.OnCommand(IDOK);
    return sheet.GetReturnCode();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: style-editor-tour INSTALLFOLDER WEBFOLDER OUTFOLDER\n");
        return 2;
    }
    g_out = AddTrailingSlash(argv[3]);
    wxApp::SetInstance(new CMosswickApp);
    if (!wxEntryStart(argc, argv)) return 1;
    wxInitAllImageHandlers();
    LoadAppResources();
    SetMessageBoxHandler(Answer);

    CMosswickApp* app = GetMosswickApp();
    app->m_installFolder = AddTrailingSlash(argv[1]);
    app->m_webFolder = AddTrailingSlash(argv[2]);
    app->m_styleName = "harbour";

    auto* manager = new wxDocManager;
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(manager, "Tradewyn")) return 1;
    wxTheApp->SetTopWindow(frame);
    frame->SetSize(0, 0, 1280, 860);
    frame->Show();
    auto* templ = new CMultiDocTemplate(manager, 0x101, wxString(), wxCLASSINFO(CMosswickDoc),
                                        wxClassInfo::FindClass("CSplitterFrameStyle"), wxCLASSINFO(CMosswickView));
    wxDocument* doc = templ->OpenNewDocument();
    auto* gallery = doc ? wxDynamicCast(doc->GetFirstView()->GetFrame(), CSplitterFrameStyle) : nullptr;
    if (!gallery) return 1;
    Pump();
    Snap(frame, "0-gallery");

    CStyleList1::s_runSheet = FillSheet;
    wxCommandEvent newStyle(wxEVT_MENU, ID_STYLE_NEW);
    gallery->ProcessWindowEvent(newStyle);
    Pump();
    Snap(frame, "9-gallery-with-spring");

    wxCommandEvent setDefault(wxEVT_MENU, ID_SET_DEFAULT_STYLE);
    gallery->ProcessWindowEvent(setDefault);
    Pump();
    std::printf("web style: %s\n", app->m_styleName.c_str());
    frame->CloseAllDocuments();
    frame->Destroy();
    Pump();
    delete manager;
    wxEntryCleanup();
    return 0;
}
