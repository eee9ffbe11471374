/*
 * Defines libcurl's functions under their own names, so that callers written against curl.h reach
 * the wrappers here, which forward to the real library opened at run time. Each wrapper asks the
 * one shared library object for its function on its first call and keeps the answer in a static.
 * When the function cannot be had, the wrapper answers with a failure value of its return type, or
 * does nothing when it returns void. Callers therefore need no check of their own beyond the usual
 * libcurl results.
 */
#include "platform/net/CurlOnDemand.h"

#include <curl/curl.h>

#include <cstdarg>

CSharedLibrary& CurlLibrary()
{
    // Static inside the function, so it is constructed once, on the first call, and every wrapper
    // looks its function up in the same library.
    static CSharedLibrary library("libcurl.so.4");
    return library;
}

// libcurl declares its option and information arguments as enums before the "...", which clang
// warns may be promoted; both compilers' va_start read the arguments that follow all the same.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wvarargs"
#endif

extern "C" {

CURLcode curl_global_init(long flags)
{
    // A null answer is kept as well: a lookup that failed is not tried again while the program
    // runs.
    static const auto real = TW_LIBRARY_FUNCTION(CurlLibrary(), curl_global_init);
    return real ? real(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init()
{
    static const auto real = TW_LIBRARY_FUNCTION(CurlLibrary(), curl_easy_init);
    return real ? real() : nullptr;
}

// The option's number says the type of its one argument, as libcurl itself reads it.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...)
{
    static const auto real = TW_LIBRARY_FUNCTION(CurlLibrary(), curl_easy_setopt);
    // Leaves before va_start, so no va_end is owed on this path.
    if (!real) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    CURLcode rc;
    // The type bases lie 10000 apart and are tested in ascending order: CURLOPT_TIMEOUT (13) is
    // read as a long, CURLOPT_URL (10002) as a pointer, CURLOPT_WRITEFUNCTION (20011) as a
    // function pointer and CURLOPT_INFILESIZE_LARGE (30115) as a curl_off_t. Callers must pass
    // exactly that type, so a number for a long option needs to be a long, not an int.
    if (option < CURLOPTTYPE_OBJECTPOINT)
        rc = real(handle, option, va_arg(args, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        rc = real(handle, option, va_arg(args, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        rc = real(handle, option, va_arg(args, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        rc = real(handle, option, va_arg(args, curl_off_t));
    else
        rc = real(handle, option, va_arg(args, void*));
    va_end(args);
    return rc;
}

// Every piece of information is written through the one pointer that follows.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...)
{
    static const auto real = TW_LIBRARY_FUNCTION(CurlLibrary(), curl_easy_getinfo);
    if (!real) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    const CURLcode rc = real(handle, info, va_arg(args, void*));
    va_end(args);
    return rc;
}

CURLcode curl_easy_perform(CURL* handle)
{
    static const auto real = TW_LIBRARY_FUNCTION(CurlLibrary(), curl_easy_perform);
    return real ? real(handle) : CURLE_FAILED_INIT;
}

void curl_easy_reset(CURL* handle)
{
    static const auto real = TW_LIBRARY_FUNCTION(CurlLibrary(), curl_easy_reset);
    if (real) real(handle);
}

void curl_easy_cleanup(CURL* handle)
{
    static const auto real = TW_LIBRARY_FUNCTION(CurlLibrary(), curl_easy_cleanup);
    // Without the library curl_easy_init gave out no handle, so there is nothing to release.
    if (real) real(handle);
}

const char* curl_easy_strerror(CURLcode code)
{
    static const auto real = TW_LIBRARY_FUNCTION(CurlLibrary(), curl_easy_strerror);
    // Gives a readable reason for the CURLE_FAILED_INIT that the wrappers above return, whatever
    // code is passed.
    return real ? real(code) : "libcurl cannot be loaded";
}

char* curl_easy_escape(CURL* handle, const char* text, int length)
{
    static const auto real = TW_LIBRARY_FUNCTION(CurlLibrary(), curl_easy_escape);
    // The text belongs to the caller and goes back through curl_free, which reaches the same
    // library that allocated it.
    return real ? real(handle, text, length) : nullptr;
}

void curl_free(void* memory)
{
    static const auto real = TW_LIBRARY_FUNCTION(CurlLibrary(), curl_free);
    if (real) real(memory);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text)
{
    static const auto real = TW_LIBRARY_FUNCTION(CurlLibrary(), curl_slist_append);
    return real ? real(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list)
{
    static const auto real = TW_LIBRARY_FUNCTION(CurlLibrary(), curl_slist_free_all);
    if (real) real(list);
}

CURLM* curl_multi_init()
{
    static const auto real = TW_LIBRARY_FUNCTION(CurlLibrary(), curl_multi_init);
    return real ? real() : nullptr;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* handle)
{
    static const auto real = TW_LIBRARY_FUNCTION(CurlLibrary(), curl_multi_add_handle);
    // Fits the null that curl_multi_init returns when its function is missing.
    return real ? real(multi, handle) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* handle)
{
    static const auto real = TW_LIBRARY_FUNCTION(CurlLibrary(), curl_multi_remove_handle);
    return real ? real(multi, handle) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running)
{
    static const auto real = TW_LIBRARY_FUNCTION(CurlLibrary(), curl_multi_perform);
    // On the failure path `running` is not written, so check the result before reading it.
    return real ? real(multi, running) : CURLM_BAD_HANDLE;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left)
{
    static const auto real = TW_LIBRARY_FUNCTION(CurlLibrary(), curl_multi_info_read);
    return real ? real(multi, left) : nullptr;
}

CURLMcode curl_multi_fdset(CURLM* multi, fd_set* reads, fd_set* writes, fd_set* errors, int* highest)
{
    static const auto real = TW_LIBRARY_FUNCTION(CurlLibrary(), curl_multi_fdset);
    return real ? real(multi, reads, writes, errors, highest) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_timeout(CURLM* multi, long* milliseconds)
{
    static const auto real = TW_LIBRARY_FUNCTION(CurlLibrary(), curl_multi_timeout);
    return real ? real(multi, milliseconds) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int extraCount, int timeoutMs, int* ready)
{
    static const auto real = TW_LIBRARY_FUNCTION(CurlLibrary(), curl_multi_poll);
    // Without the function this returns at once instead of waiting up to `timeoutMs`, so a polling
    // loop must stop on an error result.
    return real ? real(multi, extra, extraCount, timeoutMs, ready) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_cleanup(CURLM* multi)
{
    static const auto real = TW_LIBRARY_FUNCTION(CurlLibrary(), curl_multi_cleanup);
    return real ? real(multi) : CURLM_BAD_HANDLE;
}

} // extern "C"
