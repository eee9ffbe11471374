// The "Online Store Data Definition" sheet on screen, as a user goes through it: in a new web it
// opens on the catalogue, a shipping range and a tax rate are added through their dialogs, OK
// writes them, and the sheet opened again shows them; Cancel writes nothing; a web that lost a
// required table gets the warning and no sheet. With TW_SCREENSHOT_DIR set, pictures of the
// pages and dialogs are saved there for a look.

#include <wx/app.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <functional>

#include "platform/core/NumberText.h"
#include "platform/core/wx/WxText.h"
#include "data/TableFiles.h"
#include "store/ui/ProductOptionsDlg.h"
#include "store/ui/StoreProductOptionsDlg.h"
#include "store/ui/StoreProductsDlg.h"
#include "store/ui/StoreDataSheet.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/support/ModalScript.h"
#include "tests/storetables/StoreTablesTestSupport.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/PumpUntil.h"

namespace {

// Does nothing unless TW_SCREENSHOT_DIR is set and not empty, so a normal run skips both the wait
// and the command. The result of the command is not looked at: a picture that cannot be taken does
// not fail a test.
void SaveScreenshot(const char* name)
{
    const char* dir = std::getenv("TW_SCREENSHOT_DIR");
    if (!dir || !*dir) return;
    // About 200 ms (20 rounds of 10 ms) of event and idle handling, so that paints still pending
    // reach the screen before the picture is taken.
    for (int i = 0; i < 20; ++i) {
        Pump();
        wxTheApp->ProcessIdle();
        wxMilliSleep(10);
    }
    // ImageMagick's import takes the whole root window, so the picture shows a dialog together
    // with the windows around it. The extension in `name` decides the picture format.
    RunCommand(std::string("import -window root ") + dir + "/" + name);
}

// SetValue sends wxEVT_TEXT as typing would, so a dialog that follows its fields, for instance to
// enable OK, sees the change. ChangeValue would set the text without that event.
void SetText(wxWindow* dialog, int id, const char* text)
{
    Control<wxTextCtrl>(dialog, id)->SetValue(text);
}

// Puts a list into one string for a single comparison: a space between columns, "|" between rows,
// as in "Weight 10.00 5.00|Weight 99999999.99 5.00". An empty list gives an empty string. An empty
// cell still gets its space, so a missing text shows up as a difference.
std::string ListText(wxListCtrl* list, int visibleColumns)
{
    std::string out;
    for (int r = 0; r < list->GetItemCount(); ++r) {
        out += r ? "|" : "";
        for (int c = 0; c < visibleColumns; ++c)
            out += (c ? " " : "") + std::string(FromWx(list->GetItemText(r, c)).str());
    }
    return out;
}

// Fixture for tests that drive modal windows. The script for a window is handed to WhenModal
// first, then the call that opens the window is made; that call blocks until the script has ended
// the window. Scripts nest: one that works a sheet can queue another for a dialog the sheet opens.
class StoreSheetUi : public StoreWebTest
{
protected:
    // The base class is set up first, since the web folder used here comes from it. A failed
    // ASSERT in SetUp makes GoogleTest skip the test's body, so without a display no test tries to
    // open a window.
    void SetUp() override
    {
        StoreWebTest::SetUp();
        ASSERT_TRUE(WxStarted()) << "no display";
        ASSERT_TRUE(CreateFolder(Db()));
    }
    // Runs the sheet with `script` once it is up; the script ends it.
    int RunSheet(std::function<void(CStoreDefineData&)> script)
    {
        // Most expectations of a test stand inside the script. Without this flag a sheet that did
        // not open would leave them unchecked and the test would pass.
        bool ran = false;
        // Queued before the sheet is run, because RunStoreDataDefinition comes back only after the
        // sheet has closed. The lambda holds references to locals of this method, which live until
        // then. The ASSERT inside leaves the lambda, not the test.
        WhenModal([&] {
            CStoreDefineData* sheet = OpenDialog<CStoreDefineData>();
            ASSERT_NE(sheet, nullptr);
            ran = true;
            script(*sheet);
        });
        // The result is what the script ended the sheet with, IDOK or IDCANCEL, so a caller can
        // check how it closed.
        const int result = RunStoreDataDefinition(nullptr, Web());
        EXPECT_TRUE(ran);
        return result;
    }
    // Runs a page's command that opens dialog T with `script` once it is up.
    template <class T> void InDialog(std::function<void()> command, std::function<void(T&)> script)
    {
        // Works as in RunSheet, one level further in: `command` runs inside the sheet's script and
        // blocks in the dialog's own modal loop. Callers have to name T, as it cannot be deduced
        // from a lambda passed for a std::function.
        bool ran = false;
        WhenModal([&] {
            T* dialog = OpenDialog<T>();
            ASSERT_NE(dialog, nullptr);
            ran = true;
            script(*dialog);
        });
        command();
        EXPECT_TRUE(ran);
    }
};

// Runs the sheet twice on one web. The first run adds one row on the shipping page and one on the
// tax page and ends with OK; the second run loads the pages anew, so the rows it shows must have
// come from the tables and not from the first sheet's memory.
TEST_F(StoreSheetUi, ANewWebKeepsAShippingRangeAndATaxRate)
{
    // A new web has no store tables: the sheet makes them and opens on the catalogue.
    EXPECT_EQ(RunSheet([&](CStoreDefineData& sheet) {
                  EXPECT_EQ(FromWx(sheet.GetTitle()), "Online Store Data Definition");
                  EXPECT_EQ(sheet.GetActiveIndex(), 0);
                  EXPECT_NE(sheet.m_catalog.GetPanel(), nullptr);
                  SaveScreenshot("sheet-catalogue.png");

                  // The pages are reached by index: 0 is the catalogue, 1 payment, 2 shipping and
                  // 3 tax. A change in the order of the pages has to be carried through these
                  // tests.
                  ASSERT_TRUE(sheet.SetActivePage(2));
                  CStoreDataShipping& shipping = sheet.m_shipping;
                  EXPECT_FALSE(shipping.GetDlgItem(1111)->IsEnabled()); // Modify, with no row
                  InDialog<CShippingUnitDlg>(
                      [&] { Click(shipping.GetWnd(), 1226); },
                      [&](CShippingUnitDlg& dialog) {
                          EXPECT_EQ(FromWx(dialog.GetTitle()), "Add Shipping Unit");
                          // No row selected: the closing bound is offered.
                          EXPECT_EQ(FromWx(Control<wxTextCtrl>(&dialog, CShippingUnitDlg::IDC_LESS_THAN)->GetValue()),
                                    "99999999.99");
                          // The bound offered is not enough for OK: the other fields are still
                          // empty. After the three texts below are set, OK can be clicked.
                          EXPECT_FALSE(Control<wxWindow>(&dialog, wxID_OK)->IsEnabled());
                          SetText(&dialog, CShippingUnitDlg::IDC_SHIP_BY, "Weight");
                          SetText(&dialog, CShippingUnitDlg::IDC_LESS_THAN, "10");
                          SetText(&dialog, CShippingUnitDlg::IDC_RATE, "5");
                          SaveScreenshot("shipping-dialog.png");
                          EXPECT_TRUE(Click(&dialog, wxID_OK));
                      });
                  // One entry gives two rows. The typed bound 10 becomes 10.00, and since a group
                  // must reach the top bound, a closing row up to 99999999.99 is added with the
                  // same rate, 5.00.
                  EXPECT_EQ(ListText(shipping.GetList(), 3), "Weight 10.00 5.00|Weight 99999999.99 5.00");
                  SaveScreenshot("sheet-shipping.png");

                  ASSERT_TRUE(sheet.SetActivePage(3));
                  CStoreDataTax& tax = sheet.m_tax;
                  InDialog<CTaxRateDlg>([&] { Click(tax.GetWnd(), 1217); },
                                        [&](CTaxRateDlg& dialog) {
                                            EXPECT_EQ(FromWx(dialog.GetTitle()), "Add Tax/VAT/GST Rate");
                                            // State is the kind chosen when the dialog opens. The
                                            // script leaves it so, which is why the row below
                                            // starts with STATE.
                                            EXPECT_TRUE(
                                                Control<wxRadioButton>(&dialog, CTaxRateDlg::IDC_STATE)->GetValue());
                                            SetText(&dialog, CTaxRateDlg::IDC_AREA, "ca");
                                            SetText(&dialog, CTaxRateDlg::IDC_RATE, "7.25");
                                            SaveScreenshot("tax-dialog.png");
                                            EXPECT_TRUE(Click(&dialog, wxID_OK));
                                        });
                  // The area typed as "ca" is listed in upper case, and the rate gets four
                  // decimals: 7.25 shows as 7.2500, where shipping amounts have two.
                  EXPECT_EQ(ListText(tax.GetList(), 3), "STATE CA 7.2500");
                  SaveScreenshot("sheet-tax.png");
                  // Ends the sheet's modal loop with IDOK, which is the value RunSheet hands back
                  // to the comparison around this script.
                  EXPECT_TRUE(Click(&sheet, IDOK));
              }),
              IDOK);

    // Opened again (a restart reads the same tables): the rows are there.
    RunSheet([&](CStoreDefineData& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(2));
        EXPECT_EQ(ListText(sheet.m_shipping.GetList(), 3), "Weight 10.00 5.00|Weight 99999999.99 5.00");
        ASSERT_TRUE(sheet.SetActivePage(3));
        EXPECT_EQ(ListText(sheet.m_tax.GetList(), 3), "STATE CA 7.2500");
        // This run is for looking only, so it leaves by Cancel and the tables stay as the first
        // run wrote them.
        EXPECT_TRUE(Click(&sheet, IDCANCEL));
    });
    // Reads the area from the table file itself, so the upper case is shown to be stored and not
    // just put on for the list.
    EXPECT_EQ(Column("ST_TAX.dbf", 3), (std::vector<std::string>{"CA"}));
}

