// The record editor's work on a table, without a window: browsing, adding, changing and deleting
// records, system fields, the users table's protections, and failures that must leave the table
// as it was. What ends up in the files is read back with python3-dbfread.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <csignal>

#include <functional>

#include "RecordsTestTables.h"
#include "data/TableFiles.h"
#include "data/FieldHash.h"
#include "data/RecordEditor.h"
#include "data/RecordValues.h"
#include "platform/core/File.h"
#include "platform/core/NumberText.h"
#include "platform/core/Paths.h"

namespace {

// Drives CRecordEditor over real table files in a temporary folder, with a fixed clock and random
// source, so that defaults, stamps and messages can be compared word for word. A test builds its
// table, usually with a dictionary beside it, opens an editor, types with SetFieldText, stores
// with Update and then compares the file with what it expects. Further tests cover TakeFieldFile,
// which brings a picked file into the web, and ReplaceTableFiles, which puts a rebuilt table in
// place of another. Failures are provoked with a file size limit, a second table handle or a lock
// held by ScriptHoldsTable, and the dump taken beforehand must still match afterwards.
std::tm FixedTime()
{
    std::tm t{};
    // tm counts years from 1900 and months from 0, so this is 15 January 2026, 09:05:07: the
    // source of the default date 01/15/2026 and the stamp 20260115090507 expected below.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 15;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    return t;
}

// Gives each test a db folder of its own. Editors work through m_code; checks that need an
// independent view of a table open it with a Code4 of their own.
class RecordsEditor : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        // The trailing slash is part of the value, since tests append bare file names to it.
        m_db = TempDir() + "db/";
        CreateFolder(m_db);
    }

    // A contacts table: name, age, birthday, active flag, notes (memo), password.
    CString MakeContacts()
    {
        // Field numbers in the tests count from 1 in this order: 1 NAME, 2 AGE, 3 BORN, 4 ACTIVE,
        // 5 NOTES, 6 PW. NAME carries a unique tag, so a second "Bob" is refused.
        CString path = m_db + "contacts.dbf";
        MakeTable(path,
                  {{"NAME", 'C', 10},
                   {"AGE", 'N', 3},
                   {"BORN", 'D', 8},
                   {"ACTIVE", 'L', 1},
                   {"NOTES", 'M', 10},
                   {"PW", 'C', 10}},
                  {{"Ann", "31", "19950304", "T", "first note", ""}, {"Bob", "42", "", "F", "", ""}}, "NAME");
        // Only PW has a dictionary row, which makes it a password that is stored hashed. The other
        // fields are described from their types alone.
        MakeDictionary(m_db + "contacts_DEF.dbf", {{{"NAME", "PW"}, {"INTERNAL", "User"}, {"TYPE", "Password"}}});
        return path;
    }

    // Clock and random source are set before opening, because an empty table opens straight on a
    // new record. ASSERT_TRUE returns from the function it stands in, so this helper has to be
    // void.
    void Open(CRecordEditor& editor, const CString& path, const char* name = "")
    {
        editor.SetClock(FixedTime);
        editor.SetRandom([] { return 12345; });
        CString why;
        ASSERT_TRUE(editor.Open(path, name, m_db, &why)) << why.c_str();
    }

    // Reads the file from disk with a separate reader, so it shows what was written and not what
    // an editor holds in its fields.
    std::string Dump(const char* table) { return DbfreadDump(TempDir(), m_db + table); }

    CString m_db;
    Code4 m_code;
};

