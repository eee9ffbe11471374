/*
 * Checks which frame commands are enabled for a given web, and how the window title is put
 * together. State lays out a web folder on disk and returns the matching WebState, since the site
 * index is looked up as a real file. IsFrameCommandEnabled then takes that state together with the
 * available steps, and both must allow a command. The title tests work on strings alone and need
 * no folder.
 */
#include "app/CommandIds.h"
#include "app/GoWorkflow.h"
#include "platform/core/Paths.h"
#include "tests/support/TestSupport.h"

namespace {

class AppGoWorkflow : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        web = TempDir() + "web/";
        CreateFolder(web + "db");
    }
    // A null index removes the file an earlier call may have left, while "" writes an empty one.
    // Without folders both paths stay empty even though the folder exists on disk. pageOpen keeps
    // its default and is set by the caller.
    WebState State(const char* index, const char* style, bool withFolders = true, int gallery = 0)
    {
        if (index) {
            WriteTempFile("web/webindex.web", index);
        } else {
            RemoveFile(web + "webindex.web");
        }
        WebState s;
        if (withFolders) {
            s.webFolder = web;
            s.dataFolder = web + "db/";
        }
        s.styleName = style;
        s.galleryOpen = gallery;
        return s;
    }
    CString web;
};

GoStepAvailability allSteps()
{
    GoStepAvailability a;
    a.selectStyle = a.buildWeb = a.defineData = a.previewWeb = a.publishWeb = a.webCommands = true;
    return a;
}

} // namespace

TEST_F(AppGoWorkflow, EnablementTable)
{
    // Names the columns in the order shared by ids and by enabled in each row; a new command has
    // to be added at the same position in all three.
    enum Col { Style, Build, Data, Preview, Editor, Publish, WebProps, Help, SaveAs, CloseWeb };
    const int ids[] = {ID_GO_SELECT_STYLE, ID_GO_BUILD_WEB,   ID_GO_DEFINE_DATA,      ID_GO_PREVIEW_WEB,
                       ID_WYSIWYG_EDITOR,  ID_GO_PUBLISH_WEB, ID_FILE_WEB_PROPERTIES, ID_EDITOR_HELP,
                       ID_FILE_SAVE_AS,    ID_FILE_CLOSE_WEB};
    // All steps are available here, so only the web decides. Selecting a style needs just the
    // folders, building also needs a style, and the other web steps need a non-empty site index as
    // well. Save As further needs an open page. An open gallery turns off Save As and Close Web
    // but nothing else.
    const struct
    {
        const char* name;
        const char* index; // null: no site index
        const char* style;
        bool folders;
        int gallery;
        bool page;
        bool enabled[10];
    } cases[] = {
        {"no web", nullptr, "", false, 0, false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"web folder but no style", nullptr, "", true, 0, false, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"style but no site index", nullptr, "Ocean", true, 0, false, {1, 1, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"empty site index", "", "Ocean", true, 0, false, {1, 1, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"open web", "[Index]\r\n", "Ocean", true, 0, false, {1, 1, 1, 1, 1, 1, 1, 1, 0, 1}},
        {"page in the editor", "[Index]\r\n", "Ocean", true, 0, true, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"gallery open", "[Index]\r\n", "Ocean", true, 1, true, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
        {"index without style", "[Index]\r\n", "", true, 0, false, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebState s = State(c.index, c.style, c.folders, c.gallery);
        s.pageOpen = c.page;
        for (int i = 0; i < 10; ++i) {
            bool known = false;
            EXPECT_EQ(IsFrameCommandEnabled(ids[i], s, allSteps(), &known), c.enabled[i]) << "column " << i;
            EXPECT_TRUE(known);
        }
    }
}

TEST_F(AppGoWorkflow, CommandsWithoutTheirPartStayDisabled)
{
    // The web is fully open, so the commands in the first loop can be disabled only by the missing
    // availability.
    const WebState open = State("[Index]\r\n", "Ocean");
    ASSERT_TRUE(IsWebOpen(open));
    const GoStepAvailability none;
    for (int id : {ID_GO_SELECT_STYLE, ID_GO_BUILD_WEB, ID_GO_DEFINE_DATA, ID_GO_PREVIEW_WEB, ID_WYSIWYG_EDITOR,
                   ID_GO_PUBLISH_WEB, ID_FILE_WEB_PROPERTIES, ID_FILE_NEW_WEB, ID_FILE_OPEN_WEB, ID_FILE_CLOSE_WEB})
        EXPECT_FALSE(IsFrameCommandEnabled(id, open, none)) << id;
    // Always on, or always off, whatever is built.
    for (int id : {ID_POPUP_WIZARD, ID_INSERT_HORIZONTAL_LINE, ID_HELP_FINDER, ID_HELP, ID_DEFAULT_HELP})
        EXPECT_TRUE(IsFrameCommandEnabled(id, WebState(), none)) << id;
    EXPECT_FALSE(IsFrameCommandEnabled(ID_FILE_SAVE, open, allSteps()));
    // Starts true, the opposite of the expected value, to show that the call resets it for a
    // command it does not handle.
    bool known = true;
    IsFrameCommandEnabled(ID_APP_ABOUT, open, allSteps(), &known);
    EXPECT_FALSE(known);
}

TEST_F(AppGoWorkflow, SiteIndexFoundWhateverItsCase)
{
    // The name is upper case here, while the other tests write it in lower case. The two checks
    // after the first keep the index in place and drop the style or the folder, each of which is
    // required.
    WriteTempFile("web/WEBINDEX.WEB", "[Index]\r\n");
    EXPECT_TRUE(IsWebOpen(web, "Ocean"));
    EXPECT_FALSE(IsWebOpen(web, ""));
    EXPECT_FALSE(IsWebOpen("", "Ocean"));
}

TEST(AppTitle, UpdateTitleAndSetTitleText)
{
    // The text is cut at its last question mark, so "a?b?c" keeps "a?b", and the web loses its
    // final slash. Empty parts keep their separators, which gives the double space in the last
    // row.
    const struct
    {
        const char* web;
        const char* text;
        const char* title;
    } cases[] = {
        {"/home/u/webs/shop/", "page.html?x=1", "Tradewyn - /home/u/webs/shop - page.html"},
        {"/home/u/webs/shop/", "a?b?c", "Tradewyn - /home/u/webs/shop - a?b"},
        {"/home/u/webs/shop/", "index.htm", "Tradewyn - /home/u/webs/shop - index.htm"},
        {"/home/u/webs/shop", "", "Tradewyn - /home/u/webs/shop - "},
        {"", "page.html", "Tradewyn -  - page.html"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeUpdatedTitle("Tradewyn", c.web, c.text), c.title) << c.text;
    EXPECT_EQ(MakeTitleText("Tradewyn", "Select Style"), "Tradewyn - Select Style");
    EXPECT_EQ(MakeWebTitle("Tradewyn", "/home/u/webs/shop/"), "Tradewyn - /home/u/webs/shop");
    EXPECT_EQ(MakeWebTitle("Tradewyn", "/home/u/webs/shop"), "Tradewyn - /home/u/webs/shop");
    // Unlike MakeUpdatedTitle, an empty web leaves no separator behind.
    EXPECT_EQ(MakeWebTitle("Tradewyn", ""), "Tradewyn");
}