// Goes through the refusals of three pages in one sheet and then cancels it. Valid entries are
// made between the bad ones, so that Cancel has something to discard.
TEST_F(StoreSheetUi, BadEntriesAreRefusedAndCancelWritesNothing)
{
    ScriptedMessageBoxes boxes;
    // One answer for each message box the script provokes, queued before the sheet opens. They are
    // used up in the order in which the boxes come, which is also the order of the texts compared
    // at the end.
    boxes.Answer(IDOK).Answer(IDOK).Answer(IDOK).Answer(IDOK);
    RunSheet([&](CStoreDefineData& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(2));
        CStoreDataShipping& shipping = sheet.m_shipping;
        // Calls the page's handler directly and not through the button; the handler returns once
        // the dialog has been closed.
        InDialog<CShippingUnitDlg>([&] { shipping.OnAdd(); },
                                   [&](CShippingUnitDlg& dialog) {
                                       SetText(&dialog, CShippingUnitDlg::IDC_SHIP_BY, "Weight");
                                       // Just below the range: the smallest bound accepted is
                                       // 0.01.
                                       SetText(&dialog, CShippingUnitDlg::IDC_LESS_THAN, "0.00");
                                       SetText(&dialog, CShippingUnitDlg::IDC_RATE, "5");
                                       EXPECT_TRUE(Click(&dialog, wxID_OK));
                                       // Refused: the dialog stays, the bound is cleared.
                                       EXPECT_TRUE(dialog.IsShown());
                                       EXPECT_TRUE(
                                           Control<wxTextCtrl>(&dialog, CShippingUnitDlg::IDC_LESS_THAN)->IsEmpty());
                                       EXPECT_TRUE(Click(&dialog, wxID_CANCEL));
                                   });
        // The refused entry was cancelled, so neither its row nor a closing row for "Weight" may
        // have been added.
        EXPECT_EQ(shipping.GetList()->GetItemCount(), 0);
        // Modify with no row selected says so.
        shipping.OnModify();

        ASSERT_TRUE(sheet.SetActivePage(3));
        InDialog<CTaxRateDlg>(
            [&] { sheet.m_tax.OnAdd(); },
            [&](CTaxRateDlg& dialog) {
                SetText(&dialog, CTaxRateDlg::IDC_AREA, "94043");
                // wxRadioButton::SetValue changes the button without sending an event. The dialog
                // changes its prompt on that event, so it is built and sent by hand below, as a
                // click on the button would do.
                Control<wxRadioButton>(&dialog, CTaxRateDlg::IDC_ZIP)->SetValue(true);
                wxCommandEvent picked(wxEVT_RADIOBUTTON, CTaxRateDlg::IDC_ZIP);
                Control<wxWindow>(&dialog, CTaxRateDlg::IDC_ZIP)->GetEventHandler()->ProcessEvent(picked);
                EXPECT_EQ(FromWx(Control<wxWindow>(&dialog, CTaxRateDlg::IDC_PROMPT)->GetLabel()),
                          "&Enter Zip/Postal Code:");
                // Tries both sides of the upper limit: 100.01 is refused and the dialog stays
                // open, while 100 is accepted, because the limit itself belongs to the range.
                SetText(&dialog, CTaxRateDlg::IDC_RATE, "100.01");
                EXPECT_TRUE(Click(&dialog, wxID_OK));
                EXPECT_TRUE(dialog.IsShown());
                SetText(&dialog, CTaxRateDlg::IDC_RATE, "100");
                EXPECT_TRUE(Click(&dialog, wxID_OK));
            });
        // ZIPCODE comes from the radio button chosen above. The refused 100.01 has left no row of
        // its own.
        EXPECT_EQ(ListText(sheet.m_tax.GetList(), 3), "ZIPCODE 94043 100.0000");

        ASSERT_TRUE(sheet.SetActivePage(1));
        CStoreDataCreditCards& payment = sheet.m_payment;
        InDialog<CPaymentMethodDlg>([&] { payment.OnAdd(); },
                                    [&](CPaymentMethodDlg& dialog) {
                                        // A payment method needs a name, so OK is disabled while
                                        // the field is empty.
                                        EXPECT_FALSE(Control<wxWindow>(&dialog, wxID_OK)->IsEnabled());
                                        SetText(&dialog, CPaymentMethodDlg::IDC_NAME, "Visa");
                                        EXPECT_TRUE(Click(&dialog, wxID_OK));
                                    });
        InDialog<CPaymentMethodDlg>([&] { payment.OnAdd(); },
                                    [&](CPaymentMethodDlg& dialog) {
                                        // Differs from the "Visa" already listed by case alone and
                                        // is still refused: names are compared without regard to
                                        // case.
                                        SetText(&dialog, CPaymentMethodDlg::IDC_NAME, "VISA");
                                        EXPECT_TRUE(Click(&dialog, wxID_OK));
                                        EXPECT_TRUE(dialog.IsShown());
                                        EXPECT_TRUE(Click(&dialog, wxID_CANCEL));
                                    });
        EXPECT_EQ(ListText(payment.GetList(), 1), "Visa");
        SaveScreenshot("sheet-payment.png");
        // At this moment the tax list and the payment list each hold a new row that was accepted.
        // Cancel has to drop both.
        EXPECT_TRUE(Click(&sheet, IDCANCEL));
    });
    // In the order of the script: the bound 0.00, Modify without a selected row, the rate 100.01,
    // the second "VISA". A box too many or too few changes the list and fails here.
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{
                                 "Please enter a value in the valid range:\n0.01 to 99999999.99.",
                                 "You must highlight a Shipping Unit before one can be editted.",
                                 "Valid Tax/VAT/GST Rate is from 0.00% to 100.00%",
                                 "Duplicate Payment Method Names are not allowed.  Please modify.",
                             }));
    // The tax rate and the payment method were in their lists when the sheet was cancelled, so
    // these two counts show that a page keeps its changes to itself until OK. The shipping table
    // is empty because its entry was refused and cancelled earlier.
    EXPECT_EQ(Count("ST_TAX.dbf"), 0);
    EXPECT_EQ(Count("ST_CC.dbf"), 0);
    EXPECT_EQ(Count("ST_SHIPPING.dbf"), 0);
}

