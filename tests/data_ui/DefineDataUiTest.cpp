// The Define Data step on screen, as a new user goes through it: Go > 3. Define Data creates a
// table through the design dialog and the Table Name dialog, then modifies it (rename, narrowing,
// move) and keeps its records; the dialogs' own rules (choices a folder allows, type rules and
// key controls, names typed into Table Name, the table picker, Escape) and a layout check of the
// design dialog, whose picture can be saved for a look.

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include <typeinfo>

#include <wx/timer.h>
#include <wx/uiaction.h>

#include "data/DefineDataFlow.h"
#include "data/SharedCode4.h"
#include "data/ui/DataUi.h"
#include "data/ui/DefineDataDlg.h"
#include "data/ui/DesignDatabaseDlg.h"
#include "data/ui/NewFieldNameDlg.h"
#include "data/ui/SelectDatabaseDlg.h"
#include "data/ui/TableNameDlg.h"
#include "platform/core/ActiveCodePage.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "tests/support/ModalScript.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/dictionary/DictionaryTestSupport.h"

namespace {

void SetText(wxWindow* dialog, int id, const char* text)
{
    // A missing control ends this helper and names the id; the calling test goes on.
    auto* edit = Control<wxTextCtrl>(dialog, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->SetValue(text); // sends the change notification, as typing does
}

// Types one field into the design dialog's entry and presses Add.
void AddField(CDesignDatabaseDlg* d, const char* name, const char* type, const char* width, const char* decimals = "")
{
    SetText(d, CDesignDatabaseDlg::IDC_NAME, name);
    // Setting the text moves no focus, so the handler that runs on leaving the name box is called
    // by hand.
    d->OnKillFocusFieldName();
    SetText(d, CDesignDatabaseDlg::IDC_DISPLAY, (std::string("The ") + name).c_str());
    auto* type_ = Control<wxChoice>(d, CDesignDatabaseDlg::IDC_TYPE);
    type_->SetStringSelection(type);
    // SetStringSelection sends no event, so the type's rules are applied by this call. It must
    // come before the width is filled in, because the type decides whether Width and Decimal are
    // open.
    d->OnTypeChange();
    // Types with a fixed width keep the box closed, so the width passed for a Memo is left out
    // rather than forced in.
    if (Control<wxWindow>(d, CDesignDatabaseDlg::IDC_WIDTH)->IsEnabled())
        SetText(d, CDesignDatabaseDlg::IDC_WIDTH, width);
    if (Control<wxWindow>(d, CDesignDatabaseDlg::IDC_DECIMAL)->IsEnabled())
        SetText(d, CDesignDatabaseDlg::IDC_DECIMAL, decimals);
    EXPECT_TRUE(Click(d, CDesignDatabaseDlg::IDC_ADD)) << name;
}

// Presses OK on a new table's design and names the table when asked.
void FinishNewTable(CDesignDatabaseDlg* design, const char* table)
{
    // Set before OK is pressed, since that press is what opens the Table Name dialog.
    WhenOpen<CTableNameDlg>([table](CTableNameDlg* name) {
        SetText(name, CTableNameDlg::IDC_TABLE_NAME, table);
        EXPECT_TRUE(Click(name, wxID_OK));
    });
    EXPECT_TRUE(Click(design, wxID_OK));
}

// Gives each test a web folder with an empty table folder, and a started wx to open dialogs in.
class DefineDataUi : public TwTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the paths below are built from TempDir().
        TwTest::SetUp();
        ASSERT_TRUE(WxStarted());
        m_web = TempDir() + "web/";
        // The web folder has not been made by itself, so CreateFolder is relied on to make it
        // along with db/.
        CreateFolder(m_web + "db/");
    }
    // The table folder, ending in a slash so that a table name can be appended directly.
    CString Db() const { return m_web + "db/"; }
    CString m_web;
};

TEST_F(DefineDataUi, ChoicesFollowTheTablesOfTheWeb)
{
    // The pass without a table has to come first, as the file written by the second pass stays in
    // the folder.
    for (bool withTable : {false, true}) {
        if (withTable) WriteTempFile("web/db/orders.dbf", "x");
        // A new dialog is built in each pass, after the file is written, so it meets the folder as
        // it then is.
        CDefineDataDlg dialog(nullptr, Db());
        ASSERT_TRUE(dialog.CreateDialogWindow());
        EXPECT_TRUE(Control<wxRadioButton>(&dialog, IDC_CREATE_NEW_TABLE)->GetValue());
        EXPECT_TRUE(Control<wxWindow>(&dialog, IDC_CREATE_NEW_TABLE)->IsEnabled());
        EXPECT_EQ(Control<wxWindow>(&dialog, IDC_MODIFY_TABLE)->IsEnabled(), withTable);
        EXPECT_EQ(Control<wxWindow>(&dialog, IDC_ENTER_RECORDS)->IsEnabled(), withTable);
        // A table design from an ODBC table needs no table of the web; importing data needs one.
        for (int id : {IDC_USE_AS_TEMPLATE, IDC_IMPORT_TABLE})
            EXPECT_TRUE(Control<wxWindow>(&dialog, id)->IsEnabled()) << id;
        EXPECT_EQ(Control<wxWindow>(&dialog, IDC_IMPORT_DATA)->IsEnabled(), withTable);
        dialog.Destroy();
    }
}

