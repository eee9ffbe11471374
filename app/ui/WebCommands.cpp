/*
 * Creates, opens and closes a web by rewriting the application object's web members and having the
 * main frame follow. RunNewWeb and RunOpenWeb share one path: CloseOpenWeb, a dialog, the folder
 * members, a data source for the data folder, and last a Go step of the main frame. An empty
 * m_webFolder stands for "no web open", so it is set only once a dialog has been accepted. The
 * helpers at the top test for the main frame on each call and do without it when there is none.
 */
#include "app/ui/WebCommands.h"

#include <wx/docview.h>

#include "app/ui/MainFrame.h"
#include "app/ui/MosswickApp.h"
#include "app/ui/NewWebFileDlg.h"
#include "app/ui/OpenWebDlg.h"
#include "app/WebDataSources.h"
#include "app/WebFolders.h"
#include "app/WebStrings.h"
#include "data/TableFiles.h"
#include "platform/core/ActiveCodePage.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"

namespace {

// Built on first use, so a reader can be installed during static initialisation whatever the order
// of the files. It holds an empty function until SetStyleNameReader fills it.
StyleNameReader& styleNameReader()
{
    static StyleNameReader reader;
    return reader;
}

// False when a document stayed open because its close question was answered Cancel.
bool closeAllDocuments(CMosswickApp& app)
{
    if (CMainFrame* frame = GetMainFrame()) return frame->CloseAllDocuments();
    wxDocManager* manager = app.GetDocManager();
    return !manager || manager->CloseDocuments(false);
}

void disableGoButtons()
{
    if (CMainFrame* frame = GetMainFrame()) frame->DisableGoButtons();
}

// The flags describe one web only; closing, creating and opening each clear them so that nothing
// carries over from the web before.
void clearPerWebFlags(CMosswickApp& app)
{
    app.m_hasDiscussionGroups = 0;
    app.m_hasOnlineStore = 0;
    app.m_hasLogonPage = 0;
}

// Go step 1 or 2. Where the step's subsystem is not in the program, the main frame stays with
// its Go commands enabled as the web's state allows.
void goSelectStyle()
{
    if (CMainFrame* frame = GetMainFrame()) {
        wxCommandEvent event;
        frame->OnGoSelectStyle(event);
    }
}

void goBuildWeb()
{
    if (CMainFrame* frame = GetMainFrame()) {
        wxCommandEvent event;
        frame->OnGoBuildWeb(event);
    }
}

// The title names the open web, or none.
void showWebInTitle(const CMosswickApp& app)
{
    if (CMainFrame* frame = GetMainFrame()) frame->ShowWebInTitle(app.m_webFolder);
}

wxWindow* dialogParent(CMosswickApp& app)
{
    if (CMainFrame* frame = GetMainFrame()) return frame;
    return app.GetTopWindow();
}

} // namespace

BOOL RegisterWebDataSource(const CString& dataFolder)
{
    if (dataFolder.IsEmpty()) return FALSE;
    // The name is derived from the folder alone, and FindWebDataSource derives it the same way, so
    // the two agree as long as both get the same folder text.
    const std::string attributes = WebDataSourceAttributes(WebDataSourceName(dataFolder), dataFolder);
    if (!ConfigDataSource(ODBC_ADD_DSN, WebDataSourceDriver(), attributes.c_str())) {
        AfxMessageBox(IDS_UNKNOWN_CREATE_DATA_SOURCE);
        return FALSE;
    }
    return TRUE;
}

BOOL FindWebDataSource(const CString& dataFolder)
{
    if (dataFolder.IsEmpty()) return FALSE;
    const CString name = WebDataSourceName(dataFolder);
    for (const CString& source : ListDataSourceNames())
        if (source == name) return TRUE;
    return FALSE;
}

BOOL CloseOpenWeb(CMosswickApp& app)
{
    if (app.m_webFolder.IsEmpty()) return TRUE;
    CString question;
    question.Format("Do you want to close %s?", RemoveTrailingSlash(app.m_webFolder).c_str());
    if (AfxMessageBox(question, MB_OKCANCEL) != IDOK) return FALSE;
    // A document's own question can still be cancelled after the web's was accepted. The members
    // are cleared only past this point, so a Cancel leaves the web open.
    if (!closeAllDocuments(app)) return FALSE;
    app.m_webFolder.Empty();
    app.m_dataFolder.Empty();
    app.m_styleName.Empty();
    app.m_webSiteName.Empty();
    app.m_homePage.Empty();
    clearPerWebFlags(app);
    // Must follow the emptying of m_webFolder, which the title is made from.
    showWebInTitle(app);
    SetActiveCodePage(CodePageOfUserLocale());
    return TRUE;
}