// Numbers typed with the decimal comma are stored as those numbers; one that cannot be read is
// refused by its field's name, and the text typed stays in its box.
TEST_F(StoreSheetUi, RatesTypedWithTheDecimalCommaAreKeptAndStrayTextIsRefusedByName)
{
    // Makes the comma the user's decimal separator whatever the machine's locale is. The setting
    // outlives the sheet, so it is put back with 0 once the sheet has closed; otherwise later
    // tests would run with the comma too.
    SetUserDecimalSeparator(',');
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK).Answer(IDOK);
    RunSheet([&](CStoreDefineData& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(2));
        CStoreDataShipping& shipping = sheet.m_shipping;
        InDialog<CShippingUnitDlg>([&] { shipping.OnAdd(); },
                                   [&](CShippingUnitDlg& dialog) {
                                       SetText(&dialog, CShippingUnitDlg::IDC_SHIP_BY, "DHL");
                                       SetText(&dialog, CShippingUnitDlg::IDC_LESS_THAN, "10,5");
                                       // Starts like a good number. A reader that stops at the
                                       // first strange character would take it for 4.9, so this
                                       // checks that the whole text has to be a number.
                                       SetText(&dialog, CShippingUnitDlg::IDC_RATE, "4,9x");
                                       EXPECT_TRUE(Click(&dialog, wxID_OK));
                                       EXPECT_TRUE(dialog.IsShown());
                                       auto* rate = Control<wxTextCtrl>(&dialog, CShippingUnitDlg::IDC_RATE);
                                       EXPECT_EQ(rate->GetValue(), "4,9x") << "the text typed stays";
                                       // The focus goes to the field at fault, so the user can
                                       // correct it at once. Unlike the bound that was out of
                                       // range in the test before, text that cannot be read is
                                       // left in its box.
                                       EXPECT_EQ(FocusIn(&dialog), rate);
                                       SetText(&dialog, CShippingUnitDlg::IDC_RATE, "4,90");
                                       EXPECT_TRUE(Click(&dialog, wxID_OK));
                                   });
        // The closing row the group needs comes with the rate the user typed.
        EXPECT_EQ(ListText(shipping.GetList(), 3), "DHL 10.50 4.90|DHL 99999999.99 4.90");

        ASSERT_TRUE(sheet.SetActivePage(3));
        InDialog<CTaxRateDlg>([&] { sheet.m_tax.OnAdd(); },
                              [&](CTaxRateDlg& dialog) {
                                  SetText(&dialog, CTaxRateDlg::IDC_AREA, "BY");
                                  // No digit at all, so a lenient conversion would give 0, which
                                  // lies within the permitted rates. It has to be refused as text,
                                  // not stored as a rate of zero.
                                  SetText(&dialog, CTaxRateDlg::IDC_RATE, "sieben");
                                  EXPECT_TRUE(Click(&dialog, wxID_OK));
                                  EXPECT_TRUE(dialog.IsShown());
                                  SetText(&dialog, CTaxRateDlg::IDC_RATE, "7,5");
                                  EXPECT_TRUE(Click(&dialog, wxID_OK));
                              });
        // The lists show a decimal point even while the comma is the user's separator: "7,5" typed
        // is 7.5000 here.
        EXPECT_EQ(ListText(sheet.m_tax.GetList(), 3), "STATE BY 7.5000");
        EXPECT_TRUE(Click(&sheet, IDOK));
    });
    SetUserDecimalSeparator(0);
    // Each text names the field by its label and quotes what was typed. The same example, 3.50 or
    // 3,50, is given with either separator.
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{
                                 "\"Rate\" must be a number, such as 3.50 or 3,50; \"4,9x\" is not one.",
                                 "\"Rate (%)\" must be a number, such as 3.50 or 3,50; \"sieben\" is not one.",
                             }));
    // The table is read by dbfread, apart from the program's own reader, so a mistake made alike
    // in writing and reading would still show. Numbers come back as Python floats: 10,5 typed
    // prints as 10.5 and 4,90 as 4.9.
    EXPECT_EQ(Python("import dbfread\n"
                     "for r in dbfread.DBF('" +
                     std::string((Db() + "ST_SHIPPING.dbf").str()) +
                     "'):\n"
                     "    print(r['SHIPBY'], r['LESSTHAN'], r['RATE'])\n"),
              "DHL 10.5 4.9\nDHL 99999999.99 4.9\n");
}

