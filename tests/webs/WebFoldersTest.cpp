// Webs without windows: folder names, the name proposal, the web list, a new web's files and INI,
// the data-source list, and Remove confined to the installation folder.
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <set>
#include <string>

#include "app/WebDataSources.h"
#include "app/WebFolders.h"
#include "app/WebStrings.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "tests/support/TestSupport.h"

namespace {

// Builds the listing recursively. Folders get a trailing slash and files don't, so an empty folder
// still shows up: a new web lists as "db/" and "webindex.web". The prefix carries the path walked
// so far, which makes names relative to the first folder. Both folder arguments must end in a
// slash, because names are appended to them directly.
std::set<std::string> FilesBelow(const CString& folder, const CString& prefix = "")
{
    std::set<std::string> names;
    for (const CString& name : ListFolder(folder, "*", ListKind::All)) {
        const CString path = folder + name;
        struct stat st;
        // lstat looks at the entry itself, so a link to a folder counts as a plain name and is not
        // walked into. With stat, a link leading upwards could recurse without end. An entry that
        // can't be examined is left out of the listing.
        if (::lstat(FsPath(path).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            names.insert((prefix + name + "/").str());
            for (const std::string& inner : FilesBelow(path + "/", prefix + name + "/"))
                names.insert(inner);
        } else {
            names.insert((prefix + name).str());
        }
    }
    return names;
}

// Returns a value, so it can't use ASSERT_TRUE, which needs a void function. On a failed read the
// test is marked failed and carries on with whatever the string holds.
std::string ReadAll(const CString& path)
{
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path.c_str();
    return bytes;
}

// The failed ASSERT leaves just this helper, not the test that called it; the caller goes on
// without the link.
void Symlink(const CString& target, const CString& link)
{
    ASSERT_EQ(::symlink(FsPath(target).c_str(), FsPath(link).c_str()), 0) << link.c_str();
}

// Fixture for tests that need an installation folder. It lives below the test's temporary folder,
// and WriteTempFile paths starting with "inst/" land in the same place that inst names.
class Webs : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        // Keeps its trailing slash: the tests build paths as inst + "Shop", and the functions
        // under test get it in this form.
        inst = TempDir() + "inst/";
        CreateFolder(inst);
    }
    // A web as Open Web lists it.
    void MakeListedWeb(const char* name)
    {
        WriteTempFile(CString("inst/") + name + "/webindex.web", "BEGIN_PAGE Home\r\n");
        WriteTempFile(CString("inst/") + name + "/default_html.html", "<html></html>\r\n");
    }
    // Absolute path of the installation folder, ending in a slash.
    CString inst;
};

} // namespace

TEST(WebsNames, FolderNameFromTypedName)
{
    // The rows fix these rules: a run of characters that can't stay becomes one underscore ("My
    // Shop!!2" gives "My_Shop_2"), underscores at the start are dropped, one at the end is kept
    // ("x!" gives "x_"). A name with nothing usable, such as "!!!", gives an empty string, which
    // callers must expect. Some literals are split after a hex escape because a following b, e or
    // d would be read as further hex digits.
    const struct
    {
        const char* typed;
        const char* folder;
    } cases[] = {
        {"My Shop!!2", "My_Shop_2"},
        {"a  b", "a_b"},
        {"__x", "x"},
        {"x!", "x_"},
        {"MyShop", "MyShop"},
        {"", ""},
        {"!!!", ""},
        {"a_b", "a_b"},
        {"a<b>c", "a_b_c"},
        {"../etc", "etc"},
        // Letters with accents are spelt without them: the name is not cut short.
        {"\xc3\x9c"
         "ber Caf\xc3\xa9",
         "Uber_Cafe"},
        // Other scripts are spelt in Latin letters: a name in Greek or Cyrillic letters only
        // still names a folder, and a mixed one keeps all its words.
        {"\xce\x91\xce\xbd\xce\xb8\xce\xbf\xcf\x80\xcf\x89\xce\xbb\xce\xb5\xce\xaf\xce\xbf "
         "\xce\x97 \xce\x9c\xce\xb1\xcf\x81\xce\xb3\xce\xb1\xcf\x81\xce\xaf\xcf\x84\xce\xb1",
         "Anthopoleio_E_Margarita"},
        {"\xce\x91\xce\xbd\xce\xb8\xce\xbf\xcf\x80\xcf\x89\xce\xbb\xce\xb5\xce\xaf\xce\xbf Margarita",
         "Anthopoleio_Margarita"},
        {"\xd0\xa4\xd0\xbb\xd0\xbe\xd1\x80\xd0\xb0 2", "Flora_2"},
        {"\xc5\x81\xc3\xb3"
         "d\xc5\xba",
         "Lodz"},
        {"Shop 2024 (new)", "Shop_2024_new_"},
        // Scripts with no single-byte code page of their own, and ones written right to left.
        {"\xd5\x8e\xd5\xa1\xd6\x80\xd5\xa4", "Vard"}, // Armenian
        {"\xe1\x83\xa7\xe1\x83\x95\xe1\x83\x90\xe1\x83\x95\xe1\x83\x98\xe1\x83\x9a\xe1\x83\x98",
         "q_vavili"},                                                                                // Georgian
        {"\xd7\x97\xd7\xa0\xd7\x95\xd7\xaa \xd7\xa4\xd7\xa8\xd7\x97\xd7\x99\xd7\x9d", "hnwt_prhym"}, // Hebrew
        {"\xe0\xb8\x94\xe0\xb8\xad\xe0\xb8\x81\xe0\xb9\x84\xe0\xb8\xa1\xe0\xb9\x89", "dxkmi"},       // Thai
    };
    // The typed name is printed on failure, since the rows share one expectation.
    for (const auto& c : cases)
        EXPECT_STREQ(MakeWebFolderName(c.typed).c_str(), c.folder) << c.typed;
}

