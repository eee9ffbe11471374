// The names a script may call besides its own functions, how they are found and called, and the
// builtins that work on texts and numbers.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "runtime/QuibClock.h"
#include "runtime/QuibInterpreterImpl.h"

using Impl = QuibInterpreter::Impl;

namespace {

// Every name a script may call, with how many arguments it takes and what does its work.
const Impl::Builtin kBuiltins[] = {
    {"print", 0, 64, &Impl::BuiltinPrint},
    {"printtag", 1, 2, &Impl::BuiltinPrintTag},
    {"printtagarea", 4, 4, &Impl::BuiltinPrintTagArea},
    {"configread", 1, 1, &Impl::BuiltinConfigRead},
    {"toupper", 1, 1, &Impl::BuiltinUpper},
    {"upper", 1, 1, &Impl::BuiltinUpper},
    {"tolower", 1, 1, &Impl::BuiltinLower},
    {"lower", 1, 1, &Impl::BuiltinLower},
    {"strip", 1, 1, &Impl::BuiltinStrip},
    {"val", 1, 1, &Impl::BuiltinVal},
    {"validate", 2, 3, &Impl::BuiltinValidate},
    {"length", 1, 1, &Impl::BuiltinLength},
    {"words", 1, 1, &Impl::BuiltinWords},
    {"subword", 2, 3, &Impl::BuiltinSubword},
    {"translate", 3, 3, &Impl::BuiltinTranslate},
    {"varset", 2, 2, &Impl::BuiltinVarset},
    {"field", 1, 1, &Impl::BuiltinNamed},
    {"parm", 1, 1, &Impl::BuiltinNamed},
    {"format", 1, 16, &Impl::BuiltinFormat},
    {"time", 0, 1, &Impl::BuiltinTime},
    {"random", 0, 3, &Impl::BuiltinRandom},
    {"dbget", 1, 1, &Impl::BuiltinNamed},
    {"insert", 4, 4, &Impl::BuiltinInsert},
    {"update", 5, 5, &Impl::BuiltinUpdate},
    {"delete", 3, 3, &Impl::BuiltinDelete},
    {"countattempt", 4, 8, &Impl::BuiltinCountAttempt},
    {"forgetattempt", 3, 4, &Impl::BuiltinForgetAttempt},
    {"search", 3, 6, &Impl::BuiltinSearch},
    {"tmpnam", 0, 0, &Impl::BuiltinTmpnam},
    {"fopen", 2, 2, &Impl::BuiltinFopen},
    {"fprinttag", 2, 3, &Impl::BuiltinFprintTag},
    {"fprint", 2, 2, &Impl::BuiltinFprint},
    {"fclose", 1, 1, &Impl::BuiltinFclose},
    {"remove", 1, 1, &Impl::BuiltinRemove},
    {"mail", 5, 5, &Impl::BuiltinMail},
    {"htmlescape", 1, 1, &Impl::BuiltinHtmlEscape},
    {"cookie", 1, 1, &Impl::BuiltinCookie},
    {"setcookie", 2, 3, &Impl::BuiltinSetCookie},
    {"newtoken", 0, 0, &Impl::BuiltinNewToken},
    {"passwordhash", 1, 1, &Impl::BuiltinPasswordHash},
    {"passwordcheck", 2, 2, &Impl::BuiltinPasswordCheck},
    {"logonuser", 0, 0, &Impl::BuiltinLogonUser},
    {"logongroups", 0, 0, &Impl::BuiltinLogonGroups},
};

// Splits at runs of blanks, so leading, trailing and doubled blanks give no empty word: "  a  b "
// yields "a" and "b", and a text of blanks alone yields no words.
std::vector<std::string> Words(const std::string& s)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && Impl::IsBlank(s[i]))
            ++i;
        size_t start = i;
        while (i < s.size() && !Impl::IsBlank(s[i]))
            ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

