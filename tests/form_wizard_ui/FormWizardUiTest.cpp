// The form wizard's windows driven as a user drives them: three fields added through the field
// sheet (with a refused entry on the way), the database and e-mail choices, Finish; the options
// page of a radio field. With TW_FORMWIZARD_SHOTS set to a folder, each step is saved there as a
// picture for a look.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "data/SharedCode4.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "platform/dbase/TableLibrary.h"
#include "site/WebIndexPage.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestSupport.h"
#include "ui/base/CWizardSheet.h"
#include "data/ui/DesignDatabaseDlg.h"
#include "wizards/FormDesignModel.h"
#include "wizards/ui/FormWizard.h"
#include "wizards/ui/WizardBoxes.h"

namespace {

// Setting a wxCheckBox or wxChoice from code raises no event, so the page's handlers would never
// hear of the change. This sends the event a user's click would have caused. ProcessEvent runs the
// handlers before it returns, so callers can check the result on the next line.
void Send(wxWindow* control, wxEventType type, int index)
{
    wxCommandEvent event(type, control->GetId());
    event.SetInt(index);
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

// Lets the tests name a control by its page. The leading :: picks the helper at global scope that
// takes a window, not this overload.
template <class T> T* Control(const CPropertyPage& page, int id)
{
    return ::Control<T>(page.GetWnd(), id);
}

// No Send is needed here: wxTextCtrl::SetValue raises the text event itself, so a page's handler
// for typed text runs during this call.
void SetText(const CPropertyPage& page, int id, const char* text)
{
    if (auto* edit = Control<wxTextCtrl>(page, id)) edit->SetValue(text);
}

// Finds the entry by the text the user reads, so the tests don't depend on the order of the list.
void Pick(const CPropertyPage& page, int id, const CString& name)
{
    auto* choice = Control<wxChoice>(page, id);
    if (!choice) return;
    const int index = choice->FindString(ToWx(name));
    // ASSERT leaves only this helper, and the calling test goes on. It keeps wxNOT_FOUND from
    // reaching SetSelection, where it would clear the choice.
    ASSERT_NE(index, wxNOT_FOUND) << name.c_str();
    // The selection is set before the event goes out, so a handler that reads the control sees the
    // new entry.
    choice->SetSelection(index);
    Send(choice, wxEVT_CHOICE, index);
}

void Tick(const CPropertyPage& page, int id, bool on)
{
    if (auto* box = Control<wxCheckBox>(page, id)) {
        box->SetValue(on);
        Send(box, wxEVT_CHECKBOX, on ? 1 : 0);
    }
}

// False also when the page has no control with that id, or when a parent window is disabled, since
// wxWindow::IsEnabled takes the parents into account.
bool Enabled(const CPropertyPage& page, int id)
{
    return page.GetDlgItem(id) && page.GetDlgItem(id)->IsEnabled();
}

// The display as it stands, saved as a picture (by imagemagick's import) when asked for.
void Shot(wxWindow* top, const char* name)
{
    const char* dir = std::getenv("TW_FORMWIZARD_SHOTS");
    if (!dir || !top) return;
    top->Raise();
    top->Refresh();
    // Gives the raise and the repaint at least 300 ms (30 rounds of 10 ms) of running event loop.
    // Without it the picture could show the display as it was before.
    for (int i = 0; i < 30; ++i) {
        Pump();
        wxMilliSleep(10);
    }
    // The root window is the whole display, so other windows in view are in the picture too. The
    // quotes let the shell take a folder name with spaces as one word.
    const std::string command = std::string("import -window root '") + dir + "/" + name + ".png'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// What a user enters for one field. type and kind must match entries of their choice boxes, the
// rest is typed text, and "" leaves that edit empty.
struct NewField
{
    const char* type;
    const char* desc;
    const char* width;
    const char* kind;
    const char* minLength;
    const char* low;
    const char* high;
};

// The field sheet for one field: the Form Field page, then the Field Validation page, then OK.
void FillFieldSheet(CFormFieldWizard* sheet, const NewField& field, const char* shotName)
{
    // Both pages are members of the sheet, so they can be reached by reference whichever of them
    // is showing.
    CFormFieldPage& page = sheet->m_fieldPage;
    Pick(page, IDC_FIELD_TYPE, field.type);
    SetText(page, IDC_FIELD_DESC, field.desc);
    SetText(page, IDC_FIELD_WIDTH, field.width);
    if (shotName) Shot(sheet, shotName);
    ASSERT_TRUE(sheet->SetActivePage(&sheet->m_validationPage));
    CFormFieldValidation& valid = sheet->m_validationPage;
    // The kind can be chosen because the fields filled in here are text fields; for a radio field
    // the same control is off.
    EXPECT_TRUE(Enabled(valid, IDC_VALID_KIND));
    // No kind chosen yet: nothing else to fill in.
    for (int id : {IDC_VALID_MESSAGE, IDC_VALID_MINLEN, IDC_VALID_LOW, IDC_VALID_DIGITS})
        EXPECT_FALSE(Enabled(valid, id)) << id;
    // The kind comes before the values that belong to it, since the edits below are off until a
    // kind that takes them is picked.
    Pick(valid, IDC_VALID_KIND, field.kind);
    SetText(valid, IDC_VALID_MINLEN, field.minLength);
    SetText(valid, IDC_VALID_LOW, field.low);
    SetText(valid, IDC_VALID_HIGH, field.high);
    // The joined CString is a temporary that lives until the end of this statement, so its c_str()
    // stays valid for the whole call.
    if (shotName) Shot(sheet, (CString(shotName) + "_validation").c_str());
    EXPECT_TRUE(Click(sheet, IDOK));
}

// Gives each test a web folder of its own with a db folder inside, and a form page entry named
// order.html. The generated files take their base name, order, from that entry.
class FormWizardUi : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so without a display no test
        // goes on to open a window.
        ASSERT_TRUE(WxStarted()) << "the wizard's windows need the display";
        m_web = TempDir() + "web/";
        ASSERT_TRUE(CreateFolder(m_web + "db/"));
        m_page.m_strTitle = "Order Form";
        m_page.SetHtmlFile("order.html");
        m_page.m_nPageType = PAGE_FORM;
    }
    // Ends with a slash, so file names are appended to it directly.
    CString m_web;
    CWebIndexPage m_page;
};

// The steps are handed to WhenModal before RunFormWizard is called, because that call returns only
// when the wizard has closed. The checks on the written files and on the boxes shown come after
// it.
TEST_F(FormWizardUi, ThreeFieldsWithValidationToFinish)
{
    // Made outside the run, so that the steps can reach the pages while the wizard is open and the
    // model can still be read at any point of the test.
    CFormWizardPages pages;
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK); // the refused field
    const NewField fields[] = {{"Text", "Your Name", "30", "Alphanumeric", "2", "", ""},
                               {"Text", "E-mail", "40", "Email Address", "", "", ""},
                               {"Text", "Quantity", "5", "Number", "", "1", "10"}};
    WhenModal([&] {
        CFormDesignPage& design = pages.m_designPage;
        CCWizardSheet* sheet = design.GetSheet();
        ASSERT_NE(sheet, nullptr);
        // The refused Next shows as a false result from Click, and the wizard stays on the design
        // page.
        EXPECT_FALSE(Click(sheet, ID_WIZNEXT)); // no field yet
        EXPECT_FALSE(Enabled(design, CFormDesignPage::IDC_MODIFY));

        // The first try leaves the description empty: the sheet says so and stays open.
        WhenOpen<CFormFieldWizard>([&](CFormFieldWizard* fieldSheet) {
            // Only the width is filled in, so OK is refused for the missing description. That
            // message box uses up the one answer scripted above.
            SetText(fieldSheet->m_fieldPage, IDC_FIELD_WIDTH, "30");
            EXPECT_TRUE(Click(fieldSheet, IDOK));
            EXPECT_TRUE(fieldSheet->IsModal());
            FillFieldSheet(fieldSheet, fields[0], "field_page");
        });
        // The field sheet is modal as well, so this click returns only after the sheet has closed.
        // What to do in the sheet must therefore be set up beforehand, and the new row can be
        // checked right afterwards.
        ASSERT_TRUE(Click(design.GetWnd(), CFormDesignPage::IDC_ADD));
        for (int i = 1; i < 3; ++i) {
            // Starts at 1 because the first field is already in. The index is captured by value,
            // so the steps keep the number of their own round.
            WhenOpen<CFormFieldWizard>([&, i](CFormFieldWizard* s) { FillFieldSheet(s, fields[i], nullptr); });
            ASSERT_TRUE(Click(design.GetWnd(), CFormDesignPage::IDC_ADD));
        }
        wxListCtrl* list = design.List();
        ASSERT_EQ(list->GetItemCount(), 3);
        // Rows and columns count from 0: row 2 is the third field, column 0 its description and
        // column 1 its type.
        EXPECT_EQ(FromWx(list->GetItemText(2, 0)), "Quantity");
        EXPECT_EQ(FromWx(list->GetItemText(2, 1)), "Text");
        // Up on and Down off is what the last row gives, here the field just added.
        EXPECT_TRUE(Enabled(design, CFormDesignPage::IDC_UP));
        EXPECT_FALSE(Enabled(design, CFormDesignPage::IDC_DOWN));
        Shot(sheet, "design_page");
        ASSERT_TRUE(Click(sheet, ID_WIZNEXT));

        CFormEmailSaveDB& save = pages.m_savePage;
        // 1192 is the edit for the table's name; it is off until the database box, 1196, is
        // ticked.
        EXPECT_FALSE(Enabled(save, 1192));
        Tick(save, 1196, true);
        EXPECT_TRUE(Enabled(save, 1192));
        SetText(save, 1192, "Orders-"); // the minus is dropped
        EXPECT_EQ(FromWx(Control<wxTextCtrl>(save, 1192)->GetValue()), "Orders");
        // Modify... shows the table design on the fields as they stand, the two system fields first.
        EXPECT_TRUE(Enabled(save, 1199));
        WhenOpen<CDesignDatabaseDlg>([](CDesignDatabaseDlg* design) {
            EXPECT_EQ(design->GetTitle(), "Modify table ORDERS");
            std::vector<CString> names;
            for (const CDataDictionaryRow& row : design->GetDesign().List())
                names.push_back(row[DD_NAME]);
            // Column names come from the descriptions in upper case, with an underscore for a
            // space or a minus: "Your Name" gives YOUR_NAME and "E-mail" gives E_MAIL.
            const std::vector<CString> expected = {"ID", "DATETIME", "YOUR_NAME", "E_MAIL", "QUANTITY"};
            EXPECT_EQ(names, expected);
            EXPECT_TRUE(Click(design, wxID_OK));
        });
        EXPECT_TRUE(Click(save.GetWnd(), 1199));
        // The model counts the two system fields as well: ID and DATETIME plus the three added by
        // hand make 5.
        EXPECT_EQ(pages.m_model.FieldCount(), 5);
        Tick(save, 1195, true);
        // 1193 is the receiver: the script is checked below for this address as EMAIL_TO.
        SetText(save, 1193, "sales@shop.example");
        SetText(save, 1198, "web@shop.example");
        SetText(save, 1194, "New order");
        Shot(sheet, "save_page");
        EXPECT_TRUE(Click(sheet, ID_WIZFINISH));
    });
    // Runs the whole wizard, steps above included. The ASSERT stops the test here if the wizard
    // ended in another way, as the file checks below make sense only after Finish.
    ASSERT_EQ(RunFormWizard(nullptr, m_page, m_web, m_web + "db/", pages), ID_WIZFINISH);
    // The list must match exactly, so this also proves that neither Finish nor the table design
    // showed a box.
    const std::vector<CString> refused = {"You need to enter a description"};
    EXPECT_EQ(boxes.Texts(), refused);