TEST_F(RecordsEditor, BrowseAddUpdateAndDeleteReachTheFile)
{
    CString path = MakeContacts();
    {
        CRecordEditor e(m_code);
        Open(e, path);
        EXPECT_EQ(e.Caption(), "Table contacts");
        EXPECT_EQ(e.RecordCount(), 2);
        EXPECT_EQ(e.StatusText(), "Record: 1 of 2.");
        EXPECT_EQ(e.Fields()[1].strSaved, "Ann");
        // The file holds 19950304; the editor shows dates as MM/DD/YYYY.
        EXPECT_EQ(e.Fields()[3].strSaved, "03/04/1995");
        // The stored T is shown as the check box's value, which is Y when no dictionary row names
        // another.
        EXPECT_EQ(e.Fields()[4].strSaved, "Y");
        EXPECT_EQ(e.Fields()[5].strSaved, "first note");
        // At either end the move returns false and the record shown stays: the Next() that follows
        // reaches Bob, record 2.
        EXPECT_FALSE(e.Previous());
        EXPECT_TRUE(e.Next());
        EXPECT_EQ(e.Fields()[1].strSaved, "Bob");
        EXPECT_FALSE(e.Next()) << "on the last record";
        EXPECT_EQ(e.RecordNumber(), 2);

        // Change Bob: age, a typed date, the check box, a memo.
        e.SetFieldText(2, "43");
        CString typed = "02281980";
        // ValidateText rewrites the text in place, here to 02/28/1980, so the same variable is
        // handed on to SetFieldText.
        ASSERT_EQ(e.ValidateText(typed, 3), 1);
        e.SetFieldText(3, typed);
        // "1" stands for a ticked box; the editor turns it into the field's value, and the file
        // ends up with a true logical.
        e.SetFieldText(4, "1");
        e.SetFieldText(5, "a longer note\r\nwith two lines");
        EXPECT_TRUE(e.HasChanges());
        ASSERT_TRUE(e.Update().ok());
        EXPECT_FALSE(e.HasChanges());
        EXPECT_EQ(e.Fields()[3].strSaved, "02/28/1980");

        // Add Cy.
        e.New();
        EXPECT_EQ(e.StatusText(), "Record: New");
        // The default sits in strCurrent as if typed, so it is stored with the record: Cy's BORN
        // is 2026-01-15 in the dump although the test never sets it.
        EXPECT_EQ(e.Fields()[3].strCurrent, "01/15/2026") << "a new date defaults to today";
        e.SetFieldText(1, "Cy");
        e.SetFieldText(2, "7");
        e.SetFieldText(6, "secret");
        RecordResult added = e.Update();
        ASSERT_TRUE(added.ok()) << added.message.c_str();
        EXPECT_EQ(e.RecordCount(), 3);
        EXPECT_EQ(e.RecordNumber(), 3);
        // After a successful Update the saved text is what the file holds, so a password field
        // shows its hash and no longer the word typed.
        EXPECT_EQ(e.Fields()[6].strSaved, HashedPassword("secret"));

        // Delete Ann: marked, recalled, marked again; the pack comes with closing.
        ASSERT_TRUE(e.First());
        ASSERT_TRUE(e.Delete().ok());
        EXPECT_EQ(e.DeletedText(), "*** Record Marked for Deletion ***");
        ASSERT_TRUE(e.Recall().ok());
        EXPECT_EQ(e.DeletedText(), "");
        ASSERT_TRUE(e.Delete().ok());
        // A marked record is left out by readers but still in the file.
        const std::string dump = Dump("contacts.dbf");
        // The dump is cut right after the opening quote of the last PW, which is Cy's. The hash is
        // compared separately below. Cy's untouched check box and memo read back as None, while
        // Bob's empty password reads as an empty string.
        EXPECT_EQ(dump.substr(0, dump.rfind("PW='") + 4),
                  "NAME:C:10:0 AGE:N:3:0 BORN:D:8:0 ACTIVE:L:1:0 NOTES:M:10:0 PW:C:10:0\n"
                  "NAME='Bob'|AGE=43|BORN=datetime.date(1980, 2, 28)|ACTIVE=True|NOTES='a longer note\\r\\nwith two "
                  "lines'|PW=''\n"
                  "NAME='Cy'|AGE=7|BORN=datetime.date(2026, 1, 15)|ACTIVE=None|NOTES=None|PW='");
        Code4 reader;
        Data4* stored = TableOpen(reader, path);
        ASSERT_NE(stored, nullptr);
        // A marked record keeps its place until the pack, so Cy is still record 3 here. The field
        // text is padded to the field's width, hence the Trim.
        TableGo(stored, 3);
        EXPECT_EQ(Trim(TableField(stored, 6)->text()), HashedPassword("secret").str());
        TableClose(stored);
        CString why;
        ASSERT_TRUE(e.Close(&why)) << why.c_str();
    }
    Code4 code;
    Data4* t = TableOpen(code, path);
    ASSERT_NE(t, nullptr);
    // Three records less the marked one.
    EXPECT_EQ(TableRecordCount(t), 2) << "packed when the editor closed";
    TableClose(t);
}

