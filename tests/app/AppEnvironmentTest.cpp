/*
 * Tests what the program sets up for itself at the start: the configuration record and its
 * defaults, font size lookup, string table texts, the private temporary folder and the tutorial's
 * launch. Two helpers build configuration files as raw bytes, right ones or ones with a chosen
 * flaw, and the tests write them where CAppEnvironment looks. Reading such a file may fail, but
 * StartUp has to leave a valid record either way. The tests of the record's layout need no file
 * and patch the built default in memory. Where the cases of a table write the same file, each case
 * first clears or separates what the one before it left.
 */
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "app/AppEnvironment.h"
#include "app/CommandIds.h"
#include "view/ConfigRecord.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "platform/core/Registry.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "tests/support/TestSupport.h"

namespace {

// Builds a zero-filled file of `length` bytes with the version text at 0, the size field at 12 and
// a face name at 16. The length and the size field are separate arguments so that a test can make
// them disagree.
std::string configFile(std::size_t length, std::uint32_t sizeField, const char* version = "ver 3.00")
{
    std::string bytes(length, '\0');
    std::memcpy(bytes.data(), version, std::min(std::strlen(version) + 1, length));
    // The size field is stored lowest byte first: 1288 is 0x0508, so bytes 12 to 15 become 08 05
    // 00 00. The second condition keeps the writes inside a file too short to hold the whole
    // field.
    for (int i = 0; i < 4 && 12 + i < static_cast<int>(length); ++i)
        bytes[12 + i] = static_cast<char>((sizeField >> (8 * i)) & 0xFF);
    // A recognisable first face name, so a test can tell the file from the defaults.
    if (length > 16 + 5) std::memcpy(bytes.data() + 16, "Mine", 5);
    return bytes;
}

// A valid file whose face name in `row` fills its whole field with letters, without a NUL.
std::string unterminatedFace(std::size_t row)
{
    std::string bytes = configFile(1288, 1288);
    const std::size_t at = kConfigFontRowsOffset + row * kConfigFontRowSize;
    // In row 0 this also overwrites "Mine" and its NUL. The bytes behind the field may still hold
    // a NUL, so a reader that merely looks for the next one would accept the name; the check has
    // to stay within the field.
    bytes.replace(at, kConfigFaceNameSize, kConfigFaceNameSize, 'F');
    // Fill the rest of the last row too, so a read through the face would leave the record.
    if (row + 1 == kConfigFontRowCount) bytes.replace(at, 1288 - at, 1288 - at, 'F');
    return bytes;
}

class AppEnvironment : public TwTest
{
};

} // namespace