TEST_F(DefineDataUi, ANewUserCreatesATableAndModifiesItWithoutLosingRecords)
{
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK); // "Table was created successfully."
    // Go > 3. Define Data, Create New Table: two fields, OK, the name "shop".
    WhenOpen<CDefineDataDlg>([](CDefineDataDlg* define) {
        WhenOpen<CDesignDatabaseDlg>([](CDesignDatabaseDlg* design) {
            EXPECT_EQ(design->GetTitle(), "Create new table");
            // A design without fields cannot be confirmed.
            EXPECT_FALSE(Control<wxWindow>(design, wxID_OK)->IsEnabled());
            AddField(design, "city", "Text", "20");
            AddField(design, "price", "Number", "8", "2");
            // The empty width is never typed, since Memo closes the box; the finished table shows
            // the type's own width, 10.
            AddField(design, "notes", "Memo", "");
            EXPECT_EQ(design->GetDesign().List().size(), 3u);
            WhenOpen<CTableNameDlg>([](CTableNameDlg* name) {
                SetText(name, CTableNameDlg::IDC_TABLE_NAME, "shop");
                EXPECT_TRUE(Click(name, wxID_OK));
            });
            EXPECT_TRUE(Click(design, wxID_OK));
        });
        EXPECT_TRUE(Click(define, wxID_OK));
    });
    // The scripts above run inside this call, which comes back once the last dialog has closed.
    EXPECT_TRUE(RunDefineData(nullptr, m_web));
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Table was created successfully."});
    // Each entry is name, type, width and decimals. The names typed in small letters have become
    // capitals, and no record lines follow because the table is still empty.
    ASSERT_EQ(DbfreadDump(TempDir(), Db() + "shop.dbf"), "CITY:C:20:0 PRICE:N:8:2 NOTES:M:10:0\n");
    std::string info;
    // The dictionary is a table of its own beside shop.dbf. Its row must hold the display name
    // that AddField made, "The city".
    ASSERT_EQ(RunCommand("dbf_dump --fs '|' " + std::string((Db() + "shop_DEF.dbf").str()), &info), 0);
    EXPECT_NE(info.find("CITY|The city|USER|Text|20|"), std::string::npos) << info;

    Data4* t = TableOpen(GetSharedCode4(), Db() + "shop");
    ASSERT_NE(t, nullptr);
    // The note is longer than the memo field's width of 10 on purpose: the rebuilt table must
    // bring over the memo text itself and not a piece of the field's size.
    ASSERT_EQ(AppendValues(t, {"Paris", "12.50", "a note that is longer than ten characters"}), 0);
    ASSERT_EQ(AppendValues(t, {"Lyon", "3.00", ""}), 0);
    // Closed before Define Data works on the same table again.
    TableClose(t);

    // Modify Existing Table: pick "shop", rename CITY to TOWN and narrow it, move it down.
    ScriptedMessageBoxes modify;
    modify.Answer(IDYES).Answer(IDYES); // the rename, the narrowing
    WhenOpen<CDefineDataDlg>([](CDefineDataDlg* define) {
        WhenOpen<CSelectDatabaseDlg>([](CSelectDatabaseDlg* picker) {
            // A box has one list and no more than one table in it: shop's dictionary must not be
            // offered as a table.
            auto* list = Control<wxListBox>(picker, CSelectDatabaseDlg::IDC_TABLE_NAMES);
            ASSERT_EQ(list->GetCount(), 1u);
            list->SetSelection(0);
            // Choosing a row from code sends no event, so the handler is called as a click would
            // do.
            picker->OnSelChange();
            // Set while the picker is still open, because its OK leads on to the design dialog.
            WhenOpen<CDesignDatabaseDlg>([](CDesignDatabaseDlg* design) {
                EXPECT_EQ(design->GetTitle(), "Modify table shop");
                auto* list = Control<wxListCtrl>(design, CDesignDatabaseDlg::IDC_FIELD_LIST);
                ASSERT_EQ(list->GetItemCount(), 3);
                design->OnFieldSelected(0);
                EXPECT_EQ(FromWx(Control<wxTextCtrl>(design, CDesignDatabaseDlg::IDC_NAME)->GetValue()),
                          CString("CITY"));
                // With an existing field in the entry, Add is closed and the change has to go
                // through Modify.
                EXPECT_FALSE(Control<wxWindow>(design, CDesignDatabaseDlg::IDC_ADD)->IsEnabled());
                SetText(design, CDesignDatabaseDlg::IDC_NAME, "town");
                design->OnKillFocusFieldName();
                // From 20 down to 4, narrower than "Paris", so the change both asks its question
                // and cuts a stored value.
                SetText(design, CDesignDatabaseDlg::IDC_WIDTH, "4");
                EXPECT_TRUE(Click(design, CDesignDatabaseDlg::IDC_MODIFY));
                // The row is chosen again after Modify so that Move Down has a field to work on.
                design->OnFieldSelected(0);
                EXPECT_TRUE(Click(design, CDesignDatabaseDlg::IDC_MOVE_DOWN));
                // TOWN has changed places with PRICE and now stands in the second row.
                EXPECT_EQ(list->GetItemText(1), "TOWN");
                EXPECT_TRUE(Click(design, wxID_OK));
            });
            EXPECT_TRUE(Click(picker, wxID_OK));
        });
        Control<wxRadioButton>(define, IDC_MODIFY_TABLE)->SetValue(true);
        // SetValue on the radio button sends no event either, so the choice is passed on by hand
        // before OK.
        define->OnChoice(IDC_MODIFY_TABLE);
        EXPECT_TRUE(Click(define, wxID_OK));
    });
    EXPECT_TRUE(RunDefineData(nullptr, m_web));
    // Exactly the rename and the narrowing are asked about; moving a field brings no box, nor does
    // the finished modification.
    EXPECT_EQ(modify.Texts().size(), 2u);
    // The values followed their fields to the new order and name. "Paris" is cut to four
    // characters, "Lyon" just fits, and the empty note reads as None. 12.50 prints as 12.5 because
    // dbfread returns it as a Python number.
    EXPECT_EQ(DbfreadDump(TempDir(), Db() + "shop.dbf"),
              "PRICE:N:8:2 TOWN:C:4:0 NOTES:M:10:0\n"
              "PRICE=12.5|TOWN='Pari'|NOTES='a note that is longer than ten characters'\n"
              "PRICE=3.0|TOWN='Lyon'|NOTES=None\n");
    std::string tags;
    // Error output is joined to the normal output, so a failing command explains itself in the
    // test's message.
    ASSERT_EQ(RunCommand("index_dump --type=char " + std::string((Db() + "shop_DEF.cdx").str()) + " 2>&1", &tags), 0)
        << tags;
    // The dictionary's index must still have its name tag after the modification.
    EXPECT_NE(tags.find("NAME_TAG"), std::string::npos) << tags;
    // No shopTempTbl is left beside the table; the Table Name dialog refuses names with that
    // ending.
    EXPECT_FALSE(FileExists(Db() + "shopTempTbl.dbf"));
}

