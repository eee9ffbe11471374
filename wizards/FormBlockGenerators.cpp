// Forms brought in line with their fields inside existing pages: a form page's form block, and
// the store's order form and order confirmation.

#include "wizards/FormGenerators.h"

#include <cstdlib>
#include <map>

#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "platform/html/HtmlEntities.h"
#include "tagdoc/TagDocument.h"
#include "tagdoc/TagRecordInserter.h"
#include "tagdoc/TagTable.h"
#include "wizards/FormFieldData.h"
#include "wizards/FormFieldParts.h"
#include "wizards/WizardStrings.h"

using namespace FormFields;

// ---- the form block of an existing page ----

namespace {

// IsInputOf compares these with CTagInput::m_nType and the setters store them there, so they must
// agree with the numbering the tag records use.
constexpr int kInputFile = 0, kInputRadio = 1, kInputCheckBox = 2, kInputText = 4, kInputHidden = 6, kInputPassword = 7,
              kInputImage = 8, kInputSubmit = 9, kInputReset = 10;

// An input's type may stand as a number or, under INPUT_TYPE_OTHER, as text: m_nType 1 and an
// m_strType of "Radio" both count as a radio button. The tag id is tested before the cast, because
// only a TAG_INPUT record may be read as CTagInput; null and end tags answer false.
bool IsInputOf(const CTagRecord* rec, int type, const char* typeName)
{
    if (!rec || rec->GetTagId() != TAG_INPUT || rec->m_bEnd) return false;
    const auto* input = static_cast<const CTagInput*>(rec);
    return input->m_nType == type ||
           (input->m_nType == INPUT_TYPE_OTHER && input->m_strType.CompareNoCase(typeName) == 0);
}

// The caption of a row in paragraph mode.
void InsertCaption(CTagRecordInserter& at, const CString& caption)
{
    // Without a caption no paragraph is opened either, so the control follows straight on whatever
    // was inserted before it.
    if (caption.IsEmpty()) return;
    at.Add<CTagP>();
    at.Add<CTagB>();
    at.Text(caption);
    at.Add<CTagB>(TRUE);
    at.Add<CTagBr>();
}

// A value of blanks counts as none: "   " trims to empty and gives the field's reference, while
// "Paris  " is shown as "Paris".
CString ShownValue(const CFormFieldData& field)
{
    const CString value = RightTrimmed(field.Get(DD_VALUE));
    return value.IsEmpty() ? Reference(field.Name()) : value;
}

// Serves both new inputs and ones found in the page. The text forms of type, size and maximum
// length are emptied so that an old setting does not remain beside the new number.
void SetInput(CTagInput& input, int type, const CFormFieldData& field, bool withMaxLength)
{
    input.m_nType = type;
    input.m_strType.Empty();
    input.m_strName = field.Name();
    input.m_strValue = ShownValue(field);
    // 30 is the fallback for a field without a form length, as 255 is for the maximum length
    // below; callers pass withMaxLength as false for file inputs, which get 0.
    input.m_nSize = NumberOr(field.Get(DD_FORMLEN), 30);
    input.m_strSize.Empty();
    input.m_nMaxLength = withMaxLength ? NumberOr(field.Get(DD_LENGTH), 255) : 0;
    input.m_strMaxLength.Empty();
}

void SetTextArea(CTagTextarea& area, const CFormFieldData& field)
{
    area.m_nRows = NumberOr(field.Get(DD_FORMHEIGHT), 1);
    // The width stops at 80 columns: a form length of 120 gives 80, one of 40 stays 40, and a
    // missing one falls back to 30.
    area.m_nCols = std::min(NumberOr(field.Get(DD_FORMLEN), 30), 80);
    area.m_strRows.Empty();
    area.m_strCols.Empty();
    area.m_strName = field.Name();
    area.m_strContent = ShownValue(field);
}

void SetSelect(CTagSelect& select, const CFormFieldData& field)
{
    select.m_strName = field.Name();
    select.m_nSize = NumberOr(field.Get(DD_FORMHEIGHT), 1);
    // The list is rebuilt from the field, so options that only the page had are lost and repeated
    // updates do not pile up duplicates.
    select.m_arOptions.clear();
    for (const auto& option : field.Options()) {
        // Each option takes two records, a start tag holding the data and an end tag: three
        // options give six entries in m_arOptions.
        auto start = std::make_unique<CTagOption>(FALSE);
        start->m_strValue = option->OptionValue();
        start->m_strText = option->Get(DD_OPTION);
        start->m_bSelected = option->IsYes(DD_CHECKED) ? TRUE : FALSE;
        // An option with an empty value is marked as having none; in HTML the browser then sends
        // the option's text.
        start->m_bHasValue = start->m_strValue.IsEmpty() ? FALSE : TRUE;
        select.m_arOptions.push_back(std::move(start));
        select.m_arOptions.push_back(std::make_unique<CTagOption>(TRUE));
    }
}

void SetCheckBox(CTagInput& input, const CFormFieldData& field)
{
    // The box sends the field's value under the field's name; its caption is the text beside it.
    input.m_nType = kInputCheckBox;
    input.m_strType.Empty();
    input.m_strName = field.Name();
    // This does not go through ShownValue: the value comes from CheckBoxValue, and the size and
    // length members are left alone.
    input.m_strValue = CheckBoxValue(field);
    input.m_bChecked = field.IsYes(DD_CHECKED) ? TRUE : FALSE;
}

// Adds one button of a group. All buttons of a field carry the field's name, which is what makes
// the browser allow one choice among them; the value tells them apart.
void InsertRadioOption(CTagRecordInserter& at, const CFormFieldData& field, const CFormFieldData& option)
{
    auto& input = at.Add<CTagInput>();
    input.m_nType = kInputRadio;
    input.m_strName = field.Name();
    input.m_strValue = option.OptionValue();
    input.m_bChecked = option.IsYes(DD_CHECKED) ? TRUE : FALSE;
    if (!option.Get(DD_OPTION).IsEmpty()) at.Text(option.Get(DD_OPTION));
    at.Add<CTagBr>();
}

// How a field's row is laid out: in paragraphs (a form page) or as a table row (the store's
// order form, whose values are all the server's field references).
struct CRowLayout
{
    bool table = false;
    // Acts on inputs and text areas, which then show the field's reference whatever default value
    // it has. Lists, radio buttons and check boxes keep the values set from the field.
    bool references = false;
};

// The start of a row: the caption in bold over the control, or a header cell beside it.
void BeginFieldRow(CTagRecordInserter& at, const CString& caption, const CRowLayout& layout, const char* align,
                   int span)
{
    if (!layout.table) {
        InsertCaption(at, caption);
        return;
    }
    at.Add<CTagTr>();
    // In a table the header cell is written even without a caption, so the control still lands in
    // the second column.
    at.Add<CTagTh>().m_strAlign = align;
    if (!caption.IsEmpty()) at.Text(caption);
    at.Add<CTagTh>(TRUE);
    auto& cell = at.Add<CTagTd>();
    // A span of 0 leaves the cell's column span as the new record has it.
    if (span > 0) cell.m_nColSpan = span;
}

// Must follow each BeginFieldRow with the same layout, since that call leaves the cell and the row
// open. In paragraph mode there is nothing to close here: the next paragraph tag ends the open
// one.
void EndFieldRow(CTagRecordInserter& at, const CRowLayout& layout)
{
    if (!layout.table) return;
    at.Add<CTagTd>(TRUE);
    at.Add<CTagTr>(TRUE);
}

// A new field's row; false for a field that has no control on a form page.
bool InsertFieldRow(CTagRecordInserter& at, const CFormFieldData& field, int type, const CRowLayout& layout = {})
{
    const CString& caption = field.Desc();
    // Adds an input and fills it from the field. The reference is set after SetInput, because
    // SetInput has already stored the field's own value where there is one.
    auto input = [&](int inputType, bool withMaxLength) -> CTagInput& {
        auto& record = at.Add<CTagInput>();
        SetInput(record, inputType, field, withMaxLength);
        if (layout.references) record.m_strValue = Reference(field.Name());
        return record;
    };
    switch (type) {
    // The only case that inserts nothing; UpdateFormBlock uses the result to decide whether a
    // closing paragraph is needed.
    case FIELD_DATE_TIME: return false;
    case FIELD_HIDDEN: {
        auto& record = input(kInputHidden, true);
        // A new hidden input gets the field's value exactly as stored, even an empty one, in place
        // of what ShownValue chose. With references on, the reference set by the lambda stays.
        if (!layout.references) record.m_strValue = field.Get(DD_VALUE);
        return true;
    }
    case FIELD_TEXTAREA: {
        BeginFieldRow(at, caption, layout, "right", 0);
        auto& area = at.Add<CTagTextarea>();
        SetTextArea(area, field);
        if (layout.references) area.m_strContent = Reference(field.Name());
        EndFieldRow(at, layout);
        return true;
    }
    case FIELD_LISTBOX:
    case FIELD_DROPDOWN:
        BeginFieldRow(at, caption, layout, "right", 0);
        SetSelect(at.Add<CTagSelect>(), field);
        EndFieldRow(at, layout);
        return true;
    case FIELD_CHECKBOX:
        // The box sends the field's value under the field's name, with its caption beside it.
        if (layout.table) {
            // The box takes the header cell and the caption the data cell, the reverse of the
            // other rows, so BeginFieldRow and EndFieldRow cannot be used here.
            at.Add<CTagTr>();
            at.Add<CTagTh>().m_strAlign = "center";
            SetCheckBox(at.Add<CTagInput>(), field);
            at.Add<CTagTh>(TRUE);
            at.Add<CTagTd>().m_nColSpan = 4;
            if (!caption.IsEmpty()) at.Text(caption);
            at.Add<CTagTd>(TRUE);
            at.Add<CTagTr>(TRUE);
        } else {
            // The caption follows the box on the same line, so InsertCaption, which breaks the
            // line after it, is not used.
            at.Add<CTagP>();
            SetCheckBox(at.Add<CTagInput>(), field);
            if (!caption.IsEmpty()) {
                at.Add<CTagB>();
                at.Text(caption);
                at.Add<CTagB>(TRUE);
            }
            at.Add<CTagP>(TRUE);
        }
        return true;
    case FIELD_RADIO:
        BeginFieldRow(at, caption, layout, "right", 0);
        for (const auto& option : field.Options())
            InsertRadioOption(at, field, *option);
        EndFieldRow(at, layout);
        return true;
    case FIELD_FILE:
    case FIELD_IMAGE_FILE:
        BeginFieldRow(at, caption, layout, "right", 3);
        input(kInputFile, false);
        EndFieldRow(at, layout);
        return true;
    case FIELD_PASSWORD:
        BeginFieldRow(at, caption, layout, "right", 3);
        input(kInputPassword, true);
        EndFieldRow(at, layout);
        return true;
    default:
        BeginFieldRow(at, caption, layout, "right", 3);
        input(kInputText, true);
        EndFieldRow(at, layout);
        return true;
    }
}

// Whether a control record can be brought in line with a field of `type` in place.
bool FitsType(const CTagRecord* rec, int type)
{
    switch (type) {
    case FIELD_TEXTAREA: return rec->GetTagId() == TAG_TEXTAREA;
    case FIELD_LISTBOX:
    case FIELD_DROPDOWN: return rec->GetTagId() == TAG_SELECT;
    case FIELD_CHECKBOX: return IsInputOf(rec, kInputCheckBox, "checkbox");
    case FIELD_RADIO: return IsInputOf(rec, kInputRadio, "radio");
    default:
        // The remaining types share one record class and differ just in m_nType, so a text input
        // can become a password, hidden or file input in place. Radio buttons, check boxes and the
        // submit button are refused.
        return rec->GetTagId() == TAG_INPUT && !IsInputOf(rec, kInputRadio, "radio") &&
               !IsInputOf(rec, kInputCheckBox, "checkbox") && !IsInputOf(rec, kInputSubmit, "submit");
    }
}

// Gives the input type for a control updated in place; it must agree with what InsertFieldRow
// chooses for a new row of the same field type.
int InputTypeFor(int type)
{
    switch (type) {
    case FIELD_HIDDEN: return kInputHidden;
    case FIELD_FILE:
    case FIELD_IMAGE_FILE: return kInputFile;
    case FIELD_PASSWORD: return kInputPassword;
    default: return kInputText;
    }
}

// Searches by address and never reads through rec, so it may be asked about a record that has
// already been deleted and then answers -1.
int IndexOf(const CTagDocument& doc, const CTagRecord* rec)
{
    for (int i = 0; i < doc.GetRecordCount(); ++i)
        if (doc.m_arRecords[static_cast<size_t>(i)].get() == rec) return i;
    return -1;
}

// What the document has to say, as notices; a failure as `outcome`.
CResult<FormPageWrite> DocumentFailure(CTagDocument& doc, FormPageWrite outcome)
{
    CResult<FormPageWrite> told;
    for (const CTagDocMessage& message : doc.TakeMessages())
        told.Tell(message.text);
    return std::move(told.End(outcome));
}

} // namespace

