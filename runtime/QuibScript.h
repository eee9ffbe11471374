#pragma once
// The reader of the server-script language: a script's text becomes functions and global
// statements. Every node keeps the line it was written on (counted in the script file), so an
// error can name file and line.

#include <memory>
#include <string>
#include <vector>

#include "runtime/QuibValue.h"

struct QuibExpr
{
    enum class Kind { Literal, Name, Call, Unary, Binary };
    Kind kind = Kind::Literal;
    int line = 0;
    QuibValue literal;
    std::string name; // Name, Call: the name; Unary, Binary: the operator
    std::vector<std::unique_ptr<QuibExpr>> args; // Call: arguments; Unary: 1; Binary: 2
    int height = 1; // the longest way down to a leaf: what evaluating (and freeing) it recurses
};

struct QuibStmt
{
    enum class Kind { Empty, Expr, Assign, If, While, Block, Return, SearchBlock };
    Kind kind = Kind::Empty;
    int line = 0;
    std::string name;                       // Assign: the variable
    std::unique_ptr<QuibExpr> expr;         // Expr, Assign, If/While condition, Return (may be null), SearchBlock call
    std::vector<std::unique_ptr<QuibStmt>> body; // Block, SearchBlock body; If: [then, else?]; While: [body]
};

struct QuibFunction
{
    std::string name;
    std::vector<std::string> params;
    int line = 0;
    std::unique_ptr<QuibStmt> body;
};

struct QuibProgram
{
    std::string file; // the script's file name, for messages
    std::vector<QuibFunction> functions;
    std::vector<std::unique_ptr<QuibStmt>> globals; // run in order before main()
    const QuibFunction* Find(const std::string& name) const;
};

struct QuibError
{
    std::string file;
    int line = 0;
    std::string message;
    std::string Text() const { return file + ":" + std::to_string(line) + ": " + message; }
};

// Reads a script. `firstLine` is the file line of the text's first line. False with the error
// for a text that does not read; limits nesting so that a hostile text cannot exhaust the stack.
bool ParseQuibScript(const std::string& text, const std::string& file, int firstLine, QuibProgram& program,
                     QuibError& error);
