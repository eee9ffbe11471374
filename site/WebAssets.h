#pragma once
// The web's list of files brought in from outside ("webassets.web"), each counted by how many
// additions brought it. A user creates the list, reads it, changes it and lets it go: the list
// is written back when the object is destroyed.

#include <map>
#include <memory>

#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"

class CWebAsset
{
public:
    CString m_strName;       // relative to the folder the file was copied into
    CString m_strSecondName; // kept with the file; the program's own additions leave it empty
    int m_nCount = 0;
    BOOL m_bOrphaned = FALSE;
};

// The list file's path in a web folder.
CString WebAssetsPath(const CString& webFolder);

class CWebAssets
{
public:
    // The list's complaints (a malformed file, one that cannot be written, also when the list is
    // written back at its end) are notices added to `told`, the result of the step the list
    // serves, which outlives it.
    explicit CWebAssets(CUserResult& told) : m_told(told) {}
    ~CWebAssets();
    CWebAssets(const CWebAssets&) = delete;
    CWebAssets& operator=(const CWebAssets&) = delete;

    // Reads the list file and remembers its path for writing; 1 when the file was read
    // completely. A missing file gives an empty list (written on destruction). A malformed or
    // unreadable file tells "Invalid WEBASSETS.WEB file!" (malformed only), leaves the list
    // empty and keeps the file: nothing is written back over it.
    BOOL Read(const CString& path);
    CWebAsset* AddAsset(const CString& name, const char* secondName, int count);
    BOOL ReleaseAsset(const CString& name);
    BOOL Write();
    void Clear();

    CWebAsset* Find(const CString& name) const;
    const std::map<CString, std::unique_ptr<CWebAsset>>& Assets() const { return m_map; }
    const CString& GetPath() const { return m_strPath; }

private:
    CUserResult& m_told;
    CString m_strPath;
    std::map<CString, std::unique_ptr<CWebAsset>> m_map;
    bool m_bWriteBack = false;
};
