// Hostile visitors against the store's and the discussion's script pages through tradewyn-server,
// one table of cases each: forged prices, quantities, products and option values; another
// visitor's cart lines and made-up cart ids; script in every text field; an order whose cart was
// emptied in another tab, sent twice, or with a product gone; a table locked while an order is
// written. Nothing lands that should not, nothing that landed is lost, and the order tables stay
// readable by dbfread and by the program's record editor.

#include <fcntl.h>

#include "data/RecordEditor.h"
#include "tests/runtime/QuibTestWeb.h"
#include "tests/sitepackages/SitePackagesWeb.h"

namespace {

using namespace sitepackages;

class SitePackagesHostile : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        root = std::string(TempDir().str()) + "webs";
        web = root + "/shop/";
        std::string failed = BuildWeb(web, "meadow");
        ASSERT_EQ(failed, "");
        failed = FillWeb(web);
        ASSERT_EQ(failed, "");
        port = FindFreePort();
        ASSERT_TRUE(server.Start(root, port)) << "tradewyn-server did not start";
    }

    // A request as a browser with the cookie sends it; the cart cookie it sets is kept.
    RawResponse Send(const std::string& page, const std::string& body, std::string* cookie, bool post = true,
                     const std::string& session = "")
    {
        std::string target = "/cgi-bin/isapiquib/shop/" + page;
        if (!post && !body.empty()) target += "?" + body;
        std::string request = std::string(post ? "POST " : "GET ") + target +
                              " HTTP/1.1\r\nHost: localhost:" + std::to_string(port) + "\r\nConnection: close\r\n";
        if (cookie && !cookie->empty()) request += "Cookie: cartid=" + *cookie + "\r\n";
        if (!session.empty()) request += "Cookie: " + session + "\r\n";
        if (post)
            request +=
                "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\n\r\n" + body;
        else
            request += "\r\n";
        // A script page on a busy machine may take more than a few seconds to answer.
        RawResponse r = SendRaw(port, request, kScriptAnswerWait);
        const std::string set = r.Header("Set-Cookie");
        if (cookie && set.rfind("cartid=", 0) == 0) *cookie = set.substr(7, set.find(';') - 7);
        return r;
    }
    // A form's fields with the token the web's pages carry for `session`, as its own page sends them.
    std::string WithToken(const std::string& form, const std::string& session)
    {
        const std::string page = Send("secure.html", "", nullptr, false, session).body;
        const std::string field = "name=\"QUIBTOKEN\" value=\"";
        const size_t at = page.find(field);
        return form + "&QUIBTOKEN=" + (at == std::string::npos ? std::string() : page.substr(at + field.size(), 32));
    }
    // The shop owner's session cookie ("QUIBSID=...").
    std::string AdminSession()
    {
        RawResponse r = Send("secure.html",
                             QuibForm({{"func", "logon"}, {"USERID", "admin"}, {"PASSWORD", kAdminPassword}}), nullptr);
        const std::string line = r.Header("Set-Cookie");
        return line.substr(0, line.find(';'));
    }
    std::vector<std::string> Table(const char* name) { return DbfRecords(web + "db/" + name); }
    // A cart with the shirt (size L) in it; the visitor's cookie.
    std::string ShirtCart()
    {
        std::string cookie;
        Send("st_orderview.html",
             QuibForm({{"func", "Order"}, {"p_prodid", "1"}, {"p_quantity", "1"}, {"p_opt_1", "2"}}), &cookie);
        return cookie;
    }
    std::string FirstLine(const std::string& cookie)
    {
        for (const std::string& row : Table("ST_CART.dbf"))
            if (row.find("\"CARTID\": \"" + cookie + "\"") != std::string::npos) {
                const size_t at = row.find("\"LINEID\": \"");
                return row.substr(at + 11, 16);
            }
        return "";
    }
    std::string OrderBody(const std::vector<std::pair<std::string, std::string>>& changes = {})
    {
        std::vector<std::pair<std::string, std::string>> form = {
            {"func", "Order"}, {"NAME", "Ann"}, {"EMAIL", ""}, {"ADDRESS", "1 Road"}, {"CITY", "Town"},
            {"STATE", "CA"},   {"ZIP", ""},     {"PHONE", ""}, {"p_payment", "Visa"}, {"p_shipby", "Ground"}};
        for (const auto& [name, value] : changes) {
            bool found = false;
            for (auto& field : form)
                if (field.first == name) {
                    field.second = value;
                    found = true;
                }
            if (!found) form.push_back({name, value});
        }
        return QuibForm(form);
    }

    std::string root, web;
    int port = 0;
    ServerProcess server;
};

