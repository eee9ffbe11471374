// The script language: reading, evaluation, every builtin, escaping of outside values, errors with
// file and line, and the limits that stop a runaway script.

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "platform/core/ActiveCodePage.h"
#include "platform/core/File.h"
#include "platform/crypto/PasswordHash.h"
#include "runtime/QuibFormCharset.h"
#include "runtime/QuibMail.h"
#include "tests/runtime/QuibTestWeb.h"

namespace {

// Runs short scripts over a small web on disk and compares what they print, or the error that
// stops them. RunQuibText takes the web, the script, the values a visitor sends, the page, the
// limits and a mailer, and returns ok, output and error. The language tests are mostly lists of
// cases run in a loop against the fixture's table and pages. Further down, the form text, mail
// message, password and table code page functions are also called directly, and QuibTableText
// restores the active code page after its test.
class QuibLanguage : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        web = TempDir().str();
        // The tables lie in the web's "db" folder, the name that the scripts pass to search() and
        // that config.ini holds as DB_DIR.
        mkdir((web + "db").c_str(), 0755);
        WriteTempFile("config.ini", "[config.ini]\r\nDB_DIR=db\r\nGREETING=hello\r\n");
        // A section runs from its tagname comment to the next one, and the line break before that
        // next comment is not printed: HEAD gives "<h1>...</h1>" with no break, while the last
        // section of a file keeps its own. ROW uses both spellings of a placeholder, plain and
        // with the brackets percent-encoded. In TABLE_HEADER row 1 is the heading and row 2 the
        // pattern that is repeated for each record.
        WriteTempFile("page.html", "<html>\n<!-- tagname=\"HEAD\" -->\n<h1>*(TITLE)</h1>\n"
                                   "<!-- tagname=\"ROW\" -->\n<li>*(items.NAME) *%28items.QTY%29</li>\n"
                                   "<!-- tagname=\"TABLE_HEADER\" -->\n<table>\n<tr><th>N</th></tr>\n"
                                   "<tr><td>*(items.NAME)</td></tr>\n</table>\n"
                                   "<!-- tagname=\"FOOTER\" -->\n</html>\n");
        WriteTempFile("err.html", "<!-- tagname=\"SQL_ERROR\" -->\n<p>database</p>\n");
        WriteTempFile("mail_EMAIL.txt", "<!-- tagname=\"EMAIL_TEMPLATE\" -->\nName: *(NAME)\n");
        // The quantities 3, 12 and 7 sort differently as numbers and as text: descending, numbers
        // give 12, 7, 3 and text gives 7, 3, 12. "Banana <b>" shows that values from a table are
        // escaped as well.
        MakeQuibTable(web, "items", {{"NAME", 'C', 20, 0}, {"QTY", 'N', 5, 0}, {"NOTE", 'M', 10, 0}},
                      {{"Apple", "3", "red & round"}, {"Banana <b>", "12", ""}, {"Cherry", "7", "small"}});
    }
    std::string web;
};

struct OutputCase
{
    const char* name;
    const char* script;
    // Names and values as a visitor would send them. The script reads them as variables, and they
    // are escaped when printed, unlike the script's own texts.
    std::vector<std::pair<std::string, std::string>> outside;
    const char* expected;
};

