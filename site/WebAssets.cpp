#include "site/WebAssets.h"

#include <cstdlib>
#include <string>

#include "platform/core/File.h"
#include "platform/core/Paths.h"

namespace {

bool isSeparator(char c)
{
    return c == ',' || c == ' ' || c == '\t';
}

// Splits one line into two quoted names and two numbers. Commas inside the quotes belong to the
// names, and so do double quotes: file names may hold them and the writer puts names between
// quotes as they are. The numbers never hold a quote, so the second name ends at the line's
// last quote; the first name ends at the last quote that is followed by a comma (blanks
// around it allowed) and the second name's opening quote. Empty fields between commas are
// skipped, as the file always allowed.
bool parseAssetLine(std::string_view line, CString& name, CString& second, int& count, int& orphaned)
{
    size_t open1 = 0;
    while (open1 < line.size() && isSeparator(line[open1]))
        ++open1;
    const size_t last = line.rfind('"');
    if (open1 >= line.size() || line[open1] != '"' || last == std::string_view::npos || last <= open1) return false;

    size_t close1 = std::string_view::npos;
    size_t open2 = 0;
    for (size_t q = line.find('"', open1 + 1); q != std::string_view::npos && q < last; q = line.find('"', q + 1)) {
        size_t next = q + 1;
        bool comma = false;
        while (next < line.size() && isSeparator(line[next]))
            comma |= line[next++] == ',';
        if (comma && next < last && line[next] == '"') {
            close1 = q;
            open2 = next;
        }
    }
    if (close1 == std::string_view::npos) return false;
    name = CString(line.substr(open1 + 1, close1 - open1 - 1));
    second = CString(line.substr(open2 + 1, last - open2 - 1));

    int numbers[2];
    int found = 0;
    size_t pos = last + 1;
    while (found < 2 && pos < line.size()) {
        size_t end = line.find(',', pos);
        if (end == std::string_view::npos) end = line.size();
        const std::string field(line.substr(pos, end - pos));
        pos = end + 1;
        if (field.find_first_not_of(" \t") == std::string::npos) continue;
        numbers[found++] = std::atoi(field.c_str());
    }
    if (found < 2) return false;
    count = numbers[0];
    orphaned = numbers[1];
    return true;
}

} // namespace

CString WebAssetsPath(const CString& webFolder)
{
    return AddTrailingSlash(webFolder) + "webassets.web";
}

CWebAssets::~CWebAssets()
{
    if (m_bWriteBack) Write();
    Clear();
}

BOOL CWebAssets::Read(const CString& path)
{
    m_strPath = path;
    Clear();
    m_bWriteBack = false;

    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        // No list yet: the write at the end creates it. A list that exists but cannot be read
        // is kept as it is.
        m_bWriteBack = !FileExists(path);
        return FALSE;
    }
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) end = bytes.size();
        std::string_view line(bytes.data() + pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;

        CString name, second;
        int count = 0, orphaned = 0;
        if (!parseAssetLine(line, name, second, count, orphaned)) {
            m_told.Tell("Invalid WEBASSETS.WEB file!");
            Clear();
            // The file holds counts that the program cannot read; writing the list back now
            // would replace them with only what this operation adds.
            return FALSE;
        }
        CWebAsset* asset = AddAsset(name, second, count);
        if (orphaned != 0) asset->m_bOrphaned = TRUE;
    }
    m_bWriteBack = true;
    return TRUE;
}

CWebAsset* CWebAssets::Find(const CString& name) const
{
    const auto it = m_map.find(name);
    return it == m_map.end() ? nullptr : it->second.get();
}

CWebAsset* CWebAssets::AddAsset(const CString& name, const char* secondName, int count)
{
    if (CWebAsset* asset = Find(name)) {
        ++asset->m_nCount;
        return asset;
    }
    auto asset = std::make_unique<CWebAsset>();
    asset->m_strName = name;
    asset->m_strSecondName = secondName ? secondName : "";
    asset->m_nCount = count;
    CWebAsset* raw = asset.get();
    m_map.emplace(name, std::move(asset));
    return raw;
}

BOOL CWebAssets::ReleaseAsset(const CString& name)
{
    CWebAsset* asset = Find(name);
    if (!asset) return FALSE;
    if (asset->m_nCount > 0) {
        --asset->m_nCount;
        if (asset->m_nCount == 0) asset->m_bOrphaned = TRUE;
    }
    return TRUE;
}

BOOL CWebAssets::Write()
{
    std::string text;
    for (const auto& [name, asset] : m_map) {
        CString line;
        line.Format("\"%s\",\"%s\",%d,%d\n", asset->m_strName.c_str(), asset->m_strSecondName.c_str(), asset->m_nCount,
                    asset->m_bOrphaned ? 1 : 0);
        text += line.str();
    }
    if (m_strPath.IsEmpty() || !WriteWholeFile(m_strPath, ToCrLf(text))) {
        m_told.Tell("Unable to open WEBASSETS.WEB file for writing");
        return FALSE;
    }
    return TRUE;
}

void CWebAssets::Clear()
{
    m_map.clear();
}
