#include "platform/logon/AdminPassword.h"

#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/File.h"
#include "platform/core/IniDocument.h"
#include "platform/core/Paths.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/dbase/Code4.h"
#include "platform/dbase/Data4.h"
#include "platform/dbase/Field4.h"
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

bool WebLacksAdminPassword(const CString& webFolder)
{
    const CString path = WebUsersTable(webFolder);
    if (path.IsEmpty()) return false;
    Code4 code;
    LibraryInit(code);
    code.errOpen = 0;
    Data4* table = TableOpen(code, path.c_str());
    if (!table) return false;
    const bool lacks = !FindAdmin(table) || !IsPasswordHash(FieldText(table, "PASSWORD"));
    TableClose(table);
    return lacks;
}

bool SetWebAdminPassword(const CString& webFolder, const CString& password, CString& why)
{
    const CString path = WebUsersTable(webFolder);
    if (path.IsEmpty()) {
        why = "The web has no users table: add the Logon page to the web first.";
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
    // The change is made on a copy beside the table, which then takes its place: a visitor's
    // request reading the table never meets a half-written record, and a failure leaves it whole.
    const CString folder = path.Left(path.ReverseFind('/') + 1);
    std::string temp = (folder + ".users.dbf.XXXXXX").str();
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