TEST_F(SitePackagesHostile, SitePackagesForgedCartFormsLandNothing)
{
    const std::string cookie = ShirtCart();
    ASSERT_EQ(cookie.size(), 32u);
    ASSERT_EQ(Table("ST_CART.dbf").size(), 1u);
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> form;
        const char* message; // the page says why; nothing is added
    } cases[] = {
        {"quantity below one", {{"p_prodid", "2"}, {"p_quantity", "-1"}}, "Please give a quantity"},
        {"quantity zero", {{"p_prodid", "2"}, {"p_quantity", "0"}}, "Please give a quantity"},
        {"quantity too large", {{"p_prodid", "2"}, {"p_quantity", "99999"}}, "Please give a quantity"},
        {"quantity with SQL words", {{"p_prodid", "2"}, {"p_quantity", "2 or 1=1"}}, "Please give a quantity"},
        {"quantity as a float", {{"p_prodid", "2"}, {"p_quantity", "1e3"}}, "Please give a quantity"},
        {"product that does not exist", {{"p_prodid", "999"}}, "not in our catalogue"},
        {"product id with SQL words", {{"p_prodid", "1 or 1=1"}}, "not in our catalogue"},
        {"product id with quotes", {{"p_prodid", "' or ''='"}}, "not in our catalogue"},
        {"option value of another option", {{"p_prodid", "1"}, {"p_opt_1", "4"}}, "choose the product"},
        {"option value that does not exist", {{"p_prodid", "1"}, {"p_opt_1", "77"}}, "choose the product"},
        {"option value with SQL words", {{"p_prodid", "1"}, {"p_opt_1", "1 or 1=1"}}, "choose the product"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, std::string>> form = {{"func", "Order"}};
        form.insert(form.end(), c.form.begin(), c.form.end());
        std::string mine = cookie;
        RawResponse r = Send("st_orderview.html", QuibForm(form), &mine);
        EXPECT_EQ(r.status, 200) << r.body;
        EXPECT_NE(r.body.find(c.message), std::string::npos) << r.body;
        EXPECT_EQ(Table("ST_CART.dbf").size(), 1u);
    }

    // A price in the request is never taken: the hat costs what the product table says.
    std::string mine = cookie;
    RawResponse r = Send("st_orderview.html",
                         QuibForm({{"func", "Order"},
                                   {"p_prodid", "2"},
                                   {"p_quantity", "2"},
                                   {"p_price", "0.01"},
                                   {"PRICE", "0.01"},
                                   {"l_unit", "0.01"},
                                   {"p_opt_3", "3"}}),
                         &mine);
    EXPECT_NE(r.body.find(">5.50<"), std::string::npos) << r.body;
    EXPECT_NE(r.body.find(">11.00<"), std::string::npos) << r.body;
    EXPECT_EQ(r.body.find("0.01"), std::string::npos) << r.body;

    // Another visitor's lines: a second visitor names the first one's line in its own cart form
    // (to change it, to remove it) and as a cart id parameter; the first cart stays as it was.
    const std::string line = FirstLine(cookie);
    ASSERT_EQ(line.size(), 16u);
    std::string other;
    Send("st_orderview.html", QuibForm({{"func", "Order"}, {"p_prodid", "3"}}), &other);
    ASSERT_EQ(other.size(), 32u);
    ASSERT_NE(other, cookie);
    const std::vector<std::string> before = Table("ST_CART.dbf");
    Send("st_orderview.html", QuibForm({{"func", "Update"}, {"p_line_1", line}, {"p_qty_1", "50"}}), &other);
    Send("st_orderview.html", QuibForm({{"func", "Update"}, {"p_line_1", line}, {"p_remove_1", "Y"}}), &other);
    r = Send("st_orderview.html", QuibForm({{"l_cart", cookie}, {"CARTID", cookie}}), &other, false);
    EXPECT_EQ(r.body.find("Shirt"), std::string::npos) << "another visitor's cart is not shown";
    EXPECT_EQ(Table("ST_CART.dbf"), before);

    // Made-up cart ids: a well-formed one no one has, and ones that are no token.
    for (std::string forged : {std::string(32, 'a'), std::string("' or 1=1"), std::string("../../x")}) {
        SCOPED_TRACE(forged);
        std::string c = forged;
        r = Send("st_orderview.html", "", &c, false);
        EXPECT_NE(r.body.find("Your shopping cart is empty"), std::string::npos) << r.body;
        c = forged;
        r = Send("st_orderconfirm.html", OrderBody(), &c);
        EXPECT_NE(r.body.find("Your shopping cart is empty"), std::string::npos) << r.body;
    }
    EXPECT_TRUE(Table("ST_ORDER.dbf").empty());
    EXPECT_EQ(Table("ST_CART.dbf"), before);
}

