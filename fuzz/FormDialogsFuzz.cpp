// A page's form fields and forms, each opened in its property dialog's model and given back
// unchanged-or-edited as one undo step, as the editor's property commands do; undoing every step
// must give back the page as it was written before, byte for byte. The second input part is a
// settings file of the order button, whose values go into the order control's HTML: no value
// may end an attribute early there.

#include <memory>
#include <string>
#include <vector>

#include "editor/formdialogs/FormFieldModels.h"
#include "editor/formdialogs/FormPropertiesModel.h"
#include "editor/formdialogs/InsertOrderModel.h"
#include "editor/formdialogs/ListBoxModel.h"
#include "editor/formdialogs/UndoStep.h"
#include "elements/EditTransaction.h"
#include "elements/ElementTypes.h"
#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "elements/form/Form.h"
#include "elements/form/FormElementFactory.h"
#include "fuzz/FuzzSupport.h"

namespace {

void Collect(CComposite& container, std::vector<CHtmlNode*>& out)
{
    for (CHtmlNode* child : container.GetChildren()) {
        if (child->IsType(ElementType::FormControl) || child->IsType(ElementType::Form)) out.push_back(child);
        if (child->IsType(ElementType::Composite)) Collect(*static_cast<CComposite*>(child), out);
    }
}

std::string Write(CHTMLDoc& page)
{
    CMemoryHtmlFormatter out;
    page.WriteHtml(out);
    return out.Take();
}

// Opens the node's dialog model, changes what the user could change, and applies it.
void EditNode(CHtmlNode* node, CEditTransaction& transaction)
{
    if (node->IsType(ElementType::Form)) {
        CFormPropertiesModel model;
        model.LoadFrom(static_cast<CForm*>(node));
        model.m_bGet = !model.m_bGet;
        model.Add({"fuzz", "1"});
        model.Apply(*static_cast<CForm*>(node), &transaction);
        return;
    }
    auto& control = *static_cast<CFormControl*>(node);
    if (node->IsType(ElementType::FormEditBox) || node->IsType(ElementType::FormMultiEdit)) {
        CTextBoxModel model;
        model.LoadFrom(control);
        model.m_strName += "x";
        model.Apply(control, &transaction);
    } else if (node->IsType(ElementType::FormCheckBox) || node->IsType(ElementType::FormRadioButton)) {
        CToggleFieldModel model(node->IsType(ElementType::FormRadioButton));
        model.LoadFrom(control);
        model.m_bChecked = !model.m_bChecked;
        model.Apply(control, &transaction);
    } else if (node->IsType(ElementType::FormPushButton)) {
        CButtonFieldModel model;
        model.LoadFrom(control);
        model.ChooseKind(1 - model.m_nKind);
        model.Apply(control, &transaction);
    } else if (node->IsType(ElementType::FormComboBox) || node->IsType(ElementType::FormListBox)) {
        CListBoxModel model;
        model.LoadFrom(control);
        model.Add({1, "f", "v"});
        model.OnOK(model.m_strName.IsEmpty() ? CString("n") : model.m_strName, model.m_bListBox ? "1" : "3", true);
        model.Apply(control, &transaction);
    }
}

void CheckOrderHtml(std::string_view settings)
{
    const std::string file = fuzz::WriteScratchFile("order.ini", settings);
    CInsertOrderModel model("/webs/shop/");
    model.LoadSettings(file.c_str());
    model.m_strProductId = model.m_strButtonText;
    for (int kind = 0; kind < 8; ++kind) {
        model.TakePageState({(kind & 1) != 0, (kind & 2) != 0, (kind & 4) != 0});
        const CString html = model.GetHtml();
        // Every value sits between quotes the format itself writes: an odd count means one ended
        // early.
        int quotes = 0;
        for (int i = 0; i < html.GetLength(); ++i)
            quotes += html[i] == '"';
        if (quotes % 2 != 0) __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SilenceMessageBoxes();
    std::string_view parts[2];
    fuzz::SplitParts(data, size, parts, 2);

    CFormElementFactory forms;
    CHTMLDoc page;
    page.m_pFactory = &forms;
    page.LoadBuffer(std::string(parts[0]));
    const std::string before = Write(page);
    CUndoHistory history;
    // One step per field, at most a few dozen; each changed field is looked up again, since an
    // edit replaces the node.
    for (int index = 0; index < 40; ++index) {
        std::vector<CHtmlNode*> nodes;
        Collect(page, nodes);
        if (index >= static_cast<int>(nodes.size())) break;
        RunAsUndoStep(history, &page, [&](CEditTransaction& transaction) { EditNode(nodes[index], transaction); });
    }
    while (history.CanUndo()) {
        CEditTransaction replay;
        history.StepUndo()->Undo(&replay);
    }
    if (Write(page) != before) __builtin_trap();

    CheckOrderHtml(parts[1]);
    return 0;
}