// Among the rules the cases pin down: "+" binds tighter than "&", so "a" & 1 + 2 & "b" is "a3b".
// Two values that both look like numbers compare as numbers, so "10" is greater than "9" and "010"
// equals 10. print() puts nothing between its arguments, which is why many expected texts are runs
// of digits to be read one call at a time.
TEST_F(QuibLanguage, QuibScriptsGiveTheExpectedPages)
{
    // Escaping comes last and follows the value: toupper() of a visitor's text still prints
    // "&quot;" in small letters, and one visitor's value in format() makes the whole result
    // escaped, the script's own "<" included. In "validate" the eleven answers read
    // 1,0,1,0,1,0,1,0,1,0,1; the last shows that an empty text passes as a number. "search block
    // binds rows" ends in "30", which is SQLCOUNT 3 followed by SQLCODE 0.
    const OutputCase cases[] = {
        {"concat and numbers", "main(){ print(\"a\" & 1 + 2 & \"b\"); print(7 / 2); print(-3 * 2); }", {}, "a3b3.5-6"},
        {"globals before main", "X = 4;\nmain(){ print(X * X); }", {}, "16"},
        {"unset is empty", "main(){ print(\"[\" & nothing & \"]\"); if (nothing == \"\") print(\"e\"); }", {}, "[]e"},
        {"if else chain",
         "main(){ if (1 > 2) print(\"a\"); else if (2 > 1) print(\"b\"); else print(\"c\"); }",
         {},
         "b"},
        {"while", "main(){ i = 1; while (i <= 3) { print(i); i = i + 1; } }", {}, "123"},
        {"functions return",
         "sq(x){ return(x * x); }\nmain(){ print(sq(5)); r = noret(); print(\"[\" & r & \"]\"); }\nnoret(){ }",
         {},
         "25[]"},
        {"params are local", "f(x){ x = 9; }\nmain(){ x = 1; f(2); print(x); }", {}, "1"},
        {"numeric compare",
         "main(){ if (\"10\" > \"9\") print(\"n\"); if (\"abc\" < \"abd\") print(\"s\"); if (\"010\" == 10) "
         "print(\"q\"); }",
         {},
         "nsq"},
        {"logic", "main(){ print(1 && 0, 1 || 0, !0, !\"x\"); if (!(0 || \"\")) print(\"f\"); }", {}, "0110f"},
        {"comments", "// one\nmain() /* two\n three */ { print(\"ok\"); } // end", {}, "ok"},
        {"escapes in texts", "main(){ print(\"q\\\"b\\\\\"); }", {}, "q\"b\\"},
        {"outside values escaped",
         "main(){ print(\"<b>\" & NAME & \"</b>\"); }",
         {{"NAME", "<script>x</script>"}},
         "<b>&lt;script&gt;x&lt;/script&gt;</b>"},
        {"derived outside escaped",
         "main(){ print(toupper(NAME), strip(NAME), subword(NAME, 1, 1)); }",
         {{"NAME", " \"><img onerror=a> "}},
         " &quot;&gt;&lt;IMG ONERROR=A&gt; &quot;&gt;&lt;img onerror=a&gt;&quot;&gt;&lt;img"},
        {"upper lower strip length",
         "main(){ print(upper(\"ab\"), lower(\"CD\"), \"[\" & strip(\"  x y \") & \"]\", length(\"abc\")); }",
         {},
         "ABcd[x y]3"},
        {"val", "main(){ print(val(\"12.50\") + 1, val(\"x\"), val(\" 3 \")); }", {}, "13.503"},
        {"words subword",
         "main(){ print(words(\" a  bb c \"), subword(\"a bb c d\", 2, 2), subword(\"a b\", 5, 1), \"|\"); }",
         {},
         "3bb c|"},
        {"translate",
         "main(){ print(translate(\"127.0.0.1\", \".\", \"\"), translate(\"abc\", \"ab\", \"AB\")); }",
         {},
         "127001ABc"},
        {"varset parm field",
         "main(){ varset(\"k_\" & 2, \"v\"); print(k_2, parm(\"k_2\"), field(\"k_2\")); }",
         {},
         "vvv"},
        {"validate",
         "main(){ print(validate(\"12.5\", \"N\"), validate(\"1x\", \"N\"), validate(\"ab 1\", \"A\"), "
         "validate(\"a-b\", \"A\"),"
         " validate(\"a@b.com\", \"E\"), validate(\"a@b\", \"E\"), validate(\"4111 1111 1111 1111\", \"C\"),"
         " validate(\"4111 1111 1111 1112\", \"C\"), validate(\"\\\"\\\\\", \"T\", \"\\\"\\\\\"), validate(\"ab\", "
         "\"T\", \"a\"),"
         " validate(\"\", \"N\")); }",
         {},
         "10101010101"},
        {"format", "main(){ print(format(\"%02.0f|%5s|%-3d|%x|%%\", 7, \"ab\", 4, 255)); }", {}, "07|   ab|4  |ff|%"},
        {"format keeps marks", "main(){ print(format(\"<%s>\", N)); }", {{"N", "<i>"}}, "&lt;&lt;i&gt;&gt;"},
        {"time",
         "main(){ t = time(\"%Y\"); if (length(t) == 4 && t > 2000) print(\"y\"); if (time() > 1000000) print(\"s\"); "
         "}",
         {},
         "ys"},
        {"random",
         "main(){ r = random(5, 5, \"x\"); print(r); r = random(0, 100); if (r >= 0 && r <= 100) print(\"in\"); }",
         {},
         "5in"},
        {"configread", "main(){ configread(\"config.ini\"); print(DB_DIR, GREETING); }", {}, "dbhello"},
        {"configread refuses paths",
         "main(){ print(configread(\"../x.ini\"), configread(\"/etc/passwd\")); }",
         {},
         "11"},
        {"printtag fills and escapes", "main(){ printtag(\"HEAD\"); }", {{"TITLE", "<T&>"}}, "<h1>&lt;T&amp;&gt;</h1>"},
        {"printtag missing prints nothing", "main(){ printtag(\"NONE\"); print(\"|\"); }", {}, "|"},
        {"printtag never prints settings",
         "main(){ printtag(\"HEADER\", F); print(\"|\"); }",
         {{"F", "config.ini"}},
         "|"},
        {"printtag other file and error page",
         "main(){ printtag(\"SQL_ERROR\", \"err.html\"); printtag(\"SQL_ERROR\", \"\"); }",
         {},
         "<p>database</p>\n<p>database</p>\n"},
        {"search block binds rows",
         "main(){ search(\"db\", \"*\", \"items\", \"QTY > 2\", \"\", \"QTY DESCENDING\") { printtag(\"ROW\"); } "
         "print(SQLCOUNT, SQLCODE); }",
         {},
         "<li>Banana &lt;b&gt; 12</li><li>Cherry 7</li><li>Apple 3</li>30"},
        {"search binds parameters",
         "main(){ search(\"db\", \"*\", \"items\", \"upper(NAME) like upper(:W)\") { print(items.NAME, \";\"); } }",
         {{"W", "an"}},
         "Banana &lt;b&gt;;"},
        {"dbget and memo",
         "main(){ search(\"db\", \"*\", \"items\", \"NAME = 'Apple'\") { print(dbget(\"items.NOTE\")); } }",
         {},
         "red &amp; round"},
        {"no match",
         "main(){ search(\"db\", \"*\", \"items\", \"QTY > 100\") { print(\"x\"); } print(SQLCOUNT, SQLCODE); }",
         {},
         "00"},
        {"search call form counts", "main(){ search(\"db\", \"*\", \"items\", \"\"); print(SQLCOUNT); }", {}, "3"},
        {"printtagarea",
         "main(){ printtagarea(\"TABLE_HEADER\", \"\", \"table\", \"begin,1\"); search(\"db\", \"*\", \"items\", \"QTY "
         "< 5\") { printtagarea(\"TABLE_HEADER\", \"\", \"table\", \"2\"); } printtagarea(\"TABLE_HEADER\", \"\", "
         "\"table\", \"end\"); }",
         {},
         "<table>\n<tr><th>N</th></tr>\n<tr><td>Apple</td></tr>\n</table>"},
        {"sql errors set the code",
         "main(){ search(\"db\", \"*\", \"nosuch\", \"\"); if (SQLCODE != 0) print(\"e1\"); search(\"db\", \"*\", "
         "\"../items\", \"\"); if (SQLCODE != 0) print(\"e2\"); search(\"db\", \"*\", \"items\", \"NOFIELD = 1\"); if "
         "(SQLCODE != 0) print(\"e3\"); search(\"..\", \"*\", \"items\", \"\"); if (SQLCODE != 0) print(\"e4\"); }",
         {},
         "e1e2e3e4"},
        {"nested search",
         "main(){ search(\"db\", \"*\", \"items\", \"QTY < 4\") { search(\"db\", \"*\", \"items\", \"QTY > 10\") { "
         "print(items.NAME); } print(\"/\", SQLCOUNT); } }",
         {},
         "Banana &lt;b&gt;/1"},
    };
    // Each case is a run of its own, so variables do not carry over. The checks do not end the
    // loop, so one failing case leaves the others to be reported under their names.
    for (const OutputCase& c : cases) {
        QuibRun run = RunQuibText(web, c.script, c.outside, web + "page.html");
        EXPECT_TRUE(run.ok) << c.name << ": " << run.error.Text();
        EXPECT_EQ(run.output, c.expected) << c.name;
    }
}