TEST_F(DefineDataUi, EscapeAsksAndCancellingTheDesignEndsDefineData)
{
    ScriptedMessageBoxes boxes;
    // No to the first Escape, which keeps the dialog open, and Yes to the second, which closes it.
    boxes.Answer(IDNO).Answer(IDYES);
    WhenOpen<CDefineDataDlg>([](CDefineDataDlg* define) {
        WhenOpen<CDesignDatabaseDlg>([](CDesignDatabaseDlg* design) {
            AddField(design, "city", "Text", "20");
            for (int i = 0; i < 2; ++i) {
                // wx offers a key to the dialog as wxEVT_CHAR_HOOK before the focused control gets
                // it. Building the event by hand needs neither a real key nor the focus.
                wxKeyEvent escape(wxEVT_CHAR_HOOK);
                escape.m_keyCode = WXK_ESCAPE;
                design->GetEventHandler()->ProcessEvent(escape);
            }
        });
        EXPECT_TRUE(Click(define, wxID_OK));
    });
    // A cancelled design still counts as a finished run, and no second Define Data dialog is
    // expected after it.
    EXPECT_TRUE(RunDefineData(nullptr, m_web));
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{LoadResString(61564), LoadResString(61564)}));
    // Neither a table nor a dictionary may remain, although a field had already been added to the
    // design.
    EXPECT_TRUE(ListFolder(Db(), "*").empty());
}

TEST_F(DefineDataUi, TypesAndKeysSetTheEntryControls)
{
    // Built and driven without a modal loop, so the test can call the handlers directly and read
    // the controls between them.
    CDesignDatabaseDlg design(Db(), 1, nullptr);
    ASSERT_TRUE(design.CreateDialogWindow());
    auto enabled = [&design](int id) { return Control<wxWindow>(&design, id)->IsEnabled(); };
    auto* type = Control<wxChoice>(&design, CDesignDatabaseDlg::IDC_TYPE);
    // The box offers the eleven types sorted, never AutoNumber.
    ASSERT_EQ(type->GetCount(), 11u);
    EXPECT_EQ(type->GetString(0), "Currency");
    EXPECT_EQ(type->FindString("AutoNumber"), wxNOT_FOUND);

    struct Case
    {
        const char* type;
        // The width the type fills in by itself; empty means the user chooses it, and then the
        // box's text is not checked.
        const char* width;
        // Whether Width, Decimal and Key can be used with this type. Number opens all three, Memo
        // and Password none.
        bool widthOpen, decimalOpen, keyOpen;
    } cases[] = {{"Memo", "10", false, false, false},
                 {"Yes/No", "1", false, false, true},
                 {"Date", "8", false, false, true},
                 {"Number", "", true, true, true},
                 {"Password", "10", false, false, false}};
    for (const Case& c : cases) {
        type->SetStringSelection(c.type);
        design.OnTypeChange();
        if (*c.width) {
            EXPECT_EQ(Control<wxTextCtrl>(&design, CDesignDatabaseDlg::IDC_WIDTH)->GetValue(), c.width) << c.type;
        }
        EXPECT_EQ(enabled(CDesignDatabaseDlg::IDC_WIDTH), c.widthOpen) << c.type;
        EXPECT_EQ(enabled(CDesignDatabaseDlg::IDC_DECIMAL), c.decimalOpen) << c.type;
        EXPECT_EQ(enabled(CDesignDatabaseDlg::IDC_KEY), c.keyOpen) << c.type;
    }

    type->SetStringSelection("Text");
    design.OnTypeChange();
    // The kinds of key stay closed until Key itself is ticked.
    EXPECT_FALSE(enabled(CDesignDatabaseDlg::IDC_PRIMARY_KEY));
    Control<wxCheckBox>(&design, CDesignDatabaseDlg::IDC_KEY)->SetValue(true);
    // Setting the check box from code sends no event, so its handler is called by hand.
    design.OnKey();
    EXPECT_TRUE(enabled(CDesignDatabaseDlg::IDC_PRIMARY_KEY));
    // Ticking Key starts with duplicates allowed, the least strict kind of key.
    EXPECT_TRUE(Control<wxRadioButton>(&design, CDesignDatabaseDlg::IDC_DUPLICATES)->GetValue());
    EXPECT_TRUE(enabled(CDesignDatabaseDlg::IDC_ASCENDING));
    Control<wxRadioButton>(&design, CDesignDatabaseDlg::IDC_PRIMARY_KEY)->SetValue(true);
    design.OnPrimaryKey();
    // A primary key must have a value, so Required is ticked for the user and locked in that
    // state.
    EXPECT_TRUE(Control<wxCheckBox>(&design, CDesignDatabaseDlg::IDC_REQUIRED)->GetValue());
    EXPECT_FALSE(enabled(CDesignDatabaseDlg::IDC_REQUIRED));

    // With a primary key in the list, a second field cannot ask for one.
    SetText(&design, CDesignDatabaseDlg::IDC_NAME, "CODE");
    SetText(&design, CDesignDatabaseDlg::IDC_DISPLAY, "Code");
    SetText(&design, CDesignDatabaseDlg::IDC_WIDTH, "6");
    EXPECT_TRUE(Click(&design, CDesignDatabaseDlg::IDC_ADD));
    // The primary key chosen above arrives in the field's row as key type "1".
    EXPECT_EQ(design.GetDesign().List()[0][DD_KEYTYPE], CString("1"));
    // Ticked afresh for a second field. Duplicates stays available, while Primary Key is closed
    // because CODE already has it.
    Control<wxCheckBox>(&design, CDesignDatabaseDlg::IDC_KEY)->SetValue(true);
    design.OnKey();
    EXPECT_FALSE(enabled(CDesignDatabaseDlg::IDC_PRIMARY_KEY));
    EXPECT_TRUE(enabled(CDesignDatabaseDlg::IDC_DUPLICATES));
    design.Destroy();
}

