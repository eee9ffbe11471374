/*
 * Shows the file-save options as two check boxes and three radio buttons, with a picture painted
 * beside them. m_prefs holds the state: OnSetActive loads it and fills the controls, clicks change
 * it first and the controls follow, and OnOK writes it to disk. The radio buttons and their texts
 * are enabled only while at least one kind of dependent file is copied.
 */
#include "ui/base/SavePrefPg.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "ui/base/BitmapResources.h"

namespace {
constexpr int kStaticKeepAll = 11024;
constexpr int kStaticKeepImages = 11025;
constexpr int kStaticSameFolder = 11026;
constexpr UINT kIllustrationMask = 201;
constexpr UINT kIllustration = 204;
const int kRadios[] = {IDC_KEEP_ALL_FOLDERS, IDC_KEEP_IMAGE_FOLDERS, IDC_SAME_FOLDER_ONLY};
} // namespace

CSavePrefPg::CSavePrefPg() : CPropertyPage(1582)
{
    SetCaption("File Save");
}

bool CSavePrefPg::BuildPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent, wxID_ANY);
    m_pWnd = page;
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* types = new wxStaticBoxSizer(wxVERTICAL, page, "Types of dependent files");
    types->Add(new wxCheckBox(types->GetStaticBox(), IDC_COPY_IMAGES, "Copy &image files"), 0, wxALL, 4);
    types->Add(new wxCheckBox(types->GetStaticBox(), IDC_COPY_FRAMES, "Copy &frame files"), 0, wxALL, 4);
    top->Add(types, 0, wxEXPAND | wxALL, 6);

    auto* where =
        new wxStaticBoxSizer(new wxStaticBox(page, IDC_WHERE_GROUP, "Where to save the dependent files?"), wxVERTICAL);
    wxWindow* box = where->GetStaticBox();
    // One group of radio buttons with a hidden fourth member: checking it shows a stored value
    // outside 0..2 with none of the three checked.
    auto addChoice = [&](int radioId, const char* label, int staticId, const char* text) {
        // wxRB_GROUP on the first button starts the group and the buttons created after it join,
        // so the "entire structure" choice must be added first.
        const long style = radioId == IDC_KEEP_ALL_FOLDERS ? wxRB_GROUP : 0;
        where->Add(new wxRadioButton(box, radioId, label, wxDefaultPosition, wxDefaultSize, style), 0,
                   wxLEFT | wxRIGHT | wxTOP, 4);
        where->Add(new wxStaticText(box, staticId, text), 0, wxLEFT | wxRIGHT | wxBOTTOM, 4 + 20);
    };
    addChoice(IDC_KEEP_ALL_FOLDERS, "Keep the &entire source folder structure", kStaticKeepAll,
              "Dependent files keep their folders relative to the page.");
    addChoice(IDC_KEEP_IMAGE_FOLDERS, "Keep the folder structure for images in &subfolders", kStaticKeepImages,
              "Images in subfolders of the page's folder keep their subfolders.");
    addChoice(IDC_SAME_FOLDER_ONLY, "Copy to the page's &folder only", kStaticSameFolder,
              "Every dependent file goes to the folder the page goes to.");
    m_noChoice = new wxRadioButton(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(1, 1));
    m_noChoice->Hide();
    top->Add(where, 0, wxEXPAND | wxALL, 6);
    page->SetSizer(top);

    // The controls sit inside group boxes, but their command events travel up to the panel, so one
    // binding per event type is enough.
    page->Bind(wxEVT_CHECKBOX, &CSavePrefPg::onCheckBox, this);
    page->Bind(wxEVT_RADIOBUTTON, &CSavePrefPg::onRadio, this);
    page->Bind(wxEVT_PAINT, &CSavePrefPg::paintIllustration, this);
    return true;
}

wxRadioButton* CSavePrefPg::radio(int id) const
{
    return wxDynamicCast(GetDlgItem(id), wxRadioButton);
}

BOOL CSavePrefPg::OnSetActive()
{
    CPropertyPage::OnSetActive();
    // Rereads the ini file on activation, so the controls show the stored options and not what an
    // earlier run left in m_prefs.
    m_prefs.Load();
    if (auto* b = wxDynamicCast(GetDlgItem(IDC_COPY_FRAMES), wxCheckBox)) b->SetValue(m_prefs.options.copyFrames != 0);
    if (auto* b = wxDynamicCast(GetDlgItem(IDC_COPY_IMAGES), wxCheckBox)) b->SetValue(m_prefs.options.copyImages != 0);
    showStoredChoice();
    EnableCopyOptions(m_prefs.CopyOptionsEnabled());
    return TRUE;
}

