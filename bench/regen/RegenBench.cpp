// How long a web takes to build: the first build of a new web, a rebuild with nothing changed
// and a forced rebuild (as applying the style again), each for 1,000 pages, and the first build
// of 10,000 pages. The webs are made in a temporary folder from the shipped installation tree
// (or TRADEWYN_HOME). Run on one core with `taskset -c 0 bench_regen`.

#include <benchmark/benchmark.h>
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
        Check(state, result);
        RemoveTree(web);
    }
}

void Rebuild(benchmark::State& state, bool force)
{
    const int pages = static_cast<int>(state.range(0));
    const CString web = NewWebPath("web");
    Check(state, MakeRegenWeb(InstallFolder(), web, "meadow", pages));
    for (auto _ : state) {
        const RegenResult result = RebuildRegenWeb(InstallFolder(), web, force);
        state.SetIterationTime(result.seconds);
        Check(state, result);
    }
    RemoveTree(web);
}

void BM_NoChangeRebuild(benchmark::State& state)
{
    Rebuild(state, false);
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
BENCHMARK(BM_ForcedRebuild)->Arg(1000)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_FirstBuild)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
