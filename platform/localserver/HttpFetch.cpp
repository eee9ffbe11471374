/*
 * Downloads an http or https URL into a uniquely named temporary file and reports the outcome as a
 * single error number. FetchUrlToFile checks the scheme, loads libcurl, creates the file, and lets
 * curl push the body through WriteToFile into a Sink that counts bytes. Only after the transfer
 * has ended and the file is closed are the curl code, the size flag and the HTTP status combined
 * into the result. Failures after the file is created delete it again.
 */
#include "platform/localserver/HttpFetch.h"

#include <curl/curl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include "platform/core/Paths.h"
#include "platform/net/CurlOnDemand.h"

namespace {

// Shared between FetchUrlToFile and the write callback. The flag tells an exceeded limit apart
// from a disk error, because curl reports both as a write error.
struct Sink
{
    std::FILE* file = nullptr;
    long long written = 0;
    long long limit = 0;
    bool tooLarge = false;
};

// Curl treats a return value smaller than the bytes offered as a failure, so a short fwrite ends
// the transfer too. The limit is tested before writing; a body of exactly `limit` bytes passes.
size_t WriteToFile(char* data, size_t size, size_t count, void* user)
{
    Sink& sink = *static_cast<Sink*>(user);
    size_t bytes = size * count;
    if (sink.written + static_cast<long long>(bytes) > sink.limit) {
        sink.tooLarge = true;
        return 0; // aborts the transfer
    }
    sink.written += static_cast<long long>(bytes);
    return std::fwrite(data, 1, bytes, sink.file);
}

// The extension of the URL's last path component, kept so that the editor sees the file's kind.
std::string ExtensionForTemp(const CString& url)
{
    std::string text = url.c_str();
    // The query and fragment go first, so that a slash or dot inside them is not taken for part of
    // the file name.
    size_t end = text.find_first_of("?#");
    if (end != std::string::npos) text.erase(end);
    size_t schemeEnd = text.find("://");
    size_t pathStart = schemeEnd == std::string::npos ? 0 : text.find('/', schemeEnd + 3);
    if (pathStart == std::string::npos) return ".htm";
    std::string name = text.substr(text.rfind('/') + 1);
    size_t dot = name.rfind('.');
    // At most five characters may follow the dot: "page.html" gives ".html". A URL ending in "/"
    // gives ".htm", and a name like "readme" gives no extension.
    if (dot == std::string::npos || name.size() - dot > 6) return name.empty() ? ".htm" : "";
    std::string ext = name.substr(dot);
    for (char c : ext.substr(1))
        if (!std::isalnum(static_cast<unsigned char>(c))) return "";
    return ext;
}

// Called once the library has loaded and before the first easy handle is made; call_once keeps
// concurrent fetches from initialising curl twice.
void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

CString PrivateTempFolder()
{
    // Made on first use, readable by this user alone (mkdtemp), and removed with the process.
    struct Folder
    {
        CString path = MakePrivateTempFolder("tradewyn-pages-");
        ~Folder()
        {
            // The error_code form reports removal errors here instead of throwing them out of a
            // destructor.
            std::error_code ignored;
            if (!path.IsEmpty()) std::filesystem::remove_all(FsPath(path), ignored);
        }
    };
    // A failed creation is remembered as well: later calls return the same empty path and do not
    // try again.
    static Folder folder;
    return folder.path;
}

CString FetchTempFolder()
{
    const char* dir = std::getenv("TMPDIR");
    return AddTrailingSlash(PathFromFs(dir && *dir ? dir : "/tmp"));
}

HttpFetchResult FetchUrlToFile(const CString& url, const HttpFetchLimits& limits)
{
    HttpFetchResult result;
    std::string text = url.c_str();
    if (strncasecmp(text.c_str(), "http://", 7) != 0 && strncasecmp(text.c_str(), "https://", 8) != 0) {
        result.error = kFetchBadUrl;
        return result;
    }
    if (!CurlLibrary().Load()) {
        result.error = kFetchNoLibrary;
        return result;
    }
    GlobalInit();

    std::string ext = ExtensionForTemp(url);
    std::string pattern = FsPath(FetchTempFolder()) + "tradewyn-fetch-XXXXXX" + ext;
    // mkstemps replaces the six X's in place and needs the suffix length to find them, 4 for
    // ".htm". From here on `pattern` holds the real file name.
    int fd = mkstemps(pattern.data(), static_cast<int>(ext.size()));
    if (fd < 0) {
        result.error = kFetchCannotWrite;
        return result;
    }
    Sink sink;
    sink.file = fdopen(fd, "wb");
    sink.limit = limits.maxBytes;
    // The stream takes over the descriptor only when fdopen succeeds, so here it must be closed by
    // hand.
    if (!sink.file) {
        close(fd);
        unlink(pattern.c_str());
        result.error = kFetchCannotWrite;
        return result;
    }

    CURL* curl = curl_easy_init();
    // This starting value makes a missing curl handle end as kFetchFailed rather than as success.
    CURLcode code = CURLE_FAILED_INIT;
    long status = 0;
    if (curl) {
        curl_easy_setopt(curl, CURLOPT_URL, text.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.totalSeconds);
        // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tradewyn");
        code = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(curl);
    }
    // Buffered data may reach the disk only now, so a failed close counts as a write error.
    bool closed = std::fclose(sink.file) == 0;

    // The order matters: the size flag comes before CURLE_WRITE_ERROR, which the same abort
    // causes. The HTTP status comes last because a 404 is a completed transfer for curl; its body
    // is then discarded.
    if (sink.tooLarge)
        result.error = kFetchTooLarge;
    else if (code == CURLE_OPERATION_TIMEDOUT)
        result.error = kFetchTimedOut;
    else if (code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_PROXY)
        result.error = kFetchUnreachable;
    else if (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT)
        result.error = kFetchBadUrl;
    else if (code == CURLE_WRITE_ERROR || !closed)
        result.error = kFetchCannotWrite;
    else if (code != CURLE_OK)
        result.error = kFetchFailed;
    else if (status >= 400)
        result.error = static_cast<int>(status);

    if (result.error != kFetchOk) {
        unlink(pattern.c_str());
        return result;
    }
    result.file = PathFromFs(pattern);
    return result;
}
