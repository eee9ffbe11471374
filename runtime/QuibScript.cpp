/*
 * Turns the text of a script into a QuibProgram of functions and global statements, or into an
 * error with file and line. ParseQuibScript first has the Lexer cut the whole text into tokens,
 * then the Parser goes over them once by recursive descent, building statement and expression
 * nodes that own their children. Both report trouble by throwing ParseFailure, which
 * ParseQuibScript catches and turns into the caller's QuibError. Two limits keep recursion
 * bounded: one on how deep the parser itself goes, one on how tall a finished expression may be.
 */
#include "runtime/QuibScript.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

// Counts Depth guards alive at once, not braces or parentheses. A parenthesis costs two
// (Expression and Unary) and so does a nested "{ }" (Statement and Block), so about a hundred of
// either fit.
constexpr int kMaxNesting = 200;
// The tallest expression tree a script may build. A flat chain of operators ("1 + 1 + ...")
// nests no parentheses yet makes a tree as tall as it is long, and the interpreter, the checks
// and freeing the tree all go down it recursively.
constexpr int kMaxExpressionHeight = 1000;

// For a String, text holds the content with the quotes gone and the escapes resolved; for End it
// stays empty. The line is the one the token starts on.
struct Token
{
    enum class Kind { End, Name, Number, String, Op };
    Kind kind = Kind::End;
    std::string text;
    int line = 0;
};

// Carries no file name, since neither the lexer nor the parser knows it; ParseQuibScript adds it.
struct ParseFailure
{
    int line;
    std::string message;
};

// The cast matters here and in IsNameChar: a byte above 127 may be a negative char, which the
// ctype functions must not be given.
bool IsNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Keeps a reference to the text, so the text must outlive the lexer. The tokens hold copies and do
// not depend on it.
class Lexer
{
public:
    Lexer(const std::string& text, int firstLine) : m_text(text), m_line(firstLine) {}

    // The list always ends with one End token and so is never empty; the parser's Peek and Take
    // rely on that.
    std::vector<Token> All()
    {
        std::vector<Token> tokens;
        for (;;) {
            Token t = Next();
            tokens.push_back(t);
            if (t.kind == Token::Kind::End) break;
        }
        return tokens;
    }

private:
    Token Next()
    {
        SkipBlanks();
        Token t;
        t.line = m_line;
        if (m_at >= m_text.size()) return t;
        char c = m_text[m_at];
        if (IsNameStart(c)) {
            size_t start = m_at;
            // A dot belongs to the name only when a name can start behind it: "a.b" is one name,
            // while "a.5" gives the name "a" and the number ".5".
            while (m_at < m_text.size() &&
                   (IsNameChar(m_text[m_at]) ||
                    (m_text[m_at] == '.' && m_at + 1 < m_text.size() && IsNameStart(m_text[m_at + 1]))))
                ++m_at;
            t.kind = Token::Kind::Name;
            t.text = m_text.substr(start, m_at - start);
            return t;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && m_at + 1 < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_at + 1])))) {
            size_t start = m_at;
            // Takes digits and dots without judging them, so "1.2.3" is one token; Primary rejects
            // what ParseQuibNumber does not accept.
            while (m_at < m_text.size() && (std::isdigit(static_cast<unsigned char>(m_text[m_at])) || m_text[m_at] == '.'))
                ++m_at;
            t.kind = Token::Kind::Number;
            t.text = m_text.substr(start, m_at - start);
            return t;
        }
        if (c == '"') {
            ++m_at;
            t.kind = Token::Kind::String;
            for (;;) {
                // Names the line of the opening quote, because by now m_line has run on to the end
                // of the script.
                if (m_at >= m_text.size()) throw ParseFailure{t.line, "a text has no closing quote"};
                char d = m_text[m_at++];
                if (d == '"') break;
                // A text may run over several lines; its line ends are kept, and counted so that
                // later tokens have the right line.
                if (d == '\n') ++m_line;
                if (d == '\\' && m_at < m_text.size()) {
                    char e = m_text[m_at++];
                    switch (e) {
                    case 'n': t.text += '\n'; break;
                    case 't': t.text += '\t'; break;
                    case 'r': t.text += '\r'; break;
                    case '\n': ++m_line; t.text += '\n'; break;
                    default: t.text += e; // \" \\ and any other character stand for themselves
                    }
                    continue;
                }
                t.text += d;
            }
            return t;
        }
        // Tried before the single characters, or "<=" would come out as "<" and "=", and "&&" as
        // two "&".
        static const char* const kTwo[] = {"==", "!=", "<=", ">=", "&&", "||", "<>"};
        for (const char* op : kTwo) {
            if (m_text.compare(m_at, 2, op) == 0) {
                m_at += 2;
                t.kind = Token::Kind::Op;
                t.text = op;
                return t;
            }
        }
        if (std::string_view("(){},;=<>!&+-*/%").find(c) != std::string_view::npos) {
            ++m_at;
            t.kind = Token::Kind::Op;
            t.text = std::string(1, c);
            return t;
        }
        throw ParseFailure{m_line, std::string("unexpected character '") + (std::isprint(static_cast<unsigned char>(c)) ? std::string(1, c) : "\\x" + std::to_string(static_cast<unsigned char>(c))) + "'"};
    }

    void SkipBlanks()
    {
        // Goes round again after each comment, since blanks or another comment may follow it.
        for (;;) {
            while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at]))) {
                if (m_text[m_at] == '\n') ++m_line;
                ++m_at;
            }
            if (m_text.compare(m_at, 2, "//") == 0) {
                while (m_at < m_text.size() && m_text[m_at] != '\n')
                    ++m_at;
                continue;
            }
            if (m_text.compare(m_at, 2, "/*") == 0) {
                int startLine = m_line;
                size_t end = m_text.find("*/", m_at + 2);
                if (end == std::string::npos) throw ParseFailure{startLine, "a comment has no end"};
                for (size_t i = m_at; i < end; ++i)
                    if (m_text[i] == '\n') ++m_line;
                m_at = end + 2;
                continue;
            }
            return;
        }
    }

    const std::string& m_text;
    size_t m_at = 0;
    int m_line;
};