TEST_F(DefineDataUi, TableNameKeepsItsRules)
{
    WriteTempFile("web/db/orders.dbf", "x");
    CTableNameDlg dialog("", nullptr, Db());
    ASSERT_TRUE(dialog.CreateDialogWindow());
    auto* edit = Control<wxTextCtrl>(&dialog, CTableNameDlg::IDC_TABLE_NAME);
    EXPECT_FALSE(Control<wxWindow>(&dialog, wxID_OK)->IsEnabled());
    // SetValue sends the change notification, so the dialog filters the text at once, as it does
    // while the user types.
    edit->SetValue("my table!");
    EXPECT_EQ(edit->GetValue(), "my_table_");
    // The caret goes just after the last replaced character, the position FilterTableNameChars
    // reports, instead of jumping to the start.
    EXPECT_EQ(edit->GetInsertionPoint(), 9);
    EXPECT_TRUE(Control<wxWindow>(&dialog, wxID_OK)->IsEnabled());

    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK).Answer(IDOK);
    edit->SetValue("orders");
    EXPECT_TRUE(Click(&dialog, wxID_OK));
    // After a refusal OK closes until the text changes, so the same name cannot be sent twice in a
    // row.
    EXPECT_FALSE(Control<wxWindow>(&dialog, wxID_OK)->IsEnabled());
    // The new text opens OK again. The name uses only allowed characters, so the filter leaves it
    // and the refusal comes from its ending.
    edit->SetValue("ordersTempTbl");
    EXPECT_TRUE(Click(&dialog, wxID_OK));
    ASSERT_EQ(boxes.Texts().size(), 2u);
    EXPECT_EQ(boxes.Texts()[0], "The database " + Db() + "orders already exists, please choose a different name");
    EXPECT_NE(boxes.Texts()[1].Find("TempTbl"), -1);
    // Still 0: neither refusal ended the dialog.
    EXPECT_EQ(dialog.GetReturnCode(), 0);
    dialog.Destroy();
}

TEST_F(DefineDataUi, PickerListsTablesAndSaysWhenThereAreNone)
{
    {
        // Lives in its own block so that this script and the empty picker are gone before the
        // second picker opens.
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        CSelectDatabaseDlg picker(2, nullptr);
        picker.m_strFolder = Db();
        // An empty folder is reported while the window is being made, yet the dialog still opens,
        // with OK closed.
        ASSERT_TRUE(picker.CreateDialogWindow());
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{"No database files found in " + Db()});
        EXPECT_FALSE(Control<wxWindow>(&picker, wxID_OK)->IsEnabled());
        // A double click on the empty list must choose nothing.
        picker.OnDblClk();
        EXPECT_TRUE(picker.m_strTable.IsEmpty());
        picker.Destroy();
    }
    // Three files but two tables: the dictionary is passed over, although its case differs from
    // its table's.
    for (const char* file : {"Products.DBF", "products_DEF.dbf", "orders.dbf"})
        WriteTempFile(CString("web/db/") + file, "x");
    CSelectDatabaseDlg picker(2, nullptr);
    picker.m_strFolder = Db();
    ASSERT_TRUE(picker.CreateDialogWindow());
    auto* list = Control<wxListBox>(&picker, CSelectDatabaseDlg::IDC_TABLE_NAMES);
    ASSERT_EQ(list->GetCount(), 2u);
    EXPECT_EQ(list->GetString(0), "orders");
    EXPECT_EQ(list->GetString(1), "Products");
    list->SetSelection(1);
    // The picked name is taken over in this handler, which a selection made from code does not
    // trigger.
    picker.OnSelChange();
    EXPECT_TRUE(Control<wxWindow>(&picker, wxID_OK)->IsEnabled());
    EXPECT_EQ(picker.m_strTable, CString("Products"));
    picker.Destroy();
}

TEST_F(DefineDataUi, SystemFieldsCannotBeAlteredAndAddOffersANewField)
{
    Code4& code = GetSharedCode4();
    Field4info fields(code);
    // The table is made directly, with no dictionary beside it, so the dialog has to derive one
    // from the fields. ID and DATETIME are there to be met as system fields.
    fields.add("ID", 'N', 6, 0);
    fields.add("DATETIME", 'C', 14, 0);
    fields.add("NAME", 'C', 20, 0);
    Data4* t = TableCreate(code, Db() + "guests", fields, nullptr);
    ASSERT_NE(t, nullptr);
    TableClose(t);

    // Answers the question for the table itself, so that no picker opens while the dialog is being
    // made.
    struct Picked : CDesignDatabaseDlg
    {
        using CDesignDatabaseDlg::CDesignDatabaseDlg;
        bool PickTable(CString& table) override
        {
            table = "guests";
            return true;
        }
    } design(Db(), 2, nullptr);
    ASSERT_TRUE(design.CreateDialogWindow());
    EXPECT_EQ(design.GetTitle(), "Modify table guests");
    auto* list = Control<wxListCtrl>(&design, CDesignDatabaseDlg::IDC_FIELD_LIST);
    // System fields are listed too; they are only barred from being changed.
    ASSERT_EQ(list->GetItemCount(), 3);
    // Index 1 is DATETIME, a system field.
    design.OnFieldSelected(1);
    auto* status = Control<wxWindow>(&design, CDesignDatabaseDlg::IDC_STATUS);
    EXPECT_EQ(status->GetLabel(), "Warning: System field.  User can't alter.");
    // For a system field the Add button turns into New, since there is nothing to modify and the
    // user can just start another field.
    EXPECT_EQ(Control<wxWindow>(&design, CDesignDatabaseDlg::IDC_ADD)->GetLabel(), "&New");
    EXPECT_FALSE(Control<wxWindow>(&design, CDesignDatabaseDlg::IDC_NAME)->IsEnabled());
    EXPECT_FALSE(Control<wxWindow>(&design, CDesignDatabaseDlg::IDC_REMOVE)->IsEnabled());
    // The row does not stay selected, which leaves no field for Remove or the other buttons to act
    // on.
    EXPECT_EQ(list->GetSelectedItemCount(), 0);
    // In this state the click adds nothing: it clears the warning, opens the entry and gives the
    // button its usual label back.
    EXPECT_TRUE(Click(&design, CDesignDatabaseDlg::IDC_ADD));
    EXPECT_EQ(Control<wxWindow>(&design, CDesignDatabaseDlg::IDC_ADD)->GetLabel(), "&Add");
    EXPECT_TRUE(Control<wxWindow>(&design, CDesignDatabaseDlg::IDC_NAME)->IsEnabled());
    EXPECT_TRUE(status->GetLabel().empty());

    // Cancel removes the dictionary the opening made from the table.
    EXPECT_TRUE(FileExists(Db() + "guests_DEF.dbf"));
    ScriptedMessageBoxes boxes;
    // Cancel asks before it gives the design up, so a Yes has to be waiting.
    boxes.Answer(IDYES);
    design.OnCancel();
    EXPECT_FALSE(FileExists(Db() + "guests_DEF.dbf"));
    design.Destroy();
}

