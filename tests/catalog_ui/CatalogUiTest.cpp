// The catalogue on screen, as a new user goes through it: in a new web the page makes the store's
// tables, a category is added and named, products filed under it show in the list, the catalogue
// opens again with them; a drag files a category under another and Delete asks before the
// cascade. With TW_SCREENSHOT_DIR set, the page's picture is saved there for a look.

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>

#include <cstdlib>

#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "store/ui/CatalogViews.h"
#include "store/ui/StoreCategoryDlg.h"
#include "store/ui/StoreProductsDlg.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/support/ModalScript.h"
#include "tests/support/PumpUntil.h"
#include "tests/storetables/StoreTablesTestSupport.h"

namespace {

// Types into a field of the record editor's form as the user does.
void TypeField(CStoreProductsDlg* dialog, int field, const char* text)
{
    auto* edit = Control<wxTextCtrl>(dialog, 100 + field);
    ASSERT_NE(edit, nullptr) << field;
    edit->SetValue(text);
}

class CatalogUi : public StoreWebTest
{
protected:
    void SetUp() override
    {
        StoreWebTest::SetUp();
        ASSERT_TRUE(WxStarted()) << "no display";
        ASSERT_TRUE(CreateFolder(Db()));
    }
    void TearDown() override
    {
        Close();
        StoreWebTest::TearDown();
    }
    CWebDataDlg1* Open()
    {
        Close();
        m_frame = new wxFrame(nullptr, wxID_ANY, "Online Store", wxDefaultPosition, wxSize(760, 420));
        auto* page = new CWebDataDlg1(m_frame, Web());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        m_frame->Layout();
        Pump();
        return page;
    }
    void Close()
    {
        if (m_frame) m_frame->Destroy();
        m_frame = nullptr;
        Pump();
    }
    static std::string Texts(CDataTreeView* tree, const wxTreeItemId& parent)
    {
        std::string out;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(parent, cookie); c.IsOk(); c = tree->GetNextChild(parent, cookie)) {
            out += (out.empty() ? "" : " ") + std::string(FromWx(tree->GetItemText(c)).str());
            if (tree->GetChildrenCount(c, false)) out += "[" + Texts(tree, c) + "]";
        }
        return out;
    }
    std::string Categories()
    {
        return Python("import dbfread\n"
                      "for r in dbfread.DBF('" +
                      std::string((Db() + "st_category.dbf").str()) +
                      "'):\n"
                      "    print(r['ID'], r['PARENTID'], r['CATNAME1'])\n");
    }

    wxFrame* m_frame = nullptr;
};