// Works in three passes: the block's controls are gathered by name, each field updates its control
// or inserts a row, and the controls left in the map are deleted. A matched control must therefore
// leave the map. Nothing is written before SaveAs, so every earlier return leaves the file as it
// was.
CResult<FormPageWrite> UpdateFormBlock(const CString& pagePath, const char* beginMarker, const char* endMarker,
                                       const std::vector<const CFormFieldData*>& fields, const CString& savePath)
{
    CTagDocument doc(pagePath);
    if (!doc.Load()) return CResult<FormPageWrite>().End(FormPageWrite::NotLoaded);
    int begin = -1, end = -1;
    if (!doc.FindMarkers(begin, end, beginMarker, endMarker)) return DocumentFailure(doc, FormPageWrite::NotUpdated);
    int formStart = -1, formEnd = -1;
    for (int i = 0; i < doc.GetRecordCount(); ++i) {
        const CTagRecord* rec = doc.m_arRecords[static_cast<size_t>(i)].get();
        if (!rec || rec->GetTagId() != TAG_FORM) continue;
        if (!rec->m_bEnd) {
            // The page may hold one form at most: a second start tag, a second end tag or an end
            // before its start gives up, since it would be unclear which form is meant.
            if (formStart != -1) return CResult<FormPageWrite>().End(FormPageWrite::NotUpdated);
            formStart = i;
        } else {
            if (formStart == -1 || formEnd != -1) return CResult<FormPageWrite>().End(FormPageWrite::NotUpdated);
            formEnd = i;
        }
    }
    int first = begin, last = end;
    // A form that opens inside the block but closes after it widens the search to the whole form.
    // With markers at 10 and 40 and a form from 12 to 60, records 13 to 59 are searched.
    if (formStart > begin && formStart < end && formEnd > end) {
        first = formStart;
        last = formEnd;
    }

    // The controls of the block by key; a radio button also under its name and value.
    std::multimap<CString, CTagRecord*> controls;
    CTagRecord* submit = nullptr;
    for (int i = first + 1; i < last; ++i) {
        CTagRecord* rec = doc.m_arRecords[static_cast<size_t>(i)].get();
        if (!rec || rec->m_bEnd) continue;
        switch (rec->GetTagId()) {
        case TAG_INPUT: {
            auto* input = static_cast<CTagInput*>(rec);
            if (IsInputOf(rec, kInputSubmit, "submit")) {
                // With several submit buttons the last one counts, and new rows are placed by it.
                submit = rec;
                break;
            }
            // Buttons and nameless inputs describe no field: they are never taken out.
            if (input->m_strName.IsEmpty() || IsInputOf(rec, kInputReset, "reset") ||
                IsInputOf(rec, kInputImage, "image"))
                break;
            controls.emplace(input->m_strName, rec);
            // A radio button named COLOR with value RED is stored under COLOR and COLORRED: the
            // first key tells that the field is present, the second which of its options are.
            if (IsInputOf(rec, kInputRadio, "radio")) controls.emplace(input->m_strName + input->m_strValue, rec);
            break;
        }
        case TAG_TEXTAREA: controls.emplace(static_cast<CTagTextarea*>(rec)->m_strName, rec); break;
        case TAG_SELECT: controls.emplace(static_cast<CTagSelect*>(rec)->m_strName, rec); break;
        default: break;
        }
    }
    if (!submit) {
        // Without the button there is no place for new fields: the page is left as it was, and
        // the caller is told that the block could not be brought up to date.
        CResult<FormPageWrite> told;
        told.TellString(IDS_FORM_NO_SUBMIT);
        return std::move(told.End(FormPageWrite::NotUpdated));
    }

    // The index is looked up through the record, and all new rows share this one inserter, so they
    // follow each other in field order.
    CTagRecordInserter at(doc, IndexOf(doc, submit));
    bool inserted = false;
    for (const CFormFieldData* field : fields) {
        if (!field || field->IsSystem()) continue;
        const CString& name = field->Name();
        const int type = TypeOf(*field);
        auto found = controls.find(name);
        if (found != controls.end() && !FitsType(found->second, type)) {
            // The field changed its kind of control: the old control goes, a new row comes.
            found = controls.end();
        }
        if (found == controls.end()) {
            // The old control of a field that changed its kind is still in the map at this point
            // and is removed by the last loop.
            if (InsertFieldRow(at, *field, type)) inserted = true;
            continue;
        }
        CTagRecord* rec = found->second;
        switch (type) {
        case FIELD_TEXTAREA: SetTextArea(*static_cast<CTagTextarea*>(rec), *field); break;
        case FIELD_LISTBOX:
        case FIELD_DROPDOWN: SetSelect(*static_cast<CTagSelect*>(rec), *field); break;
        case FIELD_CHECKBOX: SetCheckBox(*static_cast<CTagInput*>(rec), *field); break;
        case FIELD_RADIO:
            // Buttons whose option still exists stay untouched and just leave the map; missing
            // options are inserted. A button whose option is gone keeps its name and value key and
            // is deleted below.
            for (const auto& option : field->Options()) {
                const CString key = name + option->OptionValue();
                if (controls.count(key))
                    controls.erase(key);
                else
                    InsertRadioOption(at, *field, *option);
            }
            break;
        default: {
            const int inputType = InputTypeFor(type);
            SetInput(*static_cast<CTagInput*>(rec), inputType, *field, inputType != kInputFile);
            break;
        }
        }
        // Erases every entry under this name, so further controls that share it are neither
        // updated nor deleted.
        controls.erase(name);
    }
    // Rows end with an open paragraph, so this one keeps what follows from running on in the last
    // row.
    if (inserted) at.Add<CTagP>();

    // Controls no field describes any more; their captions stay.
    for (const auto& [key, rec] : controls) {
        // This control belongs to no field, yet it has to survive the clean-up.
        if (key == "p_formdb") continue;
        const int index = IndexOf(doc, rec);
        // A radio button can come up twice, under its name and under name and value. The second
        // time its record is gone and IndexOf gives -1.
        if (index >= 0) doc.DeleteAt(index);
    }
    if (!doc.SaveAs(savePath.IsEmpty() ? pagePath : savePath)) return DocumentFailure(doc, FormPageWrite::NotLoaded);
    return {};
}

