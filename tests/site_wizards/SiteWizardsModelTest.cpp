// The discussion topics and the logon switches without windows: what the pages list and enable,
// and what Finish writes (read back with python3-dbfread and the profile functions).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/dbase/TableLibrary.h"
#include "platform/logon/AdminPassword.h"
#include "tests/records/RecordsTestTables.h"
#include "tests/support/TestSupport.h"
#include "wizards/DiscussionTopics.h"
#include "wizards/SecuritySettings.h"

namespace {

class SiteWizards : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_EQ(mkdir((TempDir() + "web").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((TempDir() + "web/db").c_str(), 0755), 0);
    }
    CString Web() const { return TempDir() + "web/"; }
    CString Topics() const { return CDiscussionTopics::TablePathOf(Web()); }

    // A topic table with an index on CATID and a column the wizard does not know.
    void MakeTopics(const std::vector<std::vector<std::string>>& rows)
    {
        MakeTable(Topics(), {{"CATID", 'N', 6}, {"NAME", 'C', 31}, {"MODERATOR", 'C', 20}}, rows, "CATID");
    }
    void MarkDeleted(long record)
    {
        Code4 code;
        Data4* t = TableOpen(code, Topics());
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(TableGo(t, record), 0);
        TableDelete(t);
        TableClose(t);
    }
    std::string Dump() { return DbfreadDump(TempDir(), Topics()); }
    static std::string Names(const CDiscussionTopics& topics)
    {
        std::string out;
        for (const CDiscussionTopic& t : topics.Entries())
            out += std::string(t.name.str()) + "(" + std::to_string(t.id) + ")/";
        return out;
    }
};

TEST_F(SiteWizards, TopicsListTheTableThenOneBlankEntry)
{
    MakeTopics({{"3", "Shoes", "ann"}, {"9", "Old", ""}, {"7", "Hats", ""}});
    MarkDeleted(2);
    CDiscussionTopics topics;
    ASSERT_TRUE(topics.Load(Topics()));
    EXPECT_EQ(Names(topics), "Shoes(3)/Hats(7)/ (-1)/");
    EXPECT_EQ(topics.InitialSelection(), 0);
    // The deleted topic's id is not handed out again.
    EXPECT_EQ(topics.HighestId(), 9);

    CDiscussionTopics empty;
    MakeTable(Web() + "db/empty.dbf", {{"NAME", 'C', 31}, {"CATID", 'C', 6}});
    ASSERT_TRUE(empty.Load(Web() + "db/empty.dbf"));
    EXPECT_EQ(Names(empty), " (-1)/");
    EXPECT_EQ(empty.InitialSelection(), -1);
}

TEST_F(SiteWizards, ClicksStartInPlaceEditsAsTheListDoes)
{
    MakeTopics({{"3", "Shoes", ""}, {"7", "Hats", ""}});
    CDiscussionTopics topics;
    ASSERT_TRUE(topics.Load(Topics()));
    struct Step
    {
        int index;
        bool edits;
    } steps[] = {
        {0, false},                                   // the first click only selects
        {0, true},                                    // a second click on the same entry edits it
        {1, false}, {0, false}, {0, true}, {2, true}, // the blank entry edits at once
        {5, false},                                   // outside the list
    };
    for (const Step& s : steps)
        EXPECT_EQ(topics.Click(s.index), s.edits) << "entry " << s.index;
}

TEST_F(SiteWizards, InPlaceEditsAddsAndDeletesKeepOneBlankEntryLast)
{
    MakeTopics({{"3", "Shoes", ""}});
    CDiscussionTopics topics;
    ASSERT_TRUE(topics.Load(Topics()));
    EXPECT_FALSE(topics.EndEdit(0, " leading blank"));
    EXPECT_FALSE(topics.EndEdit(0, ""));
    EXPECT_TRUE(topics.EndEdit(0, "Boots and shoes for every season of the year"));
    EXPECT_EQ(topics.Entries()[0].name, "Boots and shoes for every seaso"); // 31 characters
    EXPECT_TRUE(topics.EndEdit(1, "Gloves"));                               // the blank entry named
    EXPECT_EQ(Names(topics), "Boots and shoes for every seaso(3)/Gloves(-1)/ (-1)/");
    EXPECT_EQ(topics.Add("Scarves"), 2);
    EXPECT_FALSE(topics.Delete(3)); // the blank entry stays
    EXPECT_FALSE(topics.Delete(-1));
    EXPECT_TRUE(topics.Delete(0));
    EXPECT_EQ(Names(topics), "Gloves(-1)/Scarves(-1)/ (-1)/");
    EXPECT_EQ(topics.BlankIndex(), 2);
}

