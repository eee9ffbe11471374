// Adding, removing and changing pages in the site designer: where a new page goes, what its
// entry and files are, what the site index holds afterwards, and that removing pages deletes
// their files and nothing outside the web.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/UserPrompt.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "site/WebIndex.h"
#include "site/designer/PageAdder.h"
#include "site/designer/PageGenerator.h"
#include "site/designer/StyleApplier.h"
#include "tests/addpage/FakeAddPageUi.h"
#include "tests/generator/DesignerWeb.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs the designer's page commands on a small web built in a temporary folder, with the dialogs
// played by m_ui and the questions to the user by m_requests. SetUp builds the generator on the
// tree, the applier on the generator and the adder on both, so the members form a chain over one
// shared site tree. A test first selects a tree item, sets the combo type and fills in the dialog
// and request answers, because a command reads them while it runs. It then calls the command and
// compares the returned texts, the tree in memory, the files on disk and often the index read
// back.
class AddPageTest : public TwTest
{
protected:
    void SetUp() override
    {
        // The ASSERT lines leave SetUp at the first failure, and Google Test then skips the test
        // body, so no test runs with a null m_adder.
        TwTest::SetUp();
        ASSERT_TRUE(MakeDesignerWeb(TempDir(), m_web, true));
        m_generator = std::make_unique<CPageGenerator>(*m_web.tree, m_web.web, m_web.install, "meadow");
        m_applier = std::make_unique<CStyleApplier>(*m_generator);
        m_adder = std::make_unique<CPageAdder>(*m_web.tree, *m_applier, m_ui, m_requests);
        // The data folder is created empty at the end of SetUp. The search page test relies on
        // that: it is refused until a .dbf file is put there.
        m_adder->SetDataFolder(m_web.web + "db/");
        m_adder->SetWebName("Acme");
        // The adder gets the address of the list, not its contents. Kinds that MakeKind appends
        // later are therefore seen without another call here.
        m_adder->SetPageKinds(&m_kinds);
        ASSERT_TRUE(CreateFolder(m_web.web + "db/"));
    }

    CSiteTree& Tree() { return *m_web.tree; }
    CString Index() const { return m_web.web + "webindex.web"; }
    bool Exists(const char* name) const { return FileExists(m_web.web + name); }
    std::string Web(const char* name) const { return FileBytes(m_web.web + name); }
    // An ASSERT returns only from the function it stands in, which must return void. When the
    // write fails, the test is marked as failed but goes on behind the Touch call.
    void Touch(const CString& path, const char* text = "x") { ASSERT_TRUE(WriteWholeFile(path, text)); }

    // The page entries of the written site index, read back into a fresh tree.
    std::unique_ptr<CSiteTree> ReadBack()
    {
        auto tree = std::make_unique<CSiteTree>(m_web.web);
        // This has to be an EXPECT because the function returns a value, which an ASSERT does not
        // allow. After a failed load the caller still gets a tree, only without the expected
        // pages.
        EXPECT_EQ(tree->LoadIndex().outcome, IndexReadResult::Read);
        return tree;
    }
    // Lists the page files parents first, each subtree before the next sibling. With contact added
    // below about, the result is home, about, contact, products, widgets.
    static std::vector<std::string> Files(const CSiteTree& tree)
    {
        std::vector<std::string> files;
        for (HSITEITEM i = tree.GetRootItem(); i; i = tree.GetNextItemDepthFirst(i))
            files.push_back(i->GetPage()->GetHtmlFile().str());
        return files;
    }

    // One page of a package index. The level decides the nesting when the index is read into the
    // web: in the form wizard test order.html has level 2 and orderthanks.html behind it level 3,
    // so the second becomes the child of the first.
    struct Entry
    {
        int type;
        const char* title;
        const char* file;
        int level;
    };
    // Writes an index-format file listing `entries` (and `extra` in its copy block) into
    // `folder`, with each page file and extra file beside it.
    void WritePackage(const CString& folder, const char* fileName, const std::vector<Entry>& entries,
                      const std::vector<const char*>& extra = {})
    {
        // The folder may exist already, as when the form wizard test writes its index straight
        // into the web, so CreateFolder has to report success for that case too.
        ASSERT_TRUE(CreateFolder(folder));
        CSiteTree writer(folder);
        ASSERT_TRUE(writer.OpenIndexForWrite(fileName));
        for (const Entry& e : entries) {
            auto page = MakePage(e.type, e.title, e.file, 1);
            // The page is written without being inserted in the writer's tree, so its depth cannot
            // come from a parent item and is set by hand.
            page->m_nLevel = e.level;
            writer.WritePageEntry(*page);
        }
        // The copy block names files that belong to the package but are not pages. Without extra
        // files the index gets no block at all.
        if (!extra.empty()) {
            writer.WriteBeginCopy();
            for (const char* name : extra)
                writer.WriteCopyFile(name);
            writer.WriteEndCopy();
        }
        ASSERT_TRUE(writer.CloseIndexFile());
    }
    // A page kind from a package folder "source/<name>_20/" of the installation.
    void MakeKind(int type, const char* name, const std::vector<Entry>& entries,
                  const std::vector<const char*>& extra = {})
    {
        // For the name "guest" this gives the folder source/guest_20/ below the temporary folder,
        // and the index guest_20.web inside it.
        const CString folder = TempDir() + "source/" + name + "_20/";
        const CString packageFile = CString(name) + "_20.web";
        WritePackage(folder, packageFile, entries, extra);
        // Each page file holds its title as its body, so a test can tell by the bytes that the
        // file in the web was copied from this package.
        for (const Entry& e : entries)
            Touch(folder + e.file, (CString("<html><body>") + e.title + "</body></html>").c_str());
        for (const char* file : extra)
            Touch(folder + file, "GIF89a");
        auto kind = std::make_unique<CWebPageKind>();
        kind->m_nPageType = type;
        // The kind is titled after its first page, so `entries` must not be empty: front() of an
        // empty vector is undefined.
        kind->m_strTitle = entries.front().title;
        kind->m_strPackageFile = folder + packageFile;
        kind->m_strPackageFolder = folder;
        // The list owns the kind from here on. Its entries are pointers, so a kind stays at its
        // address when the vector grows.
        m_kinds.push_back(std::move(kind));
    }
    // A page kind of type 2005 whose package brings "guest.html" and the extra file "guest.gif".
    void MakeGuestKind() { MakeKind(2005, "guest", {{2005, "Guest Book", "guest.html", 2}}, {"guest.gif"}); }
    // Looks the page up by file name alone: type 0 and number -1 match any page, as other.html
    // with number 8 shows in the module test. The result is null for a page that is not in the
    // tree as well as for the root page, so a comparison with a real parent fails in both cases.
    HSITEITEM ParentOf(const char* file) const
    {
        HSITEITEM item = m_adder->FindPage(0, file, -1);
        return item ? m_web.tree->GetParentItem(item) : nullptr;
    }

