// The image and link dialogs on screen, driven as a user drives them: the hyperlink dialog's
// protocol box, the image properties sheet refusing a missing location and then taking an outside
// picture into the web, the map editor drawing a rectangle and a circle and linking them.
// ImageLinkScreen shows each dialog for a screenshot (TW_SCREENSHOT_DIR); ImageLinkFocus types into
// them on the keyboard.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/testing.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "editor/imagelink_ui/ImageFileDialog.h"
#include "editor/imagelink_ui/ImageMapDlg.h"
#include "editor/imagelink_ui/ImagePropertySheet.h"
#include "editor/imagelink_ui/LinkDialogs.h"
#include "editor/imagelink/SiteLinks.h"
#include "elements/Inline.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/wx/WxText.h"
#include "platform/gfx/RasterImage.h"
#include "platform/imaging/ImageFile.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WxTestEnvironment.h"
#include "ui/base/AppShell.h"
#include "ui/base/DataExchange.h"
#include "ui/base/FilePickers.h"
#include "ui/base/HelpRouting.h"

namespace {

// The constant is there for its initialiser: registration happens while statics are set up, before
// any test runs, and the lambda installs the wxWidgets image format handlers.
const bool g_registered = RegisterWxTestEnvironment({}, [] { wxInitAllImageHandlers(); });

// SetValue, unlike ChangeValue, sends a text event, so handlers of the dialog run as they do for
// typing. A failed ASSERT leaves only this helper; the calling test carries on.
void SetText(wxWindow* parent, int id, const char* text)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(parent->FindWindow(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->SetValue(text);
}

// A missing control comes back as a marker string because ASSERT cannot be used in a function that
// returns a value; the caller's comparison then fails and prints the marker.
CString Text(wxWindow* parent, int id)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(parent->FindWindow(id));
    return edit ? FromWx(edit->GetValue()) : CString("(no control)");
}

void Choose(wxWindow* parent, int id, int item)
{
    auto* choice = dynamic_cast<wxChoice*>(parent->FindWindow(id));
    ASSERT_NE(choice, nullptr) << id;
    choice->SetSelection(item);
    // SetSelection changes the box without sending an event, so the one a user's choice would send
    // is built here. ProcessEvent handles it before returning, which lets callers check the result
    // on the next line.
    wxCommandEvent event(wxEVT_CHOICE, id);
    event.SetEventObject(choice);
    event.SetInt(item);
    choice->GetEventHandler()->ProcessEvent(event);
}

// A picture of two colour bands, written as a GIF.
CString WritePicture(const CString& path, int width, int height)
{
    CRasterImage image(width, height, RGB(250, 220, 120));
    // The second colour starts at row height / 2: a picture 90 high has rows 0 to 44 in the first
    // colour and 45 to 89 in the second. The paint test relies on this split.
    for (int y = height / 2; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, RGB(120, 200, 130));
    CreateFolder(FolderOf(path));
    // EXPECT, not ASSERT, since the function returns a value. The path is handed back so that a
    // test can write the picture and name it in one expression.
    EXPECT_NE(SaveImageFile(path, image, 2), 0);
    return path;
}

// Gives each test a shown frame as parent for its dialogs and clears the active page afterwards.
// The tests install their own page source, because the page differs between them.
class ImageLinkDialogs : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        m_frame = new wxFrame(nullptr, wxID_ANY, "Tradewyn");
        m_frame->Show();
    }
    void TearDown() override
    {
        // Destroy does not delete a top-level window at once but queues it for deletion, so events
        // are pumped before the base class tears down the rest.
        m_frame->Destroy();
        Pump();
        // The page source is global and holds a path in this test's temporary folder; left in
        // place it would answer for the next test.
        SetActivePageSource(nullptr);
        TwTest::TearDown();
    }
    wxFrame* m_frame = nullptr;
};

