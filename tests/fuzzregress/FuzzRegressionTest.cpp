// Runs every saved input of one harness (fuzz/regressions/<harness>/) through the harness, that
// is through the same reader calls as the fuzzing run that found it. The input must be handled:
// the harness returns, and its own checks (and, in the sanitizer build, ASan and UBSan) hold.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::filesystem::path RegressionFolder()
{
    const char* source = std::getenv("TW_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "fuzz" / "regressions" / TW_FUZZ_HARNESS;
}

TEST(TW_FUZZ_SUITE, SavedInputsAreHandled)
{
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(RegressionFolder())) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
        ++inputs;
    }
    EXPECT_GT(inputs, 0) << "no saved inputs in " << RegressionFolder();
}

} // namespace