// A number typed with the locale's decimal comma is stored as that number; one that cannot be read
// is refused with a message naming the field and quoting the text, the text stays in the field
// and the record stays as it was. Nothing typed is dropped or read up to a stray character.
TEST_F(RecordsEditor, TypedNumbersAreStoredWithThePointOrRefusedByName)
{
    // This setting belongs to neither editor nor table, so the test puts it back to 0 at its end;
    // otherwise later tests in the same process would run with the comma.
    SetUserDecimalSeparator(',');
    CString path = m_db + "prices.dbf";
    MakeTable(path, {{"ITEM", 'C', 10}, {"PRICE", 'N', 12, 2}}, {{"Roll", "1.00"}}, "ITEM");
    MakeDictionary(m_db + "prices_DEF.dbf", {{{"NAME", "PRICE"}, {"INTERNAL", "Price"}, {"TYPE", "Currency"}}});
    struct Case
    {
        const char* typed;
        const char* stored; // null: refused
        const char* message;
    } cases[] = {
        {"3,50", "3.5", nullptr},
        {"4.90", "4.9", nullptr},
        {" 12 ", "12", nullptr},
        {"drei,95", nullptr, "\"Price\" must be a number, such as 3.50 or 3,50; \"drei,95\" is not one."},
        {"3,50 EUR", nullptr, "\"Price\" must be a number, such as 3.50 or 3,50; \"3,50 EUR\" is not one."},
        {"2,505", nullptr, "\"Price\" takes at most 2 decimals; \"2,505\" has more."},
    };
    // The price expected in the file, in the reader's notation, where 1.00 reads as 1.0. An
    // accepted case moves it on and a refused one leaves it: the first three give 3.5, 4.9 and 12,
    // and the last three must all still find 12.
    CString last = "1.0";
    for (const auto& c : cases) {
        {
            CRecordEditor e(m_code);
            Open(e, path);
            CString typed = c.typed;
            // Checking accepts even "drei,95" and leaves it untouched; the refusal comes from
            // Update, which can name the field and quote the text.
            ASSERT_EQ(e.ValidateText(typed, 2), 1) << c.typed;
            EXPECT_EQ(typed, c.typed) << "nothing typed is dropped";
            e.SetFieldText(2, typed);
            const RecordResult result = e.Update();
            EXPECT_EQ(result.ok(), c.stored != nullptr) << c.typed;
            if (c.message) {
                EXPECT_EQ(result.message, CString(c.message) + "\nThe record was not changed.");
                EXPECT_EQ(e.Fields()[2].strCurrent, c.typed) << "the text typed stays in the field";
            }
            CString why;
            // The editor is closed before the dump below, so the file is compared after everything
            // the editor does on closing.
            ASSERT_TRUE(e.Close(&why)) << why.c_str();
        }
        if (c.stored) last = c.stored;
        EXPECT_EQ(Dump("prices.dbf"), "ITEM:C:10:0 PRICE:N:12:2\nITEM='Roll'|PRICE=" + std::string(last.str()) + "\n")
            << c.typed;
    }
    SetUserDecimalSeparator(0);
}

TEST_F(RecordsEditor, AnUnchangedPasswordKeepsItsHashAndAnEmptyOneIsStoredEmpty)
{
    CString path = MakeContacts();
    CRecordEditor e(m_code);
    Open(e, path);
    e.SetFieldText(6, "pw");
    ASSERT_TRUE(e.Update().ok());
    const CString hash = e.Fields()[6].strSaved;
    EXPECT_EQ(hash, HashedPassword("pw"));
    // Only the age changes here. Update writes the record with the hash already in PW, and hashing
    // that again would lock in a different password.
    e.SetFieldText(2, "32");
    ASSERT_TRUE(e.Update().ok());
    EXPECT_EQ(e.Fields()[6].strSaved, hash) << "not hashed twice";
    // An empty text is stored as empty and not as the hash of an empty string.
    e.SetFieldText(6, "");
    ASSERT_TRUE(e.Update().ok());
    EXPECT_EQ(e.Fields()[6].strSaved, "");
}