TEST_F(AppEnvironment, ConfigurationFileTable)
{
    // Each refused file breaks one rule, so a failing case points at the check that was lost. The
    // size field has to be exact (1287 is refused), while the file itself may be longer than the
    // record, as the 1300 bytes show, but not shorter.
    const struct
    {
        const char* name;
        std::string bytes; // empty: no file
        bool valid;
    } cases[] = {
        {"valid", configFile(1288, 1288), true},
        {"longer file with the right size field is read whole", configFile(1300, 1288), true},
        {"wrong size field", configFile(1288, 1287), false},
        {"short file with a right header", configFile(1000, 1288), false},
        {"only the header", configFile(16, 1288), false},
        {"wrong version", configFile(1288, 1288, "ver 2.00"), false},
        {"first face name without its NUL", unterminatedFace(0), false},
        {"last face name without its NUL", unterminatedFace(kConfigFontRowCount - 1), false},
        {"missing", std::string(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CString path = UserConfigFolder() + "WWWCONF.DAT";
        // All cases use the same path in the user's folder. Without this, the "missing" case would
        // find the file of the case before it.
        RemoveFile(path);
        if (!c.bytes.empty()) {
            ASSERT_TRUE(WriteWholeFile(path, c.bytes));
        }

        CAppEnvironment env;
        // Read directly, before StartUp, because StartUp falls back to the defaults and would hide
        // whether the file itself was accepted.
        EXPECT_EQ(env.ReadConfigRecord(), c.valid ? TRUE : FALSE);
        EXPECT_EQ(env.HasConfigRecord(), c.valid);
        if (c.valid) {
            EXPECT_EQ(env.GetConfigRecord().size(), c.bytes.size());
        }

        // Start-up always ends with a record: the file's or the defaults.
        ASSERT_TRUE(env.StartUp(nullptr));
        const auto& record = env.GetConfigRecord();
        // At least, not exactly, the record size: the 1300-byte file keeps its 12 extra bytes in
        // memory.
        ASSERT_GE(record.size(), kConfigRecordSize);
        EXPECT_TRUE(IsConfigRecord(record.data(), record.size()));
        // The face name tells where the record came from: "Mine" is only in the built files, so a
        // refused file must not leave any of it behind in the defaults.
        EXPECT_EQ(ConfigFaceName(record, 0), c.valid ? "Mine" : "Times New Roman");
    }
}

TEST_F(AppEnvironment, ConfigFileNamedInDravonixIni)
{
    const CString ini = UserConfigFolder() + "DRAVONIX.INI";
    // Of a path with a drive letter only the file name counts, and it is looked for in the user's
    // configuration folder. The absolute path set next is used as it stands.
    ASSERT_TRUE(WritePrivateProfileString("Stavemark", "Config-File", "D:\\setup\\OTHER.DAT", ini));
    EXPECT_EQ(CAppEnvironment::ConfigFilePath(), UserConfigFolder() + "OTHER.DAT");
    ASSERT_TRUE(WritePrivateProfileString("Stavemark", "Config-File", TempDir() + "own.dat", ini));
    EXPECT_EQ(CAppEnvironment::ConfigFilePath(), TempDir() + "own.dat");

    std::string bytes = configFile(1288, 1288);
    // The system-background flag replaces the stored colour by the window colour.
    bytes[1260] = 1;
    ASSERT_TRUE(WriteWholeFile(TempDir() + "own.dat", bytes));
    CAppEnvironment env;
    // A fixed colour keeps the result independent of the desktop. These bytes occur nowhere in the
    // file, so finding them in the record proves that the replacement took place.
    env.m_systemWindowColour = [] { return RGB(1, 2, 3); };
    ASSERT_TRUE(env.ReadConfigRecord());
    EXPECT_EQ(ConfigField(env.GetConfigRecord(), kConfigBackgroundOffset), RGB(1, 2, 3));
}

TEST(AppConfigRecord, DefaultRecord)
{
    const auto record = BuildDefaultConfigRecord(1024, 270);
    ASSERT_EQ(record.size(), kConfigRecordSize);
    EXPECT_TRUE(IsConfigRecord(record.data(), record.size()));
    // Offset of font row i. The checks below read the numbers at 64, 68 and 72 bytes into a row.
    const auto row = [&](int i) { return kConfigFontRowsOffset + i * kConfigFontRowSize; };
    EXPECT_EQ(ConfigFaceName(record, 13), "Symbol");
    // Row 16 is one past the last font row, and asking for it gives an empty name instead of the
    // bytes that follow the rows.
    EXPECT_EQ(ConfigFaceName(record, 16), "");
    EXPECT_EQ(ConfigField(record, row(13) + 64), 14u);
    EXPECT_EQ(ConfigField(record, row(13) + 68), 0u);
    EXPECT_EQ(ConfigField(record, row(13) + 72), 24u);
    EXPECT_EQ(ConfigField(record, row(7) + 64), 24u);
    EXPECT_EQ(ConfigField(record, row(7) + 68), 4u);
    EXPECT_EQ(ConfigField(record, row(14) + 72), 32u);
    EXPECT_EQ(ConfigField(record, 1240), 12u);
    // 12 * 1024 * 508 / 270 / 1000 = 23 pixels, halved rounding up.
    EXPECT_EQ(ConfigField(record, 1232), 12u);
    EXPECT_EQ(ConfigField(record, 1264), 0xC0C0C0u);
    EXPECT_EQ(ConfigField(record, 1272), 0xFF0000u);
    EXPECT_EQ(ConfigField(record, 1260), 0u);
}

TEST(AppConfigRecord, FaceNamesStayInsideTheirField)
{
    // A face that fills its field ends at the field, not at the next NUL after it.
    auto record = BuildDefaultConfigRecord(1024, 270);
    const std::size_t at = kConfigFontRowsOffset + 15 * kConfigFontRowSize;
    // Row 15 is the last font row, so filling from there to the end leaves no NUL behind the name
    // at all. The header stays intact, which leaves the unterminated name as the only reason for
    // IsConfigRecord to refuse.
    std::memset(&record[at], 'G', kConfigRecordSize - at);
    EXPECT_EQ(ConfigFaceName(record, 15), std::string(kConfigFaceNameSize, 'G'));
    EXPECT_FALSE(IsConfigRecord(record.data(), record.size()));
    // One NUL in the field's last byte is enough: the name becomes one letter shorter and the
    // record is valid again, although everything after the field is still letters.
    record[at + kConfigFaceNameSize - 1] = '\0';
    EXPECT_EQ(ConfigFaceName(record, 15), std::string(kConfigFaceNameSize - 1, 'G'));
    EXPECT_TRUE(IsConfigRecord(record.data(), record.size()));
    // The record now ends ten bytes into the name. A name cut off like this reads as empty, not as
    // the ten letters that remain.
    record.resize(at + 10);
    EXPECT_EQ(ConfigFaceName(record, 15), "");
}

TEST(AppEnvironmentFonts, FindFontSizeIndex)
{
    CAppEnvironment env;
    // Only exact sizes match, and 0 means none: 11 points is not rounded to the 12 that has index
    // 3.
    const struct
    {
        short points;
        int index;
    } cases[] = {{8, 1}, {12, 3}, {14, 4}, {36, 7}, {11, 0}, {0, 0}, {72, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(env.FindFontSizeIndex(c.points), c.index) << c.points;
}

// The texts are the table's own: any number of results can be used together.
TEST(AppStrings, TwoResultsInOneExpressionAndEveryResultStaysValid)
{
    CString both;
    both.Format("%s|%s", LoadResString(57345), LoadResString(59142));
    EXPECT_EQ(both, "Ready|Font Size");

    const char* first = LoadResString(61527);
    const char* second = LoadResString(57345);
    EXPECT_STREQ(first, "Please set your video mode to 256 colors or higher.");
    // A table that reused one buffer would overwrite the earlier texts here, so both are compared
    // after this call.
    const char* third = LoadResString(59142);
    EXPECT_STREQ(third, "Font Size");
    EXPECT_STREQ(first, "Please set your video mode to 256 colors or higher.");
    EXPECT_STREQ(second, "Ready");
    // An unknown number gives an empty text and not a null pointer, so callers may format the
    // result directly.
    EXPECT_STREQ(LoadResString(1), "");
}

TEST_F(AppEnvironment, TemporaryFilesStayInThePrivateFolder)
{
    // Declared outside the block below, whose end destroys the environment, so that the path is
    // still known when the folder's removal is checked.
    CString folder;
    {
        CAppEnvironment env;
        folder = env.GetTempFolder();
        ASSERT_FALSE(folder.IsEmpty());
        EXPECT_TRUE(FolderExists(folder));
        // The environment's own temporary file exists, empty, from the start.
        EXPECT_EQ(FileNameOf(env.GetTempFileName()).Left(3), "www");
        long long size = -1, mtime = 0;
        ASSERT_TRUE(GetFileInfo(env.GetTempFileName(), size, mtime));
        EXPECT_EQ(size, 0);

        const CString source = WriteTempFile("page.htm", "<html>hello</html>");
        ASSERT_TRUE(env.CopyToTempFile(source));
        std::string copied;
        ASSERT_TRUE(ReadWholeFile(env.GetTempFileName(), copied));
        EXPECT_EQ(copied, "<html>hello</html>");
        EXPECT_FALSE(env.CopyToTempFile(TempDir() + "missing.htm"));

        CString other;
        ASSERT_TRUE(MakeTempFileNameIn(folder, other, "quib-"));
        EXPECT_EQ(FolderOf(other), folder);
        EXPECT_NE(other, env.GetTempFileName());
    }
    // The clean-up takes the folder with it.
    EXPECT_FALSE(FolderExists(folder));
}

TEST_F(AppEnvironment, PurgeTouchesOnlyWhatTheProgramLeftBehind)
{
    const CString folder = TempDir() + "private/";
    CreateFolder(folder);
    // Size decides in opposite directions for the two prefixes: under quib- the 22 bytes go and
    // the 4 bytes stay, under www the empty files go and the filled one stays. An empty file with
    // neither prefix is kept.
    const struct
    {
        const char* name;
        const char* bytes;
        bool kept;
    } files[] = {
        {"quib-1234.tmp", "more than twelve bytes", false},
        {"quib-small", "tiny", true},
        {"www1A2B.tmp", "", false},
        {"www1A2B2.tmp", "not empty", true},
        {"www.tmp", "", false},
        {"other.txt", "", true},
    };
    for (const auto& f : files)
        WriteTempFile(CString("private/") + f.name, f.bytes);
    // A shared temporary folder is never searched: files beside the private folder stay.
    WriteTempFile("quib-shared", "more than twelve bytes");
    WriteTempFile("www9999.tmp", "");

    PurgeTempFiles(folder);
    for (const auto& f : files)
        EXPECT_EQ(FileExists(folder + f.name), f.kept) << f.name;
    EXPECT_TRUE(FileExists(TempDir() + "quib-shared"));
    EXPECT_TRUE(FileExists(TempDir() + "www9999.tmp"));
}

// The tutorial's start returns what went wrong as its result's notice, with the icon of each
// case.
using StructureQuietTutorial = AppEnvironment;

TEST_F(StructureQuietTutorial, MissingOrUnstartableProgramIsToldInTheResult)
{
    enum class Program { None, NotExecutable, Broken, Starts };
    struct Case
    {
        const char* name;
        Program program;
        bool noFolder;
        UINT stringId; // 0: nothing is told
        UINT type;
    } cases[] = {
        {"no installation folder", Program::None, true, IDS_TUTORIAL_NOT_INSTALLED, MB_OK | MB_ICONEXCLAMATION},
        {"no program", Program::None, false, IDS_TUTORIAL_NOT_INSTALLED, MB_OK | MB_ICONEXCLAMATION},
        {"not executable", Program::NotExecutable, false, IDS_TUTORIAL_NOT_INSTALLED, MB_OK | MB_ICONEXCLAMATION},
        {"does not start", Program::Broken, false, IDS_TUTORIAL_NOT_STARTED, MB_OK | MB_ICONSTOP},
        {"starts", Program::Starts, false, 0, 0},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CString folder;
        // A folder for each case, tutorial0/ to tutorial4/, so that no case finds the program of
        // an earlier one.
        folder.Format("%stutorial%d/", TempDir().c_str(), run++);
        CreateFolder(folder);
        const CString program = folder + kTutorialProgram;
        // Written without the execute permission, which counts as not installed even though the
        // file exists.
        if (c.program == Program::NotExecutable) WriteWholeFile(program, "#!/bin/sh\nexit 0\n");
        // Executable, but no program the system can start.
        if (c.program == Program::Broken) WriteWholeFile(program, std::string("\x7f\x01\x02garbage", 10));
        if (c.program == Program::Starts) WriteWholeFile(program, "#!/bin/sh\nexit 0\n");
        if (c.program == Program::Broken || c.program == Program::Starts) {
            ASSERT_EQ(::chmod(FsPath(program).c_str(), 0755), 0);
        }

        CAppEnvironment env;
        const CString installFolder = c.noFolder ? CString() : folder;
        const CUserResult started = env.RunTutorial(installFolder);
        EXPECT_EQ(started.ok(), c.stringId == 0);
        if (!c.stringId) {
            EXPECT_TRUE(started.notices.empty());
            continue;
        }
        ASSERT_EQ(started.notices.size(), 1u);
        CString expected;
        // The two messages name different things: a failed start names the program's path, a
        // missing program the installation folder, which is empty in the first case.
        expected.Format(LoadResString(c.stringId),
                        c.stringId == IDS_TUTORIAL_NOT_STARTED ? program.c_str() : installFolder.c_str());
        // Makes sure the table really supplied the text; two empty strings would also pass the
        // comparison below.
        EXPECT_GE(expected.Find("designer tutorial"), 0);
        const MessageBoxRequest told = started.notices[0].Box();
        EXPECT_EQ(told.text, expected);
        EXPECT_EQ(told.type, c.type);
        EXPECT_TRUE(told.caption.IsEmpty());
    }
}