// ---- the store's order form and confirmation pages ----

namespace {

// Writes a rule and opens the table; the caller adds the rows and then the table's end tag.
void InsertOrderTable(CTagRecordInserter& at, bool widthInPercent, const char* hrAlign)
{
    auto& rule = at.Add<CTagHr>();
    rule.m_bNoShade = 1;
    rule.m_nSize = 1;
    rule.m_strAlign = hrAlign;
    auto& table = at.Add<CTagTable>();
    table.m_nBorder = 0;
    table.m_nCellSpacing = 0;
    table.m_nCellPadding = 4;
    // With widthInPercent set, the new record's own width settings are left as they are.
    if (!widthInPercent) {
        table.m_bWidthPercent = 0;
        table.m_nWidth = -1;
    }
}

// The comment's text is trimmed and compared without regard to case, so spacing inside the comment
// does not hide a marker.
bool IsMarker(const CTagRecord* rec, const char* marker)
{
    if (!rec || rec->GetTagId() != TAG_COMMENT) return false;
    CString text = static_cast<const CTagComment*>(rec)->m_strText;
    text.Trim();
    return text.CompareNoCase(marker) == 0;
}

} // namespace

// Unlike UpdateFormBlock this matches nothing: the block between the markers is emptied and
// written anew from the fields, so changes made by hand there do not last.
CResult<FormPageWrite> WriteOrderFormPage(const CString& pagePath, const char* beginMarker, const char* endMarker,
                                          const std::vector<const CFormFieldData*>& fields)
{
    CTagDocument doc(pagePath);
    if (!doc.Load()) return CResult<FormPageWrite>().End(FormPageWrite::NotLoaded);
    const int begin = doc.ClearBetweenMarkers(beginMarker, endMarker);
    if (begin < 0) return DocumentFailure(doc, FormPageWrite::NotUpdated);
    // Insertion starts right behind the begin marker, which itself stays so that the next run can
    // find the block again.
    CTagRecordInserter at(doc, begin + 1);
    InsertOrderTable(at, true, "left");
    const CRowLayout layout{true, true};
    for (const CFormFieldData* field : fields) {
        if (!field || field->IsSystem()) continue;
        const int type = TypeOf(*field);
        // A file can be neither ordered nor shown back.
        if (type == FIELD_FILE || type == FIELD_IMAGE_FILE || type == FIELD_DATE_TIME) continue;
        InsertFieldRow(at, *field, type, layout);
    }
    at.Add<CTagTable>(TRUE);
    if (!doc.SaveAs(pagePath)) return DocumentFailure(doc, FormPageWrite::NotLoaded);
    return {};
}