    for (const char* file : {"order.html", "order.quib", "order.dat", "order.web", "order_EMAIL.txt"})
        EXPECT_TRUE(FileExists(m_web + file)) << file;
    std::string script;
    ASSERT_TRUE(ReadWholeFile(m_web + "order.quib", script));
    // One line for each choice made above: a check for each of the three fields, with Quantity's
    // lower bound of 1 in the condition, then the table's name in upper case and the mail's
    // receiver.
    for (const char* line : {"// validate field: YOUR_NAME", "validate(E_MAIL, \"E\" )", "(QUANTITY < 1) || (",
                             "p_formdb = \"ORDERS\";", "EMAIL_TO = \"sales@shop.example\";"})
        EXPECT_NE(script.find(line), std::string::npos) << line;
    // The table is opened by its upper-case name without an extension, although "Orders" was typed
    // in mixed case.
    Data4* table = TableOpen(GetSharedCode4(), m_web + "db/ORDERS");
    ASSERT_NE(table, nullptr);
    // EXPECT rather than ASSERT, so the table is closed even when the count is wrong.
    EXPECT_EQ(TableFieldCount(table), 5);
    TableClose(table);
}

TEST_F(FormWizardUi, RadioFieldNeedsItsOptions)
{
    CFormWizardPages pages;
    ScriptedMessageBoxes boxes;
    // Used in order: OK for the message about missing options, then Yes to the question whether to
    // leave the wizard.
    boxes.Answer(IDOK).Answer(IDYES);
    WhenModal([&] {
        CFormDesignPage& design = pages.m_designPage;
        CCWizardSheet* sheet = design.GetSheet();
        WhenOpen<CFormFieldWizard>([&](CFormFieldWizard* fieldSheet) {
            Pick(fieldSheet->m_fieldPage, IDC_FIELD_TYPE, "Radio");
            SetText(fieldSheet->m_fieldPage, IDC_FIELD_DESC, "Delivery");
            EXPECT_TRUE(Click(fieldSheet, IDOK)); // no options: refused, the options page comes up
            EXPECT_EQ(fieldSheet->GetActivePage(), &fieldSheet->m_optionsPage);
            CFormFieldWizOptionsPage& options = fieldSheet->m_optionsPage;
            int next = 0;
            const CFieldOptionEntry entries[] = {{"Post", "", true}, {"Courier", "C", false}};
            // Takes the place of the option dialog and hands out the prepared entries one by one;
            // TRUE stands for its OK. It refers to locals of this block, so it may be called only
            // while the block runs, as the two Add clicks below do.
            options.m_editOption = [&](CFieldOptionEntry& entry, bool) {
                entry = entries[next++];
                return TRUE;
            };
            // 1187 is Add. After the second click the rows are Post, Courier, with Courier
            // selected, so the single Move Up that follows swaps the two.
            EXPECT_TRUE(Click(options.GetWnd(), 1187));
            EXPECT_TRUE(Click(options.GetWnd(), 1187));
            EXPECT_TRUE(Click(options.GetWnd(), 1185)); // Courier moves up
            auto* list = Control<wxListCtrl>(options, 1177);
            ASSERT_EQ(list->GetItemCount(), 2);
            EXPECT_EQ(FromWx(list->GetItemText(0, 0)), "Courier");
            // Post is now in row 1, and its preselected mark in column 2 has moved along with it.
            EXPECT_EQ(FromWx(list->GetItemText(1, 2)), "Yes");
            Shot(fieldSheet, "options_page");
            // A radio group has no validation of its own.
            ASSERT_TRUE(fieldSheet->SetActivePage(&fieldSheet->m_validationPage));
            EXPECT_FALSE(Enabled(fieldSheet->m_validationPage, IDC_VALID_KIND));
            EXPECT_TRUE(Click(fieldSheet, IDOK));
        });
        ASSERT_TRUE(Click(design.GetWnd(), CFormDesignPage::IDC_ADD));
        ASSERT_EQ(pages.m_model.FieldCount(), 1);
        const auto& options = pages.m_model.FieldAt(0).Options();
        ASSERT_EQ(options.size(), 2u);
        // The field in the model keeps the order the user made, not the order in which the options
        // were added.
        EXPECT_EQ(options[0]->Get(DD_OPTION), CString("Courier"));
        // No field sheet is open any more, so this cancels the wizard itself and brings up the
        // exit question that is answered with Yes.
        Click(sheet, IDCANCEL);
    });
    EXPECT_EQ(RunFormWizard(nullptr, m_page, m_web, m_web + "db/", pages), IDCANCEL);
    const std::vector<CString> texts = {"You must enter options for this form field type",
                                        "Are you sure, you want to exit."};
    EXPECT_EQ(boxes.Texts(), texts);
    // Cancel leaves no page behind, even though a complete field was already in the model.
    EXPECT_FALSE(FileExists(m_web + "order.html"));
}

