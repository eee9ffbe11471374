// quib-cgi: the CGI program a host runs for a published web. The rules file Publish writes hands a
// page over as "/cgi-bin/isapiquib/<page>.html" with the web's folder as the host has it
// (REDIRECT_QUIB_WEB): the web runs wherever its files are put, the document root or a folder of
// any name, below QUIB_ROOT (else the server's DOCUMENT_ROOT). Without it the address
// "/cgi-bin/isapiquib/<web>/<page>.html" names a web folder directly below QUIB_ROOT. The page is
// looked up with the local server's own path rules. Only a published web's pages, pictures and
// style files answer: a page with a script is run, any other is sent as it is; the web's working
// files, a folder with access rules of its own and every other file are refused.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "platform/core/Paths.h"
#include "runtime/QuibFiles.h"
#include "runtime/QuibMail.h"
#include "runtime/QuibPage.h"
#include "runtime/QuibSecurity.h"
#include "server/PageContentType.h"
#include "server/RequestPath.h"

namespace {

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

const char* Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 302: return "Found";
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    default: return "Error";
    }
}

// Whether the request's body has been read to its end.
bool& BodyTaken()
{
    static bool taken = false;
    return taken;
}

// A body the answer does not need (a form sent to a page the visitor may not see, a method the
// runtime does not take) is read to its end before the answer goes: a program that ends with its
// input unread can have the host's connection to it reset while the host still sends, and the
// answer is lost with it. A GET or HEAD without a length has no body, and its input is not read.
void TakeUnreadBody()
{
    if (BodyTaken()) return;
    BodyTaken() = true;
    const std::string method = Env("REQUEST_METHOD");
    const std::string length = Env("CONTENT_LENGTH");
    if (length == "0" || (length.empty() && (method == "GET" || method == "HEAD"))) return;
    DrainCgiBody([](char* to, size_t n) { return std::fread(to, 1, n, stdin); });
}

void Answer(int status, const std::string& type, const std::string& body,
            const std::vector<std::pair<std::string, std::string>>& headers = {})
{
    TakeUnreadBody();
    std::string head = "Status: " + std::to_string(status) + " " + Reason(status) + "\r\n";
    head += "Content-Type: " + type + "\r\n";
    head += "X-Content-Type-Options: nosniff\r\n";
    for (const auto& [name, value] : headers)
        if (name.find_first_of("\r\n:") == std::string::npos && value.find_first_of("\r\n") == std::string::npos)
            head += name + ": " + value + "\r\n";
    head += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    std::fwrite(head.data(), 1, head.size(), stdout);
    std::fwrite(body.data(), 1, body.size(), stdout);
    std::fflush(stdout);
}

void AnswerError(int status)
{
    Answer(status, "text/html; charset=windows-1252",
           "<html><head><meta charset=\"windows-1252\"><title>" + std::to_string(status) + " " + Reason(status) +
               "</title></head><body><h1>" + std::to_string(status) + " " + Reason(status) + "</h1></body></html>\n");
}

} // namespace

int main()
{
    std::string root = Env("QUIB_ROOT");
    if (root.empty()) root = Env("DOCUMENT_ROOT");
    char real[4096];
    if (root.empty() || !realpath(root.c_str(), real)) {
        AnswerError(500);
        return 0;
    }
    root = real;
    if (root.size() > 1 && root.back() == '/') root.pop_back();

    const std::string target = std::string(kScriptPrefix) + Env("PATH_INFO");
    // The web's folder that the rules file found, which must lie in the root: the runtime reaches
    // no folder the host's owner has not opened to it.
    std::string web = Env("REDIRECT_QUIB_WEB");
    if (web.empty()) web = Env("QUIB_WEB");
    std::string base = root;
    if (!web.empty()) {
        if (!realpath(web.c_str(), real) || !IsRealPathWithin(root, real)) {
            AnswerError(403);
            return 0;
        }
        base = real;
        if (base.size() > 1 && base.back() == '/') base.pop_back();
    }
    // The path rules of the local server: decoded, normalised, never outside the web (or root),
    // never a working file of a web, found without regard to case.
    int opened = -1;
    ResolvedRequest found = ResolveRequestTarget(base, target, &opened);
    switch (found.verdict) {
    case PathVerdict::BadRequest: AnswerError(400); return 0;
    case PathVerdict::Forbidden: AnswerError(403); return 0;
    case PathVerdict::NotFound: AnswerError(404); return 0;
    case PathVerdict::Serve: break;
    }
    // The root is a host's document root, where other applications keep their files too: only a
    // published web's pages and pictures come out through here.
    switch (web.empty() ? PublishedWebVerdict(root, target, found.file) : PublishedFileVerdict(base, found.file)) {
    case PathVerdict::Serve: break;
    case PathVerdict::NotFound: AnswerError(404); return 0;
    default: AnswerError(403); return 0;
    }

    std::string scriptPath, sectionsPath;
    if (!FindQuibScript(found.file, scriptPath, sectionsPath)) {
        QuibResponse refusal;
        bool privateAnswer = false;
        if (RefuseProtectedPage(found.file, Env("HTTP_COOKIE"), refusal, privateAnswer)) {
            Answer(refusal.status, refusal.contentType, refusal.body, refusal.headers);
            return 0;
        }
        // The very file checked, or one still inside the web: never a link or a pipe put in its
        // place since.
        struct stat info;
        if (opened < 0) opened = OpenCheckedFile(found, base, info);
        if (opened < 0) {
            AnswerError(404);
            return 0;
        }
        std::string bytes;
        char buffer[65536];
        for (ssize_t n; (n = read(opened, buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            bytes.append(buffer, static_cast<size_t>(n));
        }
        close(opened);
        std::vector<std::pair<std::string, std::string>> headers;
        if (privateAnswer) headers.push_back({"Cache-Control", "no-store"});
        Answer(200, FileContentType(found.file, std::string_view(bytes).substr(0, kPageHeadBytes)), bytes, headers);
        return 0;
    }

    if (opened >= 0) close(opened);

    QuibRequest request;
    request.method = Env("REQUEST_METHOD");
    request.query = Env("QUERY_STRING");
    request.contentType = Env("CONTENT_TYPE");
    QuibSiteOptions options;
    QuibSmtpMailer mailer;
    options.mailer = &mailer;
    if (request.method == "POST") {
        // A body sent in chunks comes without a length and runs to the end of the input; either
        // is held to the same limit, and one that ends before its length is not run cut short.
        const auto readInput = [](char* to, size_t n) { return std::fread(to, 1, n, stdin); };
        const int refused = ReadCgiBody(Env("CONTENT_LENGTH"), readInput, options.maxBody, request.body);
        // A refused body's rest is read before the refusal goes (in Answer).
        if (refused) {
            AnswerError(refused);
            return 0;
        }
        BodyTaken() = true;
    } else if (request.method != "GET" && request.method != "HEAD") {
        AnswerError(400);
        return 0;
    }
    for (const char* name :
         {"REMOTE_ADDR", "SERVER_NAME", "SERVER_PORT", "REQUEST_METHOD", "HTTP_HOST", "HTTP_USER_AGENT", "HTTP_REFERER",
          "HTTP_ORIGIN", "HTTP_COOKIE", "QUERY_STRING", "SCRIPT_NAME", "PATH_INFO", "HTTPS"})
        request.environment.push_back({name, Env(name)});
    QuibResponse response = RunQuibPage(scriptPath, sectionsPath, request, options);
    Answer(response.status, response.contentType, response.body, response.headers);
    return 0;
}
