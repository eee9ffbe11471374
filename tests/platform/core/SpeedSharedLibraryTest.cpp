// The loader behind the libraries the program opens on first use (libcurl, libgd): it finds what
// a library has, and a library that is not there is a reported failure, never a crash.
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/SharedLibrary.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr const char* kMissingLibrary = "libtw-no-such-library.so.1";

} // namespace

TEST(SpeedSharedLibrary, FindsWhatALibraryHasAndSaysWhyWhenItIsMissing)
{
    const struct
    {
        const char* file;
        const char* symbol;
        bool opens;
        bool found;
    } cases[] = {
        {"libm.so.6", "cos", true, true},
        {"libm.so.6", "tw_no_such_function", true, false},
        {kMissingLibrary, "cos", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.symbol);
        CSharedLibrary library(c.file);
        EXPECT_EQ(c.opens, library.Load());
        EXPECT_EQ(c.found, library.Symbol(c.symbol) != nullptr);
        const std::string problem = library.Problem();
        if (c.opens) {
            EXPECT_EQ("", problem);
            EXPECT_EQ("Could not send", library.Explain("Could not send"));
        } else {
            // The dynamic loader's own words, naming the file it looked for.
            EXPECT_NE(std::string::npos, problem.find(c.file)) << problem;
            EXPECT_EQ("Could not send (" + problem + ")", library.Explain("Could not send"));
        }
        if (c.found) {
            // The function found is the library's own, called through the type asked for.
            const auto cosine = library.Function<double (*)(double)>(c.symbol);
            EXPECT_EQ(std::cos(0.5), cosine(0.5));
        }
    }
}

TEST(SpeedSharedLibrary, ATestCanNameAMissingFileBeforeTheFirstUse)
{
    CSharedLibrary library("libm.so.6");
    library.UseFile(kMissingLibrary);
    EXPECT_FALSE(library.Load());
    EXPECT_EQ(nullptr, library.Symbol("cos"));
    EXPECT_NE(std::string::npos, library.Problem().find(kMissingLibrary)) << library.Problem();
}

TEST(SpeedSharedLibrary, ThreadsThatNeedItAtOnceGetOneAnswer)
{
    for (const char* file : {"libm.so.6", kMissingLibrary}) {
        SCOPED_TRACE(file);
        CSharedLibrary library(file);
        std::vector<void*> found(8, reinterpret_cast<void*>(1));
        std::vector<std::string> problems(found.size());
        std::vector<std::thread> threads;
        for (size_t i = 0; i < found.size(); ++i)
            threads.emplace_back([&, i] {
                found[i] = library.Symbol("cos");
                problems[i] = library.Problem();
            });
        for (std::thread& t : threads)
            t.join();
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[0], found[i]);
            EXPECT_EQ(problems[0], problems[i]);
        }
        EXPECT_EQ(library.Load(), found[0] != nullptr);
        EXPECT_EQ(library.Load(), problems[0].empty());
    }
}