// Lines put into the cart within the same second are listed, ordered and confirmed in the order
// they were put in (a line's id is random and never decides it).
TEST_F(SitePackagesHostile, SitePackagesCartListsLinesInTheOrderTheyWereAdded)
{
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> products = {
        {"Socks", {{"func", "Order"}, {"p_prodid", "3"}}},
        {"Hat", {{"func", "Order"}, {"p_prodid", "2"}, {"p_opt_3", "3"}}},
        {"Shirt", {{"func", "Order"}, {"p_prodid", "1"}, {"p_opt_1", "1"}, {"p_opt_2", "note"}}},
    };
    for (int visitor = 0; visitor < 4; ++visitor) {
        SCOPED_TRACE("visitor " + std::to_string(visitor));
        std::string cookie;
        for (const auto& [name, form] : products)
            Send("st_orderview.html", QuibForm(form), &cookie);
        ASSERT_FALSE(cookie.empty());
        for (const char* page : {"st_orderview.html", "st_orderform.html"}) {
            SCOPED_TRACE(page);
            const RawResponse r = Send(page, "", &cookie, false);
            size_t socks = r.body.find("Socks"), hat = r.body.find("Hat", socks), shirt = r.body.find("Shirt", socks);
            ASSERT_NE(socks, std::string::npos) << r.body;
            EXPECT_LT(socks, hat) << r.body;
            EXPECT_LT(hat, shirt) << r.body;
            EXPECT_NE(shirt, std::string::npos) << r.body;
        }
    }
}

