/*
 * Turns the text of a table expression into a tree of typed nodes and works that tree out against
 * raw record bytes. Expression::Parse runs a recursive-descent Parser that pulls one token at a
 * time through Next() and checks types while it builds, so Eval needs no error path of its own.
 * The tree keeps field indexes, not names, so Evaluate and IsTrue must be given a header with the
 * same field order as the one used for parsing. Both evaluation and CompareValues work on
 * ExprValue, whose type letter decides which member counts.
 */
#include "platform/dbase/Expression.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/CString.h"
#include "platform/dbase/DbfHeader.h"

namespace {

// The first five are leaves, Not has a left child only, and the rest have two. Eval handles the
// six comparisons in its default branch, so a new operator needs its own case there.
enum class Op { Field, Number, Text, Logical, Deleted, Not, And, Or, Eq, Ne, Lt, Gt, Le, Ge };

// Strips NUL bytes as well as blanks, since both can pad a field. The result is a view into the
// caller's storage and copies nothing.
std::string_view TrimBoth(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || t.front() == '\0'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\0'))
        t.remove_suffix(1);
    return t;
}

} // namespace

class ExprNode
{
public:
    Op op = Op::Logical;
    char type = 'L';
    // Index into DbfHeader::fields for Op::Field; it stays -1 in other nodes.
    int field = -1;
    // Set for fields and text literals; number and logical literals, operators and DELETED() leave
    // it 0.
    int length = 0;
    ExprValue literal;
    std::unique_ptr<ExprNode> left, right;
};

namespace {

struct Token
{
    // End is the default, so a freshly reset token already means that nothing is left to read.
    enum Kind { End, Ident, Number, Text, Dot, Symbol, LParen, RParen } kind = End;
    std::string text;
};

class Parser
{
public:
    // Reads the first token at once: the parse methods expect m_tok to hold the token they are to
    // look at. The text is only viewed, so it has to outlive the parser.
    Parser(std::string_view text, const DbfHeader& header) : m_s(text), m_header(header) { Next(); }

    std::unique_ptr<ExprNode> ParseAll(std::string& error)
    {
        auto node = ParseOr();
        // The grammar stops at the first token it cannot use, so leftovers show up here: in A = 1
        // = 2 the second = is still waiting.
        if (node && m_tok.kind != Token::End) Fail("unexpected text after the expression");
        // Some type errors are recorded while parsing goes on, so a complete tree may still have
        // to be dropped.
        if (!m_error.empty()) {
            error = m_error;
            return nullptr;
        }
        return node;
    }

private:
    void Fail(const std::string& why)
    {
        // The first reason wins. An unclosed literal leaves an End token, which then also fails as
        // a missing expression, and that later message would hide the real cause.
        if (m_error.empty()) m_error = why;
    }

