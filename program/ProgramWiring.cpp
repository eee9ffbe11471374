#include "program/ProgramWiring.h"

#include "app/GoSteps.h"
#include "app/ui/MosswickApp.h"
#include "app/ui/WebCommands.h"
#include "app/ui/MultiDocTemplate.h"
#include "app/ui/WelcomeDlg.h"
#include "data/ui/DataUi.h"
#include "editor/frame_ui/EditorCommands.h"
#include "editor/frame_ui/EditorFrame.h"
#include "platform/core/MessageBox.h"
#include "platform/core/UserPrompt.h"
#include "platform/publish/HostRules.h"
#include "platform/publish/PublishDll.h"
#include "site/designer/WebRebuild.h"
#include "site/designer_ui/DesignWebFView.h"
#include "site/designer_ui/DesignerUi.h"
#include "site/gallery_ui/SplitterFrameStyle.h"
#include "site/styles/StyleFile.h"
#include "site/styles_ui/BannerTextProperties.h"
#include "site/tree_ui/BrowseWebDlg.h"
#include "store/ui/StoreDataSheet.h"
#include "store/ui/StoreWizard.h"
#include "ui/base/AppHooks.h"
#include "view/ui/FormsView.h"

void WireProgram()
{
    // One line per Go step whose window is built; a step without a line stays disabled.
    GoStepFactory selectStyle;
    selectStyle.makeFrame = [] { return new CSplitterFrameStyle; };
    RegisterGoStep(GoStep::SelectStyle, selectStyle);
    GoStepFactory buildWeb;
    buildWeb.makeView = [] { return new CDesignWebFView; };
    RegisterGoStep(GoStep::BuildWeb, buildWeb);
    GoStepFactory defineData;
    defineData.run = [] {
        if (CMosswickApp* app = GetMosswickApp()) RunDefineData(app->GetTopWindow(), app->m_webFolder);
    };
    RegisterGoStep(GoStep::DefineData, defineData);
    // The page editor: its page document in the editor frame, which builds its panes around the
    // page view.
    RegisterGoStep(GoStep::PreviewWeb, {.makeDocument = [] { return new CFormsDoc; },
                                        .makeFrame = [] { return new CEditorFrame; },
                                        .makeView = [] { return new CFormsView; },
                                        .run = {}});
    CFormsView::SetFrameMaker([](wxDocument* doc, CFormsView* view) -> wxWindow* {
        wxFrame* frame = CMultiDocTemplate::CreateFrameFor(doc, view);
        auto* editor = wxDynamicCast(frame, CEditorFrame);
        if (!editor) {
            if (frame) frame->Destroy();
            return nullptr;
        }
        view->SetFrame(frame);
        wxWindow* content = editor->CreateClient(view, CWebTreeSetup::FromApp());
        if (auto* page = wxDynamicCast(doc, CFormsDoc))
            page->SetCloseQuestion([editor] { return ShowUserResult(editor->Session().CanClose()); });
        frame->Show();
        return content;
    });
    // The editor's page window answers the page-view commands.
    CFormsView::SetWindowMade([](CPageWindow& window) { AttachEditorCommands(window); });
    // The publishing library does all of the publishing, its dialogs and messages included; the
    // empty caption gives its windows the program's name.
    GoStepFactory publishWeb;
    publishWeb.run = [] {
        if (CMosswickApp* app = GetMosswickApp()) {
            // Pages the index marks as unbuilt would go out raw.
            BuildMarkedPagesOfWeb(app->m_webFolder, app->m_installFolder, app->m_styleName);
            if (WebHasScriptPages(app->m_webFolder) &&
                AfxMessageBox(ScriptPagesPublishNotice(), MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
                return;
            DLL_PUBLISH_Publish(app->m_installFolder, app->m_webFolder, app->m_webSiteName, "");
        }
    };
    RegisterGoStep(GoStep::PublishWeb, publishWeb);

    // The designer's Data command on an Online Store page.
    SetStoreDataRunner(
        [](wxWindow* parent, const CString& webFolder) { return RunStoreDataDefinition(parent, webFolder); });
    SetStoreWizardRunner([](wxWindow* parent, const CString& webFolder) { return RunStoreWizard(parent, webFolder); });

    SetBuildMarkedPagesHook([](const CString& webFolder, const CString& installFolder, const CString& styleName) {
        ShowUserResult(BuildMarkedPages(webFolder, installFolder, styleName, nullptr).told);
    });

    // The application's banner text command draws on an image of the installation's styles.
    SetEditBannerTextHook(
        [](wxWindow* owner, const CString& installFolder) { RunEditBannerText(owner, installFolder); });

    // Every Browse Web... button picks from the open web's page tree.
    SetWebPagePicker(&RunBrowseWebDlg);

    // The editor's Run Designer Tutorial asks the Welcome dialog whether to start.
    SetWelcomeDialogRunner([](wxWindow* parent) {
        CWelcomeDlg dialog(parent);
        return dialog.DoModal() != 0 && dialog.m_tutorialChosen;
    });

    SetStyleNameReader([](const CString& styleFile) {
        char name[kStyleValueSize] = {};
        CStyleFile style(styleFile, 0);
        style.GetName(name);
        return CString(name);
    });
}