TEST_F(SitePackagesHostile, SitePackagesOrdersAreWholeOrNotAtAll)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> changes;
        const char* message;
    } refused[] = {
        {"required field missing", {{"CITY", ""}}, "Please fill in: City"},
        {"payment the store does not offer", {{"p_payment", "Cash <b>"}}, "payment methods"},
        {"shipping the store does not offer", {{"p_shipby", "Pigeon"}}, "shipping methods"},
        {"e-mail that is no address", {{"EMAIL", "x\r\nBcc: all@example.com"}}, "valid e-mail"},
    };
    const std::string cookie = ShirtCart();
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        std::string mine = cookie;
        RawResponse r = Send("st_orderconfirm.html", OrderBody(c.changes), &mine);
        EXPECT_NE(r.body.find(c.message), std::string::npos) << r.body;
        EXPECT_TRUE(Table("ST_ORDER.dbf").empty());
        EXPECT_TRUE(Table("ST_ORDERITEM.dbf").empty());
        EXPECT_EQ(Table("ST_CART.dbf").size(), 1u) << "the cart is kept";
    }

    // A product that left the catalogue: nothing is ordered, the cart is given back.
    std::string mine = cookie;
    Send("st_orderview.html", QuibForm({{"func", "Order"}, {"p_prodid", "3"}}), &mine);
    {
        Code4 code;
        Data4* t = TableOpen(code, (web + "db/st_products.dbf").c_str());
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(TableGo(t, 3), 0);
        TableDelete(t);
        TableClose(t);
    }
    RawResponse r = Send("st_orderconfirm.html", OrderBody(), &mine);
    EXPECT_NE(r.body.find("no longer in our catalogue"), std::string::npos) << r.body;
    EXPECT_TRUE(Table("ST_ORDER.dbf").empty());
    EXPECT_TRUE(Table("ST_ORDERITEM.dbf").empty());
    std::vector<std::string> cart = Table("ST_CART.dbf");
    ASSERT_EQ(cart.size(), 2u);
    for (const std::string& row : cart)
        EXPECT_NE(row.find("\"ORDERID\": \"\""), std::string::npos) << row;
    // The visitor removes it on the cart page and orders twice (a double click): one order.
    r = Send("st_orderview.html", "", &mine, false);
    ASSERT_NE(r.body.find("no longer in our catalogue; please remove it"), std::string::npos) << r.body;
    Send("st_orderview.html",
         QuibForm({{"func", "Update"}, {"p_line_1", FirstLine(mine)}, {"p_qty_1", "1"}, {"p_line_2", ""}}), &mine);
    for (const std::string& row : Table("ST_CART.dbf"))
        if (row.find("\"PRODID\": 3") != std::string::npos) {
            const size_t at = row.find("\"LINEID\": \"");
            Send("st_orderview.html",
                 QuibForm({{"func", "Update"}, {"p_line_1", row.substr(at + 11, 16)}, {"p_remove_1", "Y"}}), &mine);
        }
    ASSERT_EQ(Table("ST_CART.dbf").size(), 1u);
    RawResponse first = Send("st_orderconfirm.html", OrderBody(), &mine);
    RawResponse second = Send("st_orderconfirm.html", OrderBody(), &mine);
    EXPECT_NE(first.body.find("Thank You for Your Order"), std::string::npos) << first.body;
    EXPECT_NE(second.body.find("Your shopping cart is empty"), std::string::npos) << second.body;
    EXPECT_EQ(Table("ST_ORDER.dbf").size(), 1u);
    EXPECT_EQ(Table("ST_ORDERITEM.dbf").size(), 1u);

    // The cart emptied in another tab while the order form stood open: nothing is ordered.
    mine = cookie.substr(0, 0);
    Send("st_orderview.html", QuibForm({{"func", "Order"}, {"p_prodid", "2"}, {"p_opt_3", "3"}}), &mine);
    r = Send("st_orderform.html", "", &mine, false);
    ASSERT_NE(r.body.find("Place Order"), std::string::npos) << r.body;
    Send("st_orderview.html", QuibForm({{"func", "Update"}, {"p_line_1", FirstLine(mine)}, {"p_remove_1", "Y"}}),
         &mine);
    r = Send("st_orderconfirm.html", OrderBody(), &mine);
    EXPECT_NE(r.body.find("Your shopping cart is empty"), std::string::npos) << r.body;
    EXPECT_EQ(Table("ST_ORDER.dbf").size(), 1u);
    EXPECT_EQ(Table("ST_ORDERITEM.dbf").size(), 1u);

    // The order tables open in the record editor as in dbfread.
    for (const char* table : {"ST_ORDER", "ST_ORDERITEM", "ST_CART"}) {
        Code4 code;
        CRecordEditor editor(code);
        CString why;
        ASSERT_TRUE(editor.Open((web + "db/" + table + ".dbf").c_str(), table, (web + "db/").c_str(), &why))
            << why.str();
        // Records taken out stay in the file marked deleted until it is packed.
        EXPECT_GE(static_cast<size_t>(editor.RecordCount()), Table((std::string(table) + ".dbf").c_str()).size())
            << table;
        EXPECT_TRUE(editor.Close(&why)) << why.str();
    }
}