TEST_F(ImageLinkDialogs, HyperlinkDialogFollowsTheProtocolBox)
{
    CHyperlinkModel model;
    model.m_url = "mailto:someone";
    // The script is registered first, because RunHyperlinkDialog below blocks until the dialog
    // closes and the lambda runs meanwhile. Capturing locals by reference is fine as they outlive
    // that call. The same order holds for each WhenOpen in these tests.
    WhenOpen<CHyperlinkDlg>([&](CHyperlinkDlg* dlg) {
        auto* choice = dynamic_cast<wxChoice*>(dlg->FindWindow(CHyperlinkDlg::IDC_PROTOCOL));
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->GetStringSelection(), "mailto:");
        // Choosing another protocol swaps only the scheme: "mailto:someone" becomes
        // "news:someone", with the part after the colon kept.
        Choose(dlg, CHyperlinkDlg::IDC_PROTOCOL, 6); // news:
        EXPECT_EQ(Text(dlg, CHyperlinkDlg::IDC_URL), CString("news:someone"));
        SetText(dlg, CHyperlinkDlg::IDC_URL, "ftp://host/dir");
        Choose(dlg, CHyperlinkDlg::IDC_PROTOCOL, 0); // http:
        EXPECT_EQ(Text(dlg, CHyperlinkDlg::IDC_URL), CString("http://host/dir"));
        EXPECT_TRUE(Click(dlg, wxID_OK));
    });
    EXPECT_TRUE(RunHyperlinkDialog(m_frame, model));
    EXPECT_EQ(model.m_url, CString("http://host/dir"));

    CHyperlinkModel cancelled;
    cancelled.m_url = "a.htm";
    WhenOpen<CHyperlinkDlg>([&](CHyperlinkDlg* dlg) {
        EXPECT_EQ(Text(dlg, CHyperlinkDlg::IDC_URL), CString("a.htm"));
        SetText(dlg, CHyperlinkDlg::IDC_URL, "changed.htm");
        EXPECT_TRUE(Click(dlg, wxID_CANCEL));
    });
    // On cancel the run returns false and the edited text must not reach the model, which still
    // holds "a.htm".
    EXPECT_FALSE(RunHyperlinkDialog(m_frame, cancelled));
    EXPECT_EQ(cancelled.m_url, CString("a.htm"));
}

TEST_F(ImageLinkDialogs, LinkEntrySheetAsksUnderItsCaptionAndCancelKeepsTheLink)
{
    // The sheet gets a pointer to this string, so anything it wrote despite the cancel would show
    // up in the check at the end.
    CString link = "kept.htm";
    WhenOpen<CURLSpecSheet>([](CURLSpecSheet* sheet) {
        EXPECT_EQ(sheet->GetTitle(), "Link Address");
        EXPECT_TRUE(Click(sheet, IDCANCEL));
    });
    EXPECT_EQ(RunUrlEntrySheet(m_frame, &link, true, "*.htm"), IDCANCEL);
    EXPECT_EQ(link, CString("kept.htm"));
}

TEST_F(ImageLinkDialogs, ImageSheetRefusesAMissingLocationThenImportsTheOutsidePicture)
{
    const CString web = TempDir() + "webs/shop/";
    WriteTempFile("webs/shop/home.html", "<p>home\r\n");
    // The picture lies outside the web and has a space in its name, so the import has two things
    // to do: copy the file into the web folder and rename it to "shop_front.gif".
    const CString outside = WritePicture(TempDir() + "camera/shop front.gif", 160, 90);
    SetActivePageSource([page = CString(web + "products.htm")] { return page; });
    SiteLinkContext context{web, TempDir() + "install/", web + "products.htm"};

    CImagePropertiesModel model(nullptr, nullptr);
    // The model learns a picture's size through this callback. The web folder is captured by
    // value, so the callback does not depend on the local variable.
    model.m_measure = [web](const CString& link, SIZE& size) { return MeasurePictureFile(link, web, size); };
    ScriptedMessageBoxes boxes;
    // One answer is scripted for one expected box. The count checked after the dialog shows that
    // the second OK raised none.
    boxes.Answer(IDOK);
    WhenOpen<CImagePropertySheet>([&](CImagePropertySheet* sheet) {
        EXPECT_EQ(sheet->GetPageCount(), 4);
        wxWindow* url = sheet->m_urlPage.GetWnd();
        ASSERT_NE(url, nullptr);
        EXPECT_EQ(Text(url, CURLPage::IDC_PATH), CString("file://"));
        EXPECT_FALSE(Control<wxWindow>(url, CURLPage::IDC_BROWSE_WEB)->IsShown()); // image mode
        EXPECT_FALSE(Control<wxWindow>(url, CURLPage::IDC_TARGET)->IsShown());
        SetText(url, CURLPage::IDC_PATH, "");
        // OnCommand is called directly, so the refusal and its scripted box are over when it
        // returns and the state of the sheet can be checked at once.
        sheet->OnCommand(IDOK); // "URL not specified": the sheet stays on the URL page
        EXPECT_TRUE(sheet->IsModal());
        EXPECT_EQ(sheet->GetActiveIndex(), 0);
        // Browsing the outside picture: what Browse File gives the page.
        EXPECT_TRUE(sheet->m_urlPage.m_model.OnBrowsedFile(outside, context, ImageLinkBoxes()).notices.empty());
        // OnBrowsedFile was called on the page's model, past the controls. UpdateData(FALSE)
        // carries the model's values to the controls; without it the path box would still show the
        // empty text set above.
        sheet->m_urlPage.UpdateData(FALSE);
        EXPECT_EQ(Text(url, CURLPage::IDC_PATH), CString("shop_front.gif"));
        ASSERT_TRUE(sheet->SetActivePage(3));
        wxWindow* props = sheet->m_attrPage.GetWnd();
        // Nobody typed these numbers: they are the measured size of the imported picture, 160 by
        // 90 as it was written.
        EXPECT_EQ(Text(props, CImageAttrPage::IDC_WIDTH), CString("160"));
        EXPECT_EQ(Text(props, CImageAttrPage::IDC_HEIGHT), CString("90"));
        SetText(props, CImageAttrPage::IDC_ALT, "Our shop");
        sheet->OnCommand(IDOK);
    });
    ASSERT_TRUE(RunImagePropertiesDialog(m_frame, model));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, CString("URL not specified"));
    EXPECT_TRUE(FileExists(web + "shop_front.gif"));
    CImageAttributes attributes;
    CString link, target;
    EXPECT_TRUE(model.GetAttributes(attributes, link, target, context, ImageLinkBoxes()).notices.empty());
    EXPECT_EQ(attributes.m_strSrc, CString("shop_front.gif"));
    EXPECT_EQ(attributes.m_strAlt, CString("Our shop"));
    EXPECT_EQ(attributes.m_nWidth, 160);
    // A new image ends with border 0 although nothing was entered, unlike the existing image in
    // the next test, where a blanked border becomes -1.
    EXPECT_EQ(attributes.m_nBorder, 0);
}