TEST_F(SiteWizards, FinishRewritesTheTableInListOrderKeepingIdsAndIndex)
{
    MakeTopics({{"3", "Shoes", "ann"}, {"7", "Hats", ""}, {"4", "Socks", ""}});
    CDiscussionTopics topics;
    ASSERT_TRUE(topics.Load(Topics()));
    ASSERT_TRUE(topics.EndEdit(1, "Caps"));  // renamed: keeps id 7
    ASSERT_TRUE(topics.Delete(2));           // Socks goes
    ASSERT_TRUE(topics.EndEdit(2, "Belts")); // new: after the highest id
    topics.Add("Bags");
    topics.Add(""); // an entry without a name is not written
    ASSERT_TRUE(topics.Finish());
    const std::string dump = Dump();
    EXPECT_NE(dump.find("CATID=3|NAME='Shoes'|MODERATOR=''\nCATID=7|NAME='Caps'|MODERATOR=''\n"
                        "CATID=8|NAME='Belts'|MODERATOR=''\nCATID=9|NAME='Bags'|MODERATOR=''\n"),
              std::string::npos)
        << dump;
    EXPECT_EQ(dump.find("Socks"), std::string::npos);

    // The index came along, and a second Finish writes the same ids.
    Code4 code;
    Data4* t = TableOpen(code, Topics());
    ASSERT_NE(t, nullptr);
    Tag4* tag = TableTagNext(t, nullptr);
    ASSERT_NE(tag, nullptr);
    EXPECT_STREQ(TagName(tag), "CATID_TAG");
    TableClose(t);
    ASSERT_TRUE(topics.Finish());
    EXPECT_EQ(Dump(), dump);
    EXPECT_FALSE(FileExists(Web() + "db/.dg_category-rewrite.dbf"));
}

TEST_F(SiteWizards, FirstTopicOfAnEmptyTableGetsIdTwo)
{
    MakeTopics({});
    CDiscussionTopics topics;
    ASSERT_TRUE(topics.Load(Topics()));
    ASSERT_TRUE(topics.EndEdit(0, "General"));
    ASSERT_TRUE(topics.Finish());
    EXPECT_NE(Dump().find("CATID=2|NAME='General'"), std::string::npos);
}

TEST_F(SiteWizards, AFailedFinishKeepsTheOldTopicsAndAMissingTableWritesNothing)
{
    MakeTopics({{"3", "Shoes", ""}});
    const std::string before = Dump();
    CDiscussionTopics topics;
    ASSERT_TRUE(topics.Load(Topics()));
    topics.Add("Hats");
    // The side table cannot be made: a folder stands where it would go.
    ASSERT_EQ(mkdir((Web() + "db/.dg_category-rewrite.dbf").c_str(), 0755), 0);
    CString why;
    EXPECT_FALSE(topics.Finish(&why));
    EXPECT_FALSE(why.IsEmpty());
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(topics.Entries()[1].name, "Hats"); // the list keeps what was typed

    CDiscussionTopics missing;
    EXPECT_FALSE(missing.Load(Web() + "db/nothing.dbf"));
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_TRUE(missing.EndEdit(0, "Shoes"));
    EXPECT_TRUE(missing.Finish());
    EXPECT_FALSE(FileExists(Web() + "db/nothing.dbf"));
}

// ---- the logon switches ----

TEST_F(SiteWizards, MissingSwitchesReadOffAndFinishWritesAllFiveKeys)
{
    const CString file = SecurityFilePath(Web());
    CSecuritySettings s;
    ReadSecuritySettings(file, s);
    EXPECT_FALSE(s.security || s.ncsaOnly || s.emailValidation || s.newUsersActive);
    EXPECT_EQ(s.securityRead, SecuritySwitch::Off);
    // A registration mail from "Off" would never arrive: no sender is no sender.
    EXPECT_EQ(s.fromEmail, "");
    ASSERT_TRUE(WriteSecuritySettings(file, s));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(file, bytes));
    EXPECT_EQ(bytes, "[security.ini]\r\nSECURITY=Off\r\nNCSA_SECURITY_ONLY=Off\r\nNEWUSER_CODE=Off\r\n"
                     "NEWUSER_FROM_EMAIL=\r\nNEWUSER_STATUS=Off\r\n");
}

