/*
 * Answers the session's save question with a message box and turns the pressed button into a
 * SaveChanges value.
 */
#include "editor/frame/PageFileBoxes.h"

#include "editor/frame/EditorStrings.h"
#include "editor/frame/PageFileSession.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"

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
    // Without a Cancel button, any result other than Yes or No counts as Save, so changes are not
    // dropped without a clear No.
    default: return r.allowCancel ? SaveChanges::Cancel : SaveChanges::Save;
    }
}

class CPageFileBoxes final : public CBoxRequests
{
protected:
    bool Ask(CUserRequest& request) override
    {
        auto* r = dynamic_cast<CSaveChangesRequest*>(&request);
        // Other kinds of request are left untouched and reported as not answered.
        if (!r) return false;
        r->answer = AskSaveChanges(*r);
        return true;
    }
};

} // namespace

CUserRequests& PageFileBoxes()
{
    // Built on the first call and shared by all callers, who must not delete it.
    static CPageFileBoxes boxes;
    return boxes;
}