TEST_F(ImageLinkDialogs, UnsetSpacingsShowEmptyAndStayUnset)
{
    WritePicture(TempDir() + "web/logo.gif", 40, 20);
    SetActivePageSource([page = CString(TempDir() + "web/page.htm")] { return page; });
    CImageAttributes a;
    a.m_strSrc = "logo.gif";
    // Only the border is given a value. The spacings keep their unset value, which is -1 in the
    // attributes and an empty box on the page; the test follows it in both directions.
    a.m_nBorder = 2;
    CImage image(a);
    CImagePropertiesModel model(&image, nullptr);
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    WhenOpen<CImagePropertySheet>([&](CImagePropertySheet* sheet) {
        // The existing image's location is locked.
        EXPECT_FALSE(Control<wxWindow>(sheet->m_urlPage.GetWnd(), CURLPage::IDC_PATH)->IsEnabled());
        ASSERT_TRUE(sheet->SetActivePage(3));
        wxWindow* props = sheet->m_attrPage.GetWnd();
        EXPECT_EQ(Text(props, CImageAttrPage::IDC_BORDER), CString("2"));
        EXPECT_EQ(Text(props, CImageAttrPage::IDC_VSPACE), CString());
        EXPECT_EQ(Text(props, CImageAttrPage::IDC_WIDTH), CString("40")); // measured
        // With "x" in the box, OK raises one message and leaves the sheet open, so the same run
        // can go on with a valid number.
        SetText(props, CImageAttrPage::IDC_HSPACE, "x");
        sheet->OnCommand(IDOK); // not a number: refused on the page
        EXPECT_TRUE(sheet->IsModal());
        SetText(props, CImageAttrPage::IDC_HSPACE, "5");
        // A blank counts as no value, not as a bad number: the border goes from 2 to -1 and no
        // second box appears.
        SetText(props, CImageAttrPage::IDC_BORDER, " ");
        sheet->OnCommand(IDOK);
    });
    ASSERT_TRUE(RunImagePropertiesDialog(m_frame, model));
    EXPECT_EQ(boxes.Shown().size(), 1u);
    CImageAttributes out;
    CString link, target;
    model.GetAttributes(out, link, target, {}, ImageLinkBoxes());
    EXPECT_EQ(out.m_nHSpace, 5);
    EXPECT_EQ(out.m_nVSpace, -1);
    EXPECT_EQ(out.m_nBorder, -1);
    EXPECT_EQ(out.m_nWidth, 40);
    EXPECT_EQ(out.m_nHeight, 20);
}

