/*
 * Connects the page view's dialog hooks to the editor's own dialogs. A typical hook copies the
 * command's values into a dialog model, runs the dialog over the active editor frame, and copies
 * the model back only when the dialog was accepted. Hooks that edit an element already on the page
 * take the view as well, so that the change goes into its undo history and the page is laid out
 * again. After the groups of hooks are set, the dialog hooks are wrapped so that text is exchanged
 * as UTF-8 while they run; that wrapping has to follow the assignments.
 */
#include "editor/frame_ui/EditorDialogHooks.h"

#include "editor/imagelink_ui/LinkDialogs.h"
#include "editor/imagelink/SiteLinks.h"
#include "platform/core/UserPrompt.h"
#include "view/frames_ui/FrameDialogs.h"

#include <memory>

#include <wx/app.h>

#include "editor/dialogs/AppletModel.h"
#include "editor/dialogs_ui/EditorDialogs.h"
#include "editor/dialogs/SmallElementModels.h"
#include "editor/dialogs/TableSheetModel.h"
#include "editor/formdialogs_ui/FormFieldDialogs.h"
#include "editor/formdialogs/FormPropertiesModel.h"
#include "editor/formdialogs_ui/FormPropertiesSheet.h"
#include "editor/formdialogs/InsertOrderModel.h"
#include "editor/formdialogs_ui/InsertOrderWizard.h"
#include "editor/formdialogs/ListBoxModel.h"
#include "editor/frame_ui/EditorBoxes.h"
#include "editor/frame_ui/EditorFrame.h"
#include "editor/imagelink/ImagePropertiesModel.h"
#include "editor/imagelink_ui/ImagePropertySheet.h"
#include "editor/imagelink_ui/LinkDialogs.h"
#include "editor/imagelink/LinkModels.h"
#include "elements/Image.h"
#include "elements/Inline.h"
#include "elements/UndoHistory.h"
#include "ui/base/AppShell.h"
#include "view/insert/InsertCommands.h"
#include "ui/base/DataExchange.h"
#include "view/insert/ViewDialogHooks.h"
#include "view/ui/FormsView.h"

// The active frame is looked up on every call, because the hooks outlive any one frame. The result
// is null when there is neither an active editor nor an application object.
wxWindow* EditorDialogParent()
{
    wxWindow* editor = CEditorFrame::GetActive();
    return editor ? editor : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
}

