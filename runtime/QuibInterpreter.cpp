#include "runtime/QuibInterpreter.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "platform/core/IniDocument.h"
#include "runtime/QuibCookies.h"
#include "runtime/QuibFiles.h"
#include "runtime/QuibSecurity.h"
#include "platform/crypto/PasswordHash.h"
#include "tagdoc/TaggedSections.h"

namespace {

// The part of the run time a table's wait leaves to the script, to show its error section.
constexpr long long kAfterLockWaitMs = 500;

struct RuntimeFailure
{
    int line;
    std::string message;
};

enum class Flow { Normal, Return };

std::string UpperText(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string LowerText(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::vector<std::string> Words(const std::string& s)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsBlank(s[i]))
            ++i;
        size_t start = i;
        while (i < s.size() && !IsBlank(s[i]))
            ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

struct Builtin
{
    const char* name;
    int minArgs;
    int maxArgs;
};

// Every name a script may call, with how many arguments it takes.
const Builtin kBuiltins[] = {
    {"print", 0, 64},      {"printtag", 1, 2},   {"printtagarea", 4, 4}, {"configread", 1, 1},
    {"toupper", 1, 1},     {"upper", 1, 1},      {"tolower", 1, 1},      {"lower", 1, 1},
    {"strip", 1, 1},       {"val", 1, 1},        {"validate", 2, 3},     {"length", 1, 1},
    {"words", 1, 1},       {"subword", 2, 3},    {"translate", 3, 3},    {"varset", 2, 2},
    {"field", 1, 1},       {"parm", 1, 1},       {"format", 1, 16},      {"time", 0, 1},
    {"random", 0, 3},      {"dbget", 1, 1},      {"insert", 4, 4},       {"update", 5, 5},
    {"delete", 3, 3},      {"search", 3, 6},     {"tmpnam", 0, 0},       {"fopen", 2, 2},
    {"fprinttag", 2, 3},   {"fprint", 2, 2},     {"fclose", 1, 1},       {"remove", 1, 1},
    {"mail", 5, 5},        {"htmlescape", 1, 1}, {"cookie", 1, 1},       {"setcookie", 2, 3},
    {"newtoken", 0, 0},    {"passwordhash", 1, 1}, {"passwordcheck", 2, 2}, {"logonuser", 0, 0},
    {"logongroups", 0, 0},
};

const Builtin* FindBuiltin(const std::string& name)
{
    for (const Builtin& b : kBuiltins)
        if (name == b.name) return &b;
    return nullptr;
}

// Luhn's check over the digits of a card number (blanks and dashes allowed between them).
bool CardNumberValid(const std::string& s)
{
    std::string digits;
    for (char c : s) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
        else if (c != ' ' && c != '-')
            return false;
    }
    if (digits.size() < 12 || digits.size() > 19) return false;
    int sum = 0;
    bool twice = false;
    for (size_t i = digits.size(); i-- > 0;) {
        int d = digits[i] - '0';
        if (twice) {
            d *= 2;
            if (d > 9) d -= 9;
        }
        sum += d;
        twice = !twice;
    }
    return sum % 10 == 0;
}

bool EmailValid(const std::string& s)
{
    size_t at = s.find('@');
    if (at == std::string::npos || at == 0 || s.find('@', at + 1) != std::string::npos) return false;
    for (char c : s)
        if (IsBlank(c) || c == '<' || c == '>' || c == ',' || c == ';' || c == '"' || static_cast<unsigned char>(c) < 32)
            return false;
    std::string domain = s.substr(at + 1);
    size_t dot = domain.find('.');
    return dot != std::string::npos && dot > 0 && domain.back() != '.';
}

// The seed of a request's random numbers (the script's rand): the process asks the system once
// and steps a mixed sequence from it for each request. Asking the system for every request cost
// more than the whole run of a plain page.
unsigned RequestSeed()
{
    static std::atomic<uint64_t> next{(static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}()};
    uint64_t z = next.fetch_add(0x9E3779B97F4A7C15ull, std::memory_order_relaxed);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<unsigned>(z ^ (z >> 31));
}

} // namespace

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
        if (text.compare(star + 1, 1, "(") == 0) {
            open = star + 2;
            closeLength = 1;
        } else if (text.size() > star + 3 && strncasecmp(text.data() + star + 1, "%28", 3) == 0) {
            open = star + 4;
            closeLength = 3;
        } else {
            out.append(text.substr(at, star + 1 - at));
            at = star + 1;
            continue;
        }
        size_t end = open;
        while (end < text.size() && end - open < 80 &&
               (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' || text[end] == '.'))
            ++end;
        bool closed = end > open && (closeLength == 1 ? text.compare(end, 1, ")") == 0
                                                      : text.size() >= end + 3 &&
                                                            strncasecmp(text.data() + end, "%29", 3) == 0);
        if (!closed) {
            out.append(text.substr(at, star + 1 - at));
            at = star + 1;
            continue;
        }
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

struct SectionsDeleter
{
    void operator()(SectionTable* t) const { FreeSectionTable(t); }
};

struct QuibInterpreter::Impl
{
    const QuibProgram& program;
    QuibContext ctx;
    std::string out;
    std::vector<std::pair<std::string, std::string>> headers;
    bool logonRead = false;
    std::string logonUser, logonGroups;
    std::unordered_map<std::string, QuibValue> globals;
    std::vector<std::unordered_map<std::string, QuibValue>*> locals; // innermost call last
    struct Binding
    {
        const QuibRows* rows;
        size_t index;
    };
    std::vector<Binding> bindings;
    std::map<std::string, std::unique_ptr<SectionTable, SectionsDeleter>> sections; // by file ("" the page)
    std::chrono::steady_clock::time_point deadline;
    long steps = 0;
    long loopPasses = 0;
    size_t rowsTaken = 0;
    int depth = 0;
    QuibValue returned;
    std::set<std::string> tempFiles;
    std::map<int, FILE*> openFiles;
    int nextHandle = 1;
    std::mt19937 rng{RequestSeed()};

    Impl(const QuibProgram& p, QuibContext c) : program(p), ctx(std::move(c)) {}
    ~Impl()
    {
        for (auto& [handle, file] : openFiles)
            std::fclose(file);
        for (const std::string& name : tempFiles)
            ::unlink(name.c_str());
    }

    [[noreturn]] void Fail(int line, const std::string& message) { throw RuntimeFailure{line, message}; }

    void Step(int line)
    {
        if (++steps > ctx.limits.maxSteps) Fail(line, "the script took more steps than a request may take");
        if ((steps & 1023) == 0 && std::chrono::steady_clock::now() > deadline)
            Fail(line, "the script ran longer than a request may take");
    }

    void Emit(int line, std::string_view text)
    {
        if (out.size() + text.size() > ctx.limits.maxOutput) Fail(line, "the page grew larger than a request may make");
        out.append(text);
    }

    // ---- names ----

    bool RowValue(const std::string& name, std::string& value) const
    {
        size_t dot = name.find('.');
        if (dot == std::string::npos) return false;
        const std::string table = name.substr(0, dot);
        const std::string field = name.substr(dot + 1);
        for (size_t b = bindings.size(); b-- > 0;) {
            const QuibRows& rows = *bindings[b].rows;
            if (strcasecmp(rows.table.c_str(), table.c_str()) != 0) continue;
            for (size_t f = 0; f < rows.fields.size(); ++f) {
                if (strcasecmp(rows.fields[f].c_str(), field.c_str()) == 0) {
                    value = rows.rows[bindings[b].index][f];
                    return true;
                }
            }
        }
        return false;
    }

    QuibValue Lookup(const std::string& name) const
    {
        std::string value;
        if (RowValue(name, value)) return QuibValue::Outside(std::move(value));
        if (!locals.empty()) {
            auto it = locals.back()->find(name);
            if (it != locals.back()->end()) return it->second;
        }
        auto it = globals.find(name);
        return it != globals.end() ? it->second : QuibValue();
    }

    void Assign(const std::string& name, QuibValue value)
    {
        if (!locals.empty()) {
            auto it = locals.back()->find(name);
            if (it != locals.back()->end()) {
                it->second = std::move(value);
                return;
            }
        }
        globals[name] = std::move(value);
    }

    // ---- files of the web ----

    SectionTable* Sections(int line, const std::string& file)
    {
        auto it = sections.find(file);
        if (it != sections.end()) return it->second.get();
        std::string path = ctx.sectionsFile;
        if (!file.empty()) {
            // Sections come from pages and text templates only: a file name may come from the
            // request (an unset ERR_FILE), and the web's settings and tables are never printed.
            std::string error;
            size_t dot = file.rfind('.');
            std::string ext = dot == std::string::npos ? std::string() : LowerText(file.substr(dot));
            if ((ext != ".html" && ext != ".htm" && ext != ".txt") || !ResolveWebFile(ctx.webFolder, file, path, error)) {
                (void)line;
                path.clear();
            }
        }
        std::unique_ptr<SectionTable, SectionsDeleter> table(NewSectionTable());
        if (!path.empty()) {
            if (char* text = ReadWholeFile(path.c_str())) {
                ParseTaggedSections(table.get(), text);
                std::free(text);
            }
        }
        SectionTable* raw = table.get();
        sections[file] = std::move(table);
        return raw;
    }

    // The section's text: the named file's, else, for the page itself, the web's error page's.
    const char* SectionText(int line, const std::string& name, const std::string& file)
    {
        if (const char* text = GetSectionValue(Sections(line, file), name.c_str())) return text;
        if (file.empty()) return GetSectionValue(Sections(line, "err.html"), name.c_str());
        return nullptr;
    }

    std::string Filled(std::string_view text, bool escape)
    {
        return FillSection(text, [this](const std::string& name) { return Lookup(name).Str(); }, escape);
    }

    // ---- statements ----

    Flow Exec(const QuibStmt& s)
    {
        Step(s.line);
        switch (s.kind) {
        case QuibStmt::Kind::Empty: return Flow::Normal;
        case QuibStmt::Kind::Expr: Eval(*s.expr); return Flow::Normal;
        case QuibStmt::Kind::Assign: Assign(s.name, Eval(*s.expr)); return Flow::Normal;
        case QuibStmt::Kind::Block:
            for (const auto& child : s.body)
                if (Exec(*child) == Flow::Return) return Flow::Return;
            return Flow::Normal;
        case QuibStmt::Kind::If:
            if (Eval(*s.expr).Truth()) return Exec(*s.body[0]);
            if (s.body.size() > 1) return Exec(*s.body[1]);
            return Flow::Normal;
        case QuibStmt::Kind::While:
            while (Eval(*s.expr).Truth()) {
                if (++loopPasses > ctx.limits.maxLoopIterations)
                    Fail(s.line, "a loop ran more often than a request may take");
                if (Exec(*s.body[0]) == Flow::Return) return Flow::Return;
            }
            return Flow::Normal;
        case QuibStmt::Kind::Return:
            returned = s.expr ? Eval(*s.expr) : QuibValue();
            return Flow::Return;
        case QuibStmt::Kind::SearchBlock: return SearchBlock(*s.expr, s.body[0].get());
        }
        return Flow::Normal;
    }

    // ---- expressions ----

    QuibValue Eval(const QuibExpr& e)
    {
        Step(e.line);
        switch (e.kind) {
        case QuibExpr::Kind::Literal: return e.literal;
        case QuibExpr::Kind::Name: return Lookup(e.name);
        case QuibExpr::Kind::Call: return Call(e);
        case QuibExpr::Kind::Unary: {
            QuibValue v = Eval(*e.args[0]);
            if (e.name == "!") return QuibValue::Number(v.Truth() ? 0 : 1);
            if (e.name == "-") return QuibValue::Number(-v.Num());
            return QuibValue::Number(v.Num());
        }
        case QuibExpr::Kind::Binary: return Binary(e);
        }
        return QuibValue();
    }

    QuibValue Binary(const QuibExpr& e)
    {
        const std::string& op = e.name;
        if (op == "&&") {
            if (!Eval(*e.args[0]).Truth()) return QuibValue::Number(0);
            return QuibValue::Number(Eval(*e.args[1]).Truth() ? 1 : 0);
        }
        if (op == "||") {
            if (Eval(*e.args[0]).Truth()) return QuibValue::Number(1);
            return QuibValue::Number(Eval(*e.args[1]).Truth() ? 1 : 0);
        }
        QuibValue a = Eval(*e.args[0]);
        QuibValue b = Eval(*e.args[1]);
        if (op == "&") {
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
            return QuibValue::Number(op == "/" ? a.Num() / d : std::fmod(a.Num(), d));
        }
        int cmp;
        if (a.LooksNumeric() && b.LooksNumeric()) {
            double x = a.Num(), y = b.Num();
            cmp = x < y ? -1 : (x > y ? 1 : 0);
        } else {
            int c = a.Str().compare(b.Str());
            cmp = c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        bool result = false;
        if (op == "==") result = cmp == 0;
        else if (op == "!=") result = cmp != 0;
        else if (op == "<") result = cmp < 0;
        else if (op == ">") result = cmp > 0;
        else if (op == "<=") result = cmp <= 0;
        else if (op == ">=") result = cmp >= 0;
        return QuibValue::Number(result ? 1 : 0);
    }

    QuibValue CallFunction(const QuibFunction& f, const QuibExpr& call)
    {
        if (call.args.size() > f.params.size())
            Fail(call.line, f.name + "() takes " + std::to_string(f.params.size()) + " argument(s)");
        if (depth >= ctx.limits.maxDepth) Fail(call.line, "functions call each other too deeply");
        std::unordered_map<std::string, QuibValue> frame;
        for (size_t i = 0; i < f.params.size(); ++i)
            frame[f.params[i]] = i < call.args.size() ? Eval(*call.args[i]) : QuibValue();
        ++depth;
        locals.push_back(&frame);
        returned = QuibValue();
        struct Pop
        {
            Impl& impl;
            ~Pop()
            {
                impl.locals.pop_back();
                --impl.depth;
            }
        } pop{*this};
        Exec(*f.body);
        QuibValue result = std::move(returned);
        returned = QuibValue();
        return result;
    }

    std::vector<QuibValue> Args(const QuibExpr& e)
    {
        std::vector<QuibValue> args;
        args.reserve(e.args.size());
        for (const auto& a : e.args)
            args.push_back(Eval(*a));
        return args;
    }

    QuibBinder Binder()
    {
        return [this](const std::string& name) { return Lookup(name).Str(); };
    }

    QuibTableRef TableRef(const QuibValue& dir, const QuibValue& table)
    {
        return QuibTableRef{ctx.webFolder, dir.Str(), table.Str()};
    }

    QuibTableLimits TableLimits() const
    {
        QuibTableLimits l;
        l.maxRows = ctx.limits.maxRows > rowsTaken ? ctx.limits.maxRows - rowsTaken : 0;
        // What is left of the run time, less a moment for the script to show its error.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        long long wait = std::min<long long>(ctx.limits.lockWaitMs, left.count() - kAfterLockWaitMs);
        l.lockWaitMs = static_cast<int>(std::max<long long>(wait, 0));
        return l;
    }

    void SetSql(int code, long count)
    {
        globals["SQLCODE"] = QuibValue::Number(code);
        globals["SQLCOUNT"] = QuibValue::Number(static_cast<double>(count));
    }

    int RunSearch(const QuibExpr& e, QuibRows& rows)
    {
        std::vector<QuibValue> a = Args(e);
        std::string error;
        const std::string group = a.size() > 4 ? a[4].Str() : std::string();
        const std::string order = a.size() > 5 ? a[5].Str() : std::string();
        const std::string where = a.size() > 3 ? a[3].Str() : std::string();
        int rc = QuibSearch(TableRef(a[0], a[2]), where, group, order, Binder(), TableLimits(), rows, error);
        rowsTaken += rows.rows.size();
        globals["SQLERROR"] = QuibValue::Text(error);
        return rc;
    }

    Flow SearchBlock(const QuibExpr& e, const QuibStmt* body)
    {
        QuibRows rows;
        int rc = RunSearch(e, rows);
        SetSql(rc, 0);
        bindings.push_back({&rows, 0});
        struct Pop
        {
            Impl& impl;
            ~Pop() { impl.bindings.pop_back(); }
        } pop{*this};
        for (size_t i = 0; i < rows.rows.size(); ++i) {
            bindings.back().index = i;
            globals["SQLCOUNT"] = QuibValue::Number(static_cast<double>(i + 1));
            if (Exec(*body) == Flow::Return) return Flow::Return;
        }
        // The body may have searched as well: the codes tell about this search.
        SetSql(rc, static_cast<long>(rows.rows.size()));
        return Flow::Normal;
    }

    // ---- builtins ----

    QuibValue Call(const QuibExpr& e)
    {
        if (const QuibFunction* f = program.Find(e.name)) return CallFunction(*f, e);
        const Builtin* b = FindBuiltin(e.name);
        if (!b) Fail(e.line, "no function " + e.name + "()");
        const int n = static_cast<int>(e.args.size());
        if (n < b->minArgs || n > b->maxArgs) Fail(e.line, e.name + "() takes a different number of arguments");
        const std::string& name = e.name;

        if (name == "search") {
            QuibRows rows;
            int rc = RunSearch(e, rows);
            SetSql(rc, static_cast<long>(rows.rows.size()));
            return QuibValue::Number(rc);
        }
        std::vector<QuibValue> a = Args(e);
        auto str = [&](size_t i) -> const std::string& { return a[i].Str(); };

        if (name == "print") {
            for (const QuibValue& v : a)
                Emit(e.line, v.Printed());
            return QuibValue();
        }
        if (name == "printtag") {
            // Every section of the name, in page order: the text before a page's first marker is
            // a HEADER too, and comes before the marked HEADER.
            const std::string file = a.size() > 1 ? str(1) : std::string();
            SectionTable* table = Sections(e.line, file);
            bool found = false;
            for (int i = 0; i < GetSectionCount(table); ++i) {
                if (std::strcmp(GetSectionName(table, i), str(0).c_str()) != 0) continue;
                found = true;
                Emit(e.line, Filled(table->sections[i]->value ? table->sections[i]->value : "", true));
            }
            if (!found)
                if (const char* text = SectionText(e.line, str(0), file)) {
                    found = true;
                    Emit(e.line, Filled(text, true));
                }
            return QuibValue::Number(found ? 0 : 1);
        }
        if (name == "printtagarea") return PrintTagArea(e.line, str(0), str(1), str(2), str(3));
        if (name == "configread") {
            std::string path, error;
            if (!ResolveWebFile(ctx.webFolder, str(0), path, error)) return QuibValue::Number(1);
            CIniDocument ini;
            if (ini.Load(CString(path.c_str())) != CIniDocument::LoadResult::Loaded) return QuibValue::Number(1);
            for (const CString& section : ini.SectionNames()) {
                for (const CString& key : ini.KeyNames(section)) {
                    CString value;
                    if (ini.GetValue(section, key, value)) globals[key.str()] = QuibValue::Text(value.str());
                }
            }
            return QuibValue::Number(0);
        }
        if (name == "toupper" || name == "upper") return a[0].Derived(UpperText(str(0)));
        if (name == "tolower" || name == "lower") return a[0].Derived(LowerText(str(0)));
        if (name == "strip") {
            const std::string& s = str(0);
            size_t b0 = 0, e0 = s.size();
            while (b0 < e0 && IsBlank(s[b0]))
                ++b0;
            while (e0 > b0 && IsBlank(s[e0 - 1]))
                --e0;
            return a[0].Derived(s.substr(b0, e0 - b0));
        }
        if (name == "val") return QuibValue::Number(a[0].Num());
        if (name == "validate") return QuibValue::Number(Validate(str(0), str(1), a.size() > 2 ? str(2) : "") ? 1 : 0);
        if (name == "length") return QuibValue::Number(static_cast<double>(str(0).size()));
        if (name == "words") return QuibValue::Number(static_cast<double>(Words(str(0)).size()));
        if (name == "subword") {
            std::vector<std::string> words = Words(str(0));
            long first = static_cast<long>(a[1].Num());
            long count = a.size() > 2 ? static_cast<long>(a[2].Num()) : static_cast<long>(words.size());
            std::string result;
            for (long i = std::max(1L, first); i < first + count && i <= static_cast<long>(words.size()); ++i) {
                if (!result.empty()) result += ' ';
                result += words[static_cast<size_t>(i - 1)];
            }
            return a[0].Derived(result);
        }
        if (name == "translate") {
            const std::string& from = str(1);
            const std::string& to = str(2);
            std::string result;
            for (char c : str(0)) {
                size_t at = from.find(c);
                if (at == std::string::npos)
                    result += c;
                else if (at < to.size())
                    result += to[at];
            }
            return a[0].Derived(result);
        }
        if (name == "varset") {
            const std::string& var = str(0);
            if (var.empty() || var.size() > 80 ||
                !std::all_of(var.begin(), var.end(), [](char c) {
                    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                }))
                Fail(e.line, "varset() names a variable that is no name");
            Assign(var, a[1]);
            return a[1];
        }
        if (name == "parm" || name == "field" || name == "dbget") return Lookup(str(0));
        if (name == "htmlescape") return QuibValue::Text(HtmlEscape(str(0)));
        if (name == "format") return Format(e.line, a);
        if (name == "time") {
            std::time_t now = std::time(nullptr);
            if (a.empty()) return QuibValue::Number(static_cast<double>(now));
            std::tm tm {};
            localtime_r(&now, &tm);
            char buffer[256];
            size_t got = str(0).size() < 100 ? std::strftime(buffer, sizeof buffer, str(0).c_str(), &tm) : 0;
            return QuibValue::Text(std::string(buffer, got));
        }
        if (name == "random") {
            double lo = a.size() > 0 ? a[0].Num() : 0;
            double hi = a.size() > 1 ? a[1].Num() : 32767;
            if (hi < lo) std::swap(lo, hi);
            if (a.size() > 2) rng.seed(rng() ^ static_cast<unsigned>(std::hash<std::string>{}(str(2))));
            long long low = static_cast<long long>(std::ceil(lo)), high = static_cast<long long>(std::floor(hi));
            if (high < low) return QuibValue::Number(lo);
            std::uniform_int_distribution<long long> pick(low, high);
            return QuibValue::Number(static_cast<double>(pick(rng)));
        }
        if (name == "insert") {
            std::string error;
            int rc = QuibInsert(TableRef(a[0], a[1]), str(2), str(3), Binder(), TableLimits(), error);
            globals["SQLERROR"] = QuibValue::Text(error);
            SetSql(rc, rc == 0 ? 1 : 0);
            return QuibValue::Number(rc);
        }
        if (name == "update") {
            std::string error;
            long count = 0;
            int rc = QuibUpdate(TableRef(a[0], a[1]), str(2), str(3), str(4), Binder(), TableLimits(), count, error);
            globals["SQLERROR"] = QuibValue::Text(error);
            SetSql(rc, count);
            return QuibValue::Number(rc);
        }
        if (name == "delete") {
            std::string error;
            long count = 0;
            int rc = QuibDelete(TableRef(a[0], a[1]), str(2), Binder(), TableLimits(), count, error);
            globals["SQLERROR"] = QuibValue::Text(error);
            SetSql(rc, count);
            return QuibValue::Number(rc);
        }
        if (name == "tmpnam") {
            std::string folder = ctx.tempFolder;
            if (folder.empty()) {
                const char* env = std::getenv("TMPDIR");
                folder = env && *env ? env : "/tmp";
            }
            std::string pattern = folder + "/quib-XXXXXX";
            std::vector<char> buffer(pattern.begin(), pattern.end());
            buffer.push_back('\0');
            int fd = mkstemp(buffer.data());
            if (fd < 0) return QuibValue::Text("");
            ::close(fd);
            tempFiles.insert(buffer.data());
            return QuibValue::Text(buffer.data());
        }
        if (name == "fopen") {
            // Only files this request made with tmpnam(): a script never names other files.
            if (!tempFiles.count(str(0))) return QuibValue::Number(0);
            const std::string& mode = str(1);
            const char* m = mode == "a" ? "a" : (mode == "r" ? "r" : "w");
            FILE* file = std::fopen(str(0).c_str(), m);
            if (!file) return QuibValue::Number(0);
            int handle = nextHandle++;
            openFiles[handle] = file;
            return QuibValue::Number(handle);
        }
        if (name == "fprinttag" || name == "fprint") {
            auto it = openFiles.find(static_cast<int>(a[0].Num()));
            if (it == openFiles.end()) return QuibValue::Number(1);
            std::string text;
            if (name == "fprint") {
                text = str(1);
            } else {
                const char* section = SectionText(e.line, str(1), a.size() > 2 ? str(2) : std::string());
                if (!section) return QuibValue::Number(1);
                text = Filled(section, false);
            }
            return QuibValue::Number(std::fwrite(text.data(), 1, text.size(), it->second) == text.size() ? 0 : 1);
        }
        if (name == "fclose") {
            auto it = openFiles.find(static_cast<int>(a[0].Num()));
            if (it == openFiles.end()) return QuibValue::Number(1);
            int rc = std::fclose(it->second);
            openFiles.erase(it);
            return QuibValue::Number(rc == 0 ? 0 : 1);
        }
        if (name == "remove") {
            if (!tempFiles.count(str(0))) return QuibValue::Number(1);
            ::unlink(str(0).c_str());
            tempFiles.erase(str(0));
            return QuibValue::Number(0);
        }
        if (name == "mail") return Mail(a);
        if (name == "cookie") return QuibValue::Outside(CookieValue(ctx.cookieHeader, str(0)));
        if (name == "setcookie") {
            long seconds = -1;
            if (a.size() > 2) {
                double d = a[2].Num();
                if (!a[2].LooksNumeric() || d < 0 || d > 400.0 * 24 * 3600)
                    Fail(e.line, "setcookie() takes a number of seconds from 0 to 400 days");
                seconds = static_cast<long>(d);
            }
            if (!CookieNameSafe(str(0))) Fail(e.line, "setcookie() names a cookie with characters a cookie name cannot hold");
            if (!CookieValueSafe(str(1))) Fail(e.line, "setcookie() sets a value with characters a cookie cannot hold");
            if (headers.size() >= 20) Fail(e.line, "the page sets more cookies than a request may");
            headers.push_back({"Set-Cookie", SetCookieLine(str(0), str(1), seconds)});
            return QuibValue::Number(0);
        }
        // A password hash takes a noticeable time of its own: each one checks the run time.
        if ((name == "passwordhash" || name == "passwordcheck") && std::chrono::steady_clock::now() > deadline)
            Fail(e.line, "the script ran longer than a request may take");
        if (name == "passwordhash") {
            std::string stored = PasswordHash(str(0));
            if (stored.empty() && !str(0).empty() && str(0).size() <= kPasswordMaxLength)
                Fail(e.line, "the system gave no random bytes for passwordhash()");
            return QuibValue::Text(stored);
        }
        if (name == "passwordcheck") {
            // A stored hash read from a table comes with the field's trailing blanks.
            std::string stored = str(1);
            while (!stored.empty() && stored.back() == ' ')
                stored.pop_back();
            return QuibValue::Number(PasswordCheck(str(0), stored) ? 1 : 0);
        }
        if (name == "logonuser" || name == "logongroups") {
            if (!logonRead) {
                logonUser = SessionUser(ctx.webFolder, ctx.cookieHeader, logonGroups);
                logonRead = true;
            }
            return QuibValue::Outside(name == "logonuser" ? logonUser : logonGroups);
        }
        if (name == "newtoken") {
            std::string token = NewRandomToken();
            if (token.empty()) Fail(e.line, "the system gave no random bytes for newtoken()");
            return QuibValue::Text(token);
        }
        Fail(e.line, "no function " + name + "()");
    }

    bool Validate(const std::string& value, const std::string& type, const std::string& chars)
    {
        // An empty field passes: whether a field must be filled is a check of its own.
        if (value.empty()) return true;
        const std::string t = UpperText(type);
        if (t == "N") {
            double d;
            return ParseQuibNumber(value, d);
        }
        if (t == "A")
            return std::all_of(value.begin(), value.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == ' ';
            });
        if (t == "E") return EmailValid(value);
        if (t == "C") return CardNumberValid(value);
        if (t == "T") return value.find_first_not_of(chars) == std::string::npos;
        return true;
    }

    QuibValue Format(int line, const std::vector<QuibValue>& a)
    {
        const std::string& fmt = a[0].Str();
        std::string result;
        bool tainted = false;
        size_t next = 1;
        for (size_t i = 0; i < fmt.size(); ++i) {
            if (fmt[i] != '%') {
                result += fmt[i];
                continue;
            }
            if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
                result += '%';
                ++i;
                continue;
            }
            size_t j = i + 1;
            while (j < fmt.size() && std::strchr("-+ #0", fmt[j]))
                ++j;
            size_t widthStart = j;
            while (j < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[j])))
                ++j;
            if (j - widthStart > 3) Fail(line, "format() asks for too wide a field");
            if (j < fmt.size() && fmt[j] == '.') {
                size_t precStart = ++j;
                while (j < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[j])))
                    ++j;
                if (j - precStart > 2) Fail(line, "format() asks for too many digits");
            }
            while (j < fmt.size() && std::strchr("hlLqjzt", fmt[j]))
                ++j;
            if (j >= fmt.size()) Fail(line, "format() has an unfinished conversion");
            char conv = fmt[j];
            std::string spec = fmt.substr(i, j - i);
            spec.erase(std::remove_if(spec.begin(), spec.end(), [](char c) { return std::strchr("hlLqjzt", c) != nullptr; }),
                       spec.end());
            QuibValue arg = next < a.size() ? a[next] : QuibValue();
            ++next;
            char buffer[512];
            int n = 0;
            switch (conv) {
            case 'd':
            case 'i':
                n = std::snprintf(buffer, sizeof buffer, (spec + "lld").c_str(), static_cast<long long>(arg.Num()));
                break;
            case 'u':
            case 'x':
            case 'X':
            case 'o':
                n = std::snprintf(buffer, sizeof buffer, (spec + "ll" + conv).c_str(),
                                  static_cast<unsigned long long>(static_cast<long long>(arg.Num())));
                break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G': n = std::snprintf(buffer, sizeof buffer, (spec + conv).c_str(), arg.Num()); break;
            case 's': {
                std::string s = arg.Str().substr(0, 400);
                n = std::snprintf(buffer, sizeof buffer, (spec + "s").c_str(), s.c_str());
                tainted = tainted || arg.Tainted();
                break;
            }
            case 'c': {
                std::string s = arg.Str();
                n = std::snprintf(buffer, sizeof buffer, (spec + "c").c_str(), s.empty() ? ' ' : s[0]);
                tainted = tainted || arg.Tainted();
                break;
            }
            default: Fail(line, std::string("format() does not know %") + conv);
            }
            if (n > 0) result.append(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
            i = j;
        }
        return tainted ? QuibValue::Outside(result) : QuibValue::Text(result);
    }

    // The rows of a section's table: "begin,N" the part up to the end of row N, "N" row N,
    // "end" the part behind the last row.
    QuibValue PrintTagArea(int line, const std::string& name, const std::string& file, const std::string& kind,
                           const std::string& spec)
    {
        if (strcasecmp(kind.c_str(), "table") != 0) Fail(line, "printtagarea() knows only \"table\"");
        const char* raw = SectionText(line, name, file);
        if (!raw) return QuibValue::Number(1);
        std::string_view text(raw);
        std::string lower(text);
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::vector<std::pair<size_t, size_t>> rows; // start, end (behind "</tr>" and its line end)
        size_t at = 0;
        for (;;) {
            size_t start = lower.find("<tr", at);
            while (start != std::string::npos && start + 3 < lower.size() &&
                   (std::isalnum(static_cast<unsigned char>(lower[start + 3]))))
                start = lower.find("<tr", start + 3);
            if (start == std::string::npos) break;
            size_t close = lower.find("</tr>", start);
            if (close == std::string::npos) break;
            size_t end = close + 5;
            if (end < lower.size() && lower[end] == '\r') ++end;
            if (end < lower.size() && lower[end] == '\n') ++end;
            rows.push_back({start, end});
            at = end;
        }
        std::string_view part;
        std::string s = spec;
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        if (strcasecmp(s.c_str(), "end") == 0) {
            part = rows.empty() ? std::string_view() : text.substr(rows.back().second);
        } else if (strncasecmp(s.c_str(), "begin", 5) == 0) {
            long n = s.size() > 6 ? std::atol(s.c_str() + 6) : 0;
            if (n < 1 || n > static_cast<long>(rows.size()))
                part = rows.empty() ? text : text.substr(0, rows.front().first);
            else
                part = text.substr(0, rows[static_cast<size_t>(n - 1)].second);
        } else {
            long n = std::atol(s.c_str());
            if (n < 1 || n > static_cast<long>(rows.size())) return QuibValue::Number(1);
            const auto& r = rows[static_cast<size_t>(n - 1)];
            part = text.substr(r.first, r.second - r.first);
        }
        Emit(line, Filled(part, true));
        return QuibValue::Number(0);
    }

    QuibValue Mail(const std::vector<QuibValue>& a)
    {
        const std::string& file = a[0].Str();
        std::string error;
        globals["MAILERROR"] = QuibValue::Text("");
        auto refuse = [&](const std::string& why) {
            globals["MAILERROR"] = QuibValue::Text(why);
            return QuibValue::Number(50);
        };
        if (!tempFiles.count(file)) return refuse("the message file was not made by tmpnam()");
        for (size_t i = 1; i < 5; ++i)
            if (a[i].Str().find_first_of("\r\n") != std::string::npos)
                return refuse("a line break in an address or the subject");
        if (!ctx.mailer) return refuse("mail is not set up for this web");
        std::ifstream in(file, std::ios::binary);
        std::stringstream body;
        body << in.rdbuf();
        if (ctx.mailer->Send(ctx.webFolder, body.str(), a[1].Str(), a[2].Str(), a[3].Str(), a[4].Str(), error) != 0)
            return refuse(error);
        return QuibValue::Number(0);
    }

    // Every call names a function of the script or a builtin: checked before anything runs.
    void CheckCalls(const QuibExpr& e)
    {
        if (e.kind == QuibExpr::Kind::Call && !program.Find(e.name) && !FindBuiltin(e.name))
            Fail(e.line, "no function " + e.name + "()");
        for (const auto& a : e.args)
            CheckCalls(*a);
    }
    void CheckCalls(const QuibStmt& s)
    {
        if (s.expr) CheckCalls(*s.expr);
        for (const auto& b : s.body)
            CheckCalls(*b);
    }
};

