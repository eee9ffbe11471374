// libcurl for quib-cgi, loaded the first time it is called. The host starts the program once per
// request, and loading libcurl with the TLS, Kerberos, LDAP and SSH libraries it brings costs
// several times as long as running a plain script page; only mail() needs it. These definitions
// take the place of libcurl's own in this program (the linker then leaves libcurl out), and
// forward each call to the library opened on demand. Without libcurl on the host, mail() reports
// that it cannot send and the script shows its mail error section.

#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>

namespace {

struct Curl
{
    void* handle = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
};

template <typename F> bool Find(void* handle, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(handle, name));
    return function != nullptr;
}

// The library, or null when it cannot be loaded whole. The program runs one request in one
// thread, so the first call loads it without a lock.
const Curl* Library()
{
    static Curl curl;
    static bool tried = false;
    if (!tried) {
        tried = true;
        void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (handle && Find(handle, "curl_easy_init", curl.easyInit) &&
            Find(handle, "curl_easy_setopt", curl.easySetopt) && Find(handle, "curl_easy_perform", curl.easyPerform) &&
            Find(handle, "curl_easy_cleanup", curl.easyCleanup) &&
            Find(handle, "curl_easy_strerror", curl.easyStrerror) &&
            Find(handle, "curl_slist_append", curl.slistAppend) && Find(handle, "curl_slist_free_all", curl.slistFreeAll))
            curl.handle = handle;
    }
    return curl.handle ? &curl : nullptr;
}

} // namespace

extern "C" {

CURL* curl_easy_init()
{
    const Curl* curl = Library();
    return curl ? curl->easyInit() : nullptr;
}

// The option's number says the type of its one argument, as libcurl itself reads it.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...)
{
    const Curl* curl = Library();
    if (!curl) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    CURLcode rc;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        rc = curl->easySetopt(handle, option, va_arg(args, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        rc = curl->easySetopt(handle, option, va_arg(args, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        rc = curl->easySetopt(handle, option, va_arg(args, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        rc = curl->easySetopt(handle, option, va_arg(args, curl_off_t));
    else
        rc = curl->easySetopt(handle, option, va_arg(args, void*));
    va_end(args);
    return rc;
}

CURLcode curl_easy_perform(CURL* handle)
{
    const Curl* curl = Library();
    return curl ? curl->easyPerform(handle) : CURLE_FAILED_INIT;
}

void curl_easy_cleanup(CURL* handle)
{
    if (const Curl* curl = Library()) curl->easyCleanup(handle);
}

const char* curl_easy_strerror(CURLcode code)
{
    const Curl* curl = Library();
    return curl ? curl->easyStrerror(code) : "libcurl cannot be loaded";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text)
{
    const Curl* curl = Library();
    return curl ? curl->slistAppend(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list)
{
    if (const Curl* curl = Library()) curl->slistFreeAll(list);
}

} // extern "C"
