// The applet, parameter, comment, tag-name, anchor, rule, font-style, list-item and page
// properties dialogs on screen: what OK needs, what it refuses (the dialog stays and the model
// keeps its values), and what it hands back.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listctrl.h>

#include "UiTestUtil.h"
#include "editor/dialogs_ui/FontStyleDlg.h"
#include "editor/dialogs_ui/JavaAppletDlg.h"
#include "editor/dialogs_ui/PagePropertiesDlg.h"
#include "editor/dialogs_ui/SmallElementDlgs.h"
#include "platform/core/StringTable.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/elements/PageTestUtil.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestSupport.h"

namespace {
// Drives the dialogs as a user would and then looks at the model behind them. Some tests create
// the window, type into its controls and call OnOK directly; others run the dialog modally, with a
// script registered beforehand that does the clicking while it is open. Message boxes are answered
// from a prepared list, which has to be in place before the click that raises them, and their
// texts are kept for checking. A refused OK is recognised by the dialog not closing and the model
// not changing.
class EditorDialogsUi : public TwTest
{
protected:
    void SetUp() override
    {
        // The base class is set up first. If wx did not start, the fatal failure here keeps the
        // test body from running, so no dialog is created without it.
        TwTest::SetUp();
        ASSERT_TRUE(WxStarted());
    }
    // Being a member, it exists from before SetUp until the test object is destroyed, and so spans
    // the dialogs a test opens.
    LargeIdsAllowed m_largeIds;
};
} // namespace

TEST_F(EditorDialogsUi, AppletOkWaitsForTheClassBaseAndRefusesSizesOutOfRange)
{
    using namespace AppletControls;
    CAppletModel model;
    CJavaAppletDlg dialog(model, nullptr);
    ASSERT_TRUE(dialog.CreateDialogWindow());
    EXPECT_EQ(TextOf(&dialog, AppletControls::Width), "128");
    EXPECT_EQ(ChosenText(&dialog, AppletControls::Align), "left");
    // A new applet has neither a class base nor parameters, so there is nothing yet to confirm or
    // to remove.
    EXPECT_FALSE(Control<wxWindow>(&dialog, wxID_OK)->IsEnabled());
    EXPECT_FALSE(Control<wxWindow>(&dialog, Remove)->IsEnabled());
    TypeInto(&dialog, Codebase, "classes");
    EXPECT_TRUE(Control<wxWindow>(&dialog, wxID_OK)->IsEnabled());
    // Emptying the field must disable OK again: the button follows the text in both directions and
    // is not merely switched on once.
    TypeInto(&dialog, Codebase, "");
    EXPECT_FALSE(Control<wxWindow>(&dialog, wxID_OK)->IsEnabled());
    TypeInto(&dialog, Codebase, "classes");

    // Two kinds of refusal have their own messages: a number outside 0 to 1000, such as 1001 or
    // -1, and a text that is no integer at all.
    const struct
    {
        int field;
        const char* text;
        const char* message;
    } refused[] = {{AppletControls::Width, "1001", "Please enter an integer between 0 and 1000."},
                   {VSpace, "-1", "Please enter an integer between 0 and 1000."},
                   {AppletControls::Height, "tall", "Please enter an integer."}};
    for (const auto& r : refused) {
        TypeInto(&dialog, r.field, r.text);
        // A new script for each round, so the count of one box below belongs to this entry alone.
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        dialog.OnOK();
        ASSERT_EQ(boxes.Texts().size(), 1u) << r.text;
        EXPECT_STREQ(boxes.Texts()[0].c_str(), r.message);
        EXPECT_NE(dialog.GetReturnCode(), IDOK) << r.text;
        // The class base field holds "classes" throughout, but the model stays empty: a good field
        // is not handed over while another is refused.
        EXPECT_TRUE(model.m_strCodebase.IsEmpty()) << r.text;
        // The field gets a valid number again, so the next round fails on its own entry. This is
        // also where the final width of 10 comes from.
        TypeInto(&dialog, r.field, "10");
    }
    ChooseText(&dialog, AppletControls::Align, "bottom");
    dialog.OnOK();
    EXPECT_EQ(dialog.GetReturnCode(), IDOK);
    EXPECT_STREQ(model.m_strCodebase.c_str(), "classes");
    EXPECT_STREQ(model.m_strAlign.c_str(), "bottom");
    EXPECT_EQ(model.m_nWidth, 10);
    dialog.Destroy();
}

