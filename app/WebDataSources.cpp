/*
 * Keeps a list of data sources in an INI file and edits it through a call shaped like that of the
 * ODBC installer. For a web, WebDataSourceName derives the source name from the data folder,
 * WebDataSourceAttributes packs name and folder into a NUL-separated list, and ConfigDataSource
 * unpacks, checks and applies it. A source takes up two places in the file, a line in the list
 * section and a section of its own, and both have to be changed together. The other functions read
 * the file anew at each call.
 */
#include "app/WebDataSources.h"

#include <cstring>

#include "app/WebStrings.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "platform/core/Registry.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"

const char* const kDataSourcesSection = "ODBC Data Sources";

namespace {

// Characters that ODBC does not allow in a source name; "[" and "]" would also break the list's
// section lines.
bool isValidSourceName(const CString& name)
{
    if (name.IsEmpty() || name.GetLength() > 32) return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        // Without the cast, bytes above 0x7f could be negative and would be refused as control
        // characters.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7f || std::strchr("[]{}(),;?*=!@\\", c)) return false;
    }
    return true;
}

// A value goes into one INI line: no line breaks.
bool isValidValue(const CString& value)
{
    return value.Find('\r') < 0 && value.Find('\n') < 0;
}

} // namespace

CString DataSourceListPath()
{
    return UserConfigFolder() + "datasources.ini";
}

BOOL ConfigDataSource(WORD request, const char* driver, const char* attributes)
{
    if (!attributes) return FALSE;
    std::vector<std::pair<CString, CString>> pairs;
    CString name;
    // Steps over each string and its NUL until it meets the empty string that ends the list; a
    // list without that ending would be read past its end.
    for (const char* p = attributes; *p; p += std::strlen(p) + 1) {
        const CString item(p);
        const int eq = item.Find('=');
        // Refuses an item without "=" as well as one with nothing before it.
        if (eq <= 0) return FALSE;
        CString key = item.Left(eq);
        CString value = item.Mid(eq + 1);
        key.Trim();
        // The DSN names the section and is not stored as a key inside it.
        if (key.CompareNoCase("DSN") == 0) {
            name = value;
            continue;
        }
        // "SourceDB=/a/db/;" is stored as "/a/db/", the form GetDataSourceFolder hands out.
        if (key.CompareNoCase("SourceDB") == 0 && value.Right(1) == ";") value = value.Left(value.GetLength() - 1);
        // A line break would start a new line in the file, and a key with "[" could be taken for a
        // section line.
        if (!isValidValue(key) || !isValidValue(value) || key.Find('[') >= 0) return FALSE;
        pairs.emplace_back(key, value);
    }
    name.Trim();
    if (!isValidSourceName(name)) return FALSE;
    const CString file = DataSourceListPath();

    if (request == ODBC_REMOVE_DSN) {
        const auto names = ListDataSourceNames();
        bool found = false;
        for (const CString& n : names)
            found = found || n == name;
        // Looked up first, so that removing an unknown source fails without touching the file.
        if (!found) return FALSE;
        // A null value deletes the source's line in the list; the null key in the next call
        // deletes its whole section.
        if (!WritePrivateProfileString(kDataSourcesSection, name, nullptr, file)) return FALSE;
        return WritePrivateProfileString(name, nullptr, nullptr, file);
    }
    // The last of the checks: a request refused up to here leaves the file as it was.
    if (request != ODBC_ADD_DSN || !driver || !*driver || !isValidValue(driver)) return FALSE;
    // Adding a source that exists rewrites it, so no key of the old one is left behind.
    WritePrivateProfileString(name, nullptr, nullptr, file);
    if (!WritePrivateProfileString(kDataSourcesSection, name, driver, file)) return FALSE;
    if (!WritePrivateProfileString(name, "Driver", driver, file)) return FALSE;
    for (const auto& [key, value] : pairs)
        if (!WritePrivateProfileString(name, key, value, file)) return FALSE;
    return TRUE;
}

std::vector<CString> ListDataSourceNames()
{
    return GetProfileKeyNames(kDataSourcesSection, DataSourceListPath());
}

CString GetDataSourceFolder(const CString& name)
{
    if (name.IsEmpty()) return CString();
    return GetPrivateProfileCString(name, "SourceDB", "", DataSourceListPath());
}

CString WebDataSourceName(const CString& dataFolder)
{
    if (dataFolder.IsEmpty()) return CString();
    // "/opt/tradewyn/MyShop/db/" loses its last component "db", and the last component of what
    // remains, "MyShop", becomes "MyShopWeb".
    const CString webFolder = FolderOf(RemoveTrailingSlash(dataFolder));
    return FileNameOf(RemoveTrailingSlash(webFolder)) + "Web";
}

// Returns a std::string because the list has NULs inside it; its c_str() can go straight to
// ConfigDataSource.
std::string WebDataSourceAttributes(const CString& name, const CString& dataFolder)
{
    std::string list;
    const auto add = [&list](const CString& item) {
        list += item.str();
        list += '\0';
    };
    // The key comes from the string table and must read "DSN" there, or ConfigDataSource finds no
    // source name.
    add(CString(LoadResString(IDS_ODBC_DSN)) + "=" + name);
    add(CString(LoadResString(IDS_ODBC_DESCRIPTION)) + "=" + name);
    add("SourceType=DBF");
    add("SourceDB=" + dataFolder + ";");
    // Together with the NUL of the last item this makes the empty string that ends the list.
    list += '\0';
    return list;
}

CString WebDataSourceDriver()
{
    return LoadResString(IDS_ODBC_DRIVER);
}

CUserResult RemoveWebDataSource(const CString& dataFolder)
{
    const CString name = WebDataSourceName(dataFolder);
    const std::string attributes = WebDataSourceAttributes(name, dataFolder);
    CUserResult told;
    // For a removal just the DSN decides what is deleted; the driver is not looked at, though the
    // other attributes must still be well formed.
    if (!ConfigDataSource(ODBC_REMOVE_DSN, WebDataSourceDriver(), attributes.c_str()))
        told.TellString(IDS_CANT_DELETE_DATA_SOURCE).Fail();
    return told;
}