struct ErrorCase
{
    const char* name;
    // A std::string, unlike the other texts here, because some scripts are put together with
    // Repeated().
    std::string script;
    int line;
    const char* message; // part of the message
};

// Gives an empty text when times is 0 or less.
std::string Repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST_F(QuibLanguage, QuibErrorsNameFileAndLine)
{
    // The cases cover errors found while reading the script (an unclosed text, brackets 5000 deep,
    // chains of 50000 operators) and errors met while it runs (a division by zero, endless loops,
    // endless recursion). Both kinds must come back as an error with a place, and the long and
    // deep ones must do so without exhausting the stack.
    const ErrorCase cases[] = {
        {"unclosed text", "main()\n{\n print(\"abc);\n}\n", 3, "no closing quote"},
        {"missing semicolon", "main()\n{\n x = 1\n y = 2;\n}\n", 4, "';' is expected"},
        {"stray character", "main() {\n\n x = 1 @ 2;\n}", 3, "unexpected character"},
        {"unknown function", "main() {\n\n\n nosuch(1);\n}", 4, "no function nosuch()"},
        {"wrong argument count", "main() {\n toupper(1, 2);\n}", 2, "number of arguments"},
        {"division by zero", "main() {\n x = 0;\n print(1 / x);\n}", 3, "division by zero"},
        {"no main", "x = 1;\n", 1, "no main()"},
        {"endless loop", "main() {\n while (1) {\n }\n}", 2, "loop ran more often"},
        {"endless recursion", "f() {\n return(f());\n}\nmain() { f(); }", 2, "too deeply"},
        {"output cap", "main() {\n while (1) { print(\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"); }\n}",
         2, "larger than"},
        {"concat cap", "main() {\n s = \"xxxxxxxxxxxxxxxxxxxxxxxx\";\n while (1) { s = s & s; }\n}", 3, "larger than"},
        {"varset bad name", "main() {\n varset(\"a b\", 1);\n}", 2, "no name"},
        {"deep nesting", "main() { x = " + std::string(5000, '(') + "1" + std::string(5000, ')') + "; }", 1,
         "nests too deeply"},
        {"long sum chain", "main() {\n a = 1" + Repeated(" + 1", 50000) + ";\n}", 2, "too long or nests too deeply"},
        {"long concatenation", "main() {\n\n s = \"x\"" + Repeated(" & \"x\"", 50000) + ";\n}", 3, "too long"},
        {"long condition", "main() {\n if (1" + Repeated(" && 1", 50000) + ") { }\n}", 2, "too long"},
        {"long call argument", "main() {\n print(1" + Repeated(" * 1", 50000) + ");\n}", 2, "too long"},
        {"unknown printtagarea kind", "main() {\n printtagarea(\"TABLE_HEADER\", \"\", \"list\", \"1\");\n}", 2,
         "only \"table\""},
    };
    QuibLimits limits;
    // Low enough that the endless loop ends quickly, yet high enough that the output case meets
    // its own cap first: 1048576 bytes spread over 100000 rounds is about 10 bytes a round, and
    // that script prints more than this each time. In "concat cap" the text doubles every round,
    // so it grows a thousandfold in ten.
    limits.maxLoopIterations = 100000;
    limits.maxOutput = 1 << 20;
    for (const ErrorCase& c : cases) {
        QuibRun run = RunQuibText(web, c.script, {}, web + "page.html", limits);
        EXPECT_FALSE(run.ok) << c.name;
        // "t.quib" is the name under which RunQuibText reads the script text it is given.
        EXPECT_EQ(run.error.file, "t.quib") << c.name;
        EXPECT_EQ(run.error.line, c.line) << c.name << ": " << run.error.Text();
        EXPECT_NE(run.error.message.find(c.message), std::string::npos) << c.name << ": " << run.error.Text();
    }
}

