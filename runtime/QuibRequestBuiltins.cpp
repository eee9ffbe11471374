// The builtins that belong to one request: its temporary files and the mail made from them, its
// cookies, password hashes, the logged-on user and random tokens.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/crypto/PasswordHash.h"
#include "runtime/QuibCookies.h"
#include "runtime/QuibFormCharset.h"
#include "runtime/QuibInterpreterImpl.h"
#include "runtime/QuibSecurity.h"

using Impl = QuibInterpreter::Impl;

// ---- temporary files ----

QuibValue Impl::BuiltinTmpnam(int line, const std::vector<QuibValue>&)
{
    if (tempFiles.size() >= static_cast<size_t>(ctx.limits.maxTempFiles))
        Fail(line, "the script makes more files than a request may");
    std::string folder = ctx.tempFolder;
    if (folder.empty()) {
        const char* env = std::getenv("TMPDIR");
        folder = env && *env ? env : "/tmp";
    }
    std::string pattern = folder + "/quib-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = mkstemp(buffer.data());
    if (fd < 0) return QuibValue::Text("");
    ::close(fd);
    tempFiles.insert(buffer.data());
    return QuibValue::Text(buffer.data());
}

QuibValue Impl::BuiltinFopen(int line, const std::vector<QuibValue>& a)
{
    // Only files this request made with tmpnam(): a script never names other files.
    if (!tempFiles.count(a[0].Str())) return QuibValue::Number(0);
    if (openFiles.size() >= static_cast<size_t>(ctx.limits.maxOpenFiles))
        Fail(line, "the script has more files open than a request may");
    const std::string& mode = a[1].Str();
    const char* m = mode == "a" ? "a" : (mode == "r" ? "r" : "w");
    FILE* file = std::fopen(a[0].Str().c_str(), m);
    if (!file) return QuibValue::Number(0);
    int handle = nextHandle++;
    openFiles[handle] = file;
    return QuibValue::Number(handle);
}

// The file a handle from fopen() stands for; null when it is no open file's.
FILE* Impl::OpenedFile(const QuibValue& handle)
{
    auto it = openFiles.find(static_cast<int>(handle.Num()));
    return it == openFiles.end() ? nullptr : it->second;
}

QuibValue Impl::WriteText(int line, FILE* file, const std::string& text)
{
    if (text.size() > ctx.limits.maxFileBytes - std::min(fileBytes, ctx.limits.maxFileBytes))
        Fail(line, "the script writes more to its files than a request may");
    fileBytes += text.size();
    return QuibValue::Number(std::fwrite(text.data(), 1, text.size(), file) == text.size() ? 0 : 1);
}

QuibValue Impl::BuiltinFprint(int line, const std::vector<QuibValue>& a)
{
    FILE* file = OpenedFile(a[0]);
    if (!file) return QuibValue::Number(1);
    return WriteText(line, file, a[1].Str());
}

QuibValue Impl::BuiltinFprintTag(int line, const std::vector<QuibValue>& a)
{
    FILE* file = OpenedFile(a[0]);
    if (!file) return QuibValue::Number(1);
    const char* section = SectionText(line, a[1].Str(), a.size() > 2 ? a[2].Str() : std::string());
    if (!section) return QuibValue::Number(1);
    return WriteText(line, file, Filled(section, false));
}

QuibValue Impl::BuiltinFclose(int, const std::vector<QuibValue>& a)
{
    auto it = openFiles.find(static_cast<int>(a[0].Num()));
    if (it == openFiles.end()) return QuibValue::Number(1);
    int rc = std::fclose(it->second);
    openFiles.erase(it);
    return QuibValue::Number(rc == 0 ? 0 : 1);
}

QuibValue Impl::BuiltinRemove(int, const std::vector<QuibValue>& a)
{
    const std::string& name = a[0].Str();
    if (!tempFiles.count(name)) return QuibValue::Number(1);
    ::unlink(name.c_str());
    tempFiles.erase(name);
    return QuibValue::Number(0);
}

// ---- mail ----

