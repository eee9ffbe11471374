// Starting a detached program: the call returns once exec has run, with no fixed wait after it
// (the program's start-up waits for its server's start). Each round starts /bin/sleep and
// stops it again outside the timing.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include "platform/core/Process.h"

namespace {

void BM_StartDetachedProcess(benchmark::State& state)
{
    char folder[] = "/tmp";
    for (auto _ : state) {
        const pid_t pid = StartDetachedProcess("/bin/sleep", {"30"}, folder);
        state.PauseTiming();
        if (pid <= 0) state.SkipWithError("the program did not start");
        StopProcess(pid);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartDetachedProcess)->Unit(benchmark::kMillisecond);

} // namespace