    // Reads the combo entries as the adder holds them now. Tests call it straight after a command,
    // without refilling the combo, to see that the command itself brought the list up to date.
    static bool Offers(const CPageAdder& adder, int type)
    {
        for (const CPageTypeEntry& e : adder.GetComboEntries())
            if (e.nType == type) return true;
        return false;
    }

    // Members are destroyed from the last to the first, so the adder goes before the applier, the
    // applier before the generator, and the tree they refer to goes last. Moving m_web or m_ui
    // below m_adder would break that order.
    DesignerWeb m_web;
    FakeAddPageUi m_ui;
    ScriptedPageRequests m_requests;
    std::vector<std::unique_ptr<CWebPageKind>> m_kinds;
    std::unique_ptr<CPageGenerator> m_generator;
    std::unique_ptr<CStyleApplier> m_applier;
    std::unique_ptr<CPageAdder> m_adder;
};

// Takes the plain case through every stage: the dialogs asked, the new tree item, its page entry,
// the file written and the index on disk.
TEST_F(AddPageTest, AddPageBlankPageIsWrittenAndIndexed)
{
    // PLACE_CURRENT puts the new page below the selected item, so this selection is what makes
    // about the expected parent.
    Tree().SelectItem(m_web.about);
    m_adder->SetComboType(PAGE_BLANK);
    m_ui.place = PLACE_CURRENT;
    m_ui.title = "Contact Us";
    m_ui.baseName = "contact";
    const CUserResult result = m_adder->OnAddPage();
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(result.notices.empty());

    // The dialog was told what the web has: no secure or admin home, a page selected.
    ASSERT_EQ(m_ui.placeQuestions.size(), 1u);
    EXPECT_FALSE(m_ui.placeQuestions[0].secureHome);
    EXPECT_FALSE(m_ui.placeQuestions[0].adminHome);
    EXPECT_TRUE(m_ui.placeQuestions[0].currentPage);
    EXPECT_EQ(m_ui.newPageTypes, std::vector<int>{PAGE_BLANK});

    // The command leaves the new page selected, which gives the test its item without a search by
    // name.
    HSITEITEM item = Tree().GetSelectedItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Tree().GetParentItem(item), m_web.about);
    EXPECT_EQ(item->GetText(), "Contact Us");
    const CWebIndexPage& page = *item->GetPage();
    EXPECT_EQ(page.GetHtmlFile(), "contact.html");
    EXPECT_EQ(page.GetDataFile(), "contact.dat");
    EXPECT_EQ(page.GetCgiFile(), "contact.quib");
    // The page is marked as changed and becomes the applier's start item. The mark is also
    // expected in the index read back below, so it outlives the session.
    EXPECT_EQ(page.m_nDirty, 1);
    EXPECT_EQ(page.m_nRemovable, 1);
    EXPECT_EQ(page.m_nPageNumber, -1);
    EXPECT_EQ(page.m_nMenuItem, 1);
    EXPECT_EQ(m_applier->GetStartItem(), item);
    EXPECT_TRUE(m_applier->IsModified());

    // The blank page is written at once, in text mode; its script and data files come later.
    EXPECT_EQ(FileBytes(m_web.web + "contact.html"), FileBytes(FixturePath("addpage/blank.html")));
    EXPECT_FALSE(Exists("contact.quib"));
    EXPECT_FALSE(Exists("contact.dat"));

    auto back = ReadBack();
    EXPECT_EQ(Files(*back),
              (std::vector<std::string>{"home.html", "about.html", "contact.html", "products.html", "widgets.html"}));
    // The list of files would look the same if contact stood beside about instead of below it.
    // Going from the root to its first child and on to that one's first child shows that the level
    // was kept in the index.
    HSITEITEM added = back->GetChildItem(back->GetChildItem(back->GetRootItem()));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetPage()->m_strTitle, "Contact Us");
    EXPECT_EQ(added->GetPage()->m_nPageType, PAGE_BLANK);
    EXPECT_EQ(added->GetPage()->m_nDirty, 1);
    EXPECT_EQ(m_requests.Made().Count(), 0u);
}

