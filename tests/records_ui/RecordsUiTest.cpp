// The record editor and the data list on screen: Define Data > Enter Data Records through the
// table picker into the form, a record typed in and seen in the list; the editor's buttons,
// typed-text checks, prompts and deletion marks. With RECORDS_SHOT set, pictures of the form
// and the list are saved there.

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <cstdlib>
#include <functional>
#include <typeinfo>

#include "data/DefineDataFlow.h"
#include "data/SharedCode4.h"
#include "data/TableListModel.h"
#include "data/ui/DefineDataDlg.h"
#include "data/ui/FieldPanelDlg.h"
#include "data/ui/SelectDatabaseDlg.h"
#include "data/ui/UpdateRecordsDlg.h"
#include "platform/core/Paths.h"
#include "platform/core/wx/WxText.h"
#include "tests/support/ModalScript.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/records/RecordsTestTables.h"

namespace {

// Copies the window's client area from the screen into a bitmap and writes it as PNG. The copy
// holds whatever the screen shows at that spot, so the window has to be visible, in front and
// painted first.
void SavePicture(wxWindow& window, const std::string& file)
{
    ASSERT_TRUE(window.IsShown()) << file;
    window.Raise();
    Pump();
    wxClientDC screen(&window);
    wxBitmap bitmap(window.GetClientSize());
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, bitmap.GetWidth(), bitmap.GetHeight(), &screen, 0, 0);
    // Takes the bitmap out of the memory DC before saving, since a bitmap should not be used
    // elsewhere while a DC still holds it.
    memory.SelectObject(wxNullBitmap);
    EXPECT_TRUE(bitmap.SaveFile(file, wxBITMAP_TYPE_PNG)) << file;
}

// The panel numbers its controls 100 plus the field's place in the table, counted from 1: NAME is
// 101, AGE 102, PW 108. Adding or moving a column in SetUp shifts these ids.
wxTextCtrl* Edit(CUpdateRecordsDlg* d, int field)
{
    return Control<wxTextCtrl>(d->Panel(), 100 + field);
}

// Gives each test its own folder with a two-record contacts table, its dictionary and the table
// behind the SIZE drop-down. Tests may change or pack these files freely, because SetUp writes
// them again for the next one.
class RecordsUi : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(WxStarted());
        // wx's own complaints go to the test's output, never into a box nobody answers.
        static wxLogStderr* log = new wxLogStderr;
        wxLog::SetActiveTarget(log);
        // wxImage keeps its handlers for the whole process while SetUp runs for each test, so the
        // handler is added only when none is registered yet.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        // Db() is built from this member, so it must be set before the first call of Db() below.
        m_web = TempDir() + "web/";
        CreateFolder(Db());
        // Choices for SIZE: LABEL is what the drop-down shows and CODE is what the record stores,
        // so Ann's "S" appears as "Small". The row order matters too, as a test picks "Large" by
        // its index 1.
        MakeTable(Db() + "sizes.dbf", {{"LABEL", 'C', 10}, {"CODE", 'C', 2}}, {{"Small", "S"}, {"Large", "L"}});
        // One column for each kind of field the form has to show. The column order fixes the
        // control ids in the editor and the column indexes in the list, and Bob's empty BORN and
        // NOTES give a record with gaps.
        MakeTable(
            Db() + "contacts.dbf",
            {{"NAME", 'C', 20},
             {"AGE", 'N', 3},
             {"BORN", 'D', 8},
             {"ACTIVE", 'L', 1},
             {"SIZE", 'C', 2},
             {"COLOR", 'C', 1},
             {"NOTES", 'M', 10},
             {"PW", 'C', 10}},
            {{"Ann", "31", "19950304", "T", "S", "R", "first note", ""}, {"Bob", "42", "", "F", "L", "G", "", ""}});
        // Dictionary records are tied to a column by NAME. SIZE takes its choices from another
        // table through OPTIONDB, OPTION and VALUE, while COLOR has one "Option" record per radio
        // button, with the shown text in OPTION and the stored letter in VALUE.
        MakeDictionary(Db() + "contacts_DEF.dbf",
                       {{{"NAME", "NAME"}, {"DESC", "Name"}, {"INTERNAL", "User"}},
                        {{"NAME", "AGE"}, {"DESC", "Age"}, {"INTERNAL", "User"}, {"TYPE", "Number"}},
                        {{"NAME", "BORN"}, {"DESC", "Born"}, {"INTERNAL", "User"}, {"TYPE", "Date"}},
                        {{"NAME", "ACTIVE"}, {"DESC", "Active"}, {"INTERNAL", "User"}},
                        {{"NAME", "SIZE"},
                         {"DESC", "Size"},
                         {"INTERNAL", "User"},
                         {"FORMTYPE", "DropDown"},
                         {"OPTIONDB", "sizes"},
                         {"OPTION", "LABEL"},
                         {"VALUE", "CODE"}},
                        {{"NAME", "COLOR"}, {"DESC", "Color"}, {"INTERNAL", "User"}, {"FORMTYPE", "Radio"}},
                        {{"NAME", "COLOR"}, {"INTERNAL", "Option"}, {"OPTION", "Red"}, {"VALUE", "R"}},
                        {{"NAME", "COLOR"}, {"INTERNAL", "Option"}, {"OPTION", "Green"}, {"VALUE", "G"}},
                        {{"NAME", "NOTES"}, {"DESC", "Notes"}, {"INTERNAL", "User"}},
                        {{"NAME", "PW"}, {"DESC", "Password"}, {"INTERNAL", "User"}, {"TYPE", "Password"}}});
    }
    CString Db() const { return m_web + "db/"; }
    CString m_web;
};

