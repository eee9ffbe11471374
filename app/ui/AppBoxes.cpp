#include "app/ui/AppBoxes.h"

#include "app/InstallFolder.h"
#include "app/WebFolders.h"
#include "app/WebStrings.h"
#include "platform/core/MessageBox.h"

namespace {

class CAppBoxes final : public CBoxRequests
{
protected:
    bool Ask(CUserRequest& request) override
    {
        if (auto* r = dynamic_cast<CInstallFolderSearchRequest*>(&request)) {
            // Why the folder is needed was told before: the folder dialog that follows is where
            // the user may give up.
            r->answer = InstallFolderSearch::Locate;
        } else if (auto* r = dynamic_cast<CRemoveWebRequest*>(&request)) {
            r->answer = AfxMessageBox(IDS_CONFIRM_DELETE_WEB, MB_OKCANCEL | MB_ICONQUESTION) == IDOK ? RemoveWeb::Remove
                                                                                                     : RemoveWeb::Keep;
        } else {
            return false;
        }
        return true;
    }
};

} // namespace

CUserRequests& AppBoxes()
{
    static CAppBoxes boxes;
    return boxes;
}