TEST_F(CatalogUi, ANewWebsCatalogueKeepsWhatIsAdded)
{
    CWebDataDlg1* page = Open();
    EXPECT_TRUE(FileExists(Db() + "st_products.dbf")) << "the store's tables come on first use";
    CDataTreeView* tree = page->GetFrame()->GetTree();
    EXPECT_EQ(FromWx(tree->GetItemText(tree->GetRootItem())), "Product Category");
    EXPECT_TRUE(Control<wxWindow>(page, CWebDataDlg1::IDC_ADD_PRODUCT)->IsEnabled());

    // Add Category: a top-level "New Category" whose label opens for editing; the user names it.
    ASSERT_TRUE(Click(page, CWebDataDlg1::IDC_ADD_CATEGORY));
    Pump();
    wxTreeItemId added = tree->GetSelection();
    ASSERT_TRUE(added.IsOk());
    EXPECT_EQ(FromWx(tree->GetItemText(added)), "New Category");
    tree->EndEditLabel(added, true);
    tree->FinishLabelEdit(added, "Shoes", false);
    EXPECT_EQ(FromWx(tree->GetItemText(added)), "Shoes");
    EXPECT_EQ(Categories(), "0 None Product Category\n1 0 Shoes\n");

    // Two products added with Add Product, with the category selected: each gets the next id
    // and the category, and shows in the list once saved.
    tree->SelectItem(added);
    Pump();
    bool ran = false;
    WhenModal([&] {
        auto* dialog = OpenDialog<CStoreProductsDlg>();
        ASSERT_NE(dialog, nullptr);
        ran = true;
        EXPECT_EQ(FromWx(dialog->GetTitle()), "Online Store - Products");
        EXPECT_EQ(dialog->GetCurrentFieldText(1), "1");
        EXPECT_EQ(dialog->GetCurrentFieldText(2), "1");
        TypeField(dialog, 3, "Ranger");
        TypeField(dialog, 4, "Walking boot");
        TypeField(dialog, 6, "79.50");
        SaveScreenshot(dialog, "products-dialog.png");
        EXPECT_TRUE(Click(dialog, CUpdateRecordsDlg::IDC_UPDATE));
        EXPECT_EQ(page->GetFrame()->GetList()->GetItemCount(), 1) << "the list follows the save";
        EXPECT_TRUE(Click(dialog, CUpdateRecordsDlg::IDC_NEW));
        EXPECT_EQ(dialog->GetCurrentFieldText(1), "2");
        EXPECT_EQ(dialog->GetCurrentFieldText(2), "1");
        TypeField(dialog, 3, "Beach");
        TypeField(dialog, 4, "Sandal");
        EXPECT_TRUE(Click(dialog, CUpdateRecordsDlg::IDC_UPDATE));
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    ASSERT_TRUE(Click(page, CWebDataDlg1::IDC_ADD_PRODUCT));
    EXPECT_TRUE(ran);
    EXPECT_EQ(page->GetFrame()->GetList()->GetItemCount(), 2);
    EXPECT_EQ(Python("import dbfread\n"
                     "for r in dbfread.DBF('" +
                     std::string((Db() + "st_products.dbf").str()) +
                     "'):\n"
                     "    print(r['ID'], r['CATEGORY'], r['NAME'], r['PRICE'])\n"),
              "1 1 Ranger 79.5\n2 1 Beach None\n");
    SaveScreenshot(m_frame, "catalog-new-web.png");

    // The program starts again: the category is there, and selecting it lists its products.
    page = Open();
    tree = page->GetFrame()->GetTree();
    EXPECT_EQ(Texts(tree, tree->GetRootItem()), "Shoes");
    wxTreeItemIdValue cookie;
    tree->SelectItem(tree->GetFirstChild(tree->GetRootItem(), cookie));
    Pump();
    CDataListView* list = page->GetFrame()->GetList();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(FromWx(list->GetItemText(0, 0)), "Ranger");
    EXPECT_EQ(FromWx(list->GetItemText(0, 3)), "79.50");
    EXPECT_EQ(FromWx(list->GetItemText(1, 0)), "Beach");
    EXPECT_EQ(page->GetFrame()->GetSelectedItemText(), "") << "no row selected";
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_EQ(page->GetFrame()->GetSelectedItemText(), "2");
    SaveScreenshot(m_frame, "catalog-products.png");
}

TEST_F(CatalogUi, DragDeleteAndTheMenuCommands)
{
    CreateMissingStoreTables(Db());
    Append("st_category.dbf", {{"1", "0", "Shoes"}, {"2", "0", "Hats"}, {"3", "1", "Boots"}});
    Append("st_products.dbf", {{"1", "3", "Ranger"}});
    CWebDataDlg1* page = Open();
    CDataTreeView* tree = page->GetFrame()->GetTree();
    CCatalogTree& model = page->GetFrame()->GetModel();
    EXPECT_EQ(Texts(tree, tree->GetRootItem()), "Shoes[Boots] Hats");

    // A drop on the item's own parent only beeps; a drop on Hats moves Boots there.
    int boots = model.FindItem(3);
    EXPECT_FALSE(tree->DropOn(tree->ItemOf(boots), tree->ItemOf(model.FindItem(1))));
    EXPECT_TRUE(tree->DropOn(tree->ItemOf(boots), tree->ItemOf(model.FindItem(2))));
    EXPECT_EQ(Texts(tree, tree->GetRootItem()), "Shoes Hats[Boots]");
    EXPECT_EQ(Categories(), "0 None Product Category\n1 0 Shoes\n2 0 Hats\n3 2 Boots\n");

    // Delete on Hats asks first; No keeps everything, Yes runs the cascade.
    tree->SelectItem(tree->ItemOf(model.FindItem(2)));
    Pump();
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        tree->DoCommand(CCatalogTree::kDelete);
        EXPECT_EQ(boxes.Texts(),
                  std::vector<CString>{"Delete all the Products, Options and subcategories in this category"});
    }
    EXPECT_EQ(Texts(tree, tree->GetRootItem()), "Shoes Hats[Boots]");
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        tree->DoCommand(CCatalogTree::kDelete);
    }
    EXPECT_EQ(Texts(tree, tree->GetRootItem()), "Shoes");
    EXPECT_EQ(Categories(), "0 None Product Category\n1 0 Shoes\n");
    EXPECT_EQ(Count("st_products.dbf"), 0);

    // An unknown command is refused with the program's message.
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    tree->DoCommand(9);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{LoadResString(61482)});

    // Renaming to nothing keeps the old name on screen and in the table.
    wxTreeItemId shoes = tree->ItemOf(model.FindItem(1));
    tree->FinishLabelEdit(shoes, "", false);
    EXPECT_EQ(FromWx(tree->GetItemText(shoes)), "Shoes");

    // A name in letters the web's code page (Windows-1252) lacks is refused, naming the field and
    // quoting it as typed: the table keeps the old name, never one with "?" for letters.
    {
        ScriptedMessageBoxes refused;
        refused.Answer(IDOK);
        tree->FinishLabelEdit(shoes, wxString::FromUTF8("\xce\xa0\xce\xad\xce\xb4\xce\xb9\xce\xbb\xce\xb1"), false);
        ASSERT_EQ(refused.Shown().size(), 1u);
        EXPECT_NE(refused.Shown()[0].text.str().find(
                      "\"Name\" cannot keep \xce\xa0\xce\xad\xce\xb4\xce\xb9\xce\xbb\xce\xb1 "),
                  std::string::npos)
            << refused.Shown()[0].text.str();
    }
    EXPECT_EQ(FromWx(tree->GetItemText(shoes)), "Shoes");
    EXPECT_EQ(Categories(), "0 None Product Category\n1 0 Shoes\n");

    // The first status pane follows the tree's width.
    Pump();
    EXPECT_EQ(page->GetFrame()->GetStatusBar()->GetStatusText(0), "Category");
    wxRect pane;
    ASSERT_TRUE(page->GetFrame()->GetStatusBar()->GetFieldRect(0, pane));
    EXPECT_NEAR(pane.width, tree->GetSize().x - 1, 4);
}

