// One category record as the category dialog reads and writes it, and where a chosen image goes.

#include "store/CategoryProperties.h"
#include "tests/storetables/StoreTablesTestSupport.h"

namespace {

// Checks that a category record is found by id, read into its properties and written back, and
// that a chosen image path is sorted by the web folder and its extension. The fixture gives each
// test a fresh st_category table with a parent, 4, and its child, 5. The record test reads both
// before it changes them, then lets an outside DBF reader show what was stored. The image test
// needs only path strings and no record.
class CatalogCategoryRecord : public StoreWebTest
{
protected:
    void SetUp() override
    {
        StoreWebTest::SetUp();
        Create("st_category.dbf");
        // The values follow the table's column order, so the "2" after the name is the subcategory
        // switch. Boots gives six of the nine values and leaves its description, banner and icon
        // empty.
        Append("st_category.dbf", {{"4", "0", "Shoes", "2", "3", "4", "All our shoes", "shoes.gif", "shoe.jpg"},
                                   {"5", "4", "Boots", "", "1", "7"}});
    }
};

TEST_F(CatalogCategoryRecord, ReadsAndWritesTheRecord)
{
    const CString path = Db() + "st_category.dbf";
    CategoryProperties shoes;
    ASSERT_TRUE(ReadCategoryProperties(path, 4, shoes));
    EXPECT_EQ(shoes.name, "Shoes");
    EXPECT_EQ(shoes.description, "All our shoes");
    EXPECT_EQ(shoes.banner, "shoes.gif");
    EXPECT_EQ(shoes.icon, "shoe.jpg");
    EXPECT_EQ(shoes.columns, 3);
    EXPECT_TRUE(shoes.subcategories);
    EXPECT_EQ(shoes.subColumns, 4);
    EXPECT_EQ(shoes.parentText, "0");

    // An empty switch reads as not enabled: the subcategory columns are not read then.
    CategoryProperties boots;
    ASSERT_TRUE(ReadCategoryProperties(path, 5, boots));
    EXPECT_FALSE(boots.subcategories);
    // The record holds 7 here, but the value is dropped because the switch is off. Writing boots
    // back therefore stores 0.
    EXPECT_EQ(boots.subColumns, 0);

    boots.name = "Winter Boots";
    boots.description = "Warm\r\nand dry";
    boots.icon = "images/boot.gif";
    boots.columns = 50;
    ASSERT_TRUE(WriteCategoryProperties(path, 5, boots));
    // Switching subcategories off on write stores '1' in place of '2' but keeps the column count:
    // Shoes still has 4 below.
    shoes.subcategories = false;
    ASSERT_TRUE(WriteCategoryProperties(path, 4, shoes));
    EXPECT_EQ(Python("import dbfread\n"
                     "for r in dbfread.DBF('" +
                     std::string(path.str()) +
                     "'):\n"
                     "    print(repr(list(r.values())))\n"),
              "[0, None, 'Product Category', '1', 1, 0, None, '', '']\n"
              "[4, 0, 'Shoes', '1', 3, 4, 'All our shoes', 'shoes.gif', 'shoe.jpg']\n"
              "[5, 4, 'Winter Boots', '1', 50, 0, 'Warm\\r\\nand dry', '', 'images/boot.gif']\n");

    // No record has id 9, so both calls must return false, and the write must not append one.
    CategoryProperties none;
    EXPECT_FALSE(ReadCategoryProperties(path, 9, none));
    EXPECT_FALSE(WriteCategoryProperties(path, 9, none));
    EXPECT_FALSE(ReadCategoryProperties(TempDir() + "nothere/st_category.dbf", 4, none));
}

TEST_F(CatalogCategoryRecord, ChosenImagesGoWhereThePageFindsThem)
{
    const CString web = "/home/ann/Tradewyn/shop/";
    struct Case
    {
        const char* chosen;
        StoreImagePlace place;
        const char* reference;
    } cases[] = {
        {"/home/ann/Tradewyn/shop/logo.gif", StoreImagePlace::kInWeb, "logo.gif"},
        {"/home/ann/Tradewyn/SHOP/Logo.JPEG", StoreImagePlace::kInWeb, "Logo.JPEG"},
        // A file in a subfolder keeps its folder: the bare name would point at nothing.
        {"/home/ann/Tradewyn/shop/images/boot.jpg", StoreImagePlace::kInWeb, "images/boot.jpg"},
        // A folder that only starts like the web's is outside it.
        {"/home/ann/Tradewyn/shop2/boot.jpg", StoreImagePlace::kOutside, "boot.jpg"},
        {"/tmp/pictures/banner.GIF", StoreImagePlace::kOutside, "banner.GIF"},
        {"/home/ann/Tradewyn/shop/picture.bmp", StoreImagePlace::kRefused, ""},
        {"/tmp/gif", StoreImagePlace::kRefused, ""},
    };
    for (const Case& c : cases) {
        // The old text shows that a refused image clears the reference and does not just leave it
        // as it was.
        CString reference = "old";
        EXPECT_EQ(PlaceStoreImage(web, c.chosen, reference), c.place) << c.chosen;
        EXPECT_EQ(reference, c.reference) << c.chosen;
    }
}

} // namespace
