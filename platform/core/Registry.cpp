/*
 * Keeps registry-style keys and values in one INI file per root. Each operation loads the root's
 * whole file into a CIniDocument, looks up or edits sections there, and a change is written back
 * with Save, so nothing parsed is held between calls. A CRegKey carries just a root, a normalized
 * path and an open flag; its value methods and RecurseDeleteKey need a successful Open or Create
 * first, or they return ERROR_INVALID_HANDLE.
 */
#include "platform/core/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/IniDocument.h"
#include "platform/core/Paths.h"

// Each root is one file; a key is a section named by its path ("Software\Corvallen Software\..."),
// a value a line "name=sz:text" or "name=dword:0000002a". The default value is named "@".
// Text is escaped (\\, control bytes and a blank at either end as \xNN) so that the INI reader's
// trimming and quote stripping never change it.

CString UserConfigFolder()
{
    CString base;
    // An empty variable counts as unset, here and for HOME, so the folder never ends up relative
    // to nothing.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        base = PathFromFs(xdg);
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = JoinPath(PathFromFs(home), ".config");
    } else {
        base = "/tmp";
    }
    const CString folder = AddTrailingSlash(JoinPath(base, "tradewyn"));
    CreateFolder(folder);
    return folder;
}

namespace {

CString rootFile(HKEY_ROOT root)
{
    return UserConfigFolder() + (root == HKEY_ROOT::LocalMachine ? "HKEY_LOCAL_MACHINE.reg" : "HKEY_CURRENT_USER.reg");
}

// Brings a path to the form used in section names. The outer blanks go first, since they could
// hide a closing separator: "/Software/Foo/ " becomes "Software\Foo". Doubled separators inside
// the path stay.
CString normalizeKey(const char* path)
{
    CString p(path);
    p.Replace('/', '\\');
    p.Trim();
    p.TrimLeft('\\');
    p.TrimRight('\\');
    return p;
}

// As a name, " a=b" becomes "\x20a\x3db"; as a value the "=" stays, because there it no longer
// separates anything. Bytes from 0x80 up pass through unchanged.
CString escape(const CString& text, bool isName)
{
    CString out;
    const int n = text.GetLength();
    for (int i = 0; i < n; ++i) {
        // Where char is signed, a byte above 0x7F would be negative without the cast and pass for
        // a control byte below.
        const auto c = static_cast<unsigned char>(text[i]);
        const bool edgeBlank = (c == ' ' || c == '\t') && (i == 0 || i == n - 1);
        const bool nameSpecial = isName && (c == '=' || (i == 0 && (c == '[' || c == ';')));
        if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c == 0x7F || edgeBlank || nameSpecial) {
            CString hex;
            hex.Format("\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

CString unescape(const CString& text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.GetLength()) {
            // The pair is tested before "\x", so a stored "\\x41" comes back as the text "\x41"
            // and not as "A".
            if (text[i + 1] == '\\') {
                out += '\\';
                ++i;
                continue;
            }
            // Both digits must be present; a cut-off "\x4" at the end is kept literally.
            if (text[i + 1] == 'x' && i + 3 < text.GetLength()) {
                out += static_cast<char>(std::strtol(text.Mid(i + 2, 2).c_str(), nullptr, 16));
                i += 3;
                continue;
            }
        }
        out += c;
    }
    return out;
}

CString valueKey(const char* name)
{
    return (!name || !*name) ? CString("@") : escape(name, true);
}

// A key exists when it has a section or when a deeper section implies it: "Software\A\B" alone
// makes "Software\A" exist. The backslash closing the prefix keeps "Software\AB" from counting as
// a child of "Software\A". The empty path is the root, which always exists.
bool keyExists(const CIniDocument& doc, const CString& path)
{
    if (path.IsEmpty()) return true;
    const CString prefix = path + "\\";
    for (const CString& s : doc.SectionNames()) {
        if (s.CompareNoCase(path) == 0) return true;
        if (s.GetLength() > prefix.GetLength() && s.Left(prefix.GetLength()).CompareNoCase(prefix) == 0) return true;
    }
    return false;
}

LONG deleteTree(HKEY_ROOT root, const CString& path)
{
    CIniDocument doc;
    // Stops before Save could replace contents that were never loaded.
    if (doc.Load(rootFile(root)) == CIniDocument::LoadResult::Unreadable) return ERROR_ACCESS_DENIED;
    if (!keyExists(doc, path)) return ERROR_FILE_NOT_FOUND;
    const CString prefix = path + "\\";
    for (const CString& s : doc.SectionNames()) {
        if (s.CompareNoCase(path) == 0 ||
            (s.GetLength() > prefix.GetLength() && s.Left(prefix.GetLength()).CompareNoCase(prefix) == 0)) {
            doc.DeleteSection(s);
        }
    }
    return doc.Save() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

} // namespace

LONG CRegKey::Open(HKEY_ROOT root, const char* path)
{
    // Cleared first, so a failed call leaves the object closed even if it was open on another key.
    m_open = false;
    CIniDocument doc;
    doc.Load(rootFile(root));
    const CString key = normalizeKey(path);
    if (!keyExists(doc, key)) return ERROR_FILE_NOT_FOUND;
    m_root = root;
    m_path = key;
    m_open = true;
    return ERROR_SUCCESS;
}

LONG CRegKey::Create(HKEY_ROOT root, const char* path)
{
    m_open = false;
    CIniDocument doc;
    if (doc.Load(rootFile(root)) == CIniDocument::LoadResult::Unreadable) return ERROR_ACCESS_DENIED;
    const CString key = normalizeKey(path);
    // Open accepts the root itself, but there is no section name to create for it.
    if (key.IsEmpty()) return ERROR_INVALID_PARAMETER;
    if (!keyExists(doc, key)) {
        doc.EnsureSection(key);
        if (!doc.Save()) return ERROR_WRITE_FAULT;
    }
    m_root = root;
    m_path = key;
    m_open = true;
    return ERROR_SUCCESS;
}

// Splits the type from the stored text: "dword:0000002a" read with prefix "dword:" gives
// "0000002a". On an error `text` is untouched, so the callers' output values keep what they held.
LONG CRegKey::ReadRaw(const char* name, const char* prefix, CString& text) const
{
    if (!m_open) return ERROR_INVALID_HANDLE;
    CIniDocument doc;
    doc.Load(rootFile(m_root));
    CString raw;
    if (!doc.GetValue(m_path, valueKey(name), raw)) return ERROR_FILE_NOT_FOUND;
    const int length = static_cast<int>(std::strlen(prefix));
    if (raw.Left(length) != prefix) return ERROR_INVALID_PARAMETER;
    text = raw.Mid(length);
    return ERROR_SUCCESS;
}

LONG CRegKey::QueryStringValue(const char* name, CString& value) const
{
    CString text;
    const LONG rc = ReadRaw(name, "sz:", text);
    if (rc == ERROR_SUCCESS) value = unescape(text);
    return rc;
}

LONG CRegKey::QueryDWORDValue(const char* name, DWORD& value) const
{
    CString text;
    const LONG rc = ReadRaw(name, "dword:", text);
    if (rc == ERROR_SUCCESS) value = static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 16));
    return rc;
}