void RunNewWeb(CMosswickApp& app)
{
    if (!CloseOpenWeb(app)) return;
    // Done before the dialog, so cancelling it leaves no web open and the Go buttons off.
    disableGoButtons();
    CNewWebFileDlg dialog(dialogParent(app), app.m_installFolder);
    const int result = dialog.DoModal();
    if (result != IDOK) return;
    app.m_webSiteName = dialog.GetWebSiteName();
    app.m_webFolder = dialog.GetWebFolder();
    app.m_dataFolder = dialog.GetDataFolder();

    closeAllDocuments(app);
    showWebInTitle(app);
    app.m_styleName.Empty();
    // The web keeps the code page its name was typed in, wherever it is opened later.
    WriteWebCodePage(app.m_webFolder, ActiveCodePage());
    WriteWebSiteName(app.m_webFolder, app.m_webSiteName);
    clearPerWebFlags(app);
    ShowUserResult(CopyWebTemplate(app.m_installFolder, app.m_webFolder));
    if (!RegisterWebDataSource(app.m_dataFolder)) {
        AfxMessageBox(IDS_CANT_CREATE_DATA_SOURCE);
        return;
    }
    // Registration reported success; the list is read back to make sure the source can be found by
    // name before the web is used.
    if (!FindWebDataSource(app.m_dataFolder)) {
        AfxMessageBox(IDS_CANT_FIND_DATA_SOURCE);
        return;
    }
    goSelectStyle();
}

void RunOpenWeb(CMosswickApp& app)
{
    if (!CloseOpenWeb(app)) return;
    disableGoButtons();
    COpenWebDlg dialog(dialogParent(app), app.m_installFolder, app.m_webFolder);
    const int result = dialog.DoModal();
    const CString line = dialog.GetSelectedWeb();
    if (result != IDOK || line.IsEmpty()) return;

    closeAllDocuments(app);
    // The chosen line is a path below the install folder. With "/opt/w" and "shop" this gives
    // "/opt/w/shop/"; the closing slash is needed because "db/" and "default.sty" are appended
    // directly.
    app.m_webFolder = AddTrailingSlash(AddTrailingSlash(app.m_installFolder) + line);
    showWebInTitle(app);
    app.m_dataFolder = app.m_webFolder + "db/";
    EnsureDataFolder(app.m_dataFolder);
    // What saves killed half-way left behind (a crash, a power cut) goes before anything reads
    // the web's folders.
    RemoveStaleSaveFiles(app.m_webFolder);
    RecoverTableReplacements(app.m_dataFolder);
    clearPerWebFlags(app);
    // Set before the site name is read, as the name was stored under the web's own code page.
    SetActiveCodePage(ReadWebCodePage(app.m_webFolder));
    app.m_webSiteName = ReadWebSiteName(app.m_webFolder);

    // Registers only when the source is not listed yet; opening a known web skips the second call.
    if (!FindWebDataSource(app.m_dataFolder) && !RegisterWebDataSource(app.m_dataFolder)) {
        AfxMessageBox(IDS_CANT_FIND_CREATE_DATA_SOURCE);
        return;
    }
    const CString style = app.m_webFolder + "default.sty";
    if (!IsFileReadable(style)) {
        AfxMessageBox(IDS_DEFINE_DEFAULT_STYLE);
        goSelectStyle();
        return;
    }
    app.m_styleName.Empty();
    // Calling an empty std::function throws, hence the test; without a reader the style name stays
    // empty.
    if (styleNameReader()) app.m_styleName = styleNameReader()(style);
    goBuildWeb();
}

StyleNameReader SetStyleNameReader(StyleNameReader reader)
{
    // The old reader is moved out first, since the assignment below would destroy it.
    StyleNameReader previous = std::move(styleNameReader());
    styleNameReader() = std::move(reader);
    return previous;
}
