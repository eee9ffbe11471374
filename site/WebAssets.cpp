#include "site/WebAssets.h"

#include <cstdlib>
#include <string>

#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"

namespace {

// Reads the fields of one line: two quoted names, then two numbers. Commas inside the quotes
// belong to the names; empty fields between commas are skipped, as the file always allowed.
class FieldReader
{
public:
    explicit FieldReader(std::string_view line) : m_s(line) {}

    bool Quoted(CString& out)
    {
        SkipSeparators();
        if (m_pos >= m_s.size() || m_s[m_pos] != '"') return false;
        const size_t close = m_s.find('"', m_pos + 1);
        if (close == std::string_view::npos) return false;
        out = CString(m_s.substr(m_pos + 1, close - m_pos - 1));
        m_pos = close + 1;
        return true;
    }

    bool Number(int& out)
    {
        SkipSeparators();
        if (m_pos >= m_s.size()) return false;
        size_t end = m_s.find(',', m_pos);
        if (end == std::string_view::npos) end = m_s.size();
        out = std::atoi(std::string(m_s.substr(m_pos, end - m_pos)).c_str());
        m_pos = end;
        return true;
    }

private:
    void SkipSeparators()
    {
        while (m_pos < m_s.size() && (m_s[m_pos] == ',' || m_s[m_pos] == ' ' || m_s[m_pos] == '\t')) ++m_pos;
    }

    std::string_view m_s;
    size_t m_pos = 0;
};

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

        FieldReader f(line);
        CString name, second;
        int count = 0, orphaned = 0;
        if (!f.Quoted(name) || !f.Quoted(second) || !f.Number(count) || !f.Number(orphaned)) {
            AfxMessageBox("Invalid WEBASSETS.WEB file!", MB_OK);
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
        line.Format("\"%s\",\"%s\",%d,%d\n", asset->m_strName.c_str(), asset->m_strSecondName.c_str(),
                    asset->m_nCount, asset->m_bOrphaned ? 1 : 0);
        text += line.str();
    }
    if (m_strPath.IsEmpty() || !WriteWholeFile(m_strPath, ToCrLf(text))) {
        AfxMessageBox("Unable to open WEBASSETS.WEB file for writing", MB_OK);
        return FALSE;
    }
    return TRUE;
}

void CWebAssets::Clear()
{
    m_map.clear();
}
