// The table logic's decisions as the user meets them: each one is the message box (or the boxes,
// in their order) it has always been, with its text, buttons and icon, and the buttons pressed
// come back as the decision's answer. What the logic told before it came to the decision shows
// first.

#include <gtest/gtest.h>

#include <functional>

#include "data/ImportCatalog.h"
#include "data/DataImportRun.h"
#include "data/TableConverter.h"
#include "data/TableDesign.h"
#include "data/ui/DataBoxes.h"
#include "platform/core/StringTable.h"
#include "tests/support/TestSupport.h"

namespace {

// Compared as whole values with the type a box was opened with, so a changed icon or button set
// fails the test.
const UINT kQuestion = MB_YESNO | MB_ICONQUESTION, kStop = MB_YESNO | MB_ICONSTOP;

// The expected text of the second question, asked when the field is marked as stored.
CString Removal(const char* field)
{
    CString text;
    text.Format("WARNING:  Your Web Site may rely on the current field name (%s).\nDo you really want to delete this "
                "field name?",
                field);
    return text;
}

// The expected text of the third question, which follows Removal's when the field is also marked
// as a form field.
CString FormRemoval(const char* field)
{
    CString text;
    text.Format("WARNING:  This is a FORM FIELD!\nYour Web Site may rely on the current field name (%s).\nDo you "
                "really want to delete this field name?",
                field);
    return text;
}

// Builds a removal request from its two flags. With neither set one box is expected, stored brings
// a second, and formField on top of it a third.
CRemoveFieldRequest Remove(const char* field, bool stored, bool formField)
{
    CRemoveFieldRequest r(field);
    r.stored = stored;
    r.formField = formField;
    return r;
}

// The names are CITY and TOWN in every request, so the flags alone choose the warnings: with just
// narrowed set no rename question may appear, although the two names differ.
CChangeStoredFieldRequest Change(bool renamed, bool retyped, bool narrowed)
{
    CChangeStoredFieldRequest r("CITY", "TOWN");
    r.renamed = renamed;
    r.retyped = retyped;
    r.narrowed = narrowed;
    return r;
}

// One expected message box; the test compares it field by field with the box actually shown.
struct Box
{
    CString text;
    UINT type;
};

TEST(DataBoxes, EachDecisionIsAskedInItsBoxes)
{
    // These three texts come from the string table and not from literals, so a reworded resource
    // does not break the test. The other expected texts are spelled out and must follow a change
    // of wording.
    const CString remove = LoadResString(61544);
    const CString rename = "WARNING:  Your Web Site may rely on the current field name (CITY).\nDo you really want to "
                           "rename to the field name(TOWN)?";
    const CString retype = "WARNING:  Your about to alter the field type, which may affect your Web Site or any "
                           "current data.\nDo you really want to modify the field type?";
    const CString narrow = "WARNING:  Your about to reduce the size of the field.\nYou could loose data from "
                           "currently stored records in the database.\nDo you really want to reduce the field width?";
    const CString form = "WARNING:  This is a FORM FIELD!\nYour Web Site may rely on the current field name (SORT).\n"
                         "You should really change any field information in the Form Wizard!";
    CString longer, overwrite;
    // The two resource strings are formats: the column name or the table's path goes into them
    // just as the boxes are expected to show it.
    longer.Format(LoadResString(61567), "remarks");
    overwrite.Format(LoadResString(61473), "/web/db/t.dbf");
    const CString empty = "The file \"/web/db/t\" contains data.\nDo you really want to remove all the records\nbefore "
                          "the new records are copied?";
    struct Case
    {
        const char* name;
        // Held as a function so that the decision runs after the answers have been scripted. The
        // cast to int lets requests with different answer enums share one table.
        std::function<int()> decide; // the answer as the number of its enum value
        // One button for each expected box, in the order the boxes open. Where a No ends the
        // questions early, as in "form, No", both lists stop there.
        std::vector<int> buttons;
        // Text and type of the boxes in the order they must appear. The removal cases stop at the
        // first No, whereas the changes go through all their warnings.
        std::vector<Box> boxes;
        // For the removals and changes a single No is enough for Keep: "change, first No" answers
        // the other two with Yes and still keeps the field.
        int answer;
    } cases[] = {
        {"new field, Yes",
         [] { return int(Decide(DataBoxes(), Remove("NEW", false, false))); },
         {IDYES},
         {{remove, kQuestion}},
         int(RemoveField::Remove)},
        {"new field, No",
         [] { return int(Decide(DataBoxes(), Remove("NEW", false, false))); },
         {IDNO},
         {{remove, kQuestion}},
         int(RemoveField::Keep)},
        {"stored, Yes Yes",
         [] { return int(Decide(DataBoxes(), Remove("CITY", true, false))); },
         {IDYES, IDYES},
         {{remove, kQuestion}, {Removal("CITY"), kStop}},
         int(RemoveField::Remove)},
        {"stored, Yes No",
         [] { return int(Decide(DataBoxes(), Remove("CITY", true, false))); },
         {IDYES, IDNO},
         {{remove, kQuestion}, {Removal("CITY"), kStop}},
         int(RemoveField::Keep)},
        {"form, Yes Yes Yes",
         [] { return int(Decide(DataBoxes(), Remove("KIND", true, true))); },
         {IDYES, IDYES, IDYES},
         {{remove, kQuestion}, {Removal("KIND"), kStop}, {FormRemoval("KIND"), kStop}},
         int(RemoveField::Remove)},
        {"form, Yes Yes No",
         [] { return int(Decide(DataBoxes(), Remove("KIND", true, true))); },
         {IDYES, IDYES, IDNO},
         {{remove, kQuestion}, {Removal("KIND"), kStop}, {FormRemoval("KIND"), kStop}},
         int(RemoveField::Keep)},
        {"form, No",
         [] { return int(Decide(DataBoxes(), Remove("KIND", true, true))); },
         {IDNO},
         {{remove, kQuestion}},
         int(RemoveField::Keep)},
        // Every change of a stored field is warned about, also after a No.
        {"change, all Yes",
         [] { return int(Decide(DataBoxes(), Change(true, true, true))); },
         {IDYES, IDYES, IDYES},
         {{rename, kStop}, {retype, kStop}, {narrow, kStop}},
         int(ChangeField::Change)},
        {"change, first No",
         [] { return int(Decide(DataBoxes(), Change(true, true, true))); },
         {IDNO, IDYES, IDYES},
         {{rename, kStop}, {retype, kStop}, {narrow, kStop}},
         int(ChangeField::Keep)},
        {"narrowed only, No",
         [] { return int(Decide(DataBoxes(), Change(false, false, true))); },
         {IDNO},
         {{narrow, kStop}},
         int(ChangeField::Keep)},
        {"form field, Yes",
         [] { return int(Decide(DataBoxes(), CChangeFormFieldRequest("SORT"))); },
         {IDYES},
         {{form, kStop}},
         int(ChangeField::Change)},
        {"form field, No",
         [] { return int(Decide(DataBoxes(), CChangeFormFieldRequest("SORT"))); },
         {IDNO},
         {{form, kStop}},
         int(ChangeField::Keep)},
        {"longer column, Yes",
         [] { return int(Decide(DataBoxes(), CLongerColumnRequest("remarks"))); },
         {IDYES},
         {{longer, MB_YESNO}},
         int(LongerColumn::Cut)},
        {"longer column, No",
         [] { return int(Decide(DataBoxes(), CLongerColumnRequest("remarks"))); },
         {IDNO},
         {{longer, MB_YESNO}},
         int(LongerColumn::Stop)},
        {"overwrite, Yes",
         [] { return int(Decide(DataBoxes(), COverwriteTableRequest("/web/db/t.dbf"))); },
         {IDYES},
         {{overwrite, kQuestion}},
         int(OverwriteTable::Replace)},
        {"overwrite, No",
         [] { return int(Decide(DataBoxes(), COverwriteTableRequest("/web/db/t.dbf"))); },
         {IDNO},
         {{overwrite, kQuestion}},
         int(OverwriteTable::Keep)},
        {"empty, Yes",
         [] { return int(Decide(DataBoxes(), CEmptyTableRequest("/web/db/t"))); },
         {IDYES},
         {{empty, MB_YESNO}},
         int(EmptyTable::Empty)},
        {"empty, No",
         [] { return int(Decide(DataBoxes(), CEmptyTableRequest("/web/db/t"))); },
         {IDNO},
         {{empty, MB_YESNO}},
         int(EmptyTable::Keep)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that Shown() starts empty and no answer is carried over to
        // the next case.
        ScriptedMessageBoxes boxes;
        for (int button : c.buttons)
            boxes.Answer(button);
        // The decision runs here and uses up the scripted buttons; the checks below then look at
        // what it showed.
        EXPECT_EQ(c.decide(), c.answer);
        // Must stop the test on a mismatch, as the loop indexes both lists by the same number. It
        // also catches a box too many or too few.
        ASSERT_EQ(boxes.Shown().size(), c.boxes.size());
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            EXPECT_EQ(boxes.Shown()[i].text, c.boxes[i].text) << i;
            EXPECT_EQ(boxes.Shown()[i].type, c.boxes[i].type) << i;
            // These boxes bring no caption and no help topic of their own, so both must be at
            // their empty values.
            EXPECT_TRUE(boxes.Shown()[i].caption.IsEmpty()) << i;
            EXPECT_EQ(boxes.Shown()[i].helpId, 0u) << i;
        }
    }
}

// What a step told before it came to a decision is read before the decision's box.
TEST(DataBoxes, WhatWasToldBeforeComesFirst)
{
    // Two notices of different kinds wait in the result before the decision is asked, to show both
    // their order and their icons.
    CUserResult told;
    told.Tell("WARNING:  Password fields are set to 10 digits.");
    told.Tell("a warning", NoticeKind::Warning);
    ScriptedMessageBoxes boxes;
    // One answer per box: OK for each of the two notices, then Yes for the question about emptying
    // the table.
    boxes.Answer(IDOK).Answer(IDOK).Answer(IDYES);
    EXPECT_EQ(Decide(DataBoxes(), CEmptyTableRequest("/web/db/t"), told), EmptyTable::Empty);
    // Showing the notices also takes them out of the result; if they stayed, a later decision
    // given the same result would show them again.
    EXPECT_TRUE(told.notices.empty());
    ASSERT_EQ(boxes.Shown().size(), 3u);
    EXPECT_EQ(boxes.Shown()[0].text, CString("WARNING:  Password fields are set to 10 digits."));
    // A notice told without a kind gets a plain OK box, while the Warning kind adds the
    // exclamation icon.
    EXPECT_EQ(boxes.Shown()[0].type, UINT(MB_OK));
    EXPECT_EQ(boxes.Shown()[1].type, UINT(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(boxes.Shown()[2].type, UINT(MB_YESNO));
}

} // namespace
