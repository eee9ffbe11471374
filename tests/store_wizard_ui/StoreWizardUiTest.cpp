// The store wizard as a user reaches it: Build Web, the Online Store page selected, Wizard. The
// first page lists the product table's fields, the second shows the default choice with the
// fixed detail fields ticked; a summary field is added, and Finish writes store.dat and the
// product list table of st_main.html.

#include <wx/checklst.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "data/SharedCode4.h"
#include "data/TableFunctions.h"
#include "data/ui/DesignDatabaseDlg.h"
#include "platform/dbase/TableLibrary.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/wx/WxText.h"
#include "program/ProgramWiring.h"
#include "site/WebIndexPage.h"
#include "site/designer_ui/DesignWebForm.h"
#include "site/designer_ui/DesignerUi.h"
#include "store/StoreTableDefs.h"
#include "store/ui/StoreWizard.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/support/ModalScript.h"
#include "tests/generator/DesignerForm.h"
#include "tests/generator/DesignerWeb.h"
#include "tests/support/TestSupport.h"
#include "ui/base/DialogIds.h"

namespace {

// Sets up a web on disk with a store page in its page index, the store's tables in db/ and two
// HTML pages whose marker pairs are empty, then drives the store wizard over it. A test opens the
// designer through OpenForm, registers a script with WhenModal and only then clicks Wizard,
// because the click does not return until the dialog has closed. The results are judged afterwards
// from the files and tables in the web folder, not from the wizard's own state.
class StoreWizardDesigner : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(WxStarted()) << "no display";
        ASSERT_TRUE(MakeDesignerWeb(TempDir(), m_web, true));
        ASSERT_NE(m_web.tree->InsertItem("Online Store", 0, MakePage(PAGE_STORE, "Online Store", "store.html", 1),
                                         m_web.home),
                  nullptr);
        ASSERT_TRUE(m_web.tree->SaveIndex().ok());
        CreateMissingStoreTables(m_web.web + "db/");
        // The markers start with nothing between them, so a table cell found in this page later
        // can only have been written by the wizard. The cancel test also compares the whole page
        // with its starting text.
        ASSERT_TRUE(WriteWholeFile(m_web.web + kStoreSummaryPage,
                                   "<html><body><h1>Products</h1>\r\n<!-- MIRVAN: PRODUCT_SUMMARY_TABLE BEGIN -->\r\n"
                                   "<!-- MIRVAN: PRODUCT_SUMMARY_TABLE END -->\r\n</body></html>\r\n"));
        ASSERT_TRUE(
            WriteWholeFile(m_web.web + kStoreOrderFormPage,
                           "<html><body><form action=\"order.qib\">\r\n<!-- MIRVAN: PRODUCT_ORDERFORM BEGIN -->\r\n"
                           "<!-- MIRVAN: PRODUCT_ORDERFORM END -->\r\n</form></body></html>\r\n"));
        WireProgram();
    }
    void TearDown() override
    {
        // The designer window was opened on m_web, so it is closed before the base class cleans
        // up.
        m_designer.Close();
        TwTest::TearDown();
    }
    // PAGE_STORE puts the designer on the store page; neither test selects a tree item itself
    // before clicking Wizard.
    CDesignWebForm* OpenForm() { return m_designer.Open(m_web, PAGE_STORE); }

    DesignerWeb m_web;
    // Declared after m_web, so it is destroyed first, while the web it was opened on still exists.
    CDesignerFormWindow m_designer;
};