TEST_F(QuibLanguage, QuibOperatorChainsBelowTheCapStillWork)
{
    // A long generated concatenation or sum that stays under the cap is evaluated as before.
    const std::string script = "main() {\n s = \"\"" + Repeated(" & \"ab\"", 900) + ";\n n = 0" +
                               Repeated(" + 2", 900) + ";\n print(length(s) & \":\" & n);\n}\n";
    QuibRun run = RunQuibText(web, script, {}, web + "page.html");
    ASSERT_TRUE(run.ok) << run.error.Text();
    // 900 pieces of "ab" make 1800 characters, and 900 times 2 added to 0 makes 1800, so a chain
    // cut short or counted twice would show in either number.
    EXPECT_NE(run.output.find("1800:1800"), std::string::npos) << run.output;
}

TEST_F(QuibLanguage, QuibTimeCapStopsALongScript)
{
    QuibLimits limits;
    limits.maxMilliseconds = 200;
    // The caps on rounds and steps are lifted to 2^40, far beyond what 200 milliseconds allow, so
    // the clock alone can stop this loop.
    limits.maxLoopIterations = 1L << 40;
    limits.maxSteps = 1L << 40;
    auto start = std::chrono::steady_clock::now();
    QuibRun run = RunQuibText(web, "main() {\n i = 0;\n while (1) { i = i + 1; }\n}", {}, "", limits);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(run.ok);
    EXPECT_NE(run.error.message.find("ran longer"), std::string::npos) << run.error.Text();
    // The lower bound leaves 10 milliseconds for differences between clocks. There is no upper
    // bound, since a busy machine may stretch the elapsed time well past the cap.
    EXPECT_GE(took, std::chrono::milliseconds(190)) << "the script ran until its time was up";
}

TEST_F(QuibLanguage, QuibRowCapStopsALargeSearch)
{
    QuibLimits limits;
    // One fewer than the table's three rows.
    limits.maxRows = 2;
    QuibRun run = RunQuibText(
        web, "main(){ search(\"db\", \"*\", \"items\", \"\") { print(\"r\"); } print(\"|\", SQLCODE != 0); }", {}, "",
        limits);
    EXPECT_TRUE(run.ok) << run.error.Text();
    // The block still runs for the two rows allowed, and then SQLCODE is set. Reaching this cap is
    // an error of the search, which the script can test, not one that ends the script: ok stays
    // true and the last print runs.
    EXPECT_EQ(run.output, "rr|1");
}

TEST_F(QuibLanguage, QuibFilesOnlyThroughTmpnam)
{
    // A script writes only the files it made with tmpnam(); it cannot open or remove others.
    WriteTempFile("keep.txt", "keep");
    // Both calls on keep.txt must fail, although the file lies in the web's own folder and is
    // named by its full path. The file from tmpnam() then goes through a whole life: written,
    // closed, read, removed, and removed again in vain.
    QuibRun run = RunQuibText(web,
                              "main(){ print(fopen(\"" + web + "keep.txt\", \"w\"), remove(\"" + web +
                                  "keep.txt\"));\n"
                                  " f = tmpnam(); h = fopen(f, \"w\"); print(h > 0);\n"
                                  " fprinttag(h, \"EMAIL_TEMPLATE\", \"mail_EMAIL.txt\"); fclose(h);\n"
                                  " h = fopen(f, \"r\"); print(h > 0); fclose(h); print(remove(f), remove(f)); }",
                              {{"NAME", "<x>"}});
    EXPECT_TRUE(run.ok) << run.error.Text();
    // Digit by digit: fopen of keep.txt gives 0, its remove gives 1 for failure, both opens of the
    // temporary file give a handle above 0, its first remove gives 0 for success, and the second
    // gives 1.
    EXPECT_EQ(run.output, "011101");
    struct stat info
    {
    };
    // The failed calls must also have left the file in place, whatever they returned.
    EXPECT_EQ(stat((web + "keep.txt").c_str(), &info), 0);
}

// Stands in for a mail server: it keeps each message as one line of "to|subject|cc|from|body" and
// reports success with 0, so a test can compare the whole message at once.
class RecordingMailer : public QuibMailer
{
public:
    int Send(const std::string&, const std::string& body, const std::string& to, const std::string& subject,
             const std::string& cc, const std::string& from, std::string&) override
    {
        sent.push_back(to + "|" + subject + "|" + cc + "|" + from + "|" + body);
        return 0;
    }
    std::vector<std::string> sent;
};

// A mail server that takes its time to answer: the request waits, it does no work.
class SlowMailer : public QuibMailer
{
public:
    int Send(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&,
             const std::string&, std::string&) override
    {
        // Twice the cap of 300 milliseconds that the test below sets.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        return 0;
    }
};

// The run-time cap counts the work a script does, not the time it waits for others (a mail
// server, a table, a host busy with other requests): after a wait longer than the cap, the
// script goes on to its end.
TEST_F(QuibLanguage, QuibTimeCapCountsTheScriptsWorkNotItsWaits)
{
    SlowMailer mailer;
    QuibLimits limits;
    // Half of what the mailer sleeps. If the wait counted as work, the script would be over its
    // cap by the time mail() returns, and the counting loop after it would not reach its end.
    limits.maxMilliseconds = 300;
    const std::string script = "main(){ f = tmpnam(); h = fopen(f, \"w\"); fprint(h, \"hello\"); fclose(h);\n"
                               " rc = mail(f, \"a@b.example\", \"Hi\", \"\", \"w@b.example\"); remove(f);\n"
                               " i = 0; while (i < 5000) { i = i + 1; }\n print(rc, \":\", i); }";
    QuibRun run = RunQuibText(web, script, {}, "", limits, &mailer);
    EXPECT_TRUE(run.ok) << run.error.Text();
    // The 0 is what the mailer returned, handed through by mail(); the 5000 shows that the loop
    // ran in full after the wait.
    EXPECT_EQ(run.output, "0:5000");
}

