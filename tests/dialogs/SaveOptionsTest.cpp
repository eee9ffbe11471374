/*
 * Checks how the save options are kept in an ini file, packed into one number and edited through
 * the preferences model. Most tests write the file or start without one, load or change the
 * options, save, and then compare the text or read the values back. The radio choice and the two
 * copy flags are separate: clearing flags may disable the choice but must not lose it.
 */
#include "ui/base/SaveOptions.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "platform/core/Registry.h"
#include "tests/support/TestSupport.h"

class DialogsSaveOptions : public TwTest
{
protected:
    void writeIni(const char* text) { ASSERT_TRUE(WriteWholeFile(SaveOptionsFile(), text)); }
    CString readIni()
    {
        CString text;
        if (FileExists(SaveOptionsFile())) {
            EXPECT_TRUE(ReadWholeFile(SaveOptionsFile(), text.str()));
        }
        return text;
    }
};

TEST_F(DialogsSaveOptions, LivesInTheUsersConfigFolder)
{
    EXPECT_EQ(SaveOptionsFile(), UserConfigFolder() + "stavw.ini");
    // A find position of 0 means the path begins with the test's temporary folder, so the tests do
    // not write to the user's real settings.
    EXPECT_TRUE(SaveOptionsFile().Find(TempDir()) == 0) << SaveOptionsFile().c_str();
}

TEST_F(DialogsSaveOptions, MissingFileReadsZeros)
{
    const SaveOptions o = ReadSaveOptions();
    EXPECT_EQ(o.howToCopy, 0);
    EXPECT_EQ(o.copyFrames, 0);
    EXPECT_EQ(o.copyImages, 0);
}

TEST_F(DialogsSaveOptions, WritesTheThreeKeysInOrderWithCrLf)
{
    SaveOptions o;
    o.howToCopy = 2;
    o.copyFrames = 1;
    o.copyImages = 0;
    ASSERT_TRUE(WriteSaveOptions(o));
    EXPECT_EQ(readIni(), "[Save Options]\r\nHowToCopy=2\r\nCopyFrames=1\r\nCopyImages=0\r\n");
    const SaveOptions back = ReadSaveOptions();
    EXPECT_EQ(back.howToCopy, 2);
    EXPECT_EQ(back.copyFrames, 1);
    EXPECT_EQ(back.copyImages, 0);
}

TEST_F(DialogsSaveOptions, OptionWordPacksImagesAndFramesHigh)
{
    // The low part holds howToCopy, the images flag adds 0x10000 and the frames flag 0x20000. With
    // all set, 2 + 0x10000 + 0x20000 gives 0x30002.
    struct Case
    {
        SaveOptions o;
        DWORD word;
    } cases[] = {
        {{0, 0, 0}, 0}, {{2, 0, 0}, 2}, {{1, 0, 1}, 0x10001}, {{0, 1, 0}, 0x20000}, {{2, 1, 1}, 0x30002},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaveOptionsWord(c.o), c.word) << c.o.howToCopy;
}

TEST_F(DialogsSaveOptions, OutOfRangeHowToCopyChecksNoRadioAndIsWrittenBack)
{
    writeIni("[Save Options]\r\nHowToCopy=5\r\nCopyFrames=0\r\nCopyImages=1\r\n");
    SavePreferences p;
    p.Load();
    // Zero stands for no button, as 5 matches none of the three.
    EXPECT_EQ(p.CheckedRadio(), 0);
    EXPECT_TRUE(p.CopyOptionsEnabled());
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(ReadSaveOptions().howToCopy, 5);
    // Picking a button replaces it.
    p.SelectRadio(IDC_KEEP_IMAGE_FOLDERS);
    EXPECT_EQ(p.CheckedRadio(), IDC_KEEP_IMAGE_FOLDERS);
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(ReadSaveOptions().howToCopy, 1);
}

TEST_F(DialogsSaveOptions, BothBoxesClearDisableChoiceButKeepValue)
{
    writeIni("[Save Options]\r\nHowToCopy=2\r\nCopyFrames=1\r\nCopyImages=1\r\n");
    SavePreferences p;
    p.Load();
    EXPECT_EQ(p.CheckedRadio(), IDC_SAME_FOLDER_ONLY);
    p.ToggleCopyFrames();
    // Images are still on, and one flag is enough to keep the choice enabled.
    EXPECT_TRUE(p.CopyOptionsEnabled());
    p.ToggleCopyImages();
    EXPECT_FALSE(p.CopyOptionsEnabled());
    ASSERT_TRUE(p.Save());
    const SaveOptions back = ReadSaveOptions();
    EXPECT_EQ(back.howToCopy, 2);
    EXPECT_EQ(back.copyFrames, 0);
    EXPECT_EQ(back.copyImages, 0);
}

TEST_F(DialogsSaveOptions, RadioIdsMapToValues)
{
    struct Case
    {
        int id;
        int value;
    } cases[] = {{IDC_KEEP_ALL_FOLDERS, 0}, {IDC_KEEP_IMAGE_FOLDERS, 1}, {IDC_SAME_FOLDER_ONLY, 2}};
    for (const Case& c : cases) {
        SavePreferences p;
        // Starts at 7, which no button stands for, so even the row expecting 0 proves that
        // SelectRadio stored something.
        p.options.howToCopy = 7;
        p.SelectRadio(c.id);
        EXPECT_EQ(p.options.howToCopy, c.value);
        EXPECT_EQ(p.CheckedRadio(), c.id);
    }
    SavePreferences p;
    p.options.howToCopy = 1;
    // An id that is not one of the three radio buttons is ignored, and the value stays 1.
    p.SelectRadio(IDC_COPY_FRAMES);
    EXPECT_EQ(p.options.howToCopy, 1);
}

TEST_F(DialogsSaveOptions, OtherLinesOfTheFileSurvive)
{
    // CopyFrames and CopyImages are missing here and read as 0. Toggling images makes it 1, and
    // saving adds both keys below HowToCopy while the comment and the other section stay in place.
    writeIni("; mine\r\n[Other]\r\nA=1\r\n[Save Options]\r\nHowToCopy=1\r\n");
    SavePreferences p;
    p.Load();
    p.ToggleCopyImages();
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(readIni(),
              "; mine\r\n[Other]\r\nA=1\r\n[Save Options]\r\nHowToCopy=1\r\nCopyFrames=0\r\nCopyImages=1\r\n");
}
