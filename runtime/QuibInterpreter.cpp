/*
 * Runs a parsed script by walking its tree. Run first checks the called names, then executes the
 * global statements and calls main() through CallFunction; Exec handles statements and Eval
 * expressions, each calling back into the other's helpers as the tree demands. Both count a step
 * and a nesting level on entry, and a limit that is passed throws Failure, which unwinds to Run.
 * Text in variables and in half-evaluated expressions is charged to one counter, `held`, and scope
 * guards give their share back on return and on throw alike. Search blocks push their rows onto
 * `bindings`, which Lookup consults before parameters and globals.
 */
#include "runtime/QuibInterpreter.h"

#include <pthread.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/core/CodePage.h"
#include "runtime/QuibFileCache.h"
#include "runtime/QuibFiles.h"
#include "runtime/QuibInterpreterImpl.h"

namespace {

// The part of the run time a table's wait leaves to the script, to show its error section.
constexpr long long kAfterLockWaitMs = 500;

// What a variable takes besides its text: its name's entry in the table of variables.
constexpr size_t kVariableCost = 64;

// The lowest address the calling thread's stack may reach while a script evaluates: a quarter of
// the stack (at least 512 KB) stays for the builtins, the table code and the system below it.
// Null when the thread's stack cannot be told.
const char* StackFloor()
{
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return nullptr;
    void* low = nullptr;
    size_t size = 0;
    const int rc = pthread_attr_getstack(&attr, &low, &size);
    pthread_attr_destroy(&attr);
    if (rc != 0 || !low || size == 0) return nullptr;
    // The stack grows downwards, so the reserve is added to its lowest address. With 8 MB, 2 MB
    // stay reserved and a script may use the upper 6 MB; with 1 MB a quarter would be 256 KB, so
    // the 512 KB minimum applies.
    return static_cast<const char*>(low) + std::max<size_t>(size / 4, 512 * 1024);
}

} // namespace

// The process asks the system once and steps a mixed sequence from it for each request: asking
// the system for every request cost more than the whole run of a plain page.
unsigned QuibInterpreter::Impl::RequestSeed()
{
    static std::atomic<uint64_t> next{(static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}()};
    // The atomic add hands each thread a different state even when requests start together.
    // Relaxed order is enough, because no other data is published through this counter.
    uint64_t z = next.fetch_add(0x9E3779B97F4A7C15ull, std::memory_order_relaxed);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // Only the low 32 bits are kept, so two requests can still get the same seed although their
    // 64-bit states differ.
    return static_cast<unsigned>(z ^ (z >> 31));
}

