/*
 * Exercises the registry classes, which keep each root key as a text file in the user's
 * configuration folder. Values written through one key object are read back through another, so
 * the tests cover storage as well as the calls. Others delete whole subtrees, start from a damaged
 * file, and check that a failed read leaves the caller's variable alone.
 */
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "tests/support/TestSupport.h"

class PlatformRegistry : public TwTest
{
};

TEST_F(PlatformRegistry, ValuesLiveInThePrivateConfigFolder)
{
    // The configuration folder lies inside the test's temporary folder, so the writes below stay
    // out of the user's real settings.
    EXPECT_EQ(UserConfigFolder(), TempDir() + "config/tradewyn/");
    CRegKey key;
    // Open never makes a key; only the Create that follows does.
    EXPECT_EQ(key.Open(HKEY_CURRENT_USER, "Software\\Corvallen Software\\Tradewyn\\2.0\\Setup"), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, "Software\\Corvallen Software\\Tradewyn\\2.0\\Setup"), ERROR_SUCCESS);
    EXPECT_EQ(key.SetStringValue("Path", "/opt/tradewyn/"), ERROR_SUCCESS);
    EXPECT_EQ(key.SetStringValue("", " default with blanks "), ERROR_SUCCESS);
    // The file holds one name=value pair a line, so an equals sign in the name and a line break in
    // the value must be stored in a form that does not split the line. The quotes, the backslash
    // and the non-ASCII byte must come back unchanged too.
    EXPECT_EQ(key.SetStringValue("Odd=Name", "\"quoted\"\\back\nline\xe9"), ERROR_SUCCESS);
    // The top bit is set, so the number would not survive a trip through a signed 32-bit value.
    EXPECT_EQ(key.SetDWORDValue("Count", 0xDEADBEEF), ERROR_SUCCESS);

    CRegKey again;
    // The first key object is still open: its writes must already be visible here. Case and a
    // trailing backslash make no difference to the path.
    ASSERT_EQ(again.Open(HKEY_CURRENT_USER, "software\\corvallen software\\TRADEWYN\\2.0\\setup\\"), ERROR_SUCCESS);
    CString s;
    DWORD d = 0;
    EXPECT_EQ(again.QueryStringValue("PATH", s), ERROR_SUCCESS);
    EXPECT_EQ(s, "/opt/tradewyn/");
    EXPECT_EQ(again.QueryStringValue("", s), ERROR_SUCCESS);
    EXPECT_EQ(s, " default with blanks ");
    EXPECT_EQ(again.QueryStringValue("Odd=Name", s), ERROR_SUCCESS);
    EXPECT_EQ(s, "\"quoted\"\\back\nline\xe9");
    EXPECT_EQ(again.QueryDWORDValue("Count", d), ERROR_SUCCESS);
    EXPECT_EQ(d, 0xDEADBEEFu);
    EXPECT_EQ(again.QueryDWORDValue("Path", d), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(again.QueryStringValue("Nope", s), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(again.DeleteValue("Path"), ERROR_SUCCESS);
    EXPECT_EQ(again.DeleteValue("Path"), ERROR_FILE_NOT_FOUND);

    // The other root is a separate file.
    CRegKey machine;
    EXPECT_EQ(machine.Open(HKEY_LOCAL_MACHINE, "Software\\Corvallen Software\\Tradewyn\\2.0\\Setup"),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(PlatformRegistry, ParentsExistAndDeletingTakesSubkeys)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, "A\\B\\C"), ERROR_SUCCESS);
    key.SetDWORDValue("x", 1);
    // "A\Bee" begins with the text "A\B" but is no subkey of it, so deletion has to match whole
    // path parts.
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, "A\\Bee"), ERROR_SUCCESS);
    EXPECT_TRUE(CRegKey::KeyExists(HKEY_CURRENT_USER, "A\\B"));
    EXPECT_TRUE(CRegKey::KeyExists(HKEY_CURRENT_USER, "a"));
    CRegKey a;
    ASSERT_EQ(a.Open(HKEY_CURRENT_USER, "A"), ERROR_SUCCESS);
    // The name is relative to the open key, so this removes A\B and, with it, A\B\C.
    EXPECT_EQ(a.RecurseDeleteKey("B"), ERROR_SUCCESS);
    EXPECT_FALSE(CRegKey::KeyExists(HKEY_CURRENT_USER, "A\\B\\C"));
    EXPECT_TRUE(CRegKey::KeyExists(HKEY_CURRENT_USER, "A\\Bee")); // a sibling with the same prefix stays
    // Takes the remaining subkeys along, where the Windows call RegDeleteKey refuses a key that
    // still has some.
    EXPECT_EQ(CRegKey::DeleteKey(HKEY_CURRENT_USER, "A"), ERROR_SUCCESS);
    EXPECT_FALSE(CRegKey::KeyExists(HKEY_CURRENT_USER, "A\\Bee"));
    EXPECT_EQ(CRegKey::DeleteKey(HKEY_CURRENT_USER, "A"), ERROR_FILE_NOT_FOUND);
}