// Pins the boundary of the name length at 29 characters, and the two return conventions:
// LimitWebName tells whether it cut something, ReplaceAngleBrackets gives a position or -1.
TEST(WebsNames, TypedNameLimitAndAngleBrackets)
{
    CString thirty("abcdefghijklmnopqrstuvwxyz0123");
    // Guards the literal itself: 26 letters and 4 digits make 30, exactly one over the limit. With
    // a shorter text the next check would prove nothing about cutting.
    ASSERT_EQ(thirty.GetLength(), 30);
    EXPECT_TRUE(LimitWebName(thirty));
    EXPECT_STREQ(thirty.c_str(), "abcdefghijklmnopqrstuvwxyz012");
    // The text already cut to 29 goes in again: a name exactly at the limit is left alone and
    // reported as not cut.
    CString twentyNine = thirty;
    EXPECT_FALSE(LimitWebName(twentyNine));
    EXPECT_EQ(twentyNine.GetLength(), 29);

    CString text("a<b>c");
    // The brackets stand at index 1 and 3. The result 4 is one past the last of them, not the
    // number of replacements, which would be 2.
    EXPECT_EQ(ReplaceAngleBrackets(text), 4);
    EXPECT_STREQ(text.c_str(), "a_b_c");
    CString plain("abc");
    // Without a bracket the result is -1, which can't be mistaken for a position, and the text
    // stays as it was.
    EXPECT_EQ(ReplaceAngleBrackets(plain), -1);
    EXPECT_STREQ(plain.c_str(), "abc");
}

TEST_F(Webs, ProposalIsTheFirstFreeUntitledWeb)
{
    // With 1, 2 and 4 taken below, the proposal has to fill the gap at 3 rather than go on after
    // the highest number. Once 3 is taken in lower case, the next free number is 5.
    EXPECT_STREQ(ProposeNewWebName(inst).c_str(), "UntitledWeb1");
    CreateFolder(inst + "UntitledWeb1");
    CreateFolder(inst + "UntitledWeb2");
    CreateFolder(inst + "UntitledWeb4");
    EXPECT_STREQ(ProposeNewWebName(inst).c_str(), "UntitledWeb3");
    // Folders are found without regard to case, as the web names are.
    CreateFolder(inst + "untitledweb3");
    EXPECT_STREQ(ProposeNewWebName(inst).c_str(), "UntitledWeb5");
}

TEST_F(Webs, ProposalWhenAllNamesAreTaken)
{
    // Takes every number up to the limit, so the search finds no gap. The proposal is then the
    // name of a folder that exists, so a proposed name is no promise that it is free;
    // CreateNewWebFolder answers NameTaken for such a folder.
    for (int n = 1; n <= kMaxUntitledWebNumber; ++n)
        CreateFolder(inst + "UntitledWeb" + CString(std::to_string(n).c_str()));
    EXPECT_STREQ(ProposeNewWebName(inst).c_str(), "UntitledWeb255");
}

TEST_F(Webs, ListHoldsFoldersWithSiteIndexWithOrWithoutStyle)
{
    // Shop is made before Alpha, so finding Alpha first below shows that the list is sorted by
    // name and not by creation.
    MakeListedWeb("Shop");
    MakeListedWeb("Alpha");
    WriteTempFile("inst/NoStylePage/webindex.web", "x");
    WriteTempFile("inst/NoIndex/default_html.html", "x");
    // Here webindex.web is a folder. A check that merely asks whether the name exists would list
    // this web wrongly; the index has to be a file.
    CreateFolder(inst + "IndexIsFolder/webindex.web");
    WriteTempFile("inst/IndexIsFolder/default_html.html", "x");
    WriteTempFile("inst/loose.html", "x");
    CreateFolder(inst + "styles");
    const auto webs = ListWebs(inst);
    // Three of the entries qualify: Alpha, NoStylePage and Shop. The assertion stops the test
    // before the indexing below could run past the end of a shorter list.
    ASSERT_EQ(webs.size(), 3u);
    // The lists show the webs' names as the user gave them, without a folder's trailing slash.
    EXPECT_STREQ(webs[0].c_str(), "Alpha");
    // A web New Web made but no style was chosen for yet.
    EXPECT_STREQ(webs[1].c_str(), "NoStylePage");
    EXPECT_STREQ(webs[2].c_str(), "Shop");
    // A missing installation folder gives an empty list, not an error.
    EXPECT_TRUE(ListWebs(TempDir() + "missing/").empty());
}

