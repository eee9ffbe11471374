// The frames designer's context menus and the commands they run: a frame's properties, inserting,
// deleting and sizing panes, making an empty pane a frame or a frame set, and the no-frames part.

#include "view/frames_ui/FramesDesigner.h"

#include <wx/menu.h>

#include "elements/frames/FrameDesignerRules.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "view/frames_ui/FrameDialogs.h"
#include "view/ui/FormsView.h"

namespace {
// The kind of content in a pane decides its menu, and no pane at all means the no-frames menu. The
// chosen id goes to RunCommand, which checks the pane again for itself, asks for any values in a
// dialog and leaves the change to the frameset element. Only a command that got through ends in
// Relayout; a cancelled dialog or a pane that does not fit returns before it, with nothing
// changed.
constexpr UINT kModifySize = 63800;
} // namespace

// The menu is never null but can be empty: without an element, or for a content kind the switch
// does not list. ShowContextMenu relies on this and tests the item count.
std::unique_ptr<wxMenu> CFramesDesigner::BuildContextMenu(CFramePane* pane) const
{
    auto menu = std::make_unique<wxMenu>();
    if (!m_pElement) return menu;
    if (!pane) {
        CFrameRootNode* root = m_pElement->GetRoot();
        // Without a root, attached is false, and the && in the Show and Hide lines then keeps root
        // from being dereferenced.
        const bool attached = root && root->GetNoFrames();
        menu->Append(ID_NOFRAMES_ADD, ToWx(LoadResString(63805)));
        menu->Append(ID_NOFRAMES_DELETE, ToWx(LoadResString(63806)));
        menu->AppendSeparator();
        menu->Append(ID_NOFRAMES_SHOW, ToWx(LoadResString(63807)));
        menu->Append(ID_NOFRAMES_HIDE, ToWx(LoadResString(63808)));
        // For example, a no-frames part that is attached but hidden leaves Delete and Show
        // enabled, with Add and Hide greyed.
        menu->Enable(ID_NOFRAMES_ADD, !attached);
        menu->Enable(ID_NOFRAMES_DELETE, attached);
        menu->Enable(ID_NOFRAMES_SHOW, attached && !root->m_bNoFramesShown);
        menu->Enable(ID_NOFRAMES_HIDE, attached && root->m_bNoFramesShown);
        return menu;
    }
    // A pane without a parent counts as orientation 0 here, as in RunCommand, so the menu texts
    // and the dialog captions agree.
    const int orientation = pane->m_pParent ? pane->m_pParent->m_nOrientation : 0;
    switch (pane->GetContent()->GetKind()) {
    case CFrameNode::EmptyKind:
        menu->Append(ID_EMPTY_CREATE_FRAME, ToWx(LoadResString(63813)));
        menu->Append(ID_EMPTY_CREATE_FRAMESET, ToWx(LoadResString(63814)));
        menu->AppendSeparator();
        menu->Append(ID_EMPTY_INSERT_BEFORE, ToWx(InsertItemText(true, orientation)));
        menu->Append(ID_EMPTY_INSERT_AFTER, ToWx(InsertItemText(false, orientation)));
        menu->AppendSeparator();
        menu->Append(ID_EMPTY_DELETE, ToWx(DeleteItemText(orientation)));
        // RunCommand repeats this test for ID_EMPTY_DELETE. The delete items of pages and frame
        // sets are not greyed.
        menu->Enable(ID_EMPTY_DELETE, IsPaneDeletable(*pane));
        menu->AppendSeparator();
        menu->Append(ID_EMPTY_MODIFY_SIZE, ToWx(LoadResString(63811)));
        break;
    case CFrameNode::PageKind:
        menu->Append(ID_FRAME_PROPERTIES, ToWx(LoadResString(63809)));
        menu->Append(ID_FRAME_INSERT_BEFORE, ToWx(InsertItemText(true, orientation)));
        menu->Append(ID_FRAME_INSERT_AFTER, ToWx(InsertItemText(false, orientation)));
        menu->AppendSeparator();
        menu->Append(ID_FRAME_DELETE, ToWx(LoadResString(63810)));
        menu->AppendSeparator();
        menu->Append(ID_FRAME_MODIFY_SIZE, ToWx(LoadResString(63811)));
        break;
    case CFrameNode::FramesetKind:
        menu->Append(ID_FRAMESET_INSERT_BEFORE, ToWx(InsertItemText(true, orientation)));
        menu->Append(ID_FRAMESET_INSERT_AFTER, ToWx(InsertItemText(false, orientation)));
        menu->Append(ID_FRAMESET_DELETE, ToWx(LoadResString(63812)));
        menu->AppendSeparator();
        menu->Append(ID_FRAMESET_MODIFY_SIZE, ToWx(LoadResString(63811)));
        break;
    default: break;
    }
    return menu;
}

// Blocks until the popup closes; wxID_NONE means that it was dismissed without a choice.
void CFramesDesigner::ShowContextMenu(CFramePane* pane, wxWindow* owner, const wxPoint& at)
{
    std::unique_ptr<wxMenu> menu = BuildContextMenu(pane);
    if (!menu->GetMenuItemCount()) return;
    const int id = owner->GetPopupMenuSelectionFromUser(*menu, at);
    if (id != wxID_NONE) RunCommand(pane, id);
}

// The pane is ignored: the whole designer is synchronized, then the page window if there is one.
void CFramesDesigner::Relayout(CFramePane*)
{
    Sync();
    if (m_pPageWindow) m_pPageWindow->Sync();
}