    void Next()
    {
        while (m_pos < m_s.size() && std::isspace(static_cast<unsigned char>(m_s[m_pos])))
            ++m_pos;
        // Resetting to End covers the failures below too: they move m_pos to the end of the text,
        // so later calls also yield End and the parse loops stop.
        m_tok = Token();
        if (m_pos >= m_s.size()) return;
        char c = m_s[m_pos];
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t start = m_pos;
            while (m_pos < m_s.size() && (std::isalnum(static_cast<unsigned char>(m_s[m_pos])) || m_s[m_pos] == '_'))
                ++m_pos;
            m_tok.kind = Token::Ident;
            m_tok.text = std::string(m_s.substr(start, m_pos - start));
            return;
        }
        // A sign belongs to its number: the language has no arithmetic to confuse it with.
        size_t digit = (c == '-' || c == '+') ? m_pos + 1 : m_pos;
        // A dot starts a number only when a digit follows, so .5 and -.5 are numbers while .T.
        // goes on to the dotted words. This test must therefore come before the one for a dot.
        if (digit < m_s.size() && (std::isdigit(static_cast<unsigned char>(m_s[digit])) ||
                                   (m_s[digit] == '.' && digit + 1 < m_s.size() &&
                                    std::isdigit(static_cast<unsigned char>(m_s[digit + 1]))))) {
            size_t start = m_pos;
            m_pos = digit;
            // Takes digits and dots loosely; 1.2.3 becomes one token, which ParsePrimary rejects
            // because strtod stops at the second dot.
            while (m_pos < m_s.size() && (std::isdigit(static_cast<unsigned char>(m_s[m_pos])) || m_s[m_pos] == '.'))
                ++m_pos;
            m_tok.kind = Token::Number;
            m_tok.text = std::string(m_s.substr(start, m_pos - start));
            return;
        }
        // There is no escape character: a literal ends at the first matching closer. Text with a
        // quote in it needs another pair, as in [it's].
        if (c == '"' || c == '\'' || c == '[') {
            char close = c == '[' ? ']' : c;
            size_t end = m_s.find(close, m_pos + 1);
            if (end == std::string_view::npos) {
                Fail("a text literal is not closed");
                m_pos = m_s.size();
                return;
            }
            m_tok.kind = Token::Text;
            m_tok.text = std::string(m_s.substr(m_pos + 1, end - m_pos - 1));
            m_pos = end + 1;
            return;
        }
        if (c == '.') {
            size_t end = m_s.find('.', m_pos + 1);
            if (end == std::string_view::npos) {
                Fail("a dotted word is not closed");
                m_pos = m_s.size();
                return;
            }
            // Folded to upper case so that .and. and .AND. are the same word. Blanks between the
            // dots are kept, so they would prevent a match.
            CString word(std::string(m_s.substr(m_pos + 1, end - m_pos - 1)));
            word.MakeUpper();
            m_tok.kind = Token::Dot;
            m_tok.text = word.str();
            m_pos = end + 1;
            return;
        }
        if (c == '(') {
            m_tok.kind = Token::LParen;
            ++m_pos;
            return;
        }
        if (c == ')') {
            m_tok.kind = Token::RParen;
            ++m_pos;
            return;
        }
        // Longer symbols come first because the first match is taken; with < ahead of <=, the text
        // <= would split into two tokens.
        static const std::string_view symbols[] = {"<>", "<=", ">=", "==", "!=", "=", "<", ">", "#", "!"};
        for (std::string_view sym : symbols) {
            if (m_s.substr(m_pos, sym.size()) == sym) {
                m_tok.kind = Token::Symbol;
                m_tok.text = std::string(sym);
                m_pos += sym.size();
                return;
            }
        }
        Fail(std::string("unexpected character '") + c + "'");
        m_pos = m_s.size();
    }