// Answers the picture file dialog with a path, noting its title and filter.
class AnswerImageFileDialog : public wxExpectModalBase<wxFileDialog, AnswerImageFileDialog>
{
public:
    // OnInvoked is const in the base class, so what it sees goes out through these pointers. The
    // variables behind them must live until the dialog has been answered.
    AnswerImageFileDialog(wxString* title, wxString* wildcard, int* filterIndex, const CString& path)
        : m_title(title), m_wildcard(wildcard), m_filterIndex(filterIndex), m_path(path)
    {
    }

protected:
    int OnInvoked(wxFileDialog* dlg) const override
    {
        *m_title = dlg->GetMessage();
        *m_wildcard = dlg->GetWildcard();
        *m_filterIndex = dlg->GetFilterIndex();
        dlg->SetPath(ToWx(m_path));
        // The dialog may take up the path only after handling some events. The loop waits for it,
        // at most 200 rounds of 10 ms or about two seconds, since answering OK too early would
        // yield an empty path.
        for (int i = 0; i < 200 && dlg->GetPath().empty(); ++i) {
            // Passing true makes a nested Yield return quietly where wxWidgets would otherwise
            // complain about recursion.
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
        // This value becomes the result of ShowModal, as if the user had pressed OK.
        return wxID_OK;
    }

private:
    wxString* m_title;
    wxString* m_wildcard;
    int* m_filterIndex;
    CString m_path;
};

// The models' decisions reach the user as the boxes they always were: the same text, caption,
// buttons and icon, each button read as the decision's answer.
TEST_F(ImageLinkDialogs, DecisionsAreAskedInTheirBoxes)
{
    const CString stavemark = "Stavemark", program;
    const CString linkWarning = "Warning: URL may be incorrect for a hyperlink image\nDo you want to continue?";
    const CString notShown = "Cannot display this image. The image file may be invalid. Do you want to continue ?";
    const CString tooBig = "Image size is too big. The limits are 10000 x 10000";
    const CString overwrite =
        "The file \"/web/a.gif\" already exists and is different.  Overwrite this with the new file?";
    // Each row is one button of one question. The same button means different things: IDYES is
    // Keep for a doubtful link but Replace for an existing file, and IDCANCEL is CancelSheet where
    // it is offered. The answers are separate enums, cast to int to share a table.
    struct Case
    {
        std::function<int()> decide; // puts the decision, gives its answer as a number
        int button;
        int answer;
        CString text, caption;
        UINT type;
    } cases[] = {
        {[] { return int(Decide(ImageLinkBoxes(), CLinkNotPageRequest())); }, IDYES, int(LinkNotPage::Keep),
         linkWarning, stavemark, MB_YESNOCANCEL | MB_ICONQUESTION},
        {[] { return int(Decide(ImageLinkBoxes(), CLinkNotPageRequest())); }, IDNO, int(LinkNotPage::Change),
         linkWarning, stavemark, MB_YESNOCANCEL | MB_ICONQUESTION},
        {[] { return int(Decide(ImageLinkBoxes(), CLinkNotPageRequest())); }, IDCANCEL, int(LinkNotPage::CancelSheet),
         linkWarning, stavemark, MB_YESNOCANCEL | MB_ICONQUESTION},
        {[] { return int(Decide(ImageLinkBoxes(), CPictureNotShownRequest())); }, IDYES, int(PictureNotShown::Keep),
         notShown, stavemark, MB_YESNO | MB_ICONQUESTION},
        {[] { return int(Decide(ImageLinkBoxes(), CPictureNotShownRequest())); }, IDNO, int(PictureNotShown::Change),
         notShown, stavemark, MB_YESNO | MB_ICONQUESTION},
        {[] { return int(Decide(ImageLinkBoxes(), CPictureTooBigRequest())); }, IDOK, int(PictureTooBig::Change),
         tooBig, stavemark, MB_OKCANCEL | MB_ICONQUESTION},
        {[] { return int(Decide(ImageLinkBoxes(), CPictureTooBigRequest())); }, IDCANCEL,
         int(PictureTooBig::CancelSheet), tooBig, stavemark, MB_OKCANCEL | MB_ICONQUESTION},
        {[] { return int(Decide(ImageLinkBoxes(), CReplacePictureRequest("/web/a.gif"))); }, IDYES,
         int(ReplacePicture::Replace), overwrite, program, MB_YESNO | MB_ICONQUESTION},
        {[] { return int(Decide(ImageLinkBoxes(), CReplacePictureRequest("/web/a.gif"))); }, IDNO,
         int(ReplacePicture::Keep), overwrite, program, MB_YESNO | MB_ICONQUESTION},
    };
    for (const Case& c : cases) {
        // A fresh script for each row keeps the count at one box per decision and stops an unused
        // answer from reaching the next row.
        ScriptedMessageBoxes boxes;
        boxes.Answer(c.button);
        EXPECT_EQ(c.decide(), c.answer) << c.text << " / " << c.button;
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, c.text);
        EXPECT_EQ(boxes.Shown()[0].caption, c.caption);
        EXPECT_EQ(boxes.Shown()[0].type, c.type) << c.text;
    }
    // A notice of a model shows as its box too.
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    // The entry is left empty so that CheckOK refuses it. No sheet is opened: the result is passed
    // straight to ShowUserResult, which puts up the box.
    CUrlEntryModel entry("", true, "*.htm");
    ShowUserResult(entry.CheckOK());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, CString("URL not specified"));
    EXPECT_EQ(boxes.Shown()[0].caption, stavemark);
    EXPECT_EQ(boxes.Shown()[0].type, UINT(MB_OK | MB_ICONSTOP));
}

