/*
 * Matches a decision request by its dynamic type, asks a Yes/No question and stores the choice in
 * the request's own answer field, where the caller finds it.
 */
#include "wizards/ui/WizardBoxes.h"

#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "wizards/FormDesignModel.h"
#include "wizards/WizardStrings.h"

namespace {

// A Yes/No box of a text, or of a string of the table (its id then its help id).
bool AnsweredYes(const CString& text, UINT helpId = 0)
{
    MessageBoxRequest box;
    box.text = text;
    box.type = MB_YESNO;
    box.helpId = helpId;
    // Anything but IDYES counts as No, which both requests turn into Keep.
    return ShowMessageBoxRequest(box) == IDYES;
}

class CWizardBoxes final : public CBoxRequests
{
protected:
    bool Ask(CUserRequest& request) override
    {
        if (auto* r = dynamic_cast<CUnusedFormTableRequest*>(&request)) {
            CString text;
            text.Format(LoadResString(IDS_FORM_ASK_DELETE_DB), r->table.c_str());
            r->answer = AnsweredYes(text) ? UnusedFormTable::Delete : UnusedFormTable::Keep;
        } else if (auto* r = dynamic_cast<CFormPageAnewRequest*>(&request)) {
            const UINT question = r->blockDamaged ? IDS_FORM_ASK_RECREATE : IDS_FORM_ASK_NEW_FILE;
            // The string id doubles as the help id; the table question above passes none, so its
            // help id is 0.
            r->answer = AnsweredYes(LoadResString(question), question) ? FormPageAnew::Write : FormPageAnew::Keep;
        } else {
            // A request of another type keeps its answer untouched.
            return false;
        }
        return true;
    }
};

} // namespace

CUserRequests& WizardBoxes()
{
    static CWizardBoxes boxes;
    return boxes;
}
