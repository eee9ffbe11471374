/*
 * Turns one mail request from a script into an RFC 5322 style text message and hands it to an SMTP
 * server through libcurl. Sending first reads the web's settings, then checks the addresses and
 * builds the message, and opens a connection only when both succeed. The finished text stays in
 * one string, which a read callback feeds to libcurl piece by piece. Failures come back as a
 * reason in the caller's error string.
 */
#include "runtime/QuibMail.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <random>

#include "platform/core/CodePage.h"
#include "platform/core/IniDocument.h"
#include "platform/core/Paths.h"
#include "platform/net/CurlOnDemand.h"
#include "runtime/QuibFiles.h"

namespace {

std::string Trim(std::string_view s)
{
    return std::string(WithoutBlanksAround(s));
}

// A bare address: something@domain, no blanks, brackets, quotes or controls.
bool AddressReads(const std::string& a)
{
    // Exactly one @ is allowed, with text on both sides. Brackets are refused because the address
    // is later put between < and > for the server, and separators because they split lists. Bytes
    // above 127 pass.
    if (a.empty() || a.size() > 254) return false;
    size_t at = a.find('@');
    if (at == std::string::npos || at == 0 || at + 1 == a.size() || a.find('@', at + 1) != std::string::npos) return false;
    for (unsigned char c : a)
        if (c <= 32 || c == 127 || c == '<' || c == '>' || c == '"' || c == ',' || c == ';' || c == '(' || c == ')' ||
            c == '\\')
            return false;
    return true;
}

bool SplitAddresses(const std::string& list, std::vector<std::string>& out)
{
    size_t at = 0;
    while (at <= list.size()) {
        size_t sep = list.find_first_of(",;", at);
        std::string a = Trim(list.substr(at, sep == std::string::npos ? std::string::npos : sep - at));
        if (!a.empty()) {
            if (!AddressReads(a)) return false;
            out.push_back(a);
        }
        if (sep == std::string::npos) break;
        at = sep + 1;
    }
    return true;
}

struct Upload
{
    // Borrowed, not owned: the string must stay alive and unchanged until the transfer ends.
    const std::string* text;
    size_t at;
};

// libcurl calls this repeatedly for the next piece. Once everything has been copied, n is 0, which
// tells libcurl that the upload is over.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto* up = static_cast<Upload*>(user);
    size_t n = std::min(size * count, up->text->size() - up->at);
    std::memcpy(buffer, up->text->data() + up->at, n);
    up->at += n;
    return n;
}

// A header's text as mail carries it: ASCII as it is, anything else as encoded words of UTF-8
// (RFC 2047), each at most 75 characters and never splitting a character.
std::string HeaderText(const std::string& utf8)
{
    if (IsAsciiText(utf8)) return utf8;
    static const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    auto encode = [](std::string_view bytes) {
        std::string out = "=?UTF-8?B?";
        for (size_t i = 0; i < bytes.size(); i += 3) {
            const size_t n = std::min<size_t>(3, bytes.size() - i);
            unsigned v = 0;
            for (size_t k = 0; k < 3; ++k)
                v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
            // n bytes give n + 1 characters and the rest is padding: the single byte "M" (77)
            // yields indexes 19 and 16, so "TQ==".
            for (size_t k = 0; k < 4; ++k)
                out += k <= n ? kBase64[(v >> (18 - 6 * k)) & 63] : '=';
        }
        return out + "?=";
    };
    // 42 bytes make 56 characters of Base64; with the 12 of the frame and the header's name or
    // the blank that folds the line, at most 78.
    std::string out;
    size_t at = 0;
    while (at < utf8.size()) {
        size_t end = at;
        while (end < utf8.size()) {
            char32_t cp = 0;
            const size_t length = DecodeUtf8Or1252At(utf8, end, cp);
            // The character that would pass 42 bytes is left whole for the next word; with
            // three-byte characters, 14 fit in one.
            if (end + length - at > 42) break;
            end += length;
        }
        if (end == at) end = at + 1;
        // Readers drop the line break and blank between two neighbouring encoded words, so the
        // pieces join again without a gap.
        out += (out.empty() ? "" : "\r\n ") + encode(std::string_view(utf8).substr(at, end - at));
        at = end;
    }
    return out;
}

} // namespace

bool ReadQuibSmtpSettings(const std::string& webFolder, QuibSmtpSettings& settings)
{
    std::string path, error;
    if (!ResolveWebFile(webFolder, "config.ini", path, error)) return false;
    CIniDocument ini;
    if (ini.Load(PathFromFs(path)) != CIniDocument::LoadResult::Loaded) return false;
    // Every section is searched whatever its name, and a key found in a later section replaces the
    // earlier value.
    for (const CString& section : ini.SectionNames()) {
        CString v;
        if (ini.GetValue(section, "SMTP_SERVER", v)) settings.server = Trim(v.str());
        // Text that is not a positive number leaves the port as it was, 25 by default.
        if (ini.GetValue(section, "SMTP_PORT", v) && std::atoi(v.str().c_str()) > 0) settings.port = std::atoi(v.str().c_str());
        if (ini.GetValue(section, "SMTP_USER", v)) settings.user = v.str();
        if (ini.GetValue(section, "SMTP_PASSWORD", v)) settings.password = v.str();
        if (ini.GetValue(section, "SMTP_SECURITY", v) && !Trim(v.str()).empty()) settings.security = Trim(v.str());
    }
    return !settings.server.empty();
}

