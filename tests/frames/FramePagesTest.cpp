/*
 * Checks how the frames of a frameset page load their pages from a web folder, and how edits to
 * those pages are saved, refused or undone. The fixture writes small pages to a temporary folder,
 * opens a frameset page and hands out its frames by pane number. A test then edits the pages in
 * memory, calls SaveFramePages or a designer command, and compares the files on disk with what
 * they held before. The host in the fixture stands for the user: it supplies queued answers and
 * file choices and collects questions and warnings. The last suite runs each of its tests twice,
 * once for a cancelled save and once for a failing write.
 */
#include "FramesTestUtil.h"

#include "elements/TString.h"
#include "platform/core/File.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Does nothing when undone or redone. It only gives an undo record some content, so that a test
// can see whether the record stays in the history.
struct CNoAction : CUndoAction
{
    void Undo(CEditTransaction*) override {}
    void Redo(CEditTransaction*) override {}
};

// The visible text tells which page a frame has loaded. The whole constant is compared with the
// file's bytes to tell whether a save has touched it.
const char kLeft[] = "<html><head><title>Left</title></head><body><p>left side</p></body></html>";
const char kRight[] = "<html><head><title>Right</title></head><body><p>right side</p></body></html>";

// Element and frame pointers handed out by the helpers belong to the document in page. They are
// good only until the next Open() or the end of the test.
class FramesPages : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        web = TempDir() + "web/";
        WriteTempFile("web/left.html", kLeft);
        WriteTempFile("web/sub/right.html", kRight);
        // Set before any test opens a page, because the frames look up sources such as left.html
        // in this folder while the document loads.
        frames.factory.m_strWebFolder = web;
    }
    void TearDown() override
    {
        // The document is released first, while the fixture that loaded it still exists and before
        // the base class tears down.
        page.reset();
        TwTest::TearDown();
    }
    // Loads a frameset page written into the web.
    CFramesetElement* Open(const char* name, const std::string& html)
    {
        // Replaces the document opened before, which destroys it together with its elements. A
        // loop that opens a page in each round must fetch its frames again.
        page = frames.LoadFile(WriteTempFile(CString("web/") + name, html));
        return FramesetOf(*page);
    }
    // Looks only at the panes of the top frameset and does not check the index. The result is null
    // when the pane holds a nested frameset instead of a frame.
    CFramePageNode* Frame(CFramesetElement* element, int index)
    {
        return dynamic_cast<CFramePageNode*>(
            element->GetRoot()->GetTop()->GetPanes()[static_cast<size_t>(index)]->GetContent());
    }
    // The text goes in front of what the page already has, so "left side" can still be found after
    // an edit. The frame counts as modified from then on.
    static void Edit(CFramePageNode* frame, const char* text)
    {
        frame->GetPage().InsertFirstChild(new CTString(text), nullptr);
    }
    std::string Read(const CString& relative)
    {
        std::string bytes;
        ReadWholeFile(web + relative, bytes);
        return bytes;
    }
    // Gives the page as it stands in memory, edits included, whereas Read() gives what is on disk.
    // Comparing the two tells an edit from a save.
    static std::string Text(CFramePageNode* frame) { return frame->WritePageBytes(); }

    CFramesFixture frames;
    CString web;
    std::unique_ptr<CHTMLDoc> page;
};

// The three frames cover a plain name, a name in a subfolder with "#top" behind it, and no source
// at all. The part after # is a place within the page, so it must not become part of the file
// name.
TEST_F(FramesPages, FramesLoadTheirPagesFromTheWeb)
{
    CFramesetElement* element =
        Open("index.html", "<frameset cols=\"*,*,*\"><frame src=left.html><frame src=\"sub/right.html#top\"><frame>"
                           "</frameset>");
    ASSERT_NE(element, nullptr);
    EXPECT_NE(Text(Frame(element, 0)).find("left side"), std::string::npos);
    EXPECT_NE(Text(Frame(element, 1)).find("right side"), std::string::npos);
    // No source: an empty page that can be edited, and no warning.
    EXPECT_FALSE(Frame(element, 2)->HasPageSource());
    EXPECT_TRUE(frames.host.warnings.empty());
    // Loading must not count as a change. Otherwise the first save would ask about pages nobody
    // has edited.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Frame(element, i)->IsModified()) << i;
    EXPECT_EQ(element->GetRoot()->GetEditableFrame(), Frame(element, 0));
}