TEST_F(PlatformRegistry, AMalformedFileIsReadAsFarAsItGoesAndKept)
{
    const CString file = UserConfigFolder() + "HKEY_CURRENT_USER.reg";
    ASSERT_TRUE(WriteWholeFile(file, "garbage \x01\x02 line\n[Keep]\nv=sz:kept\nbroken value line\n"));
    CRegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, "Keep"), ERROR_SUCCESS);
    CString s;
    EXPECT_EQ(key.QueryStringValue("v", s), ERROR_SUCCESS);
    EXPECT_EQ(s, "kept");
    CRegKey other;
    // Creating a key and setting a value make the damaged file be written again, which is when
    // unreadable lines could get lost.
    ASSERT_EQ(other.Create(HKEY_CURRENT_USER, "Other"), ERROR_SUCCESS);
    EXPECT_EQ(other.SetDWORDValue("n", 2), ERROR_SUCCESS);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(file, bytes));
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // file still begins with the original bytes, with the new key after them.
    EXPECT_EQ(bytes.rfind("garbage \x01\x02 line\n[Keep]\nv=sz:kept\nbroken value line\n", 0), 0u);
}

using StructureRegistryReads = PlatformRegistry;

// A read answers by the value's type: its own type gives the value, another type, a missing
// value or a key not open leave the caller's variable as it was.
TEST_F(StructureRegistryReads, EachTypeReadsOnlyItsOwnValues)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, "Software\\Reads"), ERROR_SUCCESS);
    // Text that looks like a type prefix and a number must still read as a string: the type comes
    // from how the value was set, not from its content.
    ASSERT_EQ(key.SetStringValue("Text", "dword:10"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORDValue("Number", 0x10), ERROR_SUCCESS);
    // Never opened, so reads through it give ERROR_INVALID_HANDLE even for a name that exists
    // under the other key.
    CRegKey closed;
    const struct
    {
        const CRegKey* key;
        const char* name;
        LONG stringRc;
        const char* text;
        LONG dwordRc;
        DWORD number;
    } cases[] = {
        {&key, "Text", ERROR_SUCCESS, "dword:10", ERROR_INVALID_PARAMETER, 7},
        {&key, "Number", ERROR_INVALID_PARAMETER, "before", ERROR_SUCCESS, 0x10},
        {&key, "Missing", ERROR_FILE_NOT_FOUND, "before", ERROR_FILE_NOT_FOUND, 7},
        {&closed, "Text", ERROR_INVALID_HANDLE, "before", ERROR_INVALID_HANDLE, 7},
    };
    for (const auto& c : cases) {
        // Set afresh for each case: "before" and 7 differ from the stored values, so a failed read
        // that touched its output would show.
        CString text = "before";
        DWORD number = 7;
        EXPECT_EQ(c.key->QueryStringValue(c.name, text), c.stringRc) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(c.key->QueryDWORDValue(c.name, number), c.dwordRc) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
}