// The products form writes a record on Update, not on OK. So the test makes one Update that is
// refused and one that succeeds, and then looks at the record in the file.
TEST_F(StoreSheetUi, APriceTypedWithTheDecimalCommaIsStoredAsThatPrice)
{
    SetUserDecimalSeparator(',');
    // The products dialog is opened here without the data sheet, so the tables the sheet would
    // make for a new web are made first.
    CreateMissingStoreTables(Db());
    Append("st_products.dbf", {{"7", "0", "Ranger"}});
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    bool ran = false;
    WhenModal([&] {
        CStoreProductsDlg* products = OpenDialog<CStoreProductsDlg>();
        ASSERT_NE(products, nullptr);
        ran = true;
        // The two boxes are found by number: 106 fills the PRICE column and 109 SHIPUNITS, as the
        // record read at the end shows.
        auto* price = Control<wxTextCtrl>(products, 106);
        auto* shipUnits = Control<wxTextCtrl>(products, 109);
        // An edit field that filtered out letters would leave ",95" and store 0.95, a price nobody
        // typed. The text must therefore stay whole in the box and be refused as a whole by
        // Update.
        price->SetValue("drei,95");
        EXPECT_EQ(price->GetValue(), "drei,95") << "no character of a number is dropped";
        EXPECT_TRUE(Click(products, CUpdateRecordsDlg::IDC_UPDATE));
        EXPECT_EQ(price->GetValue(), "drei,95") << "the refused text stays in its box";
        SaveScreenshot("products-price-refused.png");
        price->SetValue("3,50");
        shipUnits->SetValue("1,5");
        // Both numbers are valid now, so this Update changes the record; OK after it closes the
        // form.
        EXPECT_TRUE(Click(products, CUpdateRecordsDlg::IDC_UPDATE));
        EXPECT_TRUE(Click(products, wxID_OK));
        // Only acts when the OK before it did not close the form. Without it such a failure would
        // leave the modal loop running and the test run would hang.
        if (products->IsModal()) products->EndModal(wxID_CANCEL);
    });
    StoreProductsStart start;
    // Opens the form on product 7, the record appended above, so the boxes and Update work on
    // Ranger.
    start.productId = "7";
    RunStoreProductsDialog(nullptr, Web(), start, nullptr);
    SetUserDecimalSeparator(0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(
        boxes.Texts(),
        (std::vector<CString>{
            "\"Price\" must be a number, such as 3.50 or 3,50; \"drei,95\" is not one.\nThe record was not changed."}));
    // Price 3,50 is stored as 3.5 and the ship units 1,5 as 1.5; the refused "drei,95" has left no
    // trace in the record.
    EXPECT_EQ(Python("import dbfread\n"
                     "for r in dbfread.DBF('" +
                     std::string((Db() + "st_products.dbf").str()) +
                     "'):\n"
                     "    print(r['NAME'], r['PRICE'], r['SHIPUNITS'])\n"),
              "Ranger 3.5 1.5\n");
}

TEST_F(StoreSheetUi, AWebThatLostRequiredTablesGetsNoSheet)
{
    // Three of the required tables exist, so this is not a new web with an empty folder, for which
    // the sheet would make the tables itself. The payment and tax tables are the ones missing.
    Create("st_category.dbf");
    Create("st_products.dbf");
    Create("ST_SHIPPING.dbf");
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    // No script is queued for a sheet, as none may open. The caller gets IDCANCEL, the same result
    // as for a sheet that was cancelled.
    EXPECT_EQ(RunStoreDataDefinition(nullptr, Web()), IDCANCEL);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    // Missing tables are listed with their full path, one to a line, in one message.
    EXPECT_EQ(boxes.Texts()[0], "Warning: Missing required database(s):\n" + Db() + "st_cc.dbf\n" + Db() +
                                    "st_tax.dbf\nfrom your system.\nPlease restore before continuing.");
}

} // namespace