TEST_F(FramesPages, SourcesOutsideTheWebAreNeverWritten)
{
    WriteTempFile("outside.html", "<p>outside</p>");
    // The link lies inside the web but leads to the folder above it. "link/outside.html" therefore
    // looks harmless as text, and only the resolved path shows that it leaves the web.
    fs::create_symlink(TempDir().str(), (web + "link").str());
    const struct
    {
        const char* source;
        bool locked;
    } cases[] = {
        {"../outside.html", true},   {"sub/../../outside.html", true},
        {"link/outside.html", true}, {"http://example.com/page.html", true},
        {"sub/../left.html", false}, {"./left.html", false},
    };
    CString absolute = TempDir() + "outside.html";
    // Seven rows: six for the table and one for the absolute path, which is known only at run time
    // and so is added after the loop.
    std::string html = "<frameset rows=\"*,*,*,*,*,*,*\">";
    for (const auto& c : cases)
        html += std::string("<frame src=\"") + c.source + "\">";
    html += "<frame src=\"" + absolute.str() + "\"></frameset>";
    CFramesetElement* element = Open("index.html", html);
    const std::string outsideBefore = ReadBytes(absolute);
    // Runs one step past the table on purpose of the seventh frame, the absolute path.
    for (size_t i = 0; i <= std::size(cases); ++i) {
        CFramePageNode* frame = Frame(element, static_cast<int>(i));
        // The index is tested first, so for the seventh frame, where i is 6, the table is not read
        // beyond its end.
        const bool locked = i == std::size(cases) || cases[i].locked;
        // HasPageSource() is true for a frame that keeps its source but could not take the page
        // in. Such a frame is locked and is left out of a save.
        EXPECT_EQ(frame->HasPageSource(), locked) << i;
        // Locked frames are edited too. Without a change there would be nothing to save, and the
        // untouched files would prove nothing.
        Edit(frame, "changed");
    }
    // One warning for each locked frame: four from the table and one for the absolute path. The
    // two sources that wind back into the web give none.
    EXPECT_EQ(frames.host.warnings.size(), 5u);
    bool yesToAll = false;
    EXPECT_TRUE(element->SaveFramePages(yesToAll));
    EXPECT_EQ(ReadBytes(absolute), outsideBefore);
    // page.html is the last part of the http source. No local file of that name may appear beside
    // the web.
    EXPECT_FALSE(fs::exists((TempDir() + "page.html").str()));
    // The two frames that lead into the web saved the same page.
    EXPECT_NE(Read("left.html").find("changed"), std::string::npos);
}

// The chain runs from index.html to a.html, to b.html and back to a.html. The first a.html and
// b.html load as nested framesets; the second a.html is already open further up, so its frame
// stays empty and locked.
TEST_F(FramesPages, FramesetsThatHoldEachOtherStopAtTheSecondLevel)
{
    WriteTempFile("web/a.html", "<frameset rows=\"*\"><frame src=b.html></frameset>");
    WriteTempFile("web/b.html", "<frameset rows=\"*\"><frame src=a.html></frameset>");
    const std::string aBefore = Read("a.html");
    CFramesetElement* element = Open("index.html", "<frameset rows=\"*\"><frame src=a.html></frameset>");
    CFramePageNode* a = Frame(element, 0);
    CFramesetElement* inA = a->GetNestedFrameset();
    ASSERT_NE(inA, nullptr);
    CFramePageNode* b = Frame(inA, 0);
    CFramesetElement* inB = b->GetNestedFrameset();
    ASSERT_NE(inB, nullptr);
    CFramePageNode* again = Frame(inB, 0);
    EXPECT_TRUE(again->HasPageSource());
    EXPECT_EQ(again->GetNestedFrameset(), nullptr);
    // A single warning shows that the loading stops at the first repeat and does not go round
    // again.
    ASSERT_EQ(frames.host.warnings.size(), 1u);
    EXPECT_EQ(frames.host.warnings[0], "Document contains a frame with URL \n which refers to the document itself.");
    // Saving does not write the empty stand-in over the page being edited.
    Edit(again, "empty");
    bool yesToAll = false;
    EXPECT_TRUE(element->SaveFramePages(yesToAll));
    EXPECT_EQ(Read("a.html"), aBefore);
}

