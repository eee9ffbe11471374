#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/frame/PageFileSession.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "tests/support/FolderHeldElsewhere.h"
#include "tests/support/PictureReadingFactory.h"
#include "tests/support/TestSupport.h"
#include "view/PageView.h"

namespace {

constexpr const char* kPage = "<html><head><title>Home</title></head><body><p>Hello world</p></body></html>";

std::string ReadBytes(const CString& path)
{
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path.c_str();
    return bytes;
}

// The one notice of a step that told one thing.
const CUserNotice& OnlyNotice(const CUserResult& result)
{
    static const CUserNotice none;
    EXPECT_EQ(result.notices.size(), 1u);
    return result.notices.empty() ? none : result.notices[0];
}

// A temporary web with one page, a view showing nothing yet, and a session with recorded hooks
// whose decisions are scripted.
class EditorPageFiles : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        CUndoHistory::Get().Clear();
        m_home = WriteTempFile("web/home.htm", kPage);
        m_view.Resize(600, 400);
        m_view.SetFocus(true);
        m_tempPage = WriteTempFile("tmp/www1.tmp", "");
        m_session = std::make_unique<CPageFileSession>(m_view, m_requests, TempFiles());
        CPageFileHooks& hooks = m_session->Hooks();
        hooks.titleChanged = [this](const CString& title, const CString& path) {
            m_title = title;
            m_titlePath = path;
        };
        hooks.promptSaveAs = [this](CString& path) {
            ++m_saveAsPrompts;
            if (m_saveAsPath.IsEmpty()) return false;
            path = m_saveAsPath;
            return true;
        };
        hooks.promptOpen = [this](bool, CString& path) {
            path = m_openPath;
            return !path.IsEmpty();
        };
    }
    void TearDown() override
    {
        m_session.reset();
        CUndoHistory::Get().Clear();
        TwTest::TearDown();
    }
    // The program's temporary files as the application hands them to the editor: the page file
    // in a private folder, and a copy into it that records what it copied.
    CPageTempFiles TempFiles()
    {
        CPageTempFiles temp;
        temp.pageFile = m_tempPage;
        temp.folder = TempDir() + "tmp/";
        temp.copyIn = [this](const CString& source) {
            m_copiedIn.push_back(source);
            std::string bytes;
            return ReadWholeFile(source, bytes) && WriteWholeFile(m_tempPage, bytes);
        };
        return temp;
    }
    void Type(const char* text)
    {
        for (const char* p = text; *p; ++p)
            m_view.OnChar(static_cast<unsigned char>(*p));
    }

    CPageView m_view;
    ScriptedRequests m_requests;
    std::unique_ptr<CPageFileSession> m_session;
    CString m_home;
    CString m_tempPage;
    std::vector<CString> m_copiedIn;
    CString m_title, m_titlePath;
    CString m_saveAsPath, m_openPath;
    int m_saveAsPrompts = 0;
};

TEST_F(EditorPageFiles, OpenTypeSaveWritesTheEditAndClearsTheChangedFlag)
{
    ASSERT_TRUE(m_session->OpenLocalFile(m_home, TRUE).ok());
    EXPECT_EQ(m_session->GetPageKind(), CPageFileSession::LocalFile);
    EXPECT_EQ(m_title, CString("Stavemark - home.htm"));
    EXPECT_EQ(m_titlePath, m_home);
    EXPECT_EQ(m_session->GetPageFolder(), TempDir() + "web/");
    EXPECT_FALSE(m_session->CanSave()); // nothing changed yet

    Type("New ");
    EXPECT_TRUE(m_session->IsChanged());
    EXPECT_TRUE(m_session->CanSave());
    ASSERT_TRUE(m_session->Save().ok());
    EXPECT_EQ(m_saveAsPrompts, 0);
    EXPECT_FALSE(m_session->IsChanged());
    const std::string saved = ReadBytes(m_home);
    EXPECT_NE(saved.find("New Hello world"), std::string::npos) << saved;
}