TEST_F(QuibLanguage, QuibMailTakesTheTemplateAndRefusesLineBreaks)
{
    RecordingMailer mailer;
    // TO, SUBJECT and FROM are not set in the script, so they come from the visitor's values of
    // each case, as does NAME in the template.
    const std::string script =
        "main(){ f = tmpnam(); h = fopen(f, \"w\"); fprinttag(h, \"EMAIL_TEMPLATE\", \"mail_EMAIL.txt\");"
        " fclose(h); rc = mail(f, TO, SUBJECT, \"\", FROM); print(rc); remove(f); }";
    struct Case
    {
        const char* to;
        const char* subject;
        const char* from;
        // What mail() returned: 0 when the mailer took the message, 50 when a line break in the
        // recipient, subject or sender made mail() refuse it. A lone carriage return or a lone
        // line feed is enough.
        const char* printed;
        size_t sent;
    } cases[] = {
        {"a@b.example", "Hi", "w@b.example", "0", 1},
        {"a@b.example\r\nBcc: x@evil.example", "Hi", "w@b.example", "50", 0},
        {"a@b.example", "Hi\nBcc: x@evil.example", "w@b.example", "50", 0},
        {"a@b.example", "Hi", "w@b.example\r", "50", 0},
    };
    for (const Case& c : cases) {
        // The mailer is shared by the cases, so the messages of the case before must go, or the
        // count below would add up.
        mailer.sent.clear();
        QuibRun run =
            RunQuibText(web, script, {{"TO", c.to}, {"SUBJECT", c.subject}, {"FROM", c.from}, {"NAME", "<Ann>"}},
                        web + "page.html", QuibLimits(), &mailer);
        EXPECT_TRUE(run.ok) << run.error.Text();
        EXPECT_EQ(run.output, c.printed) << c.to << c.subject;
        // Ends the test on a wrong count, which also keeps the index 0 below from reaching into an
        // empty list.
        ASSERT_EQ(mailer.sent.size(), c.sent);
        // The mail is text: the visitor's input is sent as typed, not as markup entities.
        if (c.sent) {
            // The empty place between two bars is the copy address, which the script gives as an
            // empty text.
            EXPECT_EQ(mailer.sent[0], "a@b.example|Hi||w@b.example|Name: <Ann>\n");
        }
    }
    // Without a mailer the script's mail error shows.
    QuibRun run =
        RunQuibText(web, script, {{"TO", "a@b.example"}, {"SUBJECT", "s"}, {"FROM", "f@b.example"}}, web + "page.html");
    // The same 50 as for a refused line break, so the number alone does not tell a script which of
    // the two happened.
    EXPECT_EQ(run.output, "50");
}

TEST_F(QuibLanguage, QuibFillSectionForms)
{
    // Knows one name, A, whose value holds markup; other names give an empty text.
    auto lookup = [](const std::string& name) { return name == "A" ? std::string("<1>") : std::string(); };
    // Both spellings of the placeholder are filled and escaped, the unknown B vanishes, and the
    // "*(" at the end, which has no closing bracket, stays as it is.
    EXPECT_EQ(FillSection("x*(A)y*%28A%29z*(B)*(", lookup, true), "x&lt;1&gt;y&lt;1&gt;z*(");
    // With the last argument false the value goes in as it is, the form that suits plain text such
    // as a mail.
    EXPECT_EQ(FillSection("*(A)", lookup, false), "<1>");
    // An asterisk in ordinary text, a name with a blank in it and an empty name are not
    // placeholders and stay untouched.
    EXPECT_EQ(FillSection("2*3 *(A b) *()", lookup, true), "2*3 *(A b) *()");
}

// Requests share what they read of a page's sections; a page changed on disk is read again, whether
// it was rewritten in place (same size or not) or replaced through a new file, as a save does.
TEST_F(QuibLanguage, QuibSectionsOfAChangedPageAreReadAgain)
{
    const std::string page = web + "shown.html";
    // The lambda returns nothing because ASSERT_NE leaves with a plain return; a failed open
    // therefore ends this call, not the test.
    auto write = [&](const std::string& path, const std::string& head) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string text = "<!-- tagname=\"HEAD\" -->\n<h1>" + head + "</h1>\n";
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    };
    // Each call is a new run with a fresh script, so text left over from an earlier version of the
    // page could come only from what the runs share.
    auto shown = [&] { return RunQuibText(web, "main(){ printtag(\"HEAD\"); }", {}, page).output; };
    write(page, "first");
    EXPECT_EQ(shown(), "<h1>first</h1>\n");
    // The second run finds the page unchanged and must print the same as the first.
    EXPECT_EQ(shown(), "<h1>first</h1>\n");
    write(page, "other longer");
    EXPECT_EQ(shown(), "<h1>other longer</h1>\n");
    // The same size, replaced through a new file under the name.
    write(page + ".new", "samesize AAAA");
    // rename() puts a different file under the old name in one step, so the page is at no time
    // missing or half written.
    ASSERT_EQ(std::rename((page + ".new").c_str(), page.c_str()), 0);
    EXPECT_EQ(shown(), "<h1>samesize AAAA</h1>\n");
    // The same size, rewritten in place a while later.
    struct timespec pause
    {
        0, 20'000'000
    };
    // The next write changes neither the file's name nor its size, as "samesize AAAA" and
    // "samesize BBBB" are both 13 characters. Waiting 20 milliseconds gives the file a time stamp
    // that can differ from the one before.
    nanosleep(&pause, nullptr);
    write(page, "samesize BBBB");
    EXPECT_EQ(shown(), "<h1>samesize BBBB</h1>\n");
    // Gone: nothing to print.
    std::remove(page.c_str());
    // Sections read earlier must not outlive the file.
    EXPECT_EQ(shown(), "");
}