QuibInterpreter::QuibInterpreter(const QuibProgram& program, QuibContext context)
    : m_impl(std::make_unique<Impl>(program, std::move(context)))
{
}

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
    m_impl->globals[name] = std::move(value);
}

QuibValue QuibInterpreter::GetVariable(const std::string& name) const
{
    return m_impl->Lookup(name);
}

bool QuibInterpreter::IsBuiltin(const std::string& name)
{
    return FindBuiltin(name) != nullptr;
}

bool QuibInterpreter::Run(QuibError& error)
{
    Impl& impl = *m_impl;
    impl.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(impl.ctx.limits.maxMilliseconds);
    try {
        for (const QuibFunction& f : impl.program.functions)
            impl.CheckCalls(*f.body);
        for (const auto& s : impl.program.globals)
            impl.CheckCalls(*s);
        for (const auto& s : impl.program.globals)
            if (impl.Exec(*s) == Flow::Return) break;
        const QuibFunction* main = impl.program.Find("main");
        if (!main) impl.Fail(1, "the script has no main()");
        QuibExpr call;
        call.kind = QuibExpr::Kind::Call;
        call.name = "main";
        call.line = main->line;
        impl.CallFunction(*main, call);
        return true;
    } catch (const RuntimeFailure& failure) {
        error.file = impl.program.file;
        error.line = failure.line;
        error.message = failure.message;
        return false;
    }
}
