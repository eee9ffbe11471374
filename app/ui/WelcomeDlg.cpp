/*
 * Shows a picture dialog and keeps its start-up choice in a settings file of the user. The
 * constructor reads the choice, loads the layout from the XRC resources, fills or removes the
 * picture panel and binds the buttons. Each button handler sets a public member and closes through
 * Finish, so the caller reads the outcome from the members once DoModal returns.
 */
#include "app/ui/WelcomeDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stdpaths.h>
#include <wx/xrc/xmlres.h>

#include "app/CommandIds.h"
#include "app/DibPicture.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "platform/core/Registry.h"
#include "platform/core/wx/WxText.h"
#include "ui/base/XrcResources.h"

CString WelcomeSettingsFile()
{
    return UserConfigFolder() + "vzkwebs.ini";
}

bool ReadShowWelcomeAtStartup()
{
    // Only the number 1 means yes: a missing key gives the default 1, while 0 or 2 both give
    // false.
    return GetPrivateProfileInt("Stavemark", "SPLASH", 1, WelcomeSettingsFile()) == 1;
}

void WriteShowWelcomeAtStartup(bool show)
{
    WritePrivateProfileString("Stavemark", "SPLASH", show ? "1" : "0", WelcomeSettingsFile());
}

CString WelcomePicturePath()
{
    const wxString exe = wxStandardPaths::Get().GetExecutablePath();
    return JoinPath(FolderOf(FromWx(exe)), "twsplash.bmp");
}

CWelcomeDlg::CWelcomeDlg(wxWindow* parent, const CString& picturePath)
{
    m_showAtStartup = ReadShowWelcomeAtStartup();
    RegisterXrcHandlers();
    // When the layout can't be loaded, the check box and picture pointers stay null and no button
    // is bound.
    if (!wxXmlResource::Get()->LoadDialog(this, parent, "IDD_WELCOME")) return;
    m_check = XRCCTRL(*this, "IDC_WELCOME_AT_STARTUP", wxCheckBox);
    if (m_check) m_check->SetValue(m_showAtStartup);

    // The picture window takes the picture's size; without a picture it goes away.
    auto* frame = XRCCTRL(*this, "IDC_WELCOME_PICTURE", wxPanel);
    DibPicture picture;
    if (frame && ReadDibPicture(picturePath, picture)) {
        wxImage image(picture.width, picture.height, false);
        // wxImage holds three bytes per pixel, so rgb may have at most width * height * 3 bytes:
        // 12 for a 2 by 2 picture.
        std::copy(picture.rgb.begin(), picture.rgb.end(), image.GetData());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticBitmap(frame, wxID_ANY, wxBitmap(image)));
        frame->SetSizer(sizer);
        m_picture = frame;
    } else if (frame) {
        frame->Destroy();
    }
    Bind(wxEVT_BUTTON, &CWelcomeDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CWelcomeDlg::OnTutorial, this, IDC_WELCOME_TUTORIAL);
    Fit();
    CentreOnParent();
}

void CWelcomeDlg::Finish()
{
    // EndModal is valid only while ShowModal runs; a dialog shown modeless is just hidden.
    if (IsModal()) {
        EndModal(wxID_OK);
    } else {
        Hide();
    }
}

void CWelcomeDlg::OnOK(wxCommandEvent&)
{
    m_showAtStartup = m_check && m_check->GetValue();
    Finish();
    WriteShowWelcomeAtStartup(m_showAtStartup);
}

void CWelcomeDlg::OnTutorial(wxCommandEvent&)
{
    m_tutorialChosen = true;
    Finish();
}
