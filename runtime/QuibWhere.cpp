// Where-clauses of the scripts' table statements: read into a tree, bound to a table's columns
// and parameters, matched against a row, and what an index could seek for them.

#include "runtime/QuibTables.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "platform/core/CodePage.h"
#include "runtime/QuibTablesDetail.h"
#include "runtime/QuibValue.h"

using namespace QuibTablesDetail;

namespace QuibTablesDetail {

// Case is ignored, so "LIKE", "Like" and "like" are one keyword to the parser, which tests its
// words through here.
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

// The letters are matched exactly, so any other letter, a lower-case one included, counts as text.
// EvalCompare uses the answer to choose between comparing by value and by bytes.
bool IsNumericType(char type)
{
    return type == 'N' || type == 'F' || type == 'I' || type == 'B' || type == 'Y';
}

} // namespace QuibTablesDetail

namespace {

// Bounds the parser's recursion through Or and Not, and with it the depth of the tree that
// BindNode and EvalNode walk recursively. Each open Or or Not counts one: a plain clause uses 2
// levels, a pair of parentheses adds 2 and a "not" adds 1, so 31 nested pairs reach 64 and still
// pass, while 32 fail.
constexpr int kMaxClauseDepth = 64;
// Counts tokens, not comparisons: "a = 1" uses three. The closing End token is not counted.
constexpr size_t kMaxClauseTerms = 2000;

// The text is kept without its marks: a Param has lost its ':' and a Text its quotes. End leaves
// it empty.
struct WhereToken
{
    enum class Kind { End, Word, Param, Text, Number, Op };
    Kind kind = Kind::End;
    std::string text;
};

// On true the list ends with an End token, which the parser's Peek and Take rely on to stay inside
// it. On false the error is set and the list holds only the tokens read so far.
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
            // Stepping over the ':' first lets i == s below tell that no name followed it.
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
            // Only the same kind of quote closes the text, so "it's" in double quotes needs no
            // doubling, while in single quotes it is written 'it''s'.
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
            // A '-' is taken as the sign of a number, there being no arithmetic: "a-1" reads as
            // the word a and the number -1. The run is gathered loosely, several dots included,
            // and ParseQuibNumber judges it as a whole.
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
            // The two-character operators must stand before the single characters they begin with;
            // otherwise "<=" would be read as "<" followed by "=".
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

// The parser sets the kind, the names and fn, and BindOperand fills in the rest for one table and
// one set of parameters. Only a field's value changes from row to row.
struct QuibWhereOperand
{
    enum class Kind { Field, Param, Literal };
    Kind kind = Kind::Literal;
    std::string text; // field name, parameter name or literal value
    int fn = 0;       // 1: upper(), 2: lower()
    // Stays -1 until Bind finds the field. SeekKeys and Columns skip such a field, but
    // OperandValue indexes the row with it unchecked, so a row may be matched only after Bind has
    // succeeded.
    int column = -1;
    char type = 'C';
    std::string bound; // Param: the bound value; Literal: the value
    bool numeric = false;
    double number = 0;
};

// Or and And hold two or more kids, Not holds exactly one, and Compare holds none and uses a, b
// and op. In the other kinds a and b keep their defaults, which are literals and not fields.
struct QuibWhere::Node
{
    enum class Kind { Or, And, Not, Compare };
    Kind kind = Kind::Compare;
    std::vector<std::unique_ptr<Node>> kids;
    QuibWhereOperand a, b;
    std::string op; // = != < > <= >= like
};

namespace {

// Thrown by the parser and by BindOperand; Parse and Bind catch it and turn it into their error
// text and a false result.
struct WhereFailure
{
    std::string message;
};

// Recursive descent with one method per level of binding: Or calls And, And calls Not, and Not
// reads a comparison. So "a = 1 or b = 2 and not c = 3" groups as a = 1 or (b = 2 and (not c =
// 3)). Parameter names go into the caller's list, which must outlive the parser.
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
        // A complete clause with something left behind it, such as "a = 1)", is an error, so no
        // condition is silently dropped.
        if (Peek().kind != WhereToken::Kind::End) Fail("unexpected '" + Peek().text + "'");
        return node;
    }

private:
    using Node = QuibWhere::Node;
    // The index is held at the last token, so looking ahead from the end gives End again. The list
    // must not be empty.
    const WhereToken& Peek(size_t ahead = 0) const { return m_tokens[std::min(m_at + ahead, m_tokens.size() - 1)]; }
    // End is never stepped over, however often it is taken.
    WhereToken Take()
    {
        WhereToken t = m_tokens[m_at];
        if (m_at + 1 < m_tokens.size()) ++m_at;
        return t;
    }
    bool IsOp(const char* op) const { return Peek().kind == WhereToken::Kind::Op && Peek().text == op; }
    bool IsWord(const char* w) const { return Peek().kind == WhereToken::Kind::Word && SameWord(Peek().text, w); }
    [[noreturn]] static void Fail(const std::string& message) { throw WhereFailure{message}; }