// Creates one web, then tries paths that must be refused. The first web has to exist before the
// table runs, because the two NameTaken rows depend on it.
TEST_F(Webs, NewWebFolderAndItsFailures)
{
    CString webFolder, dataFolder;
    ASSERT_EQ(CreateNewWebFolder(inst, inst + "My_Shop_2", webFolder, dataFolder), NewWebResult::Created);
    // The path goes in without a trailing slash, and both results come back with one, ready for a
    // file name to be appended.
    EXPECT_STREQ(webFolder.c_str(), (inst + "My_Shop_2/").c_str());
    EXPECT_STREQ(dataFolder.c_str(), (inst + "My_Shop_2/db/").c_str());
    EXPECT_EQ(FilesBelow(webFolder), (std::set<std::string>{"db/", "webindex.web"}));
    // The new index is an empty file. That is enough for ListWebs, which goes by the file being
    // there.
    EXPECT_EQ(ReadAll(webFolder + "webindex.web"), "");

    // Each row must fail for its own reason. InvalidName covers paths outside the installation
    // folder, nested folders, names starting with a dot, and names holding a quote, an asterisk or
    // a backslash. The bare installation folder has no name to judge and gives CannotCreate
    // instead.
    const struct
    {
        CString path;
        NewWebResult result;
    } cases[] = {
        {inst + "My_Shop_2", NewWebResult::NameTaken}, // exists
        {inst + "my_shop_2", NewWebResult::NameTaken}, // exists in another case
        {inst, NewWebResult::CannotCreate},            // no folder name at all
        {TempDir() + "elsewhere", NewWebResult::InvalidName},
        {inst + "a/b", NewWebResult::InvalidName},
        {inst + "..", NewWebResult::InvalidName},
        {inst + ".hidden", NewWebResult::InvalidName},
        {inst + "it's", NewWebResult::InvalidName},
        {inst + "a*b", NewWebResult::InvalidName},
        {inst + "a\\b", NewWebResult::InvalidName},
    };
    for (const auto& c : cases) {
        // The marker text shows whether a refused call wrote to its results: a caller's web folder
        // must stay as it was when no web was made.
        CString w = "unchanged", d = "unchanged";
        EXPECT_EQ(CreateNewWebFolder(inst, c.path, w, d), c.result) << c.path.c_str();
        EXPECT_STREQ(w.c_str(), "unchanged");
    }
    EXPECT_FALSE(FolderExists(TempDir() + "elsewhere"));
    // Compares the whole tree, so a folder left behind by one of the refused calls, such as "a/b"
    // or ".hidden", would show up here.
    EXPECT_EQ(FilesBelow(inst), (std::set<std::string>{"My_Shop_2/", "My_Shop_2/db/", "My_Shop_2/webindex.web"}));
}

TEST_F(Webs, NewWebGetsExactlyTheTemplateFilesAndItsIni)
{
    // The template is copied from the source tree into the temporary installation, so the test
    // works on the real files without touching them.
    const CString shipped = SourceDir() + "install/source/defaults/";
    CreateFolder(inst + "source/defaults");
    for (const char* name : kWebTemplateFiles) {
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(shipped + name, bytes)) << name;
        WriteTempFile(CString("inst/source/defaults/") + name, bytes);
        // An old time shows that the copy takes the source's file times.
        const CString path = inst + "source/defaults/" + name;
        // Sets a modification time far from now. If the copy got the current time instead, the
        // comparison of times at the end could not pass by chance.
        const std::string cmd = "touch -m -d '2001-02-03 04:05:06' '" + FsPath(path) + "'";
        ASSERT_EQ(RunCommand(cmd), 0);
    }
    CString webFolder, dataFolder;
    ASSERT_EQ(CreateNewWebFolder(inst, inst + "My_Shop_2", webFolder, dataFolder), NewWebResult::Created);
    // A file of a template name already there is replaced.
    WriteTempFile("inst/My_Shop_2/home.html", "old");
    // The name goes into an INI named after the folder, and keeps the characters that the folder
    // name lost: the folder is My_Shop_2, the stored name My Shop!!2.
    ASSERT_TRUE(WriteWebSiteName(webFolder, "My Shop!!2"));
    CopyWebTemplate(inst, webFolder);

    // Five template files, the web's own INI, the index and db/ make eight entries. Comparing the
    // full set also catches a file copied that does not belong there.
    EXPECT_EQ(FilesBelow(webFolder), (std::set<std::string>{"My_Shop_2.ini", "config.ini", "db/", "default.quib",
                                                            "err.html", "home.html", "security.ini", "webindex.web"}));
    EXPECT_EQ(ReadAll(webFolder + "My_Shop_2.ini"), "[Info]\r\nWeb Site Name=My Shop!!2\r\n");
    EXPECT_STREQ(ReadWebSiteName(webFolder).c_str(), "My Shop!!2");
    for (const char* name : kWebTemplateFiles) {
        EXPECT_EQ(ReadAll(webFolder + name), ReadAll(inst + "source/defaults/" + name)) << name;
        long long size = 0, mtime = 0, sourceMtime = 0;
        // Both calls share the size variable, as only the times are compared from here; the
        // contents were compared byte for byte just before.
        ASSERT_TRUE(GetFileInfo(webFolder + name, size, mtime));
        ASSERT_TRUE(GetFileInfo(inst + "source/defaults/" + name, size, sourceMtime));
        EXPECT_EQ(mtime, sourceMtime) << name;
    }
}

