#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/frame/PageFileSession.h"
#include "elements/Page.h"
#include "elements/UndoHistory.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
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

// A temporary web with one page, a view showing nothing yet, and a session with recorded hooks.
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
        m_session = std::make_unique<CPageFileSession>(m_view, MessageBoxPrompt(), TempFiles());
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
    ASSERT_TRUE(m_session->OpenLocalFile(m_home, TRUE));
    EXPECT_EQ(m_session->GetPageKind(), CPageFileSession::LocalFile);
    EXPECT_EQ(m_title, CString("Stavemark - home.htm"));
    EXPECT_EQ(m_titlePath, m_home);
    EXPECT_EQ(m_session->GetPageFolder(), TempDir() + "web/");
    EXPECT_FALSE(m_session->CanSave()); // nothing changed yet

    Type("New ");
    EXPECT_TRUE(m_session->IsChanged());
    EXPECT_TRUE(m_session->CanSave());
    ASSERT_TRUE(m_session->Save());
    EXPECT_EQ(m_saveAsPrompts, 0);
    EXPECT_FALSE(m_session->IsChanged());
    const std::string saved = ReadBytes(m_home);
    EXPECT_NE(saved.find("New Hello world"), std::string::npos) << saved;
}

TEST_F(EditorPageFiles, SaveOnANewPageAsksForANameAndOpensTheSavedFile)
{
    ASSERT_TRUE(m_session->NewPage());
    EXPECT_EQ(m_session->GetPathName(), CString("Untitled"));
    EXPECT_EQ(m_title, CString("Stavemark - Untitled"));
    Type("Fresh text");
    m_saveAsPath = TempDir() + "web/fresh.htm";
    ASSERT_TRUE(m_session->Save());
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
    ASSERT_TRUE(m_session->OpenLocalFile(m_home, TRUE));
    ASSERT_EQ(m_copiedIn.size(), 1u);
    EXPECT_EQ(m_copiedIn[0], m_home);
    EXPECT_EQ(ReadBytes(m_tempPage), std::string(kPage));

    Type("Edited ");
    ASSERT_TRUE(m_session->WriteTempPageFile());
    EXPECT_NE(ReadBytes(m_tempPage).find("Edited Hello world"), std::string::npos);
    EXPECT_EQ(ReadBytes(m_home), std::string(kPage)) << "the page's own file is untouched";

    // The page built again from the temporary file keeps its name and changed state.
    ASSERT_TRUE(m_session->RebuildFromTempPageFile());
    EXPECT_EQ(m_session->GetPathName(), m_home);
    EXPECT_TRUE(m_session->IsChanged());

    m_session->ClosePage();
    EXPECT_FALSE(FileExists(m_tempPage));
}

TEST_F(EditorPageFiles, SaveAsCopiesTheEditedPageAndLeavesTheOriginal)
{
    ASSERT_TRUE(m_session->OpenLocalFile(m_home, TRUE));
    Type("Edited ");
    m_saveAsPath = TempDir() + "web/copy.htm";
    ASSERT_TRUE(m_session->SaveAs());
    EXPECT_NE(ReadBytes(m_saveAsPath).find("Edited Hello world"), std::string::npos);
    EXPECT_EQ(ReadBytes(m_home), std::string(kPage));
    EXPECT_EQ(m_session->GetPathName(), m_saveAsPath);
}

