// The page editor's decisions as the user meets them: the save question and the table commands'
// questions are the message boxes they have always been, with their text, caption, buttons and
// icon, and the button pressed comes back as the decision's answer. What was told before the
// decision shows first.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "editor/frame_ui/EditorBoxes.h"
#include "editor/frame/PageFileSession.h"
#include "tests/support/TestSupport.h"
#include "view/insert/TableCommands.h"

namespace {

// Puts editor decisions through EditorBoxes() with scripted button presses and compares both sides
// of the exchange: the boxes that came up and the enum value that came back. Box is the expected
// look of one message box; the first test's table pairs it with a button and an answer, and a loop
// plays the rows one by one. The second test sends a request that carries a notice as well and
// checks the order of the two boxes. In both tests the answers are queued before Decide runs,
// because the boxes come up inside that call.
struct Box
{
    CString text;
    CString caption;
    UINT type;
};

TEST(EditorFrameBoxes, EachDecisionIsAskedInItsBox)
{
    // Shared by the rows that offer only Yes and No. The rows with Cancel spell out their own
    // type, because MB_YESNOCANCEL is another value of the same button field and not a flag that
    // could be added to MB_YESNO.
    const UINT question = MB_YESNO | MB_ICONQUESTION;
    const CString save = "Save Changes to /web/home.htm ?";
    const CString untitled = "Save Changes to Untitled ?";
    // Returns a second lambda, so Decide runs only when the loop calls it, after that row's answer
    // is queued. The inner lambda copies the page pointer, which stays valid because the rows pass
    // string literals.
    const auto saveChanges = [](const char* page, bool cancel) {
        return [=] { return int(Decide(EditorBoxes(), CSaveChangesRequest(page, cancel))); };
    };
    const auto deletePart = [](CDeleteTablePartRequest::Part part) {
        return [=] { return int(Decide(EditorBoxes(), CDeleteTablePartRequest(part))); };
    };
    struct Case
    {
        const char* name;
        // Save rows answer with SaveChanges and delete rows with DeleteTablePart; as numbers both
        // fit one table. The compiler no longer tells the two apart, so a new row must take its
        // answer from the enum of its own request.
        std::function<int()> decide; // the answer as the number of its enum value
        int button;
        Box box;
        int answer;
    } cases[] = {
        {"save, Yes",
         saveChanges("/web/home.htm", true),
         IDYES,
         {save, "Stavemark", MB_YESNOCANCEL | MB_ICONQUESTION},
         int(SaveChanges::Save)},
        {"save, No",
         saveChanges("/web/home.htm", true),
         IDNO,
         {save, "Stavemark", MB_YESNOCANCEL | MB_ICONQUESTION},
         int(SaveChanges::Discard)},
        {"save, Cancel",
         saveChanges("/web/home.htm", true),
         IDCANCEL,
         {save, "Stavemark", MB_YESNOCANCEL | MB_ICONQUESTION},
         int(SaveChanges::Cancel)},
        {"save without Cancel, Yes",
         saveChanges("Untitled", false),
         IDYES,
         {untitled, "Stavemark", question},
         int(SaveChanges::Save)},
        {"save without Cancel, No",
         saveChanges("Untitled", false),
         IDNO,
         {untitled, "Stavemark", question},
         int(SaveChanges::Discard)},
        {"delete row, Yes",
         deletePart(CDeleteTablePartRequest::Row),
         IDYES,
         {"All contents of the selected row will be deleted !!\n Proceed with deletion ? ", "", question},
         int(DeleteTablePart::Delete)},
        {"delete row, No",
         deletePart(CDeleteTablePartRequest::Row),
         IDNO,
         {"All contents of the selected row will be deleted !!\n Proceed with deletion ? ", "", question},
         int(DeleteTablePart::Keep)},
        {"delete column, Yes",
         deletePart(CDeleteTablePartRequest::Column),
         IDYES,
         {"All contents of the selected column will be deleted !!\n Proceed with deletion ? ", "", question},
         int(DeleteTablePart::Delete)},
        {"delete column, No",
         deletePart(CDeleteTablePartRequest::Column),
         IDNO,
         {"All contents of the selected column will be deleted !!\n Proceed with deletion ? ", "", question},
         int(DeleteTablePart::Keep)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new script for each row, so index 0 below is this row's box and not one left from the
        // row before.
        ScriptedMessageBoxes boxes;
        boxes.Answer(c.button);
        EXPECT_EQ(c.decide(), c.answer);
        // Must be an ASSERT, since the next lines read element 0. A row that shows no box
        // therefore ends the test, and the rows after it do not run.
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, c.box.text);
        EXPECT_EQ(boxes.Shown()[0].caption, c.box.caption);
        EXPECT_EQ(boxes.Shown()[0].type, c.box.type);
        EXPECT_EQ(boxes.Shown()[0].helpId, 0u);
    }
}

TEST(EditorFrameBoxes, WhatWasToldComesBeforeTheQuestion)
{
    CSaveChangesRequest request("/web/home.htm", true);
    request.toldBefore.push_back(CUserNotice{NoticeKind::Stop, "Cannot open file", 0, "Stavemark"});
    ScriptedMessageBoxes boxes;
    // Answers are used up in the order the boxes appear: IDOK closes the notice, then IDNO answers
    // the save question, which gives Discard.
    boxes.Answer(IDOK).Answer(IDNO);
    EXPECT_EQ(Decide(EditorBoxes(), request), SaveChanges::Discard);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, CString("Cannot open file"));
    EXPECT_EQ(boxes.Shown()[0].type, UINT(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(boxes.Shown()[1].text, CString("Save Changes to /web/home.htm ?"));
}

} // namespace