TEST(QuibFormText, ReferencesToCharactersThePageLacksBecomeTheNearestItHolds)
{
    struct Case
    {
        PageCharset charset;
        // The form text in the bytes of the page's charset. A browser sends a character that this
        // charset lacks as a numeric reference, so &#321; from a Windows-1252 page stands for a
        // letter the visitor typed.
        const char* sent;
        const char* kept;
        const char* changes; // empty: nothing changed
    } cases[] = {
        {PageCharset::Windows1252, "S\xF8ren M\xFCller-&#321;ukasz", "S\xF8ren M\xFCller-Lukasz", "&#321; &rarr; L"},
        {PageCharset::Windows1252, "&#x141;&#8364;", "L&#8364;", "&#x141; &rarr; L"},
        // The visitor's own text: a reference to a character the charset holds, ASCII, a broken one.
        {PageCharset::Windows1252, "caf&#233; &#38; &#321 &#;", "caf&#233; &#38; &#321 &#;", ""},
        // A Greek page holds its letters; a Polish one it lacks is sent as a reference.
        {PageCharset::Windows1253, "&#321;&#922;", "L&#922;", "&#321; &rarr; L"},
        {PageCharset::Windows1252, "&#1488;", "?", "&#1488; &rarr; ?"},
        {PageCharset::Utf8, "&#321;", "&#321;", ""},
    };
    for (const Case& c : cases) {
        // Both texts are results: value is changed in place, and changes lists each replacement as
        // markup, ready for the notice on the page.
        std::string value = c.sent, changes;
        // Returns true just when something was replaced. The euro, &#8364;, is in Windows-1252, so
        // a browser would have sent it as a byte; the reference must be what the visitor wrote,
        // and it stays. The Hebrew letter &#1488; has no near letter there and becomes "?", while
        // UTF-8 lacks nothing and so changes nothing.
        EXPECT_EQ(KeepFormTextInCharset(value, c.charset, changes), c.changes[0] != '\0') << c.sent;
        EXPECT_EQ(value, c.kept) << c.sent;
        EXPECT_EQ(changes, c.changes) << c.sent;
    }
}

TEST(QuibFormText, TheVisitorIsToldWhatWasNotKeptButNoPasswordCharacters)
{
    std::string page = "<html><head><title>t</title></head><body class=\"x\"><p>done</p></body></html>";
    // No form is passed, so the fields appear under their own names.
    AddKeptTextNotice(page, {{"NAME", "&#321; &rarr; L"}, {"PASSWORD", "&#322; &rarr; l"}});
    // The notice goes directly behind the whole body tag, attributes included, and so comes before
    // the page's own text.
    EXPECT_NE(page.find("<body class=\"x\">\n<p class=\"quib-kept\""), std::string::npos) << page;
    EXPECT_NE(page.find("NAME (&#321; &rarr; L); PASSWORD.</p>"), std::string::npos) << page;
    // For the password the notice says that something was replaced but not what, as that would
    // show part of it on the screen.
    EXPECT_EQ(page.find("&#322;"), std::string::npos) << page;
    DeclareQuibPageCharset(page, PageCharset::Windows1253);
    // The declaration stands first in the head, ahead of the title, so a browser knows the charset
    // before it reads any text.
    EXPECT_NE(page.find("<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1253\">"),
              std::string::npos)
        << page;
    // A page that declares its charset keeps its own declaration.
    const std::string declared = "<html><head><meta charset=\"utf-8\"></head><body></body></html>";
    std::string again = declared;
    DeclareQuibPageCharset(again, PageCharset::Windows1252);
    EXPECT_EQ(again, declared);
}

