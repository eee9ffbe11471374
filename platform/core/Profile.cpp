/*
 * Answers INI lookups and edits by loading the file into a CIniDocument and asking that document.
 * Calls that take a file name load it afresh each time and keep nothing between calls, so a caller
 * reading many values loads one document and passes it to GetProfileString. Reads ignore the load
 * result and fall back to the default, while WritePrivateProfileString checks it before it changes
 * the document and saves.
 */
#include "platform/core/Profile.h"

#include <cstdlib>
#include <cstring>

#include "platform/core/IniDocument.h"

namespace {

// Copies a list of names as NUL-separated entries with a final extra NUL, cut to the buffer.
DWORD copyList(const std::vector<CString>& names, char* buffer, DWORD size)
{
    if (!buffer || size == 0) return 0;
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    DWORD pos = 0;
    for (const CString& n : names) {
        const DWORD len = static_cast<DWORD>(n.GetLength());
        // The 2 stands for this name's NUL and the list's final NUL. With size 8, "ab" leaves pos
        // at 3; "cdef" would need 9 bytes, so 3 of its bytes are copied and 6 is returned.
        if (pos + len + 2 > size) {
            // Cut inside this name; the Windows call then returns size - 2. Empty names can
            // already have filled the buffer up to its last byte, so the room left may be none.
            const DWORD room = pos < size - 2 ? size - 2 - pos : 0;
            std::memcpy(buffer + pos, n.c_str(), room);
            buffer[size - 2] = '\0';
            buffer[size - 1] = '\0';
            return size - 2;
        }
        std::memcpy(buffer + pos, n.c_str(), len);
        pos += len;
        buffer[pos++] = '\0';
    }
    // The check above always leaves room for this NUL, which the returned length does not count.
    buffer[pos] = '\0';
    return pos;
}

} // namespace

DWORD GetPrivateProfileString(const char* section, const char* key, const char* def, char* buffer, DWORD size,
                              const char* file)
{
    CIniDocument doc;
    doc.Load(file ? file : "");
    return GetProfileString(doc, section, key, def, buffer, size);
}

DWORD GetProfileString(const CIniDocument& doc, const char* section, const char* key, const char* def, char* buffer,
                       DWORD size)
{
    // A null section wins over whatever key is given.
    if (!section) return copyList(doc.SectionNames(), buffer, size);
    if (!key) return copyList(doc.KeyNames(section), buffer, size);
    if (!buffer || size == 0) return 0;
    CString value;
    if (!doc.GetValue(section, key, value)) value = def ? def : "";
    // Size is at least 1 here, so size - 1 cannot wrap.
    const DWORD n = std::min<DWORD>(static_cast<DWORD>(value.GetLength()), size - 1);
    std::memcpy(buffer, value.c_str(), n);
    buffer[n] = '\0';
    return n;
}

CString GetPrivateProfileCString(const char* section, const char* key, const char* def, const char* file)
{
    CIniDocument doc;
    doc.Load(file ? file : "");
    CString value;
    if (section && key && doc.GetValue(section, key, value)) return value;
    return CString(def);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int def, const char* file)
{
    CIniDocument doc;
    doc.Load(file ? file : "");
    CString value;
    // An empty value gives the default, but text without a leading number gives 0. A negative
    // number wraps: "-1" returns 4294967295.
    if (!section || !key || !doc.GetValue(section, key, value) || value.IsEmpty()) return static_cast<UINT>(def);
    return static_cast<UINT>(std::strtol(value.c_str(), nullptr, 10));
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file)
{
    if (!file || !*file) return FALSE;
    CIniDocument doc;
    const auto loaded = doc.Load(file);
    // Never write back what could not be read: that would lose the rest of the file.
    if (loaded == CIniDocument::LoadResult::Unreadable) return FALSE;
    if (!section) return FALSE;
    if (!key) {
        // Nothing to delete counts as success, and returning before Save leaves the missing file
        // uncreated.
        if (loaded == CIniDocument::LoadResult::Missing) return TRUE;
        doc.DeleteSection(section);
    } else if (!value) {
        if (loaded == CIniDocument::LoadResult::Missing) return TRUE;
        doc.DeleteKey(section, key);
    } else {
        doc.SetValue(section, key, value);
    }
    return doc.Save() ? TRUE : FALSE;
}

std::vector<CString> GetProfileSectionNames(const char* file)
{
    CIniDocument doc;
    doc.Load(file ? file : "");
    return doc.SectionNames();
}

std::vector<CString> GetProfileKeyNames(const char* section, const char* file)
{
    CIniDocument doc;
    doc.Load(file ? file : "");
    return doc.KeyNames(section);
}