TEST_F(RecordsEditor, SystemFieldsNumberOrStampNewRecords)
{
    // Only ID: consecutive numbers above the highest stored one; changes number nothing.
    MakeTable(m_db + "numbered.dbf", {{"ID", 'N', 6}, {"NAME", 'C', 10}}, {{"7", "a"}, {"41", "b"}});
    // INTERNAL "System" hands ID to the editor. The highest stored number is 41, so the two new
    // records get 42 and 43, while the changed first record keeps its 7.
    MakeDictionary(m_db + "numbered_DEF.dbf", {{{"NAME", "ID"}, {"INTERNAL", "System"}, {"TYPE", "Number"}},
                                               {{"NAME", "NAME"}, {"INTERNAL", "User"}}});
    {
        CRecordEditor e(m_code);
        Open(e, m_db + "numbered.dbf");
        EXPECT_TRUE(e.AutoNumber());
        e.SetFieldText(2, "changed");
        ASSERT_TRUE(e.Update().ok());
        for (const char* name : {"c", "d"}) {
            e.New();
            e.SetFieldText(2, name);
            ASSERT_TRUE(e.Update().ok());
        }
        ASSERT_TRUE(e.Close());
    }
    EXPECT_EQ(Dump("numbered.dbf"), "ID:N:6:0 NAME:C:10:0\nID=7|NAME='changed'\nID=41|NAME='b'\n"
                                    "ID=42|NAME='c'\nID=43|NAME='d'\n");

    // ID and DATETIME: a stamp with a two-character suffix, and the stamp alone.
    MakeTable(m_db + "stamped.dbf", {{"ID", 'C', 16}, {"DATETIME", 'C', 14}, {"NAME", 'C', 10}});
    // "System" and "system" count alike: both fields are filled by the editor, although the test
    // types only NAME.
    MakeDictionary(m_db + "stamped_DEF.dbf",
                   {{{"NAME", "ID"}, {"INTERNAL", "System"}}, {{"NAME", "DATETIME"}, {"INTERNAL", "system"}}});
    {
        CRecordEditor e(m_code);
        Open(e, m_db + "stamped.dbf");
        EXPECT_FALSE(e.AutoNumber());
        EXPECT_TRUE(e.Timestamp());
        EXPECT_TRUE(e.IsNewRecord()) << "an empty table opens on a new record";
        e.SetFieldText(3, "x");
        ASSERT_TRUE(e.Update().ok());
        ASSERT_TRUE(e.Close());
    }
    // DATETIME is year, month, day, hour, minute and second in 14 characters. ID is the same stamp
    // plus the suffix 15, which fills its 16 characters and is repeatable only because Open fixes
    // the random source.
    EXPECT_EQ(Dump("stamped.dbf"), "ID:C:16:0 DATETIME:C:14:0 NAME:C:10:0\n"
                                   "ID='2026011509050715'|DATETIME='20260115090507'|NAME='x'\n");
}

TEST_F(RecordsEditor, TheUsersTableKeepsAdminAndStatus)
{
    MakeTable(m_db + "users.dbf", {{"USERID", 'C', 10}, {"STATUS", 'C', 6}}, {{"admin", "A"}, {"joe", "U"}});
    CRecordEditor e(m_code);
    Open(e, m_db + "users.dbf", "Users");
    // The protections hang on the name "Users" given to Open. The editor starts on record 1, which
    // is the admin record.
    EXPECT_TRUE(e.IsProtectedUserRecord());
    RecordResult refused = e.Delete();
    EXPECT_EQ(refused.kind, RecordResult::kRefused);
    EXPECT_EQ(refused.message, "This record is not allowed to be deleted.");
    e.SetFieldText(1, "root");
    e.SetFieldText(2, "X");
    // Update reports success, yet the dump shows admin and A unchanged: the typed values for this
    // record are left out without an error.
    ASSERT_TRUE(e.Update().ok());
    e.New();
    e.SetFieldText(1, "new");
    // A status typed for a new user is not taken either; the record is stored with an empty
    // STATUS.
    e.SetFieldText(2, "Z");
    ASSERT_TRUE(e.Update().ok());
    ASSERT_TRUE(e.Close());
    EXPECT_EQ(Dump("users.dbf"), "USERID:C:10:0 STATUS:C:6:0\nUSERID='admin'|STATUS='A'\n"
                                 "USERID='joe'|STATUS='U'\nUSERID='new'|STATUS=''\n");

    // The same table under another name has no protections.
    CRecordEditor other(m_code);
    // Same file and same first record; only the name passed differs.
    Open(other, m_db + "users.dbf", "staff");
    EXPECT_FALSE(other.IsProtectedUserRecord());
}