TEST_F(FormWizardUi, ValidationLabelsGreyWithTheirEdits)
{
    // Error Text and Minimum Length (edits and labels alike) are off while the kind takes neither,
    // as GTK shows them, and on again for a kind that takes both.
    CFormWizardPages pages;
    ScriptedMessageBoxes boxes;
    // The field sheet is cancelled, so the wizard closes without any field. AllowUnused lets the
    // test pass whether or not the exit question comes up.
    boxes.Answer(IDYES).AllowUnused();
    WhenModal([&] {
        CFormDesignPage& design = pages.m_designPage;
        CCWizardSheet* sheet = design.GetSheet();
        WhenOpen<CFormFieldWizard>([&](CFormFieldWizard* fieldSheet) {
            Pick(fieldSheet->m_fieldPage, IDC_FIELD_TYPE, "Text");
            SetText(fieldSheet->m_fieldPage, IDC_FIELD_DESC, "Name");
            SetText(fieldSheet->m_fieldPage, IDC_FIELD_WIDTH, "20");
            ASSERT_TRUE(fieldSheet->SetActivePage(&fieldSheet->m_validationPage));
            CFormFieldValidation& valid = fieldSheet->m_validationPage;
            // Reports two states for each control: what wxWidgets holds, and whether GTK treats
            // the widget as sensitive, which depends on its parents too. As one text, a failure
            // shows which of the two is off. Both returns must be std::string, since a lambda can
            // deduce only one return type.
            auto shown = [&](int id) {
                wxWindow* w = valid.GetDlgItem(id);
                EXPECT_NE(w, nullptr) << id;
                if (!w) return std::string("missing");
                auto* widget = static_cast<GtkWidget*>(w->GetHandle());
                const bool sensitive = widget && gtk_widget_is_sensitive(widget);
                return std::string(w->IsEnabled() ? "enabled" : "disabled") + (sensitive ? " drawn on" : " drawn off");
            };
            // The two edits first, then their labels, 1208 and 1209.
            const int ids[] = {IDC_VALID_MESSAGE, IDC_VALID_MINLEN, 1208, 1209};
            Pick(valid, IDC_VALID_KIND, ValidationKindName(VALID_NONE));
            for (int id : ids)
                EXPECT_EQ(shown(id), "disabled drawn off") << id;
            Pick(valid, IDC_VALID_KIND, ValidationKindName(VALID_ALPHANUMERIC));
            for (int id : ids)
                EXPECT_EQ(shown(id), "enabled drawn on") << id;
            // Going back to no kind proves that the controls are switched off again, not merely
            // that they start that way.
            Pick(valid, IDC_VALID_KIND, ValidationKindName(VALID_NONE));
            for (int id : ids)
                EXPECT_EQ(shown(id), "disabled drawn off") << id;
            // The sheet is left by Cancel, so nothing is added to the design.
            EXPECT_TRUE(Click(fieldSheet, IDCANCEL));
        });
        ASSERT_TRUE(Click(design.GetWnd(), CFormDesignPage::IDC_ADD));
        Click(sheet, IDCANCEL);
    });
    EXPECT_EQ(RunFormWizard(nullptr, m_page, m_web, m_web + "db/", pages), IDCANCEL);
}