class Parser
{
public:
    explicit Parser(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

    // Fills the caller's program as it goes, so after a failure it may hold the functions and
    // statements read before it.
    void Program(QuibProgram& program)
    {
        while (Peek().kind != Token::Kind::End) {
            // name(params) { ... } is a function; anything else a global statement.
            if (Peek().kind == Token::Kind::Name && IsOp(1, "(") && LooksLikeDefinition()) {
                QuibFunction f;
                f.line = Peek().line;
                f.name = Take().text;
                Expect("(");
                if (!IsOp(0, ")")) {
                    for (;;) {
                        if (Peek().kind != Token::Kind::Name) Fail("a parameter name is expected");
                        f.params.push_back(Take().text);
                        if (IsOp(0, ")")) break;
                        Expect(",");
                    }
                }
                Expect(")");
                // Looks among the functions finished so far, and so has to come before this one is
                // added.
                if (program.Find(f.name)) Fail("the function " + f.name + " is defined twice");
                f.body = Block();
                program.functions.push_back(std::move(f));
                continue;
            }
            program.globals.push_back(Statement());
        }
    }

private:
    const Token& Peek(size_t ahead = 0) const
    {
        // Looking beyond the end gives the End token again, so callers may look ahead without
        // checking how many tokens are left.
        size_t i = std::min(m_at + ahead, m_tokens.size() - 1);
        return m_tokens[i];
    }
    // Returns a copy and never moves past End.
    Token Take()
    {
        Token t = m_tokens[m_at];
        if (m_at + 1 < m_tokens.size()) ++m_at;
        return t;
    }
    bool IsOp(size_t ahead, const char* op) const
    {
        const Token& t = Peek(ahead);
        return t.kind == Token::Kind::Op && t.text == op;
    }
    bool IsWord(const char* word) const
    {
        return Peek().kind == Token::Kind::Name && Peek().text == word;
    }
    // Describes the token the parser stands at, so call it before taking the offending one. The
    // message shows at most 40 characters of it.
    [[noreturn]] void Fail(const std::string& message) const
    {
        const Token& t = Peek();
        std::string near = t.kind == Token::Kind::End ? "the end of the script" : "'" + t.text.substr(0, 40) + "'";
        throw ParseFailure{t.line, message + " (at " + near + ")"};
    }
    void Expect(const char* op)
    {
        if (!IsOp(0, op)) Fail(std::string("'") + op + "' is expected");
        Take();
    }
    // At "name (": the matching ")" is followed by "{".
    bool LooksLikeDefinition() const
    {
        // Starts behind the name and "(". The scan is loose and lets "f(a b) {" through; Program
        // then reads the parameters strictly and reports the missing comma.
        size_t i = 2;
        while (Peek(i).kind == Token::Kind::Name || IsOp(i, ","))
            ++i;
        return IsOp(i, ")") && IsOp(i + 1, "{");
    }

    // Held by Block, Statement, Expression and Unary, which the parser's recursion passes through.
    // The destructor gives the level back on each way out, early returns included.
    struct Depth
    {
        explicit Depth(Parser& p) : parser(p)
        {
            if (++parser.m_depth > kMaxNesting) parser.Fail("the script nests too deeply");
        }
        ~Depth() { --parser.m_depth; }
        Parser& parser;
    };

    std::unique_ptr<QuibStmt> Block()
    {
        Depth depth(*this);
        auto block = std::make_unique<QuibStmt>();
        block->kind = QuibStmt::Kind::Block;
        block->line = Peek().line;
        Expect("{");
        while (!IsOp(0, "}")) {
            if (Peek().kind == Token::Kind::End) Fail("'}' is expected");
            block->body.push_back(Statement());
        }
        Take();
        return block;
    }

    std::unique_ptr<QuibStmt> Statement()
    {
        Depth depth(*this);
        auto s = std::make_unique<QuibStmt>();
        s->line = Peek().line;
        // Block makes its own node, and the one begun here is dropped.
        if (IsOp(0, "{")) return Block();
        if (IsOp(0, ";")) {
            Take();
            return s;
        }
        // Without "(" behind it, "if" is an ordinary name, so "if = 1;" is an assignment. The same
        // holds for "while", but not for "return".
        if (IsWord("if") && IsOp(1, "(")) {
            Take();
            s->kind = QuibStmt::Kind::If;
            Expect("(");
            s->expr = Expression();
            Expect(")");
            s->body.push_back(Statement());
            // The innermost open "if" gets here first, so an "else" belongs to the nearest one.
            // body[0] is the "if" branch and body[1], when present, the "else" branch.
            if (IsWord("else")) {
                Take();
                s->body.push_back(Statement());
            }
            return s;
        }
        if (IsWord("while") && IsOp(1, "(")) {
            Take();
            s->kind = QuibStmt::Kind::While;
            Expect("(");
            s->expr = Expression();
            Expect(")");
            s->body.push_back(Statement());
            return s;
        }
        if (IsWord("return")) {
            Take();
            s->kind = QuibStmt::Kind::Return;
            if (!IsOp(0, ";")) s->expr = Expression();
            Expect(";");
            return s;
        }
        // Assignment is a statement, not an operator: "a = b = 1;" fails at the second "=", where
        // ";" is expected. "a == 1" does not match, as "==" is a token of its own.
        if (Peek().kind == Token::Kind::Name && IsOp(1, "=")) {
            s->kind = QuibStmt::Kind::Assign;
            s->name = Take().text;
            Take();
            s->expr = Expression();
            Expect(";");
            return s;
        }
        s->kind = QuibStmt::Kind::Expr;
        s->expr = Expression();
        if (IsOp(0, "{")) {
            // The block form of search(): its body runs once per row.
            if (s->expr->kind != QuibExpr::Kind::Call || s->expr->name != "search")
                Fail("only search(...) takes a block");
            // The call stays in expr and the block becomes body[0]; no ";" is needed behind it.
            s->kind = QuibStmt::Kind::SearchBlock;
            s->body.push_back(Block());
            return s;
        }
        Expect(";");
        return s;
    }

    // The loops below pass the tree built so far as the left side, which makes operators of one
    // level group from the left: "8 - 3 - 2" is (8 - 3) - 2.
    std::unique_ptr<QuibExpr> MakeBinary(std::string op, int line, std::unique_ptr<QuibExpr> a,
                                         std::unique_ptr<QuibExpr> b)
    {
        auto e = std::make_unique<QuibExpr>();
        e->kind = QuibExpr::Kind::Binary;
        e->name = std::move(op);
        e->line = line;
        e->args.push_back(std::move(a));
        e->args.push_back(std::move(b));
        return Measured(std::move(e));
    }

    // Gives a new inner node its height, failing a tree that would outgrow what evaluating it may
    // recurse.
    std::unique_ptr<QuibExpr> Measured(std::unique_ptr<QuibExpr> e)
    {
        // One more than the tallest child. Children are measured before their parent, so a long
        // chain is stopped at the first node over the limit, though it adds no Depth.
        for (const auto& arg : e->args)
            e->height = std::max(e->height, arg->height + 1);
        if (e->height > kMaxExpressionHeight) Fail("the expression is too long or nests too deeply");
        return e;
    }

    // Levels from loosest: || ; && ; comparisons ; & ; + - ; * / % ; unary.
    std::unique_ptr<QuibExpr> Expression()
    {
        Depth depth(*this);
        auto left = And();
        while (IsOp(0, "||")) {
            int line = Take().line;
            left = MakeBinary("||", line, std::move(left), And());
        }
        return left;
    }
    std::unique_ptr<QuibExpr> And()
    {
        auto left = Compare();
        while (IsOp(0, "&&")) {
            int line = Take().line;
            left = MakeBinary("&&", line, std::move(left), Compare());
        }
        return left;
    }
    std::unique_ptr<QuibExpr> Compare()
    {
        auto left = Concat();
        static const char* const kOps[] = {"==", "!=", "<>", "<=", ">=", "<", ">"};
        for (;;) {
            const char* found = nullptr;
            for (const char* op : kOps)
                if (IsOp(0, op)) found = op;
            if (!found) return left;
            int line = Take().line;
            // "<>" is stored as "!=", so users of the tree meet one spelling of it.
            left = MakeBinary(std::string(found) == "<>" ? "!=" : found, line, std::move(left), Concat());
        }
    }
    // Looser than "+": in "a & 1 + 2" the sum is grouped first, as a & (1 + 2).
    std::unique_ptr<QuibExpr> Concat()
    {
        auto left = Sum();
        while (IsOp(0, "&")) {
            int line = Take().line;
            left = MakeBinary("&", line, std::move(left), Sum());
        }
        return left;
    }
    std::unique_ptr<QuibExpr> Sum()
    {
        auto left = Product();
        while (IsOp(0, "+") || IsOp(0, "-")) {
            Token t = Take();
            left = MakeBinary(t.text, t.line, std::move(left), Product());
        }
        return left;
    }
    std::unique_ptr<QuibExpr> Product()
    {
        auto left = Unary();
        while (IsOp(0, "*") || IsOp(0, "/") || IsOp(0, "%")) {
            Token t = Take();
            left = MakeBinary(t.text, t.line, std::move(left), Unary());
        }
        return left;
    }
    // Binds tighter than the binary operators: "!a == b" is (!a) == b. A minus is never part of a
    // literal; "-5" is a Unary node over 5.
    std::unique_ptr<QuibExpr> Unary()
    {
        Depth depth(*this);
        if (IsOp(0, "!") || IsOp(0, "-") || IsOp(0, "+")) {
            Token t = Take();
            auto e = std::make_unique<QuibExpr>();
            e->kind = QuibExpr::Kind::Unary;
            e->name = t.text;
            e->line = t.line;
            e->args.push_back(Unary());
            return Measured(std::move(e));
        }
        return Primary();
    }
    std::unique_ptr<QuibExpr> Primary()
    {
        auto e = std::make_unique<QuibExpr>();
        e->line = Peek().line;
        // A reference into m_tokens, which does not change while parsing, so it still names this
        // token after Take.
        const Token& t = Peek();
        switch (t.kind) {
        case Token::Kind::Number: {
            double d = 0;
            // Checked before Take, so that the message shows the malformed number itself.
            if (!ParseQuibNumber(t.text, d)) Fail("a number is malformed");
            e->literal = QuibValue::Number(d);
            Take();
            return e;
        }
        case Token::Kind::String:
            e->literal = QuibValue::Text(t.text);
            Take();
            return e;
        case Token::Kind::Name:
            e->name = Take().text;
            if (IsOp(0, "(")) {
                Take();
                e->kind = QuibExpr::Kind::Call;
                if (!IsOp(0, ")")) {
                    for (;;) {
                        // After a comma a value must follow, so "f(a,)" fails with "a value is
                        // expected".
                        e->args.push_back(Expression());
                        if (IsOp(0, ")")) break;
                        Expect(",");
                    }
                }
                Expect(")");
                return Measured(std::move(e));
            }
            e->kind = QuibExpr::Kind::Name;
            return e;
        case Token::Kind::Op:
            if (t.text == "(") {
                Take();
                auto inner = Expression();
                Expect(")");
                // Parentheses leave no node and add no height; only Depth limits them.
                return inner;
            }
            break;
        case Token::Kind::End: break;
        }
        Fail("a value is expected");
    }

    std::vector<Token> m_tokens;
    size_t m_at = 0;
    int m_depth = 0;
};

} // namespace

// Null when there is no such function. The pointer goes into functions, so do not keep it while
// functions are being added.
const QuibFunction* QuibProgram::Find(const std::string& name) const
{
    for (const QuibFunction& f : functions)
        if (f.name == name) return &f;
    return nullptr;
}

// firstLine is the file line the text starts on: with 12, a mistake in the script's third line is
// reported at 14. The error is written only on failure.
bool ParseQuibScript(const std::string& text, const std::string& file, int firstLine, QuibProgram& program,
                     QuibError& error)
{
    program.file = file;
    try {
        Lexer lexer(text, firstLine);
        // The whole text is cut into tokens before parsing starts, so a stray character near the
        // end is reported ahead of a syntax error further up.
        Parser parser(lexer.All());
        parser.Program(program);
        return true;
    } catch (const ParseFailure& failure) {
        error.file = file;
        error.line = failure.line;
        error.message = failure.message;
        return false;
    }
}
