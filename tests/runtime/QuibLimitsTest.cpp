// The limits that keep a runaway script inside its request: how deep its calls and expressions go
// together (and so how much stack they take), how much text it holds, and how many files it makes,
// keeps open, writes and prints from. Each ends the script with an error naming file and line.

#include <pthread.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/runtime/QuibTestWeb.h"

namespace {

class QuibLimitsTest : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        web = TempDir().str();
        mkdir((web + "db").c_str(), 0755);
        WriteTempFile("config.ini", "[config.ini]\r\nDB_DIR=db\r\n");
        WriteTempFile("page.html", "<html>\n<!-- tagname=\"HEAD\" -->\n<h1>x</h1>\n");
    }
    std::string web;
};

// A function that calls itself `calls` deep from inside an operator chain of 990 terms (line 2):
// each call's chain is being evaluated while the next call runs.
std::string DeepChain(int calls, const char* op, const char* term)
{
    std::string chain = "f(n - 1)";
    for (int i = 0; i < 990; ++i)
        chain += std::string(" ") + op + " " + term;
    return "f(n) {\n if (n > 0) { a = " + chain + "; }\n return(1);\n}\nmain() { print(f(" + std::to_string(calls) +
           ")); }\n";
}

struct Failing
{
    const char* name;
    std::string script;
    int line;
    const char* message;
};

void ExpectFailure(const Failing& c, const QuibRun& run)
{
    EXPECT_FALSE(run.ok) << c.name;
    EXPECT_EQ(run.error.file, "t.quib") << c.name;
    EXPECT_EQ(run.error.line, c.line) << c.name << ": " << run.error.Text();
    EXPECT_NE(run.error.message.find(c.message), std::string::npos) << c.name << ": " << run.error.Text();
}

TEST_F(QuibLimitsTest, QuibDeepCallsOfLongChainsEndInAScriptError)
{
    const Failing cases[] = {
        {"sum", DeepChain(25, "+", "1"), 2, "nests too deeply"},
        {"concatenation", DeepChain(25, "&", "\"x\""), 2, "nests too deeply"},
        {"comparison", DeepChain(40, "==", "1"), 2, "nests too deeply"},
    };
    for (const Failing& c : cases)
        ExpectFailure(c, RunQuibText(web, c.script));
}

TEST_F(QuibLimitsTest, QuibCallsOfLongChainsBelowTheCapStillRun)
{
    QuibRun run = RunQuibText(web, DeepChain(3, "+", "1"));
    ASSERT_TRUE(run.ok) << run.error.Text();
    EXPECT_EQ(run.output, "1");
}

// A server's worker thread may have less stack than the program's first: what is left of it
// bounds the script even where the count of levels would allow more.
TEST_F(QuibLimitsTest, QuibDeepScriptOnASmallStackEndsInAScriptError)
{
    struct Job
    {
        std::string web;
        std::string script;
        QuibRun run;
    } job{web, DeepChain(25, "+", "1"), {}};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 1024 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* arg) -> void* {
                      auto* j = static_cast<Job*>(arg);
                      QuibLimits limits;
                      limits.maxNesting = 1 << 30;
                      j->run = RunQuibText(j->web, j->script, {}, "", limits);
                      return nullptr;
                  },
                  &job),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    ExpectFailure({"small stack", job.script, 2, "nests too deeply"}, job.run);
}

TEST_F(QuibLimitsTest, QuibScriptThatHoldsOrMakesTooMuchEndsInAScriptError)
{
    // `s` holds 160 KB of text (line 2 of main's script, after the functions).
    const std::string big = " s = \"xxxxxxxxxx\"; while (length(s) < 100000) { s = s & s; }\n";
    const std::string main = "main() {\n" + big;
    const Failing cases[] = {
        {"many variables", main + " i = 0; while (1) { varset(\"v\" & i, s & i); i = i + 1; }\n}\n", 3,
         "holds more text"},
        {"arguments down a recursion",
         "f(n, t) {\n if (n > 0) { return(f(n - 1, upper(t))); }\n return(0);\n}\nmain() {\n" + big +
             " print(f(60, s));\n}\n",
         2, "holds more text"},
        {"left operands down a recursion",
         "f(n) {\n if (n > 0) { return(upper(s) & f(n - 1)); }\n return(\"\");\n}\nmain() {\n" + big +
             " print(length(f(60)));\n}\n",
         2, "holds more text"},
        {"temporary files", main + " while (1) { f = tmpnam(); }\n}\n", 3, "makes more files"},
        {"open files", main + " f = tmpnam(); while (1) { h = fopen(f, \"r\"); }\n}\n", 3, "more files open"},
        {"bytes written", main + " f = tmpnam(); h = fopen(f, \"w\"); while (1) { fprint(h, s); }\n}\n", 3,
         "writes more"},
        {"rows of nested searches",
         main + " search(\"db\", \"*\", \"notes\", \"\") { search(\"db\", \"*\", \"notes\", \"\") { n = 1; } }\n}\n", 3,
         "holds more text"},
        {"files printed from", main + " i = 0; while (1) { printtag(\"X\", \"p\" & i & \".html\"); i = i + 1; }\n}\n",
         3, "prints from more files"},
    };
    // Thirty rows of 100 KB each: one search's rows fit the cap, a search inside another's do not.
    std::vector<std::vector<std::string>> rows(30, {"n", std::string(100000, 'x')});
    MakeQuibTable(web, "notes", {{"NAME", 'C', 10, 0}, {"NOTE", 'M', 10, 0}}, rows);
    QuibLimits limits;
    limits.maxHeld = 4 * 1024 * 1024;
    limits.maxOutput = 64 * 1024 * 1024;
    limits.maxFileBytes = 2 * 1024 * 1024;
    limits.maxLoopIterations = 400;
    for (const Failing& c : cases)
        ExpectFailure(c, RunQuibText(web, c.script, {}, web + "page.html", limits));
}

TEST_F(QuibLimitsTest, QuibTextGivenUpIsHeldNoLonger)
{
    // Replaced values, finished calls and evaluated operands give their text back: two hundred
    // rounds of each stay far below a cap that ten rounds held at once would pass.
    const std::string script = "g(t) {\n return(length(t));\n}\n"
                               "f(n, t) {\n if (n > 0) { return(f(n - 1, t & \"y\")); }\n return(length(t));\n}\n"
                               "main() {\n s = \"xxxxxxxxxx\"; while (length(s) < 100000) { s = s & s; }\n"
                               " i = 0; n = 0;\n"
                               " while (i < 200) { t = upper(s); varset(\"v\", s & i); n = n + g(s) + length(t & s);"
                               " n = n + f(5, s); i = i + 1; }\n"
                               " print(n);\n}\n";
    QuibLimits limits;
    limits.maxHeld = 2 * 1024 * 1024;
    QuibRun run = RunQuibText(web, script, {}, "", limits);
    ASSERT_TRUE(run.ok) << run.error.Text();
    // Each round: 163840 + 2 * 163840 + (163840 + 5).
    EXPECT_EQ(run.output, std::to_string(200L * (4 * 163840 + 5)));
}

} // namespace