// Luhn's check over the digits of a card number (blanks and dashes allowed between them).
bool CardNumberValid(const std::string& s)
{
    // The digits are gathered first, so that the count and the doubling below ignore how the
    // number was grouped. A character other than a digit, blank or dash refuses the text at once.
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
    // Runs from the last digit to the first, because the doubling is counted from the right end:
    // the last digit counts once, the one before it twice, and so on, whatever the length.
    for (size_t i = digits.size(); i-- > 0;) {
        int d = digits[i] - '0';
        if (twice) {
            d *= 2;
            // Taking 9 off equals adding the two digits of the product: an 8 doubles to 16 and
            // counts as 7, which is 1 + 6.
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
        if (Impl::IsBlank(c) || c == '<' || c == '>' || c == ',' || c == ';' || c == '"' ||
            static_cast<unsigned char>(c) < 32)
            return false;
    std::string domain = s.substr(at + 1);
    size_t dot = domain.find('.');
    // The dot test comes first, so back() is reached only for a domain that has at least one
    // character.
    return dot != std::string::npos && dot > 0 && domain.back() != '.';
}

} // namespace

// The name is compared exactly, and the table spells its names in lower case, so a name in
// capitals finds nothing here. The pointer leads into the constant table and stays valid for the
// whole run.
const Impl::Builtin* Impl::FindBuiltin(const std::string& name)
{
    for (const Builtin& b : kBuiltins)
        if (name == b.name) return &b;
    return nullptr;
}

// A call names a function of the script first, then a builtin, which gets its arguments evaluated
// in order once its count has been checked.
QuibValue Impl::Call(const QuibExpr& e)
{
    // Looking here first lets a script define a function with a builtin's name and get its own.
    if (const QuibFunction* f = program.Find(e.name)) return CallFunction(*f, e);
    const Builtin* b = FindBuiltin(e.name);
    if (!b) Fail(e.line, "no function " + e.name + "()");
    const int n = static_cast<int>(e.args.size());
    // The builtins rely on this check: they index their arguments up to the table's minimum
    // without looking, and test a.size() only for the optional ones. Lowering a minimum in the
    // table therefore needs a matching test in the builtin.
    if (n < b->minArgs || n > b->maxArgs) Fail(e.line, e.name + "() takes a different number of arguments");
    Held arguments{*this};
    // The arguments holder is a named local, so it lasts until the builtin has returned.
    return (this->*(b->run))(e.line, Args(e, arguments));
}

// ---- texts and numbers ----

QuibValue Impl::BuiltinUpper(int, const std::vector<QuibValue>& a)
{
    return a[0].Derived(UpperText(a[0].Str()));
}

QuibValue Impl::BuiltinLower(int, const std::vector<QuibValue>& a)
{
    return a[0].Derived(LowerText(a[0].Str()));
}

// Cuts blanks at both ends and leaves those between words. For a text of blanks alone the first
// loop runs to the end, the second has nothing left to do, and the result is empty.
QuibValue Impl::BuiltinStrip(int, const std::vector<QuibValue>& a)
{
    const std::string& s = a[0].Str();
    size_t b0 = 0, e0 = s.size();
    while (b0 < e0 && IsBlank(s[b0]))
        ++b0;
    // Comparing with b0 keeps the index from going below the start of the text.
    while (e0 > b0 && IsBlank(s[e0 - 1]))
        --e0;
    return a[0].Derived(s.substr(b0, e0 - b0));
}

QuibValue Impl::BuiltinVal(int, const std::vector<QuibValue>& a)
{
    return QuibValue::Number(a[0].Num());
}

QuibValue Impl::BuiltinValidate(int, const std::vector<QuibValue>& a)
{
    return QuibValue::Number(Validate(a[0].Str(), a[1].Str(), a.size() > 2 ? a[2].Str() : "") ? 1 : 0);
}

// Counts bytes, so a character stored in two bytes counts as two.
QuibValue Impl::BuiltinLength(int, const std::vector<QuibValue>& a)
{
    return QuibValue::Number(static_cast<double>(a[0].Str().size()));
}

// Uses the same splitting as subword(), so its result is also the number of the last word
// subword() can give.
QuibValue Impl::BuiltinWords(int, const std::vector<QuibValue>& a)
{
    return QuibValue::Number(static_cast<double>(Words(a[0].Str()).size()));
}

// Words are numbered from 1 and come back joined by single blanks, whatever stood between them.
// With "a b c", a first of 2 and a count of 1 give "b"; without a count everything from the second
// word on is taken, "b c".
QuibValue Impl::BuiltinSubword(int, const std::vector<QuibValue>& a)
{
    std::vector<std::string> words = Words(a[0].Str());
    long first = static_cast<long>(a[1].Num());
    long count = a.size() > 2 ? static_cast<long>(a[2].Num()) : static_cast<long>(words.size());
    std::string result;
    // The end is reckoned from the number asked for, not from the clamped start: a first of 0 with
    // a count of 2 covers the places 0 and 1 and so gives one word. A start beyond the last word
    // gives an empty text.
    for (long i = std::max(1L, first); i < first + count && i <= static_cast<long>(words.size()); ++i) {
        if (!result.empty()) result += ' ';
        result += words[static_cast<size_t>(i - 1)];
    }
    return a[0].Derived(result);
}

// Replaces byte by byte: a character found in the second text becomes the one at the same place in
// the third, and is dropped when the third is too short. With "abc" and "x", "cab!" becomes "x!".
// When a character stands twice in the second text, its first place counts.
QuibValue Impl::BuiltinTranslate(int, const std::vector<QuibValue>& a)
{
    const std::string& from = a[1].Str();
    const std::string& to = a[2].Str();
    std::string result;
    for (char c : a[0].Str()) {
        size_t at = from.find(c);
        if (at == std::string::npos)
            result += c;
        else if (at < to.size())
            result += to[at];
    }
    return a[0].Derived(result);
}

QuibValue Impl::BuiltinVarset(int line, const std::vector<QuibValue>& a)
{
    const std::string& var = a[0].Str();
    // The name is a text made at run time, so its form is checked here before Assign: 1 to 80
    // letters, digits or underscores.
    if (var.empty() || var.size() > 80 ||
        !std::all_of(var.begin(), var.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        }))
        Fail(line, "varset() names a variable that is no name");
    Assign(line, var, a[1]);
    // Handing the value back lets the call stand inside a larger expression.
    return a[1];
}