// Saving looks the page's file up once, where the save starts, and writes it safely under the
// name the disk has, also when the editor was given it in another case.
TEST_F(EditorPageFiles, SaveLooksThePageUpOnce)
{
    for (const bool otherCase : {false, true}) {
        SCOPED_TRACE(otherCase ? "in another case" : "as on the disk");
        const CString given = otherCase ? TempDir() + "web/HOME.htm" : m_home;
        ASSERT_TRUE(m_session->OpenLocalFile(given, TRUE).ok());
        Type("New ");
        CPathLookupCounter lookups("home.htm");
        ASSERT_TRUE(m_session->Save().ok());
        EXPECT_EQ(lookups.Count(), 1);
        EXPECT_NE(ReadBytes(m_home).find("New Hello"), std::string::npos);
        EXPECT_EQ(ListFolder(TempDir() + "web/", "*.htm"), std::vector<CString>{"home.htm"})
            << "no second file under the other spelling";
        m_session->ClosePage();
    }
}

TEST_F(EditorPageFiles, SaveOnANewPageAsksForANameAndOpensTheSavedFile)
{
    ASSERT_TRUE(m_session->NewPage().ok());
    EXPECT_EQ(m_session->GetPathName(), CString("Untitled"));
    EXPECT_EQ(m_title, CString("Stavemark - Untitled"));
    Type("Fresh text");
    m_saveAsPath = TempDir() + "web/fresh.htm";
    ASSERT_TRUE(m_session->Save().ok());
    EXPECT_EQ(m_saveAsPrompts, 1);
    EXPECT_EQ(m_session->GetPageKind(), CPageFileSession::LocalFile);
    EXPECT_EQ(m_session->GetPathName(), m_saveAsPath);
    EXPECT_EQ(m_title, CString("Stavemark - fresh.htm"));
    EXPECT_NE(ReadBytes(m_saveAsPath).find("Fresh text"), std::string::npos);
    // The temporary copy is gone and the page shown is the saved file, unchanged.
    EXPECT_FALSE(FileExists(TempDir() + "tmp/~qplorn1.htm"));
    EXPECT_FALSE(m_session->IsChanged());
}

// The page and the raw view's text travel through the temporary page file the session was given:
// an opened page is copied into it, the page is written back into it, and it goes with the page.
TEST_F(EditorPageFiles, ThePageTravelsThroughTheTemporaryPageFileItWasGiven)
{
    ASSERT_TRUE(m_session->OpenLocalFile(m_home, TRUE).ok());
    ASSERT_EQ(m_copiedIn.size(), 1u);
    EXPECT_EQ(m_copiedIn[0], m_home);
    EXPECT_EQ(ReadBytes(m_tempPage), std::string(kPage));

    Type("Edited ");
    ASSERT_TRUE(m_session->WriteTempPageFile().ok());
    EXPECT_NE(ReadBytes(m_tempPage).find("Edited Hello world"), std::string::npos);
    EXPECT_EQ(ReadBytes(m_home), std::string(kPage)) << "the page's own file is untouched";

    // The page built again from the temporary file keeps its name and changed state.
    ASSERT_TRUE(m_session->RebuildFromTempPageFile().ok());
    EXPECT_EQ(m_session->GetPathName(), m_home);
    EXPECT_TRUE(m_session->IsChanged());

    m_session->ClosePage();
    EXPECT_FALSE(FileExists(m_tempPage));
}

TEST_F(EditorPageFiles, SaveAsCopiesTheEditedPageAndLeavesTheOriginal)
{
    ASSERT_TRUE(m_session->OpenLocalFile(m_home, TRUE).ok());
    Type("Edited ");
    m_saveAsPath = TempDir() + "web/copy.htm";
    ASSERT_TRUE(m_session->SaveAs().ok());
    EXPECT_NE(ReadBytes(m_saveAsPath).find("Edited Hello world"), std::string::npos);
    EXPECT_EQ(ReadBytes(m_home), std::string(kPage));
    EXPECT_EQ(m_session->GetPathName(), m_saveAsPath);
}

