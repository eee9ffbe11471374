// A store set up as a new user sets it up: a new web from the shipped template, Build Web's
// page-type list offers "Online Store" from the shipped page package, Add brings its pages in and
// opens the store's data sheet, the page's Wizard runs to Finish through its windows (a price
// column added to the product list, a field added to the order form through the field sheet),
// the pages are rebuilt from the style, and the local server serves the product list page with
// the chosen columns.

#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <regex>

#include "app/WebFolders.h"
#include "data/TableFunctions.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/wx/WxText.h"
#include "platform/dbase/TableLibrary.h"
#include "program/ProgramWiring.h"
#include "site/WebIndexPage.h"
#include "site/designer_ui/AddPageDlg.h"
#include "site/designer_ui/DesignWebForm.h"
#include "site/designer_ui/DesignerUi.h"
#include "store/ui/StoreDataSheet.h"
#include "store/ui/StoreWizard.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/generator/DesignerForm.h"
#include "tests/generator/DesignerWeb.h"
#include "tests/localserver/ServerProcess.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestSupport.h"
#include "ui/base/DialogIds.h"
#include "wizards/FormFieldData.h"

namespace {

// The header cells of the first table inside the product list's block, in order.
std::vector<std::string> SummaryHeaders(const std::string& page)
{
    std::vector<std::string> headers;
    const size_t begin = page.find("PRODUCT_SUMMARY_TABLE BEGIN");
    const size_t end = page.find("PRODUCT_SUMMARY_TABLE END");
    if (begin == std::string::npos || end == std::string::npos || end < begin) return headers;
    const std::string block = page.substr(begin, end - begin);
    const std::regex th(R"(<th[^>]*>([^<]*)</th>)", std::regex::icase);
    for (auto it = std::sregex_iterator(block.begin(), block.end(), th); it != std::sregex_iterator(); ++it)
        headers.push_back((*it)[1]);
    return headers;
}

class StoreWizardNewWeb : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(WxStarted()) << "no display";
        // The installation as shipped: its page packages and the template of new webs; the web
        // takes the meadow style, as choosing it in Select Style does.
        const CString install = TempDir() + "inst/";
        ASSERT_TRUE(MakeDesignerWeb(install, m_web, false));
        m_web.tree.reset(); // a new web: no page list yet
        ASSERT_EQ(RunCommand("cp -r '" + (SourceDir() + "install/source").str() + "' '" + install.str() + "'"), 0);
        CopyWebTemplate(install, m_web.web);
        ASSERT_TRUE(CreateFolder(m_web.web + "db/"));
        WireProgram();
    }
    void TearDown() override
    {
        m_designer.Close();
        TwTest::TearDown();
    }

    DesignerWeb m_web;
    CDesignerFormWindow m_designer;
};

