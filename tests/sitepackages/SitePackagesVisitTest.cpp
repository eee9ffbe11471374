// A visitor in headless Chromium uses the Online Store and the Discussion Groups of a web built
// with the packages, through tradewyn-server (as Preview runs them) and through Apache 2.4 with
// quib-cgi (as a host runs them): two products with options into the cart, a quantity changed,
// an order with a shipping rate and a tax rate (the order tables hold exactly that order, the
// SMTP sink gets the shop's and the buyer's mail), a thread and a reply in a topic made with the
// discussion-group wizard's code, and the shop owner logged on marking the order shipped.

#include <algorithm>

#include "platform/publish/HostRules.h"
#include "tests/support/ApacheHost.h"
#include "tests/sitepackages/SitePackagesWeb.h"

namespace {

using namespace sitepackages;

// Makes a JSON string literal of the text, so CSS selectors and typed values can hold quotes:
// a[x="1"] becomes "a[x=\"1\"]". Quotes, backslashes and newlines are escaped; other bytes, UTF-8
// among them, go through as they are.
std::string J(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        // The backslash is put in front and the character itself follows at the end of the loop; a
        // newline has to skip that append, or the raw line break would land inside the JSON
        // string.
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// Each of these small builders returns one browser step as a JSON object whose first key names the
// action; Steps joins them into the script RunBrowser takes.
std::string Goto(const std::string& url)
{
    return "{\"goto\":" + J(url) + "}";
}
std::string Click(const std::string& css)
{
    return "{\"click\":" + J(css) + "}";
}
std::string Fill(const std::string& css, const std::string& v)
{
    return "{\"fill\":" + J(css) + ",\"value\":" + J(v) + "}";
}
std::string Select(const std::string& css, const std::string& v)
{
    return "{\"select\":" + J(css) + ",\"value\":" + J(v) + "}";
}
std::string Check(const std::string& css)
{
    return "{\"check\":" + J(css) + "}";
}
// The page as it stands at this step comes back in BrowserRun::dumps under this name, so the name
// has to match the one the checks look up.
std::string Dump(const std::string& name)
{
    return "{\"dump\":" + J(name) + "}";
}

// Where the visits leave their pictures, to be looked at: build/test-output/sitepackages/.
std::string ShotFolder()
{
    const std::string folder = std::string(BinaryDir().str()) + "test-output/sitepackages/";
    RunCommand("mkdir -p '" + folder + "'");
    return folder;
}

// Joins the steps into a JSON array, putting each element in verbatim. No steps give "[]".
std::string Steps(const std::vector<std::string>& steps)
{
    std::string out = "[";
    for (size_t i = 0; i < steps.size(); ++i)
        out += (i ? ",\n" : "") + steps[i];
    return out + "]";
}

// Runs the same visit against either host. A test calls MakeWeb first, then starts its host, then
// visits: the host serves the folder MakeWeb fills, and the checks read the tables below it.
class SitePackagesVisit : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        base = TempDir().str();
        // The port is chosen before any web is built because MakeWeb writes it into the web's mail
        // settings. Without -n, aiosmtpd tries to change to the user nobody, which fails unless it
        // runs as root.
        smtpPort = FindFreePort();
        mailDir = base + "mail";
        smtp = Spawn({"/usr/bin/python3", "-m", "aiosmtpd", "-n", "-l", "127.0.0.1:" + std::to_string(smtpPort), "-c",
                      "aiosmtpd.handlers.Mailbox", mailDir},
                     base + "smtp.log");
    }
    // Runs after each test whichever host it used, so apache may still be -1 and server may never
    // have been started. The children work on files below base and are stopped before the base
    // class tears down.
    void TearDown() override
    {
        StopGroup(apache);
        server.Stop();
        StopGroup(smtp);
        TwTest::TearDown();
    }

    // Builds the shop below root, the folder the host will serve. BuildWeb and FillWeb return the
    // reason of a failure, empty when all went well. It stays a void function because the ASSERT_
    // macros return without a value.
    void MakeWeb(const std::string& root)
    {
        // The closing slash matters: table paths are made by plain appending, as in web +
        // "db/ST_ORDER.dbf".
        web = root + "/shop/";
        std::string failed = BuildWeb(web, "harbour");
        ASSERT_EQ(failed, "");
        failed = FillWeb(web);
        ASSERT_EQ(failed, "");
        SetMail(web, smtpPort);
    }