// Each row builds its own web, so a secure or admin home added for one row cannot decide the place
// in the next. The "home" row has both of them and must still end below the home page.
TEST_F(AddPageTest, AddPagePlaceChoosesTheParent)
{
    struct Case
    {
        const char* name;
        int place;
        bool secureExists, adminExists;
        const char* parentFile; // page file of the expected parent
        const char* security;   // the page's security header once it is built
    };
    const Case cases[] = {
        {"home", PLACE_HOME, true, true, "home.html", "Off"},
        {"current", PLACE_CURRENT, false, false, "products.html", "On"}, // below a secure page
        {"secure", PLACE_SECURE_HOME, true, false, "secure.html", "On"},
        {"secure missing", PLACE_SECURE_HOME, false, false, "home.html", "Off"},
        {"admin", PLACE_ADMIN_HOME, false, true, "admin.html", "Off"},
        {"admin missing", PLACE_ADMIN_HOME, false, false, "home.html", "Off"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignerWeb web;
        // The counter gives every row a folder of its own: case0/, case1/ and so on. Pages
        // generated for one row would otherwise meet the file newpage.html of the row before.
        const CString folder = TempDir() + "case" + CString(std::to_string(n++).c_str()) + "/";
        ASSERT_TRUE(MakeDesignerWeb(folder, web, false));
        CSiteTree& tree = *web.tree;
        // The secure home stands below about, not directly below the home page, so the adder has
        // to find it deeper in the tree.
        if (c.secureExists) tree.InsertItem("Secure", 0, MakePage(PAGE_LOGON, "Secure", "secure.html", 1), web.about);
        if (c.adminExists) tree.InsertItem("Admin", 0, MakePage(PAGE_ADMIN_HOME, "Admin", "admin.html", 1), web.home);
        CPageGenerator generator(tree, web.web, web.install, "meadow");
        CStyleApplier applier(generator);
        FakeAddPageUi ui;
        ui.place = c.place;
        ui.title = "New";
        ui.baseName = "newpage";
        ScriptedPageRequests requests;
        CPageAdder adder(tree, applier, ui, requests);
        adder.SetComboType(PAGE_BLANK);
        // Products is selected in every row, but only PLACE_CURRENT may use it. When the secure or
        // admin home is missing, the new page must go below the home page and not below the
        // selection.
        tree.SelectItem(web.products);
        EXPECT_EQ(adder.OnAddPage().Texts(), std::vector<CString>{});
        // The check is an ASSERT because the next lines read element 0, which does not exist when
        // no dialog was opened.
        ASSERT_EQ(ui.placeQuestions.size(), 1u);
        EXPECT_EQ(ui.placeQuestions[0].secureHome, c.secureExists);
        EXPECT_EQ(ui.placeQuestions[0].adminHome, c.adminExists);
        HSITEITEM item = adder.FindPage(0, "newpage.html", -1);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(tree.GetParentItem(item)->GetPage()->GetHtmlFile(), c.parentFile);
        EXPECT_EQ(tree.GetNextSiblingItem(item), nullptr) << "a new page is the last child";
        // A page below the secure home page is for logged-on visitors from the start, in its own
        // right (one below another secure page takes that page's security when it is built).
        EXPECT_EQ(item->GetPage()->m_nSecure, c.place == PLACE_SECURE_HOME && c.secureExists ? 1 : 0);
        ASSERT_TRUE(generator.GeneratePage(item, web.web + "newpage.html", FALSE).ok());
        const std::string page = FileBytes(web.web + "newpage.html");
        // For the secure row this looks for the text name="QUIB_SECURITY" content="On". The first
        // 600 characters of the page are printed only when the text is missing.
        EXPECT_NE(page.find("name=\"QUIB_SECURITY\" content=\"" + std::string(c.security) + "\""), std::string::npos)
            << page.substr(0, 600);
    }
}

// A search page needs something to search. The refusal must come before the first dialog, and the
// message shows the web name that SetUp gave the adder.
TEST_F(AddPageTest, AddPageSearchPageNeedsATable)
{
    m_adder->SetComboType(PAGE_SEARCH);
    {
        const CUserResult refused = m_adder->OnAddPage();
        EXPECT_FALSE(refused.ok());
        EXPECT_EQ(refused.Texts(), std::vector<CString>{"There are no databases found in Acme."});
    }
    EXPECT_TRUE(m_ui.placeQuestions.empty()) << "refused before any dialog";
    EXPECT_FALSE(FileExists(Index()));

    // With a table the dialogs run; the search wizard is started for the new page and
    // cancelling it takes the page away again.
    Touch(m_web.web + "db/parts.dbf");
    m_ui.title = "Find Parts";
    m_ui.baseName = "findparts";
    m_ui.wizard = WizardResult::Cancel;
    // The page enters the tree before its wizard runs, so the wizard can be given a page.
    // Cancelling must bring the count back to this value and leave neither the selection nor the
    // start item on the deleted item.
    const int before = Tree().GetCount();
    EXPECT_TRUE(m_adder->OnAddPage().notices.empty());
    EXPECT_EQ(m_ui.placeQuestions.size(), 1u);
    EXPECT_EQ(m_ui.wizardTypes, std::vector<int>{PAGE_SEARCH});
    EXPECT_EQ(m_ui.wizardExists, std::vector<BOOL>{FALSE});
    EXPECT_EQ(Tree().GetCount(), before);
    EXPECT_EQ(Tree().GetSelectedItem(), m_web.home);
    EXPECT_EQ(m_applier->GetStartItem(), nullptr) << "no start item left on a deleted page";
}

// Covers the ways a new page's name can fail. In each of them the tree keeps its size, no index is
// written and the files already there keep their bytes.
TEST_F(AddPageTest, AddPageRefusalsAddNothing)
{
    // The two files have contents of their own, so the comparison at the end would notice an
    // overwrite and not just a deletion. Neither of them is a page of the tree.
    Touch(m_web.web + "orphan.html", "my own page");
    Touch(TempDir() + "outside.html", "outside");
    struct Case
    {
        const char* name;
        BOOL dialogOk;
        const char* baseName;
        std::vector<CString> texts;
    };
    // Names are compared with the tree without regard to case: "ABOUT" meets about.html, while the
    // message keeps the spelling typed. The tree is asked before the disk, because on a file
    // system that ignores case the file check would otherwise answer first with its own text. A
    // cancelled dialog tells the user nothing.
    const Case cases[] = {
        {"cancelled", FALSE, "x", {}},
        {"name of a page of the tree",
         TRUE,
         "ABOUT",
         {"ABOUT.html is already a page of this web.", "Adding page(s) to the web has failed!"}},
        {"existing file",
         TRUE,
         "orphan",
         {"A file using that name already exists.\nFile: " + m_web.web + "orphan.html",
          "Adding page(s) to the web has failed!"}},
        {"leaves the web", TRUE, "../outside", {"Invalid file name.", "Adding page(s) to the web has failed!"}},
        {"empty", TRUE, "", {"Invalid file name.", "Adding page(s) to the web has failed!"}},
    };
    m_adder->SetComboType(PAGE_BLANK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_ui.newPageOk = c.dialogOk;
        m_ui.title = "T";
        m_ui.baseName = c.baseName;
        const int before = Tree().GetCount();
        const CUserResult refused = m_adder->OnAddPage();
        EXPECT_FALSE(refused.ok());
        EXPECT_EQ(refused.Texts(), c.texts);
        EXPECT_EQ(Tree().GetCount(), before);
    }
    EXPECT_EQ(FileBytes(m_web.web + "orphan.html"), "my own page");
    EXPECT_EQ(FileBytes(TempDir() + "outside.html"), "outside");
    EXPECT_FALSE(FileExists(Index()));
}

// Calls AddPage directly, past the combo. Type 0 means that nothing is selected, and 1999 is a
// type that no kind or built-in page has.
TEST_F(AddPageTest, AddPageWithoutComboTypeOrUnknownType)
{
    Tree().SelectItem(m_web.about);
    // Both calls add to the same result, so the texts are expected in the order of the calls.
    CUserResult told;
    EXPECT_FALSE(m_adder->AddPage(PLACE_CURRENT, 0, "", "", told));
    EXPECT_FALSE(m_adder->AddPage(PLACE_CURRENT, 1999, "", "", told));
    EXPECT_EQ(told.Texts(), (std::vector<CString>{"Internal Error: There is nothing selected to add to the web.",
                                                  "Internal Error - Unknown Page Type"}));
    EXPECT_TRUE(m_ui.newPageTypes.empty());
}

// A package can be in the web once. Its type leaves the combo when it is added and returns when it
// is removed.
TEST_F(AddPageTest, AddPagePageKindComesAndGoesInTheCombo)
{
    // The kind has to exist before the combo is filled, since the entries are built from the list
    // of kinds.
    MakeGuestKind();
    m_adder->FillPageTypeCombo();
    EXPECT_TRUE(Offers(*m_adder, 2005));
    EXPECT_EQ(m_adder->GetComboType(), PAGE_BLANK);
    // These types exist in webs but cannot be picked by the user, so the combo must leave them
    // out.
    for (int hidden : {PAGE_HOME, PAGE_IMPORTED, PAGE_ADMIN, PAGE_RESULTS})
        EXPECT_FALSE(Offers(*m_adder, hidden)) << hidden;
    EXPECT_TRUE(Offers(*m_adder, PAGE_SEARCH));

    // Adding the kind brings its package: the page and the extra file are copied into the web.
    m_adder->SetComboType(2005);
    m_ui.place = PLACE_HOME;
    EXPECT_EQ(m_adder->OnAddPage().Texts(), std::vector<CString>{});
    EXPECT_TRUE(m_ui.newPageTypes.empty()) << "a package needs no New Web Page dialog";
    HSITEITEM guest = Tree().FindPageOfType(2005);
    ASSERT_NE(guest, nullptr);
    EXPECT_EQ(Tree().GetParentItem(guest), m_web.home);
    EXPECT_EQ(FileBytes(m_web.web + "guest.html"), "<html><body>Guest Book</body></html>");
    EXPECT_TRUE(Exists("guest.gif"));
    EXPECT_FALSE(Offers(*m_adder, 2005));

    // Removing the module asks the module question and, file by file, whether to keep it.
    Tree().SelectItem(guest);
    // The answers are scripted before the command, in the order of the questions: first the
    // removal itself, then the one extra file of the package.
    m_requests.Script()
        .Answer<CRemovePagesRequest>(RemovePages::Remove)
        .Answer<CKeepPackageFileRequest>(PackageFile::Delete);
    EXPECT_TRUE(m_adder->OnRemovePage().ok());
    ASSERT_EQ(m_requests.Made().Count(), 2u);
    EXPECT_TRUE(m_requests.Made().Made<CRemovePagesRequest>(0)->module);
    // Only the extra file is put to the user. The page file guest.html is deleted without a
    // question of its own, which is why exactly two requests are counted.
    EXPECT_EQ(m_requests.Made().Made<CKeepPackageFileRequest>(1)->file, "guest.gif");
    EXPECT_EQ(Tree().FindPageOfType(2005), nullptr);
    EXPECT_FALSE(Exists("guest.html"));
    EXPECT_FALSE(Exists("guest.gif"));
    EXPECT_TRUE(Offers(*m_adder, 2005));
}

// Removing products takes widgets with it, since widgets is its child. Besides the files an entry
// names, the images derived from the page's base name go too, such as products_banner.gif for
// products.html; keep.gif belongs to no page and stays.
TEST_F(AddPageTest, AddPageRemoveDeletesTheSubtreeAndItsFiles)
{
    for (const char* name :
         {"products.dat", "products.quib", "products_banner.gif", "products_menu.gif", "products_menuon.gif",
          "products_submenu.gif", "products_submenuon.gif", "widgets_menu.gif", "widgets.quib", "keep.gif"})
        Touch(m_web.web + name);
    m_web.products->GetPage()->SetDataFile("products.dat");
    m_web.products->GetPage()->SetCgiFile("products.quib");
    m_web.widgets->GetPage()->SetCgiFile("widgets.quib");
    Tree().SelectItem(m_web.products);
    // The start item is set on the child and not on the page being removed, so the adder must
    // clear it for any item of the deleted subtree. Otherwise the applier would hold a pointer to
    // an item that is gone.
    m_applier->SetStartItem(m_web.widgets);

    m_requests.Script().Answer<CRemovePagesRequest>(RemovePages::Remove);
    EXPECT_TRUE(m_adder->OnRemovePage().notices.empty());
    ASSERT_EQ(m_requests.Made().Count(), 1u);
    EXPECT_FALSE(m_requests.Made().Made<CRemovePagesRequest>(0)->module) << "a page, not a module";
    EXPECT_EQ(m_adder->FindPage(0, "products.html", -1), nullptr);
    EXPECT_EQ(m_adder->FindPage(0, "widgets.html", -1), nullptr);
    EXPECT_EQ(m_applier->GetStartItem(), nullptr);
    for (const char* gone : {"products.html", "products.dat", "products.quib", "products_banner.gif",
                             "products_menu.gif", "products_menuon.gif", "products_submenu.gif",
                             "products_submenuon.gif", "widgets.html", "widgets_menu.gif", "widgets.quib"})
        EXPECT_FALSE(Exists(gone)) << gone;
    for (const char* kept : {"home.html", "about.html", "keep.gif", "default.sty"})
        EXPECT_TRUE(Exists(kept)) << kept;
    EXPECT_EQ(Files(*ReadBack()), (std::vector<std::string>{"home.html", "about.html"}));
}

// A refused removal must leave the four pages, their files and the index alone. The rows share one
// web, which works only because none of them changes the tree.
TEST_F(AddPageTest, AddPageRemoveRefusals)
{
    struct Case
    {
        const char* name;
        // Holds the address of the handle, so the row reads it when it runs. For "nothing
        // selected" it points to a null handle.
        HSITEITEM* select;
        int widgetsType;
        bool asked; // whether the removal is put to the user (and answered Keep)
        std::vector<CString> texts;
    };
    HSITEITEM none = nullptr;
    const Case cases[] = {
        {"nothing selected", &none, PAGE_BLANK, false, {}},
        {"home page", &m_web.home, PAGE_BLANK, false, {"Internal Error: Home page required, can't remove."}},
        {"child of another type",
         &m_web.products,
         PAGE_LINK,
         false,
         {"This page can not be removed until child pages are moved or deleted."}},
        {"answered no", &m_web.products, PAGE_BLANK, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The type is written in every row, also to undo the row before. If PAGE_LINK remained on
        // widgets, the last row would be refused for its child and never reach the question.
        m_web.widgets->GetPage()->m_nPageType = c.widgetsType;
        Tree().SelectItem(*c.select);
        ScriptedRequests& script = m_requests.Script();
        // Only the last row gets an answer, because the others must be refused before anything is
        // asked. The request count below checks that.
        if (c.asked) script.Answer<CRemovePagesRequest>(RemovePages::Keep);
        const CUserResult refused = m_adder->OnRemovePage();
        EXPECT_FALSE(refused.ok());
        EXPECT_EQ(refused.Texts(), c.texts);
        EXPECT_EQ(m_requests.Made().Count(), c.asked ? 1u : 0u);
        EXPECT_EQ(Tree().GetCount(), 4);
        for (const char* name : {"home.html", "about.html", "products.html", "widgets.html"})
            EXPECT_TRUE(Exists(name));
    }
    EXPECT_FALSE(FileExists(Index()));
}

// The page may leave the tree, but a file is deleted only when its path lies inside the web
// folder.
TEST_F(AddPageTest, AddPageRemoveNeverDeletesOutsideTheWeb)
{
    // An index edited by hand or a package may name files anywhere.
    const CString outside = TempDir() + "outside/";
    ASSERT_TRUE(CreateFolder(outside));
    for (const char* name : {"page.html", "page.dat", "page.quib", "page_banner.gif", "x.web"})
        Touch(outside + name);
    // The entry leaves the web in two ways: by a relative path with ".." for the page and script
    // files, and by a full path for the data file. The banner is not named at all; its path would
    // be derived from that of the page file.
    CWebIndexPage& page = *m_web.about->GetPage();
    page.SetHtmlFile("../outside/page.html");
    page.SetDataFile(outside + "page.dat");
    page.SetCgiFile("../outside/page.quib");
    Tree().SelectItem(m_web.about);
    m_requests.Script().Answer<CRemovePagesRequest>(RemovePages::Remove);
    // The removal still succeeds. Files outside the web are passed over, not treated as an error
    // that would keep the page in the tree.
    EXPECT_TRUE(m_adder->OnRemovePage().ok());
    EXPECT_EQ(m_adder->FindPage(0, "../outside/page.html", -1), nullptr);
    for (const char* name : {"page.html", "page.dat", "page.quib", "page_banner.gif"})
        EXPECT_TRUE(FileExists(outside + name)) << name;
}

// The pages of a module are tied together by their page number and not by their place in the tree.
TEST_F(AddPageTest, AddPageRemoveKeepsLinkPagesFilesAndTakesTheModule)
{
    // A form module: the form page, its link entries elsewhere in the tree (same second type)
    // and the module index the wizard wrote.
    auto form = MakePage(PAGE_FORM, "Order", "order.html", 1);
    // The form and its link entry share number 7, though the link stands below about, outside the
    // form's subtree. The second link has number 8 and shows that a link of another module stays.
    form->m_nPageNumber = 7;
    HSITEITEM formItem = Tree().InsertItem("Order", 0, std::move(form), m_web.home);
    auto link = MakePage(PAGE_WIZARD_LINK, "Orders", "orders.html", 1);
    link->m_nPageNumber = 7;
    Tree().InsertItem("Orders", 0, std::move(link), m_web.about);
    auto other = MakePage(PAGE_WIZARD_LINK, "Other", "other.html", 1);
    other->m_nPageNumber = 8;
    Tree().InsertItem("Other", 0, std::move(other), m_web.about);
    for (const char* name : {"order.html", "orders.html", "other.html", "orderdata.txt"})
        Touch(m_web.web + name);
    {
        // This index is named after the form page: order.html gives order.web. The removal reads
        // it to learn of orderdata.txt, asks about that file and then deletes the index as well.
        CSiteTree writer(m_web.web);
        ASSERT_TRUE(writer.OpenIndexForWrite("order.web"));
        auto entry = MakePage(PAGE_FORM, "Order", "order.html", 1);
        entry->m_nLevel = 2;
        writer.WritePageEntry(*entry);
        writer.WriteBeginCopy();
        writer.WriteCopyFile("orderdata.txt");
        writer.WriteEndCopy();
        ASSERT_TRUE(writer.CloseIndexFile());
    }

    Tree().SelectItem(formItem);
    m_requests.Script()
        .Answer<CRemovePagesRequest>(RemovePages::Remove)
        .Answer<CKeepPackageFileRequest>(PackageFile::Delete);
    EXPECT_TRUE(m_adder->OnRemovePage().notices.empty());
    ASSERT_EQ(m_requests.Made().Count(), 2u);
    // The question is put as one about pages, although a module index is involved. In the package
    // test the same flag is true for a page that came from a page kind.
    EXPECT_FALSE(m_requests.Made().Made<CRemovePagesRequest>(0)->module);
    EXPECT_EQ(m_requests.Made().Made<CKeepPackageFileRequest>(1)->file, "orderdata.txt");
    EXPECT_EQ(m_adder->FindPage(0, "order.html", -1), nullptr);
    EXPECT_EQ(m_adder->FindPage(0, "orders.html", -1), nullptr) << "the module's link entry goes too";
    EXPECT_NE(m_adder->FindPage(0, "other.html", -1), nullptr);
    EXPECT_FALSE(Exists("order.html"));
    EXPECT_FALSE(Exists("order.web"));
    EXPECT_FALSE(Exists("orderdata.txt"));
    EXPECT_TRUE(Exists("orders.html")) << "a wizard's link entry never takes files";
    EXPECT_TRUE(Exists("other.html"));
}

// A menu image shows the title, so a new title makes the drawn images stale. They are deleted here
// and drawn again later, except where the page uses a custom image.
TEST_F(AddPageTest, AddPagePropertiesDeleteImagesToRedraw)
{
    for (const char* name :
         {"about_banner.gif", "about_menu.gif", "about_submenu.gif", "about_menuon.gif", "about_submenuon.gif"})
        Touch(m_web.web + name);
    // Only the menu-on image is custom, so the two menu-on files must stay while the banner and
    // the two plain menu images go.
    m_web.about->GetPage()->m_strMenuOnCustomImg = "mine.gif";
    Tree().SelectItem(m_web.about);
    m_ui.propertiesOk = TRUE;
    m_ui.newTitle = "About the Firm";
    EXPECT_TRUE(m_adder->OnPageProperties().notices.empty());
    EXPECT_EQ(m_web.about->GetText(), "About the Firm");
    EXPECT_FALSE(Exists("about_banner.gif"));
    EXPECT_FALSE(Exists("about_menu.gif"));
    EXPECT_FALSE(Exists("about_submenu.gif"));
    EXPECT_TRUE(Exists("about_menuon.gif")) << "a custom menu-on image keeps its files";
    EXPECT_TRUE(Exists("about_submenuon.gif"));
    EXPECT_TRUE(m_applier->IsModified());
    EXPECT_EQ(ReadBack()->GetChildItem(ReadBack()->GetRootItem())->GetPage()->m_strTitle, "About the Firm");

    // Cancel changes nothing.
    Touch(m_web.web + "about_banner.gif");
    // The first part deleted the banner, so it has been put back. That it is still there after the
    // cancelled dialog shows that nothing was deleted.
    m_ui.propertiesOk = FALSE;
    m_adder->OnPageProperties();
    EXPECT_TRUE(Exists("about_banner.gif"));
}

// Editing the label in the tree has the same effect as a new title in the properties: stale images
// go and the index is saved.
TEST_F(AddPageTest, AddPageRenameInTheTreeIsThePagesNewTitle)
{
    Touch(m_web.web + "about_banner.gif");
    // An empty title is refused before any work is done, so the banner is still there and no index
    // has been written.
    EXPECT_FALSE(m_adder->RenamePage(m_web.about, "").ok());
    EXPECT_TRUE(Exists("about_banner.gif"));
    EXPECT_FALSE(FileExists(Index()));

    const CUserResult renamed = m_adder->RenamePage(m_web.about, "Who We Are");
    EXPECT_TRUE(renamed.ok());
    EXPECT_TRUE(renamed.notices.empty());
    EXPECT_EQ(m_web.about->GetText(), "Who We Are");
    EXPECT_EQ(m_web.about->GetPage()->m_strTitle, "Who We Are");
    EXPECT_FALSE(Exists("about_banner.gif"));
    EXPECT_TRUE(m_applier->IsModified());
    // The index keeps the new title: a reopened web shows it.
    EXPECT_EQ(ReadBack()->GetChildItem(ReadBack()->GetRootItem())->GetPage()->m_strTitle, "Who We Are");
}

// Whether the wizard and data buttons are enabled depends on the selected page's type and on its
// parent's. A search page below a search page, or a discussion below a discussion, is a part of
// its parent, and the buttons work only on the parent.
TEST_F(AddPageTest, AddPageButtonStates)
{
    struct Case
    {
        const char* name;
        int type, parentType;
        BOOL wizard, data;
    };
    const Case cases[] = {
        {"search", PAGE_SEARCH, PAGE_BLANK, TRUE, FALSE},
        {"search under search", PAGE_SEARCH, PAGE_SEARCH, FALSE, FALSE},
        {"form", PAGE_FORM, PAGE_BLANK, TRUE, FALSE},
        {"store", PAGE_STORE, PAGE_BLANK, TRUE, TRUE},
        {"discussion", PAGE_DISCUSSION, PAGE_BLANK, FALSE, TRUE},
        {"discussion under discussion", PAGE_DISCUSSION, PAGE_DISCUSSION, FALSE, FALSE},
        {"blank", PAGE_BLANK, PAGE_BLANK, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Widgets is the child of products, so these two types are the whole input of a row. Both
        // are set again each time, which keeps the rows independent.
        m_web.products->GetPage()->m_nPageType = c.parentType;
        m_web.widgets->GetPage()->m_nPageType = c.type;
        Tree().SelectItem(m_web.widgets);
        EXPECT_EQ(m_adder->CanRunWizard(), c.wizard);
        EXPECT_EQ(m_adder->CanEditData(), c.data);
    }
    Tree().SelectItem(m_web.home);
    EXPECT_FALSE(m_adder->CanRunWizard());
    EXPECT_FALSE(m_adder->CanEditData());
}

// Running a wizard over a page that exists could replace its contents, so the user is asked first.
// Skip must leave the wizard closed.
TEST_F(AddPageTest, AddPageWizardOnAnExistingPageAsksFirst)
{
    m_web.widgets->GetPage()->m_nPageType = PAGE_SEARCH;
    Tree().SelectItem(m_web.widgets);
    m_ui.wizard = WizardResult::Finish;
    m_requests.Script().Answer<CWizardOverwriteRequest>(WizardOverwrite::Skip);
    EXPECT_FALSE(m_adder->OnWizard().ok());
    EXPECT_EQ(m_requests.Made().Count(), 1u);
    EXPECT_TRUE(m_ui.wizardTypes.empty());

    m_requests.Script().Answer<CWizardOverwriteRequest>(WizardOverwrite::Run);
    // The mark is cleared so that the 1 found below can only come from the second run.
    m_web.widgets->GetPage()->m_nDirty = 0;
    EXPECT_TRUE(m_adder->OnWizard().ok());
    // The count is 1 again and not 2: asking for the script starts a new list of requests, so each
    // part of a test counts only its own.
    EXPECT_EQ(m_requests.Made().Count(), 1u);
    EXPECT_EQ(m_ui.wizardTypes, std::vector<int>{PAGE_SEARCH});
    EXPECT_EQ(m_web.widgets->GetPage()->m_nDirty, 1);
    EXPECT_EQ(m_applier->GetStartItem(), m_web.widgets);
    EXPECT_TRUE(FileExists(Index()));
}

// A package with a wizard link page needs the admin home, so the adder brings that package in
// first, from the admin kind in the list. The discussion itself goes where the user chose.
TEST_F(AddPageTest, AddPageKindWithWizardPagesBringsTheAdminPagesFirst)
{
    // The admin home is a kind of its own. It has to be in the list although the combo never shows
    // it, because the adder takes the package from there.
    MakeKind(PAGE_ADMIN_HOME, "admin", {{PAGE_ADMIN_HOME, "Administration", "admin.html", 2}});
    MakeKind(PAGE_DISCUSSION, "forum",
             {{PAGE_DISCUSSION, "Forum", "forum.html", 2}, {PAGE_WIZARD_LINK, "Forum Admin", "forumadmin.html", 2}});
    m_adder->FillPageTypeCombo();
    EXPECT_FALSE(Offers(*m_adder, PAGE_ADMIN_HOME)) << "the admin home is never offered";
    EXPECT_TRUE(Offers(*m_adder, PAGE_DISCUSSION));

    m_adder->SetComboType(PAGE_DISCUSSION);
    m_ui.place = PLACE_HOME;
    EXPECT_EQ(m_adder->OnAddPage().Texts(), std::vector<CString>{});
    EXPECT_EQ(ParentOf("admin.html"), m_web.home);
    EXPECT_EQ(ParentOf("forum.html"), m_web.home);
    HSITEITEM admin = m_adder->FindPage(0, "admin.html", -1);
    ASSERT_NE(admin, nullptr);
    EXPECT_NE(m_adder->FindPage(0, "forumadmin.html", -1), nullptr);
    EXPECT_TRUE(Exists("admin.html"));
    EXPECT_TRUE(Exists("forum.html"));
    EXPECT_EQ(m_ui.wizardTypes, std::vector<int>{PAGE_DISCUSSION}) << "the new page's wizard runs";
    EXPECT_FALSE(Offers(*m_adder, PAGE_DISCUSSION));

    // The next kind with wizard pages finds the admin home there and adds no second one.
    MakeKind(2004, "poll", {{2004, "Poll", "poll.html", 2}, {PAGE_WIZARD_LINK, "Poll Admin", "polladmin.html", 2}});
    // This kind was made after the combo was filled. The adder still finds it, as it looks in the
    // shared list and not in the combo entries.
    m_adder->SetComboType(2004);
    EXPECT_EQ(m_adder->OnAddPage().Texts(), std::vector<CString>{});
    int admins = 0;
    // The comparison adds 1 for each admin home in the tree, so a second one would give 2.
    for (HSITEITEM i = Tree().GetRootItem(); i; i = Tree().GetNextItemDepthFirst(i))
        admins += i->GetPage()->m_nPageType == PAGE_ADMIN_HOME;
    EXPECT_EQ(admins, 1);
    EXPECT_NE(m_adder->FindPage(0, "polladmin.html", -1), nullptr);
}

// After a form wizard finishes, the adder reads the module from the index named after the page.
// The wizard here is only an answer, so that index is written before the command.
TEST_F(AddPageTest, AddPageFormWizardFinishReadsTheModuleBack)
{
    MakeKind(PAGE_WIZARD_2015, "mail", {{PAGE_WIZARD_2015, "Mail", "mail.html", 2}});
    // What the form wizard writes: the module's pages in an index named after the form page.
    WritePackage(m_web.web, "order.web",
                 {{PAGE_FORM, "Order", "order.html", 2}, {PAGE_FORM, "Order Thanks", "orderthanks.html", 3}});
    m_adder->SetComboType(PAGE_FORM);
    m_ui.place = PLACE_HOME;
    m_ui.title = "Order";
    // The base name must match order.web, where the module is read from. The file order.html is
    // deliberately absent: a file of that name would make the adder refuse the new page.
    m_ui.baseName = "order";
    m_ui.wizard = WizardResult::Finish;
    const int before = Tree().GetCount();
    EXPECT_EQ(m_adder->OnAddPage().Texts(), std::vector<CString>{});
    EXPECT_EQ(m_ui.wizardTypes, std::vector<int>{PAGE_FORM});
    // The three are order.html, orderthanks.html and mail.html. The entry made from the dialog is
    // not counted beside the module's own order.html, so a duplicate would give 4.
    EXPECT_EQ(Tree().GetCount(), before + 3) << "the module's two pages and the mail package";
    HSITEITEM order = m_adder->FindPage(0, "order.html", -1);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(Tree().GetParentItem(order), m_web.home);
    EXPECT_EQ(ParentOf("orderthanks.html"), order);
    EXPECT_NE(m_adder->FindPage(0, "mail.html", -1), nullptr);
    EXPECT_TRUE(Exists("mail.html"));
    EXPECT_TRUE(m_applier->IsModified());
}

// Uses the admin package as it is installed, then builds the web, so it checks both the place of
// the admin page and what visitors get to see of it.
TEST_F(AddPageTest, AFormsAdminPageGoesUnderTheSecuredAdminHome)
{
    // Every new web has the script page its pages' scripts start from.
    Touch(m_web.web + "default.quib", "script");
    // The installation's admin home package, as shipped.
    {
        auto kind = std::make_unique<CWebPageKind>();
        kind->m_nPageType = PAGE_ADMIN_HOME;
        kind->m_strTitle = "Administration";
        kind->m_strPackageFolder = SourceDir() + "install/source/admin_20/";
        kind->m_strPackageFile = kind->m_strPackageFolder + "admin_20.web";
        m_kinds.push_back(std::move(kind));
    }
    // What the form wizard writes for a form that saves to a table: the form page and its
    // admin page, secured.
    CSiteTree writer(m_web.web);
    ASSERT_TRUE(writer.OpenIndexForWrite("kontakt.web"));
    auto form = MakePage(PAGE_FORM, "Kontakt", "kontakt.html", 1);
    form->m_nLevel = 2;
    writer.WritePageEntry(*form);
    auto admin = MakePage(PAGE_WIZARD_LINK, "Kontakt Administration", "fm_admin.html", 1);
    // The admin page has the same level as the form, yet it must not end beside it. Its type sends
    // it below the admin home, as the parent check further down shows.
    admin->m_nLevel = 2;
    admin->m_nSecure = 1;
    admin->m_strLinkParms = "p_formdb=KONTAKT";
    writer.WritePageEntry(*admin);
    ASSERT_TRUE(writer.CloseIndexFile());

    m_adder->SetComboType(PAGE_FORM);
    m_ui.place = PLACE_HOME;
    m_ui.title = "Kontakt";
    m_ui.baseName = "kontakt";
    m_ui.wizard = WizardResult::Finish;
    EXPECT_EQ(m_adder->OnAddPage().Texts(), std::vector<CString>{});

    HSITEITEM home = m_adder->FindPage(0, "admin.html", -1);
    ASSERT_NE(home, nullptr) << "the admin home page came with the form's admin page";
    EXPECT_EQ(Tree().GetParentItem(home), m_web.home);
    EXPECT_EQ(home->GetPage()->m_nPageType, PAGE_ADMIN_HOME);
    EXPECT_NE(home->GetPage()->m_nSecure, 0);
    EXPECT_EQ(home->GetPage()->m_nMenuItem, 0) << "the admin home is not in the web's menu";
    EXPECT_EQ(ParentOf("fm_admin.html"), home);
    EXPECT_EQ(ParentOf("kontakt.html"), m_web.home);
    EXPECT_TRUE(Exists("admin.html"));

    // Built with the style: no public page links to the admin pages, and they ask for a logon.
    EXPECT_EQ(m_applier->Apply(TRUE, TRUE).Texts(), std::vector<CString>{});
    for (const char* page : {"home.html", "kontakt.html"}) {
        const std::string text = Web(page);
        EXPECT_EQ(text.find("fm_admin.html"), std::string::npos) << page;
        // The text "admin.html" is also part of "fm_admin.html", so this check covers both names.
        // The one before it tells which page was linked.
        EXPECT_EQ(text.find("admin.html"), std::string::npos) << page;
    }
    for (const char* page : {"fm_admin.html", "admin.html"}) {
        const std::string text = Web(page);
        EXPECT_NE(text.find("QUIB_SECURITY"), std::string::npos) << page << text;
        const size_t at = text.find("QUIB_SECURITY");
        // The value follows 24 characters behind the start of the name, so 60 characters are
        // enough to reach it and short enough to keep an "On" from elsewhere in the page out of
        // the match.
        EXPECT_NE(text.substr(at, 60).find("On"), std::string::npos) << page << text.substr(at, 60);
    }
}

// A blank page has a file from the start and a link page has none until the style is applied.
// After Apply both must carry the menu markers.
TEST_F(AddPageTest, AddPageNewPagesTakeTheStyleAtTheNextApply)
{
    // The text "script" is what partners.quib must hold at the end: the script of a new page is
    // made from this one.
    Touch(m_web.web + "default.quib", "script");
    m_adder->SetComboType(PAGE_BLANK);
    m_ui.title = "Contact";
    m_ui.baseName = "contact";
    EXPECT_EQ(m_adder->OnAddPage().Texts(), std::vector<CString>{});
    m_adder->SetComboType(PAGE_LINK); // its wizard is the properties sheet, cancelled here
    m_ui.title = "Partners";
    m_ui.baseName = "partners";
    EXPECT_EQ(m_adder->OnAddPage().Texts(), std::vector<CString>{});
    EXPECT_EQ(m_ui.propertiesShown, 1);
    EXPECT_FALSE(Exists("partners.html")) << "only a blank page is written at once";

    EXPECT_EQ(m_applier->Apply(TRUE, FALSE).Texts(), std::vector<CString>{});
    const std::string blank = Web("contact.html");
    EXPECT_NE(blank.find("Enter your text here..."), std::string::npos) << blank;
    EXPECT_NE(blank.find("<!-- MIRVAN: MENU BEGIN -->"), std::string::npos) << blank;
    EXPECT_NE(Web("partners.html").find("<!-- MIRVAN: MENU BEGIN -->"), std::string::npos)
        << "made from the style's page";
    EXPECT_EQ(Web("partners.quib"), "script");
}

// The designer's page commands put each decision as a request of its own type, never in a box:
// each answer takes its own path.
class StructureQuietPageAdder : public AddPageTest
{
};

// The rows share one web and run in order. The first removes widgets, and the last needs products
// to be a search page, which the row before it has set, so rows cannot be moved freely.
TEST_F(StructureQuietPageAdder, EachAnswerTakesItsPath)
{
    struct Case
    {
        const char* name;
        std::function<void(ScriptedRequests&)> script; // the one decision's answer
        std::function<void(CPageAdder&)> act;
        std::function<void()> check;
    };
    // The item is declared outside the table because one lambda of a row stores it and the next
    // one reads it; both capture it by reference.
    HSITEITEM imported = nullptr;
    const Case cases[] = {
        {"remove, yes", [](ScriptedRequests& s) { s.Answer<CRemovePagesRequest>(RemovePages::Remove); },
         [&](CPageAdder& adder) {
             Tree().SelectItem(m_web.widgets);
             EXPECT_TRUE(adder.OnRemovePage().ok());
         },
         [&] { EXPECT_EQ(m_adder->FindPage(0, "widgets.html", -1), nullptr); }},
        {"remove, no", [](ScriptedRequests& s) { s.Answer<CRemovePagesRequest>(RemovePages::Keep); },
         [&](CPageAdder& adder) {
             Tree().SelectItem(m_web.about);
             EXPECT_FALSE(adder.OnRemovePage().ok());
         },
         [&] { EXPECT_NE(m_adder->FindPage(0, "about.html", -1), nullptr); }},
        {"style for an imported page, yes",
         [](ScriptedRequests& s) { s.Answer<CImportedPageStyleRequest>(ImportedPageStyle::Apply); },
         [&](CPageAdder& adder) {
             CUserResult told;
             imported = adder.AddImportedPage(m_web.home, PAGE_IMPORTED, "Mine", "mine", told);
             EXPECT_TRUE(told.notices.empty());
         },
         [&] {
             ASSERT_NE(imported, nullptr);
             // Style mode 0 means that the page takes the web's style, and 1 that it keeps its own
             // look. The answer to the request is the only difference between this row and the
             // next.
             EXPECT_EQ(imported->GetPage()->m_nStyleMode, 0);
         }},
        {"style for an imported page, no",
         [](ScriptedRequests& s) { s.Answer<CImportedPageStyleRequest>(ImportedPageStyle::KeepOwn); },
         [&](CPageAdder& adder) {
             CUserResult told;
             imported = adder.AddImportedPage(m_web.home, PAGE_IMPORTED, "Yours", "yours", told);
         },
         [&] {
             ASSERT_NE(imported, nullptr);
             EXPECT_EQ(imported->GetPage()->m_nStyleMode, 1);
             EXPECT_EQ(m_requests.Made().Made<CImportedPageStyleRequest>(0)->baseName, "yours");
         }},
        {"wizard over a finished page, no",
         [](ScriptedRequests& s) { s.Answer<CWizardOverwriteRequest>(WizardOverwrite::Skip); },
         [&](CPageAdder& adder) {
             m_web.products->GetPage()->m_nPageType = PAGE_SEARCH;
             Tree().SelectItem(m_web.products);
             EXPECT_FALSE(adder.OnWizard().ok());
         },
         [&] { EXPECT_TRUE(m_ui.wizardTypes.empty()); }},
        {"wizard over a finished page, yes",
         [](ScriptedRequests& s) { s.Answer<CWizardOverwriteRequest>(WizardOverwrite::Run); },
         [&](CPageAdder& adder) {
             Tree().SelectItem(m_web.products);
             adder.OnWizard();
         },
         [&] { EXPECT_EQ(m_ui.wizardTypes, std::vector<int>{PAGE_SEARCH}); }},
    };
    // The wizard answers Cancel in each row. The rows look only at whether it was opened, which
    // the fake records before its answer matters.
    m_ui.wizard = WizardResult::Cancel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.script(m_requests.Script());
        // Each row gets a new adder, so no state of one command reaches the next. It works on the
        // same tree, applier and dialogs as m_adder, which is why the checks can use m_adder to
        // look for pages.
        CPageAdder adder(Tree(), *m_applier, m_ui, m_requests);
        c.act(adder);
        // Exactly one request is expected in every row: none would mean that the decision was
        // taken without the user, two that it was asked twice.
        EXPECT_EQ(m_requests.Made().Count(), 1u);
        c.check();
    }
}

// What a command told before it opens a dialog reaches the user before the dialog, not after
// it: the file a package could not bring is told before the new page's wizard opens.
TEST_F(AddPageTest, AddPageToldBeforeTheWizardReachesTheUserFirst)
{
    MakeGuestKind();
    // The package names a file its folder lacks.
    {
        // Writes the index again at the path the kind already points to, now with lost.gif in its
        // copy block. No file of that name is made, so the copy of this one file must fail while
        // guest.gif still arrives.
        const CString folder = TempDir() + "source/guest_20/";
        WritePackage(folder, "guest_20.web", {{2005, "Guest Book", "guest.html", 2}}, {"guest.gif", "lost.gif"});
    }
    m_adder->FillPageTypeCombo();
    m_adder->SetComboType(2005);
    m_ui.place = PLACE_HOME;
    m_ui.wizard = WizardResult::Finish;
    const CUserResult added = m_adder->OnAddPage();
    // A missing extra file does not fail the command. The page is added and its wizard runs; the
    // loss is only told.
    EXPECT_TRUE(added.ok());
    EXPECT_EQ(m_ui.wizardTypes, std::vector<int>{2005});
    ASSERT_EQ(m_requests.toldBeforeDialog.size(), 1u);
    // Find returns -1 when the text does not occur, so this asks that the message names the file.
    // The ASSERT before it makes element 0 valid to read.
    EXPECT_NE(m_requests.toldBeforeDialog[0].Find("lost.gif"), -1) << m_requests.toldBeforeDialog[0];
    EXPECT_TRUE(added.notices.empty()) << "told once, before the wizard";
    EXPECT_TRUE(Exists("guest.gif"));
    EXPECT_FALSE(Exists("lost.gif"));
}

} // namespace
