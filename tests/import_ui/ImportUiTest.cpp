// The data import as a user goes through it: Define Data's Import Table makes a web table from a
// SQLite table (chosen in "Select table"), and Import Data's wizard walks from the source to
// Finish and appends the rows to that table, which Define Data's table picker then lists. Each
// step can leave a picture of itself (TW_IMPORT_SHOTS=folder) for a look.

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>

#include "data/DefineDataFlow.h"
#include "data/SharedCode4.h"
#include "data/TableNames.h"
#include "data/ui/DataImportWizard.h"
#include "data/ui/DataUi.h"
#include "data/ui/DefineDataDlg.h"
#include "data/ui/DesignDatabaseDlg.h"
#include "data/ui/NewFieldNameDlg.h"
#include "data/ui/SelectDatabaseDlg.h"
#include "data/ui/TableNameDlg.h"
#include "platform/core/Paths.h"
#include "platform/core/wx/WxText.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/import_odbc/ImportTestSupport.h"
#include "tests/support/ModalScript.h"
#include "ui/base/DialogIds.h"

namespace {

// Saves a picture of the screen when TW_IMPORT_SHOTS names a folder (the window as the display
// shows it, after its pending paints).
void Shot(wxWindow* window, const char* name)
{
    const char* folder = std::getenv("TW_IMPORT_SHOTS");
    // Without the variable, an ordinary run neither waits nor starts a command.
    if (!folder || !*folder || !window) return;
    window->Refresh();
    window->Update();
    // Twenty rounds of 10 ms give the display at least 200 ms to show the repainted window before
    // the picture is taken.
    for (int i = 0; i < 20; ++i) {
        Pump();
        wxMilliSleep(10);
    }
    // The result is not checked, so a picture that cannot be taken does not fail the test.
    RunCommand("import -window root '" + std::string(folder) + "/" + name + ".png'");
}

// Selects a row as a click would. SetSelection sends no event in wxWidgets, so the dialog's
// handler would not run and its other lists would stay as they were; the event is therefore built
// and sent by hand. A failed ASSERT leaves only this function.
void Select(wxListBox* list, const char* text)
{
    ASSERT_NE(list, nullptr);
    // The second argument makes the search case sensitive.
    int index = list->FindString(text, true);
    ASSERT_NE(index, wxNOT_FOUND) << text;
    list->SetSelection(index);
    wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
    // The handler may read the row or the list from the event, so both are filled in as in a real
    // one.
    event.SetInt(index);
    event.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(event);
}

// A null list gives an empty vector, so a check for expected rows fails instead of crashing.
std::vector<CString> Items(wxListBox* list)
{
    std::vector<CString> items;
    for (unsigned i = 0; list && i < list->GetCount(); ++i)
        items.push_back(FromWx(list->GetString(i)));
    return items;
}

// Gives each test a web with an empty db/ folder and two data sources: "archive", which has no
// table, and "shop", which has two. Tests that need no sources empty the ODBC settings file again
// after this setup.
class ImportUi : public ImportOdbcTest
{
protected:
    void SetUp() override
    {
        ImportOdbcTest::SetUp();
        ASSERT_TRUE(WxStarted());
        m_web = TempDir() + "web/";
        CreateFolder(m_web + "db/");
        CString other = MakeDatabase("other.db", "create table gone(a text); drop table gone;");
        // The rows carry the cases worth checking: a letter of two UTF-8 bytes, double quotes
        // inside a text, nulls, and a column name with a space. That name has 14 characters, more
        // than the ten a DBF field name can hold, so the import must ask for another.
        m_source = MakeDatabase("shop.db", "create table customers(name varchar(20), city varchar(12), "
                                           "balance real, joined date, \"customer notes\" text);"
                                           "insert into customers values('Zo\xC3\xAB', 'Oslo', 12.5, '2020-01-02', "
                                           "'likes \"tea\"');"
                                           "insert into customers values('Bob', null, 3, null, null);"
                                           "create table suppliers(company varchar(30));");
        // The source without tables is added first, so the wizard starts on it and Next has to
        // wait.
        AddDataSource("archive", other);
        AddDataSource("shop", m_source);
    }
    CString Db() const { return m_web + "db/"; }
    CString m_web;
    CString m_source;
};

// Each dialog is modal, so its handler must be registered before the click that opens it; that is
// why the WhenOpen calls nest and stand above the Click that leads to them. The second half
// imports into the table the first half made, so the two cannot be swapped or run apart.
TEST_F(ImportUi, ImportTableThenImportDataThroughTheWizard)
{
    // Define Data, Import Table: "Select table" on shop/customers, the long column renamed, the
    // design as loaded, the name "clients".
    {
        // Answers are used up in the order the boxes appear, and Texts() keeps the same order, so
        // a new box in the flow shifts both.
        ScriptedMessageBoxes boxes;
        // Yes to renaming "customer notes", then the two reports.
        boxes.Answer(IDYES).Answer(IDOK).Answer(IDOK);
        WhenOpen<CDefineDataDlg>([](CDefineDataDlg* define) {
            define->OnChoice(IDC_IMPORT_TABLE);
            WhenOpen<CSelectOdbcTableDlg>([](CSelectOdbcTableDlg* chooser) {
                auto* sources = Control<wxListBox>(chooser, IDC_DATA_SOURCES);
                EXPECT_EQ(Items(sources), (std::vector<CString>{"archive", "shop"}));
                Select(sources, "shop");
                auto* tables = Control<wxListBox>(chooser, IDC_TABLE_NAMES);
                EXPECT_EQ(Items(tables), (std::vector<CString>{"customers", "suppliers"}));
                // No table was clicked: the first one, customers, is selected when the source is
                // loaded, and that is enough to enable OK.
                EXPECT_TRUE(Control<wxWindow>(chooser, wxID_OK)->IsEnabled());
                Shot(chooser, "select-table");
                // Both this handler and the one for the design are set before OK on the chooser,
                // because that one click leads through the rename and on to the design.
                WhenOpen<CNewFieldNameDlg>([](CNewFieldNameDlg* rename) {
                    auto* edit = Control<wxTextCtrl>(rename, CNewFieldNameDlg::IDC_NEW_NAME);
                    ASSERT_NE(edit, nullptr);
                    edit->SetValue("NOTES");
                    // The handler is called directly, so the dialog has taken up NOTES before OK
                    // is pressed.
                    rename->OnChangeNewName();
                    EXPECT_TRUE(Click(rename, wxID_OK));
                });
                WhenOpen<CDesignDatabaseDlg>([](CDesignDatabaseDlg* design) {
                    EXPECT_EQ(design->GetTitle(), "Import from table customers");
                    // One field for each column: name, city, balance, joined and the renamed
                    // notes.
                    EXPECT_EQ(design->GetDesign().List().size(), 5u);
                    Shot(design, "design-import");
                    WhenOpen<CTableNameDlg>([](CTableNameDlg* name) {
                        auto* edit = Control<wxTextCtrl>(name, CTableNameDlg::IDC_TABLE_NAME);
                        edit->SetValue("clients");
                        EXPECT_TRUE(Click(name, wxID_OK));
                    });
                    EXPECT_TRUE(Click(design, wxID_OK));
                });
                EXPECT_TRUE(Click(chooser, wxID_OK));
            });
            EXPECT_TRUE(Click(define, wxID_OK));
        });
        // The handlers above run inside this call, so the box texts are complete only once it
        // returns.
        EXPECT_TRUE(RunDefineData(nullptr, m_web));
        std::vector<CString> texts = boxes.Texts();
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_NE(texts[0].Find("customer notes"), -1);
        EXPECT_EQ(texts[1], CString("Table was created successfully."));
        EXPECT_EQ(texts[2], CString("Data was imported successfully."));
    }
    std::string dump = DbfreadDump(TempDir(), Db() + "clients.dbf");
    // Traces the first row through the import: names in capitals, the two-byte letter intact, 12.5
    // with its fraction, the date 2020-01-02 as the eight digits 20200102, and the notes under
    // their new name with the quotes kept.
    EXPECT_NE(dump.find("NAME='Zoë'|CITY='Oslo'|BALANCE=12.5|JOINED='20200102'|NOTES='likes \"tea\"'"),
              std::string::npos)
        << dump;

    // Define Data, Import Data: the wizard from the source to Finish, into the same table.
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        WhenOpen<CDefineDataDlg>([](CDefineDataDlg* define) {
            define->OnChoice(IDC_IMPORT_DATA);
            WhenOpen<CDataImportWizard>([](CDataImportWizard* wizard) {
                // The wizard's pages are its members, so the test reaches each page's controls and
                // model directly instead of searching the window.
                CDataImportSource& source = wizard->m_source;
                auto* sources = wxDynamicCast(source.GetDlgItem(IDC_DATA_SOURCES), wxListBox);
                // The first data source has no table: Next waits.
                EXPECT_EQ(Items(sources), (std::vector<CString>{"archive", "shop"}));
                EXPECT_FALSE(wizard->GetButtonState().next.enabled);
                Select(sources, "shop");
                EXPECT_TRUE(wizard->GetButtonState().next.enabled);
                Select(wxDynamicCast(source.GetDlgItem(IDC_TABLE_NAMES), wxListBox), "customers");
                Shot(wizard, "wizard-source");
                ASSERT_TRUE(Click(wizard, ID_WIZNEXT));

                auto* targets =
                    wxDynamicCast(wizard->m_target.GetDlgItem(CDataImportTarget::IDC_TARGET_TABLES), wxListBox);
                // The table made in the first half is the only target in the folder.
                EXPECT_EQ(Items(targets), (std::vector<CString>{"clients"}));
                Shot(wizard, "wizard-target");
                ASSERT_TRUE(Click(wizard, ID_WIZNEXT));

                CDataImportInterface& mapping = wizard->m_interface;
                EXPECT_EQ(mapping.Model().SourceColumns().size(), 5u);
                EXPECT_FALSE(wizard->GetButtonState().next.enabled) << "no connection yet";
                // Matching ignores case, so name, city, balance and joined find NAME, CITY,
                // BALANCE and JOINED: four of the five fields are taken.
                ASSERT_TRUE(Click(mapping.GetWnd(), CDataImportInterface::IDC_MAP_EXACT));
                // "customer notes" has no field of its name: connected by hand to NOTES.
                auto* sourceList =
                    wxDynamicCast(mapping.GetDlgItem(CDataImportInterface::IDC_SOURCE_FIELDS), wxListCtrl);
                auto* targetList =
                    wxDynamicCast(mapping.GetDlgItem(CDataImportInterface::IDC_TARGET_FIELDS), wxListCtrl);
                // Five fields less the four matched leave NOTES alone, at row 0.
                ASSERT_EQ(targetList->GetItemCount(), 1);
                // The source list still holds all its columns, so "customer notes" is at row 4,
                // the fifth.
                sourceList->SetItemState(4, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                targetList->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                // Lets pending selection events reach the model before its text is read.
                Pump();
                EXPECT_EQ(mapping.Model().PendingText(), CString("customer notes <==> NOTES"));
                ASSERT_TRUE(Click(mapping.GetWnd(), CDataImportInterface::IDC_ADD_CONNECTION));
                // Four matched by name and one made by hand.
                EXPECT_EQ(mapping.Model().Connections().size(), 5u);
                Shot(wizard, "wizard-mapping");
                ASSERT_TRUE(Click(wizard, ID_WIZNEXT));
                Shot(wizard, "wizard-finish");
                ASSERT_TRUE(Click(wizard, ID_WIZFINISH));
            });
            EXPECT_TRUE(Click(define, wxID_OK));
        });
        EXPECT_TRUE(RunDefineData(nullptr, m_web));
        EXPECT_EQ(boxes.Texts(), (std::vector<CString>{"Data was imported successfully."}));
    }
    Data4* table = TableOpen(GetSharedCode4(), Db() + "clients");
    ASSERT_NE(table, nullptr);
    // Two rows came with Import Table and two more with the wizard: the second import appends and
    // does not replace.
    EXPECT_EQ(TableRecordCount(table), 4);
    TableClose(table);

    // Define Data lists the table.
    EXPECT_EQ(ListTablesInFolder(Db()), (std::vector<CString>{"clients"}));
    CSelectDatabaseDlg picker(2, nullptr);
    // The folder is set before the window is created, because the list is read right after
    // creation with no call between to fill it.
    picker.m_strFolder = Db();
    ASSERT_TRUE(picker.CreateDialogWindow());
    EXPECT_EQ(Items(Control<wxListBox>(&picker, CSelectDatabaseDlg::IDC_TABLE_NAMES)),
              (std::vector<CString>{"clients"}));
    // The window was created without a modal run, so the test takes it down itself.
    picker.Destroy();
}

// Presses a button with the pointer, as a user does.
void ClickWithMouse(wxWindow* button)
{
    ASSERT_NE(button, nullptr);
    wxUIActionSimulator mouse;
    // The middle of the button in its own coordinates, turned into screen coordinates: a button of
    // 80 by 24 is pressed at (40, 12) from its corner.
    mouse.MouseMove(button->ClientToScreen(wxPoint(button->GetSize().x / 2, button->GetSize().y / 2)));
    // The move is handled before the press, so the button already knows the pointer is over it.
    Pump();
    mouse.MouseClick();
    // The display delivers the click some time after it is sent, so events are pumped for at least
    // 200 ms before the caller checks the effect.
    for (int i = 0; i < 20; ++i) {
        Pump();
        wxMilliSleep(10);
    }
}

// Typed keys and clicks go to the window that has the display's focus: these run alone.
class ImportTableFocus : public ImportUi
{
};

TEST_F(ImportTableFocus, ImportTableWithoutDataSourcesTakesAConnectionString)
{
    // No data source set up: "Select table" still opens, says why its list is empty, and the
    // connection string typed into it lists the database's tables.
    WriteWholeFile(CString(std::getenv("ODBCINI")), "");
    const CString plain = MakeDatabase("plain.db", "create table items(name varchar(20), price real);");
    const std::string connect = DriverConnect(plain).str();
    // The checks sit inside handlers, and a handler whose dialog never opens checks nothing. These
    // flags make that case fail.
    bool chooserShown = false, designShown = false;
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDYES); // leaving the design without a table
    // The handlers capture locals by reference, which holds because RunDefineData returns before
    // those locals go out of scope.
    WhenOpen<CDefineDataDlg>([&](CDefineDataDlg* define) {
        WhenOpen<CSelectOdbcTableDlg>([&](CSelectOdbcTableDlg* chooser) {
            chooserShown = true;
            auto* sources = Control<wxListBox>(chooser, IDC_DATA_SOURCES);
            auto* tables = Control<wxListBox>(chooser, IDC_TABLE_NAMES);
            auto* edit = Control<wxTextCtrl>(chooser, IDC_CONNECTION);
            ASSERT_TRUE(sources && tables && edit);
            EXPECT_TRUE(Items(sources).empty());
            wxWindow* note = chooser->FindWindow(IDC_NO_SOURCES_TEXT);
            ASSERT_NE(note, nullptr);
            EXPECT_TRUE(note->IsShown());
            EXPECT_NE(FromWx(note->GetLabel()).Find("No ODBC data source is set up"), -1);
            // With no source there is no table either, so OK stays off until a connection
            // succeeds.
            EXPECT_FALSE(Control<wxWindow>(chooser, wxID_OK)->IsEnabled());
            // The connection string has the focus: typed at once.
            EXPECT_EQ(FocusIn(chooser), edit);
            wxUIActionSimulator keys;
            keys.Text(connect.c_str());
            // Simulated keys come back through the display one by one. The loop ends as soon as
            // the whole string has arrived and gives up after 50 rounds, at least half a second.
            for (int i = 0; i < 50 && FromWx(edit->GetValue()).str() != connect; ++i) {
                Pump();
                wxMilliSleep(10);
            }
            EXPECT_EQ(FromWx(edit->GetValue()).str(), connect);
            Shot(chooser, "select-table-no-sources");
            ClickWithMouse(chooser->FindWindow(IDC_CONNECT));
            // The string takes the place of a data source name in the list, and its first table is
            // selected, so OK comes on without another click.
            EXPECT_EQ(Items(sources), (std::vector<CString>{CString(connect.c_str())}));
            EXPECT_EQ(Items(tables), (std::vector<CString>{"items"}));
            EXPECT_FALSE(note->IsShown());
            EXPECT_TRUE(Control<wxWindow>(chooser, wxID_OK)->IsEnabled());
            Shot(chooser, "select-table-connected");
            WhenOpen<CDesignDatabaseDlg>([&](CDesignDatabaseDlg* design) {
                designShown = true;
                EXPECT_EQ(design->GetTitle(), "Import from table items");
                EXPECT_EQ(design->GetDesign().List().size(), 2u);
                // Cancelling the design brings up the question whether to exit, which the scripted
                // IDYES answers.
                EXPECT_TRUE(Click(design, wxID_CANCEL));
            });
            EXPECT_TRUE(Click(chooser, wxID_OK));
        });
        define->OnChoice(IDC_IMPORT_TABLE);
        EXPECT_TRUE(Click(define, wxID_OK));
    });
    RunDefineData(nullptr, m_web);
    EXPECT_TRUE(chooserShown);
    EXPECT_TRUE(designShown);
    // Exactly one box in the whole run: neither the empty list nor the connection raised a message
    // of its own.
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{"Are you sure you want to exit?"}));
}