    // Needs MakeWeb to have run, as the host rules are written into web. It sets port, which the
    // caller then uses for the address, and returns once Apache answers or the wait fails.
    void StartApache(const std::string& docroot)
    {
        if (access("/usr/sbin/apache2", X_OK) != 0)
            GTEST_FAIL() << "apache2 is not installed (scripts/deps/runtime.txt)";
        // As Publish sends it: the host rules that refuse the data folder and hand script pages on.
        CString error;
        ASSERT_TRUE(WriteHostRules(CString(web.c_str()), error)) << error.str();
        port = FindFreePort();
        ASSERT_TRUE(OpenToApacheUser(docroot));
        WriteTempFile("apache.conf", ApacheConfig(base, docroot, Bin(), port, 4));
        // FOREGROUND keeps Apache from detaching, so the process spawned here is the one TearDown
        // stops.
        apache = Spawn({"/usr/sbin/apache2", "-f", base + "apache.conf", "-DFOREGROUND"}, base + "apache.log");
        ASSERT_TRUE(WaitForApache(port)) << ReadText(base + "apache-error.log");
    }

    // The visit, in the browser; `site` is the address of the web's script pages.
    void Visit(const std::string& site)
    {
        // Markup typed into the free text fields; each page that shows it again has to show it as
        // text.
        const std::string script = "<script>alert(1)</script>";
        // The first run buys a shirt in size L with a gift note and three hats, orders them, looks
        // at the cart again and starts a thread. The address begins with a quote and a bracket
        // after "1 Road", so it would break out of an attribute if it were written there
        // unescaped.
        BrowserRun run = RunBrowser(base, Steps({
                                              Goto(site + "home.html"),
                                              Click("a[href*='st_main.html']"),
                                              Dump("main"),
                                              Click("a[href*='p_prodid=1']"),
                                              Dump("shirt"),
                                              Check("input[name=p_opt_1][value='2']"),
                                              Fill("input[name=p_opt_2]", "For " + script),
                                              Click("input[name=add]"),
                                              Goto(site + "st_prod.html?p_prodid=2"),
                                              Select("select[name=p_opt_3]", "4"),
                                              Click("input[name=add]"),
                                              Dump("cart"),
                                              // The hat's line is the second: its quantity becomes 3.
                                              Fill("input[name=p_qty_2]", "3"),
                                              Click("input[name=update]"),
                                              Dump("updated"),
                                              Click("a[href*='st_orderform.html']"),
                                              Dump("form"),
                                              Fill("input[name=NAME]", "Ann " + script),
                                              Fill("input[name=EMAIL]", "ann@buyer.example"),
                                              Fill("input[name=ADDRESS]", "1 Road \"><img src=x onerror=alert(2)>"),
                                              Fill("input[name=CITY]", "Mountain View"),
                                              Fill("input[name=STATE]", "ca"),
                                              Fill("input[name=ZIP]", "94043"),
                                              Fill("input[name=PHONE]", "555"),
                                              Select("select[name=p_payment]", "Invoice"),
                                              Select("select[name=p_shipby]", "Ground"),
                                              Click("input[name=order]"),
                                              Dump("confirm"),
                                              Goto(site + "st_orderview.html"),
                                              Dump("emptied"),
                                              // Discussion: a thread and a reply in the wizard's topic.
                                              Goto(site + "dg_main.html"),
                                              Dump("topics"),
                                              Click("a[href*='dg_topic.html']"),
                                              Fill("input[name=p_name]", "Bob " + script),
                                              Fill("input[name=p_subject]", "Roses " + script),
                                              Fill("textarea[name=p_text]", "first line\nsecond <b>line</b>"),
                                              Click("input[name=post]"),
                                              Dump("topic"),
                                              Click("a[href*='dg_thread.html']"),
                                          }));
        // Everything after this reads what the steps left behind, so a failed step ends the visit
        // here with its own message instead of a row of misleading ones.
        ASSERT_TRUE(run.errors.empty()) << run.errors[0];
        // A second later the reply: posts are listed the newest first.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        // Has to be asked between the two runs: the thread's id is read from the posts table while
        // the opening post is its one record.
        const std::string thread = ThreadAddress(site);
        ASSERT_FALSE(thread.empty()) << run.dumps["topic"];
        // The second run replies and then opens the admin page twice. The visit without a logon
        // has to come first, since after the logon steps the page would no longer refuse.
        BrowserRun reply = RunBrowser(
            base, Steps({
                      Goto(thread),
                      Fill("input[name=p_name]", "Cy"),
                      Fill("textarea[name=p_text]", "a reply " + script),
                      Click("input[name=reply]"),
                      Dump("thread"),
                      // The shop owner's admin page refuses a visitor; logged on, it marks the order shipped.
                      Goto(site + "st_admin_orders.html"),
                      Dump("refused"),
                      AdminLogonSteps(site),
                      Goto(site + "st_admin_orders.html"),
                      Click("input[name=ship]"),
                      Dump("admin"),
                  }));
        ASSERT_TRUE(reply.errors.empty()) << reply.errors[0];

        // The pages: the catalogue and the options as the tables hold them, escaped input.
        EXPECT_NE(run.dumps["main"].find("Shirt"), std::string::npos);
        EXPECT_NE(run.dumps["main"].find("Clothes"), std::string::npos);
        // The option value 2 chosen in the visit is this size L, which adds 2.50 to the shirt's
        // price.
        EXPECT_NE(run.dumps["shirt"].find("L (+2.50)"), std::string::npos) << run.dumps["shirt"];
        // The hat's line after the update: 3 x 6.50 = 19.50.
        EXPECT_NE(run.dumps["updated"].find("19.50"), std::string::npos) << run.dumps["updated"];
        // The subtotal: 22.50 for the shirt in size L and 19.50 for the hats make 42.00.
        EXPECT_NE(run.dumps["updated"].find("42.00"), std::string::npos) << run.dumps["updated"];
        // The form page is dumped before the buyer's name is typed, so the script text expected
        // there comes from the gift note in the cart. Both checks are needed: a page that dropped
        // the note would pass the first one alone.
        for (const char* page : {"cart", "updated", "form", "confirm"}) {
            EXPECT_EQ(run.dumps[page].find("<script>alert"), std::string::npos) << page;
            EXPECT_NE(run.dumps[page].find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos) << page;
        }
        // The dump is expected to show attribute values in quotes, so an img element made from the
        // address would appear in this form, though it was typed without quotes.
        EXPECT_EQ(run.dumps["confirm"].find("<img src=\"x\""), std::string::npos);
        // 42.00 for the goods, 9.00 shipping and 3.36 tax make 54.36. The tax is 8 percent of the
        // goods alone; with shipping taxed too it would be 4.08.
        EXPECT_NE(run.dumps["confirm"].find("54.36"), std::string::npos) << run.dumps["confirm"];
        EXPECT_NE(run.dumps["emptied"].find("Your shopping cart is empty"), std::string::npos);

        // The order tables hold exactly that order, read as another program reads them.
        std::vector<std::string> orders = DbfRecords(web + "db/ST_ORDER.dbf");
        ASSERT_EQ(orders.size(), 1u) << (orders.empty() ? "" : orders[0]);
        const std::string& order = orders[0];
        // DbfRecords gives a record as JSON text, where 42.00 reads 42.0. The name is stored as it
        // was typed, since escaping belongs to the pages. SHIPPED is there because the second run
        // has already marked the order.
        for (const char* field :
             {"\"TOTAL\": 54.36", "\"SUBTOTAL\": 42.0", "\"SHIPPING\": 9.0", "\"TAX\": 3.36", "\"SHIPBY\": \"Ground\"",
              "\"PAYMENT\": \"Invoice\"", "\"ZIP\": \"94043\"", "\"NAME\": \"Ann <script>alert(1)</script>\"",
              "\"STATUS\": \"SHIPPED\"", "\"EMAIL\": \"ann@buyer.example\""})
            EXPECT_NE(order.find(field), std::string::npos) << field << "\n" << order;
        std::vector<std::string> lines = DbfRecords(web + "db/ST_ORDERITEM.dbf");
        ASSERT_EQ(lines.size(), 2u);
        std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
            return a.find("\"LINE\": 1") != std::string::npos && b.find("\"LINE\": 1") == std::string::npos;
        });
        // The text searched for is 7 characters long and the id after it 16. Its leading quote
        // keeps a longer column name that ends in ID from matching.
        const std::string id = order.substr(order.find("\"ID\": \"") + 7, 16);
        for (const std::string& line : lines)
            EXPECT_NE(line.find("\"ORDERID\": \"" + id + "\""), std::string::npos) << line;
        EXPECT_NE(lines[0].find("\"NAME\": \"Shirt\""), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("\"OPTIONS\": \"Size: L; Gift note: For <script>alert(1)</script>;\""),
                  std::string::npos)
            << lines[0];
        // The amount includes the option's surcharge: 20.00 and 2.50 for one shirt.
        EXPECT_NE(lines[0].find("\"AMOUNT\": 22.5"), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find("\"NAME\": \"Hat\""), std::string::npos) << lines[1];
        EXPECT_NE(lines[1].find("\"QTY\": 3"), std::string::npos) << lines[1];
        EXPECT_NE(lines[1].find("\"PRICE\": 6.5"), std::string::npos) << lines[1];
        EXPECT_TRUE(DbfRecords(web + "db/ST_CART.dbf").empty()) << "the cart is emptied";

        // Two mails: the shop's and the buyer's.
        EXPECT_EQ(WaitForMails(mailDir + "/new", 2), 2) << ReadText(base + "smtp.log");
        std::string mails;
        // The pattern stands outside the quotes so that the shell expands it.
        RunCommand("cat '" + mailDir + "'/new/*", &mails);
        EXPECT_NE(mails.find("To: owner@shop.example"), std::string::npos) << mails;
        EXPECT_NE(mails.find("To: ann@buyer.example"), std::string::npos) << mails;
        EXPECT_NE(mails.find("Total: 54.36"), std::string::npos) << mails;

        // The discussion: the thread and its reply, the newest first, escaped, line breaks kept.
        const std::string& page = reply.dumps["thread"];
        // The second search text spans the line break and the escaped b tags, so it finds the
        // opening post only if both were kept. A smaller position means nearer the top of the
        // page.
        const size_t replied = page.find("a reply &lt;script&gt;"),
                     first = page.find("first line\nsecond &lt;b&gt;line&lt;/b&gt;");
        EXPECT_NE(replied, std::string::npos) << page;
        EXPECT_NE(first, std::string::npos) << page;
        EXPECT_LT(replied, first);
        EXPECT_EQ(page.find("<script>alert"), std::string::npos);
        std::vector<std::string> posts = DbfRecords(web + "db/dg_posts.dbf");
        EXPECT_EQ(posts.size(), 2u);
        EXPECT_NE(reply.dumps["admin"].find("SHIPPED"), std::string::npos);
        // A refusal is the logon form in place of the orders: no button to ship with, and the form
        // present.
        EXPECT_EQ(reply.dumps["refused"].find("Mark Shipped"), std::string::npos) << reply.dumps["refused"];
        EXPECT_NE(reply.dumps["refused"].find("logonform"), std::string::npos) << reply.dumps["refused"];
    }

    // Makes the address of the one thread from its post's 16-character id. With no post, or more
    // than one, it returns an empty string, which the caller asserts against.
    std::string ThreadAddress(const std::string& site)
    {
        std::vector<std::string> posts = DbfRecords(web + "db/dg_posts.dbf");
        if (posts.size() != 1) return "";
        const size_t at = posts[0].find("\"ID\": \"");
        return site + "dg_thread.html?p_thread=" + posts[0].substr(at + 7, 16);
    }

    std::string base, web, mailDir;
    // One port serves for either host, as a test starts just one of them.
    int smtpPort = 0, port = 0;
    pid_t smtp = -1, apache = -1;
    ServerProcess server;
};