// The page being opened counts as the first level. Its own frame is therefore refused at once,
// while a.html in the test above may load one time below index.html.
TEST_F(FramesPages, FrameThatRefersToItsOwnFramesetPage)
{
    CFramesetElement* element = Open("self.html", "<frameset rows=\"*\"><frame src=self.html></frameset>");
    EXPECT_TRUE(Frame(element, 0)->HasPageSource());
    EXPECT_EQ(frames.host.warnings.size(), 1u);
}

// The folder exists and only the file is missing, so the frame is open for editing and its source
// becomes the name of a new file. A missing folder locks the frame instead.
TEST_F(FramesPages, MissingFileIsCreatedOnSave)
{
    CFramesetElement* element = Open("index.html", "<frameset rows=\"*\"><frame src=new.html></frameset>");
    ASSERT_EQ(frames.host.warnings.size(), 1u);
    EXPECT_EQ(frames.host.warnings[0], "The file specified by the URL does not exist\nCreating a new file.");
    CFramePageNode* frame = Frame(element, 0);
    EXPECT_FALSE(frame->HasPageSource());
    Edit(frame, "fresh text");
    bool yesToAll = false;
    ASSERT_TRUE(element->SaveFramePages(yesToAll));
    EXPECT_NE(Read("new.html").find("fresh text"), std::string::npos);
    EXPECT_FALSE(frame->IsModified());
}