// The dialogs work in the web the application has open, for the page the editor has active.
class OpenWebShell : public IAppShell
{
public:
    // The member is public and copied out on each call, so a test fills it in directly. The other
    // overrides are stubs that satisfy the interface.
    OpenWebInfo GetOpenWeb() const override { return web; }
    void SetWebStyle(const CString&) override {}
    bool ConfirmLocalServer(CString&) override { return true; }
    void ShowProgress(bool) override {}
    void StepProgress() override {}
    void SetStatusMessage(const CString&) override {}
    void SetGalleryOpen(bool) override {}
    void OnFirstStyleChosen() override {}
    wxFrame* CreateDocumentFrame(wxDocument*, wxView*) override { return nullptr; }
    OpenWebInfo web;
};

TEST_F(ImageLinkDialogs, LinksAreMadeInTheOpenWebForTheActivePage)
{
    OpenWebShell shell;
    shell.web.webFolder = TempDir() + "web/";
    shell.web.installFolder = TempDir() + "install/";
    // SetAppShell returns the shell it replaces. That one is put back as soon as the context is
    // read, because this shell lives on the test's stack and must not stay installed.
    IAppShell* previous = SetAppShell(&shell);
    SetActivePageSource([page = CString(TempDir() + "web/sub/a.htm")] { return page; });
    // The context is gathered from two globals: both folders from the shell and the page from the
    // active page source. The page sits in a subfolder and its full path is expected, not one
    // relative to the web.
    const SiteLinkContext context = CurrentSiteLinkContext();
    SetAppShell(previous);
    EXPECT_EQ(context.webFolder, TempDir() + "web/");
    EXPECT_EQ(context.installFolder, TempDir() + "install/");
    EXPECT_EQ(context.pagePath, TempDir() + "web/sub/a.htm");
}

TEST_F(ImageLinkDialogs, ImageFileDialogOffersGifAndJpegPictures)
{
    const CString picture = WritePicture(TempDir() + "pics/logo.gif", 10, 10);
    CImageFileDialog dlg(true, CString(), OFN_FILEMUSTEXIST, m_frame);
    dlg.m_strInitialDir = TempDir() + "pics/";
    wxString title, wildcard;
    // The index starts at -1 so that the later check for 0 also proves the dialog was invoked and
    // wrote it.
    int filterIndex = -1, rc = 0;
    // wxTEST_DIALOG runs the statement with the expected dialog answered by the hook, and reports
    // a failure if that dialog never appears.
    wxTEST_DIALOG(rc = dlg.DoModal(), AnswerImageFileDialog(&title, &wildcard, &filterIndex, picture));
    EXPECT_EQ(rc, IDOK);
    EXPECT_EQ(dlg.GetPathName(), picture);
    EXPECT_EQ(title, "Image Selection");
    EXPECT_EQ(filterIndex, 0);
    // Three entries, in this order, each matching either case of the extensions.
    wxArrayString parts = wxSplit(wildcard, '|');
    // Descriptions and patterns alternate in a wildcard, so three filters make six parts: even
    // indexes are descriptions, odd ones patterns. The bracketed patterns let "*.[gG][iI][fF]"
    // match both logo.gif and logo.GIF.
    ASSERT_EQ(parts.size(), 6u) << wildcard;
    EXPECT_EQ(parts[0], "(Image File Types)(*.gif;*.jpg;*.jpeg)");
    EXPECT_EQ(parts[2], "(GIF Files)(*.gif)");
    EXPECT_EQ(parts[4], "(JPEG files)(*.jpg;*.jpeg)");
    EXPECT_NE(parts[1].Find("*.[gG][iI][fF]"), wxNOT_FOUND);
    EXPECT_NE(parts[5].Find("*.[jJ][pP][eE][gG]"), wxNOT_FOUND);
}

