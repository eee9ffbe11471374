// The form as a container: its markers stay at the ends through every edit, undo gives back
// what was, forms never nest, and controls outside any form stay outside.

#include "FormTestUtil.h"

#include "elements/Blocks.h"
#include "elements/EditTransaction.h"
#include "elements/TString.h"
#include "elements/UndoRecord.h"
#include "elements/form/Form.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
using namespace ElementType;

// The children of a container in short: B and E for the markers, the text of a block, "?"
// for anything else.
std::string Describe(const CComposite& container)
{
    // A form holding blocks A and B reads B,A,B,E: the leading B is the start marker and the later
    // one is the block. Nested forms are described by recursion, as in form[B,A,E],N.
    std::string out;
    for (const CHtmlNode* child : container.GetChildren()) {
        if (!out.empty()) out += ",";
        if (child->IsType(Border))
            out += static_cast<const CBorder*>(child)->m_nMode == 1 ? "B" : "E";
        else if (child->IsType(TextBlock)) {
            // Only the first run of a block is read, so a block that is empty or starts with
            // something else adds no text.
            const CHtmlNode* run = static_cast<const CComposite*>(child)->GetFirstChild();
            out += run && run->IsType(ElementType::TString) ? static_cast<const CTString*>(run)->GetText().str() : "";
        } else if (child->IsType(Form))
            out += "form[" + Describe(*static_cast<const CComposite*>(child)) + "]";
        else
            out += "?";
    }
    return out;
}

// Returns a block with one text run that belongs to no container yet. The caller adds it to one.
CTextBlock* Block(const char* text)
{
    auto* block = new CTextBlock(0);
    auto* run = new CTString();
    run->SetText(text);
    block->AddChild(run, nullptr);
    return block;
}

// A page holding one form with blocks A, B, C.
struct FormWithThree
{
    FormWithThree()
    {
        form = new CForm();
        page.AppendChild(form, nullptr);
        // Each block goes in before the end marker, so the form reads B,A,B,C,E.
        for (const char* text : {"A", "B", "C"})
            form->AddChild(Block(text), nullptr);
    }
    CHTMLDoc page;
    // Points to the form first put into the page. A split or merge puts other forms in its place,
    // so a test has to go through page after that.
    CForm* form;
};

// Adds nothing to TwTest; it only gives these tests a fixture name of their own.
class FormElementsModel : public TwTest
{
};
} // namespace

TEST_F(FormElementsModel, NewContentLandsBetweenTheMarkers)
{
    CForm form;
    // A new form already has both markers, before anything is added to it.
    EXPECT_EQ(Describe(form), "B,E");
    form.AddChild(Block("A"), nullptr);
    EXPECT_EQ(Describe(form), "B,A,E");
    // Inline content is refused; a marker goes after the current last child.
    auto* run = new CTString();
    form.AddChild(run, nullptr);
    EXPECT_FALSE(run->HasParent());
    // The refused run never got a parent, so nothing else will free it and the test has to.
    run->FreeIfUnreferenced();
    // A marker is the exception to the rule that new content goes before the end marker: it is put
    // behind it. Describe shows a border of any mode other than 1 as E.
    form.AddChild(new CBorder(2), nullptr);
    EXPECT_EQ(Describe(form), "B,A,E,E");
}

TEST_F(FormElementsModel, DetachingGivesContentNeverAMarker)
{
    CForm form;
    // With only the markers present there is no content to detach, and both calls return null
    // rather than a marker.
    EXPECT_EQ(form.DetachFirstChild(nullptr), nullptr);
    EXPECT_EQ(form.DetachLastChild(nullptr), nullptr);
    EXPECT_EQ(Describe(form), "B,E");
    form.AddChild(Block("A"), nullptr);
    form.AddChild(Block("Z"), nullptr);
    // The last content child stands just before the end marker, so this gives Z, and the next call
    // gives A from behind the start marker.
    CHtmlNode* last = form.DetachLastChild(nullptr);
    CHtmlNode* first = form.DetachFirstChild(nullptr);
    ASSERT_TRUE(last && first);
    const CHtmlNode* run = static_cast<CComposite*>(last)->GetFirstChild();
    ASSERT_TRUE(run && run->IsType(TString));
    EXPECT_EQ(static_cast<const CTString*>(run)->GetText(), "Z");
    EXPECT_EQ(Describe(form), "B,E");
    // Detached nodes no longer belong to the form, so the test releases them itself.
    last->FreeIfUnreferenced();
    first->FreeIfUnreferenced();
}