TEST_F(DefineDataUi, AMissingTableFolderIsOfferedForCreation)
{
    // Neither other/ nor the db/ inside it exists yet.
    const CString missing = TempDir() + "other/db/";
    CString question;
    question.Format(LoadResString(61565), missing.c_str());
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        CDesignDatabaseDlg design(missing, 1, nullptr);
        // After No the dialog ends by itself, so nothing has to be scripted to close it.
        EXPECT_EQ(design.DoModal(), IDCANCEL);
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{question});
        // Refusing must leave the disk as it was.
        EXPECT_FALSE(FolderExists(missing));
        design.Destroy();
    }
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    CDesignDatabaseDlg design(missing, 1, nullptr);
    // The question comes while the window is being made; after Yes the folder exists and the
    // design goes on as usual.
    ASSERT_TRUE(design.CreateDialogWindow());
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{question});
    EXPECT_TRUE(FolderExists(missing));
    EXPECT_EQ(design.GetTitle(), "Create new table");
    design.Destroy();
}

TEST_F(DefineDataUi, NewFieldNameAsksFirstAndKeepsToTenCharacters)
{
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        // The name has 14 characters, four more than a field name may have.
        CNewFieldNameDlg dialog("CUSTOMERNUMBER", nullptr);
        // No to the opening question ends the dialog as cancelled before a name can be typed.
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(boxes.Texts(),
                  std::vector<CString>{"Field CUSTOMERNUMBER exceeds maximum length allowed, do you want "
                                       "to change its name? "});
        dialog.Destroy();
    }
    ScriptedMessageBoxes boxes;
    // Yes to changing the name, then OK for the refusal of the first attempt.
    boxes.Answer(IDYES).Answer(IDOK);
    CNewFieldNameDlg dialog("CUSTOMERNUMBER", nullptr);
    ASSERT_TRUE(dialog.CreateDialogWindow());
    EXPECT_FALSE(Control<wxWindow>(&dialog, wxID_OK)->IsEnabled());
    // Eleven characters, one too many, so the limit is tested right at its edge.
    SetText(&dialog, CNewFieldNameDlg::IDC_NEW_NAME, "CUSTOMERNUM");
    EXPECT_TRUE(Click(&dialog, wxID_OK));
    EXPECT_EQ(boxes.Texts().back(), CString("The new field name is limited to 10 characters without spaces."));
    EXPECT_FALSE(Control<wxWindow>(&dialog, wxID_OK)->IsEnabled());
    // Exactly ten characters, the longest name that is accepted; typing it has also opened OK
    // again.
    SetText(&dialog, CNewFieldNameDlg::IDC_NEW_NAME, "CUSTNUMBER");
    EXPECT_TRUE(Click(&dialog, wxID_OK));
    EXPECT_EQ(dialog.GetNewName(), CString("CUSTNUMBER"));
    // The dialog reports the Windows value IDOK and not wxID_OK, which only names the button here.
    EXPECT_EQ(dialog.GetReturnCode(), IDOK);
    dialog.Destroy();
}

// Saves what a window shows (for a look at the layout).
void SavePicture(wxWindow& window, const char* file)
{
    // The picture is copied from the screen, so the window must be on top and painted first.
    window.Raise();
    Pump();
    wxClientDC screen(&window);
    wxBitmap bitmap(window.GetClientSize());
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, bitmap.GetWidth(), bitmap.GetHeight(), &screen, 0, 0);
    // The bitmap is taken out of the memory DC before saving, because wx does not allow its use
    // elsewhere while it is selected there.
    memory.SelectObject(wxNullBitmap);
    bitmap.SaveFile(file, wxBITMAP_TYPE_PNG);
}

// The design dialog laid out on screen: every control inside the window, no two overlapping.
// With DEFINE_DATA_SHOT set, its picture is saved there.
TEST_F(DefineDataUi, DesignDialogLayoutHoldsTogether)
{
    CDesignDatabaseDlg design(Db(), 1, nullptr);
    ASSERT_TRUE(design.CreateDialogWindow());
    // Two fields are added so that the layout is checked with a filled list.
    AddField(&design, "city", "Text", "20");
    AddField(&design, "price", "Currency", "10");
    design.Show();
    Pump();
    std::vector<wxWindow*> controls;
    // A std::function and not auto, since the lambda calls itself for the children.
    std::function<void(wxWindow*)> walk = [&](wxWindow* parent) {
        for (wxWindow* child : parent->GetChildren()) {
            // A hidden control takes no visible place, and its children are skipped with it.
            if (!child->IsShown()) continue;
            // Group boxes surround other controls by design and would count as overlaps, so they
            // are left out. Their children are still walked.
            if (dynamic_cast<wxStaticBox*>(child) == nullptr) controls.push_back(child);
            walk(child);
        }
    };
    walk(&design);
    const wxRect client(wxPoint(0, 0), design.GetClientSize());
    for (wxWindow* c : controls) {
        // GetRect is relative to the parent, so only direct children of the dialog can be compared
        // with its client area.
        if (c->GetParent() != &design) continue;
        EXPECT_TRUE(client.Contains(c->GetRect())) << c->GetId();
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j)
            if (controls[i]->GetParent() == controls[j]->GetParent()) {
                EXPECT_FALSE(controls[i]->GetRect().Intersects(controls[j]->GetRect()))
                    << controls[i]->GetId() << " and " << controls[j]->GetId();
            }
    if (const char* shot = std::getenv("DEFINE_DATA_SHOT")) {
        SavePicture(design, shot);
        CDefineDataDlg define(nullptr, Db());
        ASSERT_TRUE(define.CreateDialogWindow());
        define.Show();
        Pump();
        // The second picture's name is the first one's with an ending added: shot.png gives
        // shot.png.define.png.
        SavePicture(define, (std::string(shot) + ".define.png").c_str());
        define.Destroy();
    }
    design.Destroy();
}

} // namespace

