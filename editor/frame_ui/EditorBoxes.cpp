/*
 * Turns the editor's typed questions into message boxes and writes the button pressed back into
 * the request as its answer. Ask picks the box by the request's type, and each helper maps the
 * result to that question's own enum.
 */
#include "editor/frame_ui/EditorBoxes.h"

#include "editor/frame/EditorStrings.h"
#include "editor/frame/PageFileSession.h"
#include "elements/Inline.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "view/insert/TableCommands.h"

namespace {

SaveChanges AskSaveChanges(const CSaveChangesRequest& r)
{
    MessageBoxRequest box;
    box.text.Format(LoadResString(IDS_EDITOR_SAVE_CHANGES), r.page.c_str());
    box.caption = LoadResString(IDS_EDITOR_CAPTION);
    box.type = (r.allowCancel ? MB_YESNOCANCEL : MB_YESNO) | MB_ICONQUESTION;
    switch (ShowMessageBoxRequest(box)) {
    case IDYES: return SaveChanges::Save;
    case IDNO: return SaveChanges::Discard;
    // Any result other than Yes or No lands here. Without a Cancel button the answer is Save, so
    // edits are not dropped by accident.
    default: return r.allowCancel ? SaveChanges::Cancel : SaveChanges::Save;
    }
}

DeleteTablePart AskDeleteTablePart(const CDeleteTablePartRequest& r)
{
    const bool row = r.part == CDeleteTablePartRequest::Row;
    MessageBoxRequest box;
    // If the string table lacks the text, the built-in English wording is used, so the box is not
    // shown empty.
    if (!box.text.LoadString(row ? 61291 : 61292))
        box.text = row ? "All contents of the selected row will be deleted !!\n Proceed with deletion ? "
                       : "All contents of the selected column will be deleted !!\n Proceed with deletion ? ";
    box.type = MB_YESNO | MB_ICONQUESTION;
    return ShowMessageBoxRequest(box) == IDYES ? DeleteTablePart::Delete : DeleteTablePart::Keep;
}

DeleteComment AskDeleteComment()
{
    MessageBoxRequest box;
    box.text = "Comment may be required.  Continue to delete anyway?";
    box.caption = LoadResString(IDS_EDITOR_CAPTION);
    box.type = MB_YESNO | MB_ICONQUESTION;
    return ShowMessageBoxRequest(box) == IDYES ? DeleteComment::Delete : DeleteComment::Keep;
}

class CEditorBoxes final : public CBoxRequests
{
protected:
    bool Ask(CUserRequest& request) override
    {
        // False tells the caller that a request of another type was not handled; its answer is
        // left untouched.
        if (auto* r = dynamic_cast<CSaveChangesRequest*>(&request))
            r->answer = AskSaveChanges(*r);
        else if (auto* r = dynamic_cast<CDeleteTablePartRequest*>(&request))
            r->answer = AskDeleteTablePart(*r);
        else if (auto* r = dynamic_cast<CDeleteCommentRequest*>(&request))
            r->answer = AskDeleteComment();
        else
            return false;
        return true;
    }
};

} // namespace

CUserRequests& EditorBoxes()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static CEditorBoxes boxes;
    return boxes;
}
