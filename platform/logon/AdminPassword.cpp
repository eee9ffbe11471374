#include "platform/logon/AdminPassword.h"

#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/CharsetNames.h"
#include "platform/core/File.h"
#include "platform/core/IniDocument.h"
#include "platform/core/Paths.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/dbase/Code4.h"
#include "platform/dbase/Data4.h"
#include "platform/dbase/Field4.h"
#include "platform/dbase/Field4info.h"
#include "platform/dbase/TableLibrary.h"

namespace {

CString Slashed(CString folder)
{
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/') folder += "/";
    return folder;
}

std::string Trimmed(const char* data, int length)
{
    std::string value(data, static_cast<size_t>(length));
    while (!value.empty() && (value.back() == ' ' || value.back() == '\0'))
        value.pop_back();
    return value;
}

std::string FieldText(Data4* table, const char* name)
{
    Field4* field = TableFieldByName(table, name);
    return field ? Trimmed(FieldData(field), FieldLength(field)) : std::string();
}

// Moves to the admin's record; false when the table has none.
bool FindAdmin(Data4* table)
{
    for (int rc = TableTop(table); rc == 0 && !TableEof(table); rc = TableSkip(table, 1))
        if (!TableIsDeleted(table) && strcasecmp(FieldText(table, "USERID").c_str(), "admin") == 0) return true;
    return false;
}

// The admin's stored hash in the table at `path`; empty when there is none. `found` tells whether
// the table has the admin at all.
std::string AdminHashIn(const CString& path, bool* found = nullptr)
{
    if (found) *found = false;
    if (!FileExists(path)) return std::string();
    Code4 code;
    LibraryInit(code);
    code.errOpen = 0;
    Data4* table = TableOpen(code, path.c_str());
    if (!table) return std::string();
    const bool admin = FindAdmin(table);
    std::string hash = admin ? FieldText(table, "PASSWORD") : std::string();
    TableClose(table);
    if (found) *found = admin;
    return IsPasswordHash(hash) ? hash : std::string();
}

// The owner's table made anew with the admin's hash as its one row: in a folder of its own beside
// the old one, then renamed over it, so that a logon reading it never meets half a table.
bool WriteOwnerPasswords(const CString& path, const std::string& hash, CString& why)
{
    std::string temp = (FolderOf(path) + ".sec_admin.XXXXXX").str();
    if (!mkdtemp(temp.data())) {
        why = "The admin password table cannot be made: " + CString(std::strerror(errno));
        return false;
    }
    const CString made = CString(temp.c_str()) + "/" + FileNameOf(path);
    bool ok = false;
    {
        Code4 code;
        LibraryInit(code);
        code.errOpen = 0;
        Field4info fields(code);
        fields.add("USERID", 'C', 30);
        fields.add("PASSWORD", 'C', 128);
        Data4* table = TableCreate(code, made.c_str(), fields);
        if (table) {
            ok = TableAppendStart(table) == 0 && TableBlank(table) == 0;
            Field4* user = TableFieldByName(table, "USERID");
            Field4* password = TableFieldByName(table, "PASSWORD");
            ok = ok && user && password && user->assign("admin") >= 0 && password->assign(hash) >= 0;
            ok = ok && TableAppend(table) == 0;
            ok = TableFlush(table) == 0 && ok;
            ok = TableClose(table) >= 0 && ok;
        }
    }
    if (!ok) why = "The admin password table " + path + " could not be written.";
    if (ok && std::rename(made.c_str(), path.c_str()) != 0) {
        why = "The admin password table " + path + " could not be replaced: " + CString(std::strerror(errno));
        ok = false;
    }
    std::remove(made.c_str());
    ::rmdir(temp.c_str());
    return ok;
}

} // namespace

CString WebUsersTable(const CString& webFolder)
{
    const CString web = Slashed(webFolder);
    CString dir = "db";
    CIniDocument ini;
    CString value;
    if (ini.Load(web + "security.ini") == CIniDocument::LoadResult::Loaded &&
        ini.GetValue("security.ini", "USER_DB_DIR", value)) {
        value.Trim();
        // The desktop writes the folder's full path on its own machine; the web's own folder of
        // that name is meant.
        while (!value.IsEmpty() && (value[value.GetLength() - 1] == '/' || value[value.GetLength() - 1] == '\\'))
            value = value.Left(value.GetLength() - 1);
        const int slash = std::max(value.ReverseFind('/'), value.ReverseFind('\\'));
        if (slash >= 0) value = value.Mid(slash + 1);
        if (!value.IsEmpty() && value != "." && value != "..") dir = value;
    }
    CString path;
    return FileExists(web + dir + "/users.dbf") && ResolvePath(web + dir + "/users.dbf", path) ? path : CString();
}