TEST_F(EditorDialogsUi, AppletParametersAreAddedModifiedAndRemoved)
{
    using namespace AppletControls;
    CAppletModel model;
    model.m_strCodebase = "classes";
    model.m_params = {{"tz", "UTC"}};
    ScriptedMessageBoxes boxes;
    // The answers are used in order: OK to the missing parameter value, then Yes to each of the
    // two deletions.
    boxes.Answer(IDOK).Answer(IDYES).Answer(IDYES);
    // The script is registered before the dialog is run, because RunJavaAppletDialog does not
    // return until the dialog has closed.
    WhenOpen<CJavaAppletDlg>([](CJavaAppletDlg* applet) {
        SaveScreenshot(applet, "java-applet.png");
        // Add: the Parameters dialog says Insert and wants both fields.
        WhenOpen<CParametersDlg>([](CParametersDlg* parameters) {
            EXPECT_EQ(Control<wxWindow>(parameters, wxID_OK)->GetLabel(), "&Insert");
            TypeInto(parameters, ParamName, "speed");
            // The click itself succeeds even though the entry is refused, so its result does not
            // say whether the dialog closed; IsShown on the next line does.
            EXPECT_TRUE(Click(parameters, wxID_OK)); // refused: no value
            EXPECT_TRUE(parameters->IsShown());
            TypeInto(parameters, ParamValue, "3");
            EXPECT_TRUE(Click(parameters, wxID_OK));
        });
        // The click returns after the Parameters dialog has closed, so the new row can be checked
        // straight away.
        EXPECT_TRUE(Click(applet, Add));
        wxListCtrl* list = applet->GetList();
        ASSERT_EQ(list->GetItemCount(), 2);
        // Row 1, column 1 is the value of the added parameter, which comes after the existing
        // "tz".
        EXPECT_EQ(list->GetItemText(1, 1), "3");
        // Both rows go; then Remove and Modify are disabled.
        for (int row : {1, 0}) {
            // The lower row goes first because removing it leaves row 0 in place. Starting with
            // row 0 would move the other row up and leave no row 1 to select.
            list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            EXPECT_TRUE(Click(applet, Remove));
        }
        EXPECT_EQ(list->GetItemCount(), 0);
        EXPECT_FALSE(Control<wxWindow>(applet, Remove)->IsEnabled());
        EXPECT_FALSE(Control<wxWindow>(applet, Modify)->IsEnabled());
        EXPECT_TRUE(Click(applet, wxID_OK));
    });
    ASSERT_TRUE(RunJavaAppletDialog(nullptr, model));
    // The list was emptied in the dialog, and OK has to carry that to the model, dropping the "tz"
    // it started with too.
    EXPECT_TRUE(model.m_params.empty());
    EXPECT_STREQ(boxes.Texts()[0].c_str(), LoadResString(AppletDialogText::BothFieldsRequired));
    EXPECT_STREQ(boxes.Texts()[1].c_str(), "Delete, are you sure?");
}