// Runs the whole chain of dialogs from one OnOK call. Each dialog blocks its caller, so the script
// that will drive it is registered before the step that opens it: the picker's before OnOK, the
// editor's before the picker's OK.
TEST_F(RecordsUi, EnterDataRecordsAddsARecordThatTheListShows)
{
    // A std::string cannot be built from the null pointer getenv gives for an unset variable,
    // hence the test first. An empty name means no pictures are taken.
    const std::string shot = std::getenv("RECORDS_SHOT") ? std::getenv("RECORDS_SHOT") : "";
    CDefineDataDlg define(nullptr, Db());
    ASSERT_TRUE(define.CreateDialogWindow());
    ASSERT_TRUE(Control<wxWindow>(&define, IDC_ENTER_RECORDS)->IsEnabled());
    Control<wxRadioButton>(&define, IDC_ENTER_RECORDS)->SetValue(true);
    // SetValue on a radio button sends no event, so the dialog is told of the choice by hand.
    define.OnChoice(IDC_ENTER_RECORDS);

    bool pickerSeen = false, editorSeen = false;
    // The scripts outlive the timers that start them: they capture copies and addresses only.
    bool* seenEditor = &editorSeen;
    WhenOpen<CSelectDatabaseDlg>([&pickerSeen, seenEditor, shot](CSelectDatabaseDlg* picker) {
        pickerSeen = true;
        auto* list = Control<wxListBox>(picker, CSelectDatabaseDlg::IDC_TABLE_NAMES);
        int index = list->FindString("contacts");
        ASSERT_NE(index, wxNOT_FOUND);
        list->SetSelection(index);
        // Selecting a list box row from code sends no event either, so the picker's handler is
        // called directly.
        picker->OnSelChange();
        WhenOpen<CUpdateRecordsDlg>([seenEditor, shot](CUpdateRecordsDlg* d) {
            *seenEditor = true;
            EXPECT_EQ(FromWx(d->GetTitle()), "Table contacts");
            EXPECT_EQ(d->StatusText(), "Record: 1 of 2.");
            EXPECT_EQ(Edit(d, 1)->GetValue(), "Ann");
            // The table stores this date as 19950304, year first; the form shows month, day, year.
            EXPECT_EQ(Edit(d, 3)->GetValue(), "03/04/1995");
            EXPECT_TRUE(Control<wxCheckBox>(d->Panel(), 104)->GetValue());
            EXPECT_EQ(Control<wxChoice>(d->Panel(), 105)->GetStringSelection(), "Small");
            EXPECT_TRUE(Click(d, CUpdateRecordsDlg::IDC_NEW));
            EXPECT_EQ(d->StatusText(), "Record: New");
            EXPECT_EQ(Control<wxWindow>(d, CUpdateRecordsDlg::IDC_UPDATE)->GetLabel(), "&Insert");
            // Unlike the choice and the radio button below, a text control sends its change event
            // from SetValue, so the editor sees typed text without further help.
            Edit(d, 1)->SetValue("Cyrus Typed");
            Edit(d, 2)->SetValue("27");
            Edit(d, 3)->SetValue("20010911");
            EXPECT_EQ(Edit(d, 3)->GetValue(), "09/11/2001") << "a typed date is shown MM/DD/YYYY";
            auto* size = Control<wxChoice>(d->Panel(), 105);
            size->SetSelection(1);
            // SetSelection changes the choice silently. This event stands in for the user's click,
            // so that the editor takes "Large" over into the record as "L".
            wxCommandEvent chosen(wxEVT_CHOICE, 105);
            chosen.SetEventObject(size);
            size->GetEventHandler()->ProcessEvent(chosen);
            // The Green button of COLOR; the "G" read back from the list below confirms which one
            // this id belongs to.
            auto* green = Control<wxRadioButton>(d->Panel(), 613);
            ASSERT_NE(green, nullptr);
            green->SetValue(true);
            wxCommandEvent picked(wxEVT_RADIOBUTTON, 613);
            picked.SetEventObject(green);
            green->GetEventHandler()->ProcessEvent(picked);
            Edit(d, 7)->SetValue("typed on screen");
            Pump();
            if (!shot.empty()) SavePicture(*d, shot + ".editor.png");
            EXPECT_TRUE(Click(d, CUpdateRecordsDlg::IDC_UPDATE));
            // The inserted record becomes the current one and is counted: two records before, now
            // the third of three.
            EXPECT_EQ(d->StatusText(), "Record: 3 of 3.");
            EXPECT_TRUE(Click(d, wxID_OK));
        });
        EXPECT_TRUE(Click(picker, wxID_OK));
    });
    // Returns only after the picker and the editor have closed. The two flags checked next matter
    // because a script that never started would leave its expectations unchecked without failing.
    define.OnOK();
    EXPECT_TRUE(pickerSeen);
    EXPECT_TRUE(editorSeen);

    // The table's rows, as a list shows them, hold the new record.
    CTableListModel list(GetSharedCode4());
    CString why;
    ASSERT_TRUE(list.Open(Db() + "contacts.dbf", Db(), &why)) << why.c_str();
    ASSERT_EQ(list.RowCount(), 3);
    // The list counts rows and columns from 0, the editor's fields from 1: row 2 is the third
    // record, and column 2 is BORN, which was field 3 in the form.
    EXPECT_EQ(list.CellText(2, 0), "Cyrus Typed");
    EXPECT_EQ(list.CellText(2, 2), "09/11/2001");
    // The list shows the stored code, not the label "Large" that was picked in the form.
    EXPECT_EQ(list.CellText(2, 4), "L");
    EXPECT_EQ(list.CellText(2, 5), "G");
    EXPECT_EQ(list.CellText(2, 6), "typed on screen");
    EXPECT_EQ(list.ColumnCount(), 7) << "the password column is not listed";
    list.Close();
}