TEST_F(SitePackagesVisit, SitePackagesStoreAndDiscussionThroughTheLocalServer)
{
    // The server is given the parent folder, so the shop's folder name becomes part of the
    // address.
    MakeWeb(base + "webs");
    port = FindFreePort();
    ASSERT_TRUE(server.Start(base + "webs", port)) << "tradewyn-server did not start";
    Visit("http://127.0.0.1:" + std::to_string(port) + "/cgi-bin/isapiquib/shop/");
}

TEST_F(SitePackagesVisit, SitePackagesStoreAndDiscussionOnApache)
{
    // The web lies below the document root under the same folder name, so the address has the same
    // shape as with the local server and Visit needs no variant.
    MakeWeb(base + "htdocs");
    StartApache(base + "htdocs");
    Visit("http://127.0.0.1:" + std::to_string(port) + "/cgi-bin/isapiquib/shop/");
}

TEST_F(SitePackagesVisit, SitePackagesAPolishBuyerIsKeptAsFarAsTheTablesCodePageHoldsIt)
{
    // The store's pages are Windows-1252: the browser sends "\xC3\xB8" and "\xC3\xBC" as their
    // bytes and "\xC5\x81" (which 1252 lacks) as "&#321;". The order and both mails keep the
    // nearest letter, the page says so, and the mails say their charset.
    MakeWeb(base + "webs");
    port = FindFreePort();
    ASSERT_TRUE(server.Start(base + "webs", port)) << "tradewyn-server did not start";
    const std::string site = "http://127.0.0.1:" + std::to_string(port) + "/cgi-bin/isapiquib/shop/";
    const std::string buyer = "S\xC3\xB8ren M\xC3\xBCller-\xC5\x81ukasz";
    // Orders product 3 without setting options and leaves by the same order form. The town's
    // literal is split because a hex escape in C++ takes every hex digit that follows, and the b
    // and e of "benhavn" are such digits.
    BrowserRun run = RunBrowser(base, Steps({
                                          Goto(site + "st_prod.html?p_prodid=3"),
                                          Click("input[name=add]"),
                                          Click("a[href*='st_orderform.html']"),
                                          Fill("input[name=NAME]", buyer),
                                          Fill("input[name=EMAIL]", "soren@buyer.example"),
                                          Fill("input[name=ADDRESS]", "Ul. D\xC5\x82uga 1"),
                                          Fill("input[name=CITY]", "K\xC3\xB8"
                                                                   "benhavn"),
                                          Fill("input[name=STATE]", "ca"),
                                          Fill("input[name=ZIP]", "94043"),
                                          Fill("input[name=PHONE]", "555"),
                                          Select("select[name=p_payment]", "Invoice"),
                                          Select("select[name=p_shipby]", "Ground"),
                                          Click("input[name=order]"),
                                          Dump("confirm"),
                                          "{\"shot\":" + J(ShotFolder() + "polish_buyer_confirm.png") + "}",
                                      }));
    ASSERT_TRUE(run.errors.empty()) << run.errors[0];
    std::vector<std::string> orders = DbfRecords(web + "db/ST_ORDER.dbf");
    ASSERT_EQ(orders.size(), 1u) << run.dumps["confirm"];
    // The records are JSON text in ASCII, so a kept letter reads as a backslash, u and four
    // digits; the doubled backslashes match that text literally. The Polish letter has become a
    // plain L.
    EXPECT_NE(orders[0].find("\"NAME\": \"S\\u00f8ren M\\u00fcller-Lukasz\""), std::string::npos) << orders[0];
    EXPECT_NE(orders[0].find("\"ADDRESS\": \"Ul. Dluga 1\""), std::string::npos) << orders[0];
    EXPECT_NE(orders[0].find("\"CITY\": \"K\\u00f8benhavn\""), std::string::npos) << orders[0];
    EXPECT_EQ(orders[0].find("&#"), std::string::npos) << orders[0];
    // The confirmation says which characters were not kept and what they became, naming the
    // fields as the order form shows them.
    const std::string& confirm = run.dumps["confirm"];
    EXPECT_NE(confirm.find("cannot be kept"), std::string::npos) << confirm;
    // Just the replaced letters are listed, field by field. Those that Windows-1252 holds, such as
    // the two in the first and last name, do not appear.
    EXPECT_NE(confirm.find("replaced: Name (\xC5\x81 \xE2\x86\x92 L); Address (\xC5\x82 \xE2\x86\x92 l)"),
              std::string::npos)
        << confirm;

    ASSERT_EQ(WaitForMails(mailDir + "/new", 2), 2) << ReadText(base + "smtp.log");
    // Read as a mail program reads them: the declared charset decodes the body.
    std::string mails;
    // Prints each mail's charset and then its decoded body. The script uses single quotes
    // throughout because the shell gets it in double quotes; the mail folder is passed as its
    // argument.
    RunCommand("/usr/bin/python3 -c \"import email,sys,glob\n"
               "for f in sorted(glob.glob(sys.argv[1] + '/new/*')):\n"
               "    m = email.message_from_binary_file(open(f, 'rb'))\n"
               "    print(m.get_content_charset(), m.get_payload(decode=True).decode(m.get_content_charset()))\" '" +
                   mailDir + "'",
               &mails);
    // Position 0 is the charset printed for the first mail: the mails are UTF-8 although the
    // store's pages are Windows-1252.
    EXPECT_EQ(mails.find("utf-8"), 0u) << mails;
    EXPECT_NE(mails.find("Name: S\xC3\xB8ren M\xC3\xBCller-Lukasz\n"), std::string::npos) << mails;
    EXPECT_NE(mails.find("City: K\xC3\xB8"
                         "benhavn\n"),
              std::string::npos)
        << mails;
    // Covers both mails at once: no character reference the browser sent for a missing letter is
    // left in either.
    EXPECT_EQ(mails.find("&#"), std::string::npos) << mails;
}

} // namespace