TEST_F(EditorDialogsUi, AnchorNamesInUseAskAndEmptyNamesAreRefused)
{
    auto page = LoadPage("<p><a name=\"top\"></a>text</p>");
    // "Top" needs no answer and closes at once although "top" is on the page: names that differ in
    // case count as different.
    const struct
    {
        const char* name;
        std::vector<int> answers;
        bool closes;
        const char* message;
    } cases[] = {
        {"", {IDOK}, false, "Invalid Anchor name !"},
        {"top", {IDYES}, true, "Warning: Anchor name is already present in the document. Do You want to continue ?"},
        {"top", {IDNO}, false, "Warning: Anchor name is already present in the document. Do You want to continue ?"},
        {"Top", {}, true, nullptr},
    };
    for (const auto& c : cases) {
        CAnchorModel model;
        // The model points to the page to look for names in use, so the page is loaded once
        // outside the loop and outlives the dialogs.
        model.m_pPage = page.get();
        CAnchorDlg dialog(model, nullptr);
        ASSERT_TRUE(dialog.CreateDialogWindow());
        TypeInto(&dialog, SmallDialogControls::AnchorName, c.name);
        ScriptedMessageBoxes boxes;
        for (int answer : c.answers)
            boxes.Answer(answer);
        dialog.OnOK();
        EXPECT_EQ(dialog.GetReturnCode() == IDOK, c.closes) << c.name;
        if (c.message) {
            ASSERT_EQ(boxes.Texts().size(), 1u) << c.name;
            EXPECT_STREQ(boxes.Texts()[0].c_str(), c.message);
        }
        // The typed name reaches the model when the dialog closes with OK. After No to the warning
        // it stays empty, as it does for the refused empty name.
        EXPECT_STREQ(model.m_strName.c_str(), c.closes ? c.name : "") << c.name;
        dialog.Destroy();
    }
}

TEST_F(EditorDialogsUi, RuleRefusesOutOfRangeEntriesAndClampsPercent)
{
    using namespace SmallDialogControls;
    // A width of 250 is cut to 100 as a percentage but kept as pixels. Height 11 and a pixel width
    // of 1501 are refused instead of being cut. A stored width of 0 means that nothing is stored.
    const struct
    {
        const char *height, *width;
        bool percent;
        bool closes;
        int storedWidth;
    } cases[] = {
        {"2", "250", true, true, 100},
        {"2", "250", false, true, 250},
        {"11", "100", true, false, 0},
        {"3", "1501", false, false, 0},
    };
    for (const auto& c : cases) {
        CHorRuleModel model;
        // The starting values differ from what is entered below, so a refused entry that leaked
        // into the record would show.
        model.m_record = CRuleRecord{"Left", 0, 0, 4, 640};
        CHorRuleDlg dialog(model, nullptr);
        ASSERT_TRUE(dialog.CreateDialogWindow());
        // True for the first case alone, so one screenshot is taken.
        if (c.percent && c.closes) {
            dialog.Show();
            SaveScreenshot(&dialog, "horizontal-rule.png");
        }
        EXPECT_EQ(ChosenText(&dialog, RuleAlign), "Left");
        EXPECT_TRUE(Control<wxRadioButton>(&dialog, RulePixels)->GetValue());
        TypeInto(&dialog, RuleHeight, c.height);
        TypeInto(&dialog, RuleWidth, c.width);
        if (c.percent) {
            // The width is typed before the unit changes, so the click has a value to act on: 250
            // turns into 100 in the field, while the 100 of the refused case stays as typed.
            ClickRadio(&dialog, RulePercent);
            // The width shown follows at once.
            EXPECT_EQ(TextOf(&dialog, RuleWidth), c.storedWidth ? std::to_string(c.storedWidth) : c.width);
        }
        ChooseText(&dialog, RuleAlign, "Right");
        SetCheck(&dialog, RuleNoShade, true);
        ScriptedMessageBoxes boxes;
        // An answer is prepared just for the cases that should raise a box.
        if (!c.closes) boxes.Answer(IDOK);
        dialog.OnOK();
        EXPECT_EQ(dialog.GetReturnCode() == IDOK, c.closes) << c.height << " " << c.width;
        if (c.closes) {
            EXPECT_EQ(model.m_record.m_nWidth, c.storedWidth);
            // The flag is stored as 1 or 0, so the expected bool is turned into a number first.
            EXPECT_EQ(model.m_record.m_bPercent, c.percent ? 1 : 0);
            EXPECT_STREQ(model.m_record.m_strAlign.c_str(), "Right");
            EXPECT_EQ(model.m_record.m_bNoShade, 1);
        } else {
            // A refused entry changes nothing of the caller's record.
            EXPECT_EQ(model.m_record.m_nHeight, 4);
            EXPECT_EQ(model.m_record.m_nWidth, 640);
            EXPECT_EQ(model.m_record.m_bNoShade, 0);
            EXPECT_STREQ(model.m_record.m_strAlign.c_str(), "Left");
        }
        dialog.Destroy();
    }
}

