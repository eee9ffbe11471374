// What the tree builder tells the user: a walk without a container to build into, and a file
// error an element meets while the page is being built. The builder shows nothing itself: the
// page keeps each message (text, caption, OK) in order for whoever loaded it to tell.

#include "PageTestUtil.h"

#include "elements/TreeBuilder.h"
#include "elements/frames/FramesetElement.h"
#include "platform/core/File.h"
#include "platform/htmlparse/ParseNode.h"
#include "tests/support/PictureReadingFactory.h"
#include "tests/support/TestSupport.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

class ElementsBuilderMessages : public TwTest
{
};

// Stands for a table or frameset element whose content file cannot be read: it gives up with
// the file error at its start tag.
class FailingFactory : public CElementFactory
{
public:
    explicit FailingFactory(int cause) : m_cause(cause) {}
    bool BuildForTag(ParseNode& node, CHTMLDoc&, CComposite*&, CParseState&, bool&) override
    {
        if (node.code == HC_TABLE) throw CFileException(m_cause, 0, "frame.html");
        return false;
    }
    bool CloseForTag(ParseNode&, CHTMLDoc&, CComposite*&, CParseState&) override { return false; }

private:
    int m_cause;
};

std::vector<CString> TextsOf(const std::vector<MessageBoxRequest>& messages)
{
    std::vector<CString> texts;
    for (const MessageBoxRequest& message : messages)
        texts.push_back(message.text);
    return texts;
}

} // namespace

TEST_F(ElementsBuilderMessages, AMissingContainerIsReportedAndBuildsNothing)
{
    CHTMLDoc page;
    CComposite* cursor = nullptr;
    CParseState state;
    ParseNode root;
    EXPECT_FALSE(BuildElementTree(&root, page, cursor, state));
    ASSERT_EQ(page.GetBuildMessages().size(), 1u);
    EXPECT_EQ(page.GetBuildMessages()[0].text, CString("Invalid List Pointer"));
    EXPECT_EQ(page.GetBuildMessages()[0].caption, CString("Stavemark"));
    EXPECT_EQ(page.GetBuildMessages()[0].type, UINT(MB_OK));
    EXPECT_EQ(page.GetChildCount(), 0);
}

TEST_F(ElementsBuilderMessages, AFileErrorEndsTheBuildWithItsCauseAndKeepsWhatWasBuilt)
{
    struct Case
    {
        int cause;
        const char* text;
    };
    const Case cases[] = {
        {CFileException::accessDenied, "Error::Cannot Access file"},
        {CFileException::directoryFull, "Error::Directory is Full"},
        {CFileException::sharingViolation, "Error::Cannot Access shared file"},
        {CFileException::diskFull, "Error::Disk is Full ."},
        {CFileException::fileNotFound, "Error::Cannot open file"},
        {CFileException::hardIO, "Error::Cannot open file"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileErrorText(CFileException(c.cause)), CString(c.text)) << c.cause;

        FailingFactory factory(c.cause);
        CHTMLDoc page;
        page.m_pFactory = &factory;
        page.LoadBuffer("<p>before the table</p><table><tr><td>cell</td></tr></table><p>after</p>");
        ASSERT_EQ(page.GetBuildMessages().size(), 1u) << c.cause;
        EXPECT_EQ(page.GetBuildMessages()[0].text, CString(c.text));
        EXPECT_EQ(page.GetBuildMessages()[0].caption, CString("Stavemark"));
        // The page holds what came before the error, and nothing after it.
        const std::string written = WritePage(page);
        EXPECT_NE(written.find("before the table"), std::string::npos) << written;
        EXPECT_EQ(written.find("after"), std::string::npos) << written;
        EXPECT_EQ(written.find("cell"), std::string::npos) << written;
    }
}

// A picture that cannot be read while the page is built: the page comes back with what was built
// and the builder's messages kept in the order they arose, those of table cells, frames and the
// noframes part handed up to the page that was loaded; nothing is shown until the loader tells
// them, and telling them empties the list.
class StructureQuietTreeBuilder : public TwTest
{
};