TEST_F(RecordsEditor, FailedWritesKeepTheRecordAndSayWhy)
{
    CString path = MakeContacts();
    const std::string before = Dump("contacts.dbf");
    CRecordEditor e(m_code);
    Open(e, path);

    // Each case is tried twice, first as a change to Ann and then as a new record. "Bartholomew"
    // has 11 characters for a width of 10, and "1234" has 4 digits for a width of 3.
    struct
    {
        int field;
        const char* text;
        const char* reasonPart;
    } cases[] = {
        {1, "Bartholomew", "at most 10 characters"}, // too wide: cut silently otherwise
        {2, "1234", "too wide"},
        {1, "Bob", "Another record already has this value"}, // the unique tag on NAME
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(e.First());
        e.SetFieldText(c.field, c.text);
        RecordResult r = e.Update();
        EXPECT_FALSE(r.ok()) << c.text;
        EXPECT_NE(r.message.Find(c.reasonPart), -1) << r.message.c_str();
        EXPECT_EQ(e.Fields()[c.field].strCurrent, c.text) << "the typed text stays for correcting";
        e.New();
        e.SetFieldText(c.field, c.text);
        // The new record gets a free name here, so that the age's width is the only thing wrong
        // with it.
        if (c.field == 2) e.SetFieldText(1, "Dan");
        r = e.Update();
        EXPECT_FALSE(r.ok()) << c.text;
        EXPECT_TRUE(e.IsNewRecord());
        // A failed add leaves the editor on the new record with its text; it is dropped before the
        // next case goes back to the first record.
        e.CancelNew();
    }
    // Flushes the editor's own handle first, so that a change still waiting there would show up in
    // the dump.
    TableFlush(e.Table());
    EXPECT_EQ(Dump("contacts.dbf"), before);
    EXPECT_EQ(e.RecordCount(), 2);
}

TEST_F(RecordsEditor, AFullDiskLeavesTheTableAsItWas)
{
    CString path = MakeContacts();
    const std::string before = Dump("contacts.dbf");
    CRecordEditor e(m_code);
    Open(e, path);
    e.New();
    e.SetFieldText(1, "Eve");
    // 2000 characters cannot fit into a file capped at the 1024 bytes set below, so the memo write
    // is bound to fail.
    e.SetFieldText(5, std::string(2000, 'n').c_str());
    // No file may grow: an append finds the disk full.
    struct sigaction ignore
    {
    }, old{};
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Once it is
    // ignored, the write returns an error instead, much as on a full disk.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    limit.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    RecordResult r = e.Update();
    // Put back directly after the one call under test, before any check, because the limit holds
    // for all files this process writes.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.message.IsEmpty());
    EXPECT_TRUE(e.IsNewRecord());
    EXPECT_EQ(e.Fields()[1].strCurrent, "Eve");
    // A changed record whose memo cannot grow: the stored record stays, also after moving on.
    e.CancelNew();
    ASSERT_TRUE(e.First());
    e.SetFieldText(2, "77");
    e.SetFieldText(5, std::string(4000, 'm').c_str());
    sigaction(SIGXFSZ, &ignore, &old);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    r = e.Update();
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(e.Fields()[2].strCurrent, "77");
    // The stored values are typed back before moving on, so any difference in the final dump can
    // only come from the failed write.
    e.SetFieldText(2, "31");
    e.SetFieldText(5, "first note");
    ASSERT_TRUE(e.Next());
    ASSERT_TRUE(e.Close());
    EXPECT_EQ(Dump("contacts.dbf"), before);
}

TEST_F(RecordsEditor, ARecordChangedElsewhereIsNotOverwrittenWithoutConsent)
{
    CString path = MakeContacts();
    CRecordEditor e(m_code);
    Open(e, path);
    // Another handle changes Ann after the editor showed her.
    Code4 other;
    Data4* t = TableOpen(other, path);
    ASSERT_NE(t, nullptr);
    TableGo(t, 1);
    TableField(t, 2)->assign("99");
    ASSERT_EQ(TableFlush(t), 0);
    TableClose(t);

    e.SetFieldText(1, "Anne");
    RecordResult r = e.Update();
    // Without consent Update compares the stored record with the one it showed and writes nothing
    // when they differ, so 99 is still there below.
    EXPECT_EQ(r.kind, RecordResult::kConflict);
    TableFlush(e.Table());
    EXPECT_NE(Dump("contacts.dbf").find("NAME='Ann'|AGE=99"), std::string::npos);
    // With consent the whole record shown is written, not just the field typed in: NAME becomes
    // Anne and AGE goes back from 99 to 31.
    r = e.Update(true);
    ASSERT_TRUE(r.ok()) << r.message.c_str();
    EXPECT_NE(Dump("contacts.dbf").find("NAME='Anne'|AGE=31"), std::string::npos);
    // Shown again: a second write is no conflict.
    e.SetFieldText(2, "32");
    EXPECT_TRUE(e.Update().ok());
}

