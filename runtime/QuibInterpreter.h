#pragma once
// Runs a read script: its global statements, then main(). Variables are global (a function's
// parameters are its own); a name never assigned reads as the empty text. Request parameters and
// table values enter as outside texts, which are escaped wherever they are printed into a page.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/CodePage.h"
#include "runtime/QuibScript.h"
#include "runtime/QuibTables.h"
#include "runtime/QuibValue.h"

struct SectionTable;

struct QuibLimits
{
    int maxMilliseconds = 10000; // run time of one request, in processor time (QuibRunClock)
    // How long one table operation waits for another writer: inside the run time, so that a
    // request that finds its table busy gets the table's own error (SQLCODE, the script's error
    // section) rather than being cut off for running too long; and long enough for a burst of
    // fifty submits to one table, each written in turn by a program of its own on a busy host.
    int lockWaitMs = 8000;
    long maxSteps = 20000000;           // statements and expressions evaluated
    long maxLoopIterations = 1000000;   // passes through while bodies, all loops together
    size_t maxOutput = 8 * 1024 * 1024; // bytes of the page
    int maxDepth = 100;                 // nested function calls
    // Statements and expressions being evaluated at once, all calls together: a deep call of a
    // long expression takes the stack of each of its levels.
    int maxNesting = 4000;
    // Bytes of text the script holds at once: its variables, and the values it is still working
    // with (the left side of an operator, the arguments of a call).
    size_t maxHeld = 64 * 1024 * 1024;
    int maxTempFiles = 32;                  // files made with tmpnam()
    int maxOpenFiles = 8;                   // files open at once
    size_t maxFileBytes = 32 * 1024 * 1024; // bytes written to them, all together
    int maxSectionFiles = 32;               // files whose sections the script prints
    size_t maxRows = 100000;                // rows of all searches of a request together
};

// Sends one message; the window-free runtime gets it from its host (SMTP in the real ones).
class QuibMailer
{
public:
    virtual ~QuibMailer() = default;
    // 0 when sent; otherwise the reason in `error`.
    virtual int Send(const std::string& webFolder, const std::string& body, const std::string& to,
                     const std::string& subject, const std::string& cc, const std::string& from,
                     std::string& error) = 0;
};

struct QuibContext
{
    std::string webFolder;    // the folder of the page, config.ini, err.html and the tables' data folder
    std::string sectionsFile; // the page whose tagged sections printtag prints (a path)
    QuibLimits limits;
    QuibMailer* mailer = nullptr;
    std::string tempFolder;   // where tmpnam() makes files (empty: TMPDIR or /tmp)
    std::string cookieHeader; // the request's Cookie header, which cookie() reads
    bool https = false;       // the request came over HTTPS: the cookies a script sets say Secure
    PageCharset charset = PageCharset::Windows1252; // of the page's text, its form input and its tables
};

class QuibInterpreter
{
public:
    QuibInterpreter(const QuibProgram& program, QuibContext context);
    ~QuibInterpreter();

    void SetVariable(const std::string& name, QuibValue value);
    // Runs the globals, then main(). False with the error (file and line) when the script failed
    // or hit a limit; the page made so far stays in Output().
    bool Run(QuibError& error);
    const std::string& Output() const;
    // Headers the script added to its answer (Set-Cookie lines), in order.
    const std::vector<std::pair<std::string, std::string>>& Headers() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// Replaces each *(NAME) and *%28NAME%29 of a section's text by lookup(NAME); `escape` makes the
// values HTML-safe.
std::string FillSection(std::string_view text, const std::function<std::string(const std::string&)>& lookup,
                        bool escape);
