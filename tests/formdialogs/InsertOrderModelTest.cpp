// The order button without windows: the settings it keeps per web, when it may finish, the four
// kinds of HTML it gives (golden), and the image it copies into the web.

#include "editor/formdialogs/InsertOrderModel.h"

#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Web() ends in a slash, so a test appends a file name straight to it. The same folder is reached
// as "shop/..." through WriteTempFile, which is how a test puts a file into the web before the
// model looks at it.
class EditorDialogsOrder : public TwTest
{
protected:
    CString Web() { return TempDir() + "shop/"; }
};

} // namespace

// Each row becomes the [Editor] section of shop.ini and is loaded into a fresh model, so nothing
// carries over from the row before. Words are matched without regard to case: "image" and "CART"
// both count. A word that is not known, such as "round", "later" or "maybe", gives 0, while the
// image name in the same row is still taken.
TEST_F(EditorDialogsOrder, SettingsReadWhatTheyUnderstandAndKeepTheRest)
{
    const struct
    {
        const char* file; // the "Editor" section's lines
        // Only one flag of each pair is listed. The loop expects the other as 1 minus it, so image
        // 1 demands text style 0, and cart 0 demands detail action 1.
        int image, cart, quantity;
        const char *text, *picture;
    } cases[] = {
        {"", 0, 0, 0, "", ""},
        {"Insert_Order Button=image\r\nInsert_Order Action=CART\r\nInsert_Order Qty=true\r\n", 1, 1, 1, "", ""},
        {"Insert_Order Button=Text\r\nInsert_Order Button Text=Buy now\r\nInsert_Order Action=Detail\r\n", 0, 0, 0,
         "Buy now", ""},
        {"Insert_Order Button=round\r\nInsert_Order Action=later\r\nInsert_Order Qty=maybe\r\n"
         "Insert_Order Button Image=buy.gif\r\n",
         0, 0, 0, "", "buy.gif"},
    };
    for (const auto& c : cases) {
        const CString file = WriteTempFile("shop/shop.ini", std::string("[Editor]\r\n") + c.file);
        CInsertOrderModel model(Web());
        model.LoadSettings(file);
        EXPECT_EQ(model.m_bImageStyle, c.image) << c.file;
        EXPECT_EQ(model.m_bTextStyle, 1 - c.image) << c.file;
        EXPECT_EQ(model.m_bCartAction, c.cart) << c.file;
        EXPECT_EQ(model.m_bDetailAction, 1 - c.cart) << c.file;
        EXPECT_EQ(model.m_bQuantity, c.quantity) << c.file;
        EXPECT_EQ(model.m_strButtonText, c.text) << c.file;
        EXPECT_EQ(model.m_strImageFile, c.picture) << c.file;
    }
    // What is saved reads back the same.
    CInsertOrderModel saved(Web());
    saved.m_strButtonText = "Add to cart";
    saved.m_strImageFile = "cart.gif";
    // The three values are image style, cart action and quantity, in that order.
    saved.TakePageState({true, true, true});
    // This is the file the loop wrote last, so it still holds "round", "later" and "maybe". The
    // save has to replace those words, not add to them, for the checks below to pass.
    const CString file = CInsertOrderModel::SettingsFile(Web(), "shop");
    EXPECT_EQ(file, Web() + "shop.ini");
    EXPECT_EQ(saved.SaveSettings(file), 1);
    // Read past the model, straight from the profile, to pin the exact spelling on disk. A change
    // that LoadSettings would also accept, such as "image" in lower case, would still fail here.
    EXPECT_EQ(GetPrivateProfileCString("Editor", "Insert_Order Button", "", file), "Image");
    EXPECT_EQ(GetPrivateProfileCString("Editor", "Insert_Order Action", "", file), "Cart");
    EXPECT_EQ(GetPrivateProfileCString("Editor", "Insert_Order Qty", "", file), "True");
    CInsertOrderModel read(Web());
    read.LoadSettings(file);
    EXPECT_EQ(read.m_bImageStyle, 1);
    EXPECT_EQ(read.m_bCartAction, 1);
    EXPECT_EQ(read.m_bQuantity, 1);
    EXPECT_EQ(read.m_strButtonText, "Add to cart");
    EXPECT_EQ(read.m_strImageFile, "cart.gif");
}

// A product is needed in both styles. Beyond that only the field the style shows counts: product
// "7" with text "Buy" and no image may finish as a text button, but the same values in image style
// may not.
TEST_F(EditorDialogsOrder, FinishNeedsAProductAndWhatTheStyleShows)
{
    const struct
    {
        const char *product, *text, *image;
        bool imageStyle;
        bool ok;
    } cases[] = {
        {"", "Buy", "b.gif", false, false}, {"7", "Buy", "", false, true}, {"7", "", "b.gif", false, false},
        {"7", "", "b.gif", true, true},     {"7", "Buy", "", true, false}, {"7", "", "", true, false},
    };
    for (const auto& c : cases) {
        CInsertOrderModel model(Web());
        model.m_strProductId = c.product;
        model.m_strButtonText = c.text;
        model.m_strImageFile = c.image;
        // The page state decides which of the two fields is required. Cart and quantity stay off
        // in every row, so the outcome rests on the product, the two fields and the style alone.
        model.TakePageState({c.imageStyle, false, false});
        EXPECT_EQ(model.CanFinish(), c.ok) << c.product << "/" << c.text << "/" << c.image << "/" << c.imageStyle;
    }
}

