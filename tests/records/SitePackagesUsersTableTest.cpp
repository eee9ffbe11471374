// The logon package's users table in the record editor (Define Data): it opens as shipped, its
// admin row is kept, and a password typed there is stored as the logon page's salted slow hash.

#include "data/RecordEditor.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/dbase/TableLibrary.h"
#include "tests/support/TestSupport.h"

namespace {

class SitePackagesUsersTable : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        m_db = TempDir() + "db/";
        ASSERT_TRUE(CreateFolder(m_db));
        ASSERT_EQ(RunCommand("cp '" + std::string(SourceDir().str()) + "install/source/logon_20/db/users.dbf' '" +
                             std::string(m_db.str()) + "'"),
                  0);
    }
    // The records as python3-dbfread reads them, fields joined by "|".
    std::string Dbfread()
    {
        std::string out;
        RunCommand("/usr/bin/python3 -c \"import dbfread,sys\nfor r in dbfread.DBF(sys.argv[1]): "
                   "print('|'.join(str(v).rstrip() for v in r.values()))\" '" +
                       std::string((m_db + "users.dbf").str()) + "' 2>&1",
                   &out);
        return out;
    }
    CString m_db;
    Code4 m_code;
};

TEST_F(SitePackagesUsersTable, SitePackagesUsersTableOpensInTheRecordEditorAndDbfread)
{
    EXPECT_EQ(Dbfread(), "admin||Administrator||admin|active||\n");
    CRecordEditor e(m_code);
    CString why;
    ASSERT_TRUE(e.Open(m_db + "users.dbf", "users", m_db, &why)) << why.c_str();
    EXPECT_EQ(e.RecordCount(), 1);
    ASSERT_EQ(e.FieldCount(), 8);
    EXPECT_EQ(e.Fields()[1].strFieldName, "USERID");
    EXPECT_EQ(e.Fields()[2].strFieldName, "PASSWORD");
    EXPECT_EQ(e.Fields()[1].strCurrent, "admin");
    EXPECT_TRUE(e.IsProtectedUserRecord());

    // The admin's password typed in the editor: stored hashed, and the logon's check takes it.
    e.SetFieldText(2, "owner's secret");
    ASSERT_TRUE(e.Update().ok());
    // A new user typed in: the password hashed as well; the status is not the editor's to set.
    e.New();
    e.SetFieldText(1, "carol");
    e.SetFieldText(2, "carols pw");
    e.SetFieldText(6, "active");
    ASSERT_TRUE(e.Update().ok());
    ASSERT_TRUE(e.Close());

    const std::string rows = Dbfread();
    EXPECT_EQ(rows.find("owner's secret"), std::string::npos) << rows;
    EXPECT_EQ(rows.find("carols pw"), std::string::npos) << rows;
    size_t second = rows.find('\n');
    ASSERT_NE(second, std::string::npos) << rows;
    auto passwordOf = [](const std::string& line) {
        size_t a = line.find('|');
        return line.substr(a + 1, line.find('|', a + 1) - a - 1);
    };
    const std::string admin = passwordOf(rows.substr(0, second));
    const std::string carol = passwordOf(rows.substr(second + 1));
    EXPECT_TRUE(PasswordCheck("owner's secret", admin)) << admin;
    EXPECT_TRUE(PasswordCheck("carols pw", carol)) << carol;
    EXPECT_NE(rows.find("carol|"), std::string::npos);
    EXPECT_EQ(rows.substr(second + 1).find("|active|"), std::string::npos) << "STATUS is never written by the editor";

    // Saved again unchanged, the stored hash stays exactly as it is (not hashed twice).
    CRecordEditor again(m_code);
    ASSERT_TRUE(again.Open(m_db + "users.dbf", "users", m_db, &why)) << why.c_str();
    again.SetFieldText(3, "The Owner");
    ASSERT_TRUE(again.Update().ok());
    ASSERT_TRUE(again.Close());
    EXPECT_EQ(passwordOf(Dbfread()), admin);
}

TEST_F(SitePackagesUsersTable, SitePackagesAPasswordBeyondAsciiIsHashedFromTheCharactersTyped)
{
    // The record's text is the table's Windows-1252; the logon page hashes the characters a
    // browser sends (their UTF-8), as the program's Logon page does.
    CRecordEditor e(m_code);
    CString why;
    ASSERT_TRUE(e.Open(m_db + "users.dbf", "users", m_db, &why)) << why.c_str();
    e.SetFieldText(2, "R\xF6ster-Admin 2026");
    ASSERT_TRUE(e.Update().ok());
    ASSERT_TRUE(e.Close());
    const std::string rows = Dbfread();
    const size_t at = rows.find("pbkdf2-sha256$");
    ASSERT_NE(at, std::string::npos) << rows;
    const std::string stored = rows.substr(at, rows.find('|', at) - at);
    EXPECT_TRUE(PasswordCheck("R\xC3\xB6ster-Admin 2026", stored)) << stored;
    EXPECT_FALSE(PasswordCheck("R\xF6ster-Admin 2026", stored)) << stored;
}

} // namespace