TEST_F(CatalogUi, TheCategoryDialogEditsTheRecord)
{
    CreateMissingStoreTables(Db());
    Append("st_category.dbf", {{"1", "0", "Shoes", "1", "2", "5"}});
    CWebDataDlg1* page = Open();
    CDataTreeView* tree = page->GetFrame()->GetTree();
    CCatalogTree& model = page->GetFrame()->GetModel();
    tree->SelectItem(tree->ItemOf(model.FindItem(1)));
    Pump();

    auto text = [](wxWindow* dialog, int id) { return Control<wxTextCtrl>(dialog, id); };
    bool ran = false;
    WhenModal([&] {
        auto* dialog = dynamic_cast<CStoreCategoryDlg*>(wxGetTopLevelParent(wxWindow::FindFocus()));
        if (!dialog)
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* d = dynamic_cast<CStoreCategoryDlg*>(w); d && d->IsShown()) dialog = d;
        ASSERT_NE(dialog, nullptr);
        ran = true;
        EXPECT_EQ(FromWx(text(dialog, CStoreCategoryDlg::IDC_NAME)->GetValue()), "Shoes");
        EXPECT_EQ(FromWx(text(dialog, CStoreCategoryDlg::IDC_COLUMNS)->GetValue()), "2");
        // Subcategories off: their column count is not read and its edit is off.
        EXPECT_EQ(FromWx(text(dialog, CStoreCategoryDlg::IDC_SUBCOLUMNS)->GetValue()), "0");
        EXPECT_FALSE(Control<wxWindow>(dialog, CStoreCategoryDlg::IDC_SUBCOLUMNS)->IsEnabled());
        // An empty name cannot be saved.
        text(dialog, CStoreCategoryDlg::IDC_NAME)->SetValue("");
        EXPECT_FALSE(Control<wxWindow>(dialog, wxID_OK)->IsEnabled());
        text(dialog, CStoreCategoryDlg::IDC_NAME)->SetValue("Footwear");
        EXPECT_TRUE(Control<wxWindow>(dialog, wxID_OK)->IsEnabled());
        text(dialog, CStoreCategoryDlg::IDC_DESCRIPTION)->SetValue("Shoes and boots");
        auto* box = Control<wxCheckBox>(dialog, CStoreCategoryDlg::IDC_SUBCATEGORY);
        box->SetValue(true);
        wxCommandEvent clicked(wxEVT_CHECKBOX, CStoreCategoryDlg::IDC_SUBCATEGORY);
        clicked.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(clicked);
        EXPECT_TRUE(Control<wxWindow>(dialog, CStoreCategoryDlg::IDC_SUBCOLUMNS)->IsEnabled());
        // A column count over 50 is refused and the dialog stays.
        text(dialog, CStoreCategoryDlg::IDC_SUBCOLUMNS)->SetValue("51");
        {
            ScriptedMessageBoxes boxes;
            boxes.Answer(IDOK);
            EXPECT_TRUE(Click(dialog, wxID_OK));
            EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Please enter an integer between 0 and 50."});
        }
        EXPECT_TRUE(dialog->IsModal());
        SaveScreenshot(dialog, "catalog-category-dialog.png");
        text(dialog, CStoreCategoryDlg::IDC_SUBCOLUMNS)->SetValue("3");
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    tree->DoCommand(CCatalogTree::kProperties);
    ASSERT_TRUE(ran);
    EXPECT_EQ(FromWx(tree->GetItemText(tree->ItemOf(model.FindItem(1)))), "Footwear");
    EXPECT_EQ(model.GetPaths(), std::vector<CString>{"Footwear"});
    EXPECT_EQ(Python("import dbfread\n"
                     "for r in dbfread.DBF('" +
                     std::string((Db() + "st_category.dbf").str()) +
                     "'):\n"
                     "    print(repr(list(r.values())))\n"),
              "[0, None, 'Product Category', '1', 1, 0, None, '', '']\n"
              "[1, 0, 'Footwear', '2', 2, 3, 'Shoes and boots', '', '']\n");

    // Images: a GIF from outside is copied in on Yes; other types are refused.
    CString name;
    CStoreCategoryDlg dialog(nullptr, Web(), 1, name);
    WriteTempFile("pictures/banner.gif", "GIF89a");
    dialog.m_pickFile = [&] { return TempDir() + "pictures/banner.gif"; };
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDYES);
        EXPECT_EQ(dialog.ChooseStoreImage(), "banner.gif");
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{LoadResString(61494)});
    }
    EXPECT_TRUE(FileExists(Web() + "banner.gif"));
    dialog.m_pickFile = [&] { return Web() + "logo.bmp"; };
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        EXPECT_EQ(dialog.ChooseStoreImage(), "");
        EXPECT_EQ(boxes.Texts(),
                  std::vector<CString>{"You can only select from the available file types.  Please try again."});
    }
    // A missing record ends the dialog at once.
    CStoreCategoryDlg missing(nullptr, Web(), 42, name);
    EXPECT_EQ(missing.DoModal(), IDCANCEL);
}

