#include "app/VersionText.h"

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