TEST_F(StoreWizardNewWeb, AddStorePageRunWizardAndServeTheProductList)
{
    CDesignWebForm* form = m_designer.Open(m_web);
    ASSERT_NE(form, nullptr);
    CSiteTree& tree = form->Tree();
    ASSERT_NE(tree.GetRootItem(), nullptr) << "a new web starts with its home page";

    // The page-type list offers the store, since its data sheet and its wizard exist.
    wxChoice* kinds = form->PageTypeCombo();
    const int store = kinds->FindString("Online Store");
    ASSERT_NE(store, wxNOT_FOUND);
    kinds->SetSelection(store);
    wxCommandEvent picked(wxEVT_CHOICE, CDesignWebForm::IDC_PAGE_TYPE);
    picked.SetInt(store);
    kinds->GetEventHandler()->ProcessEvent(picked);
    SaveScreenshot(form->GetParent(), "store_newweb_designer.png");

    // Add: where the page goes, then the store's data sheet on the tables it makes.
    bool placed = false, sheetShown = false;
    WhenModal([&] {
        CAddPageDlg* place = OpenDialog<CAddPageDlg>();
        ASSERT_NE(place, nullptr);
        placed = true;
        WhenOpen<CStoreDefineData>([&](CStoreDefineData* sheet) {
            sheetShown = true;
            SaveScreenshot(sheet, "store_newweb_data.png");
            EXPECT_TRUE(Click(sheet, IDOK));
        });
        EXPECT_TRUE(Click(place, wxID_OK));
    });
    EXPECT_TRUE(Click(form, CDesignWebForm::IDC_ADD));
    ASSERT_TRUE(placed);
    EXPECT_TRUE(sheetShown);
    EXPECT_TRUE(CanOpenDbfTable(m_web.web + "db/st_products.dbf"));

    // The package's pages are in the tree and in the web; the store is offered no more.
    HSITEITEM storeItem = nullptr;
    std::vector<CString> files;
    for (HSITEITEM i = tree.GetRootItem(); i; i = tree.GetNextItemDepthFirst(i))
        if (const CWebIndexPage* page = i->GetPage(); page && page->m_nPageType == PAGE_STORE) {
            if (!storeItem) storeItem = i;
            files.push_back(page->GetHtmlFile());
        }
    ASSERT_NE(storeItem, nullptr);
    EXPECT_EQ(files, (std::vector<CString>{kStoreSummaryPage, kStoreDetailPage, "st_orderview.html",
                                           kStoreOrderFormPage, kStoreOrderConfirmPage}));
    for (const CString& file : files)
        EXPECT_TRUE(FileExists(m_web.web + file)) << file.c_str();
    EXPECT_EQ(form->PageTypeCombo()->FindString("Online Store"), wxNOT_FOUND);

    // The store page's Wizard, through its three pages.
    tree.SelectItem(storeItem);
    form->UpdateButtons();
    ASSERT_TRUE(form->Button(CDesignWebForm::IDC_WIZARD)->IsEnabled());
    bool finished = false;
    WhenModal([&] {
        CStoreWizard* wizard = OpenDialog<CStoreWizard>();
        ASSERT_NE(wizard, nullptr);
        wxListCtrl* fields = wizard->m_fieldsPage.List();
        ASSERT_NE(fields, nullptr);
        EXPECT_EQ(fields->GetItemCount(), 9);
        SaveScreenshot(wizard, "store_newweb_wizard1.png");
        wizard->PressButton(PSBTN_NEXT);
        Pump();
        wxCheckListBox* summary = wizard->m_choicePage.Summary();
        ASSERT_NE(summary, nullptr);
        EXPECT_TRUE(summary->IsChecked(summary->FindString("Product Name")));
        EXPECT_TRUE(summary->IsChecked(summary->FindString("Summary")));
        summary->Check(summary->FindString("Price"), true);
        SaveScreenshot(wizard, "store_newweb_wizard2.png");
        wizard->PressButton(PSBTN_NEXT);
        Pump();
        // The package's order table brings the order form's fields (name, e-mail, address, city,
        // state, zip, phone) and the order's system fields (id, date, payment, shipping, totals,
        // status); the user adds one more.
        CStoreOrderFormPage& order = wizard->m_orderPage;
        ASSERT_EQ(wizard->GetActivePage(), &order);
        ASSERT_EQ(order.List()->GetItemCount(), 16);
        EXPECT_TRUE(Control<wxWindow>(wizard, ID_WIZFINISH)->IsEnabled());
        WhenOpen<CFormFieldWizard>([](CFormFieldWizard* fieldSheet) {
            // The order form's fields have no validation page.
            EXPECT_EQ(fieldSheet->GetPageCount(), 2);
            EXPECT_EQ(fieldSheet->GetTitle(), "Add Form Field");
            auto* desc = wxDynamicCast(fieldSheet->m_fieldPage.GetDlgItem(IDC_FIELD_DESC), wxTextCtrl);
            auto* width = wxDynamicCast(fieldSheet->m_fieldPage.GetDlgItem(IDC_FIELD_WIDTH), wxTextCtrl);
            ASSERT_TRUE(desc && width);
            desc->SetValue("Ship To");
            width->SetValue("40");
            SaveScreenshot(fieldSheet, "store_newweb_orderfield.png");
            EXPECT_TRUE(Click(fieldSheet, IDOK));
        });
        ASSERT_TRUE(Click(order.GetWnd(), CFormDesignPage::IDC_ADD));
        ASSERT_EQ(order.List()->GetItemCount(), 17);
        SaveScreenshot(wizard, "store_newweb_wizard3.png");
        ASSERT_TRUE(Control<wxWindow>(wizard, ID_WIZFINISH)->IsEnabled());
        finished = true;
        wizard->PressButton(PSBTN_FINISH);
    });
    EXPECT_TRUE(Click(form, CDesignWebForm::IDC_WIZARD));
    ASSERT_TRUE(finished);
    EXPECT_TRUE(CanOpenDbfTable(m_web.web + "db/ST_ORDER.dbf"));
    EXPECT_NE(FileBytes(m_web.web + kStoreOrderFormPage).find("Ship To"), std::string::npos);
    EXPECT_NE(FileBytes(m_web.web + kStoreOrderFormPage).find("name=\"ADDRESS\""), std::string::npos);
    EXPECT_NE(FileBytes(m_web.web + kStoreOrderConfirmPage).find("Ship To"), std::string::npos);

    // Leaving Build Web builds the pages from the style: the menus come in, the table stays.
    form->ApplyStyleSheet(TRUE, FALSE);
    Pump();
    const std::string built = FileBytes(m_web.web + kStoreSummaryPage);
    const size_t menu = built.find("MIRVAN: MENU BEGIN");
    ASSERT_NE(menu, std::string::npos);
    EXPECT_LT(built.find("href=\"home.html\"", menu), built.find("MIRVAN: MENU END")) << built;
    EXPECT_EQ(SummaryHeaders(built), (std::vector<std::string>{"Product Name", "Summary", "Price"}));

    // Preview: the local server runs the product list page's script over the catalogue.
    {
        Code4 code;
        Data4* products = TableOpen(code, (m_web.web + "db/st_products.dbf").c_str());
        ASSERT_NE(products, nullptr);
        TableAppendStart(products, 0);
        TableBlank(products);
        TableFieldByName(products, "ID")->assign("1");
        TableFieldByName(products, "NAME")->assign("Lamp");
        TableFieldByName(products, "SUMMARY")->assign("A lamp");
        TableFieldByName(products, "PRICE")->assign("12.50");
        ASSERT_EQ(TableAppend(products), 0);
        TableClose(products);
    }
    ServerProcess server;
    const int port = FindFreePort();
    ASSERT_TRUE(server.Start(m_web.install.str(), port));
    const std::string host = "127.0.0.1:" + std::to_string(port);
    const RawResponse served = Get(port, "/web/st_main.html", host);
    ASSERT_EQ(served.status, 200);
    EXPECT_EQ(SummaryHeaders(served.body), (std::vector<std::string>{"Product Name", "Summary", "Price"}));
    EXPECT_NE(served.body.find("<td>12.50</td>"), std::string::npos) << served.body;
    EXPECT_NE(served.body.find("href=\"st_prod.html?p_prodid=1\">Lamp</a>"), std::string::npos) << served.body;
    EXPECT_EQ(server.Stop(), 0);
}

} // namespace