bool BuildQuibMailMessage(const std::string& body, const std::string& to, const std::string& subject,
                          const std::string& cc, const std::string& from, std::string& message,
                          std::vector<std::string>& recipients, std::string& error)
{
    // These fields go into header lines, where a line break would start a further header, such as
    // an extra recipient. A zero byte would cut the text short when it is passed on as a C string.
    // The body may hold line breaks because it follows the headers.
    for (const std::string* field : {&to, &subject, &cc, &from}) {
        if (field->find_first_of("\r\n") != std::string::npos || field->find('\0') != std::string::npos) {
            error = "a line break in an address or the subject";
            return false;
        }
    }
    std::string sender = Trim(from);
    if (!AddressReads(sender)) {
        error = "the sender's address does not read";
        return false;
    }
    std::vector<std::string> toList, ccList;
    // At least one To address is required, while Cc may be empty.
    if (!SplitAddresses(to, toList) || toList.empty() || !SplitAddresses(cc, ccList)) {
        error = "a recipient's address does not read";
        return false;
    }
    // The server delivers by this list and not by the To and Cc headers, so it needs both; an
    // address named twice stays twice.
    recipients = toList;
    recipients.insert(recipients.end(), ccList.begin(), ccList.end());
    auto join = [](const std::vector<std::string>& list) {
        std::string s;
        for (const std::string& a : list)
            s += (s.empty() ? "" : ", ") + a;
        return s;
    };
    char date[64];
    std::time_t now = std::time(nullptr);
    std::tm tm {};
    gmtime_r(&now, &tm);
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &tm);
    std::mt19937_64 rng{std::random_device{}()};
    const std::string domain = sender.substr(sender.find('@') + 1);
    message = "Date: " + std::string(date) + "\r\n";
    message += "From: " + sender + "\r\n";
    message += "To: " + join(toList) + "\r\n";
    if (!ccList.empty()) message += "Cc: " + join(ccList) + "\r\n";
    message += "Subject: " + HeaderText(subject) + "\r\n";
    message += "Message-ID: <" + std::to_string(rng()) + "@" + domain + ">\r\n";
    message += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n";
    // Line ends become CR LF; a line of a single "." is the protocol's end, so it is doubled.
    std::string line;
    // The loop runs one step past the end to flush a last line without a line feed: "a\nb" becomes
    // "a\r\nb\r\n". A body ending in a line feed gains no extra empty line.
    for (size_t i = 0; i <= body.size(); ++i) {
        if (i == body.size() || body[i] == '\n') {
            // Drops the CR of a line that already ended in CR LF, which would otherwise be sent
            // twice.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line[0] == '.') line.insert(line.begin(), '.');
            if (i < body.size() || !line.empty()) message += line + "\r\n";
            line.clear();
        } else {
            line += body[i];
        }
    }
    return true;
}

int QuibSmtpMailer::Send(const std::string& webFolder, const std::string& body, const std::string& to,
                         const std::string& subject, const std::string& cc, const std::string& from,
                         std::string& error)
{
    QuibSmtpSettings settings;
    if (!ReadQuibSmtpSettings(webFolder, settings)) {
        error = "no mail server is set for this web (SMTP_SERVER in config.ini)";
        return 1;
    }
    std::string message;
    std::vector<std::string> recipients;
    if (!BuildQuibMailMessage(body, to, subject, cc, from, message, recipients, error)) return 1;

    CURL* curl = curl_easy_init();
    if (!curl) {
        error = CurlLibrary().Explain("the mail library did not start");
        return 1;
    }
    // "ssl" encrypts from the first byte, whereas "starttls" connects in plain text and upgrades
    // later.
    const bool ssl = strcasecmp(settings.security.c_str(), "ssl") == 0;
    const std::string url = std::string(ssl ? "smtps://" : "smtp://") + settings.server + ":" + std::to_string(settings.port);
    curl_slist* rcpt = nullptr;
    // libcurl copies each string into the list, so the temporary may go at once.
    for (const std::string& r : recipients)
        rcpt = curl_slist_append(rcpt, ("<" + r + ">").c_str());
    Upload upload{&message, 0};
    // Starts zeroed, so an empty first byte later means libcurl left no detailed text.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, ("<" + Trim(from) + ">").c_str());
    // The handle keeps only the list's pointer, so the list is freed after the transfer. By
    // default one refused recipient fails the whole mail.
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    // Covers the whole transfer, connecting included, so the calling script waits about 30 seconds
    // at most.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    // Keeps libcurl from using signals for timeouts, which would be unsuitable with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // CURLUSESSL_ALL makes the transfer fail when the server offers no encryption, instead of
    // going on in plain text.
    if (strcasecmp(settings.security.c_str(), "starttls") == 0) curl_easy_setopt(curl, CURLOPT_USE_SSL, CURLUSESSL_ALL);
    if (!settings.user.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, settings.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, settings.password.c_str());
    }
    CURLcode rc = curl_easy_perform(curl);
    if (rc != CURLE_OK) error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    return rc == CURLE_OK ? 0 : 1;
}