TEST_F(EditorPageFiles, CloseQuestionAnswers)
{
    struct Case
    {
        const char* name;
        int answer;
        BOOL canClose;
        bool fileHasEdit;
        bool stillChanged;
    };
    const Case cases[] = {
        {"yes saves and closes", IDYES, TRUE, true, false},
        {"no closes without saving", IDNO, TRUE, false, false},
        {"cancel keeps the editor open", IDCANCEL, FALSE, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTempFile("web/home.htm", kPage);
        ASSERT_TRUE(m_session->OpenLocalFile(m_home, FALSE));
        Type("Typed ");
        ScriptedMessageBoxes boxes;
        boxes.Answer(c.answer);
        EXPECT_EQ(m_session->CanClose(), c.canClose);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, "Save Changes to " + TempDir() + "web/home.htm ?");
        EXPECT_EQ(boxes.Shown()[0].type & 0xF, static_cast<UINT>(MB_YESNOCANCEL));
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
    CPageFileSession session(view, MessageBoxPrompt(), TempFiles());
    ASSERT_TRUE(m_session->OpenLocalFile(m_home, FALSE));
    ASSERT_TRUE(session.OpenLocalFile(other, FALSE));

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
    ASSERT_TRUE(m_session->OpenLocalFile(m_home, FALSE));
    EXPECT_FALSE(m_view.CanUndo());
    EXPECT_FALSE(m_session->CanSave());
    ASSERT_TRUE(view.Redo());
    EXPECT_TRUE(session.IsChanged());
    EXPECT_FALSE(m_session->IsChanged());
    session.ClosePage();
}

TEST_F(EditorPageFiles, UnchangedPageClosesWithoutAQuestion)
{
    ASSERT_TRUE(m_session->OpenLocalFile(m_home, TRUE));
    ScriptedMessageBoxes boxes;
    EXPECT_TRUE(m_session->CanClose());
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(EditorPageFiles, FailedSaveKeepsTheEditorOpenWithTheChanges)
{
    ASSERT_TRUE(m_session->OpenLocalFile(m_home, TRUE));
    Type("Precious ");
    // The page's folder goes away, so the save cannot write.
    ASSERT_TRUE(RemoveFile(m_home));
    ASSERT_EQ(std::rename((TempDir() + "web").c_str(), (TempDir() + "gone").c_str()), 0);
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDYES).Answer(IDOK);
    EXPECT_FALSE(m_session->CanClose());
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text.Left(16), CString("Cannot open file"));
    EXPECT_TRUE(m_session->IsChanged());
    EXPECT_TRUE(m_session->CanSave());
    EXPECT_EQ(m_session->GetPathName(), m_home);
}

TEST_F(EditorPageFiles, TreeOpenOfAMissingFileMakesANewPageUnderItsName)
{
    const CString missing = TempDir() + "web/later.htm";
    ASSERT_TRUE(m_session->OpenPage(TRUE, missing));
    EXPECT_EQ(m_session->GetPageKind(), CPageFileSession::NewUntitled);
    EXPECT_EQ(m_titlePath, missing);
    EXPECT_EQ(m_title, CString("Stavemark - later.htm"));
    Type("Later");
    // Save Page still asks for a name: the page was never saved.
    m_saveAsPath = missing;
    ASSERT_TRUE(m_session->Save());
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
        ScriptedMessageBoxes boxes;
        if (*c.message) boxes.Answer(IDOK);
        const BOOL opened = m_session->OpenFromFile();
        EXPECT_EQ(opened != FALSE, *c.message == 0);
        if (*c.message) {
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text, CString(c.message));
        } else
            EXPECT_EQ(m_session->GetPathName(), m_openPath);
    }
}

TEST_F(EditorPageFiles, OpenOfAMissingFileSaysSoAndKeepsThePage)
{
    ASSERT_TRUE(m_session->OpenLocalFile(m_home, TRUE));
    Type("Kept ");
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    EXPECT_FALSE(m_session->OpenLocalFile(TempDir() + "web/none.htm", TRUE));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, CString("File doen't exist"));
    EXPECT_EQ(boxes.Shown()[0].caption, CString("Open"));
    EXPECT_TRUE(m_session->IsChanged());
    EXPECT_EQ(m_session->GetPathName(), m_home);
}

// The session asks its save question and tells what failed only through the prompt it was given,
// with the editor's captions and each request's buttons and icon; it shows no box of its own.
class StructureQuietPageFileSession : public EditorPageFiles
{
protected:
    // A session like the fixture's that asks `prompt`, with the home page open and typed into.
    void EditWith(CUserPrompt& prompt)
    {
        const CPageFileHooks hooks = m_session->Hooks();
        m_session = std::make_unique<CPageFileSession>(m_view, prompt, TempFiles());
        m_session->Hooks() = hooks;
        WriteTempFile("web/home.htm", kPage);
        ASSERT_TRUE(m_session->OpenLocalFile(m_home, FALSE));
        Type("Typed ");
    }
};