TEST_F(Webs, MissingTemplateFilesAreReportedOneByOne)
{
    CString webFolder, dataFolder;
    ASSERT_EQ(CreateNewWebFolder(inst, inst + "Shop", webFolder, dataFolder), NewWebResult::Created);
    // One of the five template files is put in place, so four copies must fail. The copy has to go
    // on after a failure, or fewer texts would come back.
    WriteTempFile("inst/source/defaults/config.ini", "[config.ini]\r\nDB_DIR=db\r\n");
    const CUserResult copied = CopyWebTemplate(inst, webFolder);
    ASSERT_EQ(copied.Texts().size(), 4u);
    for (const CString& text : copied.Texts())
        EXPECT_EQ(text.Find("Copy failed: source file not found."), 0) << text.c_str();
    EXPECT_TRUE(FileExists(webFolder + "config.ini"));
    EXPECT_FALSE(FileExists(webFolder + "home.html"));
}

TEST_F(Webs, LongSiteNameIsReadBackCutTo63)
{
    CreateFolder(inst + "Shop");
    // 80 characters are well over what the reader returns. The write itself still succeeds, so a
    // caller is not told that the name will come back shorter.
    const CString longName(std::string(80, 'n').c_str());
    ASSERT_TRUE(WriteWebSiteName(inst + "Shop/", longName));
    EXPECT_EQ(ReadWebSiteName(inst + "Shop/").GetLength(), 63);
    // The INI takes the last folder of the path as its name: "Shop/" gives "Shop/Shop.ini". A web
    // without an INI reads as an empty name.
    EXPECT_STREQ(WebIniPath(inst + "Shop/").c_str(), (inst + "Shop/Shop.ini").c_str());
    EXPECT_STREQ(ReadWebSiteName(inst + "Other/").c_str(), "");
}

// The shipped template: what the site designer, the page generator and the server scripts read
// from it.
TEST(WebsTemplate, ShippedFilesHoldWhatTheirReadersNeed)
{
    const CString folder = SourceDir() + "install/source/defaults/";
    for (const char* name : kWebTemplateFiles) {
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(folder + name, bytes)) << name;
        // Text files of the program have CR LF line ends only.
        EXPECT_EQ(FromCrLf(bytes).find('\r'), std::string::npos) << name;
        EXPECT_EQ(ToCrLf(FromCrLf(bytes)), bytes) << name;
    }
    char value[100];
    GetPrivateProfileString("config.ini", "DB_DIR", "<none>", value, sizeof value, folder + "config.ini");
    EXPECT_STRNE(value, "<none>");
    // Unlike DB_DIR these values are fixed: a shipped template has to start with each of the four
    // switched Off.
    for (const char* key : {"SECURITY", "NCSA_SECURITY_ONLY", "NEWUSER_CODE", "NEWUSER_STATUS"}) {
        GetPrivateProfileString("security.ini", key, "<none>", value, sizeof value, folder + "security.ini");
        EXPECT_STREQ(value, "Off") << key;
    }
    // Line ends are turned into plain LF first, because some markers below include the blank line
    // before them and the line end after them. Against CR LF text they would not be found.
    const std::string home = FromCrLf(ReadAll(folder + "home.html"));
    for (const char* marker :
         {"<!-- MIRVAN: MENU BEGIN -->", "<!-- MIRVAN: MENU END -->", "<!-- MIRVAN: SUBMENU BEGIN -->",
          "<!-- MIRVAN: SUBMENU END -->", "\n\n<!-- tagname=\"BODY\" -->\n", "\n\n<!-- tagname=\"FOOTER\" -->\n",
          "<head>", "<title>", "_banner.gif", "_background.gif"})
        EXPECT_NE(home.find(marker), std::string::npos) << marker;
    // These comparisons rely on the loop above: find gives npos, the largest value, for a missing
    // marker, so a missing later marker would pass as being in order.
    EXPECT_LT(home.find("MIRVAN: MENU BEGIN"), home.find("MIRVAN: MENU END"));
    EXPECT_LT(home.find("MIRVAN: SUBMENU BEGIN"), home.find("MIRVAN: SUBMENU END"));
    EXPECT_LT(home.find("MIRVAN: SUBMENU END"), home.find("tagname=\"BODY\""));
    EXPECT_LT(home.find("tagname=\"BODY\""), home.find("tagname=\"FOOTER\""));
    const std::string err = FromCrLf(ReadAll(folder + "err.html"));
    for (const char* section : {"SQL_ERROR", "MAIL_ERROR", "SUBMIT_ERROR"})
        EXPECT_NE(err.find(std::string("\n\n<!-- tagname=\"") + section + "\" -->\n"), std::string::npos) << section;
    const std::string quib = FromCrLf(ReadAll(folder + "default.quib"));
    for (const char* line : {"<SERVER language=quib version=2.0>", "configread(\"config.ini\");",
                             "printtag(\"HEADER\");", "printtag(\"BODY\");", "printtag(\"FOOTER\");", "</SERVER>"})
        EXPECT_NE(quib.find(line), std::string::npos) << line;
}

