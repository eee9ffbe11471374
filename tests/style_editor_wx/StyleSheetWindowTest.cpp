// The style sheet editor and the banner text sheet as windows: their pages read and write the
// models, OK saves or keeps the sheet open on the page to mend, and the preview's mouse sets the
// region in image pixels.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "platform/core/CopyFile.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/wx/WxText.h"
#include "platform/imaging/ImageFile.h"
#include "platform/imaging/ImageSurface.h"
#include "site/styles_ui/BannerTextProperties.h"
#include "site/styles_ui/StyleSheet.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WxTestEnvironment.h"

namespace {

// Opens the two editors as real windows over files in the temporary folder, works their controls
// or the models behind them, and closes them by sending IDOK to OnCommand. What came of it is read
// back from the model, the sheet's return code and the files on disk. Message boxes are answered
// from a script, so an answer has to be queued before the command that raises the box. The
// fixture's SetUp comes first because the sheets work on the template and the pick_*.gif images it
// copies.
const bool g_registered = RegisterWxTestEnvironment({}, [] {
    // wxImage starts with a BMP handler alone; GIF and JPEG files would not load through it
    // without this call.
    wxInitAllImageHandlers();
    // SetActiveTarget returns the previous target and leaves it to the caller, hence the delete.
    // With stderr as the target, a logged message cannot open a log dialog that waits for a click.
    delete wxLog::SetActiveTarget(new wxLogStderr);
});

// Gives a test a styles folder that holds just template.htmp, plus one pick_*.gif for each graphic
// outside that folder, ready to be chosen as a user would choose them.
class StyleEditorWindow : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no window is opened when
        // wxWidgets did not start.
        ASSERT_TRUE(g_registered && WxTestReady());
        // Keeps its trailing slash, since file names are appended to it directly.
        styles = TempDir() + "styles/";
        ASSERT_TRUE(CreateFolder(styles));
        ASSERT_TRUE(
            CopyFileKeepStatus(SourceDir() + "install/styles/template.htmp", styles + "template.htmp", FALSE).ok());
        for (const char* graphic : {"banner", "menu", "menuon", "submenu", "submenuon", "ruler", "bullet"})
            ASSERT_TRUE(CopyFileKeepStatus(SourceDir() + "install/styles/harbour_" + graphic + ".gif",
                                           TempDir() + "pick_" + graphic + ".gif", FALSE)
                            .ok());
    }
    // Writes the paths straight into the model without passing through the pages. Tests then empty
    // a single path to get a sheet that lacks exactly that image.
    void ChooseAllImages(CStyleSheetModel& model)
    {
        // Indexed by slot number: the order has to follow the kSlot constants, and there must be
        // at least kStyleSlotCount entries.
        const char* slots[] = {"banner", "menu", "menuon", "submenu", "submenuon"};
        for (int i = 0; i < kStyleSlotCount; ++i)
            model.m_arImages[i] = TempDir() + "pick_" + slots[i] + ".gif";
        model.m_strRuler = TempDir() + "pick_ruler.gif";
        model.m_strBullet = TempDir() + "pick_bullet.gif";
    }
    // The leading :: is needed because this member hides the global helper of the same name.
    template <class T> static T* Control(CPropertySheet& sheet, int id) { return ::Control<T>(&sheet, id); }

    CString styles;
};