// Typing goes to whichever window has the focus on the display the tests share: this suite's
// name makes it run alone.
class FormWizardUiFocus : public FormWizardUi
{
};

TEST_F(FormWizardUiFocus, OptionNameAndValueStopAtEightyCharacters)
{
    // Typed through the keyboard into the real option dialog: the 81st character on of a name
    // or a value is refused, and the option keeps the first 80.
    CFormWizardPages pages;
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDYES).AllowUnused();
    // Both texts are longer than the limit of 80, and each has its own letter, so a name that
    // ended up in the value's place would be noticed.
    const std::string typed(90, 'n');
    const std::string typedValue(85, 'v');
    WhenModal([&] {
        CFormDesignPage& design = pages.m_designPage;
        CCWizardSheet* sheet = design.GetSheet();
        WhenOpen<CFormFieldWizard>([&](CFormFieldWizard* fieldSheet) {
            Pick(fieldSheet->m_fieldPage, IDC_FIELD_TYPE, "Radio");
            SetText(fieldSheet->m_fieldPage, IDC_FIELD_DESC, "Delivery");
            ASSERT_TRUE(fieldSheet->SetActivePage(&fieldSheet->m_optionsPage));
            CFormFieldWizOptionsPage& options = fieldSheet->m_optionsPage;
            WhenOpen<wxDialog>([&](wxDialog* dialog) {
                // Waiting for a plain wxDialog would accept other dialogs too, so the title
                // confirms that this is the right one.
                ASSERT_EQ(dialog->GetTitle(), "Add Form Field Option");
                auto* name = Control<wxTextCtrl>(dialog, 1189);
                auto* value = Control<wxTextCtrl>(dialog, 1190);
                ASSERT_TRUE(name && value);
                wxUIActionSimulator keys;
                for (auto [edit, text] : {std::pair{name, &typed}, std::pair{value, &typedValue}}) {
                    edit->SetFocus();
                    // Focus arrives through the event loop, so this pumps events for up to 2 s
                    // (200 rounds of 10 ms). Keys sent too early would go to another window.
                    for (int i = 0; i < 200 && wxWindow::FindFocus() != edit; ++i) {
                        Pump();
                        wxMilliSleep(10);
                    }
                    ASSERT_EQ(wxWindow::FindFocus(), edit);
                    // Simulated key presses take the same way as a user's typing, which SetValue
                    // would bypass.
                    keys.Text(text->c_str());
                    // A loaded machine delivers the keys slowly: wait until the edit has stopped
                    // changing for half a second (or 20 s have gone).
                    size_t last = edit->GetValue().length();
                    for (int i = 0, still = 0; i < 1000 && still < 25; ++i) {
                        Pump();
                        wxMilliSleep(20);
                        const size_t now = edit->GetValue().length();
                        // Each change restarts the count. An edit that is still empty never counts
                        // as settled, because the first key may still be on its way; 25 quiet
                        // rounds of 20 ms make the half second.
                        still = now == last && now > 0 ? still + 1 : 0;
                        last = now;
                    }
                    // 90 typed characters and 85 typed characters both end at 80.
                    EXPECT_EQ(edit->GetValue().length(), 80u);
                }
                EXPECT_TRUE(Click(dialog, wxID_OK));
            });
            EXPECT_TRUE(Click(options.GetWnd(), 1187));
            auto* list = Control<wxListCtrl>(options, 1177);
            ASSERT_EQ(list->GetItemCount(), 1);
            EXPECT_EQ(FromWx(list->GetItemText(0, 0)).str(), typed.substr(0, 80));
            EXPECT_EQ(FromWx(list->GetItemText(0, 1)).str(), typedValue.substr(0, 80));
            EXPECT_TRUE(Click(fieldSheet, IDOK));
        });
        ASSERT_TRUE(Click(design.GetWnd(), CFormDesignPage::IDC_ADD));
        ASSERT_EQ(pages.m_model.FieldCount(), 1);
        const auto& added = pages.m_model.FieldAt(0).Options();
        ASSERT_EQ(added.size(), 1u);
        // Checked once more in the model, so the 80 characters are known to pass unchanged from
        // the dialog through the list to the stored field.
        EXPECT_EQ(added[0]->Get(DD_OPTION).GetLength(), 80);
        Click(sheet, IDCANCEL);
    });
    EXPECT_EQ(RunFormWizard(nullptr, m_page, m_web, m_web + "db/", pages), IDCANCEL);
}