// Draws in the map editor the way the mouse does.
void DrawRectangleAndCircle(CImageMapDlg* dlg)
{
    CMapDrawCtrl* draw = dlg->GetDrawing();
    // A tool serves for one shape, after which the pointer is active again, as the last check here
    // shows. Each shape therefore needs its own tool command first.
    dlg->OnCommand(CImageMapDlg::IDC_RECTANGLE);
    draw->Press(10, 10);
    draw->Drag(40, 30);
    // The release point decides, not the last drag: from (10,10) to (60,50) the area's coordinates
    // become "10,10,60,50".
    draw->Release(60, 50);
    EXPECT_EQ(FromWx(Control<wxStaticText>(dlg, CImageMapDlg::IDC_SHAPE)->GetLabel()), CString("Rectangle"));
    // The link and text boxes belong to the selected shape, and a shape just drawn is selected, so
    // they are filled in before the next one is started.
    SetText(dlg, CImageMapDlg::IDC_LINK, "rooms.htm");
    SetText(dlg, CImageMapDlg::IDC_ALT, "Rooms");
    dlg->OnCommand(CImageMapDlg::IDC_CIRCLE);
    draw->Press(100, 20);
    // The box is 40 wide and 30 high. Taking 40 for both sides gives (100,20) to (140,60), so the
    // centre is (120,40) and the radius 20, stored as "120,40,20".
    draw->Release(140, 50); // a circle of the larger side: 40
    SetText(dlg, CImageMapDlg::IDC_LINK, "mailto:desk@example.com");
    EXPECT_TRUE(Control<wxToggleButton>(dlg, CImageMapDlg::IDC_POINTER)->GetValue());
}

TEST_F(ImageLinkDialogs, MapEditorDrawsLinksAndRemoves)
{
    CImageMapEditor model(nullptr);
    model.m_strPictureFile = WritePicture(TempDir() + "web/front.gif", 200, 120);
    WhenOpen<CImageMapDlg>([&](CImageMapDlg* dlg) {
        DrawRectangleAndCircle(dlg);
        // The rectangle again: its link was kept; a third shape drawn tiny draws nothing.
        dlg->GetDrawing()->Press(20, 20);
        // With the pointer active, a press at (20,20) falls inside the rectangle and selects it,
        // which brings its link back into the box.
        EXPECT_EQ(Text(dlg, CImageMapDlg::IDC_LINK), CString("rooms.htm"));
        dlg->OnCommand(CImageMapDlg::IDC_RECTANGLE);
        dlg->GetDrawing()->Press(150, 100);
        dlg->GetDrawing()->Release(151, 101);
        // Three entries for two drawn shapes: one was there before the first was drawn. That is
        // why the rectangle is areas[1] and the circle areas[2] in the result.
        EXPECT_EQ(model.m_drawing.GetCount(), 3);
        // A polygon closed on its first point, then removed with the Remove button.
        dlg->OnCommand(CImageMapDlg::IDC_POLYGON);
        // The fourth press is one pixel off the first point in each direction. That is near enough
        // to close the polygon, so it adds no fourth corner.
        for (POINT p : {POINT{150, 60}, POINT{190, 60}, POINT{170, 110}, POINT{151, 61}})
            dlg->GetDrawing()->Press(p.x, p.y);
        EXPECT_EQ(model.m_drawing.GetCount(), 4);
        EXPECT_EQ(FromWx(Control<wxStaticText>(dlg, CImageMapDlg::IDC_SHAPE)->GetLabel()), CString("Polygon"));
        // Remove acts on the selected shape, here the polygon just closed, and the count returns
        // to 3.
        EXPECT_TRUE(Click(dlg, CImageMapDlg::IDC_REMOVE));
        EXPECT_EQ(model.m_drawing.GetCount(), 3);

        // What the drawing paints: the picture, the rectangle's outline in blue, the circle shown in red.
        wxBitmap bitmap(220, 140);
        {
            // The block ends the memory DC's life before the bitmap is converted, since a bitmap
            // should not be read while still selected into a DC.
            wxMemoryDC dc(bitmap);
            // (120,35) lies inside the circle of radius 20 around (120,40). The press selects it,
            // and the selected shape is painted red while the others are blue.
            dlg->GetDrawing()->Press(120, 35); // shows the circle
            dlg->GetDrawing()->PaintTo(dc, wxPoint(0, 0));
        }
        wxImage image = bitmap.ConvertToImage();
        // The limits are set so that the picture itself passes neither test: its upper band has
        // blue 120 and its lower band blue 130, both above 100 but below 150.
        auto blue = [&](int x, int y) { return image.GetBlue(x, y) > 150 && image.GetRed(x, y) < 100; };
        auto red = [&](int x, int y) { return image.GetRed(x, y) > 150 && image.GetBlue(x, y) < 100; };
        EXPECT_TRUE(blue(10, 30));   // the rectangle's left edge
        EXPECT_TRUE(red(100, 40));   // the circle's left edge
        EXPECT_FALSE(blue(80, 100)); // the picture's own colour
        // Row 100 is in the lower band, which starts at row 60 of 120, and no shape covers this
        // point, so the band's exact green shows.
        EXPECT_EQ(image.GetGreen(80, 100), 200);
        EXPECT_TRUE(Click(dlg, wxID_OK));
    });
    ASSERT_TRUE(RunImageMapDialog(m_frame, model));
    ASSERT_NE(model.m_pResult, nullptr);
    const auto& areas = model.m_pResult->m_areas;
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(areas[1].m_strCoords, CString("10,10,60,50"));
    EXPECT_EQ(areas[1].m_strHref, CString("rooms.htm"));
    EXPECT_EQ(areas[1].m_strAlt, CString("Rooms"));
    // Shape number 1 is what the circle tool stored.
    EXPECT_EQ(areas[2].m_nShape, 1);
    EXPECT_EQ(areas[2].m_strCoords, CString("120,40,20"));
    EXPECT_EQ(areas[2].m_strHref, CString("mailto:desk@example.com"));
}

