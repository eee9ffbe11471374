/*
 * Answers one request for a page either by running its server script or by refusing a protected
 * page that has none. FindQuibScript decides which way is taken. With a script, the parts of the
 * httplib request go into a QuibRequest, RunQuibPage turns that into a QuibResponse, and its
 * status, headers and body end up in `res`. Without one, false leaves the serving of the file to
 * the caller.
 */
#include "server/ScriptPages.h"

#include <httplib.h>

#include "runtime/QuibFiles.h"
#include "runtime/QuibMail.h"
#include "runtime/QuibPage.h"
#include "runtime/QuibSecurity.h"

bool RunLocalScriptPage(const std::string& file, const httplib::Request& req, httplib::Response& res, int port,
                        bool* secured)
{
    if (secured) *secured = false;
    std::string scriptPath, sectionsPath;
    if (!FindQuibScript(file, scriptPath, sectionsPath)) {
        // A page without a script is still kept from visitors its security header leaves out.
        QuibResponse refusal;
        bool privateAnswer = false;
        if (RefuseProtectedPage(file, req.get_header_value("Cookie"), refusal, privateAnswer)) {
            if (secured) *secured = true;
            res.status = refusal.status;
            for (const auto& [name, value] : refusal.headers)
                res.set_header(name, value);
            res.set_content(std::move(refusal.body), refusal.contentType);
            return true;
        }
        // The header stays on `res` although false is returned, so the caller's own answer carries
        // it too.
        if (privateAnswer) res.set_header("Cache-Control", "no-store");
        if (secured) *secured = privateAnswer;
        return false;
    }

    QuibRequest request;
    // Any method but POST, HEAD for example, reaches the script as GET and without its body.
    request.method = req.method == "POST" ? "POST" : "GET";
    // For "/a?x=1#top" the query is "x=1". Without a '?', `query` is npos and the path below is
    // the whole target.
    size_t query = req.target.find('?');
    if (query != std::string::npos) {
        request.query = req.target.substr(query + 1);
        size_t fragment = request.query.find('#');
        if (fragment != std::string::npos) request.query.resize(fragment);
    }
    if (request.method == "POST") {
        request.body = req.body;
        request.contentType = req.get_header_value("Content-Type");
    }
    std::string path = req.target.substr(0, query);
    request.environment = {
        {"REMOTE_ADDR", req.remote_addr},
        {"SERVER_NAME", "localhost"},
        {"SERVER_PORT", std::to_string(port)},
        {"REQUEST_METHOD", request.method},
        {"HTTP_HOST", req.get_header_value("Host")},
        {"HTTP_USER_AGENT", req.get_header_value("User-Agent")},
        {"HTTP_REFERER", req.get_header_value("Referer")},
        {"HTTP_ORIGIN", req.get_header_value("Origin")},
        {"HTTP_COOKIE", req.get_header_value("Cookie")},
        {"QUERY_STRING", request.query},
        {"SCRIPT_NAME", path},
    };

    QuibSiteOptions options;
    // One mailer, built at the first script page, is shared by all requests after it.
    static QuibSmtpMailer mailer;
    options.mailer = &mailer;
    options.debugLinks = true;
    options.debugPort = port;
    QuibResponse response = RunQuibPage(scriptPath, sectionsPath, request, options);
    res.status = response.status;
    for (const auto& [name, value] : response.headers)
        res.set_header(name, value);
    res.set_content(std::move(response.body), response.contentType);
    return true;
}
