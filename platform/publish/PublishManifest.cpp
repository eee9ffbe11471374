#include "platform/publish/PublishManifest.h"

#include <cstdlib>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/publish/PublishFiles.h"

namespace {

const char kHeader[] = "TRADEWYN PUBLISH MANIFEST 1";
const char kTargetKey[] = "TARGET=";

bool IsHex64(const std::string& s)
{
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

} // namespace

void CPublishManifest::Load(const CString& webFolder, const CString& targetText)
{
    m_path = ResolveForCreate(JoinPath(AddTrailingSlash(webFolder), kPublishManifestName));
    m_target = targetText;
    m_entries.clear();
    std::string bytes;
    if (!ReadWholeFile(m_path, bytes)) return;
    const std::string text = FromCrLf(bytes);
    std::map<CString, Entry> entries;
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
        // "<size> <sha256> <path>": the path last, since it may hold blanks.
        const std::size_t s1 = line.find(' ');
        if (s1 == std::string::npos) return;
        const std::size_t s2 = line.find(' ', s1 + 1);
        if (s2 == std::string::npos || s2 + 1 >= line.size()) return;
        char* stop = nullptr;
        const long long size = std::strtoll(line.c_str(), &stop, 10);
        Entry e;
        e.sha256 = line.substr(s1 + 1, s2 - s1 - 1);
        if (stop != line.c_str() + s1 || size < 0 || !IsHex64(e.sha256)) return;
        e.size = size;
        entries[CString(line.substr(s2 + 1))] = e;
    }
    if (lineNo >= 2) m_entries = std::move(entries);
}

bool CPublishManifest::Save(CString* error) const
{
    std::string text = std::string(kHeader) + "\n" + kTargetKey + m_target.str() + "\n";
    for (const auto& [path, e] : m_entries) {
        text += std::to_string(e.size);
        text += ' ';
        text += e.sha256;
        text += ' ';
        text += path.str();
        text += '\n';
    }
    return WriteWholeFile(m_path, ToCrLf(text), error);
}

bool CPublishManifest::IsUnchanged(const CString& relativePath, long long size, const std::string& sha256) const
{
    const auto it = m_entries.find(relativePath);
    return it != m_entries.end() && it->second.size == size && it->second.sha256 == sha256;
}

void CPublishManifest::Record(const CString& relativePath, long long size, const std::string& sha256)
{
    m_entries[relativePath] = Entry{size, sha256};
}