void CSavePrefPg::EnableCopyOptions(BOOL enable)
{
    for (int id : kRadios)
        if (wxWindow* w = GetDlgItem(id)) w->Enable(enable != FALSE);
    for (int id : {IDC_WHERE_GROUP, kStaticKeepAll, kStaticSameFolder, kStaticKeepImages})
        if (wxWindow* w = GetDlgItem(id)) w->Enable(enable != FALSE);
    // For a stored value outside 0..2 CheckedRadio gives 0, no button is found and the present
    // selection stays.
    if (wxRadioButton* r = radio(m_prefs.CheckedRadio())) r->SetValue(true);
}

void CSavePrefPg::showStoredChoice()
{
    if (wxRadioButton* r = radio(m_prefs.CheckedRadio()))
        r->SetValue(true);
    else if (m_noChoice)
        m_noChoice->SetValue(true);
}

void CSavePrefPg::onCheckBox(wxCommandEvent& event)
{
    const int id = event.GetId();
    // The option is toggled rather than read from the box, and the box is then set from it. A
    // stored 5 shows as checked; a click makes it 0, the next one 1.
    if (id == IDC_COPY_IMAGES)
        m_prefs.ToggleCopyImages();
    else if (id == IDC_COPY_FRAMES)
        m_prefs.ToggleCopyFrames();
    else
        return;
    if (auto* b = wxDynamicCast(GetDlgItem(id), wxCheckBox))
        b->SetValue((id == IDC_COPY_IMAGES ? m_prefs.options.copyImages : m_prefs.options.copyFrames) != 0);
    // With copyFrames 0 and copyImages going from 1 to 0, nothing is copied any more and the
    // destination choices are greyed.
    EnableCopyOptions(m_prefs.CopyOptionsEnabled());
}

void CSavePrefPg::onRadio(wxCommandEvent& event)
{
    // Changes m_prefs only; the file is written in OnOK.
    m_prefs.SelectRadio(event.GetId());
}

void CSavePrefPg::OnOK()
{
    m_prefs.Save();
}

void CSavePrefPg::paintIllustration(wxPaintEvent&)
{
    // The paint DC has to be created even if nothing is drawn, because on Windows it marks the
    // area as painted; without it paint events would keep coming.
    wxPaintDC dc(m_pWnd);
    wxWindow* frames = GetDlgItem(IDC_COPY_FRAMES);
    const wxBitmap mask = LoadBitmapResource(kIllustrationMask);
    const wxBitmap picture = LoadBitmapResource(kIllustration);
    if (!frames || !mask.IsOk() || !picture.IsOk()) return;
    // Where the mask is white the page's background shows through.
    wxImage image = picture.ConvertToImage();
    const wxImage maskImage = mask.ConvertToImage();
    // The overlap is taken before Resize changes the image's size. For a 100x80 picture and a
    // 120x90 mask it is 100x80.
    const int w = std::min(image.GetWidth(), maskImage.GetWidth());
    const int h = std::min(image.GetHeight(), maskImage.GetHeight());
    // Resize changes the canvas without scaling. In that example columns 100 to 119 and rows 80 to
    // 89 are new, and the loop makes them transparent.
    image.Resize(wxSize(mask.GetWidth(), mask.GetHeight()), wxPoint(0, 0), 255, 255, 255);
    // SetAlpha needs an alpha channel, which a picture without transparency lacks.
    if (!image.HasAlpha()) image.InitAlpha();
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const bool white =
                x >= w || y >= h ||
                (maskImage.GetRed(x, y) == 255 && maskImage.GetGreen(x, y) == 255 && maskImage.GetBlue(x, y) == 255);
            if (white) image.SetAlpha(x, y, 0);
        }
    const wxRect box = frames->GetRect();
    // The picture starts 70 pixels right of the check box's last column: at x 10 and width 100
    // GetRight is 109, which gives 179.
    wxPoint target(box.GetRight() + 70, box.GetTop());
    // The check box's position is relative to its group box, while the DC draws in panel
    // coordinates, so the point is converted by way of the screen.
    target = m_pWnd->ScreenToClient(frames->GetParent()->ClientToScreen(target));
    dc.DrawBitmap(wxBitmap(image), target, true);
}