// --- Screenshots -----------------------------------------------------------------------------------

using ImageLinkScreen = ImageLinkDialogs;

TEST_F(ImageLinkScreen, DialogsAsTheUserSeesThem)
{
    const CString web = TempDir() + "web/";
    const CString picture = WritePicture(web + "front.gif", 260, 160);
    SetActivePageSource([page = CString(web + "page.htm")] { return page; });

    CImageAttributes a;
    a.m_strSrc = "front.gif";
    a.m_strAlt = "Shop front";
    a.m_nAlign = 6;
    a.m_nBorder = 0;
    CImage image(a);
    CAnchor anchor("rooms.htm", "");
    CImagePropertiesModel props(&image, &anchor);
    // Starts at 0 and is checked after the dialog has closed, so the test also fails if the script
    // never ran.
    int pages = 0;
    WhenOpen<CImagePropertySheet>([&](CImagePropertySheet* sheet) {
        pages = sheet->GetPageCount();
        EXPECT_EQ(GetSheetHelpOverride(), 1586u); // the picture form of the URL page
        SaveScreenshot(sheet, "image-properties-url.png");
        sheet->SetActivePage(2);
        // The help number follows the active page, so it must change with each SetActivePage.
        EXPECT_EQ(GetSheetHelpOverride(), 1578u);
        SaveScreenshot(sheet, "image-properties-activation.png");
        sheet->SetActivePage(3);
        EXPECT_EQ(GetSheetHelpOverride(), 1580u);
        SaveScreenshot(sheet, "image-properties.png");
        EXPECT_TRUE(Click(sheet, IDCANCEL));
    });
    EXPECT_FALSE(RunImagePropertiesDialog(m_frame, props));
    EXPECT_EQ(pages, 4);

    CHyperlinkModel link;
    link.m_url = "sub/rooms.htm";
    WhenOpen<CHyperlinkDlg>([&](CHyperlinkDlg* dlg) {
        // An address without a scheme selects the local web entry instead of one of the protocols.
        EXPECT_EQ(Control<wxChoice>(dlg, CHyperlinkDlg::IDC_PROTOCOL)->GetStringSelection(), "(local web)");
        SaveScreenshot(dlg, "hyperlink-dialog.png");
        EXPECT_TRUE(Click(dlg, wxID_CANCEL));
    });
    EXPECT_FALSE(RunHyperlinkDialog(m_frame, link));

    CImageMapEditor map(nullptr);
    map.m_strPictureFile = picture;
    WhenOpen<CImageMapDlg>([&](CImageMapDlg* dlg) {
        DrawRectangleAndCircle(dlg);
        SaveScreenshot(dlg, "image-map-editor.png");
        EXPECT_TRUE(Click(dlg, wxID_OK));
    });
    EXPECT_TRUE(RunImageMapDialog(m_frame, map));
    EXPECT_NE(map.m_pResult, nullptr);

    CHyperlinkSheetModel sheetModel(nullptr, true);
    WhenOpen<CHyperlinkSheet>([&](CHyperlinkSheet* sheet) {
        EXPECT_EQ(GetSheetHelpOverride(), 2586u); // the link form of the URL page
        SaveScreenshot(sheet, "hyperlink-sheet.png");
        sheet->SetActivePage(1);
        // Activating the second page must replace the help number of the URL page.
        EXPECT_EQ(GetSheetHelpOverride(), 213u);
        EXPECT_TRUE(Click(sheet, IDCANCEL));
    });
    EXPECT_FALSE(RunHyperlinkSheet(m_frame, sheetModel));
}

} // namespace

