#pragma once
// What was last sent to the target: one entry per file with its size and SHA-256, and the
// target it went to. During a publish the file is a journal: each change is appended as one
// line (a later line about a file outweighs an earlier one), so recording a file costs one
// short write however large the web is; at the end the file is rewritten whole, one line a
// file. A cancel or a failure therefore leaves exactly what is on the target, and the next
// publish sends the rest.
//
// Lines after the header and the target:
//   "<size> <sha256> <path>"  the file is on the target with this content
//   "- <path>"                the file is not (or no longer known to be) on the target
//   "P <path>"                a temporary copy of the file may have been left on the target
//   "C <path>"                no temporary copy of the file is left on the target

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/CString.h"

class CPublishManifest
{
public:
    struct Entry
    {
        long long size = 0;
        std::string sha256;
    };

    CPublishManifest() = default;
    ~CPublishManifest();
    CPublishManifest(const CPublishManifest&) = delete;
    CPublishManifest& operator=(const CPublishManifest&) = delete;

    // Reads the manifest of the web. A manifest written for another target (or none, or an
    // unreadable one) gives an empty list: everything is sent again. A last line cut short by
    // a crash is left out; any other damage drops the whole list.
    void Load(const CString& webFolder, const CString& targetText);
    // Writes the whole manifest atomically; false with a reason when it cannot be written.
    bool Save(CString* error = nullptr);

    // Starts the journal: the manifest is written whole once, then changes are appended.
    bool BeginJournal(CString* error = nullptr);
    // Appends the changes made since the last call in one write (without waiting for the disk:
    // a line lost in a power cut only sends its file again).
    bool FlushJournal(CString* error = nullptr);
    // Rewrites the manifest whole and ends the journal.
    bool EndJournal(CString* error = nullptr);

    // True when the file (path relative to the web) was sent with this size and checksum.
    bool IsUnchanged(const CString& relativePath, long long size, const std::string& sha256) const;
    // The changes; in a journal they are appended at the next FlushJournal.
    void Record(const CString& relativePath, long long size, const std::string& sha256);
    void Forget(const CString& relativePath);
    void MarkPartLeft(const CString& relativePath);
    void ClearPartLeft(const CString& relativePath);

    const std::map<CString, Entry>& Entries() const { return m_entries; }
    // Files whose temporary copy may still be on the target.
    const std::set<CString>& PartsLeft() const { return m_parts; }
    CString Path() const { return m_path; }

private:
    std::string WholeText() const;

    CString m_path;
    CString m_target;
    std::map<CString, Entry> m_entries;
    std::set<CString> m_parts;
    std::string m_unwritten; // journal lines not yet appended
    int m_journal = -1;      // the manifest, open for appending, while a journal runs
};
