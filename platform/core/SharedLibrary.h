#pragma once
// A shared library opened the first time one of its functions is needed, not by the dynamic loader
// at start. libcurl and libgd each bring a chain of twenty and more libraries (TLS, Kerberos, LDAP;
// the AVIF and HEIF codecs) that the loader would otherwise open and bind before the first window.
// The program's own definitions of such a library's functions (CurlOnDemand.cpp, GdOnDemand.cpp)
// stand in for the library's at link time and forward each call to the function found here; when
// the library cannot be opened, they answer as the library answers a failure, and the operation
// that needed it reports Problem().

#include <mutex>
#include <string>
#include <utility>

class CSharedLibrary
{
public:
    // `fileName` as the dynamic loader looks it up ("libcurl.so.4") or a path.
    explicit CSharedLibrary(std::string fileName);
    CSharedLibrary(const CSharedLibrary&) = delete;
    CSharedLibrary& operator=(const CSharedLibrary&) = delete;

    // Opens the library on the first call (from any thread; later calls only answer). A library
    // that could not be opened is not tried again until the program starts anew.
    bool Load();
    // The function or variable `name` of the library, opening it first; null when the library
    // cannot be opened or has no such name.
    void* Symbol(const char* name);
    template <typename F> F Function(const char* name) { return reinterpret_cast<F>(Symbol(name)); }
    // Why the library cannot be opened, in the dynamic loader's words, opening it first if nobody
    // has ("" when it is open).
    std::string Problem();
    // `failure` (what could not be done, say "libcurl could not start"), followed by Problem() in
    // brackets when that is the reason.
    std::string Explain(const std::string& failure);
    const std::string& FileName() const { return m_fileName; }
    // Before the first Load() only: a test names a library that is not there, to see the
    // operations that need it fail cleanly.
    void UseFile(std::string fileName) { m_fileName = std::move(fileName); }

private:
    std::string m_fileName;
    std::once_flag m_once;
    void* m_handle = nullptr;
    std::string m_problem;
};

// The library's own function `name`, typed as the library's header declares it (null when it
// cannot be had). A forwarder keeps it in a static: `static const auto real = TW_LIBRARY_FUNCTION(...)`.
#define TW_LIBRARY_FUNCTION(library, name) (library).Function<decltype(&name)>(#name)
