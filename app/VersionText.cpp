/*
 * Builds the version and name texts of the About box and the registry key they depend on. A file
 * version goes through MakeVersionText, the result names the Setup key in MakeSetupKeyName, and
 * AboutNameText reads the user's entries from that key. Nothing is cached, so each call to
 * AboutNameText sees the registry as it is then.
 */
#include "app/VersionText.h"

#include "platform/core/Registry.h"

#ifndef TRADEWYN_VERSION_TEXT
#define TRADEWYN_VERSION_TEXT ""
#endif

CString MakeVersionText(const CString& fileVersion)
{
    CString text;
    for (int i = 0; i < fileVersion.GetLength(); ++i) {
        const char c = fileVersion[i];
        if (c == ' ') continue;
        text += c == ',' ? '.' : c;
    }
    if (text.IsEmpty()) return text;
    const int lastDot = text.ReverseFind('.');
    if (lastDot > 0) text = text.Left(lastDot);
    return text + ".0";
}

const char* ProgramFileVersion()
{
    return TRADEWYN_VERSION_TEXT;
}

CString MakeSetupKeyName(const CString& versionText)
{
    CString key;
    key.Format("Software\\Corvallen Software\\Tradewyn\\%s\\Setup", versionText.c_str());
    return key;
}

CString AboutNameText(const CString& setupKeyName)
{
    CString text;
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, setupKeyName) != ERROR_SUCCESS) return text;
    for (const char* name : {"User", "Company"}) {
        CString value;
        // A value that cannot be read is left out together with its line end, so no blank line
        // appears for it.
        if (key.QueryStringValue(name, value) == ERROR_SUCCESS) {
            // The values were read into 128-byte buffers.
            text += value.Left(127) + "\r\n";
        }
    }
    return text;
}

CString AboutVersionText(const CString& versionText)
{
    return CString("Version: ") + versionText;
}