TEST_F(FormWizardUi, OptionsModifyRemoveAndMoveThroughTheButtons)
{
    CFormWizardPages pages;
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDYES).AllowUnused();
    WhenModal([&] {
        CFormDesignPage& design = pages.m_designPage;
        CCWizardSheet* sheet = design.GetSheet();
        WhenOpen<CFormFieldWizard>([&](CFormFieldWizard* fieldSheet) {
            Pick(fieldSheet->m_fieldPage, IDC_FIELD_TYPE, "DropDown");
            SetText(fieldSheet->m_fieldPage, IDC_FIELD_DESC, "Size");
            ASSERT_TRUE(fieldSheet->SetActivePage(&fieldSheet->m_optionsPage));
            CFormFieldWizOptionsPage& options = fieldSheet->m_optionsPage;
            auto* list = Control<wxListCtrl>(options, 1177);
            ASSERT_NE(list, nullptr);
            // Writes the list as one text, each row as name=value/preselected with a space after
            // it, so a single comparison covers contents and order.
            auto rows = [&] {
                std::string text;
                for (int i = 0; i < list->GetItemCount(); ++i)
                    text += FromWx(list->GetItemText(i, 0)).str() + "=" + FromWx(list->GetItemText(i, 1)).str() + "/" +
                            FromWx(list->GetItemText(i, 2)).str() + " ";
                return text;
            };
            // The index of the selected row, or -1 when none is selected.
            auto selected = [&] {
                return static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
            };
            auto buttons = [&] {
                std::string text;
                for (int id : {1188, 1184, 1185, 1186})
                    text += Enabled(options, id) ? "1" : "0";
                return text; // Modify, Remove, Move Up, Move Down
            };

            const CFieldOptionEntry added[] = {{"Small", "S", false}, {"Medium", "M", true}, {"Large", "L", false}};
            int next = 0;
            // Add calls this with modify false and takes the entry it fills in; the Modify button
            // below passes true.
            options.m_editOption = [&](CFieldOptionEntry& entry, bool modify) {
                EXPECT_FALSE(modify);
                entry = added[next++];
                return TRUE;
            };
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(Click(options.GetWnd(), 1187));
            EXPECT_EQ(rows(), "Small=S/No Medium=M/Yes Large=L/No ");
            EXPECT_EQ(selected(), 2);
            EXPECT_EQ(buttons(), "1110"); // the last row cannot move down

            // The last row to the top, then one down again.
            EXPECT_TRUE(Click(options.GetWnd(), 1185));
            // Large goes from row 2 to 1 and then to 0. The second click works without a new
            // selection because the selection travels with the row.
            EXPECT_TRUE(Click(options.GetWnd(), 1185));
            EXPECT_EQ(rows(), "Large=L/No Small=S/No Medium=M/Yes ");
            EXPECT_EQ(selected(), 0);
            EXPECT_EQ(buttons(), "1101"); // the first row cannot move up
            EXPECT_TRUE(Click(options.GetWnd(), 1186));
            EXPECT_EQ(rows(), "Small=S/No Large=L/No Medium=M/Yes ");
            EXPECT_EQ(selected(), 1);

            // Modify gets the selected row's values and writes back what the dialog gives.
            options.m_editOption = [&](CFieldOptionEntry& entry, bool modify) {
                EXPECT_TRUE(modify);
                EXPECT_EQ(entry.text, CString("Large"));
                EXPECT_EQ(entry.value, CString("L"));
                EXPECT_FALSE(entry.selected);
                // Medium keeps its Yes in the check below: marking one option as preselected does
                // not clear the mark on another.
                entry = {"Extra Large", "XL", true};
                return TRUE;
            };
            EXPECT_TRUE(Click(options.GetWnd(), 1188));
            EXPECT_EQ(rows(), "Small=S/No Extra Large=XL/Yes Medium=M/Yes ");
            EXPECT_EQ(selected(), 1);
            // Cancel in the dialog changes nothing.
            options.m_editOption = [&](CFieldOptionEntry& entry, bool) {
                // The entry is overwritten before FALSE is returned, so the test would notice if
                // the page took over the values in spite of the Cancel.
                entry = {"Changed", "C", false};
                return FALSE;
            };
            EXPECT_TRUE(Click(options.GetWnd(), 1188));
            EXPECT_EQ(rows(), "Small=S/No Extra Large=XL/Yes Medium=M/Yes ");

            // Remove keeps the selection on the row that moves up, or on the new last row.
            EXPECT_TRUE(Click(options.GetWnd(), 1184));
            // Extra Large was in row 1. Medium moves up into that row and is selected; when it is
            // removed too, row 0 is the last one left and gets the selection.
            EXPECT_EQ(rows(), "Small=S/No Medium=M/Yes ");
            EXPECT_EQ(selected(), 1);
            EXPECT_TRUE(Click(options.GetWnd(), 1184));
            EXPECT_EQ(rows(), "Small=S/No ");
            EXPECT_EQ(selected(), 0);
            // With a single row, Modify and Remove stay on, but there is nowhere to move it.
            EXPECT_EQ(buttons(), "1100");
            EXPECT_TRUE(Click(fieldSheet, IDOK));
        });
        ASSERT_TRUE(Click(design.GetWnd(), CFormDesignPage::IDC_ADD));
        ASSERT_EQ(pages.m_model.FieldCount(), 1);
        const auto& kept = pages.m_model.FieldAt(0).Options();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0]->Get(DD_OPTION), CString("Small"));
        Click(sheet, IDCANCEL);
    });
    EXPECT_EQ(RunFormWizard(nullptr, m_page, m_web, m_web + "db/", pages), IDCANCEL);
}