CString WebOwnerPasswordsTable(const CString& webFolder)
{
    const CString users = WebUsersTable(webFolder);
    if (users.IsEmpty()) return CString();
    CString path = FolderOf(users) + "sec_admin.dbf";
    CString existing;
    if (FileExists(path) && ResolvePath(path, existing)) path = existing;
    return path;
}

bool WebLacksAdminPassword(const CString& webFolder)
{
    const CString path = WebUsersTable(webFolder);
    if (path.IsEmpty()) return false;
    // The logon page looks the admin up among the users and takes the owner's hash before theirs.
    bool listed = false;
    const bool usersHash = !AdminHashIn(path, &listed).empty();
    return !listed || (!usersHash && AdminHashIn(WebOwnerPasswordsTable(webFolder)).empty());
}

namespace {

// The charset the logon page is sent in, which a browser sends the typed password back in.
PageCharset LogonPageCharset(const CString& webFolder)
{
    std::string page;
    ReadWholeFile(webFolder + "secure.html", page);
    PageEncoding encoding;
    PageEncodingFromMarks(std::string_view(page).substr(0, 64 * 1024), encoding);
    return encoding.charset;
}

// Whether every character of a password (UTF-8) can be typed on the web's logon page: one its
// charset lacks comes from a browser as a numeric reference, which is not what was typed.
bool LogonPageSends(const CString& webFolder, std::string_view password)
{
    const PageCharset charset = LogonPageCharset(webFolder);
    std::string bytes;
    for (size_t at = 0; at < password.size();) {
        char32_t codePoint = 0;
        at += DecodeUtf8Or1252At(password, at, codePoint);
        if (codePoint >= 0x80 && !CodePointInCharset(codePoint, charset, bytes)) return false;
    }
    return true;
}

} // namespace

bool SetWebAdminPassword(const CString& webFolder, const CString& password, CString& why)
{
    const CString path = WebUsersTable(webFolder);
    if (path.IsEmpty()) {
        why = "The web has no users table: add the Logon page to the web first.";
        return false;
    }
    if (!LogonPageSends(webFolder, password.str())) {
        why = "The password holds a character that the web's logon page (" +
              CString(std::string(PageCharsetName(LogonPageCharset(webFolder)))) +
              ") cannot send, so it could never be typed there. Use the letters, digits and signs of that charset.";
        return false;
    }
    const std::string hash = PasswordHash(password.str());
    if (hash.empty()) {
        why = "A password of 1 to " + CString(std::to_string(kPasswordMaxLength)) + " characters is needed.";
        return false;
    }
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        why = "The users table " + path + " cannot be read.";
        return false;
    }
    // The owner's table first: the logon page takes the admin's password from it before the
    // users table, so a failure below still leaves the two saying the same for the admin.
    if (!WriteOwnerPasswords(WebOwnerPasswordsTable(webFolder), hash, why)) return false;
    // The change is made on a copy beside the table, which then takes its place: a visitor's
    // request reading the table never meets a half-written record, and a failure leaves it whole.
    std::string temp = (FolderOf(path) + ".users.dbf.XXXXXX").str();
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        why = "The users table cannot be copied: " + CString(std::strerror(errno));
        return false;
    }
    ::close(fd);
    bool ok = WriteWholeFile(CString(temp.c_str()), bytes, &why);
    if (ok) {
        Code4 code;
        LibraryInit(code);
        code.errOpen = 0;
        Data4* table = TableOpen(code, temp.c_str());
        ok = table != nullptr;
        if (ok) {
            const bool found = FindAdmin(table);
            if (!found) {
                TableAppendStart(table);
                TableBlank(table);
            }
            auto set = [&](const char* name, const std::string& value) {
                if (Field4* field = TableFieldByName(table, name)) ok = ok && field->assign(value) >= 0;
            };
            set("PASSWORD", hash);
            if (!found) {
                set("USERID", "admin");
                set("NAME", "Administrator");
                set("GROUPS", "admin");
                set("STATUS", "active");
                ok = ok && TableAppend(table) == 0;
            }
            ok = TableFlush(table) == 0 && ok;
            ok = TableClose(table) >= 0 && ok;
        }
        if (!ok) why = "The users table " + path + " could not be changed.";
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        why = "The users table " + path + " could not be replaced: " + CString(std::strerror(errno));
        ok = false;
    }
    if (!ok) std::remove(temp.c_str());
    return ok;
}