// Lists each field that is not a system field as caption and reference. No type is left out here,
// as there are no controls, just text for the server to fill in.
CUserResult WriteOrderConfirmPage(const CString& pagePath, const std::vector<const CFormFieldData*>& fields)
{
    CTagDocument doc(pagePath);
    if (!doc.Load()) return CUserResult().Fail();
    int begin = -1, end = -1;
    for (int i = 0; i < doc.GetRecordCount(); ++i) {
        const CTagRecord* rec = doc.m_arRecords[static_cast<size_t>(i)].get();
        // The first begin marker counts. The end marker is merely required to exist; its index is
        // not used for clearing.
        if (begin < 0 && IsMarker(rec, kOrderConfirmBeginMarker)) begin = i;
        if (IsMarker(rec, kOrderConfirmEndMarker)) end = i;
    }
    if (begin < 0 || end < 0) {
        CString text;
        text.Format("Warning: Unable to modify HTML file (%s).\nThis file is missing special TAGS:\n(%s) and "
                    "\n(%s)\n, which are necessary for saving Store Wizard Order Confirmation Information.  Please "
                    "repair then re-run this Wizard.",
                    pagePath.c_str(), kOrderConfirmBeginMarker, kOrderConfirmEndMarker);
        return std::move(CUserResult().Tell(text).Fail());
    }
    // What stood after the begin marker up to the next comment goes.
    while (begin + 1 < doc.GetRecordCount()) {
        const CTagRecord* rec = doc.m_arRecords[static_cast<size_t>(begin + 1)].get();
        if (rec && rec->GetTagId() == TAG_COMMENT) break;
        doc.DeleteAt(begin + 1);
    }
    CTagRecordInserter at(doc, begin + 1);
    InsertOrderTable(at, false, "");
    const CRowLayout layout{true, true};
    for (const CFormFieldData* field : fields) {
        if (!field || field->IsSystem()) continue;
        BeginFieldRow(at, field->Desc(), layout, "right", 0);
        at.Text(Reference(field->Name()) + " ");
        EndFieldRow(at, layout);
    }
    at.Add<CTagTable>(TRUE);
    if (!doc.SaveAs(pagePath)) return DocumentFailure(doc, FormPageWrite::NotLoaded);
    return CUserResult();
}
