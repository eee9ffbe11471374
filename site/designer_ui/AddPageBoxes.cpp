#include "site/designer_ui/AddPageBoxes.h"

#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "site/WebIndex.h"
#include "site/designer/PagesStrings.h"

namespace {

constexpr UINT IDS_KEEP_PACKAGE_FILE = 61551; // "... %1 ..." whether a package's file stays

// The button pressed on a Yes/No box of a text, or of a string of the table (its id then its help
// id).
int YesNoBox(const CString& text, UINT helpId = 0)
{
    MessageBoxRequest box;
    box.text = text;
    box.type = MB_YESNO;
    box.helpId = helpId;
    return ShowMessageBoxRequest(box);
}

int StringYesNoBox(UINT stringId)
{
    return YesNoBox(LoadResString(stringId), stringId);
}

class CPageBoxes final : public CBoxRequests
{
protected:
    bool Ask(CUserRequest& request) override
    {
        if (auto* r = dynamic_cast<CRemovePagesRequest*>(&request)) {
            const UINT question = r->module ? IDS_PAGES_REMOVE_MODULE : IDS_PAGES_REMOVE_PAGES;
            r->answer = StringYesNoBox(question) == IDYES ? RemovePages::Remove : RemovePages::Keep;
        } else if (auto* r = dynamic_cast<CImportedPageStyleRequest*>(&request)) {
            CString question;
            question.Format(LoadResString(IDS_PAGES_APPLY_STYLE), r->baseName.c_str(), ".html");
            // Only No keeps the page's own look.
            r->answer = YesNoBox(question) == IDNO ? ImportedPageStyle::KeepOwn : ImportedPageStyle::Apply;
        } else if (auto* r = dynamic_cast<CWizardOverwriteRequest*>(&request)) {
            // Only No leaves the pages as they are.
            r->answer =
                StringYesNoBox(IDS_PAGES_WIZARD_OVERWRITE) == IDNO ? WizardOverwrite::Skip : WizardOverwrite::Run;
        } else if (auto* r = dynamic_cast<CKeepPackageFileRequest*>(&request)) {
            CString question = LoadResString(IDS_KEEP_PACKAGE_FILE);
            question.Replace("%1", r->file);
            r->answer = YesNoBox(question) == IDYES ? PackageFile::Keep : PackageFile::Delete;
        } else {
            return false;
        }
        return true;
    }
};

class CAddPageBoxes final : public CAddPageRequests
{
public:
    void Decide(CUserRequest& request) override { m_boxes.Decide(request); }
    void TellBeforeDialog(const CUserResult& told) override { ShowUserResult(told); }

private:
    CPageBoxes m_boxes;
};

} // namespace

CAddPageRequests& AddPageBoxes()
{
    static CAddPageBoxes boxes;
    return boxes;
}
