#include "runtime/QuibTables.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/dbase/CdxIndex.h"
#include "platform/dbase/DbaseCodes.h"
#include "platform/dbase/DbfHeader.h"
#include "platform/dbase/DbfShared.h"
#include "platform/dbase/MemoFile.h"
#include "platform/dbase/TableLibrary.h"
#include "runtime/QuibValue.h"

// ---- where-clauses ----

namespace {

constexpr int kMaxClauseDepth = 64;
constexpr size_t kMaxClauseTerms = 2000;

struct WhereToken
{
    enum class Kind { End, Word, Param, Text, Number, Op };
    Kind kind = Kind::End;
    std::string text;
};

bool SameWord(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsNumericType(char type)
{
    return type == 'N' || type == 'F' || type == 'I' || type == 'B' || type == 'Y';
}

bool Tokenize(const std::string& text, std::vector<WhereToken>& out, std::string& error)
{
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        WhereToken t;
        if (std::isalpha(c) || c == '_') {
            size_t s = i;
            while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
                ++i;
            t.kind = WhereToken::Kind::Word;
            t.text = text.substr(s, i - s);
        } else if (c == ':') {
            size_t s = ++i;
            while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
                ++i;
            if (i == s) {
                error = "a ':' without a name";
                return false;
            }
            t.kind = WhereToken::Kind::Param;
            t.text = text.substr(s, i - s);
        } else if (c == '\'' || c == '"') {
            const char quote = static_cast<char>(c);
            ++i;
            t.kind = WhereToken::Kind::Text;
            for (;;) {
                if (i >= text.size()) {
                    error = "a quoted value has no closing quote";
                    return false;
                }
                if (text[i] == quote) {
                    // A doubled quote stands for one.
                    if (i + 1 < text.size() && text[i + 1] == quote) {
                        t.text += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += text[i++];
            }
        } else if (std::isdigit(c) || c == '.' || c == '-') {
            size_t s = i++;
            while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'))
                ++i;
            t.kind = WhereToken::Kind::Number;
            t.text = text.substr(s, i - s);
            double d;
            if (!ParseQuibNumber(t.text, d)) {
                error = "a malformed number '" + t.text + "'";
                return false;
            }
        } else {
            static const char* const kOps[] = {"==", "!=", "<>", "<=", ">=", "=", "<", ">", "(", ")"};
            bool found = false;
            for (const char* op : kOps) {
                size_t n = std::strlen(op);
                if (text.compare(i, n, op) == 0) {
                    t.kind = WhereToken::Kind::Op;
                    t.text = op;
                    i += n;
                    found = true;
                    break;
                }
            }
            if (!found) {
                error = std::string("an unexpected character '") + static_cast<char>(c) + "'";
                return false;
            }
        }
        out.push_back(std::move(t));
        if (out.size() > kMaxClauseTerms) {
            error = "the clause is too long";
            return false;
        }
    }
    out.push_back(WhereToken{});
    return true;
}

} // namespace

struct QuibWhereOperand
{
    enum class Kind { Field, Param, Literal };
    Kind kind = Kind::Literal;
    std::string text; // field name, parameter name or literal value
    int fn = 0;       // 1: upper(), 2: lower()
    int column = -1;
    char type = 'C';
    std::string bound; // Param: the bound value; Literal: the value
    bool numeric = false;
    double number = 0;
};

struct QuibWhere::Node
{
    enum class Kind { Or, And, Not, Compare };
    Kind kind = Kind::Compare;
    std::vector<std::unique_ptr<Node>> kids;
    QuibWhereOperand a, b;
    std::string op; // = != < > <= >= like
};

namespace {

struct WhereFailure
{
    std::string message;
};

class WhereParser
{
public:
    WhereParser(std::vector<WhereToken> tokens, std::vector<std::string>& params)
        : m_tokens(std::move(tokens)), m_params(params)
    {
    }

    std::unique_ptr<QuibWhere::Node> Whole()
    {
        auto node = Or();
        if (Peek().kind != WhereToken::Kind::End) Fail("unexpected '" + Peek().text + "'");
        return node;
    }

private:
    using Node = QuibWhere::Node;
    const WhereToken& Peek(size_t ahead = 0) const { return m_tokens[std::min(m_at + ahead, m_tokens.size() - 1)]; }
    WhereToken Take()
    {
        WhereToken t = m_tokens[m_at];
        if (m_at + 1 < m_tokens.size()) ++m_at;
        return t;
    }
    bool IsOp(const char* op) const { return Peek().kind == WhereToken::Kind::Op && Peek().text == op; }
    bool IsWord(const char* w) const { return Peek().kind == WhereToken::Kind::Word && SameWord(Peek().text, w); }
    [[noreturn]] static void Fail(const std::string& message) { throw WhereFailure{message}; }

    struct Depth
    {
        explicit Depth(WhereParser& p) : parser(p)
        {
            if (++parser.m_depth > kMaxClauseDepth) Fail("the clause nests too deeply");
        }
        ~Depth() { --parser.m_depth; }
        WhereParser& parser;
    };

    std::unique_ptr<Node> Or()
    {
        Depth depth(*this);
        auto first = And();
        if (!IsWord("or")) return first;
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Or;
        node->kids.push_back(std::move(first));
        while (IsWord("or")) {
            Take();
            node->kids.push_back(And());
        }
        return node;
    }
    std::unique_ptr<Node> And()
    {
        auto first = Not();
        if (!IsWord("and")) return first;
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::And;
        node->kids.push_back(std::move(first));
        while (IsWord("and")) {
            Take();
            node->kids.push_back(Not());
        }
        return node;
    }
    std::unique_ptr<Node> Not()
    {
        Depth depth(*this);
        if (IsWord("not")) {
            Take();
            auto node = std::make_unique<Node>();
            node->kind = Node::Kind::Not;
            node->kids.push_back(Not());
            return node;
        }
        if (IsOp("(")) {
            Take();
            auto inner = Or();
            if (!IsOp(")")) Fail("')' is expected");
            Take();
            return inner;
        }
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Compare;
        node->a = Operand();
        if (IsWord("like")) {
            Take();
            node->op = "like";
        } else if (Peek().kind == WhereToken::Kind::Op && Peek().text != "(" && Peek().text != ")") {
            node->op = Take().text;
            if (node->op == "==") node->op = "=";
            if (node->op == "<>") node->op = "!=";
        } else {
            Fail("a comparison is expected");
        }
        node->b = Operand();
        return node;
    }
    QuibWhereOperand Operand()
    {
        QuibWhereOperand o;
        const WhereToken& t = Peek();
        if (t.kind == WhereToken::Kind::Word && (SameWord(t.text, "upper") || SameWord(t.text, "lower")) &&
            Peek(1).kind == WhereToken::Kind::Op && Peek(1).text == "(") {
            int fn = SameWord(t.text, "upper") ? 1 : 2;
            Take();
            Take();
            o = Operand();
            if (!IsOp(")")) Fail("')' is expected");
            Take();
            o.fn = fn;
            return o;
        }
        switch (t.kind) {
        case WhereToken::Kind::Word:
            if (SameWord(t.text, "and") || SameWord(t.text, "or") || SameWord(t.text, "not") ||
                SameWord(t.text, "like"))
                Fail("a field or value is expected before '" + t.text + "'");
            o.kind = QuibWhereOperand::Kind::Field;
            o.text = Upper(Take().text);
            return o;
        case WhereToken::Kind::Param:
            o.kind = QuibWhereOperand::Kind::Param;
            o.text = Take().text;
            m_params.push_back(o.text);
            return o;
        case WhereToken::Kind::Text:
            o.kind = QuibWhereOperand::Kind::Literal;
            o.bound = Take().text;
            return o;
        case WhereToken::Kind::Number:
            o.kind = QuibWhereOperand::Kind::Literal;
            o.bound = Take().text;
            return o;
        default: break;
        }
        Fail(t.kind == WhereToken::Kind::End ? "the clause ends too soon" : "a field or value is expected");
    }

    std::vector<WhereToken> m_tokens;
    size_t m_at = 0;
    int m_depth = 0;
    std::vector<std::string>& m_params;
};

void BindOperand(QuibWhereOperand& o, const std::vector<std::string>& names, const std::vector<char>& types,
                 const QuibBinder& binder)
{
    switch (o.kind) {
    case QuibWhereOperand::Kind::Field: {
        o.column = -1;
        for (size_t i = 0; i < names.size(); ++i)
            if (strcasecmp(names[i].c_str(), o.text.c_str()) == 0) o.column = static_cast<int>(i);
        if (o.column < 0) throw WhereFailure{"the table has no field " + o.text};
        o.type = types[static_cast<size_t>(o.column)];
        return;
    }
    case QuibWhereOperand::Kind::Param: o.bound = binder ? binder(o.text) : std::string(); break;
    case QuibWhereOperand::Kind::Literal: break;
    }
    if (o.fn == 1) o.bound = Upper(o.bound);
    if (o.fn == 2) o.bound = Lower(o.bound);
    while (!o.bound.empty() && o.bound.back() == ' ')
        o.bound.pop_back();
    o.numeric = ParseQuibNumber(o.bound, o.number);
}

void BindNode(QuibWhere::Node& node, const std::vector<std::string>& names, const std::vector<char>& types,
              const QuibBinder& binder)
{
    for (auto& kid : node.kids)
        BindNode(*kid, names, types, binder);
    if (node.kind == QuibWhere::Node::Kind::Compare) {
        BindOperand(node.a, names, types, binder);
        BindOperand(node.b, names, types, binder);
    }
}

// The value of an operand for one row.
std::string_view OperandValue(const QuibWhereOperand& o, const std::vector<std::string>& row, std::string& scratch)
{
    if (o.kind != QuibWhereOperand::Kind::Field) return o.bound;
    const std::string& v = row[static_cast<size_t>(o.column)];
    if (o.fn == 0) return v;
    scratch.assign(v);
    for (char& c : scratch)
        c = static_cast<char>(o.fn == 1 ? std::toupper(static_cast<unsigned char>(c))
                                        : std::tolower(static_cast<unsigned char>(c)));
    return scratch;
}

bool EvalCompare(const QuibWhere::Node& n, const std::vector<std::string>& row)
{
    thread_local std::string sa, sb;
    std::string_view a = OperandValue(n.a, row, sa);
    std::string_view b = OperandValue(n.b, row, sb);
    if (n.op == "like") return QuibLikeMatch(a, b);
    const bool fieldNumeric = (n.a.kind == QuibWhereOperand::Kind::Field && IsNumericType(n.a.type)) ||
                              (n.b.kind == QuibWhereOperand::Kind::Field && IsNumericType(n.b.type));
    const bool anyField = n.a.kind == QuibWhereOperand::Kind::Field || n.b.kind == QuibWhereOperand::Kind::Field;
    // A blank number field holds no number: it equals only an empty value and is neither less
    // nor more than anything.
    const bool blankA = n.a.kind == QuibWhereOperand::Kind::Field && IsNumericType(n.a.type) && a.empty();
    const bool blankB = n.b.kind == QuibWhereOperand::Kind::Field && IsNumericType(n.b.type) && b.empty();
    if (blankA || blankB) {
        const bool same = a.empty() && b.empty();
        return n.op == "=" ? same : (n.op == "!=" ? !same : false);
    }
    int cmp = 0;
    double da = 0, db = 0;
    bool numeric = (fieldNumeric || !anyField) && ParseQuibNumber(a, da) && ParseQuibNumber(b, db);
    if (numeric) {
        cmp = da < db ? -1 : (da > db ? 1 : 0);
    } else {
        int c = a.compare(b);
        cmp = c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (n.op == "=") return cmp == 0;
    if (n.op == "!=") return cmp != 0;
    if (n.op == "<") return cmp < 0;
    if (n.op == ">") return cmp > 0;
    if (n.op == "<=") return cmp <= 0;
    if (n.op == ">=") return cmp >= 0;
    return false;
}

bool EvalNode(const QuibWhere::Node& n, const std::vector<std::string>& row)
{
    switch (n.kind) {
    case QuibWhere::Node::Kind::Or:
        for (const auto& k : n.kids)
            if (EvalNode(*k, row)) return true;
        return false;
    case QuibWhere::Node::Kind::And:
        for (const auto& k : n.kids)
            if (!EvalNode(*k, row)) return false;
        return true;
    case QuibWhere::Node::Kind::Not: return !EvalNode(*n.kids[0], row);
    case QuibWhere::Node::Kind::Compare: return EvalCompare(n, row);
    }
    return false;
}

} // namespace

QuibWhere::QuibWhere() = default;
QuibWhere::~QuibWhere() = default;
QuibWhere::QuibWhere(QuibWhere&&) noexcept = default;
QuibWhere& QuibWhere::operator=(QuibWhere&&) noexcept = default;

bool QuibWhere::Parse(const std::string& text, std::string& error)
{
    m_root.reset();
    m_params.clear();
    std::vector<WhereToken> tokens;
    if (!Tokenize(text, tokens, error)) return false;
    if (tokens.size() == 1) return true; // only the end: every row
    try {
        WhereParser parser(std::move(tokens), m_params);
        m_root = parser.Whole();
        return true;
    } catch (const WhereFailure& f) {
        error = f.message;
        m_root.reset();
        return false;
    }
}

const std::vector<std::string>& QuibWhere::Params() const
{
    return m_params;
}

bool QuibWhere::Bind(const std::vector<std::string>& fieldNames, const std::vector<char>& fieldTypes,
                     const QuibBinder& binder, std::string& error)
{
    if (!m_root) return true;
    try {
        BindNode(*m_root, fieldNames, fieldTypes, binder);
        return true;
    } catch (const WhereFailure& f) {
        error = f.message;
        return false;
    }
}

bool QuibWhere::Matches(const std::vector<std::string>& row) const
{
    return !m_root || EvalNode(*m_root, row);
}

namespace {

void CollectColumns(const QuibWhere::Node& n, std::vector<int>& out)
{
    for (const auto& k : n.kids)
        CollectColumns(*k, out);
    for (const QuibWhereOperand* o : {&n.a, &n.b})
        if (o->kind == QuibWhereOperand::Kind::Field && o->column >= 0 &&
            std::find(out.begin(), out.end(), o->column) == out.end())
            out.push_back(o->column);
}

} // namespace

std::vector<QuibWhere::SeekKey> QuibWhere::SeekKeys() const
{
    std::vector<SeekKey> out;
    if (!m_root) return out;
    std::vector<const Node*> terms;
    if (m_root->kind == Node::Kind::And)
        for (const auto& k : m_root->kids)
            terms.push_back(k.get());
    else
        terms.push_back(m_root.get());
    using Kind = QuibWhereOperand::Kind;
    for (const Node* n : terms) {
        if (n->kind != Node::Kind::Compare) continue;
        const QuibWhereOperand* field = nullptr;
        const QuibWhereOperand* value = nullptr;
        if (n->op == "=") {
            if (n->a.kind == Kind::Field && n->b.kind != Kind::Field) field = &n->a, value = &n->b;
            if (n->b.kind == Kind::Field && n->a.kind != Kind::Field) field = &n->b, value = &n->a;
        } else if (n->op == "like" && n->a.kind == Kind::Field && n->b.kind != Kind::Field) {
            field = &n->a;
            value = &n->b;
        }
        if (!field || field->column < 0 || field->type != 'C') continue;
        std::string prefix = value->bound;
        if (n->op == "like") {
            // A pattern without a wildcard matches anywhere in the value: no prefix.
            size_t wild = prefix.find_first_of("*%");
            if (wild == std::string::npos) continue;
            prefix.resize(wild);
        }
        if (prefix.empty()) continue;
        out.push_back({field->column, field->fn, std::move(prefix)});
    }
    return out;
}

std::vector<int> QuibWhere::Columns() const
{
    std::vector<int> out;
    if (m_root) CollectColumns(*m_root, out);
    return out;
}

bool QuibLikeMatch(std::string_view value, std::string_view pattern)
{
    if (pattern.find_first_of("*%") == std::string_view::npos) return value.find(pattern) != std::string_view::npos;
    // Greedy match with one back-track point per wildcard (linear in practice, never exponential).
    size_t v = 0, p = 0, starP = std::string_view::npos, starV = 0;
    while (v < value.size()) {
        if (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '%')) {
            starP = p++;
            starV = v;
        } else if (p < pattern.size() && pattern[p] == value[v]) {
            ++p;
            ++v;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            v = ++starV;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '%'))
        ++p;
    return p == pattern.size();
}

// ---- tables ----

namespace {

// One process may run many requests at once; the table library's shared state of an open file is
// not meant for several threads, so the runtime uses it from one thread at a time.
std::timed_mutex& EngineMutex()
{
    static std::timed_mutex m;
    return m;
}

// Why a writer that waited its whole time gave up.
constexpr const char* kBusy = "the table is busy: another writer held it for longer than a request waits";
constexpr const char* kDuplicate = "a record with that key exists already";

bool IsBareName(const std::string& name)
{
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

std::string RealFolder(const std::string& path)
{
    char real[PATH_MAX];
    if (!realpath(path.c_str(), real)) return std::string();
    return real;
}

bool Within(const std::string& folder, const std::string& path)
{
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              (folder.back() == '/' || path[folder.size()] == '/'));
}

// The writers of this process waiting for a table file, by path. Searches overlap one another,
// so a writer that only waited for a moment when no search holds the file could wait in vain
// while a busy page is searched again and again; a search of this process lets a waiting writer
// go first (for as long as it would itself wait).
class WaitingWriters
{
public:
    static WaitingWriters& Of()
    {
        static WaitingWriters writers;
        return writers;
    }
    void Add(const std::string& path, int delta)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if ((m_count[path] += delta) <= 0) m_count.erase(path);
    }
    bool Any(const std::string& path)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_count.count(path) != 0;
    }

private:
    std::mutex m_mutex;
    std::map<std::string, int> m_count;
};

// The signal that ends a thread's wait for a table in the kernel when its time is up. Its handler
// does nothing: the wait returns EINTR, and the waiter looks at the clock. The first real-time
// signal from the top that no one else handles is taken, once for the process; 0 when none is free.
void EndWait(int) {}

int EndWaitSignal()
{
    static const int signo = [] {
        for (int s = SIGRTMAX; s >= SIGRTMIN; --s) {
            struct sigaction current {};
            if (sigaction(s, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
            struct sigaction wake {};
            wake.sa_handler = EndWait;
            sigemptyset(&wake.sa_mask);
            wake.sa_flags = 0; // no SA_RESTART: the wait is given up, not resumed
            if (sigaction(s, &wake, nullptr) == 0) return s;
        }
        return 0;
    }();
    return signo;
}

// A timer that signals the thread that made it once its deadline has come, and every few
// milliseconds after that: a signal that came just before the thread went into the kernel is
// followed by another, so no wait outlives its deadline by more than that.
class WaitTimer
{
public:
    WaitTimer(std::chrono::steady_clock::time_point deadline)
    {
        const int signo = EndWaitSignal();
        if (signo == 0) return;
        struct sigevent event {};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = signo;
        event._sigev_un._tid = gettid();
        if (timer_create(CLOCK_MONOTONIC, &event, &m_timer) != 0) return;
        m_armed = true;
        // The thread may have the signal blocked (threads some libraries start do); it takes it
        // while it waits.
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signo);
        m_unblocked = pthread_sigmask(SIG_UNBLOCK, &set, &m_mask) == 0;
        const auto left = std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration(1));
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        struct itimerspec when {};
        when.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
        when.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
        when.it_interval.tv_nsec = 20 * 1000000L;
        if (timer_settime(m_timer, 0, &when, nullptr) != 0) Disarm();
    }
    ~WaitTimer() { Disarm(); }
    bool Armed() const { return m_armed; }

private:
    void Disarm()
    {
        if (!m_armed) return;
        // Deleting the timer also drops a signal of it that is still pending.
        timer_delete(m_timer);
        if (m_unblocked) pthread_sigmask(SIG_SETMASK, &m_mask, nullptr);
        m_armed = false;
    }
    timer_t m_timer {};
    sigset_t m_mask {};
    bool m_armed = false;
    bool m_unblocked = false;
};

// An OFD lock: held by the open file, so every request (thread or process) holds its own.
class TableLock
{
public:
    ~TableLock()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    // A waiter sleeps in the kernel until the holder lets go or its time is up, rather than asking
    // again and again: on a busy host fifty waiters asking every millisecond would take the
    // processor from the one request that holds the table, and the table would be held for
    // longer than any of them waits.
    bool Acquire(const std::string& path, bool write, int waitMs)
    {
        m_fd = ::open(path.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        if (m_fd < 0) return false;
        struct flock lock {};
        lock.l_type = static_cast<short>(write ? F_WRLCK : F_RDLCK);
        lock.l_whence = SEEK_SET;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
        struct Waiting
        {
            const std::string& path;
            bool counted;
            ~Waiting()
            {
                if (counted) WaitingWriters::Of().Add(path, -1);
            }
        } waiting{path, false};
        std::unique_ptr<WaitTimer> timer;
        for (;;) {
            const bool late = std::chrono::steady_clock::now() >= deadline;
            // A search steps aside while a writer of this process waits, until its own time is up.
            const bool stepAside = !write && !late && WaitingWriters::Of().Any(path);
            if (!stepAside) {
                if (fcntl(m_fd, F_OFD_SETLK, &lock) == 0) {
                    if (StillNamed(path)) return true;
                    if (!Reopen(path, write)) return false;
                    continue;
                }
                if (errno != EAGAIN && errno != EACCES && errno != EINTR) return false;
            }
            if (late) return false;
            if (write && !waiting.counted) {
                WaitingWriters::Of().Add(path, 1);
                waiting.counted = true;
            }
            if (!stepAside) {
                if (!timer) timer = std::make_unique<WaitTimer>(deadline);
                if (timer->Armed()) {
                    if (fcntl(m_fd, F_OFD_SETLKW, &lock) == 0) {
                        if (StillNamed(path)) return true;
                        if (!Reopen(path, write)) return false;
                    } else if (errno != EINTR) {
                        return false;
                    }
                    continue;
                }
            }
            // Without a timer (none to be had), or while a writer goes first: asked again shortly.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    int Fd() const { return m_fd; }

private:
    // The lock counts only on the file the path names now: the desktop program packs, empties or
    // replaces a table through a new file, and a request that waited on the old one would write
    // the new one unlocked.
    bool StillNamed(const std::string& path) const
    {
        struct stat held {}, named {};
        return fstat(m_fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
               held.st_ino == named.st_ino;
    }
    bool Reopen(const std::string& path, bool write)
    {
        ::close(m_fd);
        m_fd = ::open(path.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        return m_fd >= 0;
    }

    int m_fd = -1;
};

// The engine, then the table file, within one wait: a request in line behind other writers of
// this process waits no longer than one that waits for another program.
bool LockForWriting(std::unique_lock<std::timed_mutex>& guard, TableLock& lock, const std::string& path, int waitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    guard = std::unique_lock<std::timed_mutex>(EngineMutex(), std::defer_lock);
    if (!guard.try_lock_until(deadline)) return false;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return lock.Acquire(path, true, static_cast<int>(std::max<long long>(left.count(), 0)));
}

void TrimValue(std::string_view raw, char type, std::string& out)
{
    size_t e = raw.size();
    while (e > 0 && (raw[e - 1] == ' ' || raw[e - 1] == '\0'))
        --e;
    size_t b = 0;
    if (type != 'C' && type != 'M')
        while (b < e && raw[b] == ' ')
            ++b;
    out.assign(raw.data() + b, e - b);
}

// The value of one column of the current record.
void ReadColumn(Data4* table, const std::vector<char>& types, int i, std::string& value)
{
    Field4* f = TableField(table, i + 1);
    if (types[static_cast<size_t>(i)] == 'M' || types[static_cast<size_t>(i)] == 'G') {
        Field4memo memo(*f);
        TrimValue(std::string_view(memo.ptr(), memo.len()), 'M', value);
    } else {
        TrimValue(std::string_view(FieldData(f), static_cast<size_t>(FieldLength(f))), FieldType(f), value);
    }
}

// The values of the current record, by column.
void ReadRow(Data4* table, const std::vector<char>& types, std::vector<std::string>& row)
{
    const int n = static_cast<int>(types.size());
    row.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        ReadColumn(table, types, i, row[static_cast<size_t>(i)]);
}

struct OpenedTable
{
    Code4 code;
    Data4* table = nullptr;
    std::vector<std::string> names;
    std::vector<char> types;
};

// Opened only while the request holds the table's write lock (LockForWriting): the library takes
// none of its own, which on its own descriptor would wait for this one.
int OpenTable(const std::string& path, bool withIndex, OpenedTable& t, std::string& error)
{
    LibraryInit(t.code);
    t.code.lockHeld = 1;
    t.code.autoOpen = withIndex ? 1 : 0;
    t.code.errOpen = 1;
    t.table = TableOpen(t.code, path.c_str());
    if (!t.table) {
        int rc = t.code.errorCode < 0 ? t.code.errorCode : -60;
        error = t.code.lastDetail();
        return rc;
    }
    for (int i = 1; i <= TableFieldCount(t.table); ++i) {
        Field4* f = TableField(t.table, i);
        t.names.push_back(Upper(FieldName(f)));
        t.types.push_back(FieldType(f));
    }
    return 0;
}

std::vector<std::string> SplitList(const std::string& text)
{
    // Commas inside quotes belong to the value.
    std::vector<std::string> out;
    std::string current;
    char quote = 0;
    for (char c : text) {
        if (quote) {
            current += c;
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
            current += c;
        } else if (c == ',') {
            out.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    out.push_back(current);
    for (std::string& s : out) {
        size_t b = s.find_first_not_of(" \t\r\n");
        size_t e = s.find_last_not_of(" \t\r\n");
        s = b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    }
    if (out.size() == 1 && out[0].empty()) out.clear();
    // A trailing comma ("A, B, ") leaves an empty last item, which names nothing.
    if (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

// ":name", 'text', "text" or a number.
bool ValueOf(const std::string& item, const QuibBinder& binder, std::string& value)
{
    if (item.size() >= 2 && item[0] == ':') {
        std::string name = item.substr(1);
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
        value = binder ? binder(name) : std::string();
        return true;
    }
    if (item.size() >= 2 && (item[0] == '\'' || item[0] == '"') && item.back() == item[0]) {
        value = item.substr(1, item.size() - 2);
        return true;
    }
    double d;
    if (ParseQuibNumber(item, d)) {
        value = item;
        return true;
    }
    return false;
}

// Field numbers and values of an assignment list, or a code.
int AssignmentList(const OpenedTable& t, const std::string& fields, const std::string& values,
                   const QuibBinder& binder, std::vector<int>& columns, std::vector<std::string>& bound,
                   std::string& error)
{
    std::vector<std::string> names = SplitList(fields);
    std::vector<std::string> items = SplitList(values);
    if (names.size() != items.size() || names.empty()) {
        error = "the field list and the value list differ in length";
        return kQuibSqlBadClause;
    }
    for (size_t i = 0; i < names.size(); ++i) {
        int column = -1;
        for (size_t c = 0; c < t.names.size(); ++c)
            if (strcasecmp(t.names[c].c_str(), names[i].c_str()) == 0) column = static_cast<int>(c);
        if (column < 0) {
            error = "the table has no field " + names[i];
            return kQuibSqlBadField;
        }
        std::string value;
        if (!ValueOf(items[i], binder, value)) {
            error = "a value that is not :NAME, a quoted text or a number: " + items[i];
            return kQuibSqlBadClause;
        }
        columns.push_back(column);
        bound.push_back(std::move(value));
    }
    return 0;
}

int AssignFields(OpenedTable& t, const std::vector<int>& columns, const std::vector<std::string>& values,
                 std::string& error)
{
    for (size_t i = 0; i < columns.size(); ++i) {
        Field4* f = TableField(t.table, columns[i] + 1);
        int rc = 0;
        double number = 0;
        char type = t.types[static_cast<size_t>(columns[i])];
        if (type == 'M') {
            Field4memo memo(*f);
            rc = memo.assign(values[i]);
        } else if ((type == 'N' || type == 'F') && ParseQuibNumber(values[i], number)) {
            // A number takes the field's decimals, as the desktop program writes it.
            rc = f->assignDouble(number);
        } else {
            rc = f->assign(values[i]);
        }
        if (rc < 0) {
            error = "the value for " + t.names[static_cast<size_t>(columns[i])] + " cannot be stored";
            return rc;
        }
    }
    return 0;
}

struct SortKey
{
    int column;
    bool descending;
};

int ParseSortKeys(const std::vector<std::string>& names, const std::string& text, std::vector<SortKey>& keys,
                  std::string& error)
{
    for (const std::string& item : SplitList(text)) {
        std::vector<std::string> words;
        size_t i = 0;
        while (i < item.size()) {
            while (i < item.size() && std::isspace(static_cast<unsigned char>(item[i])))
                ++i;
            size_t s = i;
            while (i < item.size() && !std::isspace(static_cast<unsigned char>(item[i])))
                ++i;
            if (i > s) words.push_back(item.substr(s, i - s));
        }
        if (words.empty()) continue;
        bool descending = false;
        if (words.size() == 2) {
            if (SameWord(words[1], "DESCENDING") || SameWord(words[1], "DESC"))
                descending = true;
            else if (!SameWord(words[1], "ASCENDING") && !SameWord(words[1], "ASC")) {
                error = "an order that does not read: " + item;
                return kQuibSqlBadClause;
            }
        } else if (words.size() > 2) {
            error = "an order that does not read: " + item;
            return kQuibSqlBadClause;
        }
        int column = -1;
        for (size_t c = 0; c < names.size(); ++c)
            if (strcasecmp(names[c].c_str(), words[0].c_str()) == 0) column = static_cast<int>(c);
        if (column < 0) {
            error = "the table has no field " + words[0];
            return kQuibSqlBadField;
        }
        keys.push_back({column, descending});
    }
    return 0;
}

// A table read straight from its files, for searches: no state shared with other requests.
struct ReadOnlyTable
{
    std::string path;
    int fd = -1;
    long long fileSize = 0;
    DbfHeader header;
    std::unique_ptr<MemoFile> memo;
    std::string memoError;
    std::vector<std::string> names;
    std::vector<char> types;
};

bool PreadFull(int fd, void* buffer, size_t size, long long offset)
{
    auto* p = static_cast<char*>(buffer);
    while (size > 0) {
        ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

int OpenReadOnly(int fd, const std::string& path, ReadOnlyTable& t, std::string& error)
{
    t.path = path;
    t.fd = fd;
    struct stat info {};
    unsigned char fixed[32];
    if (fstat(fd, &info) != 0 || !PreadFull(fd, fixed, sizeof fixed, 0)) {
        error = "the table cannot be read";
        return e4read;
    }
    t.fileSize = info.st_size;
    const long long headerLength = fixed[8] | fixed[9] << 8;
    if (headerLength < 32 || headerLength > t.fileSize) {
        error = "the table's header is malformed";
        return e4read;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(headerLength));
    if (!PreadFull(fd, bytes.data(), bytes.size(), 0)) {
        error = "the table cannot be read";
        return e4read;
    }
    // Sized after the header was read: a writer appends a record before it counts it.
    if (fstat(fd, &info) != 0) {
        error = "the table cannot be read";
        return e4read;
    }
    t.fileSize = info.st_size;
    if (!ParseDbfHeader(bytes.data(), bytes.size(), t.fileSize, t.header, error)) return e4read;
    for (const DbfField& f : t.header.fields) {
        t.names.push_back(Upper(f.name));
        t.types.push_back(f.type);
    }
    if (t.header.HasMemoFields()) {
        CString memoPath = MemoPathOf(CString(path), true);
        if (memoPath.IsEmpty())
            t.memoError = "the table's memo file is missing";
        else
            t.memo = MemoFile::Open(memoPath, t.memoError);
    }
    return 0;
}

bool ReadOnlyColumn(const ReadOnlyTable& t, const unsigned char* record, int column, std::string& value,
                    std::string& error)
{
    const DbfField& f = t.header.fields[static_cast<size_t>(column)];
    const char* raw = reinterpret_cast<const char*>(record) + f.offset;
    if (f.type != 'M' && f.type != 'G') {
        TrimValue(std::string_view(raw, static_cast<size_t>(f.length)), f.type, value);
        return true;
    }
    uint32_t block = 0;
    if (f.length == 4) {
        const auto* p = reinterpret_cast<const unsigned char*>(raw);
        block = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    } else {
        for (int i = 0; i < f.length; ++i) {
            char c = raw[i];
            if (c >= '0' && c <= '9') {
                uint64_t next = uint64_t(block) * 10 + static_cast<unsigned>(c - '0');
                block = next > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(next);
            } else if (c != ' ' && c != 0) {
                block = 0xFFFFFFFFu; // not a block number: refused by the memo file's bounds check
                break;
            }
        }
    }
    value.clear();
    if (block == 0) return true;
    if (!t.memo) {
        error = t.memoError.empty() ? "the table's memos cannot be read" : t.memoError;
        return false;
    }
    std::string text;
    if (!t.memo->Read(block, text, error)) return false;
    TrimValue(text, 'M', value);
    return true;
}

// "TITLE", "UPPER(TITLE)" or "LOWER(TITLE)" as a column and a function, or false.
bool TagOnColumn(const std::string& expression, const std::vector<std::string>& names, int& column, int& fn)
{
    std::string e;
    for (char c : expression)
        if (!std::isspace(static_cast<unsigned char>(c))) e += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    fn = 0;
    if (e.size() > 7 && e.compare(0, 6, "UPPER(") == 0 && e.back() == ')') fn = 1;
    if (e.size() > 7 && e.compare(0, 6, "LOWER(") == 0 && e.back() == ')') fn = 2;
    if (fn) e = e.substr(6, e.size() - 7);
    for (size_t c = 0; c < names.size(); ++c)
        if (names[c] == e) {
            column = static_cast<int>(c);
            return true;
        }
    return false;
}

// The text's start up to its fourth letter, written every way its letters can be in upper or
// lower case (at most 16 ways); it ends before the first byte outside ASCII, whose case the
// runtime does not change. Empty when no start is left.
std::vector<std::string> CaseVariants(const std::string& text)
{
    std::string start;
    int letters = 0;
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80 || letters == 4) break;
        start += c;
        if (std::isalpha(static_cast<unsigned char>(c))) ++letters;
    }
    std::vector<std::string> out;
    if (start.empty()) return out;
    out.push_back(start);
    for (size_t i = 0; i < start.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(start[i]);
        if (!std::isalpha(c)) continue;
        const size_t n = out.size();
        for (size_t k = 0; k < n; ++k) {
            out[k][i] = static_cast<char>(std::tolower(c));
            std::string other = out[k];
            other[i] = static_cast<char>(std::toupper(c));
            out.push_back(std::move(other));
        }
    }
    return out;
}

// The records a tag of the table's index narrows the clause to (ascending record numbers), or
// false when no tag fits or the index cannot be trusted: one that does not read, or whose tag
// holds fewer keys than the table has records, is passed over, and every record is read instead.
// Every writer through the table library brings the index up to date when it flushes, and the
// runtime's writers do so before they give up their lock; the index file's mark says when it was
// left behind.
bool IndexCandidates(const ReadOnlyTable& t, const QuibWhere& where, std::vector<uint32_t>& recnos, std::string& tagName)
{
    std::vector<QuibWhere::SeekKey> seekKeys = where.SeekKeys();
    if (seekKeys.empty() || !(t.header.tableFlags & kDbfFlagStructuralCdx)) return false;
    CString indexPath = IndexPathOf(CString(t.path), true);
    if (indexPath.IsEmpty()) return false;
    int fd = ::open(indexPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    std::string file;
    // A writer that changes the file's pages in place holds it locked: rather than wait, this
    // search reads every record.
    struct flock readLock {};
    readLock.l_type = F_RDLCK;
    readLock.l_whence = SEEK_SET;
    bool ok = fcntl(fd, F_OFD_SETLK, &readLock) == 0 && fstat(fd, &info) == 0 && info.st_size > 0 &&
              info.st_size < (1LL << 31);
    if (ok) {
        file.resize(static_cast<size_t>(info.st_size));
        ok = PreadFull(fd, file.data(), file.size(), 0);
    }
    ::close(fd);
    if (!ok) return false;
    // An index marked as changing (a writer stopped half-way) or covering another record count
    // is not to be trusted until it is rebuilt.
    if (CdxOutOfStep(file, t.header.recordCount)) return false;
    CdxFileTags tags;
    std::string error;
    if (!ReadCdxTags(file, tags, error)) return false;
    for (const QuibWhere::SeekKey& key : seekKeys) {
        for (const CdxTagInfo& tag : tags.tags) {
            int column = -1, fn = 0;
            if (tag.descending || !tag.filter.empty() || !TagOnColumn(tag.expression, t.names, column, fn) ||
                column != key.column || (fn != key.fn && fn != 0))
                continue;
            // upper(F) or lower(F) against a tag on F itself: every match begins with one of the
            // ways of writing the text's first letters in either case.
            const std::vector<std::string> prefixes =
                fn == key.fn ? std::vector<std::string>{key.prefix} : CaseVariants(key.prefix);
            if (prefixes.empty()) continue;
            // A tag without a filter holds a key for every record: one that holds fewer is
            // behind the table (another program appended and has not rebuilt it yet).
            size_t keys = 0;
            if (!CountCdxKeys(file, tags, tag, keys, error) || keys != t.header.recordCount) return false;
            recnos.clear();
            std::vector<uint32_t> found;
            for (const std::string& prefix : prefixes) {
                if (!SeekCdxPrefix(file, tags, tag, prefix, SIZE_MAX, found, error)) return false;
                recnos.insert(recnos.end(), found.begin(), found.end());
            }
            std::sort(recnos.begin(), recnos.end());
            recnos.erase(std::unique(recnos.begin(), recnos.end()), recnos.end());
            while (!recnos.empty() && recnos.back() > t.header.recordCount)
                recnos.pop_back();
            if (!recnos.empty() && recnos.front() == 0) recnos.erase(recnos.begin());
            tagName = tag.name;
            return true;
        }
    }
    return false;
}

// Calls visit(row) on each live record that matches, in record order, until it returns false.
template <class Visit>
int ReadMatches(const ReadOnlyTable& t, const QuibWhere& where, Visit visit, std::string& usedTag, std::string& error)
{
    const std::vector<int> columns = where.Columns();
    const size_t length = static_cast<size_t>(t.header.recordLength);
    std::vector<std::string> row(t.types.size());
    bool go = true;
    auto consider = [&](const unsigned char* record) {
        if (record[0] == '*') return true;
        for (int c : columns)
            if (!ReadOnlyColumn(t, record, c, row[static_cast<size_t>(c)], error)) return false;
        if (!where.Matches(row)) return true;
        for (int c = 0; c < static_cast<int>(t.types.size()); ++c)
            if (!ReadOnlyColumn(t, record, c, row[static_cast<size_t>(c)], error)) return false;
        go = visit(row);
        return true;
    };
    std::vector<uint32_t> recnos;
    if (IndexCandidates(t, where, recnos, usedTag)) {
        std::vector<unsigned char> record(length);
        for (uint32_t recno : recnos) {
            if (!PreadFull(t.fd, record.data(), length,
                           t.header.headerLength + static_cast<long long>(recno - 1) * static_cast<long long>(length))) {
                error = "the table's records could not be read";
                return e4read;
            }
            if (!consider(record.data())) return e4read;
            if (!go) break;
        }
        return 0;
    }
    const uint32_t batch = std::max<uint32_t>(1, static_cast<uint32_t>((1u << 18) / std::max<size_t>(1, length)));
    std::vector<unsigned char> buffer(static_cast<size_t>(batch) * length);
    for (uint32_t first = 1; first <= t.header.recordCount && go;) {
        uint32_t want = std::min(batch, t.header.recordCount - first + 1);
        if (!PreadFull(t.fd, buffer.data(), static_cast<size_t>(want) * length,
                       t.header.headerLength + static_cast<long long>(first - 1) * static_cast<long long>(length))) {
            error = "the table's records could not be read";
            return e4read;
        }
        for (uint32_t i = 0; i < want && go; ++i)
            if (!consider(buffer.data() + static_cast<size_t>(i) * length)) return e4read;
        first += want;
    }
    return 0;
}

int Prepare(const QuibTableRef& ref, std::string& path, std::string& error)
{
    int code = 0;
    if (!ResolveQuibTable(ref, path, code, error)) return code;
    return 0;
}

// Walks the live records that match, calling visit(row) on each (the table positioned on it).
template <class Visit>
int WalkMatches(OpenedTable& t, const QuibWhere& where, Visit visit)
{
    // Only the columns the clause reads are read for every record, straight from the file's
    // record blocks; a match is then read whole (memos included) through the table.
    std::vector<std::string> row(t.types.size());
    const std::vector<int> columns = where.Columns();
    bool memoColumn = false;
    for (int c : columns)
        memoColumn = memoColumn || t.types[static_cast<size_t>(c)] == 'M' || t.types[static_cast<size_t>(c)] == 'G';
    std::vector<long> matches;
    if (!memoColumn) {
        TableTop(t.table);
        const DbfHeader& header = t.table->header();
        bool ok = t.table->shared().ForEachRecord([&](uint32_t recno, const unsigned char* record) {
            if (record[0] == '*') return;
            for (int c : columns) {
                const DbfField& f = header.fields[static_cast<size_t>(c)];
                TrimValue(std::string_view(reinterpret_cast<const char*>(record) + f.offset,
                                           static_cast<size_t>(f.length)),
                          f.type, row[static_cast<size_t>(c)]);
            }
            if (where.Matches(row)) matches.push_back(static_cast<long>(recno));
        });
        if (!ok) return t.code.error(e4read, "the table's records could not be read");
        for (long recno : matches) {
            if (TableGo(t.table, recno) != 0) continue;
            ReadRow(t.table, t.types, row);
            if (!visit(row)) break;
        }
        return t.code.errorCode < 0 ? t.code.errorCode : 0;
    }
    for (int rc = TableTop(t.table); rc == 0; rc = TableSkip(t.table, 1)) {
        if (TableIsDeleted(t.table)) continue;
        for (int c : columns)
            ReadColumn(t.table, t.types, c, row[static_cast<size_t>(c)]);
        if (!where.Matches(row)) continue;
        ReadRow(t.table, t.types, row);
        if (!visit(row)) break;
    }
    return t.code.errorCode < 0 ? t.code.errorCode : 0;
}

} // namespace

bool ResolveQuibTable(const QuibTableRef& ref, std::string& path, int& code, std::string& error)
{
    code = kQuibSqlBadName;
    if (!IsBareName(ref.table)) {
        error = "a table is named by its bare name: " + ref.table.substr(0, 80);
        return false;
    }
    std::string web = RealFolder(ref.webFolder);
    if (web.empty()) {
        error = "the web folder cannot be found";
        return false;
    }
    std::string dataDir = ref.dataDir;
    for (char& c : dataDir)
        if (c == '\\') c = '/';
    std::string data;
    if (!dataDir.empty() && dataDir[0] == '/') {
        // The desktop program writes the data folder's full path on its own machine. Inside this
        // web it is taken as it stands; anywhere else (the web was published) the folder of that
        // name in the web is meant.
        data = RealFolder(dataDir);
        if (data.empty() || !Within(web, data)) {
            while (dataDir.size() > 1 && dataDir.back() == '/')
                dataDir.pop_back();
            data = RealFolder(web + "/" + dataDir.substr(dataDir.rfind('/') + 1));
        }
    } else {
        data = RealFolder(web + "/" + dataDir);
    }
    if (data.empty() || !Within(web, data)) {
        error = "the data folder must lie inside the web";
        return false;
    }
    // Tables were named without regard to case.
    std::string wanted = ref.table + ".dbf";
    DIR* dir = opendir(data.c_str());
    if (!dir) {
        error = "the data folder cannot be read";
        return false;
    }
    std::string found;
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, wanted.c_str()) == 0) {
            found = entry->d_name;
            if (found == wanted) break;
        }
    }
    closedir(dir);
    if (found.empty()) {
        code = -60;
        error = "no table " + ref.table;
        return false;
    }
    path = data + "/" + found;
    std::string real = RealFolder(path);
    struct stat info {};
    if (real.empty() || !Within(data, real) || stat(real.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "the table file must lie inside the data folder";
        return false;
    }
    path = real;
    code = 0;
    return true;
}

int QuibSearch(const QuibTableRef& ref, const std::string& whereText, const std::string& group,
               const std::string& order, const QuibBinder& binder, const QuibTableLimits& limits, QuibRows& out,
               std::string& error)
{
    out.table = ref.table;
    out.fields.clear();
    out.rows.clear();
    out.tag.clear();
    QuibWhere where;
    if (!where.Parse(whereText, error)) return kQuibSqlBadClause;
    std::string path;
    if (int rc = Prepare(ref, path, error)) return rc;

    // A search only reads: it holds a shared lock on the file, which keeps writers out for as
    // long as it reads, and reads the file itself, so searches run side by side and never wait
    // for one another.
    TableLock lock;
    if (!lock.Acquire(path, false, limits.lockWaitMs)) {
        error = kBusy;
        return kQuibSqlLocked;
    }
    ReadOnlyTable t;
    if (int rc = OpenReadOnly(lock.Fd(), path, t, error)) return rc;
    if (!where.Bind(t.names, t.types, binder, error)) return kQuibSqlBadField;
    std::vector<SortKey> keys;
    if (int rc = ParseSortKeys(t.names, group, keys, error)) return rc;
    if (int rc = ParseSortKeys(t.names, order, keys, error)) return rc;
    out.fields = t.names;
    int result = 0;
    int rc = ReadMatches(t, where, [&](const std::vector<std::string>& row) {
        if (out.rows.size() >= limits.maxRows) {
            result = kQuibSqlTooMany;
            error = "more rows than one request may take";
            return false;
        }
        out.rows.push_back(row);
        return true;
    }, out.tag, error);
    if (rc < 0) return rc;
    if (!keys.empty()) {
        std::vector<char> numeric;
        for (const SortKey& k : keys)
            numeric.push_back(IsNumericType(t.types[static_cast<size_t>(k.column)]));
        std::stable_sort(out.rows.begin(), out.rows.end(),
                         [&](const std::vector<std::string>& x, const std::vector<std::string>& y) {
                             for (size_t i = 0; i < keys.size(); ++i) {
                                 const std::string& a = x[static_cast<size_t>(keys[i].column)];
                                 const std::string& b = y[static_cast<size_t>(keys[i].column)];
                                 int c = 0;
                                 if (numeric[i]) {
                                     double da = std::atof(a.c_str()), db = std::atof(b.c_str());
                                     c = da < db ? -1 : (da > db ? 1 : 0);
                                 } else {
                                     c = a.compare(b);
                                 }
                                 if (c != 0) return keys[i].descending ? c > 0 : c < 0;
                             }
                             return false;
                         });
    }
    return result;
}

int QuibInsert(const QuibTableRef& ref, const std::string& fields, const std::string& values,
               const QuibBinder& binder, const QuibTableLimits& limits, std::string& error)
{
    std::string path;
    if (int rc = Prepare(ref, path, error)) return rc;
    std::unique_lock<std::timed_mutex> guard;
    TableLock lock;
    if (!LockForWriting(guard, lock, path, limits.lockWaitMs)) {
        error = kBusy;
        return kQuibSqlLocked;
    }
    OpenedTable t;
    if (int rc = OpenTable(path, true, t, error)) return rc;
    std::vector<int> columns;
    std::vector<std::string> bound;
    if (int rc = AssignmentList(t, fields, values, binder, columns, bound, error)) return rc;
    int rc = TableAppendStart(t.table);
    if (rc < 0) {
        error = t.code.lastDetail();
        return rc;
    }
    TableBlank(t.table);
    if ((rc = AssignFields(t, columns, bound, error)) < 0) return rc;
    rc = TableAppend(t.table);
    if (rc == 0) rc = TableFlush(t.table);
    if (rc != 0) {
        if (rc == r4unique) {
            error = kDuplicate;
            return kQuibSqlDuplicate;
        }
        error = t.code.lastDetail();
        return rc < 0 ? rc : -rc;
    }
    rc = TableClose(t.table);
    t.table = nullptr;
    if (rc < 0) error = "the table could not be closed";
    return rc < 0 ? rc : 0;
}

namespace {
// The table an update or a delete changes: its where-clause bound, the engine and the table
// locked, and the table open for writing while the target lives.
struct ChangeTarget
{
    std::unique_lock<std::timed_mutex> guard;
    TableLock lock;
    OpenedTable table;
    QuibWhere where;
};

int OpenChangeTarget(const QuibTableRef& ref, const std::string& whereText, const QuibBinder& binder,
                     const QuibTableLimits& limits, ChangeTarget& target, std::string& error)
{
    if (!target.where.Parse(whereText, error)) return kQuibSqlBadClause;
    std::string path;
    if (int rc = Prepare(ref, path, error)) return rc;
    if (!LockForWriting(target.guard, target.lock, path, limits.lockWaitMs)) {
        error = kBusy;
        return kQuibSqlLocked;
    }
    if (int rc = OpenTable(path, true, target.table, error)) return rc;
    if (!target.where.Bind(target.table.names, target.table.types, binder, error)) return kQuibSqlBadField;
    return 0;
}

// The record numbers that match, chosen before any change, so that a change never makes a record
// match.
int MatchingRecords(ChangeTarget& target, std::vector<long>& matches)
{
    OpenedTable& t = target.table;
    return WalkMatches(t, target.where, [&](const std::vector<std::string>&) {
        matches.push_back(TableRecordNumber(t.table));
        return true;
    });
}
} // namespace

int QuibUpdate(const QuibTableRef& ref, const std::string& fields, const std::string& values,
               const std::string& whereText, const QuibBinder& binder, const QuibTableLimits& limits, long& count,
               std::string& error)
{
    count = 0;
    ChangeTarget target;
    if (int rc = OpenChangeTarget(ref, whereText, binder, limits, target, error)) return rc;
    OpenedTable& t = target.table;
    std::vector<int> columns;
    std::vector<std::string> bound;
    if (int rc = AssignmentList(t, fields, values, binder, columns, bound, error)) return rc;
    std::vector<long> matches;
    int rc = MatchingRecords(target, matches);
    if (rc < 0) return rc;
    for (long recno : matches) {
        if ((rc = TableGo(t.table, recno)) != 0) return rc < 0 ? rc : -rc;
        if ((rc = AssignFields(t, columns, bound, error)) < 0) return rc;
        ++count;
    }
    rc = TableFlush(t.table);
    if (rc != 0) {
        if (rc == r4unique) {
            error = kDuplicate;
            return kQuibSqlDuplicate;
        }
        error = t.code.lastDetail();
        return rc < 0 ? rc : -rc;
    }
    rc = TableClose(t.table);
    return rc < 0 ? rc : 0;
}

int QuibDelete(const QuibTableRef& ref, const std::string& whereText, const QuibBinder& binder,
               const QuibTableLimits& limits, long& count, std::string& error)
{
    count = 0;
    ChangeTarget target;
    if (int rc = OpenChangeTarget(ref, whereText, binder, limits, target, error)) return rc;
    OpenedTable& t = target.table;
    std::vector<long> matches;
    int rc = MatchingRecords(target, matches);
    if (rc < 0) return rc;
    for (long recno : matches) {
        if ((rc = TableGo(t.table, recno)) != 0) return rc < 0 ? rc : -rc;
        TableDelete(t.table);
        ++count;
    }
    rc = TableFlush(t.table);
    if (rc < 0) return rc;
    rc = TableClose(t.table);
    return rc < 0 ? rc : 0;
}