TEST_F(RecordsEditor, DeletingTheOnlyRecordEndsInANewRecordAfterThePack)
{
    MakeTable(m_db + "one.dbf", {{"NAME", 'C', 10}}, {{"only"}});
    CRecordEditor e(m_code);
    Open(e, m_db + "one.dbf");
    ASSERT_TRUE(e.Delete().ok());
    // Packs while the editor is open instead of at closing. With no record left to show, the
    // editor turns to a new one.
    ASSERT_TRUE(e.Pack().ok());
    EXPECT_EQ(e.RecordCount(), 0);
    EXPECT_TRUE(e.IsNewRecord());
    EXPECT_EQ(e.StatusText(), "Record: New");
}

TEST_F(RecordsEditor, ATableThatCannotBeOpenedGivesTheReason)
{
    // The path is relative to the temporary folder, so the file lands in m_db.
    WriteTempFile("db/broken.dbf", "not a table");
    CRecordEditor e(m_code);
    CString why;
    EXPECT_FALSE(e.Open(m_db + "broken.dbf", "broken", m_db, &why));
    EXPECT_FALSE(why.IsEmpty());
    // An empty path fails as well, and the same editor can be asked again after a failed open.
    EXPECT_FALSE(e.Open("", "", m_db, &why));
}

} // namespace

