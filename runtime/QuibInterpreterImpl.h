#pragma once
// The interpreter's state and the work of one run, shared by the files that make it up: the
// language itself (QuibInterpreter.cpp) and the builtins a script calls (QuibBuiltins*.cpp).
// Private to the runtime: nothing outside these files includes it.

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/QuibClock.h"
#include "runtime/QuibInterpreter.h"
#include "tagdoc/TaggedSections.h"

struct QuibInterpreter::Impl
{
    // A failure of the script: unwinds the run to Run(), which reports it with its line.
    struct Failure
    {
        int line;
        std::string message;
    };

    enum class Flow { Normal, Return };

    // A builtin's work: its evaluated arguments in, its value out.
    using Handler = QuibValue (Impl::*)(int line, const std::vector<QuibValue>& args);

    struct Builtin
    {
        const char* name;
        int minArgs;
        int maxArgs;
        Handler run;
    };

    struct Binding
    {
        const QuibRows* rows;
        size_t index;
    };

    const QuibProgram& program;
    QuibContext ctx;
    std::string out;
    std::vector<std::pair<std::string, std::string>> headers;
    bool logonRead = false;
    std::string logonUser, logonGroups;
    std::unordered_map<std::string, QuibValue> globals;
    std::vector<std::unordered_map<std::string, QuibValue>*> locals; // innermost call last
    std::vector<Binding> bindings;
    // By file ("" the page); shared with other requests of the same file, so only read.
    std::map<std::string, std::shared_ptr<SectionTable>> sections;
    QuibRunClock::time_point deadline; // of the run time, in processor time
    long steps = 0;
    long loopPasses = 0;
    size_t rowsTaken = 0;
    int depth = 0;
    int nesting = 0;
    // Below this address the thread's stack is left to the builtins and the system (null: unknown).
    const char* stackFloor = nullptr;
    size_t held = 0;
    size_t fileBytes = 0;
    QuibValue returned;
    std::set<std::string> tempFiles;
    std::map<int, FILE*> openFiles;
    int nextHandle = 1;
    std::mt19937 rng{RequestSeed()};

    Impl(const QuibProgram& p, QuibContext c) : program(p), ctx(std::move(c)) {}
    ~Impl();

    static std::string UpperText(std::string s);
    static std::string LowerText(std::string s);
    static bool IsBlank(char c);
    // The seed of a request's random numbers (the script's rand).
    static unsigned RequestSeed();

    // ---- limits ----
    [[noreturn]] void Fail(int line, const std::string& message) { throw Failure{line, message}; }
    void Step(int line);
    void Emit(int line, std::string_view text);

    // One level of evaluation, for as long as it lasts: fails the script before its levels
    // together pass maxNesting, or the stack left to it.
    struct Nested
    {
        Impl& impl;
        Nested(Impl& i, int line);
        ~Nested() { --impl.nesting; }
    };

    // Bytes of text held for as long as it lasts (see maxHeld).
    struct Held
    {
        Impl& impl;
        size_t bytes = 0;
        void Add(int line, size_t more);
        ~Held() { impl.held -= bytes; }
    };
    // What a value takes in memory, as counted against maxHeld.
    static size_t Bytes(const QuibValue& v);
    void Hold(int line, size_t more);

    // ---- names ----
    bool RowValue(const std::string& name, std::string& value) const;
    QuibValue Lookup(const std::string& name) const;
    void Assign(int line, const std::string& name, QuibValue value);

    // ---- files of the web ----
    SectionTable* Sections(int line, const std::string& file);
    const char* SectionText(int line, const std::string& name, const std::string& file);
    std::string Filled(std::string_view text, bool escape);

    // ---- statements and expressions ----
    Flow Exec(const QuibStmt& s);
    QuibValue Eval(const QuibExpr& e);
    QuibValue Binary(const QuibExpr& e);
    QuibValue CallFunction(const QuibFunction& f, const QuibExpr& call);
    std::vector<QuibValue> Args(const QuibExpr& e, Held& held);
    void CheckCalls(const QuibExpr& e);
    void CheckCalls(const QuibStmt& s);

    // ---- tables ----
    QuibBinder Binder();
    QuibTableRef TableRef(const QuibValue& dir, const QuibValue& table);
    QuibTableLimits TableLimits() const;
    void SetSql(int code, long count);
    int RunSearch(const std::vector<QuibValue>& args, QuibRows& rows);
    Flow SearchBlock(const QuibExpr& e, const QuibStmt* body);

    // ---- builtins ----
    static const Builtin* FindBuiltin(const std::string& name);
    QuibValue Call(const QuibExpr& e);

    // Texts and numbers.
    QuibValue BuiltinUpper(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinLower(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinStrip(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinVal(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinValidate(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinLength(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinWords(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinSubword(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinTranslate(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinVarset(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinNamed(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinHtmlEscape(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinFormat(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinTime(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinRandom(int line, const std::vector<QuibValue>& a);

    // The page, its sections, the web's settings and tables.
    QuibValue BuiltinPrint(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinPrintTag(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinPrintTagArea(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinConfigRead(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinSearch(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinInsert(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinUpdate(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinDelete(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinCountAttempt(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinForgetAttempt(int line, const std::vector<QuibValue>& a);

    // The request's temporary files, mail, cookies, passwords and logon.
    QuibValue BuiltinTmpnam(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinFopen(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinFprint(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinFprintTag(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinFclose(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinRemove(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinMail(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinCookie(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinSetCookie(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinPasswordHash(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinPasswordCheck(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinLogonUser(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinLogonGroups(int line, const std::vector<QuibValue>& a);
    QuibValue BuiltinNewToken(int line, const std::vector<QuibValue>& a);

    // What the builtins above share.
    bool Validate(const std::string& value, const std::string& type, const std::string& chars);
    QuibValue PrintTagArea(int line, const std::string& name, const std::string& file, const std::string& kind,
                           const std::string& spec);
    FILE* OpenedFile(const QuibValue& handle);
    // Writes a text to a file the script opened, within maxFileBytes; 0 when written whole.
    QuibValue WriteText(int line, FILE* file, const std::string& text);
    void CheckPasswordTime(int line);
    void ReadLogon();
};