    // Counts a level for as long as the calling method runs, on every way out of it. When the
    // constructor throws, its destructor does not run and the count stays raised; that is harmless
    // because Parse drops the parser after a failure.
    struct Depth
    {
        explicit Depth(WhereParser& p) : parser(p)
        {
            if (++parser.m_depth > kMaxClauseDepth) Fail("the clause nests too deeply");
        }
        ~Depth() { --parser.m_depth; }
        WhereParser& parser;
    };

    // A chain becomes one flat node: "x or y or z" gives a single Or with three kids. A lone term
    // is returned unwrapped, so a simple comparison can itself be the root, a case SeekKeys
    // handles.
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
    // "not" takes just the next term: "not a = 1 and b = 2" means (not a = 1) and b = 2.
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
        // Parentheses leave no node of their own, so "(a = 1 and b = 2)" gives the same tree as
        // without them.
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
            // The two spellings are folded here because EvalCompare and SeekKeys know only "=" and
            // "!=", and an operator EvalCompare does not know matches no row.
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
        // Take moves only the position and leaves the list unchanged, so this reference still
        // means the same token afterwards.
        const WhereToken& t = Peek();
        // Only a following "(" makes these words functions; a field named UPPER can still be
        // compared as "upper = 1".
        if (t.kind == WhereToken::Kind::Word && (SameWord(t.text, "upper") || SameWord(t.text, "lower")) &&
            Peek(1).kind == WhereToken::Kind::Op && Peek(1).text == "(") {
            int fn = SameWord(t.text, "upper") ? 1 : 2;
            Take();
            Take();
            o = Operand();
            if (!IsOp(")")) Fail("')' is expected");
            Take();
            // In nested calls the outer one overwrites the inner, as upper(lower(x)) equals
            // upper(x).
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
            // Recorded once per use, in the order of the clause, so a name used twice appears
            // twice.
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
        // The search runs on after a hit, so of two fields with the same name the last one counts.
        for (size_t i = 0; i < names.size(); ++i)
            if (strcasecmp(names[i].c_str(), o.text.c_str()) == 0) o.column = static_cast<int>(i);
        if (o.column < 0) throw WhereFailure{"the table has no field " + o.text};
        o.type = types[static_cast<size_t>(o.column)];
        return;
    }
    case QuibWhereOperand::Kind::Param: o.bound = binder ? binder(o.text) : std::string(); break;
    case QuibWhereOperand::Kind::Literal: break;
    }
    // A value that is the same for all rows is converted once here; only fields are converted row
    // by row in OperandValue.
    if (o.fn == 1) o.bound = Upper(o.bound);
    if (o.fn == 2) o.bound = AsciiLowered(o.bound);
    // Only blanks at the end go: " AB  " becomes " AB". A value of nothing but blanks becomes
    // empty, so it equals a blank number field and gives no seek key.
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
    // Two buffers, because upper(a) = upper(b) needs both converted values at once. Being kept per
    // thread, they reuse their memory from row to row.
    thread_local std::string sa, sb;
    std::string_view a = OperandValue(n.a, row, sa);
    std::string_view b = OperandValue(n.b, row, sb);
    // Decided before any reading as numbers, so a pattern is matched against the text even of a
    // number field. The right side is always the pattern.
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
        // For a blank field "n != 5" holds, but "n < 5" and "n >= 5" both fail, and so does "n <=
        // ''" although "n = ''" holds. Hence "not (n < 5)" is not the same as "n >= 5".
        return n.op == "=" ? same : (n.op == "!=" ? !same : false);
    }
    int cmp = 0;
    double da = 0, db = 0;
    // Numbers count by value when a number field or no field at all takes part: 10 > 9. A text
    // field against a number goes by bytes, where "10" sorts before "9". If either side does not
    // read as a number, bytes decide as well.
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

