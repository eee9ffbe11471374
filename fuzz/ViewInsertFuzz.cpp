// A page (outside bytes) in the page view, edited by a script of insert, naming, property and
// table commands at places drawn from the input (dialogs answered with values of their own,
// context menus opened on the elements found), printed to sheets, then every step undone: the
// page must be written as it was; redone, as it was after the script.

#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "elements/table/Table1.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/UserPrompt.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/RasterImage.h"
#include "view/PageView.h"
#include "view/insert/ContextMenu.h"
#include "view/insert/ElementCommands.h"
#include "view/insert/InsertCommandIds.h"
#include "view/insert/InsertCommands.h"
#include "view/insert/PagePrinter.h"
#include "view/insert/TableCommands.h"
#include "view/insert/ViewContext.h"
#include "view/insert/ViewDialogHooks.h"

namespace {

// Deletes every row or column asked about.
class CDeleteEverything final : public CUserRequests
{
public:
    void Decide(CUserRequest& request) override
    {
        // A request of another kind fails the cast and keeps the answer it came with.
        if (auto* r = dynamic_cast<CDeleteTablePartRequest*>(&request)) r->answer = DeleteTablePart::Delete;
    }
};

// The undo and redo checks compare two of these texts byte for byte.
std::string Body(CPageView& view)
{
    CMemoryHtmlFormatter out(false);
    view.GetPage().WriteBody(out);
    return out.Take();
}

// Draws one flag, number and text from the script and installs hooks that give those same answers
// for the whole run. The hooks outlive this call, so they capture by value.
void AcceptEverything(FuzzedDataProvider& input)
{
    CViewDialogHooks& k = ViewDialogHooks();
    // What is told reaches nobody (no `tell`); a row or column asked about goes.
    static CDeleteEverything deleteEverything;
    // The hooks keep a plain pointer, which is why the object is static.
    k.requests = &deleteEverything;
    const bool flag = input.ConsumeBool();
    const int number = input.ConsumeIntegralInRange(0, 120);
    const CString text = input.ConsumeBool() ? CString("x") : CString();
    // A number of 7 gives type 3, width 7 and 2 lines.
    k.textBox = [=](CTextBoxValues& v) {
        v.m_strName = "f", v.m_nType = number % 4, v.m_nWidth = number, v.m_nLines = number % 5;
        return true;
    };
    k.checkBox = k.radioButton = [=](CToggleValues& v) {
        v.m_strName = "t", v.m_bChecked = flag;
        return true;
    };
    k.listBox = [](CListBoxValues& v) {
        COptionDefinition option;
        option.m_strText = "o";
        v.m_strName = "s", v.m_items = {option};
        return true;
    };
    k.button = [=](CButtonValues& v) {
        v.m_bSubmit = flag;
        return true;
    };
    k.comment = k.tagname = k.anchor = [=](CString& t) {
        t = text;
        return true;
    };
    k.hyperlink = [=](CHyperlinkValues& v) {
        v.m_strAnchorText = "l", v.m_link.m_strHref = text;
        return true;
    };
    k.form = [](CFormAttributes&) { return true; };
    // Adding 1 keeps the grid from being empty: 1 to 3 rows and 1 to 4 columns, so 7 gives 2 by 4.
    k.insertTable = [=](CTableAttributes& a) {
        a.m_nRows = 1 + number % 3, a.m_nColumns = 1 + number % 4;
        return true;
    };
    k.horRule = [=](CHorRuleValues& v) {
        v.m_nWidth = number;
        return true;
    };
    k.image = [=](CImageValues& v) {
        v.m_attributes.m_strSrc = "i.gif";
        v.m_strLink = text;
        return true;
    };
    k.orderButton = [](COrderButtonValues& v) {
        v.m_strHtml = "<b>o</b>";
        return true;
    };
}

const CPageCommandList& Commands()
{
    // Built on the first call and then kept, so an index drawn from the input picks from the same
    // list in every run of the process.
    static const CPageCommandList all = [] {
        CPageCommandList list = GetInsertCommands();
        for (auto& group : {GetElementCommands(), GetTableCommands()})
            list.insert(list.end(), group.begin(), group.end());
        return list;
    }();
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SilenceMessageBoxes();
    std::string_view parts[2];
    fuzz::SplitParts(data, size, parts, 2);
    std::string_view script = parts[1];
    const std::string_view html = parts[0];
    // Without a second part the last 64 bytes of the page are the script; a 100-byte page gives
    // bytes 36 to 99, a shorter one all of itself.
    if (script.empty()) script = html.substr(html.size() > 64 ? html.size() - 64 : 0);
    FuzzedDataProvider input(reinterpret_cast<const std::uint8_t*>(script.data()), script.size());

    // This state outlives a run, so it is cleared first to make the result depend on this input
    // alone. The early return below skips the clearing at the end.
    CUndoHistory::Get().Clear();
    CViewContext::Get().Clear();
    CTable1::ClearCurrentTable();
    // Must come before AcceptEverything, whose answers it would otherwise wipe out.
    ViewDialogHooks() = CViewDialogHooks();
    AcceptEverything(input);
    {
        CPageView view;
        view.Resize(500, 400);
        if (!view.LoadBuffer(std::string(html))) return 0;
        view.SetFocus(true);
        // Taken from the loaded page, not the input, so what loading itself changes does not count
        // as a difference.
        const std::string before = Body(view);
        // A step can want more than four bytes. With exactly four left, x and y use them up and
        // the later draws return their minimum: a plain click and the first command.
        for (int step = 0; step < 12 && input.remaining_bytes() >= 4; ++step) {
            const int x = input.ConsumeIntegralInRange(0, 499), y = input.ConsumeIntegralInRange(0, 399);
            switch (input.ConsumeIntegralInRange(0, 3)) {
            case 0: view.OnLButtonDown(x, y, false), view.OnLButtonUp(x, y); break;
            case 1: {
                const CContextMenu menu = OnContextPress(view, x, y);
                if (menu.tableMenu) EndTableMenu(view);
                break;
            }
            case 2: OnContextDoubleClick(view, x, y); break;
            // A drag towards the top left corner, for example from 300,200 to 150,100.
            default: view.OnLButtonDown(x, y, false), view.OnMouseMove(x / 2, y / 2), view.OnLButtonUp(x / 2, y / 2);
            }
            const CPageCommandList& commands = Commands();
            // The list must not be empty, or size() - 1 would wrap round to a huge index.
            commands[input.ConsumeIntegralInRange<std::size_t>(0, commands.size() - 1)].run(view);
            view.Update();
        }
        {
            // Printing comes before the undo, so a change it made to the body without an undo step
            // would show in the comparison with the first text.
            CPagePrinter printer(view, "page.htm");
            const int pages = printer.Begin(400, 300);
            static CRasterImage sheet(400, 300);
            for (int n = 1; n <= pages && n <= 3; ++n) {
                CCanvas canvas(sheet);
                printer.PrintPage(canvas, n);
            }
        }
        const std::string after = Body(view);
        // A failed undo ends the loop, which could otherwise spin for ever; the comparison then
        // judges whatever state was reached.
        while (view.CanUndo())
            if (!view.Undo()) break;
        if (Body(view) != before) __builtin_trap();
        while (view.CanRedo())
            if (!view.Redo()) break;
        if (Body(view) != after) __builtin_trap();
        // Done while the view and its page still exist; the history is cleared after they are
        // gone.
        CViewContext::Get().Clear();
        CTable1::ClearCurrentTable();
    }
    CUndoHistory::Get().Clear();
    return 0;
}

// LeakSanitizer calls this by name and ignores leaks whose allocation stack passes through
// fontconfig.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
