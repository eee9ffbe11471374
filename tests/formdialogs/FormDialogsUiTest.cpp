// The form-field dialogs, the form properties sheet and the order button sheet on screen, as a
// user goes through them: what they show when they open, which buttons a choice allows, and what
// OK hands back. With TW_SCREENSHOT_DIR set, the text box, list box and order button windows are
// saved there for a look.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "editor/formdialogs_ui/FormFieldDialogs.h"
#include "editor/formdialogs_ui/FormPropertiesSheet.h"
#include "editor/formdialogs_ui/InsertOrderWizard.h"
#include "editor/formdialogs_ui/MappedComboBox.h"
#include "platform/core/Profile.h"
#include "platform/core/wx/WxText.h"
#include "store/StoreTableDefs.h"
#include "store/ui/CatalogViews.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/storetables/StoreTablesTestSupport.h"
#include "tests/support/ModalScript.h"

#include <wx/choice.h>
#include <wx/dialog.h>

namespace {

class EditorDialogsUi : public StoreWebTest
{
protected:
    // The base comes first, as it prepares the store web. A fatal failure in SetUp keeps the test
    // body from running, so without a display no test tries to open a dialog.
    void SetUp() override
    {
        StoreWebTest::SetUp();
        ASSERT_TRUE(WxStarted()) << "no display";
    }
};

wxTextCtrl* EditOf(wxWindow* dialog, int id)
{
    return Control<wxTextCtrl>(dialog, id);
}

// Replaces the whole content of the field and does not add to it. When the field is missing, the
// assertion ends this helper and the test goes on.
void Type(wxWindow* dialog, int id, const char* text)
{
    wxTextCtrl* edit = EditOf(dialog, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->SetValue(text); // sends the change event, as typing does
}

// A click on a radio button or check box as the user makes it.
void Choose(wxWindow* dialog, int id)
{
    wxWindow* window = dialog->FindWindow(id);
    ASSERT_NE(window, nullptr) << id;
    // A user cannot click a disabled control, so choosing one counts as a failure of the test.
    ASSERT_TRUE(window->IsEnabled()) << id;
    if (auto* radio = wxDynamicCast(window, wxRadioButton)) {
        // In wxWidgets SetValue sends no event for a radio button or a check box, so the event is
        // built and sent by hand. The value is set first, because a handler may read the control
        // instead of the event.
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        event.SetEventObject(radio);
        event.SetInt(1);
        radio->GetEventHandler()->ProcessEvent(event);
    } else if (auto* box = wxDynamicCast(window, wxCheckBox)) {
        // A check box flips, so a second Choose on the same id clears it again, whereas a radio
        // button ends up on each time.
        box->SetValue(!box->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(box);
        event.SetInt(box->GetValue());
        box->GetEventHandler()->ProcessEvent(event);
    }
}

// An id that is not found, or a control of another kind, answers false, so it is an expectation of
// true that also proves the control is there.
bool IsOn(wxWindow* dialog, int id)
{
    wxWindow* window = dialog->FindWindow(id);
    if (auto* radio = wxDynamicCast(window, wxRadioButton)) return radio->GetValue();
    if (auto* box = wxDynamicCast(window, wxCheckBox)) return box->GetValue();
    return false;
}

// A missing control counts as disabled. wxWidgets also reports a control as disabled when its
// parent is.
bool Enabled(wxWindow* dialog, int id)
{
    wxWindow* window = dialog->FindWindow(id);
    return window && window->IsEnabled();
}

// IsShown reads the window's own flag and not that of its parents, so a control on a hidden page
// can still answer true.
bool Shown(wxWindow* dialog, int id)
{
    wxWindow* window = dialog->FindWindow(id);
    return window && window->IsShown();
}

} // namespace

TEST_F(EditorDialogsUi, TextBoxOpensWithItsDefaultsAndSwitchesBetweenOneAndSeveralLines)
{
    using M = CTextBoxModel;
    CTextBoxModel model;
    // WhenOpen only sets up the steps. They run once the dialog opens inside RunTextBoxDialog,
    // which is modal, so they have to be in place before that call and must end by closing the
    // dialog.
    WhenOpen<CTextBoxDlg>([](CTextBoxDlg* dialog) {
        EXPECT_EQ(EditOf(dialog, M::IDC_WIDTH)->GetValue(), "30");
        EXPECT_EQ(EditOf(dialog, M::IDC_LENGTH)->GetValue(), "30");
        EXPECT_TRUE(IsOn(dialog, M::IDC_SINGLE));
        // The value has two controls, one for a single line and one for several, and just one of
        // them is shown at a time. The label of the second number changes over in the same way.
        EXPECT_TRUE(Shown(dialog, M::IDC_VALUE));
        EXPECT_FALSE(Shown(dialog, M::IDC_VALUE_MULTI));
        EXPECT_TRUE(Shown(dialog, M::IDC_LENGTH_LABEL));
        EXPECT_FALSE(Shown(dialog, M::IDC_LINES_LABEL));
        EXPECT_FALSE(Enabled(dialog, wxID_OK)) << "no name yet";
        Type(dialog, M::IDC_NAME, "comments");
        EXPECT_TRUE(Enabled(dialog, wxID_OK));
        Type(dialog, M::IDC_VALUE, "Your words");
        Choose(dialog, M::IDC_MULTIPLE);
        EXPECT_TRUE(Shown(dialog, M::IDC_VALUE_MULTI));
        EXPECT_FALSE(Shown(dialog, M::IDC_VALUE));
        EXPECT_TRUE(Shown(dialog, M::IDC_LINES_LABEL));
        EXPECT_EQ(EditOf(dialog, M::IDC_VALUE_MULTI)->GetValue(), "Your words") << "the text goes along";
        // With several lines chosen this field holds the number of lines, so the 5 arrives in
        // m_nLength below.
        Type(dialog, M::IDC_LENGTH, "5");
        SaveScreenshot(dialog, "text-box.png");
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    ASSERT_TRUE(RunTextBoxDialog(nullptr, model));
    EXPECT_EQ(model.m_strName, "comments");
    EXPECT_EQ(model.m_nType, CTextBoxModel::MultipleLine);
    EXPECT_EQ(model.m_strValue, "Your words");
    EXPECT_EQ(model.m_nLength, 5);
    EXPECT_EQ(model.m_nWidth, 30);

    // An existing password field may become a file field, never a text area; Cancel keeps the
    // caller's model as it was.
    CTextBoxModel password;
    password.m_strName = "pin";
    password.SetType(CTextBoxModel::Password);
    // This model is filled by hand and not read from an element, so the test sets the lock that
    // LoadFrom would set.
    password.LockType();
    WhenOpen<CTextBoxDlg>([](CTextBoxDlg* dialog) {
        EXPECT_TRUE(IsOn(dialog, M::IDC_PASSWORD));
        EXPECT_FALSE(Enabled(dialog, M::IDC_MULTIPLE));
        EXPECT_TRUE(Enabled(dialog, M::IDC_FILE));
        // Both the type and the name are changed before Cancel, so the checks after the dialog
        // show that neither reaches the caller's model.
        Choose(dialog, M::IDC_FILE);
        Type(dialog, M::IDC_NAME, "upload");
        EXPECT_TRUE(Click(dialog, wxID_CANCEL));
    });
    EXPECT_FALSE(RunTextBoxDialog(nullptr, password));
    EXPECT_EQ(password.m_strName, "pin");
    EXPECT_EQ(password.m_nType, CTextBoxModel::Password);
}

TEST_F(EditorDialogsUi, TextAreaWarnsAndKeepsTheRowsItHas)
{
    using M = CMultiLineTextBoxModel;
    // The scripted answers have to be ready before the dialog opens, because the warning comes up
    // while OK is being handled.
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    CMultiLineTextBoxModel model;
    WhenOpen<CMultiLineTextBoxDlg>([](CMultiLineTextBoxDlg* dialog) {
        EXPECT_EQ(EditOf(dialog, M::IDC_ROWS)->GetValue(), "1");
        EXPECT_TRUE(IsOn(dialog, M::IDC_TEXT_RADIO));
        Type(dialog, M::IDC_NAME, "notes");
        Type(dialog, M::IDC_ROWS, "2");
        Type(dialog, M::IDC_WIDTH, "40");
        // Three lines against two rows raise one warning. The scripted OK accepts the cut, so
        // "one" and "two" stay, and the plain line ends of the control become CR LF in the model.
        Type(dialog, M::IDC_TEXT, "one\ntwo\nthree");
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    ASSERT_TRUE(RunMultiLineTextBoxDialog(nullptr, model));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, "Warning");
    EXPECT_EQ(model.m_strText, "one\r\ntwo\r\n");
    EXPECT_EQ(model.m_nRows, 2);
    EXPECT_EQ(model.m_nWidth, 40);

    // A refused OK shows why and keeps the dialog open.
    ScriptedMessageBoxes refusals;
    refusals.Answer(IDOK);
    WhenOpen<CMultiLineTextBoxDlg>([](CMultiLineTextBoxDlg* dialog) {
        Type(dialog, M::IDC_NAME, "notes");
        Type(dialog, M::IDC_ROWS, "x");
        EXPECT_TRUE(Click(dialog, wxID_OK));
        // The refused OK has to leave the dialog running. The Cancel that follows then closes it,
        // as otherwise the modal call would not return.
        EXPECT_TRUE(dialog->IsModal());
        EXPECT_TRUE(Click(dialog, wxID_CANCEL));
    });
    CMultiLineTextBoxModel refused;
    EXPECT_FALSE(RunMultiLineTextBoxDialog(nullptr, refused));
    ASSERT_EQ(refusals.Texts().size(), 1u);
    // A refusal comes under a different caption from the warning above, so the two kinds of
    // message can be told apart.
    EXPECT_EQ(refusals.Shown()[0].caption, "Stavemark");
    EXPECT_NE(refusals.Texts()[0].Find("numeric values only"), -1);
}

TEST_F(EditorDialogsUi, CheckRadioButtonAndHiddenFieldDialogs)
{
    CToggleFieldModel check(false);
    WhenOpen<CCheckBoxDlg>([](CCheckBoxDlg* dialog) {
        EXPECT_TRUE(IsOn(dialog, CToggleFieldModel::IDC_UNCHECKED));
        EXPECT_FALSE(Enabled(dialog, wxID_OK));
        Type(dialog, CToggleFieldModel::IDC_CHECK_NAME, "news");
        Type(dialog, CToggleFieldModel::IDC_CHECK_VALUE, "yes");
        Choose(dialog, CToggleFieldModel::IDC_CHECKED);
        SaveScreenshot(dialog, "check-box.png");
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    ASSERT_TRUE(RunCheckBoxDialog(nullptr, check));
    EXPECT_EQ(check.m_strName, "news");
    EXPECT_EQ(check.m_strValue, "yes");
    EXPECT_TRUE(check.m_bChecked);

    CToggleFieldModel radio(true);
    // Filled by hand to look like a field that is already on the page. As the name is there, OK is
    // enabled from the start.
    radio.m_bHasElement = true;
    radio.m_strName = "size";
    radio.m_bChecked = true;
    WhenOpen<CRadioButtonDlg>([](CRadioButtonDlg* dialog) {
        EXPECT_TRUE(IsOn(dialog, CToggleFieldModel::IDC_RADIO_CHECKED));
        EXPECT_TRUE(Enabled(dialog, wxID_OK));
        // Both dialogs use the same id for the unchecked choice, while the checked one has an id
        // of its own in each.
        Choose(dialog, CToggleFieldModel::IDC_UNCHECKED);
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    ASSERT_TRUE(RunRadioButtonDialog(nullptr, radio));
    EXPECT_FALSE(radio.m_bChecked);

    CButtonFieldModel button;
    WhenOpen<CButtonDlg>([](CButtonDlg* dialog) {
        EXPECT_TRUE(IsOn(dialog, CButtonFieldModel::IDC_SUBMIT));
        Choose(dialog, CButtonFieldModel::IDC_RESET);
        EXPECT_EQ(EditOf(dialog, CButtonFieldModel::IDC_LABEL)->GetValue(), "Reset");
        // Click answers false for the disabled OK and the dialog stays open, so the steps can go
        // on and fill in the name.
        EXPECT_FALSE(Click(dialog, wxID_OK)) << "no name yet";
        Type(dialog, CButtonFieldModel::IDC_NAME, "clear");
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    ASSERT_TRUE(RunButtonDialog(nullptr, button));
    EXPECT_EQ(button.m_nKind, 0);
    EXPECT_EQ(button.m_strLabel, "Reset");
    EXPECT_EQ(button.m_strName, "clear");

    CHiddenFieldModel hidden;
    WhenOpen<CHiddenFieldDlg>([](CHiddenFieldDlg* dialog) {
        Type(dialog, CHiddenFieldModel::IDC_NAME, "shop");
        // With the name alone OK stays off, as in CHiddenFieldModel::CanOK; the value typed next
        // turns it on.
        EXPECT_FALSE(Enabled(dialog, wxID_OK)) << "a value is needed too";
        Type(dialog, CHiddenFieldModel::IDC_VALUE, "north");
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    ASSERT_TRUE(RunHiddenFieldDialog(nullptr, hidden));
    EXPECT_EQ(hidden.m_strName, "shop");
    EXPECT_EQ(hidden.m_strValue, "north");
}

TEST_F(EditorDialogsUi, ListBoxItemsButtonsAndHeight)
{
    using M = CListBoxModel;
    CListBoxModel model = CListBoxModel::NewListBox();
    WhenOpen<CListBoxDlg>([](CListBoxDlg* dialog) {
        EXPECT_EQ(dialog->GetTitle(), "List Box Properties");
        EXPECT_EQ(EditOf(dialog, M::IDC_HEIGHT)->GetValue(), "4");
        EXPECT_TRUE(IsOn(dialog, M::IDC_MULTIPLE));
        const CListBoxItem items[] = {{1, "Red", "r"}, {0, "Green", "g"}, {0, "Blue", "b"}};
        size_t next = 0;
        // Takes the place of the item dialog: each click on Add receives the next prepared item,
        // and true stands for its OK. The lambda refers to locals of this script, which is fine
        // because the clicks happen before the script ends.
        dialog->m_editItem = [&](CListBoxItem& item, bool) {
            item = items[next++];
            return true;
        };
        Type(dialog, M::IDC_NAME, "colours");
        EXPECT_FALSE(Enabled(dialog, wxID_OK)) << "no items yet";
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(Click(dialog, M::IDC_ADD));
        EXPECT_TRUE(Enabled(dialog, wxID_OK));
        auto* list = Control<wxListBox>(dialog, M::IDC_ITEMS);
        ASSERT_EQ(list->GetCount(), 3u);
        EXPECT_EQ(list->GetSelection(), 2) << "a new item is selected";
        EXPECT_FALSE(Enabled(dialog, M::IDC_MOVE_DOWN));
        // From Red, Green, Blue with row 2 selected, two moves up give Blue, Red, Green. The
        // selection follows the moved row to 0, where moving up is no longer allowed.
        EXPECT_TRUE(Click(dialog, M::IDC_MOVE_UP));
        EXPECT_TRUE(Click(dialog, M::IDC_MOVE_UP));
        EXPECT_EQ(list->GetSelection(), 0);
        EXPECT_FALSE(Enabled(dialog, M::IDC_MOVE_UP));
        EXPECT_NE(list->GetString(0).Find("Blue"), wxNOT_FOUND);
        // The multiple choice follows the height as it is typed: off at 1, which would make a
        // drop-down, and on again at 6.
        Type(dialog, M::IDC_HEIGHT, "1");
        EXPECT_FALSE(Enabled(dialog, M::IDC_MULTIPLE));
        Type(dialog, M::IDC_HEIGHT, "6");
        EXPECT_TRUE(Enabled(dialog, M::IDC_MULTIPLE));
        SaveScreenshot(dialog, "list-box.png");
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    ASSERT_TRUE(RunListBoxDialog(nullptr, model));
    ASSERT_EQ(model.m_items.size(), 3u);
    EXPECT_EQ(model.m_items[0].m_strName, "Blue");
    EXPECT_EQ(model.m_nHeight, 6);
    EXPECT_EQ(model.m_bListBox, 1);

    // A drop-down opens as one: titled so, its height fixed.
    CListBoxModel combo = CListBoxModel::NewComboBox();
    combo.m_strName = "delivery";
    combo.Add({0, "Post", "p"});
    WhenOpen<CListBoxDlg>([](CListBoxDlg* dialog) {
        EXPECT_EQ(dialog->GetTitle(), "Combo Box Properties");
        // The height of a drop-down cannot be edited, so OK cannot turn it into a list box here,
        // and m_bListBox is still 0 afterwards.
        EXPECT_FALSE(Enabled(dialog, M::IDC_HEIGHT));
        EXPECT_FALSE(Enabled(dialog, M::IDC_MULTIPLE));
        EXPECT_TRUE(Enabled(dialog, M::IDC_EDIT));
        EXPECT_FALSE(Enabled(dialog, M::IDC_REMOVE)) << "the only item stays";
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    ASSERT_TRUE(RunListBoxDialog(nullptr, combo));
    EXPECT_EQ(combo.m_bListBox, 0);
}

TEST_F(EditorDialogsUi, FormPropertiesSheetEditsACopyUntilOk)
{
    using M = CFormPropertiesModel;
    CFormPropertiesModel model;
    model.m_bGet = false;
    model.m_strAction = "/cgi-bin/mail";
    for (const char* name : {"a", "b", "c"})
        model.Add({name, "1"});
    WhenOpen<CFormPropertiesSheet>([](CFormPropertiesSheet* sheet) {
        // The controls belong to the page and not to the sheet's frame, so they are looked up from
        // the page's own window.
        wxWindow* page = sheet->m_properties.GetWnd();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(IsOn(page, M::IDC_POST));
        EXPECT_EQ(EditOf(page, M::IDC_ACTION)->GetValue(), "/cgi-bin/mail");
        EXPECT_FALSE(Enabled(page, M::IDC_BROWSE)) << "no link dialog installed";
        Choose(page, M::IDC_GET);
        Type(page, M::IDC_ACTION, "find.asp");
        // The second page is brought forward before its window and list are used.
        ASSERT_TRUE(sheet->SetActivePage(1));
        CFormFieldOptionsPage& fields = sheet->m_fields;
        wxWindow* list = fields.GetWnd();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(fields.List()->GetItemCount(), 3);
        EXPECT_EQ(fields.Selected(), 0);
        EXPECT_FALSE(Enabled(list, M::IDC_MOVE_UP));
        EXPECT_TRUE(Enabled(list, M::IDC_MOVE_DOWN));
        // From a, b, c with row 0 selected, the move gives b, a, c and the selection goes along to
        // row 1.
        EXPECT_TRUE(Click(list, M::IDC_MOVE_DOWN));
        EXPECT_EQ(fields.Selected(), 1);
        EXPECT_TRUE(Enabled(list, M::IDC_MOVE_UP));
        // Takes the place of the hidden field dialog: it fills in the row and answers true, as OK
        // would.
        fields.m_editField = [](CHiddenFieldRow& row) {
            row = {"d", "4"};
            return true;
        };
        EXPECT_TRUE(Click(list, M::IDC_ADD));
        // The new row goes to the end, not behind the selected one. Rows 0 to 2 were there, so it
        // gets index 3; removing it leaves b, a, c with the last row, 2, selected.
        EXPECT_EQ(fields.Selected(), 3);
        EXPECT_TRUE(Click(list, M::IDC_REMOVE));
        EXPECT_EQ(fields.Selected(), 2) << "the new last row";
        SaveScreenshot(sheet, "form-properties.png");
        EXPECT_TRUE(Click(sheet, IDOK));
    });
    // The steps above do not run until the call below opens the sheet. It works on a copy, so
    // model keeps its opening values for the cancelled run and for the comparison at the end.
    CFormPropertiesModel edited = model;
    ASSERT_TRUE(RunFormPropertiesDialog(nullptr, edited));
    EXPECT_TRUE(edited.m_bGet);
    EXPECT_EQ(edited.m_strAction, "find.asp");
    ASSERT_EQ(edited.m_rows.size(), 3u);
    EXPECT_EQ(edited.m_rows[0].name, "b");
    EXPECT_EQ(edited.m_rows[1].name, "a");

    WhenOpen<CFormPropertiesSheet>([](CFormPropertiesSheet* sheet) {
        // The model opens with POST, so choosing GET before Cancel is a real change that must not
        // come through.
        Choose(sheet->m_properties.GetWnd(), M::IDC_GET);
        EXPECT_TRUE(Click(sheet, IDCANCEL));
    });
    CFormPropertiesModel cancelled = model;
    EXPECT_FALSE(RunFormPropertiesDialog(nullptr, cancelled));
    EXPECT_FALSE(cancelled.m_bGet);
    EXPECT_EQ(cancelled.m_rows, model.m_rows);
}

TEST_F(EditorDialogsUi, OrderButtonSheetPicksAProductAndGivesItsHtml)
{
    using S = COrderPageState;
    // The folder has to exist before the tables are created in it, and the tables before the
    // products are appended.
    ASSERT_TRUE(CreateFolder(Db()));
    CreateMissingStoreTables(Db());
    // Two products, listed in this order, so row 1 of the list is the voucher with id 8, the id
    // checked after OK.
    Append("st_products.dbf", {{"7", "0", "Gift card"}, {"8", "0", "Voucher"}});
    CInsertOrderModel model(Web());
    model.m_strSettingsFile = CInsertOrderModel::SettingsFile(Web(), "shop");
    WhenOpen<CEditorInsertOrderWizard>([this](CEditorInsertOrderWizard* sheet) {
        wxWindow* ok = sheet->GetButton(IDOK);
        wxWindow* clipboard = sheet->FindWindow(CEditorInsertOrderWizard::IDC_CLIPBOARD);
        ASSERT_TRUE(ok && clipboard);
        EXPECT_FALSE(ok->IsEnabled()) << "no product yet";
        EXPECT_FALSE(clipboard->IsEnabled());
        CDataListView* list = sheet->m_productPage.GetCatalog()->GetFrame()->GetList();
        ASSERT_EQ(list->GetItemCount(), 2);
        // Selects the second product through the list control itself, as a click on the row would.
        list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // Lets waiting events run, so the sheet has dealt with the selection before the buttons
        // are checked.
        Pump();
        EXPECT_FALSE(ok->IsEnabled()) << "a text button needs its text";
        ASSERT_TRUE(sheet->SetActivePage(1));
        wxWindow* page = sheet->m_orderPage.GetWnd();
        EXPECT_TRUE(IsOn(page, S::IDC_BUTTON));
        EXPECT_TRUE(IsOn(page, S::IDC_DETAIL));
        EXPECT_FALSE(Enabled(page, S::IDC_QUANTITY));
        EXPECT_FALSE(Enabled(page, S::IDC_BROWSE));
        Type(page, S::IDC_BUTTON_TEXT, "Buy now");
        EXPECT_TRUE(ok->IsEnabled());
        // The two actions exclude each other. The quantity field belongs to the cart action and
        // becomes available with it.
        Choose(page, S::IDC_CART);
        EXPECT_FALSE(IsOn(page, S::IDC_DETAIL));
        EXPECT_TRUE(Enabled(page, S::IDC_QUANTITY));
        // Turns the quantity field on; it is what produces the "Qty" input in the HTML below.
        Choose(page, S::IDC_QUANTITY);
        // The image style needs its file: Browse copies the chosen one into the web.
        Choose(page, S::IDC_IMAGE);
        EXPECT_FALSE(IsOn(page, S::IDC_BUTTON));
        EXPECT_FALSE(Enabled(page, S::IDC_QUANTITY)) << "only a text button has a quantity field";
        EXPECT_FALSE(ok->IsEnabled());
        // The picture is written outside the web, so finding it there after Browse proves that it
        // was copied.
        const CString picture = WriteTempFile("pictures/buy.gif", "GIF89a");
        // Takes the place of the file dialog and hands back the picture's full path. The path is
        // captured by value, so the function stays valid on its own.
        sheet->m_pickImage = [picture](const CString&) { return picture; };
        EXPECT_TRUE(Click(page, S::IDC_BROWSE));
        // The field holds the bare file name, because the copy now lies in the web's own folder.
        EXPECT_EQ(EditOf(page, S::IDC_IMAGE_FILE)->GetValue(), "buy.gif");
        EXPECT_TRUE(FileExists(Web() + "buy.gif"));
        EXPECT_TRUE(ok->IsEnabled());
        // Back to the text button. Its text "Buy now" and the quantity choice have outlasted the
        // switch to the image style, as the HTML below shows.
        Choose(page, S::IDC_BUTTON);
        SaveScreenshot(sheet, "order-button.png");
        EXPECT_TRUE(Click(sheet, CEditorInsertOrderWizard::IDC_CLIPBOARD));
        EXPECT_TRUE(sheet->IsModal()) << "the clipboard button leaves the sheet open";
        EXPECT_TRUE(Click(sheet, IDOK));
    });
    ASSERT_TRUE(RunInsertOrderDialog(nullptr, model));
    EXPECT_EQ(model.m_strProductId, "8");
    const CString html = model.GetHtml();
    // The result of the choices made above: product 8, the cart action as "Order", the quantity
    // input starting at 1, and the button text used as both value and name.
    EXPECT_EQ(html, "<form action=\"st_orderview.html\"><input type=hidden name=p_prodid.1 value=\"8\"><input "
                    "type=hidden name=func value=\"Order\">Qty : <input type=text name=\"p_quantity.1\" value=\"1\" "
                    "size=\"2\" maxsize=\"4\"><input type=submit value=\"Buy now\" name=\"Buy now\"></form>");
    // The clipboard is shared with other programs and may be taken or hold no text, in which case
    // the comparison is skipped. Open and Close have to come in pairs.
    if (wxTheClipboard->Open()) {
        wxTextDataObject text;
        if (wxTheClipboard->GetData(text)) {
            EXPECT_EQ(FromWx(text.GetText()), html);
        }
        wxTheClipboard->Close();
    }
    // OK wrote the choices: the next sheet opens with them.
    EXPECT_EQ(GetPrivateProfileCString("Editor", "Insert_Order Action", "", model.m_strSettingsFile), "Cart");
    EXPECT_EQ(GetPrivateProfileCString("Editor", "Insert_Order Button Text", "", model.m_strSettingsFile), "Buy now");
    // The image name is stored although the text button was chosen in the end, so settings of the
    // style not in use are kept too.
    EXPECT_EQ(GetPrivateProfileCString("Editor", "Insert_Order Button Image", "", model.m_strSettingsFile), "buy.gif");
}

TEST_F(EditorDialogsUi, MappedComboBoxSelectsByValue)
{
    // Each entry pairs a value with the id of its text, and the list shows the entries in this
    // order. The value 5 appears twice on purpose, at items 1 and 3.
    static const CValueMapEntry map[] = {{0, 61239}, {5, 61256}, {9, 61257}, {5, 61327}};
    wxDialog dialog(nullptr, wxID_ANY, "map");
    // The dialog owns the control as its parent and destroys it, so the test does not delete it.
    auto* choice = new wxChoice(&dialog, 1234);
    CMappedComboBox combo;
    // No control has the id 999, so attaching fails; the same object can still be attached to the
    // right control afterwards.
    EXPECT_FALSE(combo.AttachToDlgItem(&dialog, 999, map, 4));
    ASSERT_TRUE(combo.AttachToDlgItem(&dialog, 1234, map, 4));
    combo.FillItems();
    ASSERT_EQ(choice->GetCount(), 4u);
    EXPECT_EQ(choice->GetString(1), " Name not specified");
    const struct
    {
        // The value to select, the item that should then be selected, and the value read back. For
        // 5 the first match, item 1, is taken. 42 is not in the map, so nothing is selected (-1)
        // and the value read back is 0.
        int value, item, back;
    } cases[] = {{9, 2, 9}, {5, 1, 5}, {0, 0, 0}, {42, -1, 0}};
    for (const auto& c : cases) {
        combo.SelectValue(c.value);
        EXPECT_EQ(combo.GetSelection(), c.item) << c.value;
        EXPECT_EQ(combo.GetSelectedValue(), c.back) << c.value;
    }
    // With no map at all the last argument, 77, is given back as the default.
    EXPECT_EQ(MappedValueAt(nullptr, 0, 0, 77), 77);
}