TEST_F(StructureQuietTreeBuilder, AnUnreadablePictureIsKeptInOrderByTheLoadedPage)
{
    constexpr const char* kDenied = "Error::Cannot Access file"; // a folder where the picture is
    constexpr const char* kFailed = "Error::Cannot open file";   // an I/O error reading it
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> files; // beside the page
        const char* page;
        std::vector<const char*> told;
        std::vector<const char*> kept;    // in the page as written
        std::vector<const char*> dropped; // after the error in the walk it ended
    };
    const Case cases[] = {
        {"in the page",
         {},
         "<p>first</p><input type=image src=\"pictures\"><p>second</p>",
         {kDenied},
         {"first"},
         {"second"}},
        {"in two table cells, then in the page",
         {},
         "<table><tr><td>one <input type=image src=\"/proc/self/mem\"> more</td>"
         "<td><table><tr><td>inner <input type=image src=\"pictures\"></td></tr></table></td></tr></table>"
         "<p>middle</p><input type=image src=\"/proc/self/mem\"><p>end</p>",
         {kFailed, kDenied, kFailed},
         {"one", "more", "inner", "middle"},
         {"end"}},
        {"in two frames and the noframes part",
         {{"a.html", "<p>a</p><input type=image src=\"/proc/self/mem\">"},
          {"b.html", "<p>b</p><input type=image src=\"pictures\"><p>lost</p>"}},
         "<frameset rows=\"50%,50%\"><frame src=\"a.html\"><frame src=\"b.html\"></frameset>"
         "<noframes><p>no frames</p><input type=image src=\"pictures\"></noframes>",
         {kFailed, kDenied, kDenied},
         {"no frames"},
         {}},
        {"a picture that reads",
         {{"pictures/x.gif", "GIF89a and more"}},
         "<p>first</p><input type=image src=\"pictures/x.gif\"><p>second</p>",
         {},
         {"first", "second"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CString folder = TempDir() + c.name + "/";
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        ::mkdir((folder + "pictures").c_str(), 0755);
        for (const auto& [file, text] : c.files)
            WriteTempFile(CString(c.name) + "/" + file, text);
        const CString path = WriteTempFile(CString(c.name) + "/page.html", c.page);

        PictureReadingFactory pictures(folder);
        CFramesFactory frames(&pictures);
        CHTMLDoc page;
        page.m_pFactory = &frames;
        {
            ASSERT_TRUE(frames.LoadPage(page, path));
        }
        EXPECT_EQ(TextsOf(page.GetBuildMessages()), std::vector<CString>(c.told.begin(), c.told.end()));
        EXPECT_EQ(pictures.Read(), c.told.empty() ? 1 : 0) << "pictures read whole";
        for (const MessageBoxRequest& message : page.GetBuildMessages()) {
            EXPECT_EQ(message.caption, CString("Stavemark"));
            EXPECT_EQ(message.type, UINT(MB_OK));
        }
        const std::string written = WritePage(page);
        for (const char* text : c.kept)
            EXPECT_NE(written.find(text), std::string::npos) << text << " in " << written;
        for (const char* text : c.dropped)
            EXPECT_EQ(written.find(text), std::string::npos) << text << " in " << written;

        // Telling them gives one notice each, in order, and forgets them.
        CUserResult told;
        page.TellBuildMessages(told);
        EXPECT_EQ(told.Texts(), std::vector<CString>(c.told.begin(), c.told.end()));
        EXPECT_TRUE(page.GetBuildMessages().empty());
        CUserResult again; // a second telling tells nothing
        page.TellBuildMessages(again);
        EXPECT_TRUE(again.notices.empty());
    }
}

TEST_F(StructureQuietTreeBuilder, TheFramesPagesKeepNoneOfTheirOwn)
{
    // What a frame's page kept has gone up: telling the frameset page is the one telling.
    WriteTempFile("b.html", "<p>b</p><input type=image src=\"pictures\">");
    ASSERT_EQ(::mkdir((TempDir() + "pictures").c_str(), 0755), 0);
    const CString path = WriteTempFile("page.html", "<frameset cols=\"*\"><frame src=\"b.html\"></frameset>");
    PictureReadingFactory pictures(TempDir());
    CFramesFactory frames(&pictures);
    CHTMLDoc page;
    page.m_pFactory = &frames;
    ASSERT_TRUE(frames.LoadPage(page, path));
    ASSERT_EQ(page.GetBuildMessages().size(), 1u);
    auto* element = dynamic_cast<CFramesetElement*>(page.GetFrameset());
    ASSERT_TRUE(element);
    EXPECT_TRUE(element->TakeBuildMessages().empty());
    bool found = false;
    for (const CPaneRect& rect : element->ComputePaneLayout(100, 100))
        if (rect.pane && rect.pane->GetContent()->GetKind() == CFrameNode::PageKind) {
            found = true;
            EXPECT_TRUE(static_cast<CFramePageNode*>(rect.pane->GetContent())->GetPage().GetBuildMessages().empty());
        }
    EXPECT_TRUE(found);
}
