// The store's data sheet as a user reaches it: Build Web, the Online Store page selected, Data.
// The designer asks whether to go on (the sheet may change what the store's pages show), the
// sheet makes the store's tables in a web that has none, a shipping range and a tax rate are
// added, and after the designer is opened again (a restart reads the same files) they are there.

#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <functional>

#include "platform/core/wx/WxText.h"
#include "program/ProgramWiring.h"
#include "site/WebIndexPage.h"
#include "site/designer_ui/DesignWebForm.h"
#include "site/designer_ui/DesignerUi.h"
#include "store/ui/StoreDataSheet.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/support/ModalScript.h"
#include "tests/generator/DesignerForm.h"
#include "tests/generator/DesignerWeb.h"
#include "tests/storetables/StoreTablesTestSupport.h"

namespace {

std::string ListText(wxListCtrl* list)
{
    std::string out;
    for (int r = 0; r < list->GetItemCount(); ++r)
        for (int c = 0; c < 3; ++c)
            out += std::string(r || c ? " " : "") + FromWx(list->GetItemText(r, c)).str();
    return out;
}

class StoreSheetDesigner : public TwTest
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
        WireProgram();
    }
    void TearDown() override
    {
        CloseForm();
        TwTest::TearDown();
    }
    CDesignWebForm* OpenForm() { return m_designer.Open(m_web, PAGE_STORE); }
    void CloseForm() { m_designer.Close(); }
    // Presses Data, says Yes to the designer's question and runs `script` in the sheet.
    void RunData(CDesignWebForm* form, std::function<void(CStoreDefineData&)> script)
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        bool ran = false;
        WhenModal([&] {
            CStoreDefineData* sheet = OpenDialog<CStoreDefineData>();
            ASSERT_NE(sheet, nullptr);
            ran = true;
            script(*sheet);
        });
        ASSERT_TRUE(form->Button(CDesignWebForm::IDC_DATA)->IsEnabled());
        EXPECT_TRUE(Click(form, CDesignWebForm::IDC_DATA));
        EXPECT_TRUE(ran);
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_NE(boxes.Texts()[0].Find("This wizard could overwrite custom changes"), -1);
    }

    DesignerWeb m_web;
    CDesignerFormWindow m_designer;
};

TEST_F(StoreSheetDesigner, DataOnTheStorePageKeepsWhatTheSheetAdds)
{
    CDesignWebForm* form = OpenForm();
    // Data is for the store page only.
    form->Tree().SelectItem(m_web.about);
    form->UpdateButtons();
    EXPECT_FALSE(form->Button(CDesignWebForm::IDC_DATA)->IsEnabled());
    form = OpenForm();
    RunData(form, [&](CStoreDefineData& sheet) {
        EXPECT_EQ(FromWx(sheet.GetTitle()), "Online Store Data Definition");
        ASSERT_TRUE(sheet.SetActivePage(2));
        WhenModal([&] {
            auto* dialog = OpenDialog<CShippingUnitDlg>();
            ASSERT_NE(dialog, nullptr);
            Control<wxTextCtrl>(dialog, CShippingUnitDlg::IDC_SHIP_BY)->SetValue("Weight");
            Control<wxTextCtrl>(dialog, CShippingUnitDlg::IDC_LESS_THAN)->SetValue("25");
            Control<wxTextCtrl>(dialog, CShippingUnitDlg::IDC_RATE)->SetValue("4.5");
            EXPECT_TRUE(Click(dialog, wxID_OK));
        });
        Click(sheet.m_shipping.GetWnd(), 1226);
        ASSERT_TRUE(sheet.SetActivePage(3));
        WhenModal([&] {
            auto* dialog = OpenDialog<CTaxRateDlg>();
            ASSERT_NE(dialog, nullptr);
            Control<wxTextCtrl>(dialog, CTaxRateDlg::IDC_AREA)->SetValue("ny");
            Control<wxTextCtrl>(dialog, CTaxRateDlg::IDC_RATE)->SetValue("8.875");
            EXPECT_TRUE(Click(dialog, wxID_OK));
        });
        Click(sheet.m_tax.GetWnd(), 1217);
        EXPECT_TRUE(Click(&sheet, IDOK));
    });

    form = OpenForm();
    RunData(form, [&](CStoreDefineData& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(2));
        EXPECT_EQ(ListText(sheet.m_shipping.GetList()), "Weight 25.00 4.50 Weight 99999999.99 4.50");
        ASSERT_TRUE(sheet.SetActivePage(3));
        EXPECT_EQ(ListText(sheet.m_tax.GetList()), "STATE NY 8.8750");
        EXPECT_TRUE(Click(&sheet, IDCANCEL));
    });
}

} // namespace
