// The containment check a first publish makes for each file it is about to write into a
// destination folder that already holds N files (the names asked for are new ones): the full
// check (IsInsideFolder, a resolve and a look through the folder per name) against the check
// that keeps what it learns of each folder for the run (CInsideFolderCheck).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Paths.h"

namespace {

class Destination
{
public:
    explicit Destination(int files)
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/tw-inside-bench-XXXXXX";
        if (!::mkdtemp(folder.data())) std::abort();
        m_folder = AddTrailingSlash(PathFromFs(folder));
        for (int i = 0; i < files; ++i) {
            const std::string name = folder + "/page" + std::to_string(i) + ".html";
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT, 0644);
            if (fd < 0) std::abort();
            ::close(fd);
            m_made.push_back(name);
            m_new.push_back(CString("new" + std::to_string(i) + ".html"));
        }
    }
    ~Destination()
    {
        for (const std::string& f : m_made)
            ::unlink(f.c_str());
        ::rmdir(FsPath(m_folder).c_str());
    }
    CString m_folder;
    std::vector<CString> m_new;

private:
    std::vector<std::string> m_made;
};

void FullCheck(benchmark::State& state)
{
    Destination d(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const CString& name : d.m_new)
            benchmark::DoNotOptimize(IsInsideFolder(d.m_folder, name));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void KeptCheck(benchmark::State& state)
{
    Destination d(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // One check per run, as one publish makes it.
        CInsideFolderCheck check(d.m_folder);
        for (const CString& name : d.m_new)
            benchmark::DoNotOptimize(check.Contains(name));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(FullCheck)->Arg(500)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(KeptCheck)->Arg(500)->Arg(4000)->Unit(benchmark::kMillisecond);