// A node placed after the end marker or before the start marker would break the bracket, so it
// goes into the page beside the form. On the inner side of either marker it stays in the form.
TEST_F(FormElementsModel, InsertingOutsideAMarkerGoesNextToTheForm)
{
    const struct
    {
        bool endMarker;
        bool after;
        const char* page;
    } cases[] = {
        {true, true, "form[B,A,B,C,E],N"},
        {false, false, "N,form[B,A,B,C,E]"},
        {true, false, "form[B,A,B,C,N,E]"},
        {false, true, "form[B,N,A,B,C,E]"},
    };
    for (const auto& c : cases) {
        // Each case changes the page, so each starts from a new one.
        FormWithThree f;
        CHtmlNode* marker = c.endMarker ? f.form->GetLastChild() : f.form->GetFirstChild();
        f.form->InsertNodeNextTo(Block("N"), marker, c.after, nullptr, nullptr);
        EXPECT_EQ(Describe(f.page), c.page) << c.endMarker << c.after;
    }
}

TEST_F(FormElementsModel, SplitAndMergeKeepEveryFormBracketedThroughUndo)
{
    FormWithThree f;
    CUndoRecord record;
    {
        CEditTransaction transaction(&record);
        // The position counts the start marker: 0 is the marker, 1 is A and 2 is block B. The
        // children before 2 go to the first form and the rest to the second, and each form has a
        // full pair of markers.
        f.form->SplitInto(new CForm(), new CForm(), 2, &transaction);
    }
    EXPECT_EQ(Describe(f.page), "form[B,A,E],form[B,B,C,E]");
    CEditTransaction replay;
    record.Undo(&replay);
    EXPECT_EQ(Describe(f.page), "form[B,A,B,C,E]");
    record.Redo(&replay);
    EXPECT_EQ(Describe(f.page), "form[B,A,E],form[B,B,C,E]");

    CUndoRecord merge;
    {
        CEditTransaction transaction(&merge);
        // The split replaced f.form, so the left form is fetched from the page. Merging drops the
        // two markers that meet in the middle.
        static_cast<CForm*>(f.page.GetChildAt(0))->MergeWithNextInto(new CForm(), &transaction);
    }
    EXPECT_EQ(Describe(f.page), "form[B,A,B,C,E]");
    // The merge has its own record, so undoing it returns to the split page and not to the single
    // form.
    merge.Undo(&replay);
    EXPECT_EQ(Describe(f.page), "form[B,A,E],form[B,B,C,E]");
    merge.Redo(&replay);
    EXPECT_EQ(Describe(f.page), "form[B,A,B,C,E]");
}

// Undo has to remove D from between C and the end marker, and redo has to put it back at that same
// place, not behind the marker.
TEST_F(FormElementsModel, AppendingUndoesToTheFormAsItWas)
{
    FormWithThree f;
    CUndoRecord record;
    {
        CEditTransaction transaction(&record);
        f.form->AddChild(Block("D"), &transaction);
    }
    EXPECT_EQ(Describe(*f.form), "B,A,B,C,D,E");
    CEditTransaction replay;
    record.Undo(&replay);
    EXPECT_EQ(Describe(*f.form), "B,A,B,C,E");
    record.Redo(&replay);
    EXPECT_EQ(Describe(*f.form), "B,A,B,C,D,E");
}

TEST_F(FormElementsModel, CloneKeepsAttributesAndHiddenFieldsNotContent)
{
    CFormPage page("<form name=f action=a.quib method=post target=t data-x=1>"
                   "<input type=hidden name=h1 value=v1><input type=hidden name=h2 value=v2><p>Text</form>");
    auto forms = FindAll<CForm>(page.page, Form);
    ASSERT_EQ(forms.size(), 1u);
    // The clone is not put into the page, so the test owns it.
    std::unique_ptr<CForm> clone(static_cast<CForm*>(forms[0]->Clone()));
    // The paragraph of the original is missing here: a clone starts with its two markers alone.
    EXPECT_EQ(Describe(*clone), "B,E");
    EXPECT_EQ(clone->m_strAction, "a.quib");
    EXPECT_EQ(clone->m_strMethod, "post");
    EXPECT_EQ(clone->m_strTarget, "t");
    // An attribute that the form has no field for is kept as text, with its leading space.
    EXPECT_EQ(clone->m_strExtra, " data-x=1");
    ASSERT_EQ(clone->GetHiddenFields().size(), 2u);
    EXPECT_EQ(clone->GetHiddenFields()[1]->GetFieldName(), "h2");
    EXPECT_EQ(clone->GetHiddenFields()[1]->GetFieldValue(), "v2");
    // The copies are the clone's own.
    clone->GetHiddenFields()[0]->SetFieldValue("changed");
    EXPECT_EQ(forms[0]->GetHiddenFields()[0]->GetFieldValue(), "v1");
    // The clone is left without a parent before the unique_ptr deletes it.
    clone->SetParent(nullptr);
}

