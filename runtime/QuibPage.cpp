#include "runtime/QuibPage.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/core/CodePage.h"
#include "runtime/QuibCookies.h"
#include "runtime/QuibFileCache.h"
#include "runtime/QuibFormCharset.h"
#include "runtime/QuibSecurity.h"
#include "tagdoc/TaggedSections.h"

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// A parameter name becomes a script variable: only names a script could write.
bool UsableName(const std::string& name)
{
    if (name.empty() || name.size() > 80) return false;
    if (!std::isalpha(static_cast<unsigned char>(name[0])) && name[0] != '_') return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

std::string HeaderParam(std::string_view header, const char* key)
{
    const std::string lower = AsciiLowered(header);
    std::string k = std::string(key) + "=";
    size_t at = 0;
    while ((at = lower.find(k, at)) != std::string::npos) {
        if (at == 0 || lower[at - 1] == ';' || lower[at - 1] == ' ' || lower[at - 1] == '\t') break;
        at += k.size();
    }
    if (at == std::string::npos) return std::string();
    at += k.size();
    if (at < header.size() && header[at] == '"') {
        size_t end = header.find('"', at + 1);
        if (end == std::string_view::npos) return std::string();
        return std::string(header.substr(at + 1, end - at - 1));
    }
    size_t end = header.find_first_of("; \t", at);
    return std::string(header.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
}

struct CachedScript
{
    std::shared_ptr<const QuibProgram> program;
    QuibError error;
    bool ok = false;
    bool readsSession = false; // the script acts as the logged-on visitor, or logs visitors on
    bool readsCookies = false; // the script reads or sets the visitor's cookies (a cart)
};

// Whether a script asks who is logged on, or reads the session cookie itself: a form sent to it
// in a session acts as that visitor.
bool ReadsSession(const std::string& script)
{
    const std::string lower = AsciiLowered(script);
    for (const char* word : {"logonuser", "logongroups", "quibsid"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

// The session a response starts or ends with its cookie: the new id, "" when it ends the
// session; `sid` unchanged when the response says nothing of it.
void SessionAfter(const std::vector<std::pair<std::string, std::string>>& headers, std::string& sid)
{
    const std::string prefix = std::string(kSessionCookie) + "=";
    for (const auto& [name, value] : headers)
        if (strcasecmp(name.c_str(), "Set-Cookie") == 0 && value.compare(0, prefix.size(), prefix) == 0)
            sid = value.substr(prefix.size(), value.find(';') == std::string::npos ? std::string::npos
                                                                                   : value.find(';') - prefix.size());
}

// The start of a page, where its charset is declared.
std::string ReadPageHead(const std::string& path)
{
    std::string head(64 * 1024, '\0');
    FILE* file = std::fopen(path.c_str(), "rb");
    head.resize(file ? std::fread(head.data(), 1, head.size(), file) : 0);
    if (file) std::fclose(file);
    return head;
}

// The start of the page a form was sent from, where its fields' captions stand: the page the
// Referer names, when it is one beside this page (the store's order form sends to the
// confirmation page), else this page (a form that sends to itself).
std::string FormPageHead(const std::string& sectionsPath,
                         const std::vector<std::pair<std::string, std::string>>& environment)
{
    std::string referer;
    for (const auto& [name, value] : environment)
        if (name == "HTTP_REFERER") referer = value;
    referer = referer.substr(0, referer.find_first_of("?#"));
    const size_t slash = referer.rfind('/');
    const std::string file = slash == std::string::npos ? std::string() : referer.substr(slash + 1);
    const std::string lower = AsciiLowered(file);
    const bool page = lower.size() > 4 && (lower.ends_with(".html") || lower.ends_with(".htm"));
    if (page && file.find("..") == std::string::npos && file.find('%') == std::string::npos) {
        const size_t folderEnd = sectionsPath.rfind('/');
        std::string head = ReadPageHead(sectionsPath.substr(0, folderEnd + 1) + file);
        if (!head.empty()) return head;
    }
    return ReadPageHead(sectionsPath);
}

std::string BaseName(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The read script of a file, read again when the file changed.
CachedScript LoadScript(const std::string& path)
{
    static QuibFileCache<CachedScript> cache;
    struct stat info
    {
    };
    if (stat(path.c_str(), &info) != 0) {
        CachedScript entry;
        entry.error = {BaseName(path), 0, "the script file cannot be read"};
        return entry;
    }
    return cache.Get(path, info, [&] {
        CachedScript entry;
        std::string script, error;
        int firstLine = 1;
        auto program = std::make_shared<QuibProgram>();
        if (!ReadQuibScriptFile(path, script, firstLine, error)) {
            entry.error = {BaseName(path), 0, error};
        } else if (ParseQuibScript(script, BaseName(path), firstLine, *program, entry.error)) {
            entry.ok = true;
            entry.program = program;
            entry.readsSession = ReadsSession(script);
            entry.readsCookies = AsciiLowered(script).find("cookie(") != std::string::npos;
        }
        return entry;
    });
}

QuibResponse ErrorPage(const QuibError& error, const QuibSiteOptions& options)
{
    QuibResponse r;
    r.status = 500;
    std::string body = "<html><head><meta charset=\"windows-1252\"><title>Script error</title></head><body>\n<h3>The "
                       "page's script failed</h3>\n<p>";
    AppendHtmlEscaped(body, error.file + " line " + std::to_string(error.line) + ": " + error.message);
    body += "</p>\n";
    if (options.debugLinks && error.line > 0) {
        body += "<p><a href=\"http://localhost:" + std::to_string(options.debugPort) + "/quib_debug/";
        AppendHtmlEscaped(body, error.file);
        body += "X/" + std::to_string(error.line) + "\">Show the line in the editor</a></p>\n";
    }
    body += "</body></html>\n";
    r.body = std::move(body);
    return r;
}

QuibResponse Plain(int status, const std::string& text)
{
    QuibResponse r;
    r.status = status;
    r.body = "<html><head><meta charset=\"windows-1252\"><title>" + std::to_string(status) +
             "</title></head><body><p>" + HtmlEscape(text) + "</p></body></html>\n";
    return r;
}

} // namespace

bool ParseUrlEncoded(std::string_view text, size_t max, std::vector<std::pair<std::string, std::string>>& out)
{
    size_t at = 0;
    while (at <= text.size()) {
        size_t amp = text.find('&', at);
        std::string_view item = text.substr(at, amp == std::string_view::npos ? std::string_view::npos : amp - at);
        if (!item.empty()) {
            if (out.size() >= max) return false;
            size_t eq = item.find('=');
            if (eq == std::string_view::npos)
                out.push_back({Decode(item), std::string()});
            else
                out.push_back({Decode(item.substr(0, eq)), Decode(item.substr(eq + 1))});
        }
        if (amp == std::string_view::npos) break;
        at = amp + 1;
    }
    return true;
}

int ReadCgiBody(std::string_view declaredLength, const std::function<size_t(char* to, size_t n)>& read, size_t maxBody,
                std::string& body)
{
    body.clear();
    // Without a length the input is read one byte past the limit, to know whether it is over.
    size_t want = maxBody + 1;
    if (!declaredLength.empty()) {
        if (declaredLength.size() > 19 || declaredLength.find_first_not_of("0123456789") != std::string_view::npos)
            return 400;
        const unsigned long long length = std::strtoull(std::string(declaredLength).c_str(), nullptr, 10);
        if (length > maxBody) return 413;
        want = static_cast<size_t>(length);
    }
    body.resize(want);
    size_t got = 0;
    while (got < want) {
        const size_t n = read(body.data() + got, want - got);
        if (n == 0) break;
        got += std::min(n, want - got);
    }
    body.resize(got);
    if (got > maxBody) {
        body.clear();
        return 413;
    }
    if (!declaredLength.empty() && got < want) {
        body.clear();
        return 400;
    }
    return 0;
}

size_t DrainCgiBody(const std::function<size_t(char* to, size_t n)>& read, size_t bound)
{
    char buffer[65536];
    size_t thrown = 0;
    while (thrown < bound) {
        const size_t n = read(buffer, std::min(sizeof buffer, bound - thrown));
        if (n == 0) break;
        thrown += std::min(n, bound - thrown);
    }
    return thrown;
}

bool ParseMultipart(std::string_view body, std::string_view contentType, size_t max,
                    std::vector<std::pair<std::string, std::string>>& out)
{
    std::string boundary = HeaderParam(contentType, "boundary");
    if (boundary.empty() || boundary.size() > 200) return false;
    const std::string delimiter = "--" + boundary;
    size_t at = body.find(delimiter);
    if (at == std::string_view::npos) return false;
    for (;;) {
        at += delimiter.size();
        if (body.compare(at, 2, "--") == 0) return true; // the closing delimiter
        if (body.compare(at, 2, "\r\n") == 0)
            at += 2;
        else if (body.compare(at, 1, "\n") == 0)
            at += 1;
        else
            return false;
        size_t headEnd = body.find("\r\n\r\n", at);
        size_t skip = 4;
        if (headEnd == std::string_view::npos) {
            headEnd = body.find("\n\n", at);
            skip = 2;
        }
        if (headEnd == std::string_view::npos) return false;
        std::string_view head = body.substr(at, headEnd - at);
        size_t next = body.find(delimiter, headEnd + skip);
        if (next == std::string_view::npos) return false;
        size_t valueEnd = next;
        if (valueEnd >= 2 && body.compare(valueEnd - 2, 2, "\r\n") == 0)
            valueEnd -= 2;
        else if (valueEnd >= 1 && body[valueEnd - 1] == '\n')
            valueEnd -= 1;
        std::string name, filename;
        bool hasFile = false;
        size_t line = 0;
        while (line < head.size()) {
            size_t end = head.find('\n', line);
            std::string_view h = head.substr(line, end == std::string_view::npos ? std::string_view::npos : end - line);
            if (!h.empty() && h.back() == '\r') h.remove_suffix(1);
            if (h.size() > 20 && strncasecmp(h.data(), "Content-Disposition:", 20) == 0) {
                name = HeaderParam(h, "name");
                filename = HeaderParam(h, "filename");
                hasFile = h.find("filename=") != std::string_view::npos;
            }
            if (end == std::string_view::npos) break;
            line = end + 1;
        }
        if (!name.empty()) {
            if (out.size() >= max) return false;
            size_t start = headEnd + skip;
            out.push_back(
                {name, hasFile ? filename : std::string(body.substr(start, valueEnd > start ? valueEnd - start : 0))});
        }
        at = next;
    }
}

bool ReadQuibScriptFile(const std::string& path, std::string& script, int& firstLine, std::string& error)
{
    char* text = ReadWholeFile(path.c_str());
    if (!text) {
        error = "the script file cannot be read";
        return false;
    }
    SectionTable* table = NewSectionTable();
    int rc = ParseTaggedSections(table, text);
    const char* quib = rc == 0 ? GetSectionValue(table, "QUIB") : nullptr;
    bool ok = false;
    if (rc == 2) {
        error = "the SERVER block has no end tag";
    } else if (!quib) {
        error = "the file holds no SERVER block";
    } else {
        script = quib;
        // The section starts at the script's first character behind "<SERVER ...><!--".
        const char* server = text;
        for (const char* p = text; *p; ++p)
            if (*p == '<' && strncasecmp(p, "<SERVER", 7) == 0) {
                server = p;
                break;
            }
        const char* start = script.empty() ? nullptr : std::strstr(server, script.substr(0, 200).c_str());
        firstLine = 1;
        if (start)
            for (const char* p = text; p < start; ++p)
                if (*p == '\n') ++firstLine;
        ok = true;
    }
    FreeSectionTable(table);
    std::free(text);
    return ok;
}

QuibResponse RunQuibPage(const std::string& scriptPath, const std::string& sectionsPath, const QuibRequest& request,
                         const QuibSiteOptions& options)
{
    if (request.body.size() > options.maxBody) return Plain(413, "The request is larger than this page takes.");
    std::vector<std::pair<std::string, std::string>> params;
    if (!ParseUrlEncoded(request.query, options.maxParameters, params))
        return Plain(400, "The request has more parameters than this page takes.");
    if (request.method == "POST") {
        const std::string& type = request.contentType;
        bool ok = true;
        if (strncasecmp(type.c_str(), "multipart/form-data", 19) == 0)
            ok = ParseMultipart(request.body, type, options.maxParameters, params);
        else
            ok = ParseUrlEncoded(request.body, options.maxParameters, params);
        if (!ok) return Plain(400, "The form's data could not be read.");
        if (params.size() > options.maxParameters)
            return Plain(400, "The request has more parameters than this page takes.");
    }

    // A page marked secure runs its script only for a visitor who may see it.
    std::string cookies;
    for (const auto& [name, value] : request.environment)
        if (name == "HTTP_COOKIE") cookies = value;
    bool privateAnswer = false;
    QuibResponse refusal;
    if (RefuseProtectedPage(sectionsPath, cookies, refusal, privateAnswer)) return refusal;
    std::string sid = CookieValue(cookies, kSessionCookie);
    CachedScript loaded = LoadScript(scriptPath);
    if (!loaded.ok) return ErrorPage(loaded.error, options);
    // A form that a page of another origin made the visitor's browser send changes nothing where
    // it would act for the visitor: with the visitor's session, on a page that logs visitors on
    // (it would log the visitor on as someone else), or with the cookies the page keeps the
    // visitor's state in (a cart placed as an order to another address).
    const bool forTheVisitor = !sid.empty() || loaded.readsSession ||
                               (loaded.readsCookies && cookies.find_first_not_of(" ;\t") != std::string::npos);
    if (request.method == "POST" && forTheVisitor && !PostFromOwnOrigin(request.environment))
        return Plain(403, "This form was sent from a page of another site; nothing was changed.");

    QuibContext ctx;
    size_t slash = scriptPath.rfind('/');
    ctx.webFolder = slash == std::string::npos ? "." : scriptPath.substr(0, slash);
    // In a live session, a form to a page that acts as the visitor must be one this web gave the
    // visitor in this session: a request without an Origin or Referer passes the check above.
    std::string groups;
    if (!sid.empty() && SessionUser(ctx.webFolder, cookies, groups).empty()) sid.clear();
    if (request.method == "POST" && !sid.empty() && (privateAnswer || loaded.readsSession)) {
        std::string sent;
        for (const auto& [name, value] : params)
            if (name == kFormTokenField) sent = value;
        if (!FormTokenMatches(sid, sent))
            return Plain(403, "This form is not one this web gave you in this session; nothing was changed. "
                              "Open the page again and send the form from there.");
    }
    ctx.sectionsFile = sectionsPath;
    // The script's text is in its page's charset, and so is what a browser sends from the page.
    ctx.charset = QuibPageCharset(ReadPageHead(sectionsPath));
    std::vector<std::pair<std::string, std::string>> changed;
    for (auto& [name, value] : params)
        if (std::string changes; KeepFormTextInCharset(value, ctx.charset, changes)) changed.push_back({name, changes});
    ctx.limits = options.limits;
    ctx.mailer = options.mailer;
    ctx.cookieHeader = cookies;
    ctx.https = RequestOverHttps(request.environment);
    QuibInterpreter interpreter(*loaded.program, ctx);
    for (const auto& [name, value] : request.environment)
        if (UsableName(name)) interpreter.SetVariable(name, QuibValue::Outside(value));
    // Parameters after the environment: a page may be called with any name, but the names the
    // environment gives are the server's, not the visitor's.
    std::map<std::string, std::string> joined;
    std::vector<std::string> order;
    for (const auto& [name, value] : params) {
        if (!UsableName(name) || name == kFormTokenField) continue;
        bool fromEnvironment = false;
        for (const auto& env : request.environment)
            if (env.first == name) fromEnvironment = true;
        if (fromEnvironment) continue;
        auto it = joined.find(name);
        if (it == joined.end()) {
            joined[name] = value;
            order.push_back(name);
        } else {
            // Several values of one name (ticked boxes) are one text, separated by commas.
            it->second += "," + value;
        }
    }
    for (const std::string& name : order)
        interpreter.SetVariable(name, QuibValue::Outside(joined[name]));

    QuibError error;
    if (!interpreter.Run(error)) return ErrorPage(error, options);
    QuibResponse r;
    r.body = interpreter.Output();
    r.headers = interpreter.Headers();
    r.contentType = QuibHtmlContentType(ctx.charset);
    DeclareQuibPageCharset(r.body, ctx.charset);
    AddKeptTextNotice(r.body, changed,
                      changed.empty() ? std::string() : FormPageHead(sectionsPath, request.environment));
    SessionAfter(r.headers, sid);
    if (!sid.empty()) AddFormTokens(r.body, SessionFormToken(sid));
    // A page with a session's tokens is that visitor's alone.
    if (privateAnswer || !sid.empty()) r.headers.push_back({"Cache-Control", "no-store"});
    return r;
}