TEST_F(EditorPageFiles, CloseQuestionAnswers)
{
    struct Case
    {
        const char* name;
        SaveChanges answer;
        bool canClose;
        bool fileHasEdit;
        bool stillChanged;
    };
    const Case cases[] = {
        {"save saves and closes", SaveChanges::Save, true, true, false},
        {"discard closes without saving", SaveChanges::Discard, true, false, false},
        {"cancel keeps the editor open", SaveChanges::Cancel, false, false, true},
    };
    size_t asked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTempFile("web/home.htm", kPage);
        ASSERT_TRUE(m_session->OpenLocalFile(m_home, FALSE).ok());
        Type("Typed ");
        m_requests.Answer<CSaveChangesRequest>(c.answer);
        const CUserResult closed = m_session->CanClose();
        EXPECT_EQ(closed.ok(), c.canClose);
        EXPECT_TRUE(closed.notices.empty());
        ASSERT_EQ(m_requests.Count(), ++asked);
        const CSaveChangesRequest* question = m_requests.Made<CSaveChangesRequest>(asked - 1);
        ASSERT_TRUE(question);
        EXPECT_EQ(question->page, TempDir() + "web/home.htm");
        EXPECT_TRUE(question->allowCancel);
        EXPECT_EQ(ReadBytes(m_home).find("Typed Hello") != std::string::npos, c.fileHasEdit);
        EXPECT_EQ(m_session->IsChanged(), c.stillChanged);
        m_session->ClosePage();
    }
}

// Two pages open at once, each in its own session: typing into one marks only that page changed,
// and closing or opening a page drops its steps while the other page keeps its own.
class StructurePageUndoSessions : public EditorPageFiles
{
};

TEST_F(StructurePageUndoSessions, EachPageKeepsItsStepsAndChangedStateApart)
{
    const CString other = WriteTempFile("web/other.htm", kPage);
    CPageView view;
    view.Resize(600, 400);
    view.SetFocus(true);
    ScriptedRequests none; // neither page asks anything
    CPageFileSession session(view, none, TempFiles());
    ASSERT_TRUE(m_session->OpenLocalFile(m_home, FALSE).ok());
    ASSERT_TRUE(session.OpenLocalFile(other, FALSE).ok());

    Type("Mine ");
    EXPECT_TRUE(m_session->IsChanged());
    EXPECT_FALSE(session.IsChanged());
    EXPECT_FALSE(view.CanUndo());
    view.OnChar('Q');
    EXPECT_TRUE(session.IsChanged());
    ASSERT_TRUE(view.Undo());
    EXPECT_FALSE(session.IsChanged());
    EXPECT_TRUE(m_session->IsChanged()) << "the other page's undo leaves this one changed";
    EXPECT_TRUE(m_view.CanUndo());

    // Closing drops the page's steps; the other page keeps its redo step.
    m_session->ClosePage();
    EXPECT_FALSE(m_view.CanUndo());
    EXPECT_FALSE(m_session->IsChanged());
    EXPECT_TRUE(view.CanRedo());
    // Opening the page again starts with no steps.
    ASSERT_TRUE(m_session->OpenLocalFile(m_home, FALSE).ok());
    EXPECT_FALSE(m_view.CanUndo());
    EXPECT_FALSE(m_session->CanSave());
    ASSERT_TRUE(view.Redo());
    EXPECT_TRUE(session.IsChanged());
    EXPECT_FALSE(m_session->IsChanged());
    session.ClosePage();
}

TEST_F(EditorPageFiles, UnchangedPageClosesWithoutAQuestion)
{
    ASSERT_TRUE(m_session->OpenLocalFile(m_home, TRUE).ok());
    const CUserResult closed = m_session->CanClose();
    EXPECT_TRUE(closed.ok());
    EXPECT_TRUE(closed.notices.empty());
    EXPECT_EQ(m_requests.Count(), 0u);
    EXPECT_FALSE(m_session->IsLoaded());
}