TEST_F(EditorDialogsUi, CommentTagnameAndListItemHandBackTheirText)
{
    CCommentModel comment{"old"};
    CCommentDlg commentDlg(comment, nullptr);
    ASSERT_TRUE(commentDlg.CreateDialogWindow());
    EXPECT_EQ(TextOf(&commentDlg, SmallDialogControls::CommentText), "old");
    TypeInto(&commentDlg, SmallDialogControls::CommentText, "new note");
    commentDlg.OnOK();
    EXPECT_STREQ(comment.m_strText.c_str(), "new note");
    commentDlg.Destroy();

    CTagnameModel tag;
    CTagnameDlg tagDlg(tag, nullptr);
    ASSERT_TRUE(tagDlg.CreateDialogWindow());
    TypeInto(&tagDlg, SmallDialogControls::TagnameText, "PRICE");
    // Cancel must drop the typed text: the model is still empty afterwards although the field held
    // "PRICE".
    tagDlg.OnCommand(IDCANCEL);
    EXPECT_TRUE(tag.m_strText.IsEmpty());
    tagDlg.Destroy();

    CAddListItemModel item;
    CAddListItemDlg itemDlg(item, nullptr);
    ASSERT_TRUE(itemDlg.CreateDialogWindow());
    EXPECT_FALSE(Control<wxWindow>(&itemDlg, wxID_OK)->IsEnabled());
    TypeInto(&itemDlg, AddListItemControls::Text, "Large");
    // The text alone is enough for OK; the value has not been typed yet at this point.
    EXPECT_TRUE(Control<wxWindow>(&itemDlg, wxID_OK)->IsEnabled());
    TypeInto(&itemDlg, AddListItemControls::Value, "L");
    SetCheck(&itemDlg, AddListItemControls::Selected, true);
    itemDlg.OnOK();
    EXPECT_STREQ(item.m_strText.c_str(), "Large");
    EXPECT_STREQ(item.m_strValue.c_str(), "L");
    EXPECT_EQ(item.m_bSelected, 1);
    itemDlg.Destroy();
}

