#include "platform/core/WebFileKinds.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/core/CodePage.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"

namespace {

bool EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && AsciiEqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// Extensions of the working files, without their dot.
constexpr std::string_view kWorkingExtensions[] = {"dbf", "fpt", "cdx", "ndx", "mdx", "dbt",    "ini",  "dat",
                                                   "web", "sty", "lst", "bak", "tmp", "twpart", "twold"};
constexpr std::string_view kTableExtensions[] = {"dbf", "fpt", "cdx", "ndx", "mdx", "dbt"};
// Whole names, and endings of names, of the working files with an extension pages use too: the
// mail templates are text the scripts fill in with an order's or a user's details.
constexpr std::string_view kWorkingNames[] = {"webpublish.lst", "st_ordermail.txt"};
constexpr std::string_view kWorkingEndings[] = {"_email.txt"};

// Tables the shipped page packages write: the store's orders, their lines and the carts; the
// logon's users, sessions, failure counts and the browsers users logged on from; the discussion
// posts.
constexpr std::string_view kPackageVisitorTables[] = {"ST_ORDER", "ST_ORDERITEM", "ST_CART",   "USERS",
                                                      "SEC_SESS", "SEC_FAIL",     "SEC_KNOWN", "DG_POSTS"};
// Tables no visitor writes that still are nobody's business but the web's owner's: the shop's
// payment methods, and the passwords the owner sets in the program for the logon page.
constexpr std::string_view kPrivateTables[] = {"ST_CC", "SEC_ADMIN"};

std::string Upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Reads a string literal starting at `at` (on its opening quote); `at` ends past its closing one.
bool ReadLiteral(std::string_view text, size_t& at, std::string& value)
{
    if (at >= text.size() || text[at] != '"') return false;
    value.clear();
    for (++at; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '\\' && at + 1 < text.size()) {
            value += text[++at];
            continue;
        }
        if (c == '"') {
            ++at;
            return true;
        }
        value += c;
    }
    return false;
}

void SkipSpace(std::string_view text, size_t& at)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
}

// The arguments of a call whose "(" is at `at`, each as written (trimmed); quotes and nested
// parentheses are kept whole.
std::vector<std::string_view> CallArguments(std::string_view text, size_t at)
{
    std::vector<std::string_view> args;
    int depth = 0;
    size_t start = at + 1;
    for (size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            std::string ignored;
            size_t j = i;
            if (!ReadLiteral(text, j, ignored)) break;
            i = j - 1;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' || (c == ',' && depth == 1)) {
            std::string_view arg = text.substr(start, i - start);
            while (!arg.empty() && std::isspace(static_cast<unsigned char>(arg.front())))
                arg.remove_prefix(1);
            while (!arg.empty() && std::isspace(static_cast<unsigned char>(arg.back())))
                arg.remove_suffix(1);
            args.push_back(arg);
            start = i + 1;
            if (c == ')' && --depth == 0) break;
        }
    }
    return args;
}