TEST_F(SiteWizards, SwitchesAreReadWithoutCaseAndOtherValuesLeaveTheControls)
{
    const CString file = SecurityFilePath(Web());
    WriteWholeFile(file, "[Security.INI]\r\nUSER_DB_DIR=/webs/shop/db\r\nSECURITY=on\r\nNCSA_SECURITY_ONLY=maybe\r\n"
                         "NEWUSER_CODE=ON\r\nNEWUSER_FROM_EMAIL=shop@example.com\r\nNEWUSER_STATUS=OFF\r\n");
    CSecuritySettings s;
    s.ncsaOnly = true; // as the page had it
    s.newUsersActive = true;
    ReadSecuritySettings(file, s);
    EXPECT_TRUE(s.security);
    EXPECT_EQ(s.securityRead, SecuritySwitch::On);
    EXPECT_TRUE(s.ncsaOnly); // "maybe" changes nothing
    EXPECT_TRUE(s.emailValidation);
    EXPECT_FALSE(s.newUsersActive);
    EXPECT_EQ(s.fromEmail, "shop@example.com");

    s.fromEmail = CString(std::string(120, 'a').c_str());
    ASSERT_TRUE(WriteSecuritySettings(file, s));
    // Other keys stay; the sender is cut to what the file keeps.
    EXPECT_EQ(GetPrivateProfileCString("security.ini", "USER_DB_DIR", "", file), "/webs/shop/db");
    EXPECT_EQ(GetPrivateProfileCString("security.ini", "NEWUSER_FROM_EMAIL", "", file).GetLength(),
              kMaxFromEmailLength);
    EXPECT_EQ(GetPrivateProfileCString("security.ini", "NCSA_SECURITY_ONLY", "", file), "On");
}

TEST_F(SiteWizards, AFileThatCannotBeWrittenIsReported)
{
    const CString file = SecurityFilePath(Web());
    ASSERT_EQ(mkdir(file.c_str(), 0755), 0);
    EXPECT_FALSE(WriteSecuritySettings(file, CSecuritySettings()));
}

TEST_F(SiteWizards, EnablingFollowsSecurityThenRegistration)
{
    auto text = [](const CSecurityEnabling& e) {
        std::string out;
        for (bool on : {e.password, e.ncsaOnly, e.registration, e.emailValidation, e.fromEmail, e.newUsersActive})
            out += on ? 'x' : '.';
        return out;
    };
    EXPECT_EQ(text(EnableSecurityControls(true)), "xxxxxx");
    EXPECT_EQ(text(EnableSecurityControls(false)), "......");
    CSecurityEnabling e = EnableSecurityControls(true);
    EnableRegistrationControls(e, false);
    EXPECT_EQ(text(e), "xxx...");
    EnableRegistrationControls(e, true);
    EXPECT_EQ(text(e), "xxxxxx");
}

// The users table the logon pages bring, copied into a folder of the web.
void CopyShippedUsers(const CString& folder)
{
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(CString(SourceDir().str()) + "install/source/logon_20/db/users.dbf", bytes));
    CreateFolder(folder);
    ASSERT_TRUE(WriteWholeFile(folder + "users.dbf", bytes));
}

// The admin's row as python3-dbfread reads it ("" when there is none).
std::string AdminRow(const CString& work, const CString& table)
{
    const std::string dump = DbfreadDump(work, table);
    const size_t at = dump.find("admin");
    return at == std::string::npos ? std::string() : dump.substr(at, dump.find('\n', at) - at);
}

TEST_F(SiteWizards, TheAdminPasswordIsStoredAsTheAdminsSaltedHash)
{
    // The logon pages bring an admin without a password: nobody can log on as admin.
    CopyShippedUsers(Web() + "db/");
    const CString table = Web() + "db/users.dbf";
    EXPECT_TRUE(WebLacksAdminPassword(Web()));
    CString why;
    ASSERT_TRUE(SetWebAdminPassword(Web(), "owner's \"pass\" 1", why)) << why.str();
    EXPECT_FALSE(WebLacksAdminPassword(Web()));
    std::string row = AdminRow(TempDir(), table);
    const size_t hash = row.find("pbkdf2-sha256$600000$");
    ASSERT_NE(hash, std::string::npos) << row;
    const std::string stored = row.substr(hash, row.find_first_of(" |'\",", hash) - hash);
    EXPECT_TRUE(PasswordCheck("owner's \"pass\" 1", stored)) << stored;
    EXPECT_FALSE(PasswordCheck("owner's pass 1", stored));
    EXPECT_EQ(row.find("owner"), std::string::npos) << "only the hash is stored";
    EXPECT_NE(row.find("active"), std::string::npos) << row;
    // A new password takes the old one's place; nothing else of the table changes.
    ASSERT_TRUE(SetWebAdminPassword(Web(), "second", why)) << why.str();
    row = AdminRow(TempDir(), table);
    EXPECT_EQ(row.find(stored), std::string::npos) << row;
    EXPECT_EQ(DbfreadDump(TempDir(), table).find("owner"), std::string::npos);
    // Nothing of the copies the changes were made on stays beside the tables; the owner's table
    // holds the admin's hash alone.
    std::vector<std::string> files;
    for (const CString& name : ListFolder(Web() + "db/", "*", ListKind::Files))
        files.push_back(name.str());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"sec_admin.dbf", "users.dbf"}));
    EXPECT_TRUE(ListFolder(Web() + "db/", "*", ListKind::Folders).empty());
    const std::string owner = DbfreadDump(TempDir(), Web() + "db/sec_admin.dbf");
    EXPECT_EQ(owner.find("owner"), std::string::npos) << owner;
    ASSERT_EQ(std::count(owner.begin(), owner.end(), '\n'), 2) << owner;
    const size_t ownerHash = owner.find("pbkdf2-sha256$600000$");
    ASSERT_NE(ownerHash, std::string::npos) << owner;
    const std::string second = owner.substr(ownerHash, owner.find_first_of(" |'\",", ownerHash) - ownerHash);
    EXPECT_TRUE(PasswordCheck("second", second)) << owner;
    EXPECT_NE(owner.find("USERID='admin'"), std::string::npos) << owner;

    // Refused, and the table kept as it was: no password, one too long.
    const std::string before = DbfreadDump(TempDir(), table);
    EXPECT_FALSE(SetWebAdminPassword(Web(), "", why));
    EXPECT_FALSE(SetWebAdminPassword(Web(), CString(std::string(kPasswordMaxLength + 1, 'x')), why));
    EXPECT_EQ(DbfreadDump(TempDir(), table), before);
}