TEST_F(StructureQuietPageFileSession, EachSaveAnswerTakesItsPath)
{
    struct Case
    {
        BOOL allowCancel;
        int answer;
        BOOL result;
        bool saved;
    } cases[] = {
        {TRUE, IDYES, TRUE, true},  {TRUE, IDNO, TRUE, false},  {TRUE, IDCANCEL, FALSE, false},
        {FALSE, IDYES, TRUE, true}, {FALSE, IDNO, TRUE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cancel allowed " << c.allowCancel << ", answer " << c.answer);
        ScriptedMessageBoxes boxes; // any box of its own fails the test
        ScriptedPrompt prompt;
        EditWith(prompt);
        prompt.Answer(c.answer);
        EXPECT_EQ(m_session->SaveModified(c.allowCancel), c.result);
        ASSERT_EQ(prompt.Shown().size(), 1u);
        const MessageBoxRequest& asked = prompt.Shown()[0];
        EXPECT_EQ(asked.text, "Save Changes to " + TempDir() + "web/home.htm ?");
        EXPECT_EQ(asked.caption, CString("Stavemark"));
        EXPECT_EQ(asked.type, UINT((c.allowCancel ? MB_YESNOCANCEL : MB_YESNO) | MB_ICONQUESTION));
        EXPECT_EQ(ReadBytes(m_home).find("Typed Hello") != std::string::npos, c.saved);
        EXPECT_EQ(m_session->IsChanged(), !c.saved);
        m_session->ClosePage();
    }
}

TEST_F(StructureQuietPageFileSession, FailuresAreToldWithTheirCaptionAndIcon)
{
    struct Case
    {
        const char* name;
        std::function<BOOL()> run;
        const char* text; // how the text begins
        const char* caption;
        UINT type;
    } cases[] = {
        {"open of a missing file", [this] { return m_session->OpenLocalFile(TempDir() + "web/none.htm", FALSE); },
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
             const BOOL saved = m_session->Save();
             EXPECT_EQ(std::rename((TempDir() + "gone").c_str(), (TempDir() + "web").c_str()), 0);
             return saved;
         },
         "Cannot open file", "Stavemark", MB_OK | MB_ICONHAND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBoxes boxes; // any box of its own fails the test
        ScriptedPrompt prompt;
        EditWith(prompt);
        prompt.Answer(IDOK);
        EXPECT_FALSE(c.run());
        ASSERT_EQ(prompt.Shown().size(), 1u);
        const MessageBoxRequest& told = prompt.Shown()[0];
        EXPECT_EQ(told.text.Left(CString(c.text).GetLength()), CString(c.text));
        EXPECT_EQ(told.caption, CString(c.caption));
        EXPECT_EQ(told.type, c.type);
        m_session->ClosePage();
    }
}

TEST_F(StructureQuietPageFileSession, TheBuildersMessageIsToldThroughThePromptOnce)
{
    // A frame whose picture is a folder: building the frame's page ends with a file error.
    WriteTempFile("web/frame.htm", "<p>framed</p><input type=image src=\"pictures\">");
    WriteTempFile("web/pictures/readme.txt", "a folder where a picture was expected");
    const CString frames = WriteTempFile("web/frames.htm", "<frameset rows=\"*\"><frame src=\"frame.htm\"></frameset>");
    PictureReadingFactory pictures(TempDir() + "web/");
    ScriptedMessageBoxes boxes; // any box of its own fails the test
    ScriptedPrompt prompt;
    EditWith(prompt);
    m_session->Frames().m_pPageFactory = &pictures;
    prompt.Answer(IDOK);
    EXPECT_TRUE(m_session->OpenLocalFile(frames, FALSE));
    m_session->Frames().m_pPageFactory = nullptr;
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text, CString("Error::Cannot Access file"));
    EXPECT_EQ(prompt.Shown()[0].caption, CString("Stavemark"));
    EXPECT_EQ(prompt.Shown()[0].type, UINT(MB_OK));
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
