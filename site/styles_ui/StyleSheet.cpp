/*
 * Builds the five-page sheet and carries a style from loading to saving. DoModal and Open both go
 * through LoadForEditing, which fills m_model when an existing style is edited; the pages then
 * change that shared model in place. OK collects the pages' values, settles a name clash with the
 * gallery and hands the model to SaveStyle. The caller sets the model's editing flag and name, and
 * the gallery list if wanted, after construction and before opening.
 */
#include "site/styles_ui/StyleSheet.h"

#include <wx/filedlg.h>
#include <wx/listctrl.h>

#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "site/styles/StyleStrings.h"

namespace {

// The folder of the last image imported into any style since the program started.
CString& LastImageFolder()
{
    static CString folder = ".";
    return folder;
}

} // namespace

CStyleSheet::CStyleSheet(UINT captionId, wxWindow* parent, UINT selectPage, const CString& stylesFolder)
    : CStyleSheet(LoadResString(captionId), parent, selectPage, stylesFolder)
{
}

CStyleSheet::CStyleSheet(const char* caption, wxWindow* parent, UINT selectPage, const CString& stylesFolder)
    : CNoApplyPropertySheet(caption, parent, selectPage), m_model(stylesFolder), m_general(*this), m_banners(*this),
      m_images(*this), m_colors(*this), m_options(*this)
{
    // The order of the AddPage calls fixes the page indexes: SetActivePage(0) in OnOK means Style,
    // and SaveStyle's result.page counts the same way.
    m_general.SetCaption("Style");
    m_banners.SetCaption("Banners");
    m_images.SetCaption("Images");
    m_colors.SetCaption("Colors");
    m_options.SetCaption("Options");
    AddPage(&m_general);
    AddPage(&m_banners);
    AddPage(&m_images);
    AddPage(&m_colors);
    AddPage(&m_options);
    InitDefaults();
}

// Clears the gallery list as well, so a caller that wants the overwrite question sets
// m_pGalleryList after this call.
void CStyleSheet::InitDefaults()
{
    m_bOkOnly = 0;
    m_pGalleryList = nullptr;
    m_model.InitDefaults();
}

bool CStyleSheet::LoadForEditing()
{
    // A new style has nothing to read. m_loaded keeps a second call from reading the style again
    // over edits already made in the model.
    if (m_loaded || !m_model.m_bEditing) return true;
    m_model.m_strOldName = m_model.m_strName;
    CString error;
    std::vector<CString> warnings;
    if (!m_model.LoadStyle(m_model.m_strOldName, error, &warnings)) {
        AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Warnings are joined into one message with blank lines between them and do not stop the sheet
    // from opening.
    if (!warnings.empty()) {
        CString text;
        for (const CString& w : warnings)
            text += (text.IsEmpty() ? "" : "\n\n") + w;
        AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
    }
    m_loaded = true;
    return true;
}

int CStyleSheet::DoModal()
{
    if (!LoadForEditing()) return IDCANCEL;
    return CNoApplyPropertySheet::DoModal();
}

bool CStyleSheet::Open()
{
    return LoadForEditing() && CreateSheetWindow();
}

void CStyleSheet::ShowNameInTitle(const CString& name)
{
    CString title = GetCaption();
    // The first dash ends the fixed part, and the space before it goes too: in "New Style Sheet -
    // Ocean" the dash is at 16, so Left(15) keeps "New Style Sheet". Dashes in the name do no
    // harm, but the caption itself must have none.
    const int dash = title.Find('-');
    if (dash > 0) title = title.Left(dash - 1);
    SetCaption(title + " - " + name);
}

BOOL CStyleSheet::OnCommand(int id)
{
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    return CNoApplyPropertySheet::OnCommand(id);
}

void CStyleSheet::OnOK()
{
    CPropertyPage* active = GetActivePage();
    if (active && !active->OnKillActive()) return;
    // A page without a window was never built and has no controls to read; the model still holds
    // its values.
    for (int i = 0; i < GetPageCount(); ++i)
        if (CPropertyPage* page = GetPage(i); page && page->GetWnd()) page->OnOK();

    if (m_pGalleryList) {
        CString name = m_model.m_strName;
        name.Trim();
        // A blank name is looked up, and shown in the question, as "untitled". No closes the sheet
        // without saving; Cancel returns to the Style page.
        if (m_pGalleryList->FindItem(-1, ToWx(name)) >= 0 ||
            (name.IsEmpty() && m_pGalleryList->FindItem(-1, "untitled") >= 0)) {
            CString question;
            question.Format(LoadResString(IDS_STYLE_OVERWRITE), name.IsEmpty() ? "untitled" : name.c_str());
            const int answer = AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION);
            if (answer == IDNO) {
                EndDialog(IDCANCEL);
                return;
            }
            if (answer != IDYES) {
                SetActivePage(0);
                return;
            }
        }
    }

    const StyleSaveResult result = m_model.SaveStyle();
    if (result.code == StyleSave::Saved) {
        EndDialog(IDOK);
        return;
    }
    AfxMessageBox(result.code == StyleSave::Refused ? result.message
                                                    : CString(LoadResString(IDS_STYLE_IMAGES_NOT_IMPORTED)),
                  MB_OK | MB_ICONEXCLAMATION);
    if (result.page >= 0) SetActivePage(result.page);
}

CString CStyleSheet::ImportStyleImage(const char* kind)
{
    if (m_model.m_bEditing) {
        CString warning;
        warning.Format(LoadResString(IDS_STYLE_REPLACE_IMAGE), kind);
        if (AfxMessageBox(warning, MB_YESNO | MB_ICONQUESTION) != IDYES) return CString();
    }
    CString title;
    title.Format("Style - Import %s Image", kind);
    wxFileDialog dialog(this, ToWx(title), ToWx(LastImageFolder()), wxString(),
                        "GIF Image File(*.GIF)|*.gif;*.GIF|JPEG Image File(*.JPG)|*.jpg;*.JPG;*.jpeg;*.JPEG",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return CString();
    const CString path = PathFromWx(dialog.GetPath());
    CString ext = ExtensionOf(path);
    ext.MakeLower();
    // The dialog's filter does not stop a typed name of another type, so the extension is checked
    // again, in lower case.
    if (ext != ".gif" && ext != ".jpeg" && ext != ".jpg") {
        AfxMessageBox(IDS_STYLE_IMAGE_TYPE, MB_OK | MB_ICONEXCLAMATION);
        return CString();
    }
    // Reached by accepted files alone: a cancelled or refused choice leaves the remembered folder
    // as it was.
    LastImageFolder() = FolderOf(path);
    return path;
}
