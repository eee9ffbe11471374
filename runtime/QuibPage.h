#pragma once
// One request for a script page, as the local server and the CGI program hand it over, and the
// answer: parameters read from the query and the body (url-encoded or multipart), the script
// read (and kept while its file is unchanged), run against the page's sections, and a page, or a
// 500 answer naming the script's file and line.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/QuibInterpreter.h"

struct QuibRequest
{
    std::string method = "GET";
    std::string query;       // after "?", still encoded
    std::string body;        // POST body
    std::string contentType; // of the body
    // CGI names the script may read (REMOTE_ADDR, SERVER_NAME, HTTP_USER_AGENT, ...).
    std::vector<std::pair<std::string, std::string>> environment;
};

// The answer. Headers beyond the content type (cookies, redirects) go in `headers`.
struct QuibResponse
{
    int status = 200;
    std::string contentType = "text/html; charset=windows-1252";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

// The largest POST body a script page takes, url-encoded or multipart: the same in the local
// server and on a host.
constexpr size_t kQuibMaxBody = 1024 * 1024;

struct QuibSiteOptions
{
    QuibLimits limits;
    QuibMailer* mailer = nullptr;
    size_t maxBody = kQuibMaxBody; // bytes of a POST body
    size_t maxParameters = 1000;   // parameters of one request
    // Only the local server: a script error's answer links to the line for the editor.
    bool debugLinks = false;
    int debugPort = 7011;
};

// Parameters of a query or url-encoded body, decoded ("+" is a blank). False when there are more
// than `max`.
bool ParseUrlEncoded(std::string_view text, size_t max, std::vector<std::pair<std::string, std::string>>& out);
// Fields of a multipart/form-data body (a file field gives its file name). False when malformed
// or more than `max`.
bool ParseMultipart(std::string_view body, std::string_view contentType, size_t max,
                    std::vector<std::pair<std::string, std::string>>& out);

// The POST body a CGI program is given: `declaredLength` is CONTENT_LENGTH, empty for a body sent
// in chunks, which runs to the end of the input; `read` gives up to n bytes of the input (0 at its
// end). 0 when the body is whole and within `maxBody`, else the status to answer: 413 over the
// limit, 400 for a length that is no number or a body that ends before its length.
int ReadCgiBody(std::string_view declaredLength, const std::function<size_t(char* to, size_t n)>& read, size_t maxBody,
                std::string& body);

// Reads and throws away what is left of a refused body, up to `bound` bytes: a host (Apache with
// mod_cgid above all) that is still handing the body over when the program ends drops the
// connection, and the visitor never sees the refusal. The number of bytes thrown away.
inline constexpr size_t kQuibDrainBound = 64u * 1024 * 1024;
size_t DrainCgiBody(const std::function<size_t(char* to, size_t n)>& read, size_t bound = kQuibDrainBound);

// Runs a script page (FindQuibScript gives the two paths).
QuibResponse RunQuibPage(const std::string& scriptPath, const std::string& sectionsPath, const QuibRequest& request,
                         const QuibSiteOptions& options);

// The QUIB section of a script file and the file line it starts on; false with an error.
bool ReadQuibScriptFile(const std::string& path, std::string& script, int& firstLine, std::string& error);