TEST_F(EditorDialogsUi, FontStyleKeepsSubAndSuperApartAndWritesTheFaceMode)
{
    using namespace FontStyleControls;
    CFontStyleRecord record; // face mode 0
    // A field the dialog does not offer; it is marked with 42 to show later that writing the style
    // back leaves it alone.
    record.m_nUntouched[0] = 42;
    CFontStyleModel model(record);
    // Stands in for the colour chooser, accepting with this colour, so the colour command below
    // finishes without a user.
    FakeColourPicker picker(true, 0x0000FF);
    CFontStyleDlg dialog(model, nullptr);
    ASSERT_TRUE(dialog.CreateDialogWindow());
    dialog.Show();
    SaveScreenshot(&dialog, "font-style.png");
    EXPECT_EQ(ChosenText(&dialog, Face), "Default");
    EXPECT_EQ(ChosenText(&dialog, Size), "Normal");
    SetCheck(&dialog, Subscript, true);
    // Checking superscript has to clear subscript, since the two exclude each other and the later
    // choice wins.
    SetCheck(&dialog, Superscript, true);
    EXPECT_FALSE(IsChecked(&dialog, Subscript));
    EXPECT_TRUE(IsChecked(&dialog, Superscript));
    SetCheck(&dialog, Bold, true);
    EXPECT_EQ(dialog.OnCommand(Color), TRUE);
    dialog.OnOK();
    ASSERT_EQ(dialog.GetReturnCode(), IDOK);
    // The record is checked after this call, which writes the dialog's choices into it.
    model.SetFontStyle(record);
    EXPECT_EQ(record.m_bBold, 1);
    EXPECT_EQ(record.m_bSuperscript, 1);
    EXPECT_EQ(record.m_bSubscript, 0);
    EXPECT_EQ(record.m_color, 0x0000FFu);
    // The mode goes from 0 to 1 on OK even though the face list was left at "Default".
    EXPECT_EQ(record.m_nFaceMode, 1);
    EXPECT_EQ(record.m_nUntouched[0], 42);
    dialog.Destroy();
}

TEST_F(EditorDialogsUi, PagePropertiesRefuseMalformedColoursAndTakePickedOnes)
{
    using namespace PagePropertiesControls;
    auto page = LoadPage("<html><head><title>Home</title></head><body><p>x</p></body></html>");
    CPagePropertiesModel model;
    model.LoadFrom(*page);
    int probes = 0;
    // Reports the image as not showable and counts the calls. The counter is captured by
    // reference, so it has to live as long as the dialog may ask.
    model.m_canShowImage = [&probes](const CString&) {
        ++probes;
        return false;
    };
    FakeColourPicker picker(true, 0x800080);
    ScriptedMessageBoxes boxes;
    // Three boxes are expected: the image warning and the colour refusal on the first OK, then the
    // image warning again on the second.
    boxes.Answer(IDOK).Answer(IDOK).Answer(IDOK);
    WhenOpen<CPagePropertiesDlg>([](CPagePropertiesDlg* d) {
        EXPECT_EQ(TextOf(d, Title), "Home");
        // The page sets no colours of its own, so these are the values shown in their place.
        EXPECT_EQ(TextOf(d, ColorEdits[0]), "#c0c0c0");
        EXPECT_EQ(TextOf(d, ColorEdits[2]), "#0000ff");
        TypeInto(d, Background, "images/missing.gif");
        // The colour lacks the leading "#" that the fields themselves show, which makes it
        // malformed.
        TypeInto(d, ColorEdits[1], "FF0000");
        SaveScreenshot(d, "page-properties.png");
        EXPECT_TRUE(Click(d, wxID_OK)); // warns of the image, refuses the colour
        EXPECT_TRUE(d->IsShown());
        // An empty colour field is valid, and ends up as NotSet in the model.
        TypeInto(d, ColorEdits[1], "");
        // The swatch opens the colour picker and the choice is written into the edit field with
        // the same index.
        EXPECT_TRUE(Click(d, Swatches[4]));
        EXPECT_EQ(TextOf(d, ColorEdits[4]), "#800080");
        EXPECT_TRUE(Click(d, wxID_OK));
    });
    ASSERT_TRUE(RunPagePropertiesDialog(nullptr, model));
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{"Cannot display specified background image .",
                                                   "Improper RGB Value for color setting",
                                                   "Cannot display specified background image ."}));
    // The image is tried once for each click on OK. An image that cannot be shown is a warning and
    // no refusal: the second click closes the dialog and the path is kept.
    EXPECT_EQ(probes, 2);
    EXPECT_EQ(model.m_colors[CPagePropertiesModel::Text], CPagePropertiesModel::NotSet);
    EXPECT_EQ(model.m_colors[CPagePropertiesModel::VisitedLink], 0x800080u);
    EXPECT_STREQ(model.m_strBackground.c_str(), "images/missing.gif");
}