// The note names a field as the form shows it to the visitor, in the page's own words: the table
// cell or label before its box, not the name the script reads it by.
TEST(QuibFormText, TheNoteNamesFieldsAsTheFormShowsThem)
{
    // A Greek shop's order form (Windows-1253: "Onoma" is "\xCF\xED\xEF\xEC\xE1").
    const std::string form =
        "<html><body><h2>Order</h2><form method=post action=\"st_orderconfirm.html\"><table>\n"
        "<tr><th align=\"right\">\xCF\xED\xEF\xEC\xE1</th><td colspan=\"3\"><input type=\"text\" value=\"\" "
        "name=\"NAME\" size=\"30\"></td></tr>\n"
        "<tr><td>E-mail address:&nbsp;*</td><td><input name=email></td></tr>\n"
        "<tr><td><label for=\"c\">City</label></td><td><select id=\"c\" name='CITY'></select></td></tr>\n"
        "<tr><td><input type=hidden name=\"NOTE\"></td></tr>\n"
        "<tr><td>Password:</td><td><input type=password name=PASSWORD></td></tr>\n"
        "</table></form></body></html>";
    const struct
    {
        // The name as a script would ask for it. Upper and lower case do not matter, and the form
        // may write the attribute with double quotes, single quotes or none, as NAME, CITY and
        // email do.
        const char* field;
        // The text without its trimmings: "E-mail address:&nbsp;*" gives "E-mail address", without
        // the colon, the space and the star. Empty when the form shows nothing for the field.
        const char* caption;
    } cases[] = {
        {"NAME", "\xCF\xED\xEF\xEC\xE1"},
        {"EMAIL", "E-mail address"},
        {"City", "City"},
        {"NOTE", ""}, // the text before it is no caption of its: a row's end and start stand between
        {"ZIP", ""},  // no such field on the page
        {"NAM", ""},  // a name that only begins another's
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormFieldCaption(form, c.field), c.caption) << c.field;
    std::string page = "<html><body><p>Thank you</p></body></html>";
    AddKeptTextNotice(page, {{"NAME", "&#321; &rarr; L"}, {"PASSWORD", "&#322; &rarr; l"}, {"ZIP", "&#322; &rarr; l"}},
                      form);
    // With the form at hand NAME and PASSWORD appear under their captions, and the password's
    // characters are still left out. ZIP is not on the form, so the note falls back on the field's
    // own name.
    EXPECT_NE(page.find("replaced: \xCF\xED\xEF\xEC\xE1 (&#321; &rarr; L); Password; ZIP (&#322; &rarr; l).</p>"),
              std::string::npos)
        << page;
}

TEST(QuibFormText, MailSubjectsBeyondAsciiAreEncodedWordsAndBodiesSayUtf8)
{
    // German, Polish and Greek letters together fit in no single Windows code page, and the text
    // is too long for one header line, so it needs both encoding and folding.
    const std::string subject = "Bestellung f\xC3\xBCr S\xC3\xB8ren M\xC3\xBCller-\xC5\x81ukasz, "
                                "\xCE\x91\xCE\xBD\xCE\xB8\xCE\xBF\xCF\x80\xCF\x89\xCE\xBB\xCE\xB5\xCE\xAF\xCE\xBF "
                                "\xCE\x97 \xCE\x9C\xCE\xB1\xCF\x81\xCE\xB3\xCE\xB1\xCF\x81\xCE\xAF\xCF\x84\xCE\xB1";
    std::string message, error;
    std::vector<std::string> recipients;
    ASSERT_TRUE(BuildQuibMailMessage("Name: S\xC3\xB8ren\n", "a@b.example", subject, "", "s@b.example", message,
                                     recipients, error))
        << error;
    // The header ends at the first empty line; the body after it may hold bytes beyond ASCII.
    const std::string head = message.substr(0, message.find("\r\n\r\n"));
    // The type matters: as a signed char, a byte of 0x80 or more would be negative and pass the
    // comparison.
    for (unsigned char c : head)
        EXPECT_LT(c, 0x80) << head;
    EXPECT_NE(head.find("Content-Type: text/plain; charset=utf-8"), std::string::npos) << head;
    // Read back as a mail program reads the header.
    std::string decoded;
    // The process number in the name keeps test programs that run at the same time from sharing
    // one file.
    const std::string file = "/tmp/quib-subject-" + std::to_string(getpid()) + ".eml";
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(message.data(), 1, message.size(), out);
    std::fclose(out);
    // Python's mail package joins the folded lines and decodes the encoded words. The text is
    // written without a line break at its end, so it can be compared with the subject as it
    // stands.
    RunCommand("/usr/bin/python3 -c \"import email,email.policy,sys\n"
               "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)\n"
               "sys.stdout.write(str(m['Subject']))\" '" +
                   file + "'",
               &decoded);
    std::remove(file.c_str());
    EXPECT_EQ(decoded, subject) << head;
    // Walks the header line by line, skipping the two bytes of each line end. The last line has
    // none, so end becomes the size and the next start lies past it, which ends the loop.
    for (size_t at = 0, end = 0; at < head.size(); at = end + 2) {
        end = head.find("\r\n", at);
        if (end == std::string::npos) end = head.size();
        EXPECT_LE(end - at, 78u) << head.substr(at, end - at);
    }
}

TEST(QuibFormText, PasswordsAreHashedFromTheCharactersTypedAndOldHashesStillOpen)
{
    // "R\xF6ster" as a Windows-1252 page sends it; the program stores the hash of its UTF-8.
    const std::string sent = "R\xF6ster-Admin 2026";
    const std::string typed = "R\xC3\xB6ster-Admin 2026";
    // These scripts read no page and no table, so an existing folder will do as the web.
    const std::string web = "/tmp/";
    // One hash is made from the UTF-8 text and one from the page's raw bytes; the password as sent
    // must open both.
    for (const std::string& stored : {PasswordHash(typed, 1000), PasswordHash(sent, 1000)}) {
        QuibRun run = RunQuibText(web, "main(){ print(passwordcheck(P, H)); print(passwordcheck(W, H)); }",
                                  {{"P", sent}, {"H", stored}, {"W", "Roster-Admin 2026"}});
        ASSERT_TRUE(run.ok) << run.error.message;
        // The 1 is for the right password, the 0 for "Roster" with a plain o: the letter must not
        // be reduced to its nearest ASCII one before the check.
        EXPECT_EQ(run.output, "10");
    }
    QuibRun run = RunQuibText(web, "main(){ print(passwordhash(P)); }", {{"P", sent}});
    ASSERT_TRUE(run.ok) << run.error.message;
    // New hashes are made from UTF-8 alone, which is why the typed form, not the sent one, is
    // checked against the result.
    EXPECT_TRUE(PasswordCheck(typed, run.output)) << run.output;
}

} // namespace