TEST_F(SiteWizards, AnAdminPasswordIsTakenAsFarAsTheLogonPageCanSendIt)
{
    CopyShippedUsers(Web() + "db/");
    CString why;
    // The logon page of Windows-1252 (declared or not): the letter it holds is taken, hashed from
    // the password's UTF-8, as the runtime hashes what the browser sends; one it lacks is refused.
    for (const char* page : {"<html><head><title>Logon</title></head><body></body></html>",
                             "<html><head><meta charset=\"windows-1252\"></head><body></body></html>"}) {
        ASSERT_TRUE(WriteWholeFile(Web() + "secure.html", page));
        ASSERT_TRUE(SetWebAdminPassword(Web(), "R\xC3\xB6ster-Admin 2026", why)) << why.str();
        std::string row = AdminRow(TempDir(), Web() + "db/users.dbf");
        const size_t hash = row.find("pbkdf2-sha256$");
        ASSERT_NE(hash, std::string::npos) << row;
        EXPECT_TRUE(
            PasswordCheck("R\xC3\xB6ster-Admin 2026", row.substr(hash, row.find_first_of(" |'\",", hash) - hash)));
        const std::string before = DbfreadDump(TempDir(), Web() + "db/users.dbf");
        EXPECT_FALSE(SetWebAdminPassword(Web(), "\xC5\x81ukasz", why));
        EXPECT_NE(why.Find("(windows-1252) cannot send"), -1) << why.str();
        EXPECT_EQ(DbfreadDump(TempDir(), Web() + "db/users.dbf"), before);
    }
    // A Central European logon page sends it.
    ASSERT_TRUE(WriteWholeFile(Web() + "secure.html", "<html><head><meta charset=\"windows-1250\"></head></html>"));
    EXPECT_TRUE(SetWebAdminPassword(Web(), "\xC5\x81ukasz", why)) << why.str();
}

TEST_F(SiteWizards, TheAdminPasswordGoesToTheWebsOwnUsersTable)
{
    // A web without logon pages has no admin to lack a password, and none is made.
    CString why;
    EXPECT_FALSE(WebLacksAdminPassword(Web()));
    EXPECT_FALSE(SetWebAdminPassword(Web(), "secret", why));
    EXPECT_NE(why.Find("no users table"), -1) << why.str();

    // The users folder named by its full path on the machine that built the web is the web's
    // own folder of that name.
    ASSERT_TRUE(WriteWholeFile(Web() + "security.ini", "[security.ini]\r\nUSER_DB_DIR=C:\\Webs\\shop\\members\\\r\n"));
    CopyShippedUsers(Web() + "members/");
    EXPECT_TRUE(WebLacksAdminPassword(Web()));
    ASSERT_TRUE(SetWebAdminPassword(Web(), "secret", why)) << why.str();
    EXPECT_FALSE(WebLacksAdminPassword(Web()));

    // A users table without an admin gets one, active and in the group admin.
    {
        Code4 code;
        Data4* t = TableOpen(code, Web() + "members/users.dbf");
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(TableGo(t, 1), 0);
        TableDelete(t);
        TableClose(t);
    }
    EXPECT_TRUE(WebLacksAdminPassword(Web()));
    ASSERT_TRUE(SetWebAdminPassword(Web(), "secret", why)) << why.str();
    EXPECT_FALSE(WebLacksAdminPassword(Web()));
    const std::string row = AdminRow(TempDir(), Web() + "members/users.dbf");
    EXPECT_NE(row.find("Administrator"), std::string::npos) << row;
    EXPECT_NE(row.find("active"), std::string::npos) << row;
}

} // namespace