namespace {

// Three modal windows lie inside each other here: the options list, the wizard opened by its Add,
// and the value dialog opened from the wizard's second page. A script for an inner window is
// queued by the script of the window around it, just before the step that opens it.
TEST_F(StoreSheetUi, AProductsOptionIsAddedWithItsValues)
{
    CreateMissingStoreTables(Db());
    // An option of product 8, while the dialog is opened for product 3. It must not be listed, but
    // its id 4 counts when the new option gets its id.
    Append("st_option.dbf", {{"4", "8", "Colour", "LISTBOX"}});
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    auto typeInto = [](wxWindow* w, int id, const char* text) { Control<wxTextCtrl>(w, id)->SetValue(text); };
    // Adds one value through the value dialog. With `refused` set, OK is expected to leave the
    // dialog open, and Cancel then closes it, so page.OnAdd can return. The script refers to this
    // call's arguments, which is sound because OnAdd runs it before coming back.
    auto addValue = [&](COptionValuesPage& page, const char* value, const char* price, bool refused) {
        WhenModal([&] {
            COptionValueDlg* dialog = OpenDialog<COptionValueDlg>();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(FromWx(dialog->GetTitle()), "Add Option Value");
            typeInto(dialog, COptionValueDlg::IDC_VALUE, value);
            typeInto(dialog, COptionValueDlg::IDC_PRICE, price);
            EXPECT_TRUE(Click(dialog, wxID_OK));
            if (refused) {
                EXPECT_TRUE(dialog->IsShown());
                EXPECT_TRUE(Click(dialog, wxID_CANCEL));
            }
        });
        page.OnAdd();
    };
    bool ran = false;
    WhenModal([&] {
        CStoreProductOptionsDlg* dialog = OpenDialog<CStoreProductOptionsDlg>();
        ASSERT_NE(dialog, nullptr);
        ran = true;
        EXPECT_EQ(FromWx(dialog->GetTitle()), "On-Line Store Product Options - Ranger");
        EXPECT_EQ(dialog->GetList()->GetItemCount(), 0) << "another product's option is not listed";
        // With no option listed there is nothing for Delete All to work on.
        EXPECT_FALSE(Control<wxWindow>(dialog, CStoreProductOptionsDlg::IDC_DELETE_ALL)->IsEnabled());
        WhenModal([&] {
            CStoreProductOptionWizard* wizard = OpenDialog<CStoreProductOptionWizard>();
            ASSERT_NE(wizard, nullptr);
            // Typed with a space on either side; the list and the table below have "Size", so the
            // name is trimmed.
            typeInto(wizard->m_option.GetWnd(), COptionPage::IDC_NAME, " Size ");
            // OK on the first page goes to the values first: a list option needs them.
            EXPECT_TRUE(Click(wizard, IDOK));
            // The wizard is still open and has moved to page 1, the values, in place of closing.
            ASSERT_EQ(wizard->GetActiveIndex(), 1);
            addValue(wizard->m_values, "Small", "0", false);
            addValue(wizard->m_values, "Large", "2.5", false);
            // Equals "Small" but for its case, so it is refused as a duplicate. This is the one
            // message box the test has an answer for.
            addValue(wizard->m_values, "small", "1", true);
            SaveScreenshot("option-values.png");
            // The second OK finds two values for the list option and closes the wizard.
            EXPECT_TRUE(Click(wizard, IDOK));
        });
        EXPECT_TRUE(Click(dialog, CStoreProductOptionsDlg::IDC_ADD));
        // RADIO is the kind the wizard offers by itself; the script did not choose one.
        EXPECT_EQ(ListText(dialog->GetList(), 2), "Size RADIO");
        SaveScreenshot("product-options.png");
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    CStoreProductOptionsDlg dialog(nullptr, Web(), 3, "Ranger");
    dialog.DoModal();
    EXPECT_TRUE(ran);
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{"Duplicate Value Option Names are not allowed.  Please modify."}));
    // The new option takes id 5, one above the 4 already there, and belongs to product 3. Its
    // values are numbered 1 and 2 and carry 5 as the id of their option. The refused "small" is
    // absent and product 8's option is unchanged.
    EXPECT_EQ(Python("import dbfread\n"
                     "for t in ('st_option', 'st_optionval'):\n"
                     "    for r in dbfread.DBF('" +
                     std::string(Db().str()) +
                     "' + t + '.dbf'):\n"
                     "        print(list(r.values()))\n"),
              "[4, 8, 'Colour', 'LISTBOX']\n[5, 3, 'Size', 'RADIO']\n[1, 5, 'Small', 0.0]\n[2, 5, 'Large', 2.5]\n");
}

// Delete and Delete All of the options dialog ask the user as they always did (Yes/No, the
// question icon); No keeps the option and its values, Yes takes them.
TEST_F(StoreSheetUi, DeletingAProductsOptionsAsksFirst)
{
    CreateMissingStoreTables(Db());
    // Both options belong to product 8, the one the dialog is opened for. Below, the second field
    // of a value is the id of its option: Red belongs to Colour (4), Small to Size (5).
    Append("st_option.dbf", {{"4", "8", "Colour", "LISTBOX"}, {"5", "8", "Size", "RADIO"}});
    Append("st_optionval.dbf", {{"1", "4", "Red", "0.00"}, {"2", "5", "Small", "0.00"}});
    const CString one = "Please confirm deleting the current Product Option";
    const CString all = "Please confirm deleting ALL The Current Product Options";
    ScriptedMessageBoxes boxes;
    // No and then Yes for Delete, followed by No and then Yes for Delete All. The clicks in the
    // script have to keep to this order.
    boxes.Answer(IDNO).Answer(IDYES).Answer(IDNO).Answer(IDYES);
    bool ran = false;
    WhenModal([&] {
        CStoreProductOptionsDlg* dialog = OpenDialog<CStoreProductOptionsDlg>();
        ASSERT_NE(dialog, nullptr);
        ran = true;
        ASSERT_EQ(dialog->GetList()->GetItemCount(), 2);
        // Delete works on the selected row. The row is selected again before the second Delete, so
        // that step does not rest on the selection having outlived the first.
        dialog->GetList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        EXPECT_TRUE(Click(dialog, CStoreProductOptionsDlg::IDC_DELETE));
        EXPECT_EQ(dialog->GetList()->GetItemCount(), 2) << "No keeps the option";
        dialog->GetList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        EXPECT_TRUE(Click(dialog, CStoreProductOptionsDlg::IDC_DELETE));
        ASSERT_EQ(dialog->GetList()->GetItemCount(), 1);
        // Colour was the row selected, so Size is the one that remains for Delete All.
        EXPECT_EQ(ListText(dialog->GetList(), 2), "Size RADIO");
        SaveScreenshot("product-options-after-delete.png");
        EXPECT_TRUE(Click(dialog, CStoreProductOptionsDlg::IDC_DELETE_ALL));
        EXPECT_EQ(dialog->GetList()->GetItemCount(), 1) << "No keeps them all";
        EXPECT_TRUE(Click(dialog, CStoreProductOptionsDlg::IDC_DELETE_ALL));
        EXPECT_EQ(dialog->GetList()->GetItemCount(), 0);
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    CStoreProductOptionsDlg dialog(nullptr, Web(), 8, "Boots");
    dialog.DoModal();
    EXPECT_TRUE(ran);
    ASSERT_EQ(boxes.Shown().size(), 4u);
    // Boxes 0 and 1 come from Delete and have the text for one option; 2 and 3 come from Delete
    // All. None is given a caption.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(boxes.Shown()[i].text, i < 2 ? one : all) << i;
        EXPECT_EQ(boxes.Shown()[i].type, UINT(MB_YESNO | MB_ICONQUESTION)) << i;
        EXPECT_TRUE(boxes.Shown()[i].caption.IsEmpty()) << i;
    }
    // Both counts are 0: the values go together with their options, so none is left pointing to an
    // option that is gone. dbfread passes over records marked as deleted, so the count holds
    // whether rows are marked or taken out.
    EXPECT_EQ(Python("import dbfread\n"
                     "for t in ('st_option', 'st_optionval'):\n"
                     "    print(t, len(list(dbfread.DBF('" +
                     std::string(Db().str()) + "' + t + '.dbf'))))\n"),
              "st_option 0\nst_optionval 0\n");
}

} // namespace

namespace {

// Types text into the focused control the way a keyboard does: through the X server, each
// character on a key of its own (letters beyond the keyboard map's are mapped to a spare key).
void TypeOnKeyboard(const char* utf8)
{
    // The server's own input, as a keyboard's: xdotool sends each key through the XTEST
    // extension to the window with the input focus.
    // A German keyboard map has keys of their own for "ö" and "ß" (a key mapped for a moment
    // only is read with the old map by the toolkit, and its letter lost): it is set while
    // typing and the usual one put back after.
    std::string out;
    ASSERT_EQ(RunCommand("setxkbmap de 2>&1", &out), 0) << out;
    // About 200 ms for the toolkit to take in the new keyboard map before the first key arrives.
    for (int i = 0; i < 20; ++i) {
        Pump();
        wxMilliSleep(10);
    }
    // The text stands in single quotes for the shell, so it must not contain one itself. The "--"
    // ends the options, so a text starting with a dash is still typed. The status is kept and
    // checked only after the usual map is back.
    const int typed = RunCommand(std::string("xdotool type --delay 60 -- '") + utf8 + "' 2>&1", &out);
    // The keys have to be handled while the German map is still set; read with the other map they
    // would give other letters.
    for (int i = 0; i < 20; ++i) {
        Pump();
        wxMilliSleep(10);
    }
    // Comes before the check of `typed`, because a failed ASSERT returns at once and would leave
    // the German map to the tests that follow.
    RunCommand("setxkbmap us 2>&1");
    ASSERT_EQ(typed, 0) << out;
    for (int i = 0; i < 30; ++i) {
        Pump();
        wxMilliSleep(10);
    }
}

// Typed keys go to the window that has the display's focus: these run alone.
class StoreNamesFocus : public StoreSheetUi
{
};

TEST_F(StoreNamesFocus, AnOptionNameKeepsItsAccentedLetters)
{
    // "Größe" typed on the keyboard into the option name is stored and listed as typed.
    CreateMissingStoreTables(Db());
    ScriptedMessageBoxes boxes;
    // What the scripts find is gathered in these locals and checked after the dialogs have closed.
    // The inner scripts return early on a missing window, and then the starting values make the
    // checks fail.
    bool ran = false;
    wxString typed;
    bool nameHadFocus = false;
    WhenModal([&] {
        CStoreProductOptionsDlg* dialog = OpenDialog<CStoreProductOptionsDlg>();
        if (!dialog) return;
        ran = true;
        WhenModal([&] {
            CStoreProductOptionWizard* wizard = OpenDialog<CStoreProductOptionWizard>();
            if (!wizard) return;
            auto* name = wxDynamicCast(wizard->m_option.GetDlgItem(COptionPage::IDC_NAME), wxTextCtrl);
            if (name) {
                // Looked at before the focus is set by hand, so that the help given on the next
                // line cannot hide a wizard that opens with its focus elsewhere.
                nameHadFocus = FocusIn(wizard) == name;
                if (!nameHadFocus) name->SetFocus();
                // The pointer over the field: the server sends keys to the window under it when
                // no window manager gives the input focus.
                wxUIActionSimulator pointer;
                pointer.MouseMove(name->ClientToScreen(wxPoint(name->GetSize().x / 2, name->GetSize().y / 2)));
                Pump();
                // The literal is split before the "e" because a hex escape takes in as many hex
                // digits as follow: "\x9fe" would be read as one character too large for a byte.
                // The other literals for this name are split for the same reason.
                TypeOnKeyboard("Gr\xc3\xb6\xc3\x9f"
                               "e");
                typed = name->GetValue();
                // A text option needs no values, so the wizard can be finished without going
                // through the values page. This gives TEXT in the stored record.
                if (auto* text = wxDynamicCast(wizard->m_option.GetDlgItem(COptionPage::IDC_TEXT), wxRadioButton))
                    text->SetValue(true);
                SaveScreenshot("option-name-typed.png");
            }
            Click(wizard, IDOK);
            // For the case that the first OK only moved on to another page. Should the wizard
            // still be open after the second, it is ended by force, so the list's script can go
            // on.
            if (wizard->IsShown()) Click(wizard, IDOK);
            if (wizard->IsModal()) wizard->EndModal(wxID_CANCEL);
        });
        Click(dialog, CStoreProductOptionsDlg::IDC_ADD);
        // The list text is compared with one byte to a letter, F6 for "ö" and DF for "ß", while
        // the table read below is compared in UTF-8, with two bytes for each of them.
        EXPECT_EQ(ListText(dialog->GetList(), 1), "Gr\xf6\xdf"
                                                  "e");
        SaveScreenshot("option-name-listed.png");
        Click(dialog, wxID_OK);
        if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    });
    CStoreProductOptionsDlg dialog(nullptr, Web(), 3, "Ranger");
    dialog.DoModal();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(nameHadFocus) << "the option name is the sheet's first field";
    EXPECT_EQ(typed, wxString::FromUTF8("Gr\xc3\xb6\xc3\x9f"
                                        "e"));
    // The first option in an empty table gets id 1; 3 is the product the dialog was opened for.
    EXPECT_EQ(Dump("st_option.dbf"), "[1, 3, 'Gr\xc3\xb6\xc3\x9f"
                                     "e', 'TEXT']\n");
}

// Presses a key on the X server's keyboard with the pointer over `over` and the focus in it, as a
// user does.
void PressKey(wxWindow* over, int key)
{
    over->SetFocus();
    wxUIActionSimulator keys;
    keys.MouseMove(over->ClientToScreen(wxPoint(over->GetSize().x / 2, over->GetSize().y / 2)));
    // Lets the change of focus and the pointer's move be handled before the key is sent, so the
    // key reaches `over` and not the window that had the focus before.
    Pump();
    keys.Char(key);
}

// The option wizard run from the options list's Add: `name` with one value of `price`, OK.
void AddOptionWithValue(CStoreProductOptionsDlg& dialog, const char* name, const char* value, const char* price)
{
    WhenModal([&] {
        CStoreProductOptionWizard* wizard = OpenDialog<CStoreProductOptionWizard>();
        ASSERT_NE(wizard, nullptr);
        // `name` and `value` are UTF-8 and decoded explicitly, so accented letters do not depend
        // on the locale. `price` is handed over as it is and must be written with the separator in
        // force, such as "0,50".
        Control<wxTextCtrl>(wizard->m_option.GetWnd(), COptionPage::IDC_NAME)->SetValue(wxString::FromUTF8(name));
        EXPECT_TRUE(Click(wizard, IDOK)); // on to the values: a list option needs one
        ASSERT_EQ(wizard->GetActiveIndex(), 1);
        WhenModal([&] {
            COptionValueDlg* valueDialog = OpenDialog<COptionValueDlg>();
            ASSERT_NE(valueDialog, nullptr);
            Control<wxTextCtrl>(valueDialog, COptionValueDlg::IDC_VALUE)->SetValue(wxString::FromUTF8(value));
            Control<wxTextCtrl>(valueDialog, COptionValueDlg::IDC_PRICE)->SetValue(price);
            EXPECT_TRUE(Click(valueDialog, wxID_OK));
            // A refused value would keep its dialog open and block the Add click below; ending it
            // here lets the test go on to its checks. The wizard gets the same treatment further
            // down.
            if (valueDialog->IsModal()) valueDialog->EndModal(wxID_CANCEL);
        });
        EXPECT_TRUE(Click(wizard->m_values.GetWnd(), COptionValuesPage::IDC_ADD));
        EXPECT_TRUE(Click(wizard, IDOK));
        if (wizard->IsModal()) wizard->EndModal(wxID_CANCEL);
    });
    // Comes last because the click blocks until the wizard has closed. When it returns the option
    // is in the dialog's list.
    EXPECT_TRUE(Click(&dialog, CStoreProductOptionsDlg::IDC_ADD));
}

TEST_F(StoreNamesFocus, EscOnTheOptionsListWritesTheOptionWithItsValues)
{
    // The options list has only Done and Help: Esc there is Done. The option added is written
    // with its value (its price typed with the decimal comma), and the next option added starts
    // with no values and an id of its own.
    SetUserDecimalSeparator(',');
    CreateMissingStoreTables(Db());
    ScriptedMessageBoxes boxes;
    bool escaped = false;
    WhenModal([&] {
        CStoreProductOptionsDlg* dialog = OpenDialog<CStoreProductOptionsDlg>();
        ASSERT_NE(dialog, nullptr);
        AddOptionWithValue(*dialog,
                           "Gr\xc3\xb6\xc3\x9f"
                           "e",
                           "Gro\xc3\x9f", "0,50");
        EXPECT_EQ(ListText(dialog->GetList(), 1), "Gr\xf6\xdf"
                                                  "e");
        SaveScreenshot("options-before-esc.png");
        // The key goes to the list and not to the dialog itself, as that is where the focus is
        // when a user has just looked at the options.
        PressKey(dialog->GetList(), WXK_ESCAPE);
        PumpUntil([&] { return !dialog->IsModal(); });
        // Noted before the line below, which ends the dialog by force and would make an Esc that
        // did nothing look like one that worked.
        escaped = !dialog->IsModal();
        if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    });
    CStoreProductOptionsDlg dialog(nullptr, Web(), 3, "Ranger");
    // IDOK tells Esc from the forced end as well, since that one gives wxID_CANCEL.
    EXPECT_EQ(dialog.DoModal(), IDOK) << "Esc is Done";
    EXPECT_TRUE(escaped);
    EXPECT_EQ(Dump("st_option.dbf"), "[1, 3, 'Gr\xc3\xb6\xc3\x9f"
                                     "e', 'RADIO']\n");
    // Value 1 belongs to option 1, and "0,50" has become 0.5. The value has to carry the id its
    // option was written with.
    EXPECT_EQ(Dump("st_optionval.dbf"), "[1, 1, 'Gro\xc3\x9f', 0.5]\n");

    // The next option: id 2, and its values page starts empty.
    int valuesShown = -1;
    WhenModal([&] {
        CStoreProductOptionsDlg* list = OpenDialog<CStoreProductOptionsDlg>();
        ASSERT_NE(list, nullptr);
        WhenModal([&] {
            CStoreProductOptionWizard* wizard = OpenDialog<CStoreProductOptionWizard>();
            ASSERT_NE(wizard, nullptr);
            Control<wxTextCtrl>(wizard->m_option.GetWnd(), COptionPage::IDC_NAME)->SetValue("Farbe");
            EXPECT_TRUE(Click(wizard, IDOK));
            // Read after OK has moved on to the values page. "Groß" of the first option is in the
            // table by now, so a page that showed values of another option would count 1.
            valuesShown = Control<wxListCtrl>(wizard->m_values.GetWnd(), COptionValuesPage::IDC_LIST)->GetItemCount();
            // The name alone was needed to reach the values page; Cancel keeps "Farbe" from being
            // added.
            EXPECT_TRUE(Click(wizard, IDCANCEL));
            if (wizard->IsModal()) wizard->EndModal(wxID_CANCEL);
        });
        EXPECT_TRUE(Click(list, CStoreProductOptionsDlg::IDC_ADD));
        EXPECT_TRUE(Click(list, wxID_OK));
        if (list->IsModal()) list->EndModal(wxID_CANCEL);
    });
    CStoreProductOptionsDlg again(nullptr, Web(), 4, "Beach");
    again.DoModal();
    EXPECT_EQ(valuesShown, 0) << "another option's value is not shown as the new one's";
    SetUserDecimalSeparator(0);
}

TEST_F(StoreNamesFocus, TheOptionSheetKeepsItsSizeOnEveryTab)
{
    // The option sheet opens as large as its largest tab and stays so: showing "Option Values"
    // (a list with its buttons, wider than the name page) with the keyboard does not resize it,
    // and neither tab cuts off a control.
    CreateMissingStoreTables(Db());
    ScriptedMessageBoxes boxes;
    bool ran = false;
    // The size is taken once on each tab and compared after the dialogs have closed. `faults`
    // likewise collects the findings of both tabs, each marked with the tab it belongs to.
    wxSize opened, onValues;
    int shownTab = -1;
    std::vector<std::string> faults;
    WhenModal([&] {
        CStoreProductOptionsDlg* dialog = OpenDialog<CStoreProductOptionsDlg>();
        if (!dialog) return;
        WhenModal([&] {
            CStoreProductOptionWizard* sheet = OpenDialog<CStoreProductOptionWizard>();
            if (!sheet) return;
            ran = true;
            Pump();
            opened = sheet->GetSize();
            for (const std::string& fault : CutOffControls(sheet))
                faults.push_back("Option: " + fault);
            SaveScreenshot("option-sheet-name.png");
            auto* name = wxDynamicCast(sheet->m_option.GetDlgItem(COptionPage::IDC_NAME), wxTextCtrl);
            if (name) {
                name->SetFocus();
                // ChangeValue sets the name without sending a text event, unlike SetValue.
                name->ChangeValue("Size");
            }
            wxUIActionSimulator keys;
            if (name) keys.MouseMove(name->ClientToScreen(wxPoint(name->GetSize().x / 2, name->GetSize().y / 2)));
            Pump();
            // Ctrl+PageDown is the toolkit's own key for the next tab. It goes through the X
            // server like a user's key, so switching is tested without SetActivePage.
            keys.Char(WXK_PAGEDOWN, wxMOD_CONTROL);
            // Waits up to about 300 ms (30 rounds of 10 ms) for the tab to change and stops as
            // soon as it has.
            for (int i = 0; i < 30 && sheet->GetActiveIndex() != 1; ++i) {
                Pump();
                wxMilliSleep(10);
            }
            shownTab = sheet->GetActiveIndex();
            Pump();
            // Measured after another round of events, so that a resize set off by the new tab
            // would already have taken place.
            onValues = sheet->GetSize();
            for (const std::string& fault : CutOffControls(sheet))
                faults.push_back("Option Values: " + fault);
            SaveScreenshot("option-sheet-values.png");
            Click(sheet, IDCANCEL);
            if (sheet->IsModal()) sheet->EndModal(wxID_CANCEL);
        });
        Click(dialog, CStoreProductOptionsDlg::IDC_ADD);
        Click(dialog, wxID_CANCEL);
        if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    });
    CStoreProductOptionsDlg dialog(nullptr, Web(), 3, "Ranger");
    dialog.DoModal();
    ASSERT_TRUE(ran);
    EXPECT_EQ(shownTab, 1) << "Ctrl+PageDown shows the values tab";
    EXPECT_EQ(onValues, opened);
    // front() is evaluated only when the expectation fails, and then there is at least one fault;
    // with an empty list the message is not built.
    EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST_F(StoreSheetUi, TheSheetsListsAndTheProductsFormShowTheirTextsWhole)
{
    // Nothing of the data sheet's pages or of the products form is cut off: the tax list's
    // headings, the product's image field with its Browse button.
    CreateMissingStoreTables(Db());
    Append("st_products.dbf", {{"7", "0", "Ranger"}});
    ScriptedMessageBoxes boxes;
    RunSheet([&](CStoreDefineData& sheet) {
        // Goes by the sheet's own page count, so a page added later is checked as well.
        for (int page = 0; page < sheet.GetPageCount(); ++page) {
            ASSERT_TRUE(sheet.SetActivePage(page));
            Pump();
            // ADD_FAILURE does not stop the script, so one run reports the faults of all pages,
            // each with its page number.
            for (const std::string& fault : CutOffControls(&sheet))
                ADD_FAILURE() << "page " << page << ": " << fault;
            SaveScreenshot(("sheet-page-" + std::to_string(page) + ".png").c_str());
        }
        Click(&sheet, wxID_CANCEL);
        if (sheet.IsModal()) sheet.EndModal(wxID_CANCEL);
    });
    // Has the same part as `ran` in the other tests: without it a products form that did not open
    // would pass for one with nothing cut off.
    bool shown = false;
    WhenModal([&] {
        CStoreProductsDlg* products = OpenDialog<CStoreProductsDlg>();
        if (!products) return;
        shown = true;
        Pump();
        for (const std::string& fault : CutOffControls(products))
            ADD_FAILURE() << "products: " << fault;
        SaveScreenshot("products-form.png");
        Click(products, wxID_OK);
        if (products->IsModal()) products->EndModal(wxID_CANCEL);
    });
    StoreProductsStart start;
    start.productId = "7";
    RunStoreProductsDialog(nullptr, Web(), start, nullptr);
    EXPECT_TRUE(shown);
}

TEST_F(StoreSheetUi, AWebWithTheProductOptionTableEditsItThroughTheProductsDialog)
{
    // The web is left with st_prodopt and without st_option and st_optionval. For such a web the
    // Options button opens CProductOptionsDlg, which edits plain records of product, name and
    // option, and not the list with its wizard.
    CreateMissingStoreTables(Db(), true);
    RemoveTableFiles(Db() + "st_option.dbf");
    RemoveTableFiles(Db() + "st_optionval.dbf");
    Append("st_products.dbf", {{"7", "0", "Ranger"}, {"8", "0", "Beach"}});
    // The one option record to begin with belongs to Beach (8), so Ranger (7) starts with none and
    // has something to copy from.
    Append("st_prodopt.dbf", {{"8", "Colour", "Red"}});
    bool ran = false;
    WhenModal([&] {
        CStoreProductsDlg* products = OpenDialog<CStoreProductsDlg>();
        ASSERT_NE(products, nullptr);
        // The form stands on Ranger, so the options dialog has to open for that product.
        EXPECT_EQ(products->GetCurrentFieldText(3), "Ranger");
        ASSERT_TRUE(Control<wxWindow>(products, CUpdateRecordsDlg::IDC_OPTIONS)->IsShown());
        WhenModal([&] {
            CProductOptionsDlg* dialog = OpenDialog<CProductOptionsDlg>();
            ASSERT_NE(dialog, nullptr);
            ran = true;
            EXPECT_EQ(FromWx(dialog->GetTitle()), "Online Store - Product Options - Ranger");
            SetText(dialog, CProductOptionsDlg::IDC_NAME, "Size");
            SetText(dialog, CProductOptionsDlg::IDC_OPTION, "Small");
            // Update stores the pair typed as a new record of the current product, as Ranger had
            // none.
            EXPECT_TRUE(Click(dialog, CProductOptionsDlg::IDC_UPDATE));
            EXPECT_EQ(ListText(Control<wxListCtrl>(dialog, CProductOptionsDlg::IDC_CURRENT), 2), "Size Small");
            // Beach's colour copied over.
            auto* all = Control<wxListCtrl>(dialog, CProductOptionsDlg::IDC_ALL);
            // One row, although Ranger's "Size Small" is stored by now: this list offers Beach's
            // record and not the product's own.
            ASSERT_EQ(all->GetItemCount(), 1);
            all->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            // Copy adds a record with the same name and option under Ranger's id. Beach's record
            // stays as it is.
            EXPECT_TRUE(Click(dialog, CProductOptionsDlg::IDC_COPY));
            SaveScreenshot("product-option-records.png");
            EXPECT_TRUE(Click(dialog, wxID_OK));
        });
        // Blocks until the options dialog has closed; the script for it was queued just above. OK
        // on the form follows after that.
        EXPECT_TRUE(Click(products, CUpdateRecordsDlg::IDC_OPTIONS));
        EXPECT_TRUE(Click(products, wxID_OK));
    });
    StoreProductsStart start;
    start.productId = "7";
    RunStoreProductsDialog(nullptr, Web(), start, nullptr);
    EXPECT_TRUE(ran);
    // Records stand in the order they were added: Beach's original, then Size from Update, then
    // the copied Colour, now under product 7.
    EXPECT_EQ(Python("import dbfread\n"
                     "for r in dbfread.DBF('" +
                     std::string((Db() + "st_prodopt.dbf").str()) +
                     "'):\n"
                     "    print(list(r.values()))\n"),
              "['8', 'Colour', 'Red']\n['7', 'Size', 'Small']\n['7', 'Colour', 'Red']\n");
}

} // namespace