// The dialog is shown without a modal loop here, so the test clicks its buttons directly. Only
// message boxes need scripting, and each answer is queued before the click that raises the box.
TEST_F(RecordsUi, ButtonsFollowTheRecordAndTypedTextIsChecked)
{
    ScriptedMessageBoxes boxes;
    CUpdateRecordsDlg d(Db() + "contacts.dbf", nullptr, CString(), Db());
    ASSERT_TRUE(d.CreateDialogWindow());
    d.Show();
    Pump();
    // Record 1 of 2: First and Previous off, Next and Last on, Search hidden.
    EXPECT_FALSE(Control<wxWindow>(&d, CUpdateRecordsDlg::IDC_FIRST)->IsEnabled());
    EXPECT_FALSE(Control<wxWindow>(&d, CUpdateRecordsDlg::IDC_PREVIOUS)->IsEnabled());
    EXPECT_TRUE(Control<wxWindow>(&d, CUpdateRecordsDlg::IDC_NEXT)->IsEnabled());
    EXPECT_FALSE(Control<wxWindow>(&d, CUpdateRecordsDlg::IDC_SEARCH)->IsShown());
    // Nothing has been changed yet, so there is nothing to store; the edits below turn the button
    // on.
    EXPECT_FALSE(Control<wxWindow>(&d, CUpdateRecordsDlg::IDC_UPDATE)->IsEnabled());

    // A letter in the number field stays as typed, nothing of it dropped unseen; storing it is
    // refused with a message that names the field and quotes the text, which stays in its box.
    Edit(&d, 2)->SetValue("3x");
    EXPECT_EQ(Edit(&d, 2)->GetValue(), "3x");
    boxes.Answer(IDOK);
    EXPECT_TRUE(Click(&d, CUpdateRecordsDlg::IDC_UPDATE));
    ASSERT_FALSE(boxes.Texts().empty());
    // Find gives the position of the text or -1, so 0 or more means that the message contains it.
    EXPECT_GE(boxes.Texts().back().Find("must be a number"), 0) << boxes.Texts().back().c_str();
    EXPECT_GE(boxes.Texts().back().Find("\"3x\""), 0) << boxes.Texts().back().c_str();
    EXPECT_EQ(Edit(&d, 2)->GetValue(), "3x");
    Edit(&d, 2)->SetValue("32");
    EXPECT_TRUE(Control<wxWindow>(&d, CUpdateRecordsDlg::IDC_UPDATE)->IsEnabled());

    // Moving away asks; No drops the change and moves on.
    boxes.Answer(IDNO);
    EXPECT_TRUE(Click(&d, CUpdateRecordsDlg::IDC_NEXT));
    EXPECT_EQ(boxes.Texts().back(), "The current record has changed.\r\nDo you want to update it?");
    EXPECT_EQ(d.StatusText(), "Record: 2 of 2.");
    EXPECT_FALSE(Control<wxWindow>(&d, CUpdateRecordsDlg::IDC_NEXT)->IsEnabled());
    EXPECT_TRUE(Control<wxWindow>(&d, CUpdateRecordsDlg::IDC_FIRST)->IsEnabled());
    // No answer is queued for this move, because Bob's record was not changed.
    EXPECT_TRUE(Click(&d, CUpdateRecordsDlg::IDC_FIRST));
    EXPECT_EQ(Edit(&d, 2)->GetValue(), "31") << "the change was dropped";

    // Delete asks, then marks the record; the same button takes the mark back.
    boxes.Answer(IDNO);
    EXPECT_TRUE(Click(&d, CUpdateRecordsDlg::IDC_DELETE));
    // The answer No must leave the record without a mark.
    EXPECT_EQ(d.DeletedText(), "");
    boxes.Answer(IDYES);
    EXPECT_TRUE(Click(&d, CUpdateRecordsDlg::IDC_DELETE));
    EXPECT_EQ(boxes.Texts().back(), "Are you sure that you want to delete this record?");
    EXPECT_EQ(d.DeletedText(), "*** Record Marked for Deletion ***");
    EXPECT_EQ(Control<wxWindow>(&d, CUpdateRecordsDlg::IDC_DELETE)->GetLabel(), "Recal&l");
    // No answer is queued here, as taking the mark back needs no confirmation. The record is then
    // marked once more so that Done has something to pack.
    EXPECT_TRUE(Click(&d, CUpdateRecordsDlg::IDC_DELETE));
    EXPECT_EQ(d.DeletedText(), "");
    boxes.Answer(IDYES);
    EXPECT_TRUE(Click(&d, CUpdateRecordsDlg::IDC_DELETE));
    EXPECT_TRUE(Click(&d, wxID_OK));
    Pump();

    // Done packed the table: Bob alone is left, and the form opens on him.
    CUpdateRecordsDlg again(Db() + "contacts.dbf", nullptr, CString(), Db());
    ASSERT_TRUE(again.CreateDialogWindow());
    EXPECT_EQ(again.StatusText(), "Record: 1 of 1.");
    EXPECT_EQ(Edit(&again, 1)->GetValue(), "Bob");
    EXPECT_TRUE(Control<wxWindow>(&again, CUpdateRecordsDlg::IDC_DELETE)->IsEnabled());
    EXPECT_FALSE(Control<wxWindow>(&again, CUpdateRecordsDlg::IDC_NEXT)->IsEnabled());
}