namespace {

// Typed keys go to the window that has the display's focus: these run alone.
class DefineDataNumbersFocus : public DefineDataUi
{
protected:
    // Replaces the text of the box `id` by typing `text` on the X server's keyboard, with the
    // pointer over the box and the focus in it, as a user does.
    static void TypeInto(wxWindow* dialog, int id, const char* text)
    {
        auto* box = Control<wxTextCtrl>(dialog, id);
        wxUIActionSimulator keys;
        // Aims at the middle of the box, in screen coordinates, since the simulator moves the real
        // pointer.
        keys.MouseMove(box->ClientToScreen(wxPoint(box->GetSize().x / 2, box->GetSize().y / 2)));
        Pump();
        keys.MouseClick();
        // The click reaches the program through the display, so the focus is waited for: up to 200
        // rounds of 10 ms, about two seconds.
        for (int i = 0; i < 200 && wxWindow::FindFocus() != box; ++i) {
            Pump();
            wxMilliSleep(10);
        }
        ASSERT_EQ(wxWindow::FindFocus(), box) << "the click gave the box the focus";
        // About 0.2 seconds for the events still on their way after the focus has come.
        for (int i = 0; i < 20; ++i) {
            Pump();
            wxMilliSleep(10);
        }
        // Ctrl+A takes the box's whole text, which the typing then replaces.
        keys.Char('a', wxMOD_CONTROL);
        // Lets Ctrl+A take effect before the first typed character; otherwise the text could be
        // added to the old one instead of replacing it.
        for (int i = 0; i < 20; ++i) {
            Pump();
            wxMilliSleep(10);
        }
        // xdotool sends each key through the server's XTEST extension, as a keyboard does.
        std::string out;
        // The text stands in single quotes for the shell, so it must not contain one. The "--"
        // ends the options, so that a text starting with "-" is still typed.
        ASSERT_EQ(RunCommand(std::string("xdotool type --delay 60 -- '") + text + "' 2>&1", &out), 0) << out;
        // The server delivers the keys in its own time.
        for (int i = 0; i < 300 && box->GetValue() != text; ++i) {
            Pump();
            wxMilliSleep(10);
        }
    }
    // A click of the real pointer on the button `id`.
    static void ClickWithPointer(wxWindow* dialog, int id)
    {
        wxWindow* button = Control<wxButton>(dialog, id);
        wxUIActionSimulator pointer;
        pointer.MouseMove(button->ClientToScreen(wxPoint(button->GetSize().x / 2, button->GetSize().y / 2)));
        Pump();
        pointer.MouseClick();
        // About 0.3 seconds for the button's handler to run, including any message box it opens,
        // before the caller looks at the result.
        for (int i = 0; i < 30; ++i) {
            Pump();
            wxMilliSleep(10);
        }
    }
};

} // namespace

// A Width or Decimal typed with a stray character is refused whole, naming the field, and the
// text stays in the box; the number the user then types is the field's width.
TEST_F(DefineDataNumbersFocus, WidthAndDecimalAreReadWholeOrRefused)
{
    CDesignDatabaseDlg design(Db(), 1, nullptr);
    ASSERT_TRUE(design.CreateDialogWindow());
    design.Show();
    // Without the focus in this window the typed keys would go elsewhere, so the test stops here.
    ASSERT_NE(FocusIn(&design), nullptr);
    SetText(&design, CDesignDatabaseDlg::IDC_NAME, "price");
    design.OnKillFocusFieldName();
    SetText(&design, CDesignDatabaseDlg::IDC_DISPLAY, "Price");
    Control<wxChoice>(&design, CDesignDatabaseDlg::IDC_TYPE)->SetStringSelection("Number");
    // Number is the type that opens both Width and Decimal, so it has to be applied before
    // anything is typed into them.
    design.OnTypeChange();

    const struct
    {
        const char* width;
        const char* decimals;
        // In each refused case just one of the two boxes is wrong, so the message must name that
        // one. "8.5" shows that a number is not read up to its first stray character. The accepted
        // case stands last, because the refused ones expect an empty design.
        const char* refusal; // empty: the field is added
    } cases[] = {
        {"1x", "2", "\"Width\" must be a whole number, such as 10; \"1x\" is not one."},
        {"12", ",5", "\"Decimal\" must be a whole number, such as 10; \",5\" is not one."},
        {"8.5", "2", "\"Width\" must be a whole number, such as 10; \"8.5\" is not one."},
        {"12", "3", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " / " + c.decimals);
        TypeInto(&design, CDesignDatabaseDlg::IDC_WIDTH, c.width);
        TypeInto(&design, CDesignDatabaseDlg::IDC_DECIMAL, c.decimals);
        // Makes sure the keys arrived as meant before Add is pressed; a half-typed width would
        // test something else.
        ASSERT_EQ(FromWx(Control<wxTextCtrl>(&design, CDesignDatabaseDlg::IDC_WIDTH)->GetValue()), CString(c.width));
        ScriptedMessageBoxes boxes;
        // An accepted pair gets no answer, as no box is expected for it.
        if (*c.refusal) boxes.Answer(IDOK);
        if (*c.refusal) SaveScreenshot(&design, "define-data-width-typed.png");
        ClickWithPointer(&design, CDesignDatabaseDlg::IDC_ADD);
        if (*c.refusal) {
            EXPECT_EQ(boxes.Texts(), std::vector<CString>{c.refusal});
            // A refusal must not leave a partly filled field in the design.
            EXPECT_TRUE(design.GetDesign().List().empty());
            // What the user typed is there to mend.
            EXPECT_EQ(FromWx(Control<wxTextCtrl>(&design, CDesignDatabaseDlg::IDC_WIDTH)->GetValue()),
                      CString(c.width));
            EXPECT_EQ(FromWx(Control<wxTextCtrl>(&design, CDesignDatabaseDlg::IDC_DECIMAL)->GetValue()),
                      CString(c.decimals));
            // Ticking Key in between keeps the typed text too.
            auto* key = Control<wxCheckBox>(&design, CDesignDatabaseDlg::IDC_KEY);
            // Key is switched and then switched back, so its handler runs both ways and the next
            // case starts from the same state.
            key->SetValue(!key->GetValue());
            design.OnKey();
            key->SetValue(!key->GetValue());
            design.OnKey();
            EXPECT_EQ(FromWx(Control<wxTextCtrl>(&design, CDesignDatabaseDlg::IDC_WIDTH)->GetValue()),
                      CString(c.width));
        } else {
            EXPECT_TRUE(boxes.Texts().empty());
            ASSERT_EQ(design.GetDesign().List().size(), 1u);
        }
    }
    // The single field that went in, from the last case. Its values are trimmed before comparing,
    // so padding does not matter.
    const CDataDictionaryRow& row = design.GetDesign().List()[0];
    SaveScreenshot(&design, "define-data-width-added.png");
    EXPECT_EQ(CString(row[DD_NAME]).Trim(), CString("PRICE"));
    EXPECT_EQ(CString(row[DD_LENGTH]).Trim(), CString("12"));
    EXPECT_EQ(CString(row[DD_DECIMAL]).Trim(), CString("3"));
    design.Destroy();
}