TEST_F(EditorPageFiles, FailedSaveKeepsTheEditorOpenWithTheChanges)
{
    ASSERT_TRUE(m_session->OpenLocalFile(m_home, TRUE).ok());
    Type("Precious ");
    // The page's folder goes away, so the save cannot write.
    ASSERT_TRUE(RemoveFile(m_home));
    ASSERT_EQ(std::rename((TempDir() + "web").c_str(), (TempDir() + "gone").c_str()), 0);
    m_requests.Answer<CSaveChangesRequest>(SaveChanges::Save);
    const CUserResult closed = m_session->CanClose();
    EXPECT_FALSE(closed.ok());
    EXPECT_EQ(m_requests.Count(), 1u);
    EXPECT_EQ(OnlyNotice(closed).Text().Left(16), CString("Cannot open file"));
    EXPECT_EQ(OnlyNotice(closed).kind, NoticeKind::Stop);
    EXPECT_TRUE(m_session->IsChanged());
    EXPECT_TRUE(m_session->CanSave());
    EXPECT_EQ(m_session->GetPathName(), m_home);
}

TEST_F(EditorPageFiles, ASaveWaitsForABuildOfTheWebInAnotherProgramAndKeepsTheChanges)
{
    m_session->SetWebFolder(TempDir() + "web/");
    ASSERT_TRUE(m_session->OpenLocalFile(m_home, TRUE).ok());
    Type("Mine ");
    {
        FolderHeldElsewhere build(FsPath(TempDir() + "web/"));
        ASSERT_TRUE(build.Held());
        const CUserResult saved = m_session->Save();
        EXPECT_FALSE(saved.ok());
        EXPECT_NE(OnlyNotice(saved).Text().Find("another program is building this web"), -1)
            << OnlyNotice(saved).Text().c_str();
        EXPECT_EQ(OnlyNotice(saved).kind, NoticeKind::Stop);
        // What the build wrote stays; the edit waits in the editor.
        EXPECT_EQ(ReadBytes(m_home), std::string(kPage));
        EXPECT_TRUE(m_session->IsChanged());
    }
    ASSERT_TRUE(m_session->Save().ok());
    EXPECT_NE(ReadBytes(m_home).find("Mine Hello world"), std::string::npos);
    EXPECT_FALSE(m_session->IsChanged());
}

TEST_F(EditorPageFiles, TreeOpenOfAMissingFileMakesANewPageUnderItsName)
{
    const CString missing = TempDir() + "web/later.htm";
    ASSERT_TRUE(m_session->OpenPage(TRUE, missing).ok());
    EXPECT_EQ(m_session->GetPageKind(), CPageFileSession::NewUntitled);
    EXPECT_EQ(m_titlePath, missing);
    EXPECT_EQ(m_title, CString("Stavemark - later.htm"));
    Type("Later");
    // Save Page still asks for a name: the page was never saved.
    m_saveAsPath = missing;
    ASSERT_TRUE(m_session->Save().ok());
    EXPECT_EQ(m_saveAsPrompts, 1);
    EXPECT_NE(ReadBytes(missing).find("Later"), std::string::npos);
}

