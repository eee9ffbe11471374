// A 100,000-record table: the first screen of its rows as a list asks for them, and the record
// editor's move to the last record, through the model and through the dialog.

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "data/RecordEditor.h"
#include "data/SharedCode4.h"
#include "data/TableListModel.h"
#include "data/ui/UpdateRecordsDlg.h"
#include "platform/core/Paths.h"
#include "platform/dbase/TableLibrary.h"

namespace {

// The dialog benchmark compares its final record number with this, so the table must hold exactly
// this many records.
const long kRecords = 100000;

// The table is made once per run in a fresh folder.
const CString& Folder()
{
    // Built on the first call and shared by the three benchmarks. TableField counts from 1 in the
    // order of the add calls below, so moving a field means renumbering the assignments in the
    // loop.
    static CString folder = [] {
        char pattern[] = "/tmp/tw-records-bench-XXXXXX";
        CString made = AddTrailingSlash(mkdtemp(pattern));
        Code4 code;
        Field4info fields(code);
        fields.add("ID", 'N', 8);
        fields.add("NAME", 'C', 30);
        fields.add("CITY", 'C', 20);
        fields.add("PRICE", 'N', 10, 2);
        fields.add("BORN", 'D', 8);
        fields.add("ACTIVE", 'L', 1);
        fields.add("NOTES", 'M', 10);
        Data4* t = TableCreate(code, made + "big.dbf", fields);
        for (long i = 1; i <= kRecords; ++i) {
            TableAppendStart(t, 0);
            TableBlank(t);
            TableField(t, 1)->assignLong(i);
            TableField(t, 2)->assign("Customer " + std::to_string(i));
            TableField(t, 3)->assign("City " + std::to_string(i % 97));
            // The last record gets 25,000.00, which fits the field's ten places with two decimals.
            TableField(t, 4)->assignDouble(i * 0.25);
            TableField(t, 5)->assign("20260115");
            TableField(t, 6)->assign(i % 2 ? "T" : "F");
            TableAppend(t);
        }
        TableClose(t);
        return made;
    }();
    return folder;
}

// The outcome of the first call is kept, so a failed start is not tried again. The wxApp object
// must be set before wxEntryStart, which takes argc by reference; the static arguments outlive the
// call.
bool StartWx()
{
    static bool started = [] {
        static int argc = 1;
        static char name[] = "bench_records";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }();
    return started;
}

// Handles the events already waiting and then gives wx one idle pass, since the dialog benchmark
// enters no main loop of its own.
void Pump()
{
    while (wxTheApp->Pending())
        wxTheApp->Dispatch();
    wxTheApp->ProcessIdle();
}

void BM_ListModelFirstScreen(benchmark::State& state)
{
    const CString folder = Folder();
    // The model is made and opened anew in each round, so the time covers opening the table as
    // well as the text of 40 rows in every column.
    for (auto _ : state) {
        CTableListModel model(GetSharedCode4());
        model.Open(folder + "big.dbf", folder, nullptr);
        for (long row = 0; row < 40; ++row)
            for (int c = 0; c < model.ColumnCount(); ++c)
                benchmark::DoNotOptimize(model.CellText(row, c));
    }
}
BENCHMARK(BM_ListModelFirstScreen)->Unit(benchmark::kMillisecond);

void BM_EditorLastRecord(benchmark::State& state)
{
    const CString folder = Folder();
    CRecordEditor editor(GetSharedCode4());
    editor.Open(folder + "big.dbf", "big", folder, nullptr);
    for (auto _ : state) {
        // Going back to the first record is left out of the time. Without it, every round after
        // the first would ask for the last record while already on it.
        state.PauseTiming();
        editor.First();
        state.ResumeTiming();
        editor.Last();
        benchmark::DoNotOptimize(editor.RecordNumber());
    }
    editor.Close();
}
BENCHMARK(BM_EditorLastRecord)->Unit(benchmark::kMicrosecond);

void BM_EditorDialogLastRecord(benchmark::State& state)
{
    const CString folder = Folder();
    if (!StartWx()) {
        state.SkipWithError("no display");
        return;
    }
    auto* dialog = new CUpdateRecordsDlg(folder + "big.dbf", nullptr, CString(), folder);
    dialog->CreateDialogWindow();
    dialog->Show();
    Pump();
    for (auto _ : state) {
        state.PauseTiming();
        dialog->OnFirst();
        // Work left over from OnFirst is handled while the clock is stopped, so it is not charged
        // to OnLast.
        Pump();
        state.ResumeTiming();
        dialog->OnLast(); // the record read and every control filled
        // Update repaints what is invalid at once, which brings the drawing into the timed part.
        dialog->Update();
    }
    if (dialog->Editor().RecordNumber() != kRecords) state.SkipWithError("not on the last record");
    // Destroy on a top-level window only queues the deletion; the idle pass in Pump is where wx
    // carries it out.
    dialog->Destroy();
    Pump();
}
BENCHMARK(BM_EditorDialogLastRecord)->Unit(benchmark::kMicrosecond);

} // namespace
