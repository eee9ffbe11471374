/*
 * Decides whether a visitor may be served a page, and ties posted forms to the visitor's session.
 * RefuseProtectedPage reads the page's security marks, has SessionUser turn the cookie into a user
 * id and groups through two tables, lets UserMaySee judge them and, on a refusal, fills in a
 * redirect or a 403. For forms, SessionFormToken derives a token from the session id,
 * AddFormTokens writes it into outgoing HTML and FormTokenMatches checks what comes back.
 * PostFromOwnOrigin judges a request by its headers instead. The code here holds no state between
 * calls.
 */
#include "runtime/QuibSecurity.h"

#include <strings.h>

#include <cctype>
#include <fstream>

#include "platform/core/CodePage.h"
#include "platform/core/IniDocument.h"
#include "platform/core/Paths.h"
#include "platform/crypto/Sha256.h"
#include "runtime/QuibCookies.h"
#include "runtime/QuibFiles.h"
#include "runtime/QuibTables.h"
#include "runtime/QuibValue.h"

namespace {

// Every kind of white space, not only blanks and tabs (named apart from the mail code's
// blank-and-tab trim, with which this file shares a batch).
std::string TrimWhitespace(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return std::string(s);
}

// The fallback stands in for a file that does not resolve or load, for a missing key and for an
// empty value alike, so a caller cannot tell these apart.
std::string SetupValue(const std::string& webFolder, const char* key, const char* fallback)
{
    std::string path, error;
    if (!ResolveWebFile(webFolder, "security.ini", path, error)) return fallback;
    CIniDocument ini;
    CString value;
    if (ini.Load(PathFromFs(path)) != CIniDocument::LoadResult::Loaded || !ini.GetValue("security.ini", key, value) ||
        value.IsEmpty())
        return fallback;
    return value.str();
}

// Compares whole names without regard to case: in "Staff;editors" the group " EDITORS " is found,
// while "editor" is not. An empty group matches nothing, because an empty stretch of the list is
// skipped.
bool HasGroup(const std::string& groups, const std::string& group)
{
    std::string g = AsciiLowered(TrimWhitespace(group));
    std::string list = AsciiLowered(groups);
    size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && (list[i] == ',' || list[i] == ' ' || list[i] == ';'))
            ++i;
        size_t start = i;
        while (i < list.size() && list[i] != ',' && list[i] != ' ' && list[i] != ';')
            ++i;
        if (i > start && list.compare(start, i - start, g) == 0 && g.size() == i - start) return true;
    }
    return false;
}

std::string Variable(const std::vector<std::pair<std::string, std::string>>& environment, const char* name)
{
    for (const auto& [key, value] : environment)
        if (key == name) return value;
    return std::string();
}