TEST_F(CatalogUi, AddProductOpensANewProductAndAnUnknownCommandIsRefused)
{
    CreateMissingStoreTables(Db());
    Append("st_category.dbf", {{"1", "0", "Shoes"}});
    CWebDataDlg1* page = Open();
    CWebDataFrame* frame = page->GetFrame();
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        EXPECT_EQ(frame->DoProductCommand(7), 0);
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{LoadResString(61482)});
    }
    // With a category chosen the products dialog opens on a new product of it.
    wxTreeItemIdValue cookie;
    frame->GetTree()->SelectItem(frame->GetTree()->GetFirstChild(frame->GetTree()->GetRootItem(), cookie));
    Pump();
    bool opened = false;
    WhenModal([&] {
        auto* dialog = OpenDialog<CStoreProductsDlg>();
        ASSERT_NE(dialog, nullptr);
        opened = true;
        dialog->EndModal(wxID_CANCEL);
    });
    EXPECT_TRUE(Click(page, CWebDataDlg1::IDC_ADD_PRODUCT));
    Pump();
    EXPECT_TRUE(opened);
}

TEST_F(CatalogUi, SelectAProductKeepsTheSelectedRowsId)
{
    CreateMissingStoreTables(Db());
    Append("st_products.dbf", {{"7", "0", "Gift card"}, {"8", "0", "Voucher"}});
    m_frame = new wxFrame(nullptr, wxID_ANY, "Insert Order Button", wxDefaultPosition, wxSize(600, 360));
    auto* page = new CWebDataFramePage(m_frame, Web());
    m_frame->Show();
    Pump();
    // The root lists the products filed under no category.
    CDataListView* list = page->GetFrame()->GetList();
    ASSERT_EQ(list->GetItemCount(), 2);
    page->OnOK();
    EXPECT_EQ(page->GetSelectedProductId(), "");
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    page->OnOK();
    EXPECT_EQ(page->GetSelectedProductId(), "8");
}

} // namespace