// A user who may not read a frame's folder gets an empty frame that is never written, and is
// told why. Root may read every folder, so under root the frameset is opened by a child process
// that runs as "nobody" and sends back what it saw.
TEST_F(FramesPages, AFolderOutOfReachGivesALockedFrameAndSaysSo)
{
    WriteTempFile("web/private/page.html", kLeft);
    // Here the closed folder is not the page's own but the one above it, so the check has to
    // notice a barrier further up the path.
    WriteTempFile("web/closed/inner/page.html", kLeft);
    const std::string html = "<frameset rows=\"*,*,*,*\"><frame src=private/page.html>"
                             "<frame src=closed/inner/page.html><frame src=missing/page.html>"
                             "<frame src=left.html></frameset>";
    // Written while the test still has its full rights. look() opens the same name with the same
    // content later, perhaps from the child process.
    WriteTempFile("web/index.html", html);
    // These bits make 0711 on the temporary folder: others may pass through but not list it. The
    // web gets 0715, so that the child can also read it and load left.html as the one open frame.
    const fs::perms reachable = fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec;
    fs::permissions(TempDir().str(), reachable);
    fs::permissions(web.str(), reachable | fs::perms::others_read);
    fs::permissions((web + "private").str(), fs::perms::none);
    fs::permissions((web + "closed").str(), fs::perms::none);
    // One line per frame: whether it is locked, then the warnings.
    auto look = [&] {
        // The findings are put into one plain string, because that is all that can travel through
        // the pipe from the child.
        std::string seen;
        CFramesetElement* element = Open("index.html", html);
        for (int i = 0; i < 4; ++i)
            seen += Frame(element, i)->HasPageSource() ? "locked\n" : "open\n";
        for (const CString& warning : frames.host.warnings)
            seen += warning.str() + "|";
        return seen;
    };
    std::string seen;
    if (::geteuid() == 0) {
        int channel[2];
        ASSERT_EQ(::pipe(channel), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(channel[0]);
            // The group goes first: once the user id is given up, the process no longer has the
            // right to change its group. _exit ends the child at once, so it does not run the rest
            // of the test program or its exit handlers.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
            const std::string text = look();
            // The exit code tells the parent where it went wrong: 2 for the change of user, 3 for
            // an incomplete write.
            const bool sent = ::write(channel[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
            ::_exit(sent ? 0 : 3);
        }
        ::close(channel[1]);
        char buffer[4096];
        // The loop ends when read() returns 0, which happens only after every writing end is
        // closed; that is why the parent closes its own copy first. Reading comes before waiting,
        // so the child cannot hang on a full pipe.
        for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
            seen.append(buffer, static_cast<size_t>(n));
        ::close(channel[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    } else
        seen = look();
    // The rights are given back before the results are compared, so that the folders can be
    // entered and removed again.
    fs::permissions((web + "private").str(), fs::perms::owner_all);
    fs::permissions((web + "closed").str(), fs::perms::owner_all);
    const std::string noAccess =
        "You do not have access to the folder specified by the URL.\nCreating an empty non-editable frame.|";
    // The warnings come in frame order: two for the folders without access, then one for the
    // missing folder. left.html adds none.
    EXPECT_EQ(seen, "locked\nlocked\nlocked\nopen\n" + noAccess + noAccess +
                        "The folder specified by the URL does not exist.\nCreating an empty non-editable frame.|");
}

// The host hands out the queued answers one by one. "Yes to all" settles the second page without a
// question, "no" skips only its own page, and cancel drops the whole save.
TEST_F(FramesPages, SaveAsksForEachModifiedPageAndHonoursTheAnswers)
{
    const struct
    {
        std::vector<int> answers;
        bool result;
        int asked;
        bool leftSaved, rightSaved;
    } cases[] = {
        {{IFramesHost::SaveYes, IFramesHost::SaveYes}, true, 2, true, true},
        {{IFramesHost::SaveYesToAll}, true, 1, true, true},
        {{IFramesHost::SaveNo, IFramesHost::SaveYes}, true, 2, false, true},
        // Cancel ends the save: nothing is written, not even the page agreed to before.
        {{IFramesHost::SaveYes, IFramesHost::SaveCancel}, false, 2, false, false},
    };
    for (const auto& c : cases) {
        // The case before may have changed both files, so each round starts by restoring them. The
        // comparisons below take any difference from these constants as a save.
        WriteTempFile("web/left.html", kLeft);
        WriteTempFile("web/sub/right.html", kRight);
        CFramesetElement* element = Open(
            "index.html", "<frameset cols=\"*,*,*\"><frame src=left.html><frame src=sub/right.html><frame></frameset>");
        Edit(Frame(element, 0), "L");
        Edit(Frame(element, 1), "R");
        frames.host.asked.clear();
        frames.host.saveAnswers.assign(c.answers.begin(), c.answers.end());
        // Passed by reference, so a "yes to all" given in one case would otherwise silence the
        // questions of the next.
        bool yesToAll = false;
        EXPECT_EQ(element->SaveFramePages(yesToAll), c.result);
        // The third frame was not modified: never asked about, never written.
        EXPECT_EQ(static_cast<int>(frames.host.asked.size()), c.asked);
        EXPECT_EQ(Read("left.html") != kLeft, c.leftSaved);
        EXPECT_EQ(Read("sub/right.html") != kRight, c.rightSaved);
        EXPECT_EQ(frames.host.asked[0], web + "left.html");
        // An empty queue means that every answer was used, so the save asked neither too seldom
        // nor stopped too early.
        EXPECT_TRUE(frames.host.saveAnswers.empty());
    }
}

TEST_F(FramesPages, FailedWriteKeepsEveryOldFileAndNamesThePage)
{
    CFramesetElement* element =
        Open("index.html", "<frameset cols=\"*,*\"><frame src=left.html><frame src=sub/right.html></frameset>");
    Edit(Frame(element, 0), "L");
    Edit(Frame(element, 1), "R");
    // The folder goes away after both pages are loaded. left.html could still be written and only
    // sub/right.html cannot, which is the case where a half-finished save would show.
    fs::remove_all((web + "sub").str());
    // Starting with true skips the questions, so the only thing that can stop this save is the
    // failing write.
    bool yesToAll = true;
    EXPECT_FALSE(element->SaveFramePages(yesToAll));
    EXPECT_EQ(Read("left.html"), kLeft);
    ASSERT_EQ(frames.host.warnings.size(), 1u);
    EXPECT_NE(frames.host.warnings[0].Find("sub/right.html"), -1) << frames.host.warnings[0].str();
    // The warning names only the page that failed, not the one that was held back because of it.
    EXPECT_EQ(frames.host.warnings[0].Find("left.html\n"), -1);
    // No temporary file is left behind.
    for (const auto& entry : fs::directory_iterator(web.str()))
        EXPECT_NE(entry.path().filename().string().substr(0, 3), "FRM") << entry.path();
    // left.html was not replaced, so its frame must stay modified; otherwise the next save would
    // pass over the edit.
    EXPECT_TRUE(Frame(element, 0)->IsModified());
}

TEST_F(FramesPages, FrameWithoutSourceSavesWhereTheUserChooses)
{
    CFramesetElement* element = Open("index.html", "<frameset cols=\"*,*\"><frame><frame></frameset>");
    for (int i = 0; i < 2; ++i)
        Edit(Frame(element, i), "typed");
    // The second location leads out of the web: the save fails as a whole and says why.
    frames.host.chosen = {"chosen.html", "../escape.html"};
    bool yesToAll = true;
    EXPECT_FALSE(element->SaveFramePages(yesToAll));
    // The first choice was fine by itself. It is still not written, because the pages are saved
    // together or not at all.
    EXPECT_FALSE(fs::exists((web + "chosen.html").str()));
    EXPECT_FALSE(fs::exists((TempDir() + "escape.html").str()));
    ASSERT_EQ(frames.host.warnings.size(), 1u);
    EXPECT_NE(frames.host.warnings[0].Find("../escape.html"), -1);
    // A chosen name becomes the frame's source only once the save has succeeded. Kept earlier, it
    // would point at a file that does not exist.
    EXPECT_TRUE(Frame(element, 0)->GetAttributes().source.IsEmpty());
    // Again, the second choice cancelled: that frame stays unsaved, the first is written.
    frames.host.chosen = {"chosen.html"};
    // One choice is queued for two frames, so the second frame gets none and counts as cancelled.
    // Unlike cancel at the save question, this does not make the whole save fail.
    EXPECT_TRUE(element->SaveFramePages(yesToAll));
    EXPECT_NE(Read("chosen.html").find("typed"), std::string::npos);
    EXPECT_EQ(Frame(element, 0)->GetAttributes().source, "chosen.html");
    EXPECT_FALSE(Frame(element, 0)->IsModified());
    EXPECT_TRUE(Frame(element, 1)->IsModified());
    // The chosen name must also reach the markup of the frameset; otherwise the page would open
    // without its new frame.
    EXPECT_NE(WriteFrameset(*element).find("src=\"chosen.html\""), std::string::npos);
}

TEST_F(FramesPages, ChangingTheSourceSavesTheOldPageAndUndoLoadsItAgain)
{
    CFramesetElement* element = Open("index.html", "<frameset cols=\"*\"><frame src=left.html name=f></frameset>");
    CFramePageNode* frame = Frame(element, 0);
    Edit(frame, "kept edit");
    // A step of the frame's own page, which a new page makes meaningless.
    auto record = std::make_unique<CPageUndoRecord>(frame->GetUndoOwner());
    record->AddAction(std::make_unique<CNoAction>());
    frames.history.AddRecord(std::move(record));
    ASSERT_EQ(frames.history.GetCount(), 1);
    CFrameAttributes attributes = frame->GetAttributes();
    attributes.source = "sub/right.html";
    // Changing the source first saves the edited page under the old name, then loads the new page
    // and records the change as one step.
    element->EditFrameProperties(frame, attributes);
    EXPECT_NE(Read("left.html").find("kept edit"), std::string::npos);
    EXPECT_NE(Text(frame).find("right side"), std::string::npos);
    // The count is still 1, but it is a different step: the page's own record is gone and the
    // change of properties has been added. The owner checked next tells the two apart.
    ASSERT_EQ(frames.history.GetCount(), 1);
    EXPECT_EQ(frames.history.GetRecord(0)->GetOwner(), element);
    frames.history.StepUndo()->Undo(nullptr);
    EXPECT_EQ(frame->GetAttributes().source, "left.html");
    // Undo reads left.html from disk again. The edit is there only because it was saved before the
    // source changed.
    EXPECT_NE(Text(frame).find("kept edit"), std::string::npos);
    EXPECT_NE(Text(frame).find("left side"), std::string::npos);
}
} // namespace

namespace {
// How the save of a frame's page may end without writing it.
enum class Unsaved { Cancel, WriteFails };

// GetParam() chooses how the save goes wrong, so each test below checks the same promise for both
// ways.
class FramesKeepEdits : public FramesPages, public ::testing::WithParamInterface<Unsaved>
{
protected:
    // A frame on sub/right.html with an edit; for a failing write the folder goes away.
    void Prepare(CFramePageNode* frame)
    {
        // The edit comes before the obstacle: only a modified page is saved, and only a save can
        // be cancelled or fail.
        Edit(frame, "kept edit");
        if (GetParam() == Unsaved::Cancel)
            frames.host.saveAnswers = {IFramesHost::SaveCancel};
        else
            fs::remove_all((web + "sub").str());
    }
};

// The old page has to be saved before a new source may replace it. When that does not happen, the
// change is refused as a whole: source, text, modified mark, history and markup stay as they were.
TEST_P(FramesKeepEdits, NewSourceKeepsTheFrameAndItsEdits)
{
    CFramesetElement* element = Open("index.html", "<frameset cols=\"*\"><frame src=sub/right.html name=f></frameset>");
    CFramePageNode* frame = Frame(element, 0);
    Prepare(frame);
    const int steps = frames.history.GetCount();
    CFrameAttributes attributes = frame->GetAttributes();
    attributes.source = "left.html";
    EXPECT_FALSE(element->EditFrameProperties(frame, attributes));
    EXPECT_EQ(frame->GetAttributes().source, "sub/right.html");
    EXPECT_NE(Text(frame).find("kept edit"), std::string::npos);
    EXPECT_TRUE(frame->IsModified());
    EXPECT_EQ(frames.history.GetCount(), steps);
    EXPECT_NE(WriteFrameset(*element).find("src=\"sub/right.html\""), std::string::npos);
    // A failed write is reported, but a cancel is the user's own choice and gives no warning.
    EXPECT_EQ(frames.host.warnings.size(), GetParam() == Unsaved::WriteFails ? 1u : 0u);
}

// The third pane holds a nested frameset, so deleting it would also drop the pages inside. An
// unsaved page at that depth has to stop the deletion just as one directly in the pane does.
TEST_P(FramesKeepEdits, DeleteFrameAndDeleteFramesetStop)
{
    CFramesetElement* element = Open(
        "index.html", "<frameset cols=\"*,*,*\"><frame src=left.html><frame src=sub/right.html>"
                      "<frameset rows=\"*,*\"><frame src=left.html><frame src=sub/right.html></frameset></frameset>");
    CFramesetNode* top = element->GetRoot()->GetTop();
    auto* nested = static_cast<CFramesetNode*>(top->GetPanes()[2]->GetContent());
    auto* inner = static_cast<CFramePageNode*>(nested->GetPanes()[1]->GetContent());
    // The markup is the measure for "nothing happened": it is compared after each refused
    // deletion.
    const std::string before = WriteFrameset(*element);
    // Delete Frame on the top frame, then Delete Frame Set on the pane holding the inner frameset.
    for (CFramePane* pane : {top->GetPanes()[1], top->GetPanes()[2]}) {
        // For the second pane the edited page is the pane's own frame; for the third it is the
        // second frame of the nested frameset.
        CFramePageNode* frame = pane == top->GetPanes()[1] ? Frame(element, 1) : inner;
        Prepare(frame);
        EXPECT_FALSE(element->DeletePane(top, pane));
        EXPECT_EQ(top->GetPanes().size(), 3u);
        EXPECT_EQ(WriteFrameset(*element), before);
        EXPECT_TRUE(frame->IsModified());
        EXPECT_NE(Text(frame).find("kept edit"), std::string::npos);
        // A refused deletion must not leave an undo step behind, since there is nothing to take
        // back.
        EXPECT_FALSE(frames.history.CanUndo());
        // The failing case removes the folder, so it is put back here before Prepare() breaks the
        // save again for the next pane.
        WriteTempFile("web/sub/right.html", kRight);
    }
    // A frame of the inner frameset stops the same way.
    Prepare(inner);
    EXPECT_FALSE(element->DeletePane(nested, nested->GetPanes()[1]));
    EXPECT_EQ(nested->GetPanes().size(), 2u);
    EXPECT_TRUE(inner->IsModified());
}

INSTANTIATE_TEST_SUITE_P(Unsaved, FramesKeepEdits, ::testing::Values(Unsaved::Cancel, Unsaved::WriteFails));
} // namespace