namespace {

// The desktop's language for one test, as the program takes its code page from it.
class DesktopLanguage
{
public:
    // LC_ALL and LC_CTYPE take precedence over LANG, so they are removed first; otherwise the
    // locale set here would have no effect.
    explicit DesktopLanguage(const char* locale)
    {
        for (const char* name : {"LC_ALL", "LC_CTYPE"})
            unsetenv(name);
        const char* lang = std::getenv("LANG");
        // Copied into a string, because the pointer from getenv may no longer hold after setenv.
        if (lang) m_lang = lang;
        setenv("LANG", locale, 1);
        // The environment alone changes nothing already worked out, so the active code page is set
        // from the new locale at once.
        SetActiveCodePage(CodePageOfUserLocale());
    }
    ~DesktopLanguage()
    {
        // An empty m_lang stands for a LANG that was not set, and it is then removed again.
        if (m_lang.empty())
            unsetenv("LANG");
        else
            setenv("LANG", m_lang.c_str(), 1);
        // Goes back to Windows-1252 and not to the page found at the start; later tests get this
        // one.
        SetActiveCodePage(PageCharset::Windows1252);
    }
    // A copy would put the environment back a second time, possibly while the other object is
    // still in use.
    DesktopLanguage(const DesktopLanguage&) = delete;
    DesktopLanguage& operator=(const DesktopLanguage&) = delete;

private:
    // LANG as it was before this object, or empty if there was none.
    std::string m_lang;
};

using DefineDataLettersFocus = DefineDataUi;

} // namespace

// A florist in Greece (and one in Russia, one in Israel) types a field's display name in her own letters: the
// table's dictionary keeps them, declared in her code page, so that dbfread reads them as typed.
TEST_F(DefineDataLettersFocus, AFieldsDisplayNameKeepsTheLettersTyped)
{
    const struct
    {
        const char* locale;
        // The keys to press, each with the UTF-8 text it should produce; joined together, the
        // texts are what the box must hold.
        std::vector<TypedKey> keys;
        // In plain letters, since a table name may not hold the letters tested here.
        const char* table;
        // The code page mark expected in the dictionary's header.
        int languageByte;
    } cases[] = {
        {"el_GR.UTF-8",
         {{"Greek_rho", "\xcf\x81"},
          {"Greek_omicronaccent", "\xcf\x8c"},
          {"Greek_delta", "\xce\xb4"},
          {"Greek_alpha", "\xce\xb1"}},
         "anthi",
         0xCB},
        {"ru_RU.UTF-8",
         {{"Cyrillic_er", "\xd1\x80"},
          {"Cyrillic_o", "\xd0\xbe"},
          {"Cyrillic_ze", "\xd0\xb7"},
          {"Cyrillic_yeru", "\xd1\x8b"}},
         "tsvety",
         0xC9},
        // Hebrew, in Windows-1255 (dbfread reads byte 0x7D as cp1255).
        {"he_IL.UTF-8",
         {{"hebrew_shin", "\xd7\xa9"},
          {"hebrew_lamed", "\xd7\x9c"},
          {"hebrew_waw", "\xd7\x95"},
          {"hebrew_finalmem", "\xd7\x9d"}},
         "shalom",
         0x7D},
    };
    for (const auto& c : cases) {
        // Made before the dialogs and undone at the end of the pass, so each case runs under its
        // own code page.
        DesktopLanguage language(c.locale);
        std::string typed;
        for (const TypedKey& key : c.keys)
            typed += key.text;
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK); // "Table was created successfully."
        // Stays false if the design dialog never opens, so the check after the run catches that as
        // well.
        bool arrived = false;
        wxString holds;
        WhenOpen<CDefineDataDlg>([&](CDefineDataDlg* define) {
            WhenOpen<CDesignDatabaseDlg>([&](CDesignDatabaseDlg* design) {
                SetText(design, CDesignDatabaseDlg::IDC_NAME, "flower");
                design->OnKillFocusFieldName();
                auto* display = Control<wxTextCtrl>(design, CDesignDatabaseDlg::IDC_DISPLAY);
                display->SetFocus();
                EXPECT_EQ(FocusIn(design), display);
                // ChangeValue empties the box without a change notification, unlike SetValue, so
                // typing starts clean.
                display->ChangeValue(wxString());
                arrived = TypeKeys(display, c.keys, holds);
                Control<wxChoice>(design, CDesignDatabaseDlg::IDC_TYPE)->SetStringSelection("Text");
                design->OnTypeChange();
                SetText(design, CDesignDatabaseDlg::IDC_WIDTH, "20");
                SaveScreenshot(design, (std::string("define-data-") + c.table + ".png").c_str());
                EXPECT_TRUE(Click(design, CDesignDatabaseDlg::IDC_ADD));
                // Sets the Table Name script and presses OK, still inside the modal design dialog.
                FinishNewTable(design, c.table);
            });
            EXPECT_TRUE(Click(define, wxID_OK));
        });
        EXPECT_TRUE(RunDefineData(nullptr, m_web)) << c.locale;
        EXPECT_TRUE(arrived) << c.locale << ": " << holds.utf8_string();
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Table was created successfully."}) << c.locale;
        const CString dictionary = Db() + c.table + "_DEF.dbf";
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(dictionary, bytes)) << c.locale;
        // Guards the read at offset 29, where a DBF header keeps its language mark.
        ASSERT_GT(bytes.size(), 29u);
        // Without the cast a signed char would make 0xCB negative, and it would never equal the
        // expected number.
        EXPECT_EQ(static_cast<unsigned char>(bytes[29]), c.languageByte) << c.locale;
        // dbfread told nothing reads the text in the code page the dictionary declares.
        const std::string out = RunPython(TempDir(), "import dbfread\n"
                                                     "for r in dbfread.DBF('" +
                                                         std::string(dictionary.str()) +
                                                         "', char_decode_errors='strict'):\n"
                                                         "    print('|'.join(str(v) for v in r.values()))\n");
        // The display name directly follows the field name in the row. Decoding is strict, so a
        // byte the declared page does not know fails the script instead of being passed over.
        EXPECT_NE(out.find("FLOWER|" + typed + "|"), std::string::npos) << c.locale << ": " << out;
    }
}