    // Joins operands under a node with a logical result, taking ownership of both. ParseNot passes
    // null as the right one.
    std::unique_ptr<ExprNode> Binary(Op op, std::unique_ptr<ExprNode> l, std::unique_ptr<ExprNode> r)
    {
        auto n = std::make_unique<ExprNode>();
        n->op = op;
        n->type = 'L';
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    // The lowest precedence level. Each level calls the next tighter one for its operands, in the
    // order .OR., .AND., .NOT., comparison, primary, so A .OR. B .AND. C groups as A .OR. (B .AND.
    // C).
    std::unique_ptr<ExprNode> ParseOr()
    {
        auto left = ParseAnd();
        while (left && m_tok.kind == Token::Dot && m_tok.text == "OR") {
            Next();
            auto right = ParseAnd();
            if (!right) return nullptr;
            if (left->type != 'L' || right->type != 'L') Fail(".OR. needs true/false values");
            // The tree so far becomes the left child, so a chain groups from the left: (A .OR. B)
            // .OR. C.
            left = Binary(Op::Or, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<ExprNode> ParseAnd()
    {
        auto left = ParseNot();
        while (left && m_tok.kind == Token::Dot && m_tok.text == "AND") {
            Next();
            auto right = ParseNot();
            if (!right) return nullptr;
            if (left->type != 'L' || right->type != 'L') Fail(".AND. needs true/false values");
            left = Binary(Op::And, std::move(left), std::move(right));
        }
        return left;
    }

    // Calls itself for repeated negation and otherwise takes a whole comparison, so .NOT. A = B
    // means .NOT. (A = B).
    std::unique_ptr<ExprNode> ParseNot()
    {
        if ((m_tok.kind == Token::Dot && m_tok.text == "NOT") || (m_tok.kind == Token::Symbol && m_tok.text == "!")) {
            Next();
            auto inner = ParseNot();
            if (!inner) return nullptr;
            if (inner->type != 'L') Fail(".NOT. needs a true/false value");
            return Binary(Op::Not, std::move(inner), nullptr);
        }
        return ParseCompare();
    }

    std::unique_ptr<ExprNode> ParseCompare()
    {
        auto left = ParsePrimary();
        if (!left) return nullptr;
        // A lone ! is negation, not a comparison, so it is left for the caller, which ends in an
        // error about unexpected text.
        if (m_tok.kind != Token::Symbol || m_tok.text == "!") return left;
        std::string sym = m_tok.text;
        Op op = Op::Eq;
        if (sym == "=" || sym == "==")
            op = Op::Eq;
        else if (sym == "<>" || sym == "#" || sym == "!=")
            op = Op::Ne;
        else if (sym == "<")
            op = Op::Lt;
        else if (sym == ">")
            op = Op::Gt;
        else if (sym == "<=")
            op = Op::Le;
        else if (sym == ">=")
            op = Op::Ge;
        Next();
        auto right = ParsePrimary();
        if (!right) return nullptr;
        // Only these copies of the types are adjusted; the nodes keep their own, which is why Eval
        // pairs dates with text again.
        char lt = left->type, rt = right->type;
        // A date compares with a date or with its YYYYMMDD text.
        if (lt == 'D' && rt == 'C') rt = 'D';
        if (rt == 'D' && lt == 'C') lt = 'D';
        if (lt != rt) {
            Fail("the two sides of a comparison have different types");
            return nullptr;
        }
        if (lt == 'L' && op != Op::Eq && op != Op::Ne) {
            Fail("true/false values compare only for equality");
            return nullptr;
        }
        return Binary(op, std::move(left), std::move(right));
    }

    std::unique_ptr<ExprNode> ParsePrimary()
    {
        auto n = std::make_unique<ExprNode>();
        switch (m_tok.kind) {
        // Returns the inner node itself, so parentheses change neither the type nor the length of
        // what they enclose.
        case Token::LParen: {
            Next();
            auto inner = ParseOr();
            if (!inner) return nullptr;
            if (m_tok.kind != Token::RParen) {
                Fail("a closing parenthesis is missing");
                return nullptr;
            }
            Next();
            return inner;
        }
        case Token::Number: {
            char* end = nullptr;
            n->literal.number = std::strtod(m_tok.text.c_str(), &end);
            if (!end || *end) {
                Fail("a number is malformed");
                return nullptr;
            }
            n->op = Op::Number;
            n->type = 'N';
            n->literal.type = 'N';
            Next();
            return n;
        }
        case Token::Text:
            n->op = Op::Text;
            n->type = 'C';
            n->literal.type = 'C';
            n->literal.text = m_tok.text;
            n->length = static_cast<int>(m_tok.text.size());
            Next();
            return n;
        case Token::Dot:
            if (m_tok.text == "T" || m_tok.text == "F" || m_tok.text == "Y" || m_tok.text == "N") {
                n->op = Op::Logical;
                n->type = 'L';
                n->literal.type = 'L';
                n->literal.logical = m_tok.text == "T" || m_tok.text == "Y";
                Next();
                return n;
            }
            Fail("unexpected ." + m_tok.text + ".");
            return nullptr;
        // Looks one token past the name: a parenthesis makes it a function call, anything else a
        // field. DELETED without parentheses is therefore looked up as a field.
        case Token::Ident: {
            std::string name = m_tok.text;
            Next();
            if (m_tok.kind == Token::LParen) {
                CString upper(name);
                upper.MakeUpper();
                Next();
                if (m_tok.kind != Token::RParen) {
                    Fail("function " + name + " takes no arguments here");
                    return nullptr;
                }
                Next();
                if (upper == "DELETED") {
                    n->op = Op::Deleted;
                    n->type = 'L';
                    return n;
                }
                Fail("unknown function " + name);
                return nullptr;
            }
            // The name is resolved once here, so evaluating a record needs no search by name.
            int index = m_header.FieldIndex(name);
            if (index < 0) {
                Fail("unknown field " + name);
                return nullptr;
            }
            const DbfField& f = m_header.fields[static_cast<size_t>(index)];
            n->op = Op::Field;
            n->field = index;
            n->length = f.length;
            // F fields are treated as N, so the two kinds compare with each other. Types not
            // listed, memo fields among them, are refused.
            switch (f.type) {
            case 'N':
            case 'F': n->type = 'N'; break;
            case 'D': n->type = 'D'; break;
            case 'L': n->type = 'L'; break;
            case 'C': n->type = 'C'; break;
            default: Fail("field " + name + " cannot be used in an expression"); return nullptr;
            }
            return n;
        }
        default: Fail("an expression is missing"); return nullptr;
        }
    }

    std::string_view m_s;
    size_t m_pos = 0;
    const DbfHeader& m_header;
    Token m_tok;
    std::string m_error;
};

// Walks the tree recursively for one record. The record must start at its deletion flag, as field
// offsets are counted from there. Results of operators keep the default type 'L' of ExprValue.
ExprValue Eval(const ExprNode& n, const unsigned char* record, const DbfHeader& header)
{
    ExprValue v;
    switch (n.op) {
    case Op::Field: {
        const DbfField& f = header.fields[static_cast<size_t>(n.field)];
        std::string_view raw(reinterpret_cast<const char*>(record) + f.offset, static_cast<size_t>(f.length));
        v.type = n.type;
        switch (n.type) {
        case 'N': {
            // The field's bytes have no terminator, so strtod gets a trimmed copy. A blank number
            // reads as 0 and thus equals a stored 0.
            std::string t(TrimBoth(raw));
            v.number = t.empty() ? 0.0 : std::strtod(t.c_str(), nullptr);
            break;
        }
        case 'L': {
            char c = raw.empty() ? ' ' : raw[0];
            // Anything but these four letters, an unset blank or ? included, counts as false.
            v.logical = c == 'T' || c == 't' || c == 'Y' || c == 'y';
            break;
        }
        // Text and dates keep their padding here; CompareValues trims it when they are compared.
        default: v.text.assign(raw); break;
        }
        return v;
    }
    case Op::Number:
    case Op::Text:
    case Op::Logical: return n.literal;
    case Op::Deleted: v.logical = record[0] == '*'; return v;
    case Op::Not: v.logical = !Eval(*n.left, record, header).logical; return v;
    // The right side is evaluated only when the left one is true; .OR. below skips it when the
    // left one is true.
    case Op::And: v.logical = Eval(*n.left, record, header).logical && Eval(*n.right, record, header).logical; return v;
    case Op::Or: v.logical = Eval(*n.left, record, header).logical || Eval(*n.right, record, header).logical; return v;
    default: {
        ExprValue a = Eval(*n.left, record, header);
        ExprValue b = Eval(*n.right, record, header);
        // A date and its text carry different letters although both use the text member, so they
        // are brought to one type before comparing.
        if (a.type == 'C' && b.type == 'D') a.type = 'D';
        if (b.type == 'C' && a.type == 'D') b.type = 'D';
        int c = CompareValues(a, b);
        switch (n.op) {
        case Op::Eq: v.logical = c == 0; break;
        case Op::Ne: v.logical = c != 0; break;
        case Op::Lt: v.logical = c < 0; break;
        case Op::Gt: v.logical = c > 0; break;
        case Op::Le: v.logical = c <= 0; break;
        case Op::Ge: v.logical = c >= 0; break;
        default: break;
        }
        return v;
    }
    }
}

} // namespace

// Only the type of a picks the comparison, so both values must already share a type. Text and
// dates compare by bytes: "12 " equals "12", "12" comes before "9", and 20240105 before 20240131.
// A blank date trims to nothing and sorts before every filled one.
int CompareValues(const ExprValue& a, const ExprValue& b)
{
    switch (a.type) {
    case 'N': return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    case 'L': return int(a.logical) - int(b.logical);
    default: {
        std::string_view x = TrimBoth(a.text), y = TrimBoth(b.text);
        int c = x.compare(y);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    }
}

// Defined here because deleting m_root needs the complete ExprNode, which the header only
// declares.
Expression::~Expression() = default;

std::unique_ptr<Expression> Expression::Parse(std::string_view text, const DbfHeader& header, std::string& error)
{
    Parser parser(text, header);
    auto root = parser.ParseAll(error);
    if (!root) {
        if (error.empty()) error = "the expression is empty";
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<Expression> e(new Expression);
    e->m_text = std::string(text);
    e->m_root = std::move(root);
    return e;
}

char Expression::Type() const
{
    // m_root is never null here, as Parse hands out an object only with a finished tree.
    return m_root->type;
}
int Expression::Length() const
{
    return m_root->length;
}

ExprValue Expression::Evaluate(const unsigned char* record, const DbfHeader& header) const
{
    return Eval(*m_root, record, header);
}

// An expression with a number, text or date result is never true, whatever its value.
bool Expression::IsTrue(const unsigned char* record, const DbfHeader& header) const
{
    ExprValue v = Eval(*m_root, record, header);
    return v.type == 'L' && v.logical;
}
