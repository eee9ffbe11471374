// SHA-256 of a 100 MB file read in 128 KB blocks: CSha256::OfFile (nettle) and the same loop
// over OpenSSL's EVP interface. The file is read once before timing, so both hash from the page
// cache.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Paths.h"
#include "platform/crypto/Sha256.h"

namespace {

// The static's initialiser runs on the first call, and later calls return the same path. The file
// is 100 blocks of 1 MiB, 104,857,600 bytes, the size both benchmarks multiply by their iterations
// to report throughput.
const std::string& BigFile()
{
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        // mkstemp overwrites the six X characters in place, so the pattern has to be a writable
        // string and p holds the real name afterwards.
        std::string p = std::string(tmp && *tmp ? tmp : "/tmp") + "/tw-hash-bench-XXXXXX";
        const int fd = ::mkstemp(p.data());
        std::vector<unsigned char> block(1 << 20);
        unsigned x = 12345;
        for (int mb = 0; mb < 100; ++mb) {
            // The fixed seed makes the content the same in each run. The unsigned product wraps by
            // design, and the shift keeps its high bits.
            for (auto& b : block)
                b = static_cast<unsigned char>((x = x * 1103515245 + 12345) >> 24);
            if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) std::abort();
        }
        ::close(fd);
        std::atexit([] { ::unlink(BigFile().c_str()); });
        return p;
    }();
    return path;
}

void Nettle(benchmark::State& state)
{
    // Asking for the path here makes the file before the timed loop starts.
    const CString path = PathFromFs(BigFile());
    std::string hex;
    for (auto _ : state) {
        if (!CSha256::OfFile(path, hex)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(hex);
    }
    state.SetBytesProcessed(state.iterations() * 100LL * 1024 * 1024);
}

void OpenSsl(benchmark::State& state)
{
    std::vector<unsigned char> buffer(1 << 17);
    for (auto _ : state) {
        const int fd = ::open(BigFile().c_str(), O_RDONLY);
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
        ssize_t got;
        // A read may fill only part of the buffer, so just the bytes it returned are hashed. Full
        // reads of 131,072 bytes take 800 rounds for the file.
        while ((got = ::read(fd, buffer.data(), buffer.size())) > 0)
            EVP_DigestUpdate(ctx, buffer.data(), static_cast<std::size_t>(got));
        unsigned char digest[32];
        unsigned length = 0;
        EVP_DigestFinal_ex(ctx, digest, &length);
        EVP_MD_CTX_free(ctx);
        ::close(fd);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * 100LL * 1024 * 1024);
}

} // namespace

BENCHMARK(Nettle)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Repetitions(5);
BENCHMARK(OpenSsl)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Repetitions(5);