TEST_F(StoreWizardDesigner, WizardOnTheStorePageWritesTheChosenSummary)
{
    EXPECT_TRUE(IsPageWizardBuilt(PAGE_STORE, PageWizardStep::Wizard));
    CDesignWebForm* form = OpenForm();
    // An ASSERT inside the script leaves only the lambda, so this flag tells the test body that
    // the wizard really opened.
    bool ran = false;
    WhenModal([&] {
        CStoreWizard* wizard = OpenDialog<CStoreWizard>();
        ASSERT_NE(wizard, nullptr);
        ran = true;
        wxListCtrl* fields = wizard->m_fieldsPage.List();
        ASSERT_NE(fields, nullptr);
        EXPECT_EQ(fields->GetItemCount(), 9); // the product table's columns
        // Rows and columns count from 0: this is the third field's second column.
        EXPECT_EQ(FromWx(fields->GetItemText(2, 1)), "Product Name");
        SaveScreenshot(wizard, "store_wizard_fields.png");
        // Modify...: the table design on the product fields; a field added there is listed.
        WhenOpen<CDesignDatabaseDlg>([](CDesignDatabaseDlg* design) {
            EXPECT_EQ(design->GetTitle(), "Modify table ST_PRODUCTS");
            EXPECT_EQ(design->GetDesign().List().size(), 9u);
            auto* name = Control<wxTextCtrl>(design, CDesignDatabaseDlg::IDC_NAME);
            auto* display = Control<wxTextCtrl>(design, CDesignDatabaseDlg::IDC_DISPLAY);
            auto* width = Control<wxTextCtrl>(design, CDesignDatabaseDlg::IDC_WIDTH);
            ASSERT_TRUE(name && display && width);
            name->SetValue("colour");
            // SetValue moves no focus, so the handler for leaving the name field is called by
            // hand, as tabbing out would do.
            design->OnKillFocusFieldName();
            display->SetValue("Colour");
            width->SetValue("12");
            EXPECT_TRUE(Click(design, CDesignDatabaseDlg::IDC_ADD));
            SaveScreenshot(design, "store_wizard_design.png");
            EXPECT_TRUE(Click(design, wxID_OK));
        });
        // The design dialog opens and closes within this click, so the list can be counted right
        // after it: 9 columns plus the new one make 10, and the new row has index 9.
        EXPECT_TRUE(Click(wizard->m_fieldsPage.GetWnd(), CWizStoreProdFieldsPage1::IDC_MODIFY));
        ASSERT_EQ(fields->GetItemCount(), 10);
        EXPECT_EQ(FromWx(fields->GetItemText(9, 1)), "Colour");
        wizard->PressButton(PSBTN_NEXT);
        // Lets pending events run before the next page's controls are read.
        Pump();
        wxCheckListBox* summary = wizard->m_choicePage.Summary();
        wxCheckListBox* detail = wizard->m_choicePage.Detail();
        ASSERT_TRUE(summary && detail);
        EXPECT_TRUE(summary->IsChecked(summary->FindString("Product Name")));
        EXPECT_TRUE(summary->IsChecked(summary->FindString("Summary")));
        EXPECT_FALSE(summary->IsChecked(summary->FindString("Keywords")));
        EXPECT_TRUE(detail->IsChecked(detail->FindString("Price")));
        EXPECT_FALSE(detail->IsChecked(detail->FindString("Keywords")));
        EXPECT_NE(summary->FindString("Colour"), wxNOT_FOUND);
        // Check() sends no wxEVT_CHECKLISTBOX, so the tick has to be picked up from the list's
        // state.
        summary->Check(summary->FindString("Keywords"), true);
        SaveScreenshot(wizard, "store_wizard_choice.png");
        wizard->PressButton(PSBTN_NEXT);
        Pump();
        // The order form's page: a field added through the field sheet, then Finish.
        CStoreOrderFormPage& order = wizard->m_orderPage;
        ASSERT_EQ(wizard->GetActivePage(), &order);
        // Stands in for the field sheet: it fills in the settings and returns TRUE, as an accepted
        // sheet would. It must be in place before OnAdd runs.
        order.m_runFieldSheet = [](const char*, CFormFieldSettings& settings, CFieldValidationSettings&,
                                   std::vector<CFieldOptionEntry>&) {
            settings.type = FIELD_TEXT;
            settings.description = "Gift Note";
            settings.width = "20";
            settings.maxLength = "40";
            return TRUE;
        };
        order.OnAdd();
        ASSERT_NE(order.List(), nullptr);
        EXPECT_GE(order.List()->GetItemCount(), 1);
        SaveScreenshot(wizard, "store_wizard_order.png");
        wizard->PressButton(PSBTN_FINISH);
    });
    ASSERT_TRUE(form->Button(CDesignWebForm::IDC_WIZARD)->IsEnabled());
    EXPECT_TRUE(Click(form, CDesignWebForm::IDC_WIZARD));
    EXPECT_TRUE(ran);

    std::string settings, page;
    ASSERT_TRUE(ReadWholeFile(m_web.web + kStoreSettingsFile, settings));
    // The line ends right after Keywords, so Product Name and Summary, though ticked, are not
    // stored in this setting.
    EXPECT_NE(settings.find("PRODUCTSUMMARYFIELDS=Keywords\r\n"), std::string::npos);
    ASSERT_TRUE(ReadWholeFile(m_web.web + kStoreSummaryPage, page));
    EXPECT_NE(page.find("<td>*(ST_PRODUCTS.KEYWORDS)</td>"), std::string::npos);
    std::string orderForm;
    ASSERT_TRUE(ReadWholeFile(m_web.web + kStoreOrderFormPage, orderForm));
    EXPECT_NE(orderForm.find("Gift Note"), std::string::npos);
    EXPECT_TRUE(CanOpenDbfTable(m_web.web + "db/ST_ORDER.dbf"));
    Data4* products = TableOpen(GetSharedCode4(), m_web.web + "db/ST_PRODUCTS");
    ASSERT_NE(products, nullptr);
    // Nine original columns plus the added one: the change made in the design dialog reached the
    // table on disk.
    EXPECT_EQ(TableFieldCount(products), 10);
    TableClose(products);
}

TEST_F(StoreWizardDesigner, CancelWritesNothing)
{
    std::string before;
    // Read before the designer opens, so a change made by merely opening it would show up too.
    ASSERT_TRUE(ReadWholeFile(m_web.web + kStoreSummaryPage, before));
    CDesignWebForm* form = OpenForm();
    ScriptedMessageBoxes boxes;
    // The answer is queued before the script runs, since cancelling with a changed choice brings
    // up a message box; exactly one is expected.
    boxes.Answer(IDYES);
    WhenModal([&] {
        CStoreWizard* wizard = OpenDialog<CStoreWizard>();
        ASSERT_NE(wizard, nullptr);
        wizard->PressButton(PSBTN_NEXT);
        Pump();
        wxCheckListBox* summary = wizard->m_choicePage.Summary();
        ASSERT_NE(summary, nullptr);
        // Gives the wizard a changed choice to discard.
        summary->Check(summary->FindString("Price"), true);
        wizard->PressButton(PSBTN_CANCEL);
    });
    EXPECT_TRUE(Click(form, CDesignWebForm::IDC_WIZARD));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_FALSE(FileExists(m_web.web + kStoreSettingsFile));
    std::string after;
    ASSERT_TRUE(ReadWholeFile(m_web.web + kStoreSummaryPage, after));
    EXPECT_EQ(after, before);
}

} // namespace