// Add reads the entry's boxes itself, not through the dialog's data exchange: a display name the
// web's code page cannot hold is refused there too, naming the field and quoting it as typed, and
// stays in its box; the field that then goes in has what was typed. Greek on a German desktop
// (Windows-1252), and Armenian, which no single-byte Windows code page holds.
TEST_F(DefineDataUi, AddRefusesADisplayNameTheCodePageCannotHold)
{
    const struct
    {
        const char* locale;
        const char* typed;
        // The "Café" in both texts fits Windows-1252, so the message must name the foreign letters
        // and leave the é out.
        const char* beyond; // the characters the message names
        const char* table;
    } cases[] = {
        {"de_DE.UTF-8", "\xcf\x81\xcf\x8c\xce\xb4\xce\xb1 Caf\xc3\xa9", "\xcf\x81\xcf\x8c\xce\xb4\xce\xb1", "roses"},
        {"hy_AM.UTF-8", "\xd5\x8e\xd5\xa1\xd6\x80\xd5\xa4 Caf\xc3\xa9", "\xd5\x8e\xd5\xa1\xd6\x80\xd5\xa4", "vard"},
    };
    for (const auto& c : cases) {
        DesktopLanguage language(c.locale);
        // Converted explicitly as UTF-8, so the text does not depend on the locale the test runs
        // in.
        const wxString typed = wxString::FromUTF8(c.typed);
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK).Answer(IDOK); // the refusal, then "Table was created successfully."
        wxString kept;
        // Starts at -1, because a 0 left over from a script that never ran would look like the
        // expected result.
        int fieldsAfterRefusal = -1;
        WhenOpen<CDefineDataDlg>([&](CDefineDataDlg* define) {
            WhenOpen<CDesignDatabaseDlg>([&](CDesignDatabaseDlg* design) {
                SetText(design, CDesignDatabaseDlg::IDC_NAME, "flower");
                design->OnKillFocusFieldName();
                auto* display = Control<wxTextCtrl>(design, CDesignDatabaseDlg::IDC_DISPLAY);
                display->SetValue(typed);
                Control<wxChoice>(design, CDesignDatabaseDlg::IDC_TYPE)->SetStringSelection("Text");
                design->OnTypeChange();
                SetText(design, CDesignDatabaseDlg::IDC_WIDTH, "20");
                EXPECT_TRUE(Click(design, CDesignDatabaseDlg::IDC_ADD));
                // Read straight after the refusal, before the next lines replace the text.
                kept = display->GetValue();
                fieldsAfterRefusal = Control<wxListCtrl>(design, CDesignDatabaseDlg::IDC_FIELD_LIST)->GetItemCount();
                // A text the page can hold, including an é, so the second Add goes through with
                // the other entries as they were.
                display->SetValue(wxString::FromUTF8("Caf\xc3\xa9 roses"));
                EXPECT_TRUE(Click(design, CDesignDatabaseDlg::IDC_ADD));
                FinishNewTable(design, c.table);
            });
            EXPECT_TRUE(Click(define, wxID_OK));
        });
        EXPECT_TRUE(RunDefineData(nullptr, m_web)) << c.locale;
        // Exactly the refusal and the success message: the second Add must bring no box. The check
        // also guards the indexing below.
        ASSERT_EQ(boxes.Shown().size(), 2u) << c.locale;
        const std::string told = boxes.Shown()[0].text.str();
        // The message has to name the box, the characters that do not fit and the whole text as
        // typed, in that order.
        const std::string named = std::string("\"Display\" cannot keep ") + c.beyond + " (\"" + c.typed + "\")";
        EXPECT_NE(told.find(named), std::string::npos) << told;
        // Armenian has no Windows code page of its own, so that desktop is expected to work in
        // Windows-1252 as the German one does.
        EXPECT_NE(told.find("windows-1252"), std::string::npos) << told;
        EXPECT_EQ(boxes.Shown()[1].text, CString("Table was created successfully.")) << c.locale;
        EXPECT_EQ(kept, typed) << c.locale;
        EXPECT_EQ(fieldsAfterRefusal, 0) << c.locale;
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(Db() + c.table + "_DEF.dbf", bytes)) << c.locale;
        // In Windows-1252 the é is the single byte E9, so the accepted name is stored in the code
        // page and not as UTF-8.
        EXPECT_NE(bytes.find("Caf\xe9 roses"), std::string::npos) << c.locale;
        // A "?" is the usual replacement for a letter that could not be converted; none may appear
        // anywhere in the dictionary.
        EXPECT_EQ(bytes.find('?'), std::string::npos) << c.locale;
    }
}