// Finish's decisions reach the user as the Yes/No boxes they always were: the same text and help
// id, what the step told before shown first, and the button pressed as the answer.
TEST(FormWizardUiBoxes, FinishDecisionsAreTheirBoxes)
{
    // Each row gives a label, the request, the button pressed, the text and help id expected on
    // the box, and the answer that must come back. The request about the unused table is tried
    // with both buttons, so Yes must give Delete and No must give Keep for the same text.
    ExpectDecisionBoxes(
        WizardBoxes(), {
                           DecisionBox("damaged block, Yes", CFormPageAnewRequest(true), IDYES,
                                       "Would you like to recreate the file?", 61916, FormPageAnew::Write),
                           DecisionBox("unreadable page, No", CFormPageAnewRequest(false), IDNO, LoadResString(61915),
                                       61915, FormPageAnew::Keep),
                           DecisionBox("unused table, Yes", CUnusedFormTableRequest("GUESTBOOK"), IDYES,
                                       "Do you want to delete the database \"GUESTBOOK\"?", 0, UnusedFormTable::Delete),
                           DecisionBox("unused table, No", CUnusedFormTableRequest("GUESTBOOK"), IDNO,
                                       "Do you want to delete the database \"GUESTBOOK\"?", 0, UnusedFormTable::Keep),
                       });
}

} // namespace