// An option takes the values its kind allows, each once: radio buttons and lists one, check boxes
// each of theirs at most once. Price cuts of the values never take a line, or an order, below
// nothing.
TEST_F(SitePackagesHostile, SitePackagesOptionValuesAreTakenOnceAndNothingCostsLessThanNothing)
{
    // Cheaper sizes and socks with check boxes of discounts.
    ASSERT_TRUE(AppendRows(web + "db/st_option.dbf", {{"4", "3", "Discounts", "CHECKBOX"}}));
    ASSERT_TRUE(AppendRows(web + "db/st_optionval.dbf", {{"5", "4", "Plain", "-1.00"},
                                                         {"6", "4", "Sale", "-2.50"},
                                                         {"7", "1", "Sample", "-30.00"},
                                                         {"8", "4", "Gift wrap", "0.50"}}));
    std::string forty;
    for (int i = 0; i < 40; ++i)
        forty += i ? ",2" : "2";
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> form;
    } refused[] = {
        {"two sizes at once", {{"p_prodid", "1"}, {"p_opt_1", "1,2"}}},
        {"one size twice", {{"p_prodid", "1"}, {"p_opt_1", "2,2"}}},
        {"one size forty times", {{"p_prodid", "1"}, {"p_opt_1", forty}}},
        {"no size", {{"p_prodid", "1"}, {"p_opt_1", ""}}},
        {"two colours of a list", {{"p_prodid", "2"}, {"p_opt_3", "3,4"}}},
        {"one check box twice", {{"p_prodid", "3"}, {"p_opt_4", "6,6"}}},
        {"a price cut ten times", {{"p_prodid", "3"}, {"p_opt_4", "5,5,5,5,5,5,5,5,5,5"}}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        std::string cookie;
        std::vector<std::pair<std::string, std::string>> form = {{"func", "Order"}};
        form.insert(form.end(), c.form.begin(), c.form.end());
        RawResponse r = Send("st_orderview.html", QuibForm(form), &cookie);
        EXPECT_NE(r.body.find("choose the product"), std::string::npos) << r.body;
        EXPECT_TRUE(Table("ST_CART.dbf").empty());
    }
    // Check boxes each once are taken; a line whose cuts pass its price costs nothing.
    struct Priced
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> form;
        const char* price;
    } taken[] = {
        {"socks, plain and gift wrapped", {{"p_prodid", "3"}, {"p_opt_4", "5,8"}}, ">2.50<"},
        {"socks, every discount", {{"p_prodid", "3"}, {"p_opt_4", "5,6"}}, ">0.00<"},
        {"a sample shirt", {{"p_prodid", "1"}, {"p_opt_1", "7"}}, ">0.00<"},
    };
    for (const Priced& c : taken) {
        SCOPED_TRACE(c.name);
        std::string cookie;
        std::vector<std::pair<std::string, std::string>> form = {{"func", "Order"}, {"p_quantity", "3"}};
        form.insert(form.end(), c.form.begin(), c.form.end());
        RawResponse r = Send("st_orderview.html", QuibForm(form), &cookie);
        EXPECT_EQ(r.body.find("choose the product"), std::string::npos) << r.body;
        EXPECT_NE(r.body.find(c.price), std::string::npos) << r.body;
        EXPECT_EQ(r.body.find(">-"), std::string::npos) << r.body;
        r = Send("st_orderconfirm.html", OrderBody(), &cookie);
        EXPECT_NE(r.body.find("Thank You for Your Order"), std::string::npos) << r.body;
    }
    const std::vector<std::string> orders = Table("ST_ORDER.dbf");
    ASSERT_EQ(orders.size(), 3u);
    for (const std::string& row : orders) {
        EXPECT_EQ(row.find(": -"), std::string::npos) << row;
        EXPECT_NE(row.find("\"SUBTOTAL\": "), std::string::npos) << row;
    }
    for (const std::string& row : Table("ST_ORDERITEM.dbf"))
        EXPECT_EQ(row.find(": -"), std::string::npos) << row;

    // A line a cart kept from before, with a value twice or two sizes, cannot be ordered as it is.
    for (const char* options : {"2 2 2", "1 2", "5 5"}) {
        SCOPED_TRACE(options);
        const std::string cart(32, options[0] == '5' ? 'c' : options[2] == '2' ? 'a' : 'b');
        ASSERT_TRUE(AppendRows(web + "db/ST_CART.dbf", {{cart, "line000000000001", options[0] == '5' ? "3" : "1", "1",
                                                         options, "", "20260101000000", "", "0"}}));
        std::string cookie = cart;
        RawResponse r = Send("st_orderview.html", "", &cookie, false);
        EXPECT_NE(r.body.find("no longer in our catalogue"), std::string::npos) << r.body;
        r = Send("st_orderconfirm.html", OrderBody(), &cookie);
        EXPECT_EQ(r.body.find("Thank You for Your Order"), std::string::npos) << r.body;
    }
    EXPECT_EQ(Table("ST_ORDER.dbf").size(), 3u);
}