TEST_F(EditorPageFiles, OpenFromFileChecksTheExtension)
{
    struct Case
    {
        const char* file;
        bool code;
        const char* message; // empty: opened
    };
    const Case cases[] = {
        {"PAGE.HTML", false, ""},
        {"page.shtml", false, ""},
        {"page.txt", false, "Invalid file type.\nCan't open \"txt\" files."},
        {"README", false, "No file extension specified.\nPlease load HTML files(*.htm or *.html)"},
        {"README", true, "No file extension specified.\nPlease load TXT/STY/QUIB/WEB/INI files"},
        {"script.quib", true, ""},
        {"page.htm", true, "Invalid file type.\nCan't open \"htm\" files."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A folder with a dot does not count as the file's extension.
        m_openPath = WriteTempFile(CString("my.web/") + c.file, kPage);
        m_session->SetCodeFileMode(c.code);
        const CUserResult opened = m_session->OpenFromFile();
        EXPECT_EQ(opened.ok(), *c.message == 0);
        if (*c.message)
            EXPECT_EQ(OnlyNotice(opened).Text(), CString(c.message));
        else {
            EXPECT_TRUE(opened.notices.empty());
            EXPECT_EQ(m_session->GetPathName(), m_openPath);
        }
    }
}

TEST_F(EditorPageFiles, OpenOfAMissingFileSaysSoAndKeepsThePage)
{
    ASSERT_TRUE(m_session->OpenLocalFile(m_home, TRUE).ok());
    Type("Kept ");
    const CUserResult opened = m_session->OpenLocalFile(TempDir() + "web/none.htm", TRUE);
    EXPECT_FALSE(opened.ok());
    EXPECT_EQ(OnlyNotice(opened).Text(), CString("File doen't exist"));
    EXPECT_EQ(OnlyNotice(opened).caption, CString("Open"));
    // The file is looked for before the save question: nothing was asked.
    EXPECT_EQ(m_requests.Count(), 0u);
    EXPECT_TRUE(m_session->IsChanged());
    EXPECT_EQ(m_session->GetPathName(), m_home);
}

// The session puts its save question to the request handler it was given, and returns what it
// tells as the notices of each command, with the editor's captions and icons: the window shows
// each as the box it always was.
class StructureQuietPageFileSession : public EditorPageFiles
{
protected:
    // A session like the fixture's that asks `requests`, with the home page open and typed into.
    void EditWith(CUserRequests& requests)
    {
        const CPageFileHooks hooks = m_session->Hooks();
        m_session = std::make_unique<CPageFileSession>(m_view, requests, TempFiles());
        m_session->Hooks() = hooks;
        WriteTempFile("web/home.htm", kPage);
        ASSERT_TRUE(m_session->OpenLocalFile(m_home, FALSE).ok());
        Type("Typed ");
    }
};

TEST_F(StructureQuietPageFileSession, EachSaveAnswerTakesItsPath)
{
    struct Case
    {
        bool allowCancel;
        std::optional<SaveChanges> answer; // none: nobody answers
        bool done;
        bool saved;
    } cases[] = {
        {true, SaveChanges::Save, true, true},
        {true, SaveChanges::Discard, true, false},
        {true, SaveChanges::Cancel, false, false},
        {false, SaveChanges::Save, true, true},
        {false, SaveChanges::Discard, true, false},
        // Unanswered, a page that may stay does; one that must go keeps its changes on disk.
        {true, std::nullopt, false, false},
        {false, std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cancel allowed " << c.allowCancel << ", answer "
                                        << (c.answer ? static_cast<int>(*c.answer) : -1));
        ScriptedRequests requests;
        EditWith(c.answer ? static_cast<CUserRequests&>(requests) : UnansweredRequests());
        if (c.answer) requests.Answer<CSaveChangesRequest>(*c.answer);
        const CUserResult result = m_session->SaveModified(c.allowCancel);
        EXPECT_EQ(result.ok(), c.done);
        EXPECT_TRUE(result.notices.empty());
        if (c.answer) {
            ASSERT_EQ(requests.Count(), 1u);
            const CSaveChangesRequest* asked = requests.Made<CSaveChangesRequest>(0);
            ASSERT_TRUE(asked);
            EXPECT_EQ(asked->page, TempDir() + "web/home.htm");
            EXPECT_EQ(asked->allowCancel, c.allowCancel);
        }
        EXPECT_EQ(ReadBytes(m_home).find("Typed Hello") != std::string::npos, c.saved);
        EXPECT_EQ(m_session->IsChanged(), !c.saved);
        m_session->ClosePage();
    }
}

// A new page never saved is named "Untitled" in the question, and Save goes through Save As.
TEST_F(StructureQuietPageFileSession, AnUntitledPageIsAskedAboutByThatName)
{
    ASSERT_TRUE(m_session->NewPage().ok());
    Type("Fresh");
    m_saveAsPath = TempDir() + "web/fresh.htm";
    m_requests.Answer<CSaveChangesRequest>(SaveChanges::Save);
    const CUserResult result = m_session->SaveModified(true);
    EXPECT_TRUE(result.ok());
    ASSERT_EQ(m_requests.Count(), 1u);
    const CSaveChangesRequest* asked = m_requests.Made<CSaveChangesRequest>(0);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->page, CString("Untitled"));
    EXPECT_EQ(m_saveAsPrompts, 1);
    EXPECT_NE(ReadBytes(m_saveAsPath).find("Fresh"), std::string::npos);
}