TEST_F(ImportUi, ImportTableRefusesAConnectionThatFailsWithTheReason)
{
    WriteWholeFile(CString(std::getenv("ODBCINI")), "");
    // The dialog is created but not run modally, so OnConnect can be called directly and its
    // result read.
    CSelectOdbcTableDlg chooser(nullptr);
    ASSERT_TRUE(chooser.CreateDialogWindow());
    auto* edit = Control<wxTextCtrl>(&chooser, IDC_CONNECTION);
    ASSERT_NE(edit, nullptr);
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK).Answer(IDOK);
    // Nothing typed: Connect says what to type.
    EXPECT_FALSE(chooser.OnConnect());
    // ChangeValue sets the text without sending a change event, unlike SetValue.
    edit->ChangeValue("Driver=NoSuchDriver;Database=/nowhere.db");
    EXPECT_FALSE(chooser.OnConnect());
    ASSERT_EQ(boxes.Texts().size(), 2u);
    // With nothing typed, the message shows a sample connection string; the driver manager is not
    // asked.
    EXPECT_NE(boxes.Texts()[0].Find("Driver=SQLite3;Database="), -1);
    // A position of 0 means the message begins with this text, which quotes the string as typed.
    EXPECT_EQ(boxes.Texts()[1].Find("Unable to connect with \"Driver=NoSuchDriver;Database=/nowhere.db\"."), 0);
    EXPECT_GT(boxes.Texts()[1].GetLength(), 60) << "the driver manager's reason follows";
    // A refused string is not added to the list, so OK stays off and the user can correct the text
    // and try again.
    EXPECT_TRUE(Items(Control<wxListBox>(&chooser, IDC_DATA_SOURCES)).empty());
    EXPECT_FALSE(Control<wxWindow>(&chooser, wxID_OK)->IsEnabled());
    chooser.Destroy();
}

TEST_F(ImportUi, WizardDoesNotOpenWithoutDataSources)
{
    WriteWholeFile(CString(std::getenv("ODBCINI")), "");
    CDataImportWizard wizard("", nullptr, 0, Db());
    // Unlike "Select table", which opens so that a connection can be typed, the wizard ends at
    // once with IDCANCEL. No handler is registered here, so a wizard that did open would have
    // nothing to close it.
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
}

} // namespace