TEST(WebsDataSources, NameAndAttributes)
{
    // The name is the folder above db with "Web" added: ".../MyShop/db/" gives "MyShopWeb". A
    // trailing slash makes no difference, and an empty path gives an empty name instead of a bare
    // "Web".
    const struct
    {
        const char* dataFolder;
        const char* name;
    } cases[] = {
        {"/opt/tradewyn/MyShop/db/", "MyShopWeb"},
        {"/home/ann/.local/share/tradewyn/My_Shop_2/db/", "My_Shop_2Web"},
        {"/x/Shop/db", "ShopWeb"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(WebDataSourceName(c.dataFolder).c_str(), c.name) << c.dataFolder;
    // The list is a run of NUL-ended entries closed by one more NUL. The last \0 written here ends
    // the SourceDB entry and the one the compiler adds closes the list, which is why sizeof,
    // counting both, sets the length. Built from the pointer alone, the string would stop after
    // the first entry.
    static const char list[] = "DSN=MyShopWeb\0Description=MyShopWeb\0SourceType=DBF\0SourceDB=/opt/tw/MyShop/db/;\0";
    const std::string expected(list, sizeof list);
    EXPECT_EQ(WebDataSourceAttributes("MyShopWeb", "/opt/tw/MyShop/db/"), expected);
    EXPECT_STREQ(WebDataSourceDriver().c_str(), "Microsoft Visual FoxPro Driver");
}

// Follows the list through adding, adding again, reading and removing. The order matters: the
// later checks need MyShopWeb gone and OtherWeb still listed.
TEST_F(Webs, DataSourceListAddFindRemove)
{
    // The attributes are built from the data folder through WebDataSourceName, so the folder alone
    // is enough to find the source again when it is to be removed.
    const CString data = inst + "MyShop/db/";
    const std::string attributes = WebDataSourceAttributes(WebDataSourceName(data), data);
    ASSERT_TRUE(ConfigDataSource(ODBC_ADD_DSN, WebDataSourceDriver(), attributes.c_str()));
    const CString other = inst + "Other/db/";
    const std::string otherAttributes = WebDataSourceAttributes(WebDataSourceName(other), other);
    ASSERT_TRUE(ConfigDataSource(ODBC_ADD_DSN, WebDataSourceDriver(), otherAttributes.c_str()));
    // Adding again rewrites the source instead of listing it twice.
    ASSERT_TRUE(ConfigDataSource(ODBC_ADD_DSN, WebDataSourceDriver(), attributes.c_str()));

    const auto names = ListDataSourceNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_STREQ(names[0].c_str(), "MyShopWeb");
    EXPECT_STREQ(names[1].c_str(), "OtherWeb");
    // The stored SourceDB value ends in a semicolon; the folder read back must come without it and
    // equal the path put in.
    EXPECT_STREQ(GetDataSourceFolder("MyShopWeb").c_str(), data.c_str());
    char value[64];
    GetPrivateProfileString("MyShopWeb", "SourceType", "", value, sizeof value, DataSourceListPath());
    EXPECT_STREQ(value, "DBF");
    GetPrivateProfileString("MyShopWeb", "Driver", "", value, sizeof value, DataSourceListPath());
    EXPECT_STREQ(value, "Microsoft Visual FoxPro Driver");
    // Position 0 means that the list file lies below the temporary folder, so the test doesn't
    // alter the data sources of the user running it.
    EXPECT_TRUE(DataSourceListPath().Find(TempDir()) == 0);

    ASSERT_TRUE(ConfigDataSource(ODBC_REMOVE_DSN, WebDataSourceDriver(), attributes.c_str()));
    ASSERT_EQ(ListDataSourceNames().size(), 1u);
    // An unknown source reads as an empty folder, so callers can tell it from a listed one without
    // a separate lookup.
    EXPECT_STREQ(GetDataSourceFolder("MyShopWeb").c_str(), "");
    // A source that is not there cannot be removed.
    EXPECT_FALSE(ConfigDataSource(ODBC_REMOVE_DSN, WebDataSourceDriver(), attributes.c_str()));
    // Goes through the web's folder this time. The failure that ConfigDataSource reports as false
    // becomes a single notice here, for the caller to show.
    const CUserResult removed = RemoveWebDataSource(data);
    EXPECT_FALSE(removed.ok());
    ASSERT_EQ(removed.notices.size(), 1u);
    EXPECT_EQ(removed.notices[0].stringId, UINT(IDS_CANT_DELETE_DATA_SOURCE));
    EXPECT_STREQ(removed.Texts()[0].c_str(), LoadResString(IDS_CANT_DELETE_DATA_SOURCE));
}

TEST_F(Webs, DataSourceNamesThatWouldBreakTheListAreRefused)
{
    // The list is kept as an INI file, where a bracket in a name or a line break in a value would
    // damage the structure. The other rows have an empty name, no DSN entry, an equals sign in the
    // name, or an entry without one. Each literal ends in \0, and its own terminator closes the
    // attribute list.
    for (const char* attributes : {"DSN=a]b\0SourceDB=/x/\0", "DSN=\0SourceDB=/x/\0", "SourceDB=/x/\0",
                                   "DSN=ok\0SourceDB=/x\ny/\0", "DSN=a=b\0", "noequals\0"}) {
        EXPECT_FALSE(ConfigDataSource(ODBC_ADD_DSN, "Driver", attributes)) << attributes;
    }
    // A null attribute list and a request code that is not supported are refused as well, the
    // latter even though its DSN is well formed.
    EXPECT_FALSE(ConfigDataSource(ODBC_ADD_DSN, "Driver", nullptr));
    EXPECT_FALSE(ConfigDataSource(7, "Driver", "DSN=ok\0"));
    // A refusal has to come before the write: not even part of an entry may be left in the list.
    EXPECT_TRUE(ListDataSourceNames().empty());
}

// Remove: the fixture is an installation with two webs; the one to remove holds nested folders,
// a read-only folder and links that lead out of the installation to files that must survive.
class WebsRemove : public Webs
{
protected:
    void SetUp() override
    {
        // Must run first, as it creates the installation folder that the webs below are put in.
        Webs::SetUp();
        MakeListedWeb("Shop");
        MakeListedWeb("Keep");
        WriteTempFile("inst/Shop/db/st_x.dbf", "table");
        WriteTempFile("inst/Shop/images/deep/a.gif", "gif");
        // The file has to be written before its folder is made read-only. Deleting a file needs
        // write permission on its folder, so the removal must deal with that permission before it
        // can empty "locked".
        WriteTempFile("inst/Shop/locked/b.txt", "b");
        ::chmod(FsPath(inst + "Shop/locked").c_str(), 0555);
        outside = TempDir() + "outside/";
        WriteTempFile("outside/keep.txt", "precious");
        WriteTempFile("outside/sub/also.txt", "precious too");
        // Links of different kinds at different depths: to a folder and to a file directly in the
        // web, and to a folder deep inside it. The last one, Linked, stands where a web folder
        // would, so the path looks like a web although its contents lie outside.
        Symlink(outside, inst + "Shop/linkdir");
        Symlink(outside + "keep.txt", inst + "Shop/linkfile");
        Symlink(outside + "sub", inst + "Shop/images/deep/up");
        Symlink(outside, inst + "Linked");
        for (const char* web : {"Shop", "Keep", "Linked"}) {
            // Each web gets a source, Linked included, so the tests can tell whether the source
            // went along with the folder or stayed.
            const CString data = inst + web + "/db/";
            const std::string attributes = WebDataSourceAttributes(WebDataSourceName(data), data);
            ASSERT_TRUE(ConfigDataSource(ODBC_ADD_DSN, WebDataSourceDriver(), attributes.c_str()));
        }
        // Remembers the working folder, because a removal that changes into the folders it empties
        // must come back. ExpectOutsideIntact compares against it.
        ASSERT_EQ(::getcwd(cwd, sizeof cwd), cwd);
    }
    // Run after each attempt that could have followed a link. It checks the contents and not just
    // that the files exist, so a file emptied through a link is caught too.
    void ExpectOutsideIntact()
    {
        EXPECT_EQ(ReadAll(outside + "keep.txt"), "precious");
        EXPECT_EQ(ReadAll(outside + "sub/also.txt"), "precious too");
        char now[4096];
        ASSERT_EQ(::getcwd(now, sizeof now), now);
        EXPECT_STREQ(now, cwd);
    }
    // Compares the whole name, so "ShopWeb" is not found through a longer name that contains it.
    bool HasSource(const char* name)
    {
        for (const CString& n : ListDataSourceNames())
            if (n == name) return true;
        return false;
    }
    CString outside;
    char cwd[4096];
};

TEST_F(WebsRemove, RemovesTheWebWithoutFollowingLinks)
{
    ScriptedRequests requests;
    // The answer has to be set before the call, since RemoveWebProject asks in the middle of its
    // work.
    requests.Answer<CRemoveWebRequest>(RemoveWeb::Remove);
    CUserResult told;
    // The empty second argument means that no web is open. The third is a line of the web list
    // with its trailing slash, which is appended to the installation folder to give the path asked
    // about.
    EXPECT_EQ(RemoveWebProject(inst, "", "Shop/", requests, told), RemoveWebOutcome::Removed);
    ASSERT_EQ(requests.Count(), 1u);
    const CRemoveWebRequest* asked = requests.Made<CRemoveWebRequest>(0);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->folder, inst + "Shop/");
    EXPECT_TRUE(asked->toldBefore.empty());
    EXPECT_TRUE(told.notices.empty());
    EXPECT_FALSE(FolderExists(inst + "Shop"));
    EXPECT_TRUE(FileExists(inst + "Keep/webindex.web"));
    ExpectOutsideIntact();
    EXPECT_FALSE(HasSource("ShopWeb"));
    EXPECT_TRUE(HasSource("KeepWeb"));
}

TEST_F(WebsRemove, RefusesTheOpenWebWithoutAsking)
{
    // The refusal must come before the question, so no answer is prepared.
    ScriptedRequests requests; // a decision put fails the test
    CUserResult told;
    // The open web's folder is compared without regard to case.
    EXPECT_EQ(RemoveWebProject(inst, inst + "shop/", "Shop/", requests, told), RemoveWebOutcome::OpenWeb);
    ASSERT_EQ(told.notices.size(), 1u);
    EXPECT_STREQ(told.Texts()[0].c_str(), LoadResString(IDS_CANT_DELETE_OPEN_WEB));
    EXPECT_TRUE(FileExists(inst + "Shop/db/st_x.dbf"));
    EXPECT_TRUE(HasSource("ShopWeb"));
}

TEST_F(WebsRemove, CancelKeepsEverything)
{
    ScriptedRequests requests;
    requests.Answer<CRemoveWebRequest>(RemoveWeb::Keep);
    CUserResult told;
    // Another web is open here, which must not stand in the way: the call gets as far as the
    // question, and the answer keeps the web.
    EXPECT_EQ(RemoveWebProject(inst, inst + "Keep/", "Shop/", requests, told), RemoveWebOutcome::Cancelled);
    EXPECT_TRUE(FileExists(inst + "Shop/images/deep/a.gif"));
    EXPECT_TRUE(HasSource("ShopWeb"));
    // Nobody to ask keeps the web too.
    EXPECT_EQ(RemoveWebProject(inst, "", "Shop/", UnansweredRequests(), told), RemoveWebOutcome::Cancelled);
    EXPECT_TRUE(FileExists(inst + "Shop/images/deep/a.gif"));
    // An empty line returns before anything is asked. Joined to the installation folder it would
    // name that folder itself. None of the three calls adds a notice, as the check below shows for
    // all of them together.
    EXPECT_EQ(RemoveWebProject(inst, "", "", requests, told), RemoveWebOutcome::NothingSelected);
    EXPECT_TRUE(told.notices.empty());
}

TEST_F(WebsRemove, AWebThatIsALinkIsNotEmptied)
{
    ScriptedRequests requests;
    requests.Answer<CRemoveWebRequest>(RemoveWeb::Remove);
    CUserResult told;
    // The user agrees, yet the delete is refused because the folder really lies elsewhere. Two
    // notices follow: first the reason from the delete itself, then the general one that the files
    // could not be deleted.
    EXPECT_EQ(RemoveWebProject(inst, "", "Linked/", requests, told), RemoveWebOutcome::DeleteFailed);
    const auto texts = told.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_STREQ(texts[0].c_str(), LoadResString(IDS_MUST_BE_WEB_SUBFOLDER));
    EXPECT_STREQ(texts[1].c_str(), LoadResString(IDS_UNABLE_TO_DELETE_FILES));
    ExpectOutsideIntact();
    struct stat st;
    // The link itself must still be there. lstat is given the path without a trailing slash, which
    // would make it look at the target.
    EXPECT_EQ(::lstat(FsPath(inst + "Linked").c_str(), &st), 0);
}

TEST_F(WebsRemove, DeleteNeverLeavesTheInstallationFolder)
{
    // The paths have to be judged by where they really lead, not by how they begin.
    // "Shop/../../outside/" starts with the installation folder, but goes up from Shop to inst,
    // then to the temporary folder, and down into outside.
    const CString attempts[] = {
        outside,              // outside altogether
        inst,                 // the installation folder itself
        inst + "../outside/", // climbing out
        inst + "Shop/../../outside/",
        inst + "Linked/",       // a link that leads out
        inst + "Shop/linkdir/", // a link inside a web
        inst + "Shop/images/deep/up/",
    };
    for (const CString& folder : attempts) {
        const CUserResult deleted = DeleteWebFolder(inst, folder);
        EXPECT_FALSE(deleted.ok()) << folder.c_str();
        ASSERT_EQ(deleted.notices.size(), 1u) << folder.c_str();
        EXPECT_STREQ(deleted.Texts()[0].c_str(), LoadResString(IDS_MUST_BE_WEB_SUBFOLDER));
    }
    ExpectOutsideIntact();
    EXPECT_TRUE(FileExists(inst + "Shop/db/st_x.dbf"));
    EXPECT_TRUE(FileExists(inst + "Keep/webindex.web"));
    // A web folder that does not exist: nothing to delete, no message.
    const CUserResult gone = DeleteWebFolder(inst, inst + "Gone/");
    // Not ok but without a notice: a caller can't take a failed result to mean that there is
    // something to show.
    EXPECT_FALSE(gone.ok());
    EXPECT_TRUE(gone.notices.empty());
}

// Remove puts its one decision to the request handler it is handed, before anything is deleted,
// and returns what it tells in the order the user saw the boxes; each answer takes its path. The
// cases run in turn on one installation.
using StructureQuietWebRemove = WebsRemove;

// The rows share one installation and depend on their order: Shop is first refused as open, then
// kept, and only later removed. Keep is the open web while Shop goes, and is removed last.
TEST_F(StructureQuietWebRemove, TheQuestionComesFirstAndTheNoticesInOrder)
{
    // The "Keep" web lost its data source beforehand: removing it tells so at the end.
    const CString keepData = inst + "Keep/db/";
    const std::string keepAttributes = WebDataSourceAttributes(WebDataSourceName(keepData), keepData);
    // Removing the source here leaves the folder in place. The last row then still ends as
    // Removed, with a notice about the missing source: a missing source does not undo or fail the
    // removal.
    ASSERT_TRUE(ConfigDataSource(ODBC_REMOVE_DSN, WebDataSourceDriver(), keepAttributes.c_str()));
    struct Case
    {
        const char* line;
        const char* openWeb;
        std::optional<RemoveWeb> answer; // none: nothing is asked
        std::vector<UINT> told;          // the notices' strings, in order
        RemoveWebOutcome outcome;
        bool folderGone;
    } cases[] = {
        {"Shop/", "Shop/", std::nullopt, {IDS_CANT_DELETE_OPEN_WEB}, RemoveWebOutcome::OpenWeb, false},
        {"Shop/", "", RemoveWeb::Keep, {}, RemoveWebOutcome::Cancelled, false},
        {"Linked/",
         "",
         RemoveWeb::Remove,
         {IDS_MUST_BE_WEB_SUBFOLDER, IDS_UNABLE_TO_DELETE_FILES},
         RemoveWebOutcome::DeleteFailed,
         false},
        {"Shop/", "Keep/", RemoveWeb::Remove, {}, RemoveWebOutcome::Removed, true},
        {"Keep/", "", RemoveWeb::Remove, {IDS_CANT_DELETE_DATA_SOURCE}, RemoveWebOutcome::Removed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << " with " << c.told.size() << " notice(s)");
        ScriptedRequests requests;
        // Without an answer in the row nothing is prepared, so a question asked against
        // expectation would fail the test.
        if (c.answer) requests.Answer<CRemoveWebRequest>(*c.answer);
        // Looks at the first character: an empty text must become an empty path, meaning no open
        // web. Joined to inst it would name the installation folder as the open one.
        const CString openWeb = *c.openWeb ? inst + c.openWeb : CString();
        CUserResult told;
        EXPECT_EQ(RemoveWebProject(inst, openWeb, c.line, requests, told), c.outcome);
        ASSERT_EQ(requests.Count(), c.answer ? 1u : 0u);
        if (c.answer) {
            const CRemoveWebRequest* asked = requests.Made<CRemoveWebRequest>(0);
            ASSERT_TRUE(asked);
            EXPECT_EQ(asked->folder, inst + c.line);
            EXPECT_TRUE(asked->toldBefore.empty());
        }
        ASSERT_EQ(told.notices.size(), c.told.size());
        for (size_t i = 0; i < c.told.size(); ++i) {
            // A string of the table: its box has the string's help id and an OK button.
            EXPECT_EQ(told.notices[i].stringId, c.told[i]) << i;
            EXPECT_EQ(told.notices[i].Box().type, UINT(MB_OK)) << i;
            EXPECT_EQ(told.notices[i].Box().helpId, c.told[i]) << i;
        }
        // Cuts the trailing slash, "Linked/" to "Linked". With the slash lstat would follow the
        // link and report the folder outside instead of the link, which is what must still exist.
        const CString folder = inst + CString(c.line).Left(CString(c.line).GetLength() - 1);
        struct stat st;
        EXPECT_EQ(::lstat(FsPath(folder).c_str(), &st) != 0, c.folderGone);
        ExpectOutsideIntact();
    }
    EXPECT_FALSE(HasSource("ShopWeb"));
    EXPECT_FALSE(HasSource("LinkedWeb")); // a failed delete still drops the data source
}

TEST_F(StructureQuietWebRemove, FailedDeletesAndCopiesAreToldInTheirResults)
{
    for (const CString& folder : {outside, inst + "../outside/", inst + "Shop/linkdir/"}) {
        SCOPED_TRACE(folder.c_str());
        const CUserResult deleted = DeleteWebFolder(inst, folder);
        EXPECT_FALSE(deleted.ok());
        // Compares the complete list, so a second text added to the refusal would fail as well.
        EXPECT_EQ(deleted.Texts(), std::vector<CString>{LoadResString(IDS_MUST_BE_WEB_SUBFOLDER)});
    }
    ExpectOutsideIntact();
    // A template that lacks its files: each failed copy is told, the copy's own words in a box of
    // an OK button.
    CString webFolder, dataFolder;
    ASSERT_EQ(CreateNewWebFolder(inst, inst + "New", webFolder, dataFolder), NewWebResult::Created);
    // This installation has no source/defaults folder, so every copy fails. The notices come in
    // the order of kWebTemplateFiles, which lets the loop below match them by index.
    const CUserResult copied = CopyWebTemplate(inst, webFolder);
    ASSERT_EQ(copied.notices.size(), std::size(kWebTemplateFiles));
    for (size_t i = 0; i < copied.notices.size(); ++i) {
        // These texts are put together at run time and don't come from the string table, so the
        // help id is 0. A notice from the table carries its string id there.
        const MessageBoxRequest box = copied.notices[i].Box();
        EXPECT_EQ(box.text,
                  "Copy failed: source file not found.\n" + inst + "source/defaults/" + kWebTemplateFiles[i] + "\n");
        EXPECT_EQ(box.type, UINT(MB_OK));
        EXPECT_EQ(box.helpId, 0u);
    }
}
