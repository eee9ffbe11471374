// Saving a page under a new name through the page copy: the text copied is the edited one, and
// the copy's working file is the process's own.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/localserver/HttpFetch.h"
#include "platform/localserver/PageCopier.h"
#include "tests/support/TestSupport.h"

namespace {

using LocalServerPageCopy = TwTest;

// Save As writes the edited page to a working file and names it in the map under the page's
// own name; the page's file on disk still holds the text from before the edits.
TEST_F(LocalServerPageCopy, SaveAsCopiesTheEditedTextTheMapNames)
{
    const CString page = WriteTempFile("web/page.htm", "<p>old text</p><img src=\"images/a.gif\">");
    WriteTempFile("web/images/a.gif", "GIF-a");
    const CString edited = WriteTempFile("work/edited.htm", "<p>new text</p><img src=\"images/a.gif\">");
    struct Case
    {
        const char* what;
        CString mapKey; // the page's name as the editor enters it (lower-cased)
        const char* expected;
    } cases[] = {
        {"edited copy named", CString(page).MakeLower(), "<p>new text</p>"},
        {"no entry for the page", CString(), "<p>old text</p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CString target = TempDir() + "saved/" + (c.mapKey.IsEmpty() ? "plain.htm" : "copy.htm");
        CPageCopier copier;
        FetchedNameMap names;
        if (!c.mapKey.IsEmpty()) names[c.mapKey] = edited;
        copier.Begin(0, "", "", CombineSaveOptions({0, 0, 1}));
        EXPECT_EQ(1, copier.Copy(target, page, names));
        copier.End();
        std::string saved;
        ASSERT_TRUE(ReadWholeFile(target, saved));
        EXPECT_NE(std::string::npos, saved.find(c.expected)) << saved;
        // The images are still found beside the page's own file.
        std::string image;
        EXPECT_TRUE(ReadWholeFile(TempDir() + "saved/images/a.gif", image));
        EXPECT_EQ("GIF-a", image);
    }
}

// The edited copy that cannot be read fails the save instead of quietly saving the old text.
TEST_F(LocalServerPageCopy, UnreadableEditedCopyFailsTheSave)
{
    const CString page = WriteTempFile("web/page.htm", "<p>old text</p>");
    CPageCopier copier;
    FetchedNameMap names;
    names[CString(page).MakeLower()] = TempDir() + "work/gone.htm";
    copier.Begin(0, "", "", 0);
    EXPECT_EQ(0, copier.Copy(TempDir() + "saved/copy.htm", page, names));
    EXPECT_FALSE(FileExists(TempDir() + "saved/copy.htm"));
}

// The default target is a new file in a folder of this process that only this user can enter,
// never a fixed name of the shared temporary folder.
TEST_F(LocalServerPageCopy, DefaultTargetIsAFreshFileOfThePrivateFolder)
{
    const CString first = DefaultCopyTarget(FALSE);
    const CString second = DefaultCopyTarget(FALSE);
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_NE(first, second);
    const CString folder = PrivateTempFolder();
    EXPECT_EQ(folder, FolderOf(first));
    EXPECT_EQ(folder, FolderOf(second));
    EXPECT_NE(AddTrailingSlash(FetchTempFolder()), folder);
    struct stat info;
    ASSERT_EQ(0, stat(FsPath(folder).c_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 0777u);
    EXPECT_TRUE(FileExists(first)) << "made at once, so that no one else can take the name";
    RemoveFile(first);
    RemoveFile(second);
}

} // namespace
