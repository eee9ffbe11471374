// The catalogue tree's commands without a window: add, rename, drag-move and delete with the
// cascade, each checked in the tables as an outside reader sees them.

#include <algorithm>
#include <functional>

#include "store/CatalogTree.h"
#include "tests/storetables/StoreTablesTestSupport.h"

namespace {

// Runs the commands of CCatalogTree on real tables and checks the result from several sides: the
// tree in memory, written as text by Shape and Paths, the table files, read through Python by
// Tables, and a second tree built anew from those files. Commands write to the tables as they go,
// so each command case gets restored tables and a new tree. Items and category ids are different
// numbers; Item turns an id into the item that Select, Move and CommitLabel take. The question a
// delete may raise is answered beforehand through ScriptedRequests.
class CatalogTree : public StoreWebTest
{
protected:
    void SetUp() override
    {
        StoreWebTest::SetUp();
        Create("st_category.dbf", true);
        Create("st_products.dbf");
        // Kids comes before its parent Wool (deferred); Lost's parent is not there (orphan);
        // Boot sits under Boots, a name that holds its own.
        Append("st_category.dbf", {{"0", "", "Store"},
                                   {"1", "0", "Shoes"},
                                   {"2", "1", "Boots"},
                                   {"3", "0", "Hats"},
                                   {"5", "6", "Kids"},
                                   {"6", "3", "Wool"},
                                   {"4", "2", "Sandals"},
                                   {"7", "99", "Lost"},
                                   {"8", "2", "Boot"}});
        Append("st_products.dbf",
               {{"10", "2", "Ranger"}, {"11", "4", "Beach"}, {"12", "0", "Gift card"}, {"13", "3", "Cap"}});
    }

    // The tree as text: name(id/image)[children].
    // `byId` orders siblings by id (the table's order may differ from the tree's after changes).
    static std::string Shape(const CCatalogTree& tree, bool byId = false)
    {
        // Kept in a std::function because the lambda calls itself by name, and captured by
        // reference because the name is still being set up at that point.
        std::function<std::string(int)> show = [&](int item) {
            // A copy of the item, so sorting its children for byId leaves the tree as it was.
            CCatalogTree::Item it = tree.GetItem(item);
            if (byId)
                std::sort(it.children.begin(), it.children.end(),
                          [&](int a, int b) { return tree.GetItem(a).id < tree.GetItem(b).id; });
            // Boots with id 2 and image 4 becomes Boots(2/4), followed by its children in
            // brackets: Boots(2/4)[Sandals(4/4) Boot(8/4)].
            std::string out =
                std::string(it.text.str()) + "(" + std::to_string(it.id) + "/" + std::to_string(it.image) + ")";
            if (it.children.empty()) return out;
            out += "[";
            for (size_t i = 0; i < it.children.size(); ++i)
                out += (i ? " " : "") + show(it.children[i]);
            return out + "]";
        };
        return show(CCatalogTree::kRoot);
    }
    // Pairs the two lists by index, so they must match in length and order. The orphan Lost has no
    // path and therefore no line.
    static std::string Paths(const CCatalogTree& tree)
    {
        std::string out;
        for (size_t i = 0; i < tree.GetPaths().size(); ++i)
            out += std::string(tree.GetIds()[i].str()) + "=" + tree.GetPaths()[i].str() + "\n";
        return out;
    }
    // Records come in file order, not tree order: a move shows as a changed parent on the same
    // line and a new category as a last line. A blank parent prints as None. dbfread passes over
    // records marked deleted, so marked and packed records look the same here.
    std::string Tables()
    {
        return Python("import dbfread\n"
                      "for r in dbfread.DBF('" +
                      std::string((Db() + "st_category.dbf").str()) +
                      "'):\n"
                      "    print(r['ID'], r['PARENTID'], r['CATNAME1'])\n"
                      "print('--')\n"
                      "for r in dbfread.DBF('" +
                      std::string((Db() + "st_products.dbf").str()) +
                      "'):\n"
                      "    print(r['ID'], r['CATEGORY'], r['NAME'])\n");
    }
    // Uses EXPECT because a fatal assertion needs a function that returns nothing. An id that is
    // not in the tree is reported here and its negative item is passed on.
    static int Item(const CCatalogTree& tree, int id)
    {
        int item = tree.FindItem(id);
        EXPECT_GE(item, 0) << id;
        return item;
    }

