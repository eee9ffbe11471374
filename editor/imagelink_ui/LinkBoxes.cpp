/*
 * Links the image and link models to the running program. One function turns the shell's open web
 * into the SiteLinkContext the models work with; the other supplies a handler that shows a model's
 * request as a message box and writes the user's choice into the request.
 */
#include "editor/imagelink_ui/LinkBoxes.h"

#include "editor/imagelink/ImagePropertiesModel.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "ui/base/AppShell.h"

SiteLinkContext CurrentSiteLinkContext()
{
    OpenWebInfo web;
    // Without a shell the context is built from a default OpenWebInfo.
    if (IAppShell* shell = GetAppShell()) web = shell->GetOpenWeb();
    return SiteLinkContextFor(web.webFolder, web.installFolder);
}

namespace {

const char* const kOverwrite = "The file \"%s\" already exists and is different.  Overwrite this with the new file?";
const char* const kTooBig = "Image size is too big. The limits are 10000 x 10000";

int AskEditor(const CString& text, UINT type)
{
    return ShowMessageBox(text, kEditorCaption, type);
}

class CImageLinkBoxes final : public CBoxRequests
{
protected:
    bool Ask(CUserRequest& request) override
    {
        // The request's dynamic type picks the box, and the answer goes back in the request
        // itself. False means the kind is unknown here and nothing was asked.
        if (auto* r = dynamic_cast<CReplacePictureRequest*>(&request)) {
            CString question;
            question.Format(kOverwrite, r->file.c_str());
            r->answer = AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES ? ReplacePicture::Replace
                                                                                     : ReplacePicture::Keep;
        } else if (auto* r = dynamic_cast<CLinkNotPageRequest*>(&request)) {
            const int answer =
                AskEditor(LoadResString(ImageStrings::HyperlinkWarning), MB_YESNOCANCEL | MB_ICONQUESTION);
            // Yes keeps the link, No returns to change it, and Cancel gives up the whole sheet.
            r->answer = answer == IDCANCEL ? LinkNotPage::CancelSheet
                        : answer == IDYES  ? LinkNotPage::Keep
                                           : LinkNotPage::Change;
        } else if (auto* r = dynamic_cast<CPictureNotShownRequest*>(&request)) {
            r->answer = AskEditor(LoadResString(ImageStrings::CannotDisplay), MB_YESNO | MB_ICONQUESTION) == IDYES
                            ? PictureNotShown::Keep
                            : PictureNotShown::Change;
        } else if (auto* r = dynamic_cast<CPictureTooBigRequest*>(&request)) {
            // There is no way to keep the picture here: OK means choosing another, Cancel closes
            // the sheet.
            r->answer = AskEditor(kTooBig, MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL ? PictureTooBig::CancelSheet
                                                                                      : PictureTooBig::Change;
        } else {
            return false;
        }
        return true;
    }
};

} // namespace

CUserRequests& ImageLinkBoxes()
{
    // One handler, built on the first call, serves all callers; it holds no data between requests.
    static CImageLinkBoxes boxes;
    return boxes;
}
