/*
 * Checks how the installation folder is read from the registry and settled at the start.
 * SettleInstallFolder gets the folder by reference, a callback that plays the folder dialog and a
 * request handler with prepared answers. While the folder is unusable it puts a search request,
 * and on Locate it calls the dialog, whose pick is tested in turn. A usable pick is recorded in
 * the registry with a final slash; a cancelled search records nothing.
 */
#include <sys/stat.h>

#include "app/InstallFolder.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/core/UserPrompt.h"
#include "tests/support/TestSupport.h"

namespace {

class AppInstallFolder : public TwTest
{
protected:
    void SetPath(const CString& value)
    {
        CRegKey key;
        ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, kAppPathsKey), ERROR_SUCCESS);
        ASSERT_EQ(key.SetStringValue(kAppPathsValue, value), ERROR_SUCCESS);
    }
    // Returns an empty string both when the key is missing and when it has no value, so a test
    // that cares about the key itself must ask KeyExists.
    CString RegistryPath()
    {
        CRegKey key;
        CString value;
        if (key.Open(HKEY_LOCAL_MACHINE, kAppPathsKey) == ERROR_SUCCESS) key.QueryStringValue(kAppPathsValue, value);
        return value;
    }
};

const char* const kLocateHint = "\r\nPlease try to locate the installation directory or reinstall the application.";

} // namespace

TEST_F(AppInstallFolder, RegistryPathGetsFinalSeparator)
{
    // Nothing has been recorded yet, and that reads as an empty path, without a slash.
    EXPECT_EQ(ReadInstallFolder(), "");
    CreateFolder(TempDir() + "inst");
    SetPath(TempDir() + "inst");
    EXPECT_EQ(ReadInstallFolder(), TempDir() + "inst/");
    SetPath(TempDir() + "inst/");
    EXPECT_EQ(ReadInstallFolder(), TempDir() + "inst/");
}

TEST_F(AppInstallFolder, WritableFolderNeedsNoQuestions)
{
    CreateFolder(TempDir() + "inst");
    CString folder = TempDir() + "inst/";
    ScriptedRequests requests; // a decision put fails the test
    int asked = 0;
    // The comma expression counts the call and returns false, so a dialog opened by mistake would
    // act as cancelled and show up in asked.
    EXPECT_TRUE(SettleInstallFolder(
        folder, [&](CString&) { return ++asked, false; }, requests));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(folder, TempDir() + "inst/");
}

TEST_F(AppInstallFolder, EmptyFolderAsksAndRecordsTheChosenOne)
{
    CreateFolder(TempDir() + "chosen");
    CString folder;
    ScriptedRequests requests;
    requests.Answer<CInstallFolderSearchRequest>(InstallFolderSearch::Locate);
    EXPECT_TRUE(SettleInstallFolder(
        folder,
        [&](CString& chosen) {
            // Given without the final slash, so the one expected below, in the folder and in the
            // registry, has to be added by SettleInstallFolder.
            chosen = TempDir() + "chosen";
            return true;
        },
        requests));
    EXPECT_EQ(folder, TempDir() + "chosen/");
    EXPECT_EQ(RegistryPath(), TempDir() + "chosen/");
    ASSERT_EQ(requests.Count(), 1u);
    const CInstallFolderSearchRequest* search = requests.Made<CInstallFolderSearchRequest>(0);
    ASSERT_TRUE(search);
    EXPECT_EQ(search->folder, CString());
    ASSERT_EQ(search->toldBefore.size(), 1u);
    EXPECT_EQ(search->toldBefore[0].Text(),
              CString("The installation directory of the application Tradewyn is not properly set in the registry!") +
                  kLocateHint);
}

TEST_F(AppInstallFolder, MissingAndReadOnlyFoldersStartTheLocateLoop)
{
    CreateFolder(TempDir() + "readonly");
    CreateFolder(TempDir() + "good");
    // Mode 0555 allows listing and entering but not writing, so the folder exists and still fails
    // the read-write check.
    ASSERT_EQ(::chmod(FsPath(TempDir() + "readonly").c_str(), 0555), 0);
    EXPECT_FALSE(IsFolderReadWrite(TempDir() + "readonly/"));
    EXPECT_FALSE(IsFolderReadWrite(TempDir() + "missing/"));
    EXPECT_TRUE(IsFolderReadWrite(TempDir() + "good/"));

    // The missing folder is named in the message; the user then picks the read-only folder,
    // which is asked about again, and finally a good one.
    CString folder = TempDir() + "missing/";
    ScriptedRequests requests;
    // One answer for each expected round: the first for the missing folder, the second for the
    // read-only one.
    requests.Answer<CInstallFolderSearchRequest>(InstallFolderSearch::Locate)
        .Answer<CInstallFolderSearchRequest>(InstallFolderSearch::Locate);
    const CString picks[] = {TempDir() + "readonly", TempDir() + "good"};
    int asked = 0;
    EXPECT_TRUE(SettleInstallFolder(
        folder,
        [&](CString& chosen) {
            // The count doubles as the index, so the first dialog returns the read-only folder and
            // the second the good one.
            chosen = picks[asked++];
            return true;
        },
        requests));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(folder, TempDir() + "good/");
    ASSERT_EQ(requests.Count(), 2u);
    // What each request must name: first the folder passed in, then the first pick with its slash
    // added.
    const CString unusable[] = {TempDir() + "missing/", TempDir() + "readonly/"};
    for (size_t i = 0; i < 2; ++i) {
        const CInstallFolderSearchRequest* search = requests.Made<CInstallFolderSearchRequest>(i);
        ASSERT_TRUE(search);
        EXPECT_EQ(search->folder, unusable[i]);
        ASSERT_EQ(search->toldBefore.size(), 1u);
        // The read-only folder gets the same "doesn't exist" wording, though it does exist.
        EXPECT_EQ(search->toldBefore[0].Text(), CString("The installation directory ") + unusable[i] +
                                                    " of the application Tradewyn doesn't exist!" + kLocateHint);
    }
    ::chmod(FsPath(TempDir() + "readonly").c_str(), 0755);
}