QuibValue Impl::BuiltinMail(int, const std::vector<QuibValue>& a)
{
    const std::string& file = a[0].Str();
    std::string error;
    globals["MAILERROR"] = QuibValue::Text("");
    auto refuse = [&](const std::string& why) {
        globals["MAILERROR"] = QuibValue::Text(why);
        return QuibValue::Number(50);
    };
    if (!tempFiles.count(file)) return refuse("the message file was not made by tmpnam()");
    for (size_t i = 1; i < 5; ++i)
        if (a[i].Str().find_first_of("\r\n") != std::string::npos)
            return refuse("a line break in an address or the subject");
    if (!ctx.mailer) return refuse("mail is not set up for this web");
    std::ifstream in(file, std::ios::binary);
    std::stringstream body;
    body << in.rdbuf();
    // Mail goes out as UTF-8, whatever the charset of the page's text.
    if (ctx.mailer->Send(ctx.webFolder, QuibTextToUtf8(body.str(), ctx.charset), a[1].Str(),
                         QuibTextToUtf8(a[2].Str(), ctx.charset), a[3].Str(), a[4].Str(), error) != 0)
        return refuse(error);
    return QuibValue::Number(0);
}

// ---- cookies ----

QuibValue Impl::BuiltinCookie(int, const std::vector<QuibValue>& a)
{
    return QuibValue::Outside(CookieValue(ctx.cookieHeader, a[0].Str()));
}

QuibValue Impl::BuiltinSetCookie(int line, const std::vector<QuibValue>& a)
{
    long seconds = -1;
    if (a.size() > 2) {
        double d = a[2].Num();
        if (!a[2].LooksNumeric() || d < 0 || d > 400.0 * 24 * 3600)
            Fail(line, "setcookie() takes a number of seconds from 0 to 400 days");
        seconds = static_cast<long>(d);
    }
    if (!CookieNameSafe(a[0].Str())) Fail(line, "setcookie() names a cookie with characters a cookie name cannot hold");
    if (!CookieValueSafe(a[1].Str())) Fail(line, "setcookie() sets a value with characters a cookie cannot hold");
    if (headers.size() >= 20) Fail(line, "the page sets more cookies than a request may");
    headers.push_back({"Set-Cookie", SetCookieLine(a[0].Str(), a[1].Str(), seconds, ctx.https)});
    return QuibValue::Number(0);
}

// ---- passwords ----

// A password hash takes a noticeable time of its own: each one checks the run time.
void Impl::CheckPasswordTime(int line)
{
    if (QuibRunClock::now() > deadline) Fail(line, "the script ran longer than a request may take");
}

QuibValue Impl::BuiltinPasswordHash(int line, const std::vector<QuibValue>& a)
{
    CheckPasswordTime(line);
    // Hashed from the characters typed (their UTF-8), as the program hashes the passwords it
    // stores, whatever the charset of the page they were typed on.
    const std::string password = QuibTextToUtf8(a[0].Str(), ctx.charset);
    std::string stored = PasswordHash(password);
    if (stored.empty() && !password.empty() && password.size() <= kPasswordMaxLength)
        Fail(line, "the system gave no random bytes for passwordhash()");
    return QuibValue::Text(stored);
}

QuibValue Impl::BuiltinPasswordCheck(int line, const std::vector<QuibValue>& a)
{
    CheckPasswordTime(line);
    // A stored hash read from a table comes with the field's trailing blanks.
    std::string stored = a[1].Str();
    while (!stored.empty() && stored.back() == ' ')
        stored.pop_back();
    const std::string& sent = a[0].Str();
    const std::string typed = QuibTextToUtf8(sent, ctx.charset);
    if (PasswordCheck(typed, stored)) return QuibValue::Number(1);
    // A password registered on a page before the pages declared their charset was hashed from
    // the page's bytes as sent: it still opens. Only a password beyond ASCII has other bytes,
    // and only then is a second hash made (and the run's time looked at before it).
    if (typed == sent) return QuibValue::Number(0);
    CheckPasswordTime(line);
    return QuibValue::Number(PasswordCheck(sent, stored) ? 1 : 0);
}

// ---- the logged-on user ----

// The session's user and groups, read from the request's cookie once per request.
void Impl::ReadLogon()
{
    if (!logonRead) {
        logonUser = SessionUser(ctx.webFolder, ctx.cookieHeader, logonGroups);
        logonRead = true;
    }
}

QuibValue Impl::BuiltinLogonUser(int, const std::vector<QuibValue>&)
{
    ReadLogon();
    return QuibValue::Outside(logonUser);
}

QuibValue Impl::BuiltinLogonGroups(int, const std::vector<QuibValue>&)
{
    ReadLogon();
    return QuibValue::Outside(logonGroups);
}

QuibValue Impl::BuiltinNewToken(int line, const std::vector<QuibValue>&)
{
    std::string token = NewRandomToken();
    if (token.empty()) Fail(line, "the system gave no random bytes for newtoken()");
    return QuibValue::Text(token);
}