namespace {

// Each step may be missing: without an active frame or its page window the answer is null. The
// pointer refers to the page the view holds, so use it for the dialog at hand and don't store it.
CHTMLDoc* EditorPage()
{
    CEditorFrame* editor = CEditorFrame::GetActive();
    CPageWindow* window = editor ? editor->GetPageWindow() : nullptr;
    return window ? &window->GetView().GetPage() : nullptr;
}

// The hooks that answer bool share one contract: false means the dialog was not accepted and the
// caller's values are untouched, true means they hold the dialog's result.
void ConnectElementDialogs(CViewDialogHooks& hooks)
{
    hooks.comment = [](CString& text) {
        CCommentModel model;
        model.m_strText = text;
        if (!RunCommentDialog(EditorDialogParent(), model)) return false;
        text = model.m_strText;
        return true;
    };
    hooks.tagname = [](CString& text) {
        CTagnameModel model;
        model.m_strText = text;
        if (!RunTagnameDialog(EditorDialogParent(), model)) return false;
        text = model.m_strText;
        return true;
    };
    hooks.anchor = [](CString& name) {
        CAnchorModel model;
        model.m_strName = name;
        // The model gets the page as well as the name; the pointer is null when no page window is
        // active.
        model.m_pPage = EditorPage();
        if (!RunAnchorDialog(EditorDialogParent(), model)) return false;
        name = model.m_strName;
        return true;
    };
    hooks.horRule = [](CHorRuleValues& values) {
        CHorRuleModel model;
        model.m_record.m_strAlign = values.m_strAlign;
        // The record stores the opposite of the command's flag, so it is turned round here and
        // again on the way back: shading on gives 0, and 0 read back gives shading on.
        model.m_record.m_bNoShade = values.m_bShading ? 0 : 1;
        model.m_record.m_bPercent = values.m_bPercent ? 1 : 0;
        model.m_record.m_nHeight = values.m_nHeight;
        model.m_record.m_nWidth = values.m_nWidth;
        if (!RunHorRuleDialog(EditorDialogParent(), model)) return false;
        values.m_strAlign = model.m_record.m_strAlign;
        values.m_bShading = model.m_record.m_bNoShade == 0;
        values.m_bPercent = model.m_record.m_bPercent != 0;
        values.m_nHeight = model.m_record.m_nHeight;
        values.m_nWidth = model.m_record.m_nWidth;
        return true;
    };
    // The dialog starts from the model's own defaults; what the caller passes in is not read, only
    // overwritten on acceptance.
    hooks.insertTable = [](CTableAttributes& attributes) {
        CInsertTableModel model;
        if (!RunInsertTableDialog(EditorDialogParent(), model)) return false;
        // This replaces the whole attribute record, so the row and column counts, which the model
        // keeps apart, must be copied after it or they would be overwritten.
        attributes = model.m_table;
        attributes.m_nRows = model.m_nRows;
        attributes.m_nColumns = model.m_nColumns;
        return true;
    };
    hooks.tableProperties = [](CPageView& view, CTable1& table) {
        CTableSheetModel model;
        // A table the model can't load shows no dialog.
        if (!model.Load(table)) return;
        // The model needs the undo history and its owning view before the dialog runs, since this
        // hook applies nothing itself afterwards. It only lays the view out again once the dialog
        // is accepted.
        model.m_pHistory = &view.GetUndoHistory();
        model.m_pOwner = &view;
        if (RunTablePropertiesDialog(EditorDialogParent(), model)) view.RelayoutKeepCaret();
    };
}

void ConnectFormDialogs(CViewDialogHooks& hooks)
{
    hooks.textBox = [](CTextBoxValues& values) {
        CTextBoxModel model;
        model.m_strName = values.m_strName;
        model.m_strValue = values.m_strValue;
        model.SetType(values.m_nType);
        // Widths of 0 or below count as not given and leave the model's default in place.
        if (values.m_nWidth > 0) model.m_nWidth = values.m_nWidth;
        // The model has one length field for two meanings: lines for a multiple-line box, maximum
        // characters otherwise. A multiple-line box with 4 lines puts 4 in it, and a maximum
        // length of 0 leaves the default.
        const int length = values.m_nType == CTextBoxValues::MultipleLine ? values.m_nLines : values.m_nMaxLength;
        if (length > 0) model.m_nLength = length;
        if (!RunTextBoxDialog(EditorDialogParent(), model)) return false;
        values.m_strName = model.m_strName;
        values.m_strValue = model.m_strValue;
        values.m_nType = model.m_nType;
        values.m_nWidth = model.m_nWidth;
        // The type may have changed in the dialog, so the model's type decides which value the
        // length goes back to. The other one keeps what the caller had: a box turned from single
        // to multiple-line with length 6 gets 6 lines and its old maximum length.
        if (model.IsMultiLine())
            values.m_nLines = model.m_nLength;
        else
            values.m_nMaxLength = model.m_nLength;
        return true;
    };
    // Check box and radio button share one body. The outer lambda returns a hook that holds the
    // flag by value, so the hook stays valid after this function has returned.
    auto toggle = [](bool radio) {
        return [radio](CToggleValues& values) {
            CToggleFieldModel model(radio);
            model.m_strName = values.m_strName;
            model.m_strValue = values.m_strValue;
            model.m_bChecked = values.m_bChecked;
            const bool ok = radio ? RunRadioButtonDialog(EditorDialogParent(), model)
                                  : RunCheckBoxDialog(EditorDialogParent(), model);
            if (!ok) return false;
            values.m_strName = model.m_strName;
            values.m_strValue = model.m_strValue;
            values.m_bChecked = model.m_bChecked;
            return true;
        };
    };
    hooks.checkBox = toggle(false);
    hooks.radioButton = toggle(true);
    hooks.button = [](CButtonValues& values) {
        CButtonFieldModel model;
        model.m_strName = values.m_strName;
        model.m_strLabel = values.m_strLabel;
        // Kind 1 is the submit button. Any other kind reads back as not submit.
        model.m_nKind = values.m_bSubmit ? 1 : 0;
        if (!RunButtonDialog(EditorDialogParent(), model)) return false;
        values.m_strName = model.m_strName;
        values.m_strLabel = model.m_strLabel;
        values.m_bSubmit = model.m_nKind == 1;
        return true;
    };
    hooks.listBox = [](CListBoxValues& values) {
        CListBoxModel model;
        model.m_strName = values.m_strName;
        model.m_bListBox = values.m_bListBox ? 1 : 0;
        model.m_nHeight = values.m_nHeight;
        model.m_bMultiple = values.m_bMultiple ? 1 : 0;
        // The model's items carry no has-value flag, so an option without a value is passed with
        // an empty one.
        for (const COptionDefinition& option : values.m_items)
            model.m_items.emplace_back(option.m_bSelected, option.m_strText,
                                       option.m_bHasValue ? option.m_strValue : CString());
        if (!RunListBoxDialog(EditorDialogParent(), model)) return false;
        values.m_strName = model.m_strName;
        values.m_bListBox = model.m_bListBox != 0;
        values.m_nHeight = model.m_nHeight;
        values.m_bMultiple = model.m_bMultiple != 0;
        // The list is rebuilt from the model instead of matched item by item, because the dialog
        // may have added, removed or reordered options. Clearing waits until the dialog is
        // accepted, so cancelling keeps the old list.
        values.m_items.clear();
        for (const CListBoxItem& item : model.m_items) {
            COptionDefinition option;
            option.m_strText = item.m_strName;
            option.m_bSelected = item.m_bSelected;
            // An empty value reads back as no value at all, so an option that came in with an
            // empty value of its own leaves without one.
            option.m_bHasValue = !item.m_strValue.IsEmpty();
            option.m_strValue = item.m_strValue;
            values.m_items.push_back(option);
        }
        return true;
    };
}

void ConnectFormSheet(CViewDialogHooks& hooks)
{
    // The form is not on the page yet, so the settings are applied directly, without a
    // transaction. Loading from null starts the model without an existing form.
    hooks.newForm = [](CForm& form) {
        CFormPropertiesModel model;
        model.LoadFrom(nullptr);
        if (!RunFormPropertiesDialog(EditorDialogParent(), model)) return false;
        model.ApplyTo(form);
        return true;
    };
    hooks.formProperties = [](CPageView& view, CForm& form) {
        CFormPropertiesModel model;
        model.LoadFrom(&form);
        if (!RunFormPropertiesDialog(EditorDialogParent(), model)) return;
        {
            // The braces end the transaction before the layout runs, so the layout sees the
            // finished edit. Both the transaction and the model's changes are skipped when the
            // dialog is not accepted.
            CViewEditTransaction transaction(view, true);
            model.Apply(form, &transaction);
        }
        view.RelayoutKeepCaret();
    };
}

void ConnectLinkDialogs(CViewDialogHooks& hooks)
{
    hooks.hyperlink = [](CHyperlinkValues& values) {
        // An empty address means there is no link yet. The model then gets null in place of a
        // link, and its second argument is true only if the selection is empty too; with an
        // existing link that argument is always false.
        const bool existing = !values.m_link.m_strHref.IsEmpty();
        CHyperlinkSheetModel model(existing ? &values.m_link : nullptr, values.m_bSelectionEmpty && !existing);
        if (!RunHyperlinkSheet(EditorDialogParent(), model)) return false;
        // GetLink writes the link into the caller's values, and its result goes to the user. The
        // anchor text is fetched separately, as it is not part of the link.
        ShowUserResult(model.GetLink(&values.m_link, CurrentSiteLinkContext(), ImageLinkBoxes()));
        values.m_strAnchorText = model.GetAnchorText();
        return true;
    };
    hooks.image = [](CImageValues& values) {
        // The sheet starts from the image and the link it is in, as the command found them.
        std::unique_ptr<CImage> image;
        // Temporary elements stand in for those on the page. An empty source or link leaves the
        // pointer null, which tells the model there is none. Both are declared before the model,
        // so they outlive it and its use of the raw pointers.
        if (!values.m_attributes.m_strSrc.IsEmpty()) image = std::make_unique<CImage>(values.m_attributes);
        std::unique_ptr<CAnchor> anchor;
        if (!values.m_strLink.IsEmpty()) anchor = std::make_unique<CAnchor>(values.m_strLink, values.m_strTarget);
        CImagePropertiesModel model(image.get(), anchor.get());
        if (!RunImagePropertiesDialog(EditorDialogParent(), model)) return false;
        // Attributes, link address and target are all written by this one call, with the site
        // context and the message boxes passed along for any questions on the way.
        ShowUserResult(model.GetAttributes(values.m_attributes, values.m_strLink, values.m_strTarget,
                                           CurrentSiteLinkContext(), ImageLinkBoxes()));
        return true;
    };
}

void ConnectAppletDialogs(CViewDialogHooks& hooks)
{
    // Both applet hooks copy this lambda, as they outlive the function. It asks the shell each
    // time, so the folder follows the web that is open when the dialog starts; without a shell it
    // is empty.
    auto siteFolder = [] {
        IAppShell* shell = GetAppShell();
        return shell ? shell->GetOpenWeb().webFolder : CString();
    };
    hooks.insertApplet = [siteFolder](CPageView& view) {
        CAppletModel model;
        model.m_strSiteFolder = siteFolder();
        if (!RunJavaAppletDialog(EditorDialogParent(), model)) return;
        // The new applet goes in at the view's insertion point through InsertInline, which is why
        // this hook opens no transaction and does no layout of its own.
        InsertInline(view, model.MakeApplet());
    };
    hooks.appletProperties = [siteFolder](CPageView& view, CApplet& applet) {
        CAppletModel model;
        model.LoadFrom(applet);
        model.m_strSiteFolder = siteFolder();
        if (!RunJavaAppletDialog(EditorDialogParent(), model)) return;
        {
            // The transaction closes at the end of the braces, before the view is laid out again,
            // as for the form's properties.
            CViewEditTransaction transaction(view, true);
            model.Apply(applet, &transaction);
        }
        view.RelayoutKeepCaret();
    };
}

void ConnectStoreDialogs(CViewDialogHooks& hooks)
{
    hooks.orderButton = [](COrderButtonValues& values) {
        IAppShell* shell = GetAppShell();
        // The order wizard needs the open web's folder and name, so without a shell the hook
        // answers false and shows nothing.
        if (!shell) return false;
        const OpenWebInfo web = shell->GetOpenWeb();
        CInsertOrderModel model(web.webFolder);
        // The settings file is worked out from the web's folder and name, and the source text is
        // the path of the page that asked. Both are set before the wizard runs.
        model.m_strSettingsFile = CInsertOrderModel::SettingsFile(web.webFolder, web.webName);
        model.SetSourceText(values.m_strPagePath);
        if (!RunInsertOrderDialog(EditorDialogParent(), model)) return false;
        // The wizard's whole result is this HTML; inserting it is left to the command that called
        // the hook.
        values.m_strHtml = model.GetHtml();
        return true;
    };
}

} // namespace

