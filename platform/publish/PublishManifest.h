#pragma once
// What was last sent to the target: one entry per file with its size and SHA-256, and the
// target it went to. It is rewritten after every file that arrived, so after a cancel or a
// failure it describes exactly what is on the target and the next publish sends the rest.

#include <map>
#include <string>

#include "platform/core/CString.h"

class CPublishManifest
{
public:
    struct Entry
    {
        long long size = 0;
        std::string sha256;
    };

    // Reads the manifest of the web. A manifest written for another target (or none, or an
    // unreadable one) gives an empty list: everything is sent again.
    void Load(const CString& webFolder, const CString& targetText);
    // Writes the whole manifest atomically; false with a reason when it cannot be written.
    bool Save(CString* error = nullptr) const;

    // True when the file (path relative to the web) was sent with this size and checksum.
    bool IsUnchanged(const CString& relativePath, long long size, const std::string& sha256) const;
    void Record(const CString& relativePath, long long size, const std::string& sha256);

    const std::map<CString, Entry>& Entries() const { return m_entries; }
    CString Path() const { return m_path; }

private:
    CString m_path;
    CString m_target;
    std::map<CString, Entry> m_entries;
};
