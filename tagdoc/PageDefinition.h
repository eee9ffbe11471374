#pragma once
// The settings file that each generated page keeps beside it (the page's name with ".dat"):
// KEY=value lines with the page type, title and heading, an ordered list of pairs that the
// wizards interpret (grouped between BEGINGROUP and ENDGROUP pairs), and the e-mail and
// database options of a form page.

#include <memory>
#include <vector>

#include "platform/core/CString.h"

class CPageDefPair
{
public:
    CPageDefPair(const CString& key, const CString& value) : m_strKey(key), m_strValue(value) {}
    virtual ~CPageDefPair() = default;

    CString m_strKey;
    CString m_strValue;
};

class CPageDefinition
{
public:
    static constexpr int KEY_COUNT = 40; // FindKey's result when a key is not in the table
    enum Key {
        KEY_PAGETYPE = 0,
        KEY_TITLE = 1,
        KEY_HEADING = 2,
        KEY_SOURCE = 3,
        KEY_TABLE = 4,
        KEY_EMAILFROM = 16,
        KEY_EMAILTO = 17,
        KEY_EMAILSUBJECT = 18,
        KEY_DBNAME = 19,
        KEY_BEGINGROUP = 22,
        KEY_ENDGROUP = 23
    };
    // The 40 key names; "INPUTFIELDS" and "OUTPUTFIELDS" stand twice and are found at 15 and 5.
    static const char* const s_keys[KEY_COUNT];

    CPageDefinition() = default;
    explicit CPageDefinition(const char* path) : m_strPath(path) {}
    CPageDefinition(const CPageDefinition&) = delete;
    CPageDefinition& operator=(const CPageDefinition&) = delete;
    ~CPageDefinition() = default;

    // Reads the file's lines into the object (pairs are appended to those held). TRUE when the
    // file was opened; a file that cannot be opened leaves the object as it was, except for
    // the path and the two option flags.
    BOOL Read(const char* path, BOOL bReadOnly);
    // Writes the file at m_strPath; it is replaced only when the whole file was written.
    // FALSE when it could not be written.
    BOOL Write();
    BOOL Save() { return Write(); }

    void SetTitle(const char* text);
    void SetHeading(const char* text);
    CString GetTitle() const { return m_strTitle; }
    CString GetHeading() const { return m_strHeading; }

    void AddPair(const char* key, const char* value);
    void AddPairByKey(int keyIndex, const char* value);
    void BeginGroup(const char* name);
    void EndGroup(const char* name);
    int FindGroup(const char* name, CString& key, CString& value) const;
    int GetNextInGroup(int index, CString& key, CString& value) const;
    int RemoveGroup(const char* name);
    void Clear();

    void SetEmail(const char* from, const char* to, const char* subject, int option);
    void GetEmail(CString& from, CString& to, CString& subject, int& option) const;

    static int FindKey(const char* key);

    std::vector<std::unique_ptr<CPageDefPair>> m_arPairs;
    CString m_strDbName;
    BOOL m_bEmail = 0;
    BOOL m_bDatabase = 0;
    int m_nEmailOption = 0;
    CString m_strPath;
    int m_nPageType = 0;
    CString m_strTitle;
    CString m_strHeading;
    CString m_strEmailFrom, m_strEmailTo, m_strEmailSubject;

    // Fields of the wizards' own that none of the operations here read or write.
    CString m_strSpare1, m_strSpare2, m_strSpare3, m_strSpare4, m_strSpare5;
    int m_nSpare = 0;
    BOOL m_bFieldsModified = 0;
};
