/*
 * Tracks which files a publish target holds, in memory and in a text file that doubles as a
 * journal. Load replays the file's lines into the members; Record, Forget and the two part marks
 * change the members at once and queue a line each in m_unwritten. BeginJournal rewrites the file
 * and opens it, FlushJournal appends the queue, and EndJournal rewrites the file from the members.
 * Load has to come first, since it sets the path and target the rewrites use.
 */
#include "platform/publish/PublishManifest.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/publish/PublishFiles.h"

namespace {

const char kHeader[] = "TRADEWYN PUBLISH MANIFEST 1";
const char kTargetKey[] = "TARGET=";

bool IsHex64(const std::string& s)
{
    // Capital digits are refused: IsUnchanged compares digests as plain text, so another spelling
    // of the same digest would count as a changed file.
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string EntryLine(const CString& path, long long size, const std::string& sha256)
{
    return std::to_string(size) + ' ' + sha256 + ' ' + path.str() + "\r\n";
}

std::string MarkLine(char mark, const CString& path)
{
    return std::string(1, mark) + ' ' + path.str() + "\r\n";
}

} // namespace

CPublishManifest::~CPublishManifest()
{
    if (m_journal >= 0) ::close(m_journal);
}

void CPublishManifest::Load(const CString& webFolder, const CString& targetText)
{
    m_path = ResolveForCreate(JoinPath(AddTrailingSlash(webFolder), kPublishManifestName));
    m_target = targetText;
    m_entries.clear();
    m_parts.clear();
    m_unwritten.clear();
    std::string bytes;
    if (!ReadWholeFile(m_path, bytes)) return;
    // A line is complete only with its line end: the journal's last append may have been cut.
    const std::size_t lastEnd = bytes.rfind('\n');
    bytes.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
    const std::string text = FromCrLf(bytes);
    // Filled aside and moved into the members only after the last line, so each early return below
    // leaves the manifest empty rather than half read.
    std::map<CString, Entry> entries;
    std::set<CString> parts;
    std::size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (lineNo == 1) {
            if (line != kHeader) return;
            continue;
        }
        if (lineNo == 2) {
            if (line.rfind(kTargetKey, 0) != 0 || CString(line.substr(sizeof kTargetKey - 1)) != targetText) return;
            continue;
        }
        if (line.empty()) continue;
        // An entry with a one-digit size also has a blank in second place, but it starts with a
        // digit, so it can't be taken for a mark.
        if (line.size() > 2 && line[1] == ' ' && (line[0] == '-' || line[0] == 'P' || line[0] == 'C')) {
            const CString path(line.substr(2));
            // A name that leads out of the published folder was never sent by this program:
            // nothing is ever removed or cleared there on its word.
            if (!IsSafePublishPath(path)) continue;
            if (line[0] == '-')
                entries.erase(path);
            else if (line[0] == 'P')
                parts.insert(path);
            else
                parts.erase(path);
            continue;
        }
        // "<size> <sha256> <path>": the path last, since it may hold blanks.
        const std::size_t s1 = line.find(' ');
        // In "120 <64 digits> my page.htm" s1 is 3 and s2 is 68, so the path starts at 69 and
        // keeps its blank. A malformed line drops the whole list, while an unsafe path skips just
        // its own line.
        if (s1 == std::string::npos) return;
        const std::size_t s2 = line.find(' ', s1 + 1);
        if (s2 == std::string::npos || s2 + 1 >= line.size()) return;
        char* stop = nullptr;
        const long long size = std::strtoll(line.c_str(), &stop, 10);
        Entry e;
        e.sha256 = line.substr(s1 + 1, s2 - s1 - 1);
        if (stop != line.c_str() + s1 || size < 0 || !IsHex64(e.sha256)) return;
        e.size = size;
        const CString path(line.substr(s2 + 1));
        if (!IsSafePublishPath(path)) continue;
        entries[path] = e;
        // The copy was renamed into place.
        parts.erase(path);
    }
    if (lineNo >= 2) {
        m_entries = std::move(entries);
        m_parts = std::move(parts);
    }
}

std::string CPublishManifest::WholeText() const
{
    std::string text = std::string(kHeader) + "\r\n" + kTargetKey + m_target.str() + "\r\n";
    for (const auto& [path, e] : m_entries)
        text += EntryLine(path, e.size, e.sha256);
    // These must follow the entries: on replay an entry line clears the part mark of its path, so
    // a "P" line written before it would be lost.
    for (const CString& path : m_parts)
        text += MarkLine('P', path);
    return text;
}

bool CPublishManifest::Save(CString* error)
{
    // The whole text is built from the members, which already hold the queued changes; appending
    // them afterwards would only repeat them.
    m_unwritten.clear();
    return WriteWholeFile(m_path, WholeText(), error);
}

bool CPublishManifest::BeginJournal(CString* error)
{
    // Written whole first: a manifest of another target, a damaged one or a cut last line
    // must not stay in front of the lines that follow.
    if (!Save(error)) return false;
    if (m_journal >= 0) ::close(m_journal);
    // There is no O_CREAT: the file exists because Save has just written it. O_APPEND puts each
    // write behind the lines already there.
    m_journal = ::open(FsPath(m_path).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (m_journal < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    return true;
}

bool CPublishManifest::FlushJournal(CString* error)
{
    if (m_journal < 0) {
        if (error) *error = "the manifest is not open";
        return false;
    }
    // A write may take only part of the queue, so the loop goes on from the first byte not yet
    // accepted. After a failure further flushes are refused, but EndJournal can still write
    // everything from the members.
    std::size_t done = 0;
    while (done < m_unwritten.size()) {
        const ssize_t n = ::write(m_journal, m_unwritten.data() + done, m_unwritten.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (error) *error = std::strerror(n < 0 ? errno : ENOSPC);
            // What was not appended must not be taken for appended: end the journal here.
            ::close(m_journal);
            m_journal = -1;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    m_unwritten.clear();
    return true;
}

bool CPublishManifest::EndJournal(CString* error)
{
    // Lines still queued need no flush here, since Save writes the state they led to.
    if (m_journal >= 0) {
        ::close(m_journal);
        m_journal = -1;
    }
    return Save(error);
}

bool CPublishManifest::IsUnchanged(const CString& relativePath, long long size, const std::string& sha256) const
{
    const auto it = m_entries.find(relativePath);
    return it != m_entries.end() && it->second.size == size && it->second.sha256 == sha256;
}

void CPublishManifest::Record(const CString& relativePath, long long size, const std::string& sha256)
{
    // One line covers both changes, because Load also clears the part mark when it meets an entry;
    // no "C" line is needed.
    m_entries[relativePath] = Entry{size, sha256};
    m_parts.erase(relativePath);
    m_unwritten += EntryLine(relativePath, size, sha256);
}

void CPublishManifest::Forget(const CString& relativePath)
{
    m_entries.erase(relativePath);
    m_unwritten += MarkLine('-', relativePath);
}

void CPublishManifest::MarkPartLeft(const CString& relativePath)
{
    // The entry stays: a leftover temporary copy says nothing against the live file beside it.
    m_parts.insert(relativePath);
    m_unwritten += MarkLine('P', relativePath);
}

void CPublishManifest::ClearPartLeft(const CString& relativePath)
{
    m_parts.erase(relativePath);
    m_unwritten += MarkLine('C', relativePath);
}