// A key as the panel and the dialog see it before the focused control does.
bool PressKey(wxWindow* target, int key)
{
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = key;
    event.SetEventObject(target);
    // Starts with the skip flag cleared. A handler that lets the key travel on calls Skip, which
    // makes the result true; a handler that keeps the key leaves it false.
    event.Skip(false);
    target->GetEventHandler()->ProcessEvent(event);
    return event.GetSkipped();
}

// Keyboard focus tests run alone on the shared display.
class RecordsUiFocus : public RecordsUi
{
};

TEST_F(RecordsUiFocus, EnterMovesToTheNextFieldAndEscapeDoesNothing)
{
    CUpdateRecordsDlg d(Db() + "contacts.dbf", nullptr, CString(), Db());
    ASSERT_TRUE(d.CreateDialogWindow());
    d.Show();
    Pump();
    Edit(&d, 1)->SetFocus();
    // Stops the test if the focus did not arrive, since the move to field 2 checked below means
    // something only when it starts from field 1.
    ASSERT_EQ(FocusIn(&d), Edit(&d, 1));
    EXPECT_FALSE(PressKey(d.Panel(), WXK_RETURN)) << "Enter is taken by the panel";
    EXPECT_EQ(FocusIn(&d), Edit(&d, 2));
    EXPECT_FALSE(PressKey(d.Panel(), WXK_ESCAPE));
    // Escape goes to the dialog as well as to the panel, because a wx dialog by default treats it
    // as Cancel and would close.
    EXPECT_FALSE(PressKey(&d, WXK_ESCAPE));
    Pump();
    EXPECT_TRUE(d.IsShown());

    // The close box asks about a change, as Done does.
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    Edit(&d, 2)->SetValue("33");
    d.Close();
    Pump();
    EXPECT_FALSE(d.IsShown());
    EXPECT_EQ(boxes.Texts().back(), "The current record has changed.\r\nDo you want to update it?");
    // Looks for the value in the table file, so the Yes must have stored 33 in Ann's record and
    // not merely closed the form.
    EXPECT_NE(DbfreadDump(TempDir(), Db() + "contacts.dbf").find("NAME='Ann'|AGE=33"), std::string::npos);
}

