#pragma once
// The small expression language of tags and queries: field names, number and text literals,
// .T. and .F., comparisons (=, ==, <>, #, !=, <, >, <=, >=), .AND., .OR., .NOT. and DELETED().
//
// Text compares on values without their leading and trailing blanks and exactly: unlike dBase's
// prefix rule, "123" does not equal "12".

#include <memory>
#include <string>
#include <string_view>

struct DbfHeader;

struct ExprValue
{
    char type = 'L'; // C text, N number, D date (YYYYMMDD text), L logical
    double number = 0;
    std::string text;
    bool logical = false;
};

class ExprNode;

class Expression
{
public:
    ~Expression();
    // Null with a reason when the text does not parse, names an unknown field or mixes types.
    static std::unique_ptr<Expression> Parse(std::string_view text, const DbfHeader& header, std::string& error);

    char Type() const;  // type of the result
    int Length() const; // text width of a text result (a field's width)
    const std::string& Text() const { return m_text; }

    ExprValue Evaluate(const unsigned char* record, const DbfHeader& header) const;
    bool IsTrue(const unsigned char* record, const DbfHeader& header) const;

private:
    Expression() = default;
    std::string m_text;
    std::unique_ptr<ExprNode> m_root;
};

// Orders two values of one type as the language compares them (negative, 0, positive).
int CompareValues(const ExprValue& a, const ExprValue& b);