TEST_F(AppInstallFolder, CancelEndsTheSearchWithoutRecordingAnything)
{
    CString folder;
    // Two ways to give up: Locate followed by a cancelled folder dialog, and Quit. Both rounds
    // share the folder variable, so the first must leave it empty for the second.
    for (const InstallFolderSearch answer : {InstallFolderSearch::Locate, InstallFolderSearch::Quit}) {
        SCOPED_TRACE(static_cast<int>(answer));
        ScriptedRequests requests;
        requests.Answer<CInstallFolderSearchRequest>(answer);
        int browsed = 0;
        EXPECT_FALSE(SettleInstallFolder(
            folder, [&](CString&) { return ++browsed, false; }, requests));
        // Quit ends the search before the folder dialog.
        EXPECT_EQ(browsed, answer == InstallFolderSearch::Locate ? 1 : 0);
        EXPECT_EQ(RegistryPath(), "");
        // The empty path above would also fit a key without a value; this shows that no key was
        // created at all.
        EXPECT_FALSE(CRegKey::KeyExists(HKEY_LOCAL_MACHINE, kAppPathsKey));
    }
}

// The locate loop tells why each folder cannot be used with the search it puts to the request
// handler it is handed, before each folder dialog, in a box of an OK button.
using StructureQuietInstallFolder = AppInstallFolder;

TEST_F(StructureQuietInstallFolder, EachUnusableFolderIsToldWithItsSearchBeforeTheFolderDialog)
{
    const CString notSet =
        CString("The installation directory of the application Tradewyn is not properly set in the registry!") +
        kLocateHint;
    const auto missing = [](const CString& folder) {
        return CString("The installation directory ") + folder + " of the application Tradewyn doesn't exist!" +
               kLocateHint;
    };
    CreateFolder(TempDir() + "good");
    CreateFolder(TempDir() + "readonly");
    ASSERT_EQ(::chmod(FsPath(TempDir() + "readonly").c_str(), 0555), 0);
    const CString good = TempDir() + "good/", readonly = TempDir() + "readonly/", gone = TempDir() + "gone/";
    // told lists the messages in order, one for each search. After a cancelled search folder is
    // still the start value, as in the last row, where the missing path remains.
    struct Case
    {
        const char* name;
        CString start;
        std::vector<CString> picks; // "" cancels the search
        std::vector<CString> told;
        bool settled;
        CString folder;
    } cases[] = {
        {"usable at once", good, {}, {}, true, good},
        {"not set, cancelled", "", {""}, {notSet}, false, ""},
        {"not set, found", "", {good}, {notSet}, true, good},
        {"missing, read-only, found", gone, {readonly, good}, {missing(gone), missing(readonly)}, true, good},
        {"missing, cancelled", gone, {""}, {missing(gone)}, false, gone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what an earlier row recorded, so the registry check at the end sees only this
        // row's result.
        CRegKey::DeleteKey(HKEY_LOCAL_MACHINE, kAppPathsKey);
        ScriptedRequests requests;
        for (size_t i = 0; i < c.told.size(); ++i)
            requests.Answer<CInstallFolderSearchRequest>(InstallFolderSearch::Locate);
        size_t searched = 0;
        CString folder = c.start;
        const bool settled = SettleInstallFolder(
            folder,
            [&](CString& chosen) {
                // Each folder dialog comes after its folder was told.
                EXPECT_EQ(requests.Count(), searched + 1);
                // Ends the search if more dialogs come than the row has picks, instead of reading
                // past the list.
                if (searched >= c.picks.size()) return false;
                // The slash is removed so that the expected folder proves it was put back. An
                // empty pick stays empty and makes the callback return false, which cancels.
                chosen = RemoveTrailingSlash(c.picks[searched++]);
                return !chosen.IsEmpty();
            },
            requests);
        EXPECT_EQ(settled, c.settled);
        EXPECT_EQ(folder, c.folder);
        // Each listed pick was used, the cancelling "" included.
        EXPECT_EQ(searched, c.picks.size());
        std::vector<CString> told;
        for (size_t i = 0; i < requests.Count(); ++i)
            if (const CInstallFolderSearchRequest* search = requests.Made<CInstallFolderSearchRequest>(i))
                for (const CUserNotice& n : search->toldBefore) {
                    told.push_back(n.Text());
                    EXPECT_EQ(n.Box().type, UINT(MB_OK));
                    EXPECT_TRUE(n.Box().caption.IsEmpty());
                }
        EXPECT_EQ(told, c.told);
        // Only a folder found through the search is recorded. A row that is usable at once has no
        // picks, so the registry must stay empty although it settled.
        EXPECT_EQ(RegistryPath(), c.settled && !c.picks.empty() ? c.folder : CString());
    }
    ::chmod(FsPath(TempDir() + "readonly").c_str(), 0755);
}