TEST_F(FormElementsModel, PastedFormInsideAFormGivesUpItsContent)
{
    // The fragment holds a loose block X followed by a form with P and Q, so one paste covers both
    // kinds of child.
    FormWithThree f;
    CHTMLDoc fragment; // the pasted fragment
    auto* pasted = new CForm();
    pasted->AddChild(Block("P"), nullptr);
    pasted->AddChild(Block("Q"), nullptr);
    fragment.AppendChild(Block("X"), nullptr);
    fragment.AppendChild(pasted, nullptr);
    // Child 1 is block A, as child 0 is the start marker. X, P and Q land after A in their order,
    // and the pasted form's own markers do not come along.
    f.form->InsertNodeList(&fragment, f.form->GetChildAt(1), true, nullptr, nullptr);
    EXPECT_EQ(Describe(f.page), "form[B,A,X,P,Q,B,C,E]");
}

TEST_F(FormElementsModel, LooseControlsStayOutsideAnyForm)
{
    // A control outside any form tag is not given a form: one written around it would take in
    // everything after it and change what the page submits.
    const struct
    {
        const char* html;
        size_t forms;
        const char* firstFormHolds; // the field names of the first form's controls
    } cases[] = {
        {"<p>Find <input name=a> <input name=b>", 0, ""},
        {"<form action=x><input name=a></form><input name=b>", 1, "a"},
        {"<form action=x><input name=a><input name=b></form>", 1, "a,b"},
        {"<ul><li>One <input type=checkbox name=c></ul><select name=s><option>o</select>", 0, ""},
        // A form start inside a form ends the first: forms never nest.
        {"<form action=1><input name=a><form action=2><input name=b></form>", 2, "a"},
    };
    for (const auto& c : cases) {
        CFormPage page(c.html);
        auto forms = FindAll<CForm>(page.page, Form);
        ASSERT_EQ(forms.size(), c.forms) << c.html;
        // A form without attributes would be written this way, and no form in the table lacks an
        // action, so finding it would mean that a form had been invented.
        EXPECT_EQ(page.Write().find("<form >"), std::string::npos) << page.Write();
        // With no form on the page there is no first form whose controls could be compared.
        if (forms.empty()) continue;
        std::string names;
        // The names are joined in page order, so a form that holds both inputs gives a,b.
        for (CFormControl* control : FindAll<CFormControl>(*forms[0], FormControl)) {
            if (!names.empty()) names += ",";
            names += control->GetAttributes().m_strName.str();
        }
        EXPECT_EQ(names, c.firstFormHolds) << c.html;
        // The search below a form does not count the form itself, so a result of 0 means that
        // nothing is nested.
        for (CForm* form : forms)
            EXPECT_EQ(FindAll<CForm>(*form, Form).size(), 0u) << c.html;
    }
}

// Of the three hidden inputs only the one named in becomes a hidden field: it stands inside a form
// and has no more than a name and a value.
TEST_F(FormElementsModel, HiddenInputsBecomeHiddenFieldsOfTheirForm)
{
    CFormPage page("<p>Go <input type=hidden name=loose value=1> there"
                   "<form action=x><input name=q><input type=hidden name=in value=2></form>"
                   "<form action=y><input type=hidden name=kept value=3 id=k></form>");
    auto forms = FindAll<CForm>(page.page, Form);
    ASSERT_EQ(forms.size(), 2u);
    ASSERT_EQ(forms[0]->GetHiddenFields().size(), 1u);
    EXPECT_EQ(forms[0]->GetHiddenFields()[0]->GetFieldValue(), "2");
    // One that carries more than a name and a value stays where it stood, with all it carries.
    EXPECT_EQ(forms[1]->GetHiddenFields().size(), 0u);
    // The id is what keeps this input in place, and it must come back when the page is written.
    EXPECT_NE(page.Write().find("<input type = hidden name = \"kept\" value = \"3\" ID=\"k\">"), std::string::npos);
    // One outside any form stays where it stood too.
    EXPECT_NE(page.Write().find("<input type = hidden name = \"loose\" value = \"1\">"), std::string::npos)
        << page.Write();
}

TEST_F(FormElementsModel, OneRadioButtonPerNameStaysChecked)
{
    CFormPage page("<form><input type=radio name=Size value=s checked><input type=radio name=size value=m checked>"
                   "<input type=radio name=other value=o checked></form>"
                   "<form><input type=radio name=size value=l checked></form>");
    // The search runs over both forms in page order, so the first three buttons are from the first
    // form and index 3 is the only one from the second.
    auto radios = FindAll<CFormRadioButton>(page.page, FormRadioButton);
    ASSERT_EQ(radios.size(), 4u);
    // The last checked wins; names compare without case; other names and other forms are apart.
    EXPECT_EQ(radios[0]->m_bChecked, 0);
    EXPECT_EQ(radios[1]->m_bChecked, 1);
    EXPECT_EQ(radios[2]->m_bChecked, 1);
    EXPECT_EQ(radios[3]->m_bChecked, 1);
}