TEST_F(StyleEditorWindow, TheNameTypedAndAColourChosenAreSavedOnOk)
{
    CStyleSheet sheet(10000, nullptr, 0, styles);
    ASSERT_TRUE(sheet.Open());
    EXPECT_EQ(sheet.GetTitle(), "New Style Sheet - Untitled");
    auto* name = Control<wxTextCtrl>(sheet, CStyleGeneral::IDC_NAME);
    ASSERT_TRUE(name);
    // SetValue on a text control sends the text event just as typing does, which is what lets the
    // title follow at once.
    name->SetValue("Spring");
    EXPECT_EQ(sheet.GetTitle(), "New Style Sheet - Spring");
    ChooseAllImages(sheet.m_model);
    ASSERT_TRUE(sheet.SetActivePage(3));
    // The check boxes have consecutive ids in the order of the colour constants, so the id is the
    // first one plus the colour's index.
    auto* linkBox = Control<wxCheckBox>(sheet, int(CStyleColors::IDC_FIRST_CHECK) + int(kColourLink));
    ASSERT_TRUE(linkBox);
    EXPECT_FALSE(linkBox->GetValue());
    auto* page = static_cast<CStyleColors*>(sheet.GetPage(3));
    // Hands over the colour as if it had been picked, without opening a colour dialog.
    page->TakeColour(kColourLink, RGB(0, 128, 0));

    ScriptedMessageBoxes boxes;
    sheet.OnCommand(IDOK);
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(sheet.GetReturnCode(), IDOK);
    // The name typed as "Spring" comes back in lower case, and the files are named after that
    // form.
    EXPECT_EQ(sheet.GetSavedName().str(), "spring");
    EXPECT_TRUE(FileExists(styles + "spring.sty"));
    std::string written;
    ASSERT_TRUE(ReadWholeFile(styles + "spring.html", written));
    // RGB(0, 128, 0) is written in hexadecimal: 0 gives 00, 128 gives 80, 0 gives 00.
    EXPECT_NE(written.find("link=\"#008000\""), std::string::npos);
}

TEST_F(StyleEditorWindow, MissingImagesKeepTheSheetOpenOnTheirPage)
{
    CStyleSheet sheet(10000, nullptr, 0, styles);
    ASSERT_TRUE(sheet.Open());
    ChooseAllImages(sheet.m_model);
    sheet.m_model.m_arImages[kSlotMenuOn].Empty();
    ScriptedMessageBoxes boxes;
    // Queued first, because the box appears while OnCommand is still running.
    boxes.Answer(IDOK);
    sheet.OnCommand(IDOK);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0].str(), "Some image files are not imported.");
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    // The Banners page shows which slot lacks its image: its Properties button is off.
    EXPECT_FALSE(Control<wxWindow>(sheet, CStyleBanners::kPropertiesIds[kSlotMenuOn])->IsEnabled());
    EXPECT_TRUE(Control<wxWindow>(sheet, CStyleBanners::kPropertiesIds[kSlotBanner])->IsEnabled());

    // As an import does: the image into the model and onto the page.
    sheet.m_model.m_arImages[kSlotMenuOn] = TempDir() + "pick_menuon.gif";
    sheet.GetPage(1)->UpdateData(FALSE);
    // The menu image is back, so the ruler is now the one thing missing, and OK must turn to page
    // 2 instead of page 1.
    sheet.m_model.m_strRuler.Empty();
    boxes.Answer(IDOK);
    sheet.OnCommand(IDOK);
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    // The sheet was given no name, so files from either refused OK would have begun with
    // "untitled".
    EXPECT_TRUE(ListFolder(styles, "untitled*").empty());
}