// Image and text controls are opposites that follow the style. The quantity control needs both
// text style and the cart action, so just the second row enables it.
TEST_F(EditorDialogsOrder, PageControlsFollowStyleAndAction)
{
    const struct
    {
        bool image, cart;
        bool imageEnabled, textEnabled, quantityEnabled;
    } cases[] = {
        {false, false, false, true, false},
        {false, true, false, true, true},
        {true, true, true, false, false},
        {true, false, true, false, false},
    };
    for (const auto& c : cases) {
        // Quantity is ticked in every row, so a disabled quantity control here comes from the
        // style or the action and not from an empty tick.
        const COrderPageState state{c.image, c.cart, true};
        EXPECT_EQ(state.ImageEnabled(), c.imageEnabled);
        EXPECT_EQ(state.TextEnabled(), c.textEnabled);
        EXPECT_EQ(state.QuantityEnabled(), c.quantityEnabled) << c.image << c.cart;
    }
}

TEST_F(EditorDialogsOrder, TheFourFormatsOnOrdinaryAndHomePages)
{
    // Two values for each of four switches give 16 blocks in one string. Quantity changes fastest
    // and the kind of page slowest. The golden file depends on that order, so reordering the loops
    // breaks the match even if the HTML is the same.
    std::string all;
    for (const bool home : {false, true}) {
        for (const bool image : {false, true}) {
            for (const bool cart : {false, true}) {
                for (const bool quantity : {false, true}) {
                    CInsertOrderModel model(Web());
                    model.m_strProductId = "1042";
                    model.m_strButtonText = "Buy now";
                    model.m_strImageFile = "buy.gif";
                    model.TakePageState({image, cart, quantity});
                    // The page being edited tells the model whether it writes for the home page.
                    // The name is in upper case here, so the golden text also fixes how that
                    // spelling is treated.
                    model.SetSourceText(home ? Web() + "HOME.html" : Web() + "products.html");
                    all += model.GetHtml().str() + "\n";
                }
            }
        }
    }
    ExpectMatchesGolden(all, FixturePath("formdialogs/order-buttons.txt"));
}

// The same values pass through two kinds of escaping. In the form they are attribute text, so &
// becomes &amp; and a quote becomes &quot;. In the link the product id is part of a query, so &
// becomes %26, = becomes %3D and a quote %22.
TEST_F(EditorDialogsOrder, ValuesCannotBreakOutOfTheirAttributes)
{
    CInsertOrderModel model(Web());
    model.m_strProductId = "7&x=\"1\"";
    model.m_strButtonText = "Buy \"now\" <b>";
    model.m_strImageFile = "my cart.gif";
    model.TakePageState({false, true, true});
    EXPECT_EQ(model.GetHtml(),
              "<form action=\"st_orderview.html\"><input type=hidden name=p_prodid.1 value=\"7&amp;x=&quot;1&quot;\">"
              "<input type=hidden name=func value=\"Order\">Qty : <input type=text name=\"p_quantity.1\" value=\"1\" "
              "size=\"2\" maxsize=\"4\"><input type=submit value=\"Buy &quot;now&quot; &lt;b&gt;\" "
              "name=\"Buy &quot;now&quot; &lt;b&gt;\"></form>");
    // The same model switches to an image link with the detail action. The src attribute is
    // written without quotes, so a plain space in "my cart.gif" would end the value early; it has
    // to come out as %20.
    model.TakePageState({true, false, false});
    EXPECT_EQ(model.GetHtml(), "<a href=\"st_prod.html?p_prodid=7%26x%3D%221%22\"><img src=my%20cart.gif></a>");
}

TEST_F(EditorDialogsOrder, BrowsedImageIsCopiedIntoTheWebButNeverOntoItself)
{
    const CString outside = WriteTempFile("pictures/cart.gif", "GIF89a-outside");
    const CString inside = WriteTempFile("shop/basket.gif", "GIF89a-inside");
    CInsertOrderModel model(Web());
    // The file is copied under its bare name, and the model keeps only that name because the page
    // refers to it inside the web. The test stops here on failure, since the checks below need the
    // copy.
    ASSERT_TRUE(model.TakeBrowsedImage(outside).ok());
    EXPECT_EQ(model.m_strImageFile, "cart.gif");
    EXPECT_EQ(ReadBytes(Web() + "cart.gif"), "GIF89a-outside");
    // Asked of the class and not of the model: the folder of the last picked file is remembered
    // outside this object, with its closing slash.
    EXPECT_EQ(CInsertOrderModel::BrowseFolder(), TempDir() + "pictures/");
    // The web's own image, chosen again: it stays as it is.
    ASSERT_TRUE(model.TakeBrowsedImage(inside).ok());
    EXPECT_EQ(model.m_strImageFile, "basket.gif");
    // Source and target are the same file here. Opening it for writing before reading it would
    // empty it, so the bytes are compared and not just the name.
    EXPECT_EQ(ReadBytes(inside), "GIF89a-inside");
    // A file that is gone leaves the image as it was.
    std::filesystem::remove(FsPath(outside));
    // The name may change only after the copy has succeeded. The model therefore still names
    // basket.gif, and the user gets one text with the full path of the lost file.
    const CUserResult gone = model.TakeBrowsedImage(outside);
    EXPECT_FALSE(gone.ok());
    EXPECT_EQ(gone.Texts(), std::vector<CString>{"Copy failed: source file not found.\n" + outside + "\n"});
    EXPECT_EQ(model.m_strImageFile, "basket.gif");
}