void CFramesDesigner::RunCommand(CFramePane* pane, int id)
{
    // The pane's own element takes the command; the designer's element serves the commands that
    // come without a pane.
    CFramesetElement* element = pane ? pane->m_pElement : m_pElement;
    if (!element) return;
    // The cast gives both arms of the conditional a common type.
    wxWindow* parent = m_pRoot ? static_cast<wxWindow*>(m_pRoot) : m_pPageWindow;
    const int orientation = pane && pane->m_pParent ? pane->m_pParent->m_nOrientation : 0;
    switch (id) {
    case ID_FRAME_PROPERTIES: {
        // The kind must be checked before the static_cast below, which does no checking of its
        // own.
        if (!pane || pane->GetContent()->GetKind() != CFrameNode::PageKind) return;
        auto* frame = static_cast<CFramePageNode*>(pane->GetContent());
        const CFrameAttributes current = frame->GetAttributes();
        CFrameDialog sheet(parent, &current, true);
        if (sheet.DoModal() != IDOK) return;
        // The results go into a fresh object, so the frame keeps its attributes until
        // EditFrameProperties is called.
        CFrameAttributes attributes;
        sheet.GetFrameAttributes(attributes);
        element->EditFrameProperties(frame, attributes);
        break;
    }
    case ID_FRAME_INSERT_BEFORE:
    case ID_FRAMESET_INSERT_BEFORE:
    case ID_EMPTY_INSERT_BEFORE:
    case ID_FRAME_INSERT_AFTER:
    case ID_FRAMESET_INSERT_AFTER:
    case ID_EMPTY_INSERT_AFTER: {
        // The new pane is placed next to this one inside the parent, so a pane without a parent
        // cannot have a neighbour inserted.
        if (!pane || !pane->m_pParent) return;
        const bool before =
            id == ID_FRAME_INSERT_BEFORE || id == ID_FRAMESET_INSERT_BEFORE || id == ID_EMPTY_INSERT_BEFORE;
        // Orientation 1 takes text 131; any other value, including the 0 of a missing parent,
        // takes 130.
        CFrameInputDlg input(parent, nullptr, InsertCaption(before, orientation), orientation == 1 ? 131 : 130);
        if (input.DoModal() != IDOK) return;
        if (before)
            element->InsertNewPaneBefore(pane->m_pParent, pane, input.GetResult());
        else
            element->InsertNewPaneAfter(pane->m_pParent, pane, input.GetResult());
        break;
    }
    case ID_FRAME_DELETE:
    case ID_FRAMESET_DELETE:
    case ID_EMPTY_DELETE: {
        if (!pane || !pane->m_pParent) return;
        if (id == ID_EMPTY_DELETE && !IsPaneDeletable(*pane)) return;
        // Deleting saves (or gives up) the frame's edits first; a cancelled or failed save keeps it.
        CFramePane* current = m_pCurrent;
        // Cleared before the call so that the designer does not hold a pointer to a pane being
        // deleted. The saved pointer goes back if DeletePane answers false.
        if (pane == m_pCurrent) m_pCurrent = nullptr;
        if (!element->DeletePane(pane->m_pParent, pane)) {
            m_pCurrent = current;
            return;
        }
        break;
    }
    case ID_FRAME_MODIFY_SIZE:
    case ID_FRAMESET_MODIFY_SIZE:
    case ID_EMPTY_MODIFY_SIZE: {
        if (!pane) return;
        // The dialog is given the pane's present entry, where the insert commands pass nullptr.
        CFrameInputDlg input(parent, &pane->m_entry, LoadResString(kModifySize), 132);
        if (input.DoModal() != IDOK) return;
        element->SetPaneSize(pane, input.GetResult());
        break;
    }
    case ID_EMPTY_CREATE_FRAME: {
        if (!pane || pane->GetContent()->GetKind() != CFrameNode::EmptyKind) return;
        CFrameDialog sheet(parent, nullptr, false);
        if (sheet.DoModal() != IDOK) return;
        CFrameAttributes attributes;
        sheet.GetFrameAttributes(attributes);
        element->ConvertToFrame(pane, attributes);
        // The pane object stays and only its content is converted. The designer is synchronized
        // before the pane is made current, and the focus comes last because GetCurrentFrameWindow
        // depends on the current pane.
        Sync();
        SetCurrentPane(pane);
        if (CPageWindow* window = GetCurrentFrameWindow()) window->SetFocus();
        break;
    }
    case ID_EMPTY_CREATE_FRAMESET: {
        if (!pane || pane->GetContent()->GetKind() != CFrameNode::EmptyKind) return;
        CInsertFramesetDialog dialog(parent);
        if (dialog.DoModal() != IDOK) return;
        // The count from the dialog is turned into the list of entries for the new frame set,
        // which takes the place of the empty content.
        element->ConvertToFrameset(pane, dialog.m_nOrientation, NewFramesetEntries(dialog.m_nCount));
        break;
    }
    // These four work on the element alone and do not look at the pane.
    case ID_NOFRAMES_ADD: element->AddNoFrames(); break;
    case ID_NOFRAMES_DELETE: element->DeleteNoFrames(); break;
    case ID_NOFRAMES_SHOW: element->ShowNoFrames(true); break;
    case ID_NOFRAMES_HIDE: element->ShowNoFrames(false); break;
    default: return;
    }
    Relayout(pane);
}