// Covers the two ends of opening: a valid table without records, which also has no dictionary
// beside it, and a file that is no table at all.
TEST_F(RecordsUi, AnEmptyTableOpensOnANewRecordAndAFailedOpenEndsTheEditor)
{
    MakeTable(Db() + "empty.dbf", {{"NAME", 'C', 10}});
    CUpdateRecordsDlg d(Db() + "empty.dbf", nullptr, CString(), Db());
    ASSERT_TRUE(d.CreateDialogWindow());
    EXPECT_EQ(d.StatusText(), "Record: New");
    EXPECT_EQ(Control<wxWindow>(&d, CUpdateRecordsDlg::IDC_UPDATE)->GetLabel(), "&Insert");
    // A new record can be inserted at once, whereas an existing one must be changed before the
    // button turns on.
    EXPECT_TRUE(Control<wxWindow>(&d, CUpdateRecordsDlg::IDC_UPDATE)->IsEnabled());

    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    WriteTempFile("web/db/broken.dbf", "not a table");
    CUpdateRecordsDlg broken(Db() + "broken.dbf", nullptr, CString(), Db());
    // No script waits for this dialog: the failed open has to end DoModal by itself with IDCANCEL,
    // after exactly one message.
    EXPECT_EQ(broken.DoModal(), IDCANCEL);
    EXPECT_EQ(boxes.Texts().size(), 1u);
}

