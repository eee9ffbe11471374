// A script error on a page the Preview shows, through the local web server program and the
// program's own editor: the error page's link, clicked in the page, opens the Code tab at the
// script's failing line.

#include <gtest/gtest.h>

#include <string>

#include <wx/stc/stc.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include "app/MosswickApp.h"
#include "editor/frame/EditorFrame.h"
#include "editor/frame/EditorIds.h"
#include "editor/panes/BrowserFView.h"
#include "editor/panes/RawEditView.h"
#include "platform/core/File.h"
#include "platform/core/wx/WxText.h"
#include "site/SiteTreeCtrl.h"
#include "site/WebIndexPage.h"
#include "site/designer/WebTreeRules.h"
#include "tests/localserver/ServerProcess.h"
#include "tests/support/EditorWindowTest.h"

namespace {

// Line 7 of the file calls a function that does not exist.
const char* const kFailingScript = "<SERVER language=quib version=2.0>\n"
                                   "<!--\n"
                                   "main()\n"
                                   "{\n"
                                   "\tprinttag(\"HEADER\");\n"
                                   "\tcount = 2;\n"
                                   "\tprinttag(nosuchfunction(count));\n"
                                   "\tprinttag(\"FOOTER\");\n"
                                   "}\n"
                                   "-->\n"
                                   "</SERVER>\n";
// Must stay byte for byte equal to the seventh line of the script above, leading tab included and
// line end left out, because the test compares it with the Code pane's selection.
const char* const kFailingLine = "\tprinttag(nosuchfunction(count));";

// Runs a real server process on the temporary web and points the program's port suffix at it, so
// the editor's preview and the test's own request reach the same server.
class QuibDebugLink : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EditorWindowTest::SetUp());
        ASSERT_TRUE(wxWebView::IsBackendAvailable(wxWebViewBackendDefault)) << "the web browser engine is missing";
        CWebIndexPage* page = web.products->GetPage();
        page->m_strCgiFile = "products.quib";
        ASSERT_TRUE(WriteWholeFile(web.web + "products.quib", kFailingScript));
        ASSERT_TRUE(WriteWholeFile(web.web + page->m_strHtmlFile,
                                   "<html>\n<!-- tagname=\"HEADER\" -->\n<head><title>Products</title></head><body>\n"
                                   "<!-- tagname=\"FOOTER\" -->\n</body></html>\n"));
        // The server is a separate process and cannot see the page object changed above, so the
        // index goes to disk before it starts.
        ASSERT_TRUE(web.tree->SaveIndex());
        m_port = FindFreePort();
        ASSERT_TRUE(m_server.Start(web.install.str(), m_port)) << "tradewyn-server did not start";
        // Kept so that TearDown can put it back; a port of 8080 would make the suffix ":8080"
        // meanwhile.
        m_savedSuffix = app->m_portSuffix;
        app->m_portSuffix.Format(":%d", m_port);
    }
    void TearDown() override
    {
        EditorWindowTest::TearDown();
        m_server.Stop();
        if (app) app->m_portSuffix = m_savedSuffix;
    }
    // Handles events until `done` or about ten seconds have passed.
    template <class Done> static bool WaitFor(Done done)
    {
        // A thousand rounds of 10 ms give the ten seconds, plus the time spent on events. Each
        // round handles events before asking, since the browser's loading and the tree's changes
        // need the event loop to run.
        for (int i = 0; i < 1000; ++i) {
            Flush();
            wxYield();
            if (done()) return true;
            wxMilliSleep(10);
        }
        return false;
    }

    ServerProcess m_server;
    int m_port = 0;
    CString m_savedSuffix;
};

TEST_F(QuibDebugLink, QuibScriptErrorLinkOpensTheCodeTabAtTheFailingLine)
{
    CEditorFrame* editor = OpenEditor();
    ASSERT_TRUE(editor);
    CSiteTreeCtrl* tree = editor->GetTree()->TreeCtrl();
    // Starts on the root entry, which has no script, so the third tab awaited later can only come
    // from showing the products page.
    tree->SelectItem(tree->ItemOf(editor->GetTree()->Model().GetRootItem()));
    Flush();
    editor->SelectTab(kPanePreview);
    Flush();
    ASSERT_EQ(editor->Panes().GetCurrentPane(), kPanePreview);
    CBrowserFView* browser = editor->GetBrowser();
    ASSERT_TRUE(browser);
    CString suffix;
    suffix.Format(":%d", m_port);
    const CString address = PagePreviewAddress(*web.products->GetPage(), suffix, web.web, web.install);

    // The local server answers the page with the script's error and a link to its line.
    const std::string target = address.str().substr(address.str().find('/', strlen("http://")));
    RawResponse answer = Get(m_port, target, "localhost");
    ASSERT_EQ(answer.status, 500) << answer.head << answer.body;
    const std::string link = "http://localhost:" + std::to_string(m_port) + "/quib_debug/products.quibX/7";
    ASSERT_NE(answer.body.find("href=\"" + link + "\""), std::string::npos) << answer.body;

    // The Preview shows that answer; the link is clicked in the page.
    browser->Navigate(address, FALSE);
    wxWebView* view = browser->GetBrowser();
    ASSERT_TRUE(view);
    // Not being busy is not enough, as the view may still hold the previous page; the source must
    // also contain the debug link.
    ASSERT_TRUE(WaitFor([&] { return !view->IsBusy() && FromWx(view->GetPageSource()).Find("quib_debug") >= 0; }))
        << FromWx(view->GetPageSource());
    // The click has to wait for this tab, because a debug address stays on the Preview when the
    // page has no Code tab.
    ASSERT_TRUE(WaitFor([&] { return editor->GetTabCount() == 3; })) << "the products page has a Code tab";
    // Clicks the first link in the page, so the browser itself starts the navigation that the pane
    // turns into a tab switch.
    view->RunScript("document.querySelector('a').click();");
    ASSERT_TRUE(WaitFor([&] { return editor->Panes().GetCurrentPane() == kPaneCode; }))
        << "the click did not open the Code tab";

    CRawEditView1* raw = editor->GetRawView();
    ASSERT_TRUE(raw);
    wxStyledTextCtrl* text = raw->GetTextCtrl();
    EXPECT_NE(FromWx(text->GetText()).Find("nosuchfunction"), -1) << "the page's script is shown";
    // The control counts lines from 0 and the link from 1, so 7 becomes 6.
    EXPECT_EQ(text->LineFromPosition(text->GetSelectionStart()), 6) << "the seventh line is marked";
    EXPECT_EQ(FromWx(text->GetSelectedText()), CString(kFailingLine));
}

} // namespace