namespace {
// The frame properties sheet's first page is the editor's URL page.
class CEditorFrameUrlPage : public CFrameUrlPage
{
public:
    explicit CEditorFrameUrlPage(const CString& source)
        : m_model(true, !source.IsEmpty(), source, "*.htm", CString(), false, true), m_page(m_model)
    {
    }
    // The sheet gets a reference to a member, so the page lives exactly as long as this object and
    // must not be deleted by the sheet.
    CPropertyPage& Page() override { return m_page; }
    // Reads the model, so it gives the link as last transferred from the page's controls.
    CString GetLocation() override { return m_model.m_strLink; }
    CString MakeSiteRelative(const CString& location) override
    {
        // The conversion changes its argument in place, so it works on a copy and the caller's
        // location stays as it was.
        CString link = location;
        ShowUserResult(MakeSiteRelativeLink(link, CurrentSiteLinkContext(), ImageLinkBoxes()));
        return link;
    }

private:
    // Must stay declared before the page: members are built in this order and the page is
    // constructed from the model. Destruction runs the other way, so the page goes first.
    CUrlPageModel m_model;
    CURLPage m_page;
};
} // namespace

namespace {
// A dialog over the page's elements exchanges their text, which is UTF-8 (docs/characters.md).
template <typename R, typename... A> std::function<R(A...)> OverPageText(std::function<R(A...)> hook)
{
    // An unset hook is handed back unset. Wrapping it would make it look connected, and calling it
    // would then throw std::bad_function_call.
    if (!hook) return hook;
    return [hook = std::move(hook)](A... args) -> R {
        // The exchange object lives for the length of the call, so the UTF-8 mode covers the
        // dialog and the copying on both sides of it, and ends on every way out, exceptions
        // included.
        CUtf8TextExchange utf8;
        // Reference parameters such as CString& are forwarded as references, so what the hook
        // writes reaches the caller.
        return hook(std::forward<A>(args)...);
    };
}

// Replaces each hook listed with its wrapped form. A new dialog hook that exchanges page text has
// to be added here as well as in its connecting function. One assigned again later loses the
// wrapper.
void ExchangePageText(CViewDialogHooks& hooks)
{
    hooks.textBox = OverPageText(std::move(hooks.textBox));
    hooks.checkBox = OverPageText(std::move(hooks.checkBox));
    hooks.radioButton = OverPageText(std::move(hooks.radioButton));
    hooks.listBox = OverPageText(std::move(hooks.listBox));
    hooks.button = OverPageText(std::move(hooks.button));
    hooks.comment = OverPageText(std::move(hooks.comment));
    hooks.tagname = OverPageText(std::move(hooks.tagname));
    hooks.anchor = OverPageText(std::move(hooks.anchor));
    hooks.hyperlink = OverPageText(std::move(hooks.hyperlink));
    hooks.form = OverPageText(std::move(hooks.form));
    hooks.newForm = OverPageText(std::move(hooks.newForm));
    hooks.formProperties = OverPageText(std::move(hooks.formProperties));
    hooks.insertTable = OverPageText(std::move(hooks.insertTable));
    hooks.horRule = OverPageText(std::move(hooks.horRule));
    hooks.image = OverPageText(std::move(hooks.image));
    hooks.tableProperties = OverPageText(std::move(hooks.tableProperties));
    hooks.appletProperties = OverPageText(std::move(hooks.appletProperties));
    hooks.insertApplet = OverPageText(std::move(hooks.insertApplet));
    hooks.orderButton = OverPageText(std::move(hooks.orderButton));
}
} // namespace

void ConnectEditorDialogs()
{
    // The frame properties sheet asks this maker for its first page; each call makes a new page
    // that the caller owns.
    SetFrameUrlPageMaker([](const CString& source) { return std::make_unique<CEditorFrameUrlPage>(source); });
    CViewDialogHooks& hooks = ViewDialogHooks();
    ConnectElementDialogs(hooks);
    ConnectFormDialogs(hooks);
    ConnectFormSheet(hooks);
    ConnectLinkDialogs(hooks);
    ConnectStoreDialogs(hooks);
    ConnectAppletDialogs(hooks);
    // Has to come after the connecting functions above, since it wraps what they assigned. The
    // hooks set below stay unwrapped.
    ExchangePageText(hooks);
    hooks.tell = [](const CUserResult& told) { ShowUserResult(told); };
    // The hooks keep a plain pointer, so the boxes object must last as long as they are in use.
    hooks.requests = &EditorBoxes();
    // The view passed in is ignored: the path is that of the active editor's session, and empty
    // when no editor is active.
    hooks.pagePath = [](const CPageView&) {
        CEditorFrame* editor = CEditorFrame::GetActive();
        return editor ? editor->Session().GetPathName() : CString();
    };
}