// `at` marks the first character not yet copied to `out`. Values go straight into `out` and are
// not scanned again, so a value that itself contains "*(NAME)" is left as it is.
std::string FillSection(std::string_view text, const std::function<std::string(const std::string&)>& lookup,
                        bool escape)
{
    std::string out;
    out.reserve(text.size() + 64);
    size_t at = 0;
    while (at < text.size()) {
        size_t star = text.find('*', at);
        if (star == std::string_view::npos) break;
        size_t open = 0, closeLength = 0;
        // For a star at the very end, star + 1 equals the size, which compare() accepts as an
        // empty piece; it does not match and does not throw.
        if (text.compare(star + 1, 1, "(") == 0) {
            open = star + 2;
            closeLength = 1;
        } else if (text.size() > star + 3 && strncasecmp(text.data() + star + 1, "%28", 3) == 0) {
            open = star + 4;
            closeLength = 3;
        } else {
            // Only the star is passed over, so that in "**(A)" the second star still starts a
            // placeholder.
            out.append(text.substr(at, star + 1 - at));
            at = star + 1;
            continue;
        }
        // A name is at most 80 letters, digits, "_" or "."; a longer one meets no closing mark
        // here and stays plain text.
        size_t end = open;
        while (end < text.size() && end - open < 80 &&
               (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' || text[end] == '.'))
            ++end;
        // The closing mark must be of the same form as the opening one: "*(A%29" and the empty
        // "*()" are both left as text.
        bool closed =
            end > open && (closeLength == 1 ? text.compare(end, 1, ")") == 0
                                            : text.size() >= end + 3 && strncasecmp(text.data() + end, "%29", 3) == 0);
        if (!closed) {
            out.append(text.substr(at, star + 1 - at));
            at = star + 1;
            continue;
        }
        // In "a*(X)b" the star is at 1, the name runs from 3 to 4 and `at` moves to 5, so "a", the
        // value and then "b" are written.
        out.append(text.substr(at, star - at));
        std::string value = lookup(std::string(text.substr(open, end - open)));
        if (escape)
            AppendHtmlEscaped(out, value);
        else
            out += value;
        at = end + closeLength;
    }
    out.append(text.substr(at));
    return out;
}

using Impl = QuibInterpreter::Impl;

Impl::~Impl()
{
    // Files the script left open or did not remove are cleaned up here, after a failed run too,
    // since Run catches the failure and leaves them in these lists.
    for (auto& [handle, file] : openFiles)
        std::fclose(file);
    for (const std::string& name : tempFiles)
        ::unlink(name.c_str());
}

std::string Impl::UpperText(std::string s)
{
    // The cast matters: toupper() is undefined for negative values, which a plain char above 127
    // may be.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Impl::LowerText(std::string s)
{
    return AsciiLowered(s);
}

bool Impl::IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// ---- limits ----

void Impl::Step(int line)
{
    if (++steps > ctx.limits.maxSteps) Fail(line, "the script took more steps than a request may take");
    // The clock is read only at each 1024th step to keep steps cheap. A long builtin is therefore
    // not interrupted by this test; the overrun shows at a later step.
    if ((steps & 1023) == 0 && QuibRunClock::now() > deadline)
        Fail(line, "the script ran longer than a request may take");
}

Impl::Nested::Nested(Impl& i, int line) : impl(i)
{
    // The address of this frame stands for the stack used so far; a lower address means a deeper
    // stack.
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    if (impl.nesting >= impl.ctx.limits.maxNesting || (impl.stackFloor && here < impl.stackFloor))
        impl.Fail(line, "the script nests too deeply: its calls and expressions go deeper than a request may");
    // Counted only after the tests: when the constructor throws, the destructor does not run, so a
    // level counted earlier would never be taken off again.
    ++impl.nesting;
}

size_t Impl::Bytes(const QuibValue& v)
{
    // The marks of outside text are charged along with the characters. sizeof does not evaluate
    // its operand, so an empty list of ranges is no problem.
    return v.Str().size() + v.TaintRanges().size() * sizeof(v.TaintRanges()[0]);
}

void Impl::Hold(int line, size_t more)
{
    // Comparing with maxHeld - more avoids a sum that could wrap, and the first test keeps that
    // difference from going below zero. With a limit of 100, 90 held and 20 more, 90 > 80 fails.
    if (more > ctx.limits.maxHeld || held > ctx.limits.maxHeld - more)
        Fail(line, "the script holds more text than a request may");
    held += more;
}

void Impl::Held::Add(int line, size_t more)
{
    // Hold comes first: if it throws, `bytes` does not include the refused amount and the
    // destructor gives back only what was really counted.
    impl.Hold(line, more);
    bytes += more;
}

void Impl::Emit(int line, std::string_view text)
{
    // A text that does not fit is refused whole, so the page keeps what was printed before it.
    if (out.size() + text.size() > ctx.limits.maxOutput) Fail(line, "the page grew larger than a request may make");
    out.append(text);
}

// ---- names ----

bool Impl::RowValue(const std::string& name, std::string& value) const
{
    // The name is split at its first dot: "T.A.B" asks table T for the field "A.B".
    size_t dot = name.find('.');
    if (dot == std::string::npos) return false;
    const std::string table = name.substr(0, dot);
    const std::string field = name.substr(dot + 1);
    // Searched from the innermost block outwards, so a nested search of the same table hides the
    // outer row. If the inner rows lack the field, the search goes on outwards.
    for (size_t b = bindings.size(); b-- > 0;) {
        const QuibRows& rows = *bindings[b].rows;
        if (strcasecmp(rows.table.c_str(), table.c_str()) != 0) continue;
        for (size_t f = 0; f < rows.fields.size(); ++f) {
            if (strcasecmp(rows.fields[f].c_str(), field.c_str()) == 0) {
                // The value is taken by the field's position, which relies on each row holding one
                // value per entry of `fields`.
                value = rows.rows[bindings[b].index][f];
                return true;
            }
        }
    }
    return false;
}

QuibValue Impl::Lookup(const std::string& name) const
{
    std::string value;
    // A row's value is marked as outside text here, which is what gets it escaped when printed.
    // Coming first, it cannot be hidden by a variable of the same name.
    if (RowValue(name, value)) return QuibValue::Outside(std::move(value));
    // Only the innermost frame is looked at: a function sees its own parameters and the globals,
    // not the parameters of its caller.
    if (!locals.empty()) {
        auto it = locals.back()->find(name);
        if (it != locals.back()->end()) return it->second;
    }
    auto it = globals.find(name);
    return it != globals.end() ? it->second : QuibValue();
}

void Impl::Assign(int line, const std::string& name, QuibValue value)
{
    QuibValue* slot = nullptr;
    // Only parameters live in a frame. Any other name assigned inside a function becomes, or
    // changes, a global that outlives the call.
    if (!locals.empty()) {
        auto it = locals.back()->find(name);
        if (it != locals.back()->end()) slot = &it->second;
    }
    if (!slot) {
        auto it = globals.find(name);
        if (it == globals.end()) {
            // The name's own cost is charged once, when the variable is created; later assignments
            // charge only the text.
            Hold(line, name.size() + kVariableCost);
            it = globals.emplace(name, QuibValue()).first;
        }
        slot = &it->second;
    }
    // The new text counts before the old one goes: both are held while it is made. (The values
    // the runtime itself sets, SQLCODE and the like, were never counted.)
    const size_t old = Bytes(*slot);
    // If this fails, the variable still has its old value. Replacing 10 bytes by 30 adds 30 and
    // then takes off 10, so for a moment both are counted.
    Hold(line, Bytes(value));
    // The min keeps the unsigned counter from wrapping when the old text was never charged.
    held -= std::min(held, old);
    *slot = std::move(value);
}

// ---- files of the web ----

SectionTable* Impl::Sections(int line, const std::string& file)
{
    // Tables are kept by the name the script used, and the pointer handed out stays valid as long
    // as this map holds its share, which is until the interpreter goes.
    auto it = sections.find(file);
    if (it != sections.end()) return it->second.get();
    // Names that were refused or not found count too, because they are stored below with an empty
    // table.
    if (sections.size() >= static_cast<size_t>(ctx.limits.maxSectionFiles))
        Fail(line, "the script prints from more files than a request may");
    std::string path = ctx.sectionsFile;
    if (!file.empty()) {
        // Sections come from pages and text templates only: a file name may come from the
        // request (an unset ERR_FILE), and the web's settings and tables are never printed.
        std::string error;
        size_t dot = file.rfind('.');
        std::string ext = dot == std::string::npos ? std::string() : LowerText(file.substr(dot));
        // A refused name does not fail the script: the path is emptied and the file simply has no
        // sections.
        if ((ext != ".html" && ext != ".htm" && ext != ".txt") || !ResolveWebFile(ctx.webFolder, file, path, error)) {
            (void)line;
            path.clear();
        }
    }
    // Shared with other requests of the same file, so only read.
    static QuibFileCache<std::shared_ptr<SectionTable>> shared;
    // The table is freed by its last holder through FreeSectionTable. The text buffer is freed
    // right after parsing, so the table must not point into it.
    auto read = [&path] {
        std::shared_ptr<SectionTable> table(NewSectionTable(), FreeSectionTable);
        if (char* text = path.empty() ? nullptr : ReadWholeFile(path.c_str())) {
            ParseTaggedSections(table.get(), text);
            std::free(text);
        }
        return table;
    };
    struct stat info
    {
    };
    // A path that is empty or cannot be examined bypasses the shared cache, so its table belongs
    // to this request alone.
    std::shared_ptr<SectionTable> table =
        !path.empty() && ::stat(path.c_str(), &info) == 0 ? shared.Get(path, info, read) : read();
    // Taken before the move, which leaves `table` null.
    SectionTable* raw = table.get();
    sections[file] = std::move(table);
    return raw;
}

// The section's text: the named file's, else, for the page itself, the web's error page's.
const char* Impl::SectionText(int line, const std::string& name, const std::string& file)
{
    if (const char* text = GetSectionValue(Sections(line, file), name.c_str())) return text;
    if (file.empty()) return GetSectionValue(Sections(line, "err.html"), name.c_str());
    return nullptr;
}

std::string Impl::Filled(std::string_view text, bool escape)
{
    // Names are resolved by Lookup at this moment, so a section printed inside a search block
    // shows the current row; an unset name becomes empty text.
    return FillSection(
        text, [this](const std::string& name) { return Lookup(name).Str(); }, escape);
}

// ---- statements ----

Impl::Flow Impl::Exec(const QuibStmt& s)
{
    Step(s.line);
    Nested nested(*this, s.line);
    switch (s.kind) {
    case QuibStmt::Kind::Empty: return Flow::Normal;
    case QuibStmt::Kind::Expr: Eval(*s.expr); return Flow::Normal;
    case QuibStmt::Kind::Assign: Assign(s.line, s.name, Eval(*s.expr)); return Flow::Normal;
    case QuibStmt::Kind::Block:
        // Flow::Return is handed up through each enclosing block, loop and search without running
        // further statements, while the value waits in `returned`.
        for (const auto& child : s.body)
            if (Exec(*child) == Flow::Return) return Flow::Return;
        return Flow::Normal;
    case QuibStmt::Kind::If:
        if (Eval(*s.expr).Truth()) return Exec(*s.body[0]);
        if (s.body.size() > 1) return Exec(*s.body[1]);
        return Flow::Normal;
    case QuibStmt::Kind::While:
        while (Eval(*s.expr).Truth()) {
            // The counter is not reset between loops, so nested and successive loops draw on the
            // same allowance.
            if (++loopPasses > ctx.limits.maxLoopIterations)
                Fail(s.line, "a loop ran more often than a request may take");
            if (Exec(*s.body[0]) == Flow::Return) return Flow::Return;
        }
        return Flow::Normal;
    case QuibStmt::Kind::Return: returned = s.expr ? Eval(*s.expr) : QuibValue(); return Flow::Return;
    case QuibStmt::Kind::SearchBlock: return SearchBlock(*s.expr, s.body[0].get());
    }
    return Flow::Normal;
}

// ---- expressions ----

QuibValue Impl::Eval(const QuibExpr& e)
{
    Step(e.line);
    Nested nested(*this, e.line);
    switch (e.kind) {
    case QuibExpr::Kind::Literal: return e.literal;
    case QuibExpr::Kind::Name: return Lookup(e.name);
    case QuibExpr::Kind::Call: return Call(e);
    case QuibExpr::Kind::Unary: {
        QuibValue v = Eval(*e.args[0]);
        if (e.name == "!") return QuibValue::Number(v.Truth() ? 0 : 1);
        if (e.name == "-") return QuibValue::Number(-v.Num());
        // An operator other than "!" and "-" still has an effect: it turns its operand into a
        // number.
        return QuibValue::Number(v.Num());
    }
    case QuibExpr::Kind::Binary: return Binary(e);
    }
    return QuibValue();
}

QuibValue Impl::Binary(const QuibExpr& e)
{
    const std::string& op = e.name;
    // The right side is not evaluated once the left decides, so its calls and assignments of
    // results do not happen. The outcome is 1 or 0, not the operand itself.
    if (op == "&&") {
        if (!Eval(*e.args[0]).Truth()) return QuibValue::Number(0);
        return QuibValue::Number(Eval(*e.args[1]).Truth() ? 1 : 0);
    }
    if (op == "||") {
        if (Eval(*e.args[0]).Truth()) return QuibValue::Number(1);
        return QuibValue::Number(Eval(*e.args[1]).Truth() ? 1 : 0);
    }
    QuibValue a = Eval(*e.args[0]);
    // The left value stays charged while the right side runs, since that may call functions that
    // build up large texts of their own.
    Held left{*this};
    left.Add(e.line, Bytes(a));
    QuibValue b = Eval(*e.args[1]);
    if (op == "&") {
        // A joined text is bounded by the page size rather than by maxHeld. The result itself is
        // charged only once a caller stores or holds it.
        if (a.Str().size() + b.Str().size() > ctx.limits.maxOutput)
            Fail(e.line, "a text grew larger than a request may make");
        a.Append(b);
        return a;
    }
    if (op == "+") return QuibValue::Number(a.Num() + b.Num());
    if (op == "-") return QuibValue::Number(a.Num() - b.Num());
    if (op == "*") return QuibValue::Number(a.Num() * b.Num());
    if (op == "/" || op == "%") {
        double d = b.Num();
        if (d == 0) Fail(e.line, "division by zero");
        // fmod keeps fractions and the sign of the left side: 7.5 % 2 is 1.5 and -7 % 3 is -1.
        return QuibValue::Number(op == "/" ? a.Num() / d : std::fmod(a.Num(), d));
    }
    int cmp;
    // Numbers are compared as such only if both sides look numeric. "10" is greater than "9", but
    // less than "9a", because that pair is compared byte by byte.
    if (a.LooksNumeric() && b.LooksNumeric()) {
        double x = a.Num(), y = b.Num();
        cmp = x < y ? -1 : (x > y ? 1 : 0);
    } else {
        int c = a.Str().compare(b.Str());
        cmp = c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    bool result = false;
    if (op == "==")
        result = cmp == 0;
    else if (op == "!=")
        result = cmp != 0;
    else if (op == "<")
        result = cmp < 0;
    else if (op == ">")
        result = cmp > 0;
    else if (op == "<=")
        result = cmp <= 0;
    else if (op == ">=")
        result = cmp >= 0;
    return QuibValue::Number(result ? 1 : 0);
}

QuibValue Impl::CallFunction(const QuibFunction& f, const QuibExpr& call)
{
    // Too many arguments fail the script; missing ones are allowed and become empty parameters
    // below.
    if (call.args.size() > f.params.size())
        Fail(call.line, f.name + "() takes " + std::to_string(f.params.size()) + " argument(s)");
    if (depth >= ctx.limits.maxDepth) Fail(call.line, "functions call each other too deeply");
    std::unordered_map<std::string, QuibValue> frame;
    // The arguments are held while the others are evaluated, then as the call's variables.
    Held arguments{*this};
    // The arguments are evaluated before the new frame is pushed, so names in them still mean the
    // caller's parameters.
    for (size_t i = 0; i < f.params.size(); ++i) {
        QuibValue value = i < call.args.size() ? Eval(*call.args[i]) : QuibValue();
        arguments.Add(call.line, Bytes(value) + f.params[i].size() + kVariableCost);
        frame[f.params[i]] = std::move(value);
    }
    ++depth;
    // The list holds a plain pointer to this local map. `pop` is declared after the map and is
    // thus destroyed first, removing the pointer before the map goes, on a throw too.
    locals.push_back(&frame);
    // Cleared so that a body without a return statement yields the empty value and not one left
    // from an earlier call.
    returned = QuibValue();
    struct Pop
    {
        Impl& impl;
        const std::unordered_map<std::string, QuibValue>& frame;
        Held& arguments;
        ~Pop()
        {
            // What the call's variables hold now, however the body changed them, goes with them.
            size_t now = 0;
            for (const auto& [name, value] : frame)
                now += Bytes(value) + name.size() + kVariableCost;
            impl.held -= std::min(impl.held, now);
            // The guard's own share is added back because its destructor takes it off right
            // afterwards. If a parameter was charged 100 and the body grew it to 300, this
            // subtracts 300 and adds 100, and the guard then subtracts 100, leaving nothing
            // charged.
            impl.held += arguments.bytes;
            impl.locals.pop_back();
            --impl.depth;
        }
    } pop{*this, frame, arguments};
    Exec(*f.body);
    // The result is moved out before the frame is dismantled and travels uncharged until the
    // caller holds or stores it.
    QuibValue result = std::move(returned);
    returned = QuibValue();
    return result;
}

// Each value is charged as soon as it exists, so a long argument list hits the limit midway. The
// charge lasts as long as the caller's guard, which should therefore outlive the use of the
// values.
std::vector<QuibValue> Impl::Args(const QuibExpr& e, Held& held)
{
    std::vector<QuibValue> args;
    args.reserve(e.args.size());
    for (const auto& a : e.args) {
        args.push_back(Eval(*a));
        held.Add(e.line, Bytes(args.back()));
    }
    return args;
}

// Every call names a function of the script or a builtin: checked before anything runs.
void Impl::CheckCalls(const QuibExpr& e)
{
    // Branches that would never run are checked as well, so an unknown name fails the script
    // before it has any effect.
    if (e.kind == QuibExpr::Kind::Call && !program.Find(e.name) && !FindBuiltin(e.name))
        Fail(e.line, "no function " + e.name + "()");
    for (const auto& a : e.args)
        CheckCalls(*a);
}

void Impl::CheckCalls(const QuibStmt& s)
{
    if (s.expr) CheckCalls(*s.expr);
    for (const auto& b : s.body)
        CheckCalls(*b);
}

// ---- tables ----

QuibBinder Impl::Binder()
{
    // Names are looked up when the binder is called, not when it is made, and it must not outlive
    // this object. It passes on plain text without the outside marks.
    return [this](const std::string& name) { return Lookup(name).Str(); };
}

QuibTableRef Impl::TableRef(const QuibValue& dir, const QuibValue& table)
{
    return QuibTableRef{ctx.webFolder, dir.Str(), table.Str(), ctx.charset};
}

QuibTableLimits Impl::TableLimits() const
{
    QuibTableLimits l;
    // The limit covers the whole request: after 99990 of 100000 rows the next search may take 10.
    // The test keeps the unsigned difference from wrapping.
    l.maxRows = ctx.limits.maxRows > rowsTaken ? ctx.limits.maxRows - rowsTaken : 0;
    // What is left of the run time, less a moment for the script to show its error.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - QuibRunClock::now());
    // With 3000 ms left and a limit of 8000, the wait is 2500 ms; with 300 ms left the difference
    // is negative and becomes 0 below.
    long long wait = std::min<long long>(ctx.limits.lockWaitMs, left.count() - kAfterLockWaitMs);
    l.lockWaitMs = static_cast<int>(std::max<long long>(wait, 0));
    return l;
}

void Impl::SetSql(int code, long count)
{
    // Written without Hold, so the codes can be set even when the script is at its text limit.
    globals["SQLCODE"] = QuibValue::Number(code);
    globals["SQLCOUNT"] = QuibValue::Number(static_cast<double>(count));
}

int Impl::RunSearch(const std::vector<QuibValue>& a, QuibRows& rows)
{
    // Needs at least three arguments: the first and third name the table, the second is not read
    // here, and the fourth to sixth are optional and empty by default.
    std::string error;
    const std::string group = a.size() > 4 ? a[4].Str() : std::string();
    const std::string order = a.size() > 5 ? a[5].Str() : std::string();
    const std::string where = a.size() > 3 ? a[3].Str() : std::string();
    int rc = QuibSearch(TableRef(a[0], a[2]), where, group, order, Binder(), TableLimits(), rows, error);
    // Counted whatever the return code, so that TableLimits grants the next search only what
    // remains.
    rowsTaken += rows.rows.size();
    globals["SQLERROR"] = QuibValue::Text(error);
    return rc;
}

Impl::Flow Impl::SearchBlock(const QuibExpr& e, const QuibStmt* body)
{
    QuibRows rows;
    int rc;
    {
        // The inner scope gives back the arguments' charge as soon as the search is done, before
        // the rows are charged.
        Held arguments{*this};
        rc = RunSearch(Args(e, arguments), rows);
    }
    // Set before the loop so that the body can read SQLCODE. With no rows the body does not run at
    // all.
    SetSql(rc, 0);
    // The rows are held while the body runs (and the searches nested in it hold theirs).
    size_t bytes = 0;
    for (const auto& row : rows.rows)
        for (const std::string& value : row)
            bytes += value.size() + sizeof value;
    Held found{*this};
    found.Add(e.line, bytes);
    // The binding points at the local `rows`; `pop` below is destroyed before them, so no binding
    // is left pointing at rows that are gone.
    bindings.push_back({&rows, 0});
    struct Pop
    {
        Impl& impl;
        ~Pop() { impl.bindings.pop_back(); }
    } pop{*this};
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        // A search nested in the body has removed its own binding by now, so back() is this
        // search's again.
        bindings.back().index = i;
        // While the body runs, SQLCOUNT is the number of the current row, starting at 1; the total
        // is set only after the last row, and a return from the body skips that.
        globals["SQLCOUNT"] = QuibValue::Number(static_cast<double>(i + 1));
        if (Exec(*body) == Flow::Return) return Flow::Return;
    }
    // The body may have searched as well: the codes tell about this search.
    SetSql(rc, static_cast<long>(rows.rows.size()));
    return Flow::Normal;
}

// ---- the interpreter ----

QuibInterpreter::QuibInterpreter(const QuibProgram& program, QuibContext context)
    : m_impl(std::make_unique<Impl>(program, std::move(context)))
{
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the public header only
// declares that type.
QuibInterpreter::~QuibInterpreter() = default;

const std::string& QuibInterpreter::Output() const
{
    return m_impl->out;
}

const std::vector<std::pair<std::string, std::string>>& QuibInterpreter::Headers() const
{
    return m_impl->headers;
}

void QuibInterpreter::SetVariable(const std::string& name, QuibValue value)
{
    // Counted as the script's own, for when the script replaces it.
    m_impl->held += Impl::Bytes(value) + name.size() + kVariableCost;
    // The move comes after the value was measured. The charge skips Hold because its Failure is
    // caught only inside Run, and this is called from outside it.
    m_impl->globals[name] = std::move(value);
}

bool QuibInterpreter::Run(QuibError& error)
{
    Impl& impl = *m_impl;
    // The time allowance starts here, not when the interpreter was built.
    impl.deadline = QuibRunClock::now() + std::chrono::milliseconds(impl.ctx.limits.maxMilliseconds);
    // A thread's stack stays where it is: asked once per thread (for the program's first thread
    // the system reads its map of the process).
    static thread_local const char* floor = StackFloor();
    impl.stackFloor = floor;
    try {
        // Functions and globals are all checked before the first statement executes, so an unknown
        // call leaves the page empty.
        for (const QuibFunction& f : impl.program.functions)
            impl.CheckCalls(*f.body);
        for (const auto& s : impl.program.globals)
            impl.CheckCalls(*s);
        // A return among the global statements ends only those; main() still runs.
        for (const auto& s : impl.program.globals)
            if (impl.Exec(*s) == Impl::Flow::Return) break;
        const QuibFunction* main = impl.program.Find("main");
        if (!main) impl.Fail(1, "the script has no main()");
        // The call is made up without arguments, so parameters declared by main() read as empty
        // text.
        QuibExpr call;
        call.kind = QuibExpr::Kind::Call;
        call.name = "main";
        call.line = main->line;
        impl.CallFunction(*main, call);
        return true;
    } catch (const Impl::Failure& failure) {
        // Only the script's own failures become an error result; other exceptions, such as running
        // out of memory, pass on to the caller.
        error.file = impl.program.file;
        error.line = failure.line;
        error.message = failure.message;
        return false;
    }
}
