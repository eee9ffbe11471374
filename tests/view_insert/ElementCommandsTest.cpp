/*
 * Runs the context menu's commands on one existing element and compares the saved HTML before and
 * after. The sequence is the same throughout: set the dialog hooks, load the page, open the
 * context menu on the element so that the shared context has its target, then run the command. The
 * hooks receive the element's present values, may change them, and return true for OK or false for
 * Cancel. An accepted change must be a single undo step; a refused or cancelled one must leave
 * page and history alone.
 */
#include <functional>
#include <string>
#include <vector>

#include "tests/view_insert/ViewInsertTestUtil.h"

namespace {

using namespace InsertCmd;
namespace ET = ElementType;

struct ElementCase
{
    const char* name;
    const char* page;
    std::uint32_t on; // the element the context menu was opened on
    // Null for the commands that open no dialog, such as DeleteAnchor and ClearHyperlink.
    std::function<void(CViewDialogHooks&)> fake;
    int command;
    // Searched in the page saved after the command, while each piece of the absent list must not
    // occur there even once.
    std::vector<std::string> present; // in this order
    std::vector<std::string> absent;
};

class ViewCommandsElement : public ViewInsertTest
{
};

TEST_F(ViewCommandsElement, PropertyAndNamingCommandsChangeOneElementInOneStep)
{
    // Builds a hook setter that answers the name dialog with this text. Both lambdas copy only the
    // pointer, which holds because the rows pass string literals.
    const auto name = [](const char* text) {
        return [text](CViewDialogHooks& k) {
            k.anchor = [text](CString& n) {
                n = text;
                return true;
            };
        };
    };
    // For images that already link to x.htm. An empty string takes the link off the image, another
    // address replaces it; either way the surrounding link must be split in two around the image.
    const auto image = [](const char* link) {
        return [link](CViewDialogHooks& k) {
            k.image = [link](CImageValues& v) {
                EXPECT_EQ(v.m_strLink, CString("x.htm")); // the sheet starts with the image's link
                v.m_strLink = link;
                return true;
            };
        };
    };
    const std::vector<ElementCase> cases = {
        {"delete a named target removes it",
         "<p>a <a name=\"spot\"></a>b</p>",
         ET::Target,
         nullptr,
         DeleteAnchor,
         {"a b"},
         {"spot"}},
        {"delete the name of a link keeps the link",
         "<p><a href=\"x.htm\" name=\"n1\">linked</a> end</p>",
         ET::TString,
         nullptr,
         DeleteAnchor,
         {"<a HREF=\"x.htm\">linked</a> end"},
         {"n1"}},
        {"rename a named target",
         "<p>a <a name=\"spot\"></a>b</p>",
         ET::Target,
         name("place"),
         RenameAnchor,
         {"a ", "name=\"place\"", "b"},
         {"spot"}},
        {"name an image",
         "<p>a <img src=\"p.gif\" width=10 height=10> b</p>",
         ET::Image,
         name("pic"),
         InsertAnchor,
         {"<img", "p.gif", "b"},
         {}},
        {"clear a hyperlink",
         "<p><a href=\"x.htm\">linked words</a> end</p>",
         ET::TString,
         nullptr,
         ClearHyperlink,
         {"linked words end"},
         {"<a"}},
        {"hyperlink properties",
         "<p><a href=\"x.htm\">linked</a> end</p>",
         ET::TString,
         [](CViewDialogHooks& k) {
             k.hyperlink = [](CHyperlinkValues& v) {
                 EXPECT_EQ(v.m_link.m_strHref, CString("x.htm"));
                 v.m_link.m_strHref = "y.htm";
                 return true;
             };
         },
         AnchorHyperlinkProperties,
         {"<a HREF=\"y.htm\">linked</a> end"},
         {"x.htm"}},
        {"link an unlinked image",
         "<p>a <img src=\"p.gif\" width=10 height=10> b</p>",
         ET::Image,
         [](CViewDialogHooks& k) {
             k.image = [](CImageValues& v) {
                 EXPECT_TRUE(v.m_strLink.IsEmpty());
                 v.m_strLink = "z.htm";
                 return true;
             };
         },
         ImageProperties,
         {"a <a HREF=\"z.htm\"><img", "p.gif", "</a> b"},
         {}},
        {"unlink one image of a longer link",
         "<p><a href=\"x.htm\">one <img src=\"p.gif\" width=10 height=10> two</a></p>",
         ET::Image,
         image(""),
         ImageProperties,
         {"<a HREF=\"x.htm\">one </a><img", "p.gif", "<a HREF=\"x.htm\"> two</a>"},
         {}},
        {"relink one image of a longer link",
         "<p><a href=\"x.htm\">one <img src=\"p.gif\" width=10 height=10> two</a></p>",
         ET::Image,
         image("w.htm"),
         ImageProperties,
         {"<a HREF=\"x.htm\">one </a>", "<a HREF=\"w.htm\"><img", "</a>", "<a HREF=\"x.htm\"> two</a>"},
         {}},
        {"rule properties",
         "<p>above</p><hr width=50% size=4><p>below</p>",
         ET::HorRule,
         [](CViewDialogHooks& k) {
             // The sheet gets 50% as the number 50 with the percent flag set, and Center where the
             // page names no alignment. After the change, 200 without the flag is written as
             // width=200.
             k.horRule = [](CHorRuleValues& v) {
                 EXPECT_EQ(v.m_nWidth, 50);
                 EXPECT_EQ(v.m_nHeight, 4);
                 EXPECT_TRUE(v.m_bPercent);
                 EXPECT_EQ(v.m_strAlign, CString("Center"));
                 v.m_nWidth = 200, v.m_bPercent = false, v.m_strAlign = "Left";
                 return true;
             };
         },
         HorRuleProperties,
         {"<hr", "width=200", "align=left"},
         {"50%"}},
        {"comment properties",
         "<p>a<!-- old words -->b</p>",
         ET::Comment,
         [](CViewDialogHooks& k) {
             // The blanks at both ends of the comment are not part of the text: " old words "
             // arrives as "old words", and the saved comment has them again.
             k.comment = [](CString& t) {
                 EXPECT_EQ(t, CString("old words"));
                 t = "new words";
                 return true;
             };
         },
         CommentProperties,
         {"a<!-- new words -->b"},
         {"old"}},
    };
    for (const ElementCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        if (c.fake) c.fake(ViewDialogHooks());
        CViewHarness h(c.page, 600, 400);
        const std::string before = h.Html();
        CHtmlNode* element = FindNode(&h.View().GetPage(), c.on);
        ASSERT_TRUE(element);
        // Called only to set the context target; its menu is ignored. The point 5, 5 does not pick
        // the element.
        ContextMenuForElement(h.View(), element, 5, 5);
        RunCmd(h, c.command);
        const std::string after = h.Html();
        EXPECT_TRUE(InOrder(after, c.present));
        for (const std::string& piece : c.absent)
            EXPECT_EQ(Occurrences(after, piece), 0) << piece << " in\n" << after;
        // An ASSERT, because the single Undo and Redo below can restore the page only if the
        // command made exactly one step.
        ASSERT_EQ(UndoCount(h.View()), 1);
        h.Undo();
        EXPECT_EQ(h.Html(), before);
        h.Redo();
        EXPECT_EQ(h.Html(), after);
    }
}

TEST_F(ViewCommandsElement, AnEmptyAnchorNameIsRefusedWithAMessage)
{
    std::vector<CUserNotice> told; // what the window layer would show
    // Collects the notices of each result in the test's own vector, which must outlive the hook's
    // use because it is captured by reference.
    ViewDialogHooks().tell = [&told](const CUserResult& result) {
        told.insert(told.end(), result.notices.begin(), result.notices.end());
    };
    // True with an empty name: the user pressed OK, so the refusal has to come from the command
    // and not from a Cancel.
    ViewDialogHooks().anchor = [](CString& n) {
        n = "";
        return true;
    };
    CViewHarness h("<p>a <img src=\"p.gif\" width=10 height=10> b</p>", 600, 400);
    const std::string before = h.Html();
    ContextMenuForElement(h.View(), FindNode(&h.View().GetPage(), ET::Image), 5, 5);
    RunCmd(h, InsertAnchor);
    EXPECT_EQ(h.Html(), before);
    EXPECT_EQ(UndoCount(h.View()), 0);
    // Must stop here when nothing was told, since told[0] is read next.
    ASSERT_EQ(told.size(), 1u);
    const MessageBoxRequest box = told[0].Box();
    EXPECT_EQ(box.text, CString("Invalid Anchor name !"));
    EXPECT_EQ(box.caption, CString("Stavemark"));
    EXPECT_EQ(box.type, UINT(MB_OK | MB_ICONEXCLAMATION));
}

TEST_F(ViewCommandsElement, CancelInASheetChangesNothing)
{
    const int commands[] = {ImageProperties, AnchorHyperlinkProperties, RenameAnchor, CommentProperties};
    for (const int id : commands) {
        SCOPED_TRACE(id);
        Reset();
        // All four hooks raise the same counter, so 1 means exactly one sheet was opened by the
        // command.
        int asked = 0;
        ViewDialogHooks().image = [&](CImageValues&) { return ++asked, false; };
        ViewDialogHooks().hyperlink = [&](CHyperlinkValues&) { return ++asked, false; };
        ViewDialogHooks().anchor = [&](CString&) { return ++asked, false; };
        ViewDialogHooks().comment = [&](CString&) { return ++asked, false; };
        CViewHarness h("<p>a <a href=\"x.htm\" name=\"n\"><img src=\"p.gif\" width=10 height=10></a><!-- c --> b</p>",
                       600, 400);
        const std::string before = h.Html();
        // The link commands are also started from the image, which lies inside the named link.
        const std::uint32_t on = id == CommentProperties ? ET::Comment : ET::Image;
        ContextMenuForElement(h.View(), FindNode(&h.View().GetPage(), on), 5, 5);
        RunCmd(h, id);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(h.Html(), before);
        EXPECT_EQ(UndoCount(h.View()), 0);
    }
}

} // namespace