LONG CRegKey::SetStringValue(const char* name, const char* value)
{
    return WriteRaw(name, CString("sz:") + escape(value, false));
}

LONG CRegKey::SetDWORDValue(const char* name, DWORD value)
{
    CString text;
    // Eight hex digits, zero-padded: 42 is stored as "dword:0000002a", which QueryDWORDValue
    // parses in base 16.
    text.Format("dword:%08x", value);
    return WriteRaw(name, text);
}

LONG CRegKey::WriteRaw(const char* name, const CString& raw)
{
    if (!m_open) return ERROR_INVALID_HANDLE;
    CIniDocument doc;
    if (doc.Load(rootFile(m_root)) == CIniDocument::LoadResult::Unreadable) return ERROR_ACCESS_DENIED;
    doc.SetValue(m_path, valueKey(name), raw);
    return doc.Save() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

LONG CRegKey::DeleteValue(const char* name)
{
    if (!m_open) return ERROR_INVALID_HANDLE;
    CIniDocument doc;
    if (doc.Load(rootFile(m_root)) == CIniDocument::LoadResult::Unreadable) return ERROR_ACCESS_DENIED;
    CString raw;
    // Looked up first so that a missing value is reported and the file is not rewritten.
    if (!doc.GetValue(m_path, valueKey(name), raw)) return ERROR_FILE_NOT_FOUND;
    doc.DeleteKey(m_path, valueKey(name));
    return doc.Save() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

LONG CRegKey::RecurseDeleteKey(const char* subkey)
{
    if (!m_open) return ERROR_INVALID_HANDLE;
    const CString sub = normalizeKey(subkey);
    if (sub.IsEmpty()) return ERROR_INVALID_PARAMETER;
    return deleteTree(m_root, m_path + "\\" + sub);
}

LONG CRegKey::DeleteKey(HKEY_ROOT root, const char* path)
{
    const CString key = normalizeKey(path);
    // keyExists takes the empty path as present, so the root has to be refused here, before
    // deleteTree.
    if (key.IsEmpty()) return ERROR_INVALID_PARAMETER;
    return deleteTree(root, key);
}

bool CRegKey::KeyExists(HKEY_ROOT root, const char* path)
{
    CIniDocument doc;
    doc.Load(rootFile(root));
    return keyExists(doc, normalizeKey(path));
}