    // What Tables gives for the untouched set-up. It must be changed together with the rows in
    // SetUp.
    const std::string kStartTables = "0 None Store\n1 0 Shoes\n2 1 Boots\n3 0 Hats\n5 6 Kids\n6 3 Wool\n4 2 Sandals\n"
                                     "7 99 Lost\n8 2 Boot\n--\n10 2 Ranger\n11 4 Beach\n12 0 Gift card\n13 3 Cap\n";
};

TEST_F(CatalogTree, BuildsFromTheTableWithDeferredParentsAndOrphans)
{
    CCatalogTree tree(Web(), UnansweredRequests());
    // Image 0 is the root, 1 a top-level category, 4 one below another category and 3 an orphan.
    // Siblings stand in table order, not name order: Shoes before Hats, Sandals before Boot.
    EXPECT_EQ(Shape(tree), "Store(0/0)[Shoes(1/1)[Boots(2/4)[Sandals(4/4) Boot(8/4)]] Hats(3/1)[Wool(6/4)[Kids(5/4)]] "
                           "Lost(7/3)]");
    EXPECT_EQ(tree.GetNextId(), 9);
    EXPECT_EQ(tree.GetSelection(), CCatalogTree::kRoot);
    ASSERT_EQ(tree.GetProducts().size(), 1u) << "the root lists the products filed under 0";
    EXPECT_EQ(tree.GetProducts()[0][0], "Gift card");
    // Selecting replaces the product list with the category's own products. Beach is filed under
    // Sandals, below Boots, and does not show up here.
    tree.Select(Item(tree, 2));
    ASSERT_EQ(tree.GetProducts().size(), 1u);
    EXPECT_EQ(tree.GetProducts()[0][kProductIdColumn], "10");

    // A table that cannot be read leaves the root alone, and adding writes nothing.
    CCatalogTree none(TempDir() + "noweb/", UnansweredRequests());
    EXPECT_EQ(Shape(none), "Product Categories(0/0)");
    // The outcome tells the caller that nothing was stored, and the shape is checked again because
    // a node without a record must not appear.
    EXPECT_EQ(none.DoCommand(CCatalogTree::kAdd).outcome, CCatalogTree::kTableUnavailable);
    EXPECT_EQ(Shape(none), "Product Categories(0/0)");
}

TEST_F(CatalogTree, CommandsChangeTheTablesAndTheTree)
{
    // The decisions of the case's tree, made anew for each case.
    std::unique_ptr<ScriptedRequests> requests;
    struct Case
    {
        const char* what;
        // The cases that deal with questions capture requests by reference: it is still null when
        // the cases are listed, and the loop below fills it before each run.
        std::function<void(CCatalogTree&)> run;
        std::string shape; // empty: as it was
        // Empty stands for kStartTables, so a case that expects no change still has its tables
        // checked.
        std::string tables;
        std::string paths; // empty: not checked
    } cases[] = {
        {"add with the root selected: a top-level category with the next id",
         [](CCatalogTree& t) {
             // The record is stored before the label is edited. This case commits no label, and
             // the table still ends up with a complete category 9 called New Category.
             CCatalogTree::Result r = t.DoCommand(CCatalogTree::kAdd);
             EXPECT_EQ(r.outcome, CCatalogTree::kEditLabel);
             EXPECT_TRUE(r.told.notices.empty());
             // The new item becomes the selected one, ready for its label to be edited.
             EXPECT_EQ(t.GetSelection(), r.item);
             EXPECT_EQ(t.GetNextId(), 10);
         },
         "Store(0/0)[Shoes(1/1)[Boots(2/4)[Sandals(4/4) Boot(8/4)]] Hats(3/1)[Wool(6/4)[Kids(5/4)]] Lost(7/3) "
         "New Category(9/1)]",
         "0 None Store\n1 0 Shoes\n2 1 Boots\n3 0 Hats\n5 6 Kids\n6 3 Wool\n4 2 Sandals\n7 99 Lost\n8 2 Boot\n"
         "9 0 New Category\n--\n10 2 Ranger\n11 4 Beach\n12 0 Gift card\n13 3 Cap\n",
         ""},
        {"add below Boots, then name it",
         [](CCatalogTree& t) {
             // kAddBelow takes the selected category as the parent, so the selection comes first.
             // The new record gets parent 2 and its node image 4, where the add at the root gave 0
             // and 1.
             t.Select(Item(t, 2));
             CCatalogTree::Result r = t.DoCommand(CCatalogTree::kAddBelow);
             ASSERT_EQ(r.outcome, CCatalogTree::kEditLabel);
             // Renames the record that the add has just written. Its path goes to the end of the
             // list, after that of Kids, which was deferred when the tree was built.
             EXPECT_TRUE(t.CommitLabel(r.item, "Wellies"));
         },
         "Store(0/0)[Shoes(1/1)[Boots(2/4)[Sandals(4/4) Boot(8/4) Wellies(9/4)]] Hats(3/1)[Wool(6/4)[Kids(5/4)]] "
         "Lost(7/3)]",
         "0 None Store\n1 0 Shoes\n2 1 Boots\n3 0 Hats\n5 6 Kids\n6 3 Wool\n4 2 Sandals\n7 99 Lost\n8 2 Boot\n"
         "9 2 Wellies\n--\n10 2 Ranger\n11 4 Beach\n12 0 Gift card\n13 3 Cap\n",
         "1=Shoes\n2=Shoes;Boots\n3=Hats\n6=Hats;Wool\n4=Shoes;Boots;Sandals\n8=Shoes;Boots;Boot\n5=Hats;Wool;Kids\n"
         "9=Shoes;Boots;Wellies\n"},
        {"rename a category whose name is part of its parent's: only its own place in the paths changes",
         [](CCatalogTree& t) {
             // Boot is also the start of Boots. Replacing the text throughout Shoes;Boots;Boot
             // would give Shoes;Clogs;Clog, so the change has to go by level and yield
             // Shoes;Boots;Clog.
             t.Select(Item(t, 8));
             EXPECT_EQ(t.DoCommand(CCatalogTree::kRename).outcome, CCatalogTree::kEditLabel);
             EXPECT_TRUE(t.CommitLabel(Item(t, 8), "Clog"));
         },
         "Store(0/0)[Shoes(1/1)[Boots(2/4)[Sandals(4/4) Clog(8/4)]] Hats(3/1)[Wool(6/4)[Kids(5/4)]] Lost(7/3)]",
         "0 None Store\n1 0 Shoes\n2 1 Boots\n3 0 Hats\n5 6 Kids\n6 3 Wool\n4 2 Sandals\n7 99 Lost\n8 2 Clog\n--\n"
         "10 2 Ranger\n11 4 Beach\n12 0 Gift card\n13 3 Cap\n",
         "1=Shoes\n2=Shoes;Boots\n3=Hats\n6=Hats;Wool\n4=Shoes;Boots;Sandals\n8=Shoes;Boots;Clog\n5=Hats;Wool;Kids\n"},
        {"rename a parent: the paths below it follow",
         [](CCatalogTree& t) { EXPECT_TRUE(t.CommitLabel(Item(t, 1), "Footwear")); },
         "Store(0/0)[Footwear(1/1)[Boots(2/4)[Sandals(4/4) Boot(8/4)]] Hats(3/1)[Wool(6/4)[Kids(5/4)]] Lost(7/3)]",
         "0 None Store\n1 0 Footwear\n2 1 Boots\n3 0 Hats\n5 6 Kids\n6 3 Wool\n4 2 Sandals\n7 99 Lost\n8 2 Boot\n--\n"
         "10 2 Ranger\n11 4 Beach\n12 0 Gift card\n13 3 Cap\n",
         "1=Footwear\n2=Footwear;Boots\n3=Hats\n6=Hats;Wool\n4=Footwear;Boots;Sandals\n8=Footwear;Boots;Boot\n"
         "5=Hats;Wool;Kids\n"},
        {"renaming to nothing or to the same name keeps the record",
         [](CCatalogTree& t) {
             // False means that nothing was renamed. The empty expectations of this case then hold
             // both the tree and the tables to their start state.
             EXPECT_FALSE(t.CommitLabel(Item(t, 2), ""));
             EXPECT_FALSE(t.CommitLabel(Item(t, 2), "Boots"));
         },
         "", "", ""},
        {"a name longer than the field is stored and shown cut alike",
         [](CCatalogTree& t) {
             // Sixty characters go in and 48 are kept. If the tree went on showing all sixty, it
             // would differ from the tree built anew from the table at the end of the case.
             EXPECT_TRUE(t.CommitLabel(Item(t, 3), CString(std::string(60, 'x').c_str())));
             EXPECT_EQ(t.GetItem(Item(t, 3)).text.GetLength(), 48);
         },
         "Store(0/0)[Shoes(1/1)[Boots(2/4)[Sandals(4/4) Boot(8/4)]] " + std::string(48, 'x') +
             "(3/1)[Wool(6/4)[Kids(5/4)]] Lost(7/3)]",
         "0 None Store\n1 0 Shoes\n2 1 Boots\n3 0 " + std::string(48, 'x') +
             "\n5 6 Kids\n6 3 Wool\n4 2 Sandals\n7 99 Lost\n8 2 Boot\n--\n10 2 Ranger\n11 4 Beach\n12 0 Gift card\n"
             "13 3 Cap\n",
         ""},
        {"drag Boots onto Hats: it goes with everything under it, in name order",
         [](CCatalogTree& t) { EXPECT_TRUE(t.Move(Item(t, 2), Item(t, 3))); },
         "Store(0/0)[Shoes(1/1) Hats(3/1)[Boots(2/4)[Sandals(4/4) Boot(8/4)] Wool(6/4)[Kids(5/4)]] Lost(7/3)]",
         "0 None Store\n1 0 Shoes\n2 3 Boots\n3 0 Hats\n5 6 Kids\n6 3 Wool\n4 2 Sandals\n7 99 Lost\n8 2 Boot\n--\n"
         "10 2 Ranger\n11 4 Beach\n12 0 Gift card\n13 3 Cap\n",
         "1=Shoes\n3=Hats\n2=Hats;Boots\n4=Hats;Boots;Sandals\n8=Hats;Boots;Boot\n6=Hats;Wool\n5=Hats;Wool;Kids\n"},
        {"drag the orphan onto the root: a top-level category with a path",
         [](CCatalogTree& t) { EXPECT_TRUE(t.Move(Item(t, 7), CCatalogTree::kRoot)); },
         "Store(0/0)[Lost(7/1) Shoes(1/1)[Boots(2/4)[Sandals(4/4) Boot(8/4)]] Hats(3/1)[Wool(6/4)[Kids(5/4)]]]",
         "0 None Store\n1 0 Shoes\n2 1 Boots\n3 0 Hats\n5 6 Kids\n6 3 Wool\n4 2 Sandals\n7 0 Lost\n8 2 Boot\n--\n"
         "10 2 Ranger\n11 4 Beach\n12 0 Gift card\n13 3 Cap\n",
         "7=Lost\n1=Shoes\n2=Shoes;Boots\n4=Shoes;Boots;Sandals\n8=Shoes;Boots;Boot\n3=Hats\n6=Hats;Wool\n"
         "5=Hats;Wool;Kids\n"},
        {"drops on itself, a descendant or the present parent, and the root's, are refused",
         [](CCatalogTree& t) {
             EXPECT_FALSE(t.Move(Item(t, 1), Item(t, 1)));
             // Sandals lies below Boots, which lies below Shoes. Hanging Shoes under it would
             // close a ring of parent links and cut the branch off from the root.
             EXPECT_FALSE(t.Move(Item(t, 1), Item(t, 4)));
             // Boots is already under Shoes, so there is nothing to move and the result is false
             // as for the other refused drops.
             EXPECT_FALSE(t.Move(Item(t, 2), Item(t, 1)));
             EXPECT_FALSE(t.Move(CCatalogTree::kRoot, Item(t, 3)));
         },
         "", "", ""},
        {"delete a category with subcategories: decided first, then the cascade",
         [&](CCatalogTree& t) {
             t.Select(Item(t, 1));
             // The answer has to be there before the command, because the question comes up and is
             // settled while DoCommand runs.
             requests->Answer<CDeleteCategoryRequest>(DeleteCategory::Delete);
             EXPECT_EQ(t.DoCommand(CCatalogTree::kDelete).outcome, CCatalogTree::kDone);
             ASSERT_EQ(requests->Count(), 1u);
             if (const auto* made = requests->Made<CDeleteCategoryRequest>(0)) {
                 EXPECT_EQ(made->name, "Shoes");
                 // The counts cover the category itself and its direct children, not the whole
                 // branch: Shoes has no products of its own, though Ranger and Beach lie further
                 // down, and Boots is its one subcategory.
                 EXPECT_EQ(made->products, 0u);
                 EXPECT_EQ(made->subcategories, 1u);
             }
             // The selected item went with the branch, so the selection falls back to the root.
             EXPECT_EQ(t.GetSelection(), CCatalogTree::kRoot);
         },
         "Store(0/0)[Hats(3/1)[Wool(6/4)[Kids(5/4)]] Lost(7/3)]",
         "0 None Store\n3 0 Hats\n5 6 Kids\n6 3 Wool\n7 99 Lost\n--\n12 0 Gift card\n13 3 Cap\n",
         "3=Hats\n6=Hats;Wool\n5=Hats;Wool;Kids\n"},
        {"delete a category with products and subcategories, kept: nothing changes",
         [&](CCatalogTree& t) {
             t.Select(Item(t, 2));
             requests->Answer<CDeleteCategoryRequest>(DeleteCategory::Keep);
             const CCatalogTree::Result r = t.DoCommand(CCatalogTree::kDelete);
             // Its own outcome sets a delete that was decided against apart from one that was
             // carried out; the item is still the selected category.
             EXPECT_EQ(r.outcome, CCatalogTree::kKept);
             EXPECT_EQ(r.item, Item(t, 2));
             ASSERT_EQ(requests->Count(), 1u);
             if (const auto* made = requests->Made<CDeleteCategoryRequest>(0)) {
                 EXPECT_EQ(made->name, "Boots");
                 // Ranger is filed under Boots itself, and Sandals and Boot are directly below it,
                 // hence 1 and 2.
                 EXPECT_EQ(made->products, 1u);
                 EXPECT_EQ(made->subcategories, 2u);
             }
             EXPECT_EQ(t.GetSelection(), Item(t, 2));
         },
         "", "", ""},
        {"delete an empty category without subcategories: nothing asked",
         [&](CCatalogTree& t) {
             t.Select(Item(t, 5));
             EXPECT_EQ(t.DoCommand(CCatalogTree::kDelete).outcome, CCatalogTree::kDone);
             // Kids has neither products nor subcategories, so nothing else would be lost with it.
             // No answer was prepared, and the count shows that none was called for.
             EXPECT_EQ(requests->Count(), 0u);
         },
         "Store(0/0)[Shoes(1/1)[Boots(2/4)[Sandals(4/4) Boot(8/4)]] Hats(3/1)[Wool(6/4)] Lost(7/3)]",
         "0 None Store\n1 0 Shoes\n2 1 Boots\n3 0 Hats\n6 3 Wool\n4 2 Sandals\n7 99 Lost\n8 2 Boot\n--\n"
         "10 2 Ranger\n11 4 Beach\n12 0 Gift card\n13 3 Cap\n",
         ""},
        {"delete the root: everything goes and the root record comes back",
         [&](CCatalogTree& t) {
             t.Select(CCatalogTree::kRoot);
             requests->Answer<CDeleteCategoryRequest>(DeleteCategory::Delete);
             // The root record that comes back carries the default name, not the old one, so Store
             // becomes Product Category in the tree as well as in the table.
             EXPECT_EQ(t.DoCommand(CCatalogTree::kDelete).outcome, CCatalogTree::kDone);
         },
         "Product Category(0/0)", "0 None Product Category\n--\n", ""},
        {"unknown commands change nothing",
         [](CCatalogTree& t) {
             EXPECT_EQ(t.DoCommand(0).outcome, CCatalogTree::kInvalidRequest);
             EXPECT_EQ(t.DoCommand(6).outcome, CCatalogTree::kInvalidRequest);
             t.Select(Item(t, 4));
             // kProperties only reports which item is meant and writes nothing, which is why it
             // fits into a case that expects no change.
             CCatalogTree::Result r = t.DoCommand(CCatalogTree::kProperties);
             EXPECT_EQ(r.outcome, CCatalogTree::kShowProperties);
             EXPECT_EQ(r.item, Item(t, 4));
         },
         "", "", ""},
    };
    // Taken from the untouched tables before the first case runs. The test above pins down the
    // text itself; here it only serves as the state to compare with.
    const std::string startShape = Shape(CCatalogTree(Web(), UnansweredRequests()));
    std::string backup;
    // The table files are kept in memory as SetUp left them, since the cases change them in place.
    ASSERT_TRUE(ReadWholeFile(Db() + "st_category.dbf", backup));
    std::string productsBackup;
    ASSERT_TRUE(ReadWholeFile(Db() + "st_products.dbf", productsBackup));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tables go back before the tree is built, because the tree is filled from them.
        ASSERT_TRUE(WriteWholeFile(Db() + "st_category.dbf", backup));
        ASSERT_TRUE(WriteWholeFile(Db() + "st_products.dbf", productsBackup));
        // A new object for each case, so that Count starts at 0 and no answer is carried over from
        // the case before.
        requests = std::make_unique<ScriptedRequests>();
        CCatalogTree tree(Web(), *requests);
        c.run(tree);
        EXPECT_EQ(Shape(tree), c.shape.empty() ? startShape : c.shape);
        EXPECT_EQ(Tables(), c.tables.empty() ? kStartTables : c.tables);
        // The order of the lines counts. A tree as built lists paths in the order its records were
        // placed, so the deferred Kids comes last; after a move the list follows the tree from top
        // to bottom, as in the case that drags Boots onto Hats.
        if (!c.paths.empty()) {
            EXPECT_EQ(Paths(tree), c.paths);
        }
        // What the tables hold is what the tree shows when the catalogue opens again.
        EXPECT_EQ(Shape(CCatalogTree(Web(), UnansweredRequests()), true), Shape(tree, true));
        requests.reset(); // unused answers fail the case
    }
}

} // namespace