namespace {

// A new password that differs from the stored hash only in case is still a new password.
TEST_F(RecordsEditor, PasswordChangesAreToldApartByExactText)
{
    CString path = MakeContacts();
    CRecordEditor e(m_code);
    Open(e, path);
    // A password whose hash holds a letter, so that a text can differ from it only in case.
    CString password = "pw", hash;
    // Tries pw0, pw1 and so on until a hash contains a letter. The assertion ends the search with
    // a failure instead of looping forever.
    for (int i = 0;; ++i) {
        password.Format("pw%d", i);
        hash = HashedPassword(password);
        if (hash.FindOneOf("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") >= 0) break;
        ASSERT_LT(i, 1000);
    }
    e.SetFieldText(6, password);
    ASSERT_TRUE(e.Update().ok());
    ASSERT_EQ(e.Fields()[6].strSaved, hash);
    CString other = hash;
    // Flips the case of each letter and leaves other characters alone. The cast to unsigned char
    // is needed because isalpha and islower are undefined for negative values.
    for (int i = 0; i < other.GetLength(); ++i) {
        const char c = other[i];
        if (std::isalpha(static_cast<unsigned char>(c)))
            other.SetAt(i, std::islower(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(c))
                                                                       : static_cast<char>(std::tolower(c)));
    }
    ASSERT_NE(other, hash);
    e.SetFieldText(6, other);
    // A comparison that ignored case would take this text for the stored hash and leave the
    // password as it was.
    ASSERT_TRUE(e.Update().ok());
    EXPECT_EQ(e.Fields()[6].strSaved, HashedPassword(other));
}

// A typed date that is no day of the calendar is refused with a message and stored nowhere.
TEST_F(RecordsEditor, DatesThatAreNoDayAreRefused)
{
    CString path = MakeContacts();
    // The leap years cover each rule: 2024 divides by 4, 2000 by 400, 1900 by 100 but not 400, and
    // 2025 by none. Single digits, as in 1/5/2026, are accepted.
    const struct
    {
        const char* typed;
        bool taken;
    } cases[] = {
        {"13/45/2026", false}, {"02/30/2026", false}, {"02/29/2025", false}, {"00/10/2026", false},
        {"04/31/2026", false}, {"12/00/2026", false}, {"02/29/2024", true},  {"1/5/2026", true},
        {"12/31/1999", true},  {"02/29/2000", true},  {"02/29/1900", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CRecordEditor e(m_code);
        Open(e, path);
        ASSERT_TRUE(e.Next());
        // Taken anew for each case, since the accepted dates stay in the file and the next case
        // starts from them.
        const std::string before = Dump("contacts.dbf");
        CString typed = c.typed;
        // The check while typing looks at the form only and passes even 13/45/2026; whether the
        // day exists is decided by Update.
        ASSERT_EQ(e.ValidateText(typed, 3), 1);
        e.SetFieldText(3, typed);
        const RecordResult result = e.Update();
        EXPECT_EQ(result.ok(), c.taken) << result.message.c_str();
        if (!c.taken) {
            EXPECT_EQ(result.message,
                      "\"" + e.Fields()[3].strLabel +
                          "\" is not a date; please type it as MM/DD/YYYY.\nThe record was not changed.");
            EXPECT_EQ(Dump("contacts.dbf"), before);
        }
    }
}

} // namespace

namespace {

// A file picked with a field's Browse... button: one in the web is named by its place there, one
// from a folder whose name merely starts like the web's is copied in, and a different file of
// the same name in the web is replaced only when the user says so.
TEST_F(RecordsEditor, BrowsedFilesComeIntoTheWebWithoutLosingItsOwn)
{
    const CString base = TempDir() + "sites/";
    const CString web = base + "shop/";
    WriteTempFile("sites/shop/logo.gif", "WEB LOGO");
    WriteTempFile("sites/shop/images/pic.gif", "PIC");
    WriteTempFile("sites/shop2/new.gif", "NEW");
    WriteTempFile("sites/shop2/logo.gif", "OTHER LOGO");
    WriteTempFile("sites/shop2/pic.gif", "PIC");
    // On this system a folder whose name differs in case is another folder, not the web.
    WriteTempFile("sites/SHOP/images/pic.gif", "PIC");
    // The cases share one web and depend on their order. Declining leaves WEB LOGO, and only the
    // next case replaces it. pic.gif and new.gif are already there when shop2's copies come, but
    // their content is equal, so nothing is asked. "shop/../shop2/new.gif" starts with the web's
    // path yet lies outside it, so it is copied in.
    const struct
    {
        const char* chosen;
        int answer; // to the question about replacing: -1 none expected, 0 No, 1 Yes
        FieldFileTake result;
        const char* reference;
        const char* webFile; // the web's file of the reference's name afterwards
        const char* content;
    } cases[] = {
        {"shop/logo.gif", -1, FieldFileTake::kTaken, "logo.gif", "logo.gif", "WEB LOGO"},
        {"shop/images/pic.gif", -1, FieldFileTake::kTaken, "images/pic.gif", "images/pic.gif", "PIC"},
        {"SHOP/images/pic.gif", -1, FieldFileTake::kTaken, "pic.gif", "pic.gif", "PIC"},
        {"shop/../shop2/new.gif", -1, FieldFileTake::kTaken, "new.gif", "new.gif", "NEW"},
        {"shop2/new.gif", -1, FieldFileTake::kTaken, "new.gif", "new.gif", "NEW"},
        {"shop2/logo.gif", 0, FieldFileTake::kDeclined, "", "logo.gif", "WEB LOGO"},
        {"shop2/logo.gif", 1, FieldFileTake::kTaken, "logo.gif", "logo.gif", "OTHER LOGO"},
        {"shop2/pic.gif", -1, FieldFileTake::kTaken, "pic.gif", "pic.gif", "PIC"},
        {"shop2/missing.gif", -1, FieldFileTake::kFailed, "", "missing.gif", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        std::vector<CString> asked;
        // Starts with a leftover text to show that the reference is cleared when the file is
        // declined or cannot be read.
        CString reference = "stale";
        const FieldFileTake result = TakeFieldFile(
            RemoveTrailingSlash(web), base + c.chosen,
            [&](const CString& name) {
                asked.push_back(name);
                return c.answer == 1;
            },
            reference);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(reference, CString(c.reference));
        // One question at the most: none where the case expects none, otherwise exactly one.
        EXPECT_EQ(asked.size(), c.answer == -1 ? 0u : 1u);
        std::string content;
        // For the missing file the read must fail, which shows that no empty file was left in the
        // web.
        EXPECT_EQ(ReadWholeFile(web + c.webFile, content), c.content != nullptr);
        if (c.content) {
            EXPECT_EQ(content, c.content);
        }
    }
}

// Another program (the server scripts) holding the table's lock, as it does while a request writes.
class ScriptHoldsTable
{
public:
    // Opened for reading and writing, because a write lock needs a descriptor that can write.
    explicit ScriptHoldsTable(const CString& dbf) : m_fd(open(dbf.c_str(), O_RDWR | O_CLOEXEC))
    {
        struct flock lock
        {
        };
        // The other members of the structure are zero: start 0 and length 0 cover the whole file,
        // and an open file description lock requires l_pid to be 0.
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        // A lock of this kind belongs to the open file, not to the process, so it conflicts with
        // the editor's own handle although both live in this program. F_OFD_SETLK does not wait;
        // it fails at once if the lock is taken.
        m_held = m_fd >= 0 && fcntl(m_fd, F_OFD_SETLK, &lock) == 0;
    }
    ~ScriptHoldsTable() { Release(); }
    bool Held() const { return m_held; }
    void Release()
    {
        // Closing the descriptor gives up the lock. Setting it to -1 lets the destructor call
        // Release again after a test already has.
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
    // Set once in the constructor: it tells that the lock was obtained, not that it is still held
    // after Release.
    bool m_held = false;
};

TEST_F(RecordsEditor, QuibWhileAScriptHoldsTheTableChangesSayWhyAndWriteNothing)
{
    CString path = MakeContacts();
    const std::string before = Dump("contacts.dbf");
    m_code.lockWait = 300;
    CRecordEditor e(m_code);
    // The editor opens before the lock is taken, so the failures below come from the changes and
    // not from opening.
    Open(e, path);
    ScriptHoldsTable script(path);
    ASSERT_TRUE(script.Held());
    const struct
    {
        const char* name;
        std::function<RecordResult()> act;
    } cases[] = {
        {"add",
         [&] {
             e.New();
             e.SetFieldText(1, "Cy");
             e.SetFieldText(2, "7");
             return e.Update();
         }},
        {"change",
         [&] {
             e.First();
             e.SetFieldText(2, "55");
             return e.Update();
         }},
        {"delete",
         [&] {
             e.First();
             return e.Delete();
         }},
        {"pack", [&] { return e.Pack(); }},
    };
    for (const auto& c : cases) {
        RecordResult r = c.act();
        EXPECT_EQ(r.kind, RecordResult::kFailed) << c.name;
        EXPECT_NE(r.message.Find("The table is in use by another program"), -1) << c.name << ": " << r.message.c_str();
        EXPECT_NE(r.message.Find("contacts.dbf"), -1) << c.name << ": " << r.message.c_str();
        // The failed add stays on its new record; it is dropped so that the following cases work
        // on stored ones.
        if (e.IsNewRecord()) e.CancelNew();
    }
    EXPECT_EQ(e.RecordCount(), 2);
    script.Release();
    EXPECT_EQ(Dump("contacts.dbf"), before);
    // Once the script is done, the same record goes in.
    RecordResult added = cases[0].act();
    EXPECT_TRUE(added.ok()) << added.message.c_str();
    EXPECT_EQ(e.RecordCount(), 3);
    EXPECT_NE(Dump("contacts.dbf").find("NAME='Cy'|AGE=7"), std::string::npos) << Dump("contacts.dbf");
}

TEST_F(RecordsEditor, QuibATableIsNotReplacedWhileAScriptHoldsIt)
{
    CString path = MakeContacts();
    const std::string before = Dump("contacts.dbf");
    CString side = m_db + "rebuilt.dbf";
    MakeTable(side, {{"NAME", 'C', 10}, {"AGE", 'N', 3}}, {{"Zed", "9"}});
    {
        ScriptHoldsTable script(path);
        ASSERT_TRUE(script.Held());
        CString why;
        // A refused replacement leaves the rebuilt table where it is, so the same call can be
        // repeated once the lock is gone.
        EXPECT_FALSE(ReplaceTableFiles(side, path, &why));
        EXPECT_NE(why.Find("another program"), -1) << why.c_str();
        EXPECT_TRUE(FileExists(side));
    }
    EXPECT_EQ(Dump("contacts.dbf"), before);
    CString why;
    EXPECT_TRUE(ReplaceTableFiles(side, path, &why)) << why.c_str();
    EXPECT_NE(Dump("contacts.dbf").find("NAME='Zed'|AGE=9"), std::string::npos) << Dump("contacts.dbf");
}

} // namespace