TEST_F(StyleEditorWindow, ATakenNameAsksBeforeItIsOverwritten)
{
    // Declared before the sheets so that it outlives them; as the parent it also destroys the
    // list.
    wxFrame owner(nullptr, wxID_ANY, "owner");
    auto* list = new wxListCtrl(&owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    list->InsertColumn(0, "");
    list->InsertItem(0, "harbour");
    // No spring.sty exists yet: this row alone makes the name taken, and it matches the model's
    // "spring" despite the capital.
    list->InsertItem(1, "Spring");
    // Cancel returns to page 0 with the sheet open, No closes without saving, Yes closes and
    // saves. A page of -1 is not checked. Yes has to come last, as the spring.sty it leaves behind
    // would fail the file check of the other two.
    const struct
    {
        int answer;
        int activePage;
        bool ended;
    } cases[] = {{IDCANCEL, 0, false}, {IDNO, -1, true}, {IDYES, -1, true}};
    for (const auto& c : cases) {
        CStyleSheet sheet(10000, nullptr, 2, styles);
        sheet.m_pGalleryList = list;
        sheet.m_model.m_strName = "spring";
        ChooseAllImages(sheet.m_model);
        ASSERT_TRUE(sheet.Open());
        // Closing is judged by IsShown below, so the sheet has to be visible beforehand.
        sheet.Show();
        ScriptedMessageBoxes boxes;
        boxes.Answer(c.answer);
        sheet.OnCommand(IDOK);
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_EQ(boxes.Texts()[0].str(), "Permanently overwrite style sheet \"spring\" ?");
        if (c.activePage >= 0) {
            EXPECT_EQ(sheet.GetActiveIndex(), c.activePage);
        }
        EXPECT_EQ(sheet.IsShown(), !c.ended);
        EXPECT_EQ(FileExists(styles + "spring.sty"), c.answer == IDYES) << c.answer;
        sheet.Hide();
    }
}

TEST_F(StyleEditorWindow, ClearingAutomaticMenusDisablesTheMenuChoicesButKeepsThem)
{
    ScriptedMessageBoxes boxes;
    CStyleSheet sheet(10000, nullptr, 4, styles);
    // Set before Open so that the page starts from it; 1 selects the vertical button.
    sheet.m_model.m_options.nMenuOrientation = 1;
    ASSERT_TRUE(sheet.Open());
    auto* automatic = Control<wxCheckBox>(sheet, CStyleOptions::IDC_AUTO_MENUS);
    ASSERT_TRUE(automatic);
    EXPECT_TRUE(automatic->GetValue());
    EXPECT_TRUE(Control<wxRadioButton>(sheet, CStyleOptions::IDC_MENU_VERTICAL)->GetValue());
    automatic->SetValue(false);
    // SetValue on a check box sends no event, so the click is built by hand; its int of 0 carries
    // the unchecked state.
    wxCommandEvent click(wxEVT_CHECKBOX, CStyleOptions::IDC_AUTO_MENUS);
    click.SetInt(0);
    click.SetEventObject(automatic);
    automatic->GetEventHandler()->ProcessEvent(click);
    for (int id : {CStyleOptions::IDC_MENU_GRAPHIC, CStyleOptions::IDC_MENU_TEXT, CStyleOptions::IDC_MENU_HORIZONTAL,
                   CStyleOptions::IDC_MENU_VERTICAL, CStyleOptions::IDC_SUB_GRAPHIC, CStyleOptions::IDC_SUB_TEXT,
                   CStyleOptions::IDC_SUB_HORIZONTAL, CStyleOptions::IDC_SUB_VERTICAL})
        EXPECT_FALSE(Control<wxWindow>(sheet, id)->IsEnabled()) << id;
    EXPECT_EQ(sheet.m_model.m_options.bAutomaticMenus, 0);
    // Disabling the buttons must not reset the choice behind them.
    EXPECT_EQ(sheet.m_model.m_options.nMenuOrientation, 1);
    sheet.Hide();
}

TEST_F(StyleEditorWindow, DraggingOnThePreviewSetsTheRegionInImagePixels)
{
    const CString image = TempDir() + "pick_banner.gif";
    CBannerTextProperties sheet("Banner Text", image, TRUE);
    sheet.m_model.m_desc.text = "Harbour";
    ASSERT_TRUE(sheet.Open());
    sheet.Show();
    CBannerPreviewWnd* preview = sheet.GetPreview();
    ASSERT_TRUE(preview);
    auto* entire = Control<wxCheckBox>(sheet, CBTGeneralPage::IDC_ENTIRE);
    ASSERT_TRUE(entire && entire->GetValue());
    const double scale = preview->GetScale();
    ASSERT_GT(scale, 0);

    // A band of 7 x 7 image pixels is refused; a band 40 wide and 3 high is taken.
    auto at = [&](int x, int y) { return preview->ToWindow(wxPoint(x, y)); };
    preview->PressAt(at(20, 20));
    preview->DragTo(at(27, 27));
    preview->ReleaseAt(at(27, 27));
    EXPECT_TRUE(sheet.m_model.IsEntireRegion());
    preview->PressAt(at(20, 20));
    // No DragTo is needed: the release point alone sets the far corner.
    preview->ReleaseAt(at(60, 23));
    EXPECT_FALSE(sheet.m_model.IsEntireRegion());
    EXPECT_FALSE(entire->GetValue());
    const RECT r = sheet.m_model.GetRegion();
    // The mouse moves in whole window pixels, each worth 1 / scale image pixels. At a scale of 0.5
    // the tolerance is 2 + 1 = 3.
    EXPECT_NEAR(r.left, 20, 1 / scale + 1);
    EXPECT_NEAR(r.right, 60, 1 / scale + 1);
    EXPECT_EQ(sheet.GetPositionReadout(), wxString::Format("X , Y (%03d, %03d)", int(r.left), int(r.top)));

    // Dragging the region keeps its size; actual size shows the same region.
    preview->PressAt(at(30, 21));
    // The press at (30, 21) lay inside the region, so this moves it by 50 and 10 instead of
    // starting a new band.
    preview->ReleaseAt(at(80, 31));
    const RECT moved = sheet.m_model.GetRegion();
    EXPECT_EQ(RectWidth(moved), RectWidth(r));
    // Both ends of the move are rounded to window pixels, hence twice the allowance.
    EXPECT_NEAR(moved.left - r.left, 50, 2 / scale + 1);
    EXPECT_NEAR(moved.top - r.top, 10, 2 / scale + 1);
    preview->SetMode(CBannerPreviewWnd::kActualSize);
    // At actual size, image and window coordinates are the same.
    EXPECT_EQ(preview->ToWindow(wxPoint(moved.left, moved.top)), wxPoint(moved.left, moved.top));

    // A font of weight 600 is not bold; OK hands the region back.
    sheet.FontPage().TakeFont(wxFont(wxFontInfo(16).FaceName("DejaVu Sans").Weight(600)), *wxRED);
    EXPECT_EQ(sheet.m_model.m_desc.flags, 0);
    EXPECT_EQ(sheet.m_model.m_desc.colour, RGB(255, 0, 0));
    sheet.OnCommand(IDOK);
    EXPECT_EQ(sheet.GetReturnCode(), IDOK);
    EXPECT_EQ(sheet.m_model.m_desc.rect.left, moved.left);
    EXPECT_EQ(sheet.m_model.m_desc.rect.right, moved.right);
}

TEST_F(StyleEditorWindow, ImageModeSavesOverAJpegSourceAsJpeg)
{
    const CString photo = TempDir() + "photo.jpg";
    ASSERT_EQ(SaveImageFile(photo, CRasterImage(200, 50, RGB(240, 240, 200)), kImageFormatJpeg), 1);
    CBannerTextProperties sheet("Banner Text Properties", photo, FALSE);
    sheet.m_model.m_desc.text = "Open Today";
    ASSERT_TRUE(sheet.Open());
    // This sheet is built with FALSE as its last argument and shows an Apply button.
    EXPECT_TRUE(sheet.GetButton(ID_APPLY_NOW)->IsShown());
    sheet.OnCommand(IDOK);
    EXPECT_EQ(sheet.GetReturnCode(), IDOK);
    ImageFileInfo info;
    ASSERT_TRUE(GetImageFileInfo(photo, info));
    // The Image page was not opened in this run, so OK wrote back to the source file in the
    // source's own format.
    EXPECT_EQ(info.format, kImageFormatJpeg);

    // Once the Image page was shown, the result goes to the name it shows, in the type picked.
    CBannerTextProperties again("Banner Text Properties", photo, FALSE);
    ASSERT_TRUE(again.Open());
    ASSERT_TRUE(again.SetActivePage(3));
    auto* name = Control<wxTextCtrl>(again, CBTImagePage::IDC_NAME);
    ASSERT_TRUE(name);
    EXPECT_EQ(FromWx(name->GetValue()).str(), (TempDir() + "untitled1.jpg").str());
    auto* gif = Control<wxRadioButton>(again, CBTImagePage::IDC_GIF);
    gif->SetValue(true);
    // SetValue on a radio button sends no event either, so the page learns of the choice through
    // this one.
    wxCommandEvent pick(wxEVT_RADIOBUTTON, CBTImagePage::IDC_GIF);
    pick.SetEventObject(gif);
    gif->GetEventHandler()->ProcessEvent(pick);
    again.OnCommand(IDOK);
    // The name shown ended in .jpg; picking GIF changed the extension of the file that is written.
    ASSERT_TRUE(GetImageFileInfo(TempDir() + "untitled1.gif", info));
    EXPECT_EQ(info.format, kImageFormatGif);
}

} // namespace