TEST_F(RecordsUi, TheEditorDeletesAndAddsRecordsOfTheTable)
{
    ScriptedMessageBoxes boxes;
    CTableListModel list(GetSharedCode4());
    // Closes first so that the list reads the rows as the editor left them. The first call comes
    // before any Open, so Close must also accept a list that is not open.
    auto reopen = [&list, this] {
        list.Close();
        return list.Open(Db() + "contacts.dbf", Db(), nullptr);
    };

    // Deleting Ann: the editor opens on her and asks; Done packs.
    boxes.Answer(IDYES);
    bool seen = false;
    bool* seenPtr = &seen;
    WhenOpen<CUpdateRecordsDlg>([seenPtr](CUpdateRecordsDlg* d) {
        *seenPtr = true;
        EXPECT_EQ(Edit(d, 1)->GetValue(), "Ann");
        EXPECT_EQ(d->DeletedText(), "*** Record Marked for Deletion ***");
        EXPECT_TRUE(Click(d, wxID_OK));
    });
    {
        // The inner block destroys the editor before the list opens the same table again.
        CUpdateRecordsDlg editor(Db() + "contacts.dbf", nullptr, CString(), Db());
        // Set before DoModal and counted from 1, so this is Ann. The question is already answered
        // when the script runs, which is why it finds the record marked.
        editor.StartDeleting(1);
        editor.DoModal();
    }
    EXPECT_TRUE(seen);
    ASSERT_FALSE(boxes.Texts().empty());
    EXPECT_EQ(boxes.Texts().back(), "Are you sure that you want to delete this record?");
    ASSERT_TRUE(reopen());
    ASSERT_EQ(list.RowCount(), 1);
    EXPECT_EQ(list.CellText(0, 0), "Bob");

    // A new record.
    seen = false;
    WhenOpen<CUpdateRecordsDlg>([seenPtr](CUpdateRecordsDlg* d) {
        *seenPtr = true;
        EXPECT_EQ(d->StatusText(), "Record: New");
        Edit(d, 1)->SetValue("Dee");
        EXPECT_TRUE(Click(d, CUpdateRecordsDlg::IDC_UPDATE));
        EXPECT_TRUE(Click(d, wxID_OK));
    });
    // Lets go of the table before the editor opens it to add a record.
    list.Close();
    {
        CUpdateRecordsDlg editor(Db() + "contacts.dbf", nullptr, CString(), Db());
        editor.StartWithNewRecord();
        editor.DoModal();
    }
    EXPECT_TRUE(seen);
    ASSERT_TRUE(reopen());
    ASSERT_EQ(list.RowCount(), 2);
    // Ann was packed away, so Bob is row 0 and the added record follows him as row 1.
    EXPECT_EQ(list.CellText(1, 0), "Dee");
    list.Close();
}

} // namespace