TEST_F(StructureQuietPageFileSession, FailuresAreToldWithTheirCaptionAndIcon)
{
    struct Case
    {
        const char* name;
        std::function<CUserResult()> run;
        const char* text; // how the text begins
        const char* caption;
        UINT type;
    } cases[] = {
        {"open of a missing file", [this] { return m_session->OpenLocalFile(TempDir() + "web/none.htm", false); },
         "File doen't exist", "Open", MB_OK},
        {"open of a file of another kind",
         [this] {
             m_openPath = WriteTempFile("web/notes.txt", kPage);
             m_session->ClosePage(); // no save question first
             return m_session->OpenFromFile();
         },
         "Invalid file type.\nCan't open \"txt\" files.", "Stavemark", MB_OK},
        {"save into a folder that went away",
         [this] {
             EXPECT_EQ(std::rename((TempDir() + "web").c_str(), (TempDir() + "gone").c_str()), 0);
             CUserResult saved = m_session->Save();
             EXPECT_EQ(std::rename((TempDir() + "gone").c_str(), (TempDir() + "web").c_str()), 0);
             return saved;
         },
         "Cannot open file", "Stavemark", MB_OK | MB_ICONHAND},
        {"raw text that cannot be read back",
         [this] {
             EXPECT_TRUE(RemoveFile(m_tempPage));
             return m_session->RebuildFromTempPageFile();
         },
         "Cannot open file", "Stavemark", MB_OK | MB_ICONHAND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRequests requests; // nothing is asked
        EditWith(requests);
        const CUserResult result = c.run();
        EXPECT_FALSE(result.ok());
        const MessageBoxRequest told = OnlyNotice(result).Box();
        EXPECT_EQ(told.text.Left(CString(c.text).GetLength()), CString(c.text));
        EXPECT_EQ(told.caption, CString(c.caption));
        EXPECT_EQ(told.type, c.type);
        EXPECT_EQ(told.helpId, 0u);
        m_session->ClosePage();
    }
}

TEST_F(StructureQuietPageFileSession, TheBuildersMessageIsToldInTheOpensResultOnce)
{
    // A frame whose picture is a folder: building the frame's page ends with a file error.
    WriteTempFile("web/frame.htm", "<p>framed</p><input type=image src=\"pictures\">");
    WriteTempFile("web/pictures/readme.txt", "a folder where a picture was expected");
    const CString frames = WriteTempFile("web/frames.htm", "<frameset rows=\"*\"><frame src=\"frame.htm\"></frameset>");
    PictureReadingFactory pictures(TempDir() + "web/");
    ScriptedRequests requests; // nothing is asked
    EditWith(requests);
    m_session->ClosePage(); // no save question first
    m_session->Frames().m_pPageFactory = &pictures;
    const CUserResult opened = m_session->OpenLocalFile(frames, false);
    m_session->Frames().m_pPageFactory = nullptr;
    EXPECT_TRUE(opened.ok());
    const MessageBoxRequest told = OnlyNotice(opened).Box();
    EXPECT_EQ(told.text, CString("Error::Cannot Access file"));
    EXPECT_EQ(told.caption, CString("Stavemark"));
    EXPECT_EQ(told.type, UINT(MB_OK));
    // Told, and so no longer kept: nothing is told again.
    EXPECT_TRUE(m_view.GetPage().GetBuildMessages().empty());
    EXPECT_EQ(m_session->GetPathName(), frames);
    m_session->ClosePage();
}

TEST(EditorPageTitle, NamesTheFileAfterTheLastSlash)
{
    struct Case
    {
        const char* path;
        const char* title;
    };
    const Case cases[] = {{"/web/a.htm", "Stavemark - a.htm"},
                          {"C:\\web\\b.htm", "Stavemark - b.htm"},
                          {"Untitled", "Stavemark - Untitled"},
                          {"/web/", "Stavemark - "}};
    for (const Case& c : cases)
        EXPECT_EQ(CPageFileSession::BuildPageTitle(c.path), CString(c.title)) << c.path;
}

} // namespace
