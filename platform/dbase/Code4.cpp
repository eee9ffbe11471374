/*
 * Owns the tables opened through one library object and keeps the reason for its last failure. A
 * table enters through adopt and leaves through close, which flushes it before destroying it;
 * closeAll and the destructor go through the same path. Flushing or closing several tables carries
 * on past a failure and returns the first negative result. Failures recorded through error are
 * later turned into readable text by errorText.
 */
#include "platform/dbase/Code4.h"

#include "platform/dbase/Data4.h"
#include "platform/dbase/DbaseCodes.h"
#include "platform/dbase/TableFileLock.h"

// Defined here because the header only declares Data4, and the vector of owning pointers needs the
// full type.
Code4::Code4() = default;

Code4::~Code4()
{
    // The result is dropped, so a caller that must know about a failed flush has to call closeAll
    // itself first.
    closeAll();
}

int Code4::init()
{
    errorCode = 0;
    errOpen = 1;
    errFieldName = 1;
    safety = 1;
    autoOpen = 1;
    lockHeld = 0;
    lockWait = kTableLockWaitMs;
    m_detail.clear();
    m_detailCode = 0;
    return 0;
}

int Code4::initUndo()
{
    // init wipes any error recorded while closing, so rc is the only trace of a failure.
    int rc = closeAll();
    init();
    return rc;
}

int Code4::flushAll()
{
    int rc = 0;
    for (auto& t : m_tables) {
        int r = t->flush();
        if (r < 0 && rc == 0) rc = r;
    }
    return rc;
}

int Code4::closeAll()
{
    int rc = 0;
    // close removes the table even when its flush fails, so the loop always ends.
    while (!m_tables.empty()) {
        int r = close(m_tables.back().get());
        if (r < 0 && rc == 0) rc = r;
    }
    return rc;
}

int Code4::error(int code, const std::string& detail)
{
    errorCode = code;
    m_detail = detail;
    // Kept apart from errorCode, which is public and can be changed without touching the detail.
    m_detailCode = code;
    return code;
}

CString Code4::errorText(int code) const
{
    const char* text = nullptr;
    switch (code) {
    case 0: text = "No error"; break;
    case 3: text = "End of file"; break;
    case 4: text = "Beginning of file"; break;
    case 5: text = "Record does not exist"; break;
    case 20:
    case 25: text = "Unique key already in the index"; break;
    case 70: text = "The table could not be opened"; break;
    case -10: text = "Closing a file"; break;
    case -20: text = "Creating a file"; break;
    case -50: text = "The table is in use by another program"; break;
    case -60: text = "Opening a file"; break;
    case -100: text = "Reading a file"; break;
    case -110: text = "Removing a file"; break;
    case -120: text = "Renaming a file"; break;
    case -130: text = "Positioning in a file"; break;
    case -150: text = "Writing to a file"; break;
    case -200: text = "File is not a valid table"; break;
    case -210: text = "Unknown field name"; break;
    case -220: text = "Unrecognized field type or width"; break;
    case -230: text = "Record length is too large"; break;
    case -240: text = "Appending a record"; break;
    case -300: text = "Record number out of range"; break;
    case -310: text = "Index file is not valid"; break;
    case -330: text = "Tag name not found"; break;
    case -340: text = "Unique key error"; break;
    case -350: text = "Invalid tag information"; break;
    case -400: text = "Invalid expression"; break;
    case -440: text = "Value does not fit its field"; break;
    case -450: text = "Memo file is not valid"; break;
    case -910: text = "Unexpected information"; break;
    case -920: text = "Out of memory"; break;
    case -930: text = "Invalid parameter"; break;
    case -935: text = "Missing table or field"; break;
    default: break;
    }
    CString result;
    if (text)
        result = text;
    else
        result.Format("Table library error %d", code);
    // After error(-310, "bad page"), code -310 gives "Index file is not valid: bad page", while
    // -60 gives just "Opening a file".
    if (code == m_detailCode && !m_detail.empty()) result += CString(": ") + CString(m_detail);
    return result;
}

Data4* Code4::adopt(std::unique_ptr<Data4> table)
{
    m_tables.push_back(std::move(table));
    // The pointer stays good as the vector grows, because only the owning pointers move; it ends
    // with close.
    return m_tables.back().get();
}

int Code4::close(Data4* table)
{
    for (auto it = m_tables.begin(); it != m_tables.end(); ++it) {
        if (it->get() == table) {
            // The flush must come before the erase, which destroys the table and invalidates the
            // iterator.
            int rc = table->flush();
            m_tables.erase(it);
            return rc;
        }
    }
    return error(e4parm, "the table is not open on this library object");
}
