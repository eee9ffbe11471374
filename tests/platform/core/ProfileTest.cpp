/*
 * Runs the INI-file calls against real files in the test's temporary folder and compares values,
 * return counts and raw bytes. The reading and listing tests share one sample text, so a change to
 * it shifts their expected names and lengths. Writes are judged by the whole file before and
 * after, which shows whether unrelated lines survived. The last tests put an unreadable file and a
 * folder where the INI file should be, and expect a refusal that leaves them in place.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "tests/support/TestSupport.h"

class PlatformProfile : public TwTest
{
};

namespace {
// Mixes CRLF and LF line ends and gives each odd line one reading rule to prove: blanks around the
// equals sign, outer and inner quotes, an empty value, digits followed by letters, and a line that
// is no key at all.
const char* kIni = "; a comment line\r\n"
                   "[Info]\r\n"
                   "Web Site Name = \"My Shop\" \r\n"
                   "Quoted='single'\r\n"
                   "Inner=a \"b\" c\r\n"
                   "Blank=\r\n"
                   "Number= 42abc\r\n"
                   "Negative=-7\r\n"
                   "junk line without equals\r\n"
                   "\r\n"
                   "[Other]\n"
                   "KEY=lf line\n";
}

TEST_F(PlatformProfile, ReadingFollowsTheWindowsRules)
{
    const CString ini = WriteTempFile("web.ini", kIni);
    struct Case
    {
        const char* section;
        const char* key;
        const char* want;
    } cases[] = {
        {"Info", "Web Site Name", "My Shop"}, // blanks around, one pair of quotes
        {"INFO", "web site name", "My Shop"}, // case-insensitive section and key
        {"Info", "Quoted", "single"},
        {"Info", "Inner", "a \"b\" c"}, // inner quotes kept
        {"Info", "Blank", ""},
        {"Info", "Missing", "dflt"},
        {"Nowhere", "Key", "dflt"},
        {"other", "key", "lf line"}, // LF-only lines read too
    };
    for (const auto& c : cases) {
        char buf[64];
        GetPrivateProfileString(c.section, c.key, "dflt", buf, sizeof buf, ini);
        EXPECT_STREQ(buf, c.want) << c.section << "/" << c.key;
        // The CString form must agree with the buffer form in every case, the default included.
        EXPECT_EQ(GetPrivateProfileCString(c.section, c.key, "dflt", ini), c.want);
    }
    char small[4];
    // Four bytes hold three characters and the NUL, so "My Shop" is cut to "My " and the count
    // returned is 3, without the NUL.
    EXPECT_EQ(GetPrivateProfileString("Info", "Web Site Name", "", small, sizeof small, ini), 3u);
    EXPECT_STREQ(small, "My ");
    // The blank before the number is skipped and reading stops at the first letter, so " 42abc"
    // gives 42.
    EXPECT_EQ(GetPrivateProfileInt("Info", "Number", 5, ini), 42u);
    // The result is unsigned, so a negative number comes back wrapped and needs the cast to
    // compare as -7.
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("Info", "Negative", 5, ini)), -7);
    EXPECT_EQ(GetPrivateProfileInt("Info", "Missing", 5, ini), 5u);
    EXPECT_EQ(GetPrivateProfileInt("x", "y", 9, TempDir() + "missing.ini"), 9u);
    char dflt[16];
    GetPrivateProfileString("x", "y", "none", dflt, sizeof dflt, TempDir() + "missing.ini");
    EXPECT_STREQ(dflt, "none");
}

TEST_F(PlatformProfile, ListsSectionsAndKeysAsDoubleNulLists)
{
    const CString ini = WriteTempFile("web.ini", kIni);
    char buf[256];
    // A null section asks for the section names instead of a value.
    const DWORD n = GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, ini);
    // "Info" and its NUL take 5 bytes, "Other" and its NUL take 6, which makes 11.
    EXPECT_EQ(n, 11u); // the final extra NUL is not counted
    // The explicit lengths matter: a string built from a plain char pointer would end at the first
    // NUL and compare only "Info".
    EXPECT_EQ(std::string(buf, n + 1), std::string("Info\0Other\0\0", 12));
    // Names come in file order and as spelt in the file; the line without an equals sign gives
    // none.
    EXPECT_EQ(GetProfileKeyNames("info", ini),
              (std::vector<CString>{"Web Site Name", "Quoted", "Inner", "Blank", "Number", "Negative"}));
    EXPECT_EQ(GetProfileSectionNames(ini), (std::vector<CString>{"Info", "Other"}));
}

// A list that does not fit returns the size less 2 and still ends in two NULs: with 8 bytes,
// "Info", NUL and "O" make 6, then come the two NULs. A size of 1 has room for one NUL and returns
// 0. A list that fits exactly is not cut, as with 12 bytes for a count of 11.
TEST_F(PlatformProfile, ListsCutToASmallBufferStayInsideIt)
{
    // Empty names fill a short buffer a byte at a time: the cut must neither write past the
    // buffer nor copy a wrapped-around length.
    const CString empties = WriteTempFile("empty.ini", std::string("[\n=\n=", 5));
    const CString named = WriteTempFile("named.ini", "[Info]\r\n[Other]\r\n");
    struct Case
    {
        const CString* file;
        const char* section; // null: list the sections
        // The size told to the call, kept below the 80 bytes really there so that an overrun can
        // be seen.
        DWORD size;
        DWORD want;
        std::string content; // the first `size` bytes
    } cases[] = {
        {&empties, "", 1, 0, std::string("\0", 1)},
        {&empties, "", 2, 0, std::string("\0\0", 2)},
        {&empties, "", 3, 2, std::string("\0\0\0", 3)},
        {&empties, "", 8, 2, std::string("\0\0\0", 3)},
        {&empties, nullptr, 2, 1, std::string("\0\0", 2)},
        {&named, nullptr, 3, 1, std::string("I\0\0", 3)},
        {&named, nullptr, 6, 4, std::string("Info\0\0", 6)},
        {&named, nullptr, 8, 6, std::string("Info\0O\0\0", 8)},
        {&named, nullptr, 12, 11, std::string("Info\0Other\0\0", 12)},
        {&named, nullptr, 64, 11, std::string("Info\0Other\0\0", 12)},
    };
    for (const auto& c : cases) {
        char buf[80];
        // The filler shows up any write at or beyond the told size, which the last check of the
        // loop looks for.
        std::memset(buf, '#', sizeof buf);
        const DWORD n = GetPrivateProfileString(c.section, nullptr, "", buf, c.size, *c.file);
        const std::string where = std::string(c.section ? "keys" : "sections") + " size " + std::to_string(c.size);
        EXPECT_EQ(n, c.want) << where;
        EXPECT_EQ(std::string(buf, c.content.size()), c.content) << where;
        EXPECT_EQ(std::string(buf + c.size, sizeof buf - c.size), std::string(sizeof buf - c.size, '#')) << where;
    }
}

TEST_F(PlatformProfile, WritingKeepsEveryOtherByte)
{
    struct Case
    {
        const char* name;
        const char* section;
        const char* key;
        const char* value;
        const char* before;
        // A null `before` means the file does not exist yet; a null value deletes the key, and a
        // null key deletes the whole section with its comment lines. An updated line takes the
        // caller's spelling of the key (A=1 becomes a=9) while the header keeps its own.
        const char* after;
    } cases[] = {
        {"update in place", "Info", "a", "9", "; c\r\n[info]\r\nA=1\r\nb=2\r\n", "; c\r\n[info]\r\na=9\r\nb=2\r\n"},
        {"new key after the last line of its section", "Info", "c", "3", "[Info]\r\na=1\r\n\r\n[Next]\nx=1\n",
         "[Info]\r\na=1\r\nc=3\r\n\r\n[Next]\nx=1\n"},
        {"new section at the end", "New", "k", "v", "[Info]\r\na=1", "[Info]\r\na=1\r\n[New]\r\nk=v\r\n"},
        {"missing file created", "S", "k", "v", nullptr, "[S]\r\nk=v\r\n"},
        {"delete key", "Info", "A", nullptr, "[Info]\r\na=1\r\nb=2\r\n", "[Info]\r\nb=2\r\n"},
        {"delete missing key", "Info", "zz", nullptr, "[Info]\r\n;x\r\n", "[Info]\r\n;x\r\n"},
        {"delete section", "info", nullptr, nullptr, "[A]\r\nx=1\r\n[Info]\r\na=1\r\n; gone\r\n[B]\r\ny=2\r\n",
         "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        {"junk kept", "Info", "a", "2", "garbage\x01\r\n[Info]\r\nno equals\r\na=1\r\n",
         "garbage\x01\r\n[Info]\r\nno equals\r\na=2\r\n"},
    };
    for (const auto& c : cases) {
        const CString ini = TempDir() + "case.ini";
        // The cases share one file name, so what the previous case left must go first, above all
        // for the case that expects no file.
        RemoveFile(ini);
        if (c.before) WriteTempFile("case.ini", c.before);
        // Deleting a key that is not there also counts as success.
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, ini)) << c.name;
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(ini, bytes)) << c.name;
        EXPECT_EQ(bytes, c.after) << c.name;
    }
}

TEST_F(PlatformProfile, AnUnreadableFileIsNeverOverwritten)
{
    // Reading /proc/self/mem from its start fails with an I/O error, even for root: a stand-in
    // for a file on a failing disk.
    const CString ini = TempDir() + "failing.ini";
    ASSERT_EQ(::symlink("/proc/self/mem", FsPath(ini).c_str()), 0);
    // Neither adding a value nor deleting a section may go ahead when the old contents cannot be
    // read, since they could not be carried over.
    EXPECT_FALSE(WritePrivateProfileString("Other", "k", "v", ini));
    EXPECT_FALSE(WritePrivateProfileString("Other", nullptr, nullptr, ini));
    struct stat st;
    // lstat looks at the link itself; stat would follow it and could never report a link.
    ASSERT_EQ(::lstat(FsPath(ini).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)); // not replaced by a new file
    char buf[8];
    // For a reader, a failed read is the same as a missing key: the default comes back.
    GetPrivateProfileString("Other", "k", "dflt", buf, sizeof buf, ini);
    EXPECT_STREQ(buf, "dflt");
}

TEST_F(PlatformProfile, AFolderInPlaceOfTheFileIsRefused)
{
    ASSERT_TRUE(CreateFolder(TempDir() + "dir.ini"));
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", TempDir() + "dir.ini"));
    EXPECT_TRUE(FolderExists(TempDir() + "dir.ini"));
}
