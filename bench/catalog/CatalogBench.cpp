// A store of 10,000 categories (100 at the top, the rest spread one level below them) and
// 100,000 products, 1,000 of them in the first category: opening the catalogue (the tree and the
// product list of the first category) and moving that category under another one and back.
// The goals: opening under 300 ms, a move under 200 ms.

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/sizer.h>

#include <unistd.h>

#include <string>

#include "data/SharedCode4.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "platform/dbase/TableLibrary.h"
#include "store/CatalogTree.h"
#include "store/StoreTableDefs.h"
#include "store/ui/CatalogViews.h"

namespace {

// The first kTopLevel ids are the top categories; the other 9,900 give each of them 99 children.
// The benchmarks check their product counts against kProductsOfFirst, so the fill in Web() must
// keep to these figures.
const int kCategories = 10000;
const int kTopLevel = 100;
const long kProducts = 100000;
const long kProductsOfFirst = 1000;

// The web is made once per run in a fresh folder.
const CString& Web()
{
    // The initialiser runs on the first call only. Callers fetch the web before their timing loop,
    // so building it is not measured. mkdtemp writes the folder's name into pattern, which
    // therefore has to be a writable array.
    static CString web = [] {
        char pattern[] = "/tmp/tw-catalog-bench-XXXXXX";
        CString made = AddTrailingSlash(mkdtemp(pattern));
        CreateMissingStoreTables(made + "db/");
        Code4& code = GetSharedCode4();
        Data4* c = TableOpen(code, made + "db/st_category.dbf");
        for (int id = 1; id <= kCategories; ++id) {
            TableAppendStart(c, 0);
            TableBlank(c);
            TableField(c, 1)->assignLong(id);
            // The parent's id, 0 at the top. Below it the ids go round the top categories: 101
            // gets (101 - 100 - 1) % 100 + 1 = 1, 200 gets 100, and 201 gets 1 again.
            TableField(c, 2)->assignLong(id <= kTopLevel ? 0 : (id - kTopLevel - 1) % kTopLevel + 1);
            TableField(c, 3)->assign("Category " + std::to_string(id));
            TableField(c, 4)->assign("1");
            TableField(c, 5)->assignLong(1);
            TableField(c, 6)->assignLong(0);
            TableAppend(c);
        }
        TableClose(c);
        Data4* p = TableOpen(code, made + "db/st_products.dbf");
        for (long id = 1; id <= kProducts; ++id) {
            TableAppendStart(p, 0);
            // Blanked before the fields are set, because not every field is assigned below.
            TableBlank(p);
            TableField(p, 1)->assignLong(id);
            // Ids past the first 1,000 give 2 + id % 9999, which lies between 2 and 10000: 1001
            // goes to category 1003, 9999 to 2. Category 1 is never hit, so its count stays
            // exactly 1,000.
            TableField(p, 2)->assignLong(id <= kProductsOfFirst ? 1 : 2 + id % (kCategories - 1));
            TableField(p, 3)->assign("Product " + std::to_string(id));
            TableField(p, 4)->assign("A product of the bench store");
            TableField(p, 6)->assignDouble(double(id % 1000) + 0.99);
            TableAppend(p);
        }
        TableClose(p);
        return made;
    }();
    return web;
}

// Starts the toolkit once for all window benchmarks and remembers the outcome, so after a failure
// each of them is skipped. The arguments are static because the toolkit may keep pointers to them.
bool StartWx()
{
    static bool started = [] {
        static int argc = 1;
        static char name[] = "bench_catalog";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }();
    return started;
}

// No main loop runs here, so events are delivered by hand. The idle step matters after Destroy:
// wxWidgets deletes a destroyed frame in idle processing, and without it the frames would pile up.
void Pump()
{
    while (wxTheApp->Pending())
        wxTheApp->Dispatch();
    wxTheApp->ProcessIdle();
}

void BM_CatalogModelOpen(benchmark::State& state)
{
    const CString web = Web();
    for (auto _ : state) {
        CCatalogTree tree(web, UnansweredRequests());
        tree.Select(tree.FindItem(1));
        // Guards the figure: a tree that loaded too little would look fast.
        if (tree.GetProducts().size() != size_t(kProductsOfFirst)) state.SkipWithError("wrong product count");
    }
}
BENCHMARK(BM_CatalogModelOpen)->Unit(benchmark::kMillisecond);

void BM_CatalogModelMove(benchmark::State& state)
{
    // Built once, outside the loop, so only the moves are timed. The target is chosen from the
    // current parent, not from a turn counter, so the run works wherever the category stands at
    // its start.
    CCatalogTree tree(Web(), UnansweredRequests());
    const int first = tree.FindItem(1), second = tree.FindItem(2);
    for (auto _ : state) {
        // Under the second category and back to the top, whichever is not where it stands now.
        const int target = tree.GetItem(first).parent == second ? CCatalogTree::kRoot : second;
        if (!tree.Move(first, target)) state.SkipWithError("move refused");
    }
}
BENCHMARK(BM_CatalogModelMove)->Unit(benchmark::kMillisecond);

// The page as the sheet shows it: the tree filled, the first category selected, its list's first
// screen painted.
void BM_CatalogWindowOpen(benchmark::State& state)
{
    const CString web = Web();
    if (!StartWx()) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Online Store", wxDefaultPosition, wxSize(900, 600));
        auto* page = new CWebDataDlg1(frame, web);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        CDataTreeView* tree = page->GetFrame()->GetTree();
        // FindItem gives the model's index of category 1; ItemOf turns it into the tree control's
        // item.
        tree->SelectItem(tree->ItemOf(page->GetFrame()->GetModel().FindItem(1)));
        // Update paints at once. Otherwise the painting would wait for the event loop and fall
        // outside the measured time.
        page->GetFrame()->GetList()->Update();
        tree->Update();
        if (page->GetFrame()->GetList()->GetItemCount() != kProductsOfFirst) state.SkipWithError("wrong list");
        // Tearing the window down is not part of opening it, so the clock stops until the frame,
        // and the page it owns, are gone.
        state.PauseTiming();
        frame->Destroy();
        Pump();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CatalogWindowOpen)->Unit(benchmark::kMillisecond);

void BM_CatalogWindowMove(benchmark::State& state)
{
    const CString web = Web();
    if (!StartWx()) {
        state.SkipWithError("no display");
        return;
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Online Store", wxDefaultPosition, wxSize(900, 600));
    auto* page = new CWebDataDlg1(frame, web);
    frame->Show();
    // Lets the pending events of the first showing run before the timing starts.
    Pump();
    CWebDataFrame& catalogue = *page->GetFrame();
    CDataTreeView* tree = catalogue.GetTree();
    CCatalogTree& model = catalogue.GetModel();
    const int first = model.FindItem(1), second = model.FindItem(2);
    for (auto _ : state) {
        // Alternates between the second category and the root, so that each drop is a real move.
        const int target = model.GetItem(first).parent == second ? CCatalogTree::kRoot : second;
        if (!tree->DropOn(tree->ItemOf(first), tree->ItemOf(target))) state.SkipWithError("move refused");
        tree->Update();
    }
    frame->Destroy();
    Pump();
}
BENCHMARK(BM_CatalogWindowMove)->Unit(benchmark::kMillisecond);

} // namespace