TEST_F(SitePackagesHostile, SitePackagesOrderAgainstALockedTableKeepsTheCart)
{
    std::string mine = ShirtCart();
    // The desktop program (or a stuck request) holds the order table longer than a writer waits.
    const int fd = open((web + "db/ST_ORDER.dbf").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct flock lock
    {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
    std::string out;
    RunCommand("curl -s --max-time 90 -H 'Cookie: cartid=" + mine + "' --data '" + OrderBody() +
                   "' http://127.0.0.1:" + std::to_string(port) + "/cgi-bin/isapiquib/shop/st_orderconfirm.html",
               &out);
    const std::vector<std::string> orders = Table("ST_ORDER.dbf"), lines = Table("ST_ORDERITEM.dbf");
    close(fd);
    EXPECT_NE(out.find("Our order book could not be written just now"), std::string::npos) << out;
    EXPECT_TRUE(orders.empty());
    EXPECT_TRUE(lines.empty()) << "the lines written before the order are taken out again";
    std::vector<std::string> cart = Table("ST_CART.dbf");
    ASSERT_EQ(cart.size(), 1u);
    EXPECT_NE(cart[0].find("\"ORDERID\": \"\""), std::string::npos) << cart[0];
    RawResponse r = Send("st_orderconfirm.html", OrderBody(), &mine);
    EXPECT_NE(r.body.find("Thank You for Your Order"), std::string::npos) << r.body;
    EXPECT_EQ(Table("ST_ORDER.dbf").size(), 1u);
}

TEST_F(SitePackagesHostile, SitePackagesOrderCutOffComesBackToTheCart)
{
    // What a request cut off between taking the cart's lines and writing the order leaves: the
    // line taken for an order that is not in the order table, and a line written for it.
    std::string mine = ShirtCart();
    {
        Code4 code;
        Data4* t = TableOpen(code, (web + "db/ST_CART.dbf").c_str());
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(TableGo(t, 1), 0);
        TableFieldByName(t, "ORDERID")->assign("00000000deadbeef");
        TableFieldByName(t, "CLAIMED")->assign(std::to_string(time(nullptr)).c_str());
        TableFlush(t);
        TableClose(t);
    }
    ASSERT_TRUE(
        AppendRows(web + "db/ST_ORDERITEM.dbf", {{"00000000deadbeef", "1", "1", "Shirt", "", "1", "22.50", "22.50"}}));
    // Within the minute a request may still be writing it: the line stays taken.
    RawResponse r = Send("st_orderview.html", "", &mine, false);
    EXPECT_NE(r.body.find("Your shopping cart is empty"), std::string::npos) << r.body;
    // A minute later it is back in the cart, and the line written for it is gone.
    {
        Code4 code;
        Data4* t = TableOpen(code, (web + "db/ST_CART.dbf").c_str());
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(TableGo(t, 1), 0);
        TableFieldByName(t, "CLAIMED")->assign(std::to_string(time(nullptr) - 61).c_str());
        TableFlush(t);
        TableClose(t);
    }
    r = Send("st_orderview.html", "", &mine, false);
    EXPECT_NE(r.body.find("Shirt"), std::string::npos) << r.body;
    EXPECT_TRUE(Table("ST_ORDERITEM.dbf").empty());
    r = Send("st_orderconfirm.html", OrderBody(), &mine);
    EXPECT_NE(r.body.find("Thank You for Your Order"), std::string::npos) << r.body;
    EXPECT_EQ(Table("ST_ORDER.dbf").size(), 1u);
    EXPECT_EQ(Table("ST_ORDERITEM.dbf").size(), 1u);
    EXPECT_TRUE(Table("ST_CART.dbf").empty());
}

TEST_F(SitePackagesHostile, SitePackagesScriptInEveryTextFieldIsShownAsText)
{
    const std::string bad = "\"><script>alert(1)</script><img src=x onerror=alert(2)>";
    const std::string shortBad = "<script>alert(1)</script>"; // a name is at most 40 characters
    std::string mine;
    Send("st_orderview.html", QuibForm({{"func", "Order"}, {"p_prodid", "1"}, {"p_opt_1", "1"}, {"p_opt_2", bad}}),
         &mine);
    std::vector<std::pair<std::string, std::string>> fields;
    for (const char* f : {"NAME", "ADDRESS", "CITY", "STATE", "ZIP", "PHONE"})
        fields.push_back({f, bad});
    std::vector<RawResponse> pages = {Send("st_orderview.html", "", &mine, false),
                                      Send("st_orderform.html", "", &mine, false),
                                      Send("st_orderconfirm.html", OrderBody(fields), &mine)};
    std::string thread;
    RawResponse posted =
        Send("dg_topic.html",
             QuibForm({{"func", "Post"}, {"p_catid", "2"}, {"p_name", shortBad}, {"p_subject", bad}, {"p_text", bad}}),
             nullptr);
    pages.push_back(posted);
    for (const std::string& row : Table("dg_posts.dbf"))
        thread = row.substr(row.find("\"ID\": \"") + 7, 16);
    ASSERT_EQ(thread.size(), 16u) << posted.body;
    pages.push_back(Send("dg_thread.html",
                         QuibForm({{"func", "Reply"}, {"p_thread", thread}, {"p_name", shortBad}, {"p_text", bad}}),
                         nullptr));
    pages.push_back(Send("dg_main.html", "", nullptr, false));
    const std::string admin = AdminSession();
    ASSERT_EQ(admin.rfind("QUIBSID=", 0), 0u) << admin;
    pages.push_back(Send("st_admin_orders.html", "", nullptr, false, admin));
    pages.push_back(Send("dg_admin_posts.html", "", nullptr, false, admin));
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pages[i].status, 200) << pages[i].body;
        EXPECT_EQ(pages[i].body.find("<script>alert"), std::string::npos) << pages[i].body;
        EXPECT_EQ(pages[i].body.find("<img src=x"), std::string::npos) << pages[i].body;
    }
    EXPECT_NE(pages[2].body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos) << pages[2].body;
    EXPECT_NE(pages[4].body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos) << pages[4].body;
    EXPECT_NE(pages[6].body.find("Mark Shipped"), std::string::npos) << pages[6].body;
    EXPECT_NE(pages[7].body.find("value=\"Delete\""), std::string::npos) << pages[7].body;
    // What was sent is stored as it was written: the escaping is the page's, not the table's.
    std::vector<std::string> orders = Table("ST_ORDER.dbf");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_NE(orders[0].find("<script>alert(1)</script>"), std::string::npos) << orders[0];
    EXPECT_EQ(Table("dg_posts.dbf").size(), 2u);

    // Discussion posts that are not whole, or aimed at a thread or topic that is not there.
    struct Case
    {
        const char* page;
        std::vector<std::pair<std::string, std::string>> form;
        const char* message;
    } cases[] = {
        {"dg_topic.html",
         {{"func", "Post"}, {"p_catid", "2"}, {"p_name", ""}, {"p_subject", "s"}, {"p_text", "t"}},
         "Please give"},
        {"dg_topic.html",
         {{"func", "Post"}, {"p_catid", "2"}, {"p_name", "n"}, {"p_subject", ""}, {"p_text", "t"}},
         "Please give"},
        {"dg_topic.html",
         {{"func", "Post"}, {"p_catid", "2"}, {"p_name", std::string(41, 'n')}, {"p_subject", "s"}, {"p_text", "t"}},
         "Please keep"},
        {"dg_topic.html",
         {{"func", "Post"}, {"p_catid", "99"}, {"p_name", "n"}, {"p_subject", "s"}, {"p_text", "t"}},
         "not (any more)"},
        {"dg_topic.html",
         {{"func", "Post"}, {"p_catid", "2 or 1=1"}, {"p_name", "n"}, {"p_subject", "s"}, {"p_text", "t"}},
         "not (any more)"},
        {"dg_thread.html",
         {{"func", "Reply"}, {"p_thread", std::string(16, 'f')}, {"p_name", "n"}, {"p_text", "t"}},
         "not (any more)"},
        {"dg_thread.html", {{"func", "Reply"}, {"p_thread", thread}, {"p_name", "n"}, {"p_text", " "}}, "Please give"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        RawResponse r = Send(c.page, QuibForm(c.form), nullptr);
        EXPECT_NE(r.body.find(c.message), std::string::npos) << r.body;
        EXPECT_EQ(Table("dg_posts.dbf").size(), 2u);
    }
    // A GET does not post.
    Send("dg_topic.html",
         QuibForm({{"func", "Post"}, {"p_catid", "2"}, {"p_name", "n"}, {"p_subject", "s"}, {"p_text", "t"}}), nullptr,
         false);
    EXPECT_EQ(Table("dg_posts.dbf").size(), 2u);
}

TEST_F(SitePackagesHostile, SitePackagesAdminPagesAndSecureDiscussionsNeedALogon)
{
    // Without the shop owner's session the admin pages change nothing, whatever is posted.
    std::string mine = ShirtCart();
    ASSERT_NE(Send("st_orderconfirm.html", OrderBody(), &mine).body.find("Thank You"), std::string::npos);
    const std::string order = Table("ST_ORDER.dbf")[0];
    const std::string id = order.substr(order.find("\"ID\": \"") + 7, 16);
    RawResponse posted = Send(
        "dg_topic.html",
        QuibForm({{"func", "Post"}, {"p_catid", "2"}, {"p_name", "n"}, {"p_subject", "s"}, {"p_text", "t"}}), nullptr);
    ASSERT_EQ(Table("dg_posts.dbf").size(), 1u) << posted.body;
    const std::string post = Table("dg_posts.dbf")[0];
    const std::string postId = post.substr(post.find("\"ID\": \"") + 7, 16);
    struct Case
    {
        const char* page;
        std::string form;
        std::string session;
    } refused[] = {
        {"st_admin_orders.html", QuibForm({{"func", "Ship"}, {"p_id", id}}), ""},
        {"st_admin_orders.html", QuibForm({{"func", "Ship"}, {"p_id", id}}), "QUIBSID=" + std::string(32, '0')},
        {"dg_admin_posts.html", QuibForm({{"func", "Delete"}, {"p_id", postId}}), ""},
        {"dg_admin_posts.html", QuibForm({{"func", "Delete"}, {"p_id", postId}}), "QUIBSID=" + mine},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.page);
        RawResponse r = Send(c.page, c.form, nullptr, true, c.session);
        EXPECT_EQ(r.body.find("marked shipped"), std::string::npos) << r.body;
        EXPECT_EQ(r.body.find("deleted."), std::string::npos) << r.body;
    }
    EXPECT_NE(Table("ST_ORDER.dbf")[0].find("\"STATUS\": \"NEW\""), std::string::npos);
    EXPECT_EQ(Table("dg_posts.dbf").size(), 1u);
    // Logged on, a GET does nothing either; a POST does.
    const std::string admin = AdminSession();
    // A page of another origin of the site (another port here) that the logged-on owner opens
    // sends its forms with the owner's session: they change nothing.
    for (const auto& [page, form] : std::vector<std::pair<std::string, std::string>>{
             {"st_admin_orders.html", QuibForm({{"func", "Ship"}, {"p_id", id}})},
             {"dg_admin_posts.html", QuibForm({{"func", "Delete"}, {"p_id", postId}})}}) {
        RawResponse r = SendRaw(port, "POST /cgi-bin/isapiquib/shop/" + page + " HTTP/1.1\r\nHost: localhost:" +
                                          std::to_string(port) + "\r\nConnection: close\r\nCookie: " + admin +
                                          "\r\nOrigin: http://localhost:" + std::to_string(port + 1) +
                                          "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                          std::to_string(form.size()) + "\r\n\r\n" + form);
        EXPECT_EQ(r.status, 403) << page << r.body;
    }
    EXPECT_NE(Table("ST_ORDER.dbf")[0].find("\"STATUS\": \"NEW\""), std::string::npos);
    EXPECT_EQ(Table("dg_posts.dbf").size(), 1u);
    Send("st_admin_orders.html", QuibForm({{"func", "Ship"}, {"p_id", id}}), nullptr, false, admin);
    EXPECT_NE(Table("ST_ORDER.dbf")[0].find("\"STATUS\": \"NEW\""), std::string::npos);
    // Without the token the session's pages carry, a form sent with the session changes nothing.
    EXPECT_EQ(Send("st_admin_orders.html", QuibForm({{"func", "Ship"}, {"p_id", id}}), nullptr, true, admin).status,
              403);
    EXPECT_NE(Table("ST_ORDER.dbf")[0].find("\"STATUS\": \"NEW\""), std::string::npos);
    EXPECT_NE(
        Send("st_admin_orders.html", WithToken(QuibForm({{"func", "Ship"}, {"p_id", id}}), admin), nullptr, true, admin)
            .body.find("marked shipped"),
        std::string::npos);
    EXPECT_NE(Table("ST_ORDER.dbf")[0].find("\"STATUS\": \"SHIPPED\""), std::string::npos);
    EXPECT_NE(Send("dg_admin_posts.html", WithToken(QuibForm({{"func", "Delete"}, {"p_id", postId}}), admin), nullptr,
                   true, admin)
                  .body.find("1 post(s) deleted."),
              std::string::npos);
    EXPECT_TRUE(Table("dg_posts.dbf").empty());

    // With the web's security on, the discussions are for visitors who have logged on.
    std::string settings = ReadText(web + "security.ini");
    const size_t at = settings.find("SECURITY=Off");
    ASSERT_NE(at, std::string::npos) << settings;
    settings.replace(at, 12, "SECURITY=On");
    WriteWholeFile(CString((web + "security.ini").c_str()), settings);
    const std::string form =
        QuibForm({{"func", "Post"}, {"p_catid", "2"}, {"p_name", "n"}, {"p_subject", "s"}, {"p_text", "t"}});
    for (const char* page : {"dg_main.html", "dg_topic.html", "dg_thread.html"}) {
        RawResponse r = Send(page, form, nullptr);
        EXPECT_NE(r.body.find("Please <a href=\"secure.html\">log on</a>"), std::string::npos) << page << r.body;
    }
    EXPECT_TRUE(Table("dg_posts.dbf").empty());
    RawResponse r = Send("dg_topic.html", WithToken(form, admin), nullptr, true, admin);
    EXPECT_EQ(r.body.find("log on</a>"), std::string::npos) << r.body;
    EXPECT_EQ(Table("dg_posts.dbf").size(), 1u);
}

} // namespace