namespace {

TEST_F(CatalogUi, ProductsMoveBetweenCategoriesAndTakeTheirOptionsAlong)
{
    CreateMissingStoreTables(Db());
    Append("st_category.dbf", {{"1", "0", "Shoes"}, {"2", "0", "Hats"}});
    Append("st_products.dbf", {{"1", "1", "Ranger"}, {"2", "1", "Beach"}, {"3", "1", "Clog"}});
    Append("st_option.dbf", {{"10", "2", "Size", "RADIO"}, {"11", "3", "Colour", "RADIO"}});
    Append("st_optionval.dbf", {{"1", "10", "Small", "0.00"}, {"2", "11", "Red", "0.00"}});
    CWebDataDlg1* page = Open();
    CWebDataFrame* frame = page->GetFrame();
    CDataTreeView* tree = frame->GetTree();
    wxTreeItemIdValue cookie;
    const wxTreeItemId shoes = tree->GetFirstChild(tree->GetRootItem(), cookie);
    const wxTreeItemId hats = tree->GetNextChild(tree->GetRootItem(), cookie);
    tree->SelectItem(shoes);
    Pump();
    ASSERT_EQ(frame->GetList()->GetItemCount(), 3);

    // The second row opens on its own record; choosing another category asks first.
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDNO).Answer(IDYES);
    bool ran = false;
    WhenModal([&] {
        auto* dialog = OpenDialog<CStoreProductsDlg>();
        ASSERT_NE(dialog, nullptr);
        ran = true;
        EXPECT_EQ(dialog->GetCurrentFieldText(3), "Beach");
        auto* choice = Control<wxChoice>(dialog, 102);
        ASSERT_NE(choice, nullptr);
        auto choose = [&](const char* path) {
            choice->SetSelection(choice->FindString(path));
            wxCommandEvent picked(wxEVT_CHOICE, choice->GetId());
            picked.SetEventObject(choice);
            choice->GetEventHandler()->ProcessEvent(picked);
        };
        choose("Hats");
        EXPECT_EQ(FromWx(choice->GetStringSelection()), "Shoes") << "No keeps the category";
        choose("Hats");
        EXPECT_EQ(FromWx(choice->GetStringSelection()), "Hats");
        EXPECT_TRUE(Click(dialog, CUpdateRecordsDlg::IDC_UPDATE));
        EXPECT_TRUE(Click(dialog, wxID_OK));
    });
    frame->RunProducts(StoreProductsStart::kEdit, 1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(boxes.Texts(),
              (std::vector<CString>{"Please confirm selecting this product record to a different category.",
                                    "Please confirm selecting this product record to a different category."}));
    // The moved product left the list; the rows below keep their records.
    ASSERT_EQ(frame->GetList()->GetItemCount(), 2);
    EXPECT_EQ(FromWx(frame->GetList()->GetItemText(1, 0)), "Clog");
    EXPECT_EQ(FromWx(frame->GetList()->GetItemText(1, kProductRecnoColumn)), "3");
    EXPECT_EQ(Column("st_products.dbf", 2), (std::vector<std::string>{"1", "2", "1"}));

    // Deleting it from its new category takes its options and their values along.
    tree->SelectItem(hats);
    Pump();
    ASSERT_EQ(frame->GetList()->GetItemCount(), 1);
    ScriptedMessageBoxes confirm;
    confirm.Answer(IDYES);
    // Through the list as the user does it: the row selected, the Delete key let go.
    frame->GetList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxKeyEvent deleteKey(wxEVT_KEY_UP);
    deleteKey.m_keyCode = WXK_DELETE;
    deleteKey.SetEventObject(frame->GetList());
    frame->GetList()->GetEventHandler()->ProcessEvent(deleteKey);
    EXPECT_EQ(confirm.Texts().size(), 1u);
    EXPECT_EQ(frame->GetList()->GetItemCount(), 0);
    EXPECT_EQ(Column("st_products.dbf", 3), (std::vector<std::string>{"Ranger", "Clog"}));
    EXPECT_EQ(Column("st_option.dbf", 3), (std::vector<std::string>{"Colour"}));
    EXPECT_EQ(Column("st_optionval.dbf", 3), (std::vector<std::string>{"Red"}));
}

// Keys on the display's own keyboard: the suite runs alone on a display of its own.
class CatalogUiFocus : public CatalogUi
{
};

// Escape leaves "Online Store - Products" as its close box does, from its buttons and from a field
// of its form alike, asking about a change first.
TEST_F(CatalogUiFocus, EscapeClosesTheProductsDialog)
{
    CreateMissingStoreTables(Db());
    Append("st_category.dbf", {{"1", "0", "Shoes"}});
    CWebDataDlg1* page = Open();
    CWebDataFrame* frame = page->GetFrame();
    wxTreeItemIdValue cookie;
    frame->GetTree()->SelectItem(frame->GetTree()->GetFirstChild(frame->GetTree()->GetRootItem(), cookie));
    Pump();
    for (const bool inField : {false, true}) {
        SCOPED_TRACE(inField ? "from a field" : "from the dialog");
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        if (!inField) boxes.AllowUnused();
        bool opened = false, closed = false;
        WhenModal([&] {
            auto* dialog = OpenDialog<CStoreProductsDlg>();
            ASSERT_NE(dialog, nullptr);
            opened = true;
            if (inField) {
                auto* field = Control<wxTextCtrl>(dialog, 100 + 3);
                ASSERT_NE(field, nullptr);
                field->SetFocus();
                field->SetValue("Ranger");
            } else
                dialog->FindWindow(CUpdateRecordsDlg::IDC_NEW)->SetFocus();
            Pump();
            RunCommand("xdotool key Escape >/dev/null 2>&1");
            closed = PumpUntil([&] { return !dialog->IsShown(); }, 10000);
            if (!closed) dialog->EndModal(wxID_CANCEL);
        });
        EXPECT_TRUE(Click(page, CWebDataDlg1::IDC_ADD_PRODUCT));
        Pump();
        EXPECT_TRUE(opened);
        EXPECT_TRUE(closed) << "Escape closed the dialog";
        if (inField) {
            // The typed name was a change: the close asked about it first.
            ASSERT_EQ(boxes.Texts().size(), 1u);
        }
    }
}

} // namespace