// Stops at the first kid that settles the answer, so later comparisons may not be evaluated for a
// row.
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

// These are defined here, where Node is a complete type, which deleting the tree requires.
QuibWhere::QuibWhere() = default;
QuibWhere::~QuibWhere() = default;
QuibWhere::QuibWhere(QuibWhere&&) noexcept = default;
QuibWhere& QuibWhere::operator=(QuibWhere&&) noexcept = default;

// The old tree and names are dropped first, so an object can be parsed again. After false there is
// no tree, and Matches would accept every row, so the result must be checked before the clause is
// used.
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

// May be called again for new parameter values or another table: columns and parameters are looked
// up afresh, and converting a literal twice changes nothing. After false some operands may be
// bound and others not, so no row may be matched.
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

// Gives each column once, in the order of first use in the clause.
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

// A key comes only from a condition every matching row must meet: the root itself or a direct kid
// of a root And. Terms under an Or or Not are passed over, since a row can match without them. A
// key narrows the search but does not decide it: "NAME like 'Sm*th'" gives "Sm", and Matches must
// still test the rows found. Call it after Bind.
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
            // The two tests exclude each other, and a comparison of two fields or two constants
            // gives no key.
            if (n->a.kind == Kind::Field && n->b.kind != Kind::Field) field = &n->a, value = &n->b;
            if (n->b.kind == Kind::Field && n->a.kind != Kind::Field) field = &n->b, value = &n->a;
        } else if (n->op == "like" && n->a.kind == Kind::Field && n->b.kind != Kind::Field) {
            field = &n->a;
            value = &n->b;
        }
        // Number fields compare by value, so different texts such as "5" and "5.0" can be equal
        // and a text prefix would miss rows.
        if (!field || field->column < 0 || field->type != 'C') continue;
        std::string prefix = value->bound;
        if (n->op == "like") {
            // A pattern without a wildcard matches anywhere in the value: no prefix.
            size_t wild = prefix.find_first_of("*%");
            if (wild == std::string::npos) continue;
            // "AB*C" leaves "AB"; "*AB" leaves nothing and is dropped below, as an empty prefix
            // narrows nothing.
            prefix.resize(wild);
        }
        if (prefix.empty()) continue;
        // fn goes along because the prefix fits the field's converted value, not the stored one,
        // when the clause used upper() or lower().
        out.push_back({field->column, field->fn, std::move(prefix)});
    }
    return out;
}

// Empty without a clause, and also before Bind, when no field has its column yet.
std::vector<int> QuibWhere::Columns() const
{
    std::vector<int> out;
    if (m_root) CollectColumns(*m_root, out);
    return out;
}

// Case counts. Without a wildcard the pattern may lie anywhere, so "AB" matches "XABY" and an
// empty pattern matches every value; with one, both ends are fixed, so "AB*" does not match
// "XABY".
bool QuibLikeMatch(std::string_view value, std::string_view pattern)
{
    if (pattern.find_first_of("*%") == std::string_view::npos) return value.find(pattern) != std::string_view::npos;
    // Greedy match with one back-track point per wildcard (linear in practice, never exponential).
    size_t v = 0, p = 0, starP = std::string_view::npos, starV = 0;
    while (v < value.size()) {
        if (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '%')) {
            // Tested before the plain comparison, so a '*' in the value cannot use up the wildcard
            // as an ordinary character. The wildcard first stands for nothing.
            starP = p++;
            starV = v;
        } else if (p < pattern.size() && pattern[p] == value[v]) {
            ++p;
            ++v;
        } else if (starP != std::string_view::npos) {
            // Lets the latest wildcard swallow one more character and tries again behind it. For
            // "aab" and "*ab", the first try fails at the second 'a'; the wildcard then takes the
            // first 'a' and "ab" fits.
            p = starP + 1;
            v = ++starV;
        } else {
            return false;
        }
    }
    // Wildcards left at the end may stand for nothing, so "AB*" matches "AB"; any other leftover
    // means the value was too short.
    while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '%'))
        ++p;
    return p == pattern.size();
}