// Calls `visit(name, end)` for each name in the script's code outside its strings, in lower case
// with where it ends; a member's name (after ".") is left out.
template <class Visit> void ForEachName(std::string_view text, const Visit& visit)
{
    for (size_t at = 0; at < text.size();) {
        if (text[at] == '"') {
            std::string ignored;
            if (!ReadLiteral(text, at, ignored)) return;
            continue;
        }
        if (!IsWordChar(text[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && IsWordChar(text[end]))
            ++end;
        if (at == 0 || text[at - 1] != '.') visit(AsciiLowered(text.substr(at, end - at)), end);
        at = end;
    }
}

// Every string a script assigns to a variable, by the variable's name (lower case).
std::map<std::string, std::vector<std::string>> AssignedLiterals(std::string_view text)
{
    std::map<std::string, std::vector<std::string>> assigned;
    ForEachName(text, [&](const std::string& name, size_t end) {
        size_t next = end;
        SkipSpace(text, next);
        if (next < text.size() && text[next] == '=' && (next + 1 >= text.size() || text[next + 1] != '=')) {
            ++next;
            SkipSpace(text, next);
            std::string value;
            if (ReadLiteral(text, next, value)) assigned[name].push_back(value);
        }
    });
    return assigned;
}

void AddTablesWrittenBy(std::string_view text, std::set<std::string>& tables)
{
    std::map<std::string, std::vector<std::string>> assigned;
    bool assignedRead = false;
    ForEachName(text, [&](const std::string& word, size_t end) {
        size_t open = end;
        SkipSpace(text, open);
        if ((word != "insert" && word != "update" && word != "delete") || open >= text.size() || text[open] != '(')
            return;
        const std::vector<std::string_view> args = CallArguments(text, open);
        if (args.size() < 2) return;
        const std::string_view table = args[1];
        std::string literal;
        size_t pos = 0;
        if (ReadLiteral(table, pos, literal) && pos == table.size()) {
            tables.insert(Upper(literal));
        } else if (!table.empty() && std::all_of(table.begin(), table.end(), [](char c) { return IsWordChar(c); })) {
            // A table held in a variable: every name the script ever gives that variable.
            if (!assignedRead) {
                assigned = AssignedLiterals(text);
                assignedRead = true;
            }
            for (const std::string& value : assigned[AsciiLowered(table)])
                tables.insert(Upper(value));
        }
    });
}

} // namespace

bool IsWebWorkingFileName(std::string_view name)
{
    if (name.empty()) return false;
    // Hidden names: a safe save's temporary ".<name>.XXXXXX" among them.
    if (name.front() == '.' || name.back() == '~') return true;
    for (std::string_view known : kWorkingNames)
        if (AsciiEqualsNoCase(name, known)) return true;
    for (std::string_view ending : kWorkingEndings)
        if (EndsWithNoCase(name, ending)) return true;
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view ext = name.substr(dot + 1);
    for (std::string_view known : kWorkingExtensions)
        if (AsciiEqualsNoCase(ext, known)) return true;
    return false;
}

std::string WorkingFilesPattern()
{
    auto quoted = [](std::string_view text) {
        std::string out;
        for (char c : text) {
            if (!std::isalnum(static_cast<unsigned char>(c))) out += '\\';
            out += c;
        }
        return out;
    };
    std::string extensions;
    for (std::string_view ext : kWorkingExtensions) {
        extensions += (extensions.empty() ? "" : "|") + std::string(ext);
        // The script pages, which the host runs only through quib-cgi, beside the settings.
        if (ext == "ini") extensions += "|quib";
    }
    std::string names;
    for (std::string_view known : kWorkingNames)
        names += (names.empty() ? "" : "|") + quoted(known);
    std::string endings;
    for (std::string_view ending : kWorkingEndings)
        endings += "|.*" + quoted(ending);
    return "(?i)(^(" + names + endings + ")|^\\..*|\\.(" + extensions + ")|~)$";
}

bool IsTableFileExtension(std::string_view extension)
{
    if (extension.empty() || extension[0] != '.') return false;
    extension.remove_prefix(1);
    for (std::string_view known : kTableExtensions)
        if (AsciiEqualsNoCase(extension, known)) return true;
    return false;
}

std::string TableOfFile(std::string_view relativePath)
{
    const size_t slash = relativePath.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? relativePath : relativePath.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || !IsTableFileExtension(name.substr(dot))) return {};
    return Upper(name.substr(0, dot));
}

std::set<std::string> VisitorTablesOfScripts(const std::vector<std::string>& scripts)
{
    std::set<std::string> tables;
    for (std::string_view known : kPackageVisitorTables)
        tables.insert(std::string(known));
    for (const std::string& script : scripts)
        AddTablesWrittenBy(script, tables);
    return tables;
}

std::set<std::string> VisitorTables(const CString& webFolder)
{
    const CString folder = AddTrailingSlash(webFolder);
    std::vector<std::string> scripts;
    for (const CString& name : ListFolder(folder, "*.quib", ListKind::Files)) {
        std::string text;
        if (ReadWholeFile(folder + name, text)) scripts.push_back(std::move(text));
    }
    return VisitorTablesOfScripts(scripts);
}

bool IsPublicContentTable(const std::set<std::string>& visitorTables, std::string_view table)
{
    const std::string name = Upper(table);
    if (visitorTables.count(name)) return false;
    for (std::string_view known : kPrivateTables)
        if (name == known) return false;
    return true;
}