// parm(), field() and dbget(): the value of a name given as a text.
QuibValue Impl::BuiltinNamed(int, const std::vector<QuibValue>& a)
{
    return Lookup(a[0].Str());
}

// The result is made with QuibValue::Text, the same maker format() uses when no outside text went
// into its result.
QuibValue Impl::BuiltinHtmlEscape(int, const std::vector<QuibValue>& a)
{
    return QuibValue::Text(HtmlEscape(a[0].Str()));
}

// Without an argument the result is the number of seconds since 1970; with one it is that moment
// in local time, written by the strftime pattern given.
QuibValue Impl::BuiltinTime(int, const std::vector<QuibValue>& a)
{
    std::time_t now = QuibNow();
    if (a.empty()) return QuibValue::Number(static_cast<double>(now));
    std::tm tm {};
    localtime_r(&now, &tm);
    char buffer[256];
    // A pattern of 100 bytes or more is not tried and gives an empty text. strftime also reports 0
    // when the result does not fit, and the buffer's content is then undefined, so only the
    // reported length is copied.
    size_t got = a[0].Str().size() < 100 ? std::strftime(buffer, sizeof buffer, a[0].Str().c_str(), &tm) : 0;
    return QuibValue::Text(std::string(buffer, got));
}

// Both bounds can come up. A single argument sets the lower bound and leaves 32767 as the other,
// and bounds in the wrong order are swapped, so random(40000) picks from 32767 to 40000.
QuibValue Impl::BuiltinRandom(int, const std::vector<QuibValue>& a)
{
    double lo = a.size() > 0 ? a[0].Num() : 0;
    double hi = a.size() > 1 ? a[1].Num() : 32767;
    if (hi < lo) std::swap(lo, hi);
    // The third argument is stirred into the generator's own next number rather than used as the
    // seed itself, so the same text does not bring the same sequence back.
    if (a.size() > 2) rng.seed(rng() ^ static_cast<unsigned>(std::hash<std::string>{}(a[2].Str())));
    long long low = static_cast<long long>(std::ceil(lo)), high = static_cast<long long>(std::floor(hi));
    // No whole number may lie between the bounds: 1.2 and 1.8 round inwards to 2 and 1. The
    // distribution requires low <= high, so the lower bound is returned as it is.
    if (high < low) return QuibValue::Number(lo);
    std::uniform_int_distribution<long long> pick(low, high);
    return QuibValue::Number(static_cast<double>(pick(rng)));
}

// The type letter is taken in either case, and a type not listed here accepts every value. Only
// type "T" reads chars, as the set of characters the value may consist of.
bool Impl::Validate(const std::string& value, const std::string& type, const std::string& chars)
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

// Takes the format apart and hands snprintf one conversion at a time, each with an argument cast
// to the type that conversion expects. A script's format therefore never reaches snprintf whole,
// and a conversion outside the switch, such as %n or a '*' width, ends in Fail.
QuibValue Impl::BuiltinFormat(int line, const std::vector<QuibValue>& a)
{
    const std::string& fmt = a[0].Str();
    std::string result;
    bool tainted = false;
    // a[0] is the format itself, so the first conversion takes a[1]. "%%" takes no argument.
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
        // From here j walks over flags, width, precision and length letters to the conversion
        // letter. For "%-5.2f" it ends on the 'f', and spec becomes "%-5.2".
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
        // The script's length letters are dropped, because the C++ type passed below is fixed:
        // "%hd" and "%ld" both become "%lld". Keeping them would make the format disagree with the
        // argument.
        spec.erase(std::remove_if(spec.begin(), spec.end(), [](char c) { return std::strchr("hlLqjzt", c) != nullptr; }),
                   spec.end());
        // A conversion beyond the last argument gets a default value instead of reading past the
        // vector.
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
            // Only %s and %c copy characters of an argument into the result, so only they pass on
            // its mark; the other conversions write numbers.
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
        // snprintf returns the length it wanted, not what it wrote: a width of 999 returns 999
        // while the buffer holds 511 characters and the closing zero. The smaller number keeps the
        // copy inside the buffer.
        if (n > 0) result.append(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
        // Moves to the conversion letter; the loop's own step then goes past it.
        i = j;
    }
    return tainted ? QuibValue::Outside(result) : QuibValue::Text(result);
}