// A table's text is read and written in the code page its language byte declares, whatever the
// page's charset: a Greek table on a page in UTF-8 or Windows-1252, a Windows-1252 table on a
// Greek page; a table that declares none (Windows-1258's) holds the page's text.
namespace {
class QuibTableText : public TwTest
{
protected:
    void TearDown() override
    {
        // Done here and not at the end of the test, because a failed ASSERT leaves the test body
        // early and the code page would then stay set for the tests that follow.
        SetActiveCodePage(PageCharset::Windows1252);
        TwTest::TearDown();
    }
};
} // namespace

TEST_F(QuibTableText, ATablesTextIsInTheCodePageItDeclares)
{
    const std::string web = std::string(TempDir().str());
    mkdir((web + "db").c_str(), 0755);
    const struct
    {
        const char* table;
        PageCharset made;  // the code page the table was made in (its language byte)
        const char* bytes; // its text, as it lies in the file
    } tables[] = {
        {"greek", PageCharset::Windows1253, "\xF1\xFC\xE4\xE1"}, // rho, omicron with tonos, delta, alpha
        {"latin", PageCharset::Windows1252, "Caf\xE9"},
        {"none", PageCharset::Windows1258, "Ph\xD2"}, // declares no code page (0)
    };
    for (const auto& t : tables) {
        // Must come before the table is made: the active code page decides the language byte
        // written into the file, while the text's bytes are given ready in that code page.
        SetActiveCodePage(t.made);
        MakeQuibTable(web, t.table, {{"ID", 'C', 4, 0}, {"TITLE", 'C', 20, 0}}, {{"a", t.bytes}});
    }
    // The last table made left Windows-1258 active. Reading must depend on the table's own byte
    // and the page's charset, so the setting is put to one that fits neither the Greek table nor
    // the one without a declaration.
    SetActiveCodePage(PageCharset::Windows1252);
    const struct
    {
        const char* table;
        PageCharset page;
        const char* shown; // TITLE as the page's script gets it
    } cases[] = {
        {"greek", PageCharset::Utf8, "\xCF\x81\xCF\x8C\xCE\xB4\xCE\xB1"},
        {"greek", PageCharset::Windows1253, "\xF1\xFC\xE4\xE1"},
        {"greek", PageCharset::Windows1252, "????"}, // a Windows-1252 page has no Greek letters
        {"latin", PageCharset::Utf8, "Caf\xC3\xA9"},
        {"latin", PageCharset::Windows1253, "Caf?"}, // not "Caf" and iota, which 0xE9 is in Greek
        {"none", PageCharset::Windows1253, "Ph\xD2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(static_cast<int>(c.page)));
        QuibRows rows;
        std::string error;
        // No condition is given, so there is no parameter to bind and nullptr will do for the
        // binder.
        ASSERT_EQ(QuibSearch({web, "db", c.table, c.page}, "", "", "", nullptr, QuibTableLimits(), rows, error), 0)
            << error;
        ASSERT_EQ(rows.rows.size(), 1u);
        // Column 1 is TITLE, as ID comes first in the table.
        EXPECT_EQ(rows.rows[0][1], c.shown);
        // The page's own text finds it, and the first row the bound value is compared with.
        const std::string shown = c.shown;
        const auto binder = [&](const std::string&) { return shown; };
        // A "?" stands for a letter already lost on the way to the page, so that text can no
        // longer equal what the table holds, and the search back is left out.
        if (shown.find('?') == std::string::npos) {
            // The bound text is in the page's charset and the stored one in the table's, so a
            // match shows that the two are brought together before they are compared.
            ASSERT_EQ(
                QuibSearch({web, "db", c.table, c.page}, "TITLE = :T", "", "", binder, QuibTableLimits(), rows, error),
                0);
            EXPECT_EQ(rows.rows.size(), 1u);
        }
    }
    // Written from a page in UTF-8, the Greek table gets its own bytes, which dbfread reads as
    // the letters typed.
    std::string error;
    // Five Greek letters in ten bytes of UTF-8; in the table's Windows-1253 they take five.
    const std::string typed = "\xCE\xBA\xCF\x81\xCE\xAF\xCE\xBD\xCE\xBF"; // "krino"
    const auto binder = [&](const std::string&) { return typed; };
    ASSERT_EQ(
        QuibInsert({web, "db", "greek", PageCharset::Utf8}, "ID, TITLE", "'b', :T", binder, QuibTableLimits(), error),
        0)
        << error;
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(CString((web + "db/greek.dbf").c_str()), bytes));
    // Looks at the raw file, so a mistake made alike in writing and in reading cannot hide behind
    // a correct round trip.
    EXPECT_NE(bytes.find("\xEA\xF1\xDF\xED\xEF"), std::string::npos);
    std::string out;
    // dbfread chooses the decoding by the language byte, and "strict" makes it fail on a byte that
    // does not fit instead of passing over it.
    ASSERT_EQ(RunCommand("/usr/bin/python3 -c \"import dbfread,sys\n"
                         "for r in dbfread.DBF(sys.argv[1], char_decode_errors='strict'): print(r['TITLE'])\" " +
                             web + "db/greek.dbf",
                         &out),
              0)
        << out;
    // The row made at the start comes first and the inserted one after it, so the insert has left
    // the older text as it was.
    EXPECT_EQ(out, "\xCF\x81\xCF\x8C\xCE\xB4\xCE\xB1\n" + typed + "\n");
}
