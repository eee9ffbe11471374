#pragma once
// The spelling library of the page editor: hunspell (opened when the speller first starts) over a
// main dictionary and the user's own word list. Words go in and come out as Windows-1252 bytes;
// the dictionaries may be in any encoding hunspell knows (the US English one is UTF-8).
//
// The user's words live in one file, one word a line (UTF-8), read when the speller starts and
// written again (through a temporary file) each time a word is added. Words ignored or changed
// "everywhere" last for the speller's life: one spelling pass.

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/core/CString.h"

struct Hunhandle;

class CSpeller
{
public:
    CSpeller();
    ~CSpeller();
    CSpeller(const CSpeller&) = delete;
    CSpeller& operator=(const CSpeller&) = delete;

    // Starts on the dictionary pair `affixPath`/`dictionaryPath` and the user's word list
    // `userWordsPath` (missing: empty). False when the dictionary cannot be read.
    bool Start(const CString& affixPath, const CString& dictionaryPath, const CString& userWordsPath);
    // The system's US English dictionary and the user's list in the configuration folder.
    bool StartDefault();
    bool IsStarted() const { return m_hunspell != nullptr; }

    enum class Verdict { Known, Unknown, Replace };
    // Replace: a word changed everywhere earlier in the pass; `replacement` says to what.
    Verdict Check(const CString& word, CString* replacement = nullptr) const;
    std::vector<CString> Suggest(const CString& word) const;

    // "Ignore All": known for the rest of the pass.
    void IgnoreAll(const CString& word);
    // "Change All": the word is changed to `replacement` wherever it comes again in this pass.
    void ChangeAll(const CString& word, const CString& replacement);
    // "Add": known from now on and in later runs. False when the list could not be written
    // (the word is still known for this run).
    bool AddToUserWords(const CString& word);

    // Where the user's own words are kept: "dict.u" in the program's configuration folder.
    static CString DefaultUserWordsPath();

private:
    bool Knows(const std::string& utf8) const;

    struct Release
    {
        void operator()(Hunhandle* handle) const;
    };
    std::unique_ptr<Hunhandle, Release> m_hunspell;
    bool m_bUtf8 = true;
    CString m_strUserWordsPath;
    std::vector<std::string> m_userWords; // in the file's order
    std::set<std::string> m_ignored;
    std::map<std::string, CString> m_changeAll;
};
