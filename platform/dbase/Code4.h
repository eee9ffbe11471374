#pragma once
// The library object: settings, the last error and the tables opened through it.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/CString.h"
#include "platform/dbase/TableFileLock.h"

class Data4;

class Code4
{
public:
    Code4();
    ~Code4();
    Code4(const Code4&) = delete;
    Code4& operator=(const Code4&) = delete;

    // Back to the first settings (closing nothing); initUndo closes every table.
    int init();
    int initUndo();
    int flushAll();
    int closeAll();

    // Error code: negative after a failure; a positive condition (r4noOpen) when a failed open
    // was not to be reported.
    int errorCode = 0;
    int errOpen = 1;      // 0: a failed open reports nothing
    int errFieldName = 1; // 0: looking up a missing field reports nothing
    int safety = 1;       // 0: a create replaces an existing table
    int autoOpen = 1;     // open the structural index with the table (a create always makes it)
    // Every change of a table happens under an exclusive lock on its file, so that another
    // program changing it at the same time (the server scripts) waits rather than writes over
    // it. 1: the caller holds that lock on each table it changes through this object, and the
    // library takes none of its own (a second lock on another descriptor would wait for it).
    int lockHeld = 0;
    int lockWait = kTableLockWaitMs; // milliseconds a change waits for another program's lock before it fails (e4lock)

    // Sets the error code and a reason (kept for errorText).
    int error(int code, const std::string& detail);
    // A readable text for a code; with the last failure's reason when it is that code.
    CString errorText(int code) const;
    const std::string& lastDetail() const { return m_detail; }

    // Used by the table functions.
    Data4* adopt(std::unique_ptr<Data4> table);
    int close(Data4* table);
    const std::vector<std::unique_ptr<Data4>>& tables() const { return m_tables; }

private:
    std::vector<std::unique_ptr<Data4>> m_tables;
    std::string m_detail;
    int m_detailCode = 0;
};