// --- Names in other scripts ----------------------------------------------------------------------

namespace {
using ImageLinkFocus = ImageLinkDialogs;
} // namespace

TEST_F(ImageLinkFocus, APictureNamedInGreekIsFoundByItsName)
{
    // A JPEG whose name is in Greek letters ("ρόδα.jpg"), typed into Path on a keyboard as the
    // page editor shows the sheet (its text is the page's, UTF-8): the picture is measured, not
    // called invalid, and the image takes the name the file system gives the file.
    const CString web = TempDir() + "web/";
    CreateFolder(web);
    // The name in UTF-8, two bytes for each Greek letter. The last escape ends at the period,
    // which is not a hexadecimal digit.
    const std::string name = "\xcf\x81\xcf\x8c\xce\xb4\xce\xb1.jpg";
    CRasterImage picture(120, 80, RGB(200, 40, 60));
    std::string jpeg;
    ASSERT_TRUE(EncodeImage(picture, ImageTransparency{}, 10, jpeg));
    {
        // The file is written with plain stdio so that its name on disk is exactly these bytes,
        // without passing through the code under test.
        std::FILE* file = std::fopen((std::string(web.str()) + name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(jpeg.data(), 1, jpeg.size(), file);
        std::fclose(file);
    }
    SetActivePageSource([page = CString(web + "page.htm")] { return page; });
    SiteLinkContext context{web, TempDir() + "install/", web + "page.htm"};

    CImagePropertiesModel model(nullptr, nullptr);
    model.m_measure = [web](const CString& link, SIZE& size) { return MeasurePictureFile(link, web, size); };
    ScriptedMessageBoxes boxes; // "Cannot display this image" must not come
    // Each key is given by its X keysym name next to the UTF-8 text it should produce. Joined in
    // order, those texts make up the file name above.
    const std::vector<TypedKey> keys = {{"Greek_rho", "\xcf\x81"},
                                        {"Greek_omicronaccent", "\xcf\x8c"},
                                        {"Greek_delta", "\xce\xb4"},
                                        {"Greek_alpha", "\xce\xb1"},
                                        {"period", "."},
                                        {"j", "j"},
                                        {"p", "p"},
                                        {"g", "g"}};
    bool arrived = false;
    wxString shown;
    WhenOpen<CImagePropertySheet>([&](CImagePropertySheet* sheet) {
        wxWindow* url = sheet->m_urlPage.GetWnd();
        auto* path = url ? Control<wxTextCtrl>(url, CURLPage::IDC_PATH) : nullptr;
        if (path) {
            path->SetFocus();
            EXPECT_EQ(FocusIn(sheet), path);
            // Clears the text the box starts with. ChangeValue sends no event, so the sheet first
            // hears of a change from the typed keys.
            path->ChangeValue(wxString());
            arrived = TypeKeys(path, keys, shown);
            SaveScreenshot(sheet, "image-path-greek.png");
        }
        sheet->OnCommand(IDOK);
        // If OK was refused the sheet is still open, and without this the modal loop would never
        // return. The test then fails on applied instead of hanging.
        if (sheet->IsModal()) sheet->EndModal(wxID_CANCEL);
    });
    bool applied = false;
    {
        // Works by its lifetime: it must exist while the dialog runs, so that text passes between
        // controls and model as UTF-8, and it ends with the block.
        const CUtf8TextExchange pageText;
        applied = RunImagePropertiesDialog(m_frame, model);
    }
    EXPECT_TRUE(arrived) << shown.utf8_string();
    EXPECT_EQ(shown.utf8_string(), name);
    // The message is evaluated only when the check fails, which means the list is not empty, so
    // indexing its first box is valid.
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text.str();
    ASSERT_TRUE(applied);
    CImageAttributes attributes;
    CString link, target;
    EXPECT_TRUE(model.GetAttributes(attributes, link, target, context, ImageLinkBoxes()).notices.empty());
    // The source must equal the file's name byte for byte, neither escaped nor converted to
    // another encoding.
    EXPECT_EQ(attributes.m_strSrc.str(), name);
    EXPECT_EQ(attributes.m_nWidth, 120);
    EXPECT_EQ(attributes.m_nHeight, 80);
}
