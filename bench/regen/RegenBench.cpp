// How long a web takes to build: the first build of a new web, a rebuild with nothing changed,
// one with one page touched and a forced rebuild (as applying the style again), for 1,000 and
// 10,000 pages; "cpu_s" is the processor time of a run. The webs are made in a temporary folder from the shipped
// installation tree (or TRADEWYN_HOME). Run on one core with `taskset -c 0 bench_regen`.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "tests/tools/regen-web/RegenWeb.h"

namespace {

CString InstallFolder()
{
    if (const char* home = std::getenv("TRADEWYN_HOME"); home && *home) return AddTrailingSlash(PathFromFs(home));
    return CString(TW_SOURCE_DIR "/install/");
}

// A fresh folder under the system's temporary folder for each web.
CString NewWebPath(const char* stem)
{
    static int serial = 0;
    char tmpl[] = "/tmp/tw-regen-bench-XXXXXX";
    const char* dir = ::mkdtemp(tmpl);
    CString path = PathFromFs(dir ? dir : "/tmp");
    path.AppendFormat("/%s%d", stem, ++serial);
    return path;
}

void RemoveTree(const CString& path)
{
    const std::string command = "rm -rf '" + FsPath(FolderOf(path)) + "'";
    if (std::system(command.c_str()) != 0) return;
}

void Check(benchmark::State& state, const RegenResult& result)
{
    if (!result.error.IsEmpty()) state.SkipWithError(result.error.c_str());
}

void BM_FirstBuild(benchmark::State& state)
{
    const int pages = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const CString web = NewWebPath("web");
        const RegenResult result = MakeRegenWeb(InstallFolder(), web, "meadow", pages);
        state.SetIterationTime(result.seconds);
        state.counters["cpu_s"] = result.cpuSeconds;
        Check(state, result);
        RemoveTree(web);
    }
}

// `touch`: before each rebuild one page in the middle of the web gets a new time, as a page
// saved by another program would.
void Rebuild(benchmark::State& state, bool force, bool touch = false)
{
    const int pages = static_cast<int>(state.range(0));
    const CString web = NewWebPath("web");
    Check(state, MakeRegenWeb(InstallFolder(), web, "meadow", pages));
    // The first rebuild settles what the first build left to it; the runs timed are the next.
    Check(state, RebuildRegenWeb(InstallFolder(), web, force));
    CString touched;
    touched.Format("%s/page%d.html", web.c_str(), pages / 2 + 1);
    double cpu = 0;
    for (auto _ : state) {
        if (touch && ::utimensat(AT_FDCWD, FsPath(touched).c_str(), nullptr, 0) != 0)
            state.SkipWithError("cannot touch the page");
        const RegenResult result = RebuildRegenWeb(InstallFolder(), web, force);
        state.SetIterationTime(result.seconds);
        cpu += result.cpuSeconds;
        Check(state, result);
    }
    state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    RemoveTree(web);
}

void BM_NoChangeRebuild(benchmark::State& state)
{
    Rebuild(state, false);
}

void BM_OneTouchedRebuild(benchmark::State& state)
{
    Rebuild(state, false, true);
}

void BM_ForcedRebuild(benchmark::State& state)
{
    Rebuild(state, true);
}

// Messages would wait for nobody: they end the run as errors.
const bool kQuiet = [] {
    SetMessageBoxHandler([](const MessageBoxRequest& request) {
        std::fprintf(stderr, "%s\n", request.text.c_str());
        return DefaultMessageBoxAnswer(request.type);
    });
    return true;
}();

} // namespace

BENCHMARK(BM_FirstBuild)->Arg(1000)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_NoChangeRebuild)->Arg(1000)->Iterations(7)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_OneTouchedRebuild)->Arg(1000)->Iterations(7)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ForcedRebuild)->Arg(1000)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_FirstBuild)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_NoChangeRebuild)->Arg(10000)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_OneTouchedRebuild)->Arg(10000)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);