// "scheme://host[:port]" in lower case, without the scheme's default port; empty when the text
// does not start so.
std::string OriginOf(std::string_view url)
{
    const size_t colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0) return std::string();
    const std::string scheme = AsciiLowered(std::string(url.substr(0, colon)));
    std::string_view rest = url.substr(colon + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    std::string host = AsciiLowered(std::string(rest));
    // A host part with user data before an "@" is not taken as an origin, so such an address
    // yields the empty string.
    if (host.empty() || host.find('@') != std::string::npos) return std::string();
    if ((scheme == "http" && host.size() > 3 && host.compare(host.size() - 3, 3, ":80") == 0) ||
        (scheme == "https" && host.size() > 4 && host.compare(host.size() - 4, 4, ":443") == 0))
        host.resize(host.rfind(':'));
    return scheme + "://" + host;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Reads the attributes of the tag whose name ends at `at`, up to its closing ">" (quoted values
// may hold one); `at` ends past it. False when the tag never closes.
bool ReadTagAttributes(std::string_view html, size_t& at, std::vector<std::pair<std::string, std::string>>& attributes)
{
    attributes.clear();
    while (at < html.size()) {
        // A slash between attributes counts as space, so the end of a tag written "/>" is reached
        // like a plain ">".
        while (at < html.size() && (IsSpace(html[at]) || html[at] == '/'))
            ++at;
        if (at >= html.size()) return false;
        if (html[at] == '>') {
            ++at;
            return true;
        }
        const size_t nameStart = at;
        while (at < html.size() && !IsSpace(html[at]) && html[at] != '=' && html[at] != '>' && html[at] != '/')
            ++at;
        std::string name = AsciiLowered(std::string(html.substr(nameStart, at - nameStart)));
        while (at < html.size() && IsSpace(html[at]))
            ++at;
        std::string value;
        if (at < html.size() && html[at] == '=') {
            ++at;
            while (at < html.size() && IsSpace(html[at]))
                ++at;
            if (at < html.size() && (html[at] == '"' || html[at] == '\'')) {
                const size_t close = html.find(html[at], at + 1);
                // A quote that is never closed swallows the rest of the text, so the tag counts as
                // one that never closes.
                if (close == std::string_view::npos) return false;
                value = std::string(html.substr(at + 1, close - at - 1));
                at = close + 1;
            } else {
                const size_t start = at;
                // An unquoted value keeps its slashes, unlike a name: action=/a/b.html gives
                // "/a/b.html".
                while (at < html.size() && !IsSpace(html[at]) && html[at] != '>')
                    ++at;
                value = std::string(html.substr(start, at - start));
            }
        }
        // The name is empty when an "=" stands where a name should start. Its value has been read
        // past all the same, so the loop moves on, and the pair is dropped.
        if (!name.empty()) attributes.emplace_back(std::move(name), std::move(value));
    }
    return false;
}

// Whether a form's action stays on this web: no scheme ("https:", "mailto:") and no other host.
bool ActionStaysHome(std::string_view action)
{
    while (!action.empty() && IsSpace(action.front()))
        action.remove_prefix(1);
    // Browsers read a backslash here as a slash, so "\\host" names another host just as "//host"
    // does.
    if (action.size() >= 2 && (action[0] == '/' || action[0] == '\\') && (action[1] == '/' || action[1] == '\\'))
        return false;
    // Only a colon ahead of the first "/", "?" or "#" can end a scheme: "mailto:x" leaves the web,
    // "page.html?t=10:30" does not. An empty action stays, since it posts back to the page itself.
    for (char c : action) {
        if (c == ':') return false;
        if (c == '/' || c == '?' || c == '#') break;
    }
    return true;
}

} // namespace

std::string SessionFormToken(const std::string& sessionId)
{
    // The token follows from the session id alone, so it needs no storage and is the same for
    // every page of a session. Changing the prefix or the length makes forms already sent out fail
    // their check.
    return CSha256::OfBytes("form token of session " + sessionId).substr(0, 32);
}

bool FormTokenMatches(const std::string& sessionId, const std::string& sent)
{
    const std::string token = SessionFormToken(sessionId);
    // The loop below indexes both strings by the token's length, so the lengths must agree first.
    // An empty field ends here.
    if (sent.size() != token.size()) return false;
    // Every character compared, so that the time taken tells nothing of where they differ.
    unsigned char differ = 0;
    for (size_t i = 0; i < token.size(); ++i)
        differ |= static_cast<unsigned char>(token[i] ^ sent[i]);
    return differ == 0;
}

void AddFormTokens(std::string& html, const std::string& token)
{
    const std::string field =
        std::string("<input type=\"hidden\" name=\"") + kFormTokenField + "\" value=\"" + HtmlEscape(token) + "\">";
    std::vector<std::pair<std::string, std::string>> attributes;
    size_t at = 0;
    while ((at = html.find('<', at)) != std::string::npos) {
        ++at;
        if (html.size() - at < 4 || strncasecmp(html.c_str() + at, "form", 4) != 0) continue;
        size_t end = at + 4;
        // The name must end after "form", or a tag such as "<formula>" would pass for a form.
        if (end < html.size() && !IsSpace(html[end]) && html[end] != '>' && html[end] != '/') continue;
        // With no closing ">" there is no place to put a field, and the rest of the text is left
        // as it is.
        if (!ReadTagAttributes(html, end, attributes)) return;
        // These are HTML's defaults: a form without a method is sent by GET and gets no token, one
        // without an action posts to its own page.
        bool post = false, home = true;
        for (const auto& [name, value] : attributes) {
            if (name == "method") post = AsciiLowered(TrimWhitespace(value)) == "post";
            if (name == "action") home = ActionStaysHome(value);
        }
        if (post && home) {
            // The field goes right behind the tag's ">": for "<form method=post>" at the start of
            // the text, `end` is 18. Moving `end` past the field lets the search resume behind the
            // inserted text.
            html.insert(end, field);
            end += field.size();
        }
        at = end;
    }
}

bool RequestOverHttps(const std::vector<std::pair<std::string, std::string>>& environment)
{
    const std::string https = AsciiLowered(TrimWhitespace(Variable(environment, "HTTPS")));
    return https == "on" || https == "1";
}

bool PostFromOwnOrigin(const std::vector<std::pair<std::string, std::string>>& environment)
{
    const std::string host = TrimWhitespace(Variable(environment, "HTTP_HOST"));
    const std::string own = OriginOf((RequestOverHttps(environment) ? "https://" : "http://") + host);
    std::string from = TrimWhitespace(Variable(environment, "HTTP_ORIGIN"));
    if (from.empty()) from = TrimWhitespace(Variable(environment, "HTTP_REFERER"));
    if (from.empty()) return true;
    // "null" (a sandboxed frame, a data: page) and anything unreadable are another origin.
    return !own.empty() && OriginOf(from) == own;
}

std::string SessionUser(const std::string& webFolder, const std::string& cookieHeader, std::string& groups,
                        std::time_t now)
{
    // Cleared before the first early return, so that a failed lookup never leaves the groups of an
    // earlier call.
    groups.clear();
    const std::string sid = CookieValue(cookieHeader, kSessionCookie);
    // Only what newtoken() makes is looked up.
    if (sid.size() != 32 || sid.find_first_not_of("0123456789abcdef") != std::string::npos) return std::string();
    const std::string dir = SetupValue(webFolder, "USER_DB_DIR", "db");
    QuibTableLimits limits;
    limits.maxRows = 50;
    QuibRows sessions;
    std::string error;
    // The search expression names the value as :SID and this callback supplies it, so the cookie's
    // text does not become part of the expression.
    auto bindSid = [&](const std::string& name) { return name == "SID" ? sid : std::string(); };
    if (QuibSearch({webFolder, dir, "sec_sess"}, "SID = :SID", "", "", bindSid, limits, sessions, error) != 0)
        return std::string();
    std::string user;
    for (const auto& row : sessions.rows) {
        double expires = 0;
        std::string id;
        for (size_t f = 0; f < sessions.fields.size(); ++f) {
            if (sessions.fields[f] == "EXPIRES") expires = std::atof(row[f].c_str());
            if (sessions.fields[f] == "USERID") id = TrimWhitespace(row[f]);
        }
        // A blank or unreadable EXPIRES is read as 0 and so counts as expired. If several live
        // rows carry the session id, the last one with a user id decides.
        if (expires > static_cast<double>(now) && !id.empty()) user = id;
    }
    if (user.empty()) return std::string();
    QuibRows users;
    auto bindUser = [&](const std::string& name) { return name == "U" ? user : std::string(); };
    // Exactly one row must match: an unknown user id and a duplicated one are both refused.
    if (QuibSearch({webFolder, dir, "users"}, "USERID = :U", "", "", bindUser, limits, users, error) != 0 ||
        users.rows.size() != 1)
        return std::string();
    std::string status;
    for (size_t f = 0; f < users.fields.size(); ++f) {
        if (users.fields[f] == "STATUS") status = TrimWhitespace(users.rows[0][f]);
        if (users.fields[f] == "GROUPS") groups = TrimWhitespace(users.rows[0][f]);
    }
    // Checked after the loop because the two fields may come in either order. The groups may be
    // filled by now, so they are cleared again for a user who is not active.
    if (strcasecmp(status.c_str(), "active") != 0) {
        groups.clear();
        return std::string();
    }
    return user;
}

// The order decides: a page not marked passes anyone, then a missing user is refused, then "admin"
// passes whatever the page asks for. When both user and group are set, both must fit; when neither
// is, any logged-on user passes.
bool UserMaySee(const PageSecurity& security, const std::string& user, const std::string& groups)
{
    if (!security.on) return true;
    if (user.empty()) return false;
    if (strcasecmp(user.c_str(), "admin") == 0) return true;
    if (!TrimWhitespace(security.user).empty() && strcasecmp(TrimWhitespace(security.user).c_str(), user.c_str()) != 0) return false;
    if (!TrimWhitespace(security.group).empty() && !HasGroup(groups, security.group)) return false;
    return true;
}

bool RefuseProtectedPage(const std::string& pagePath, const std::string& cookieHeader, QuibResponse& answer,
                         bool& privateAnswer)
{
    privateAnswer = false;
    size_t slash = pagePath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : pagePath.substr(0, slash);
    const std::string name = slash == std::string::npos ? pagePath : pagePath.substr(slash + 1);
    std::string lowerName = AsciiLowered(name);
    size_t dot = lowerName.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : lowerName.substr(dot);
    // Only pages carry the header; the logon page itself is always open.
    if (ext != ".html" && ext != ".htm") return false;
    // The logon page is never refused, since a refusal would redirect to this same page without
    // end.
    if (lowerName == kLogonPage) {
        privateAnswer = true;
        return false;
    }
    PageSecurity security = ReadPageSecurity(pagePath);
    if (!security.on) return false;
    // Set before the decision, so it holds for a refusal as well as for a page that is served.
    privateAnswer = true;
    std::string groups;
    const std::string user = SessionUser(folder, cookieHeader, groups);
    if (UserMaySee(security, user, groups)) return false;

    answer = QuibResponse();
    answer.headers.push_back({"Cache-Control", "no-store"});
    std::string logon, error;
    if (ResolveWebFile(folder, kLogonPage, logon, error)) {
        std::string ref;
        // The name goes unescaped into a header and into a quoted link, where a line break or a
        // quote would end the value early, so only these characters are kept.
        for (char c : name)
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-') ref += c;
        answer.status = 302;
        answer.headers.push_back({"Location", std::string(kLogonPage) + "?ref=" + ref});
        answer.body = "<html><head><title>Logon</title></head><body><p>This page is for logged-on users: <a href=\"" +
                      std::string(kLogonPage) + "?ref=" + ref + "\">log on</a>.</p></body></html>\n";
    } else {
        answer.status = 403;
        answer.body =
            "<html><head><title>403</title></head><body><p>This page is for logged-on users.</p></body></html>\n";
    }
    return true;
}
