/*
 * Checks words against hunspell for one spelling pass and keeps the word lists that go with it.
 * Start clears the earlier state, opens the dictionary and adds the user's words. Check then asks
 * the Change All map, the ignored words and the dictionary, in that order. The lists are keyed by
 * UTF-8, while m_bUtf8 decides in which encoding Check and Suggest pass a word to hunspell.
 */
#include "platform/spell/Speller.h"

#include <hunspell/hunspell.h>

#include <algorithm>

#include "platform/core/CodePage.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"

namespace {

// Ends each word with a line break, the form in which Start reads the file back.
std::string Lines(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += word + "\n";
    return text;
}

} // namespace

// The unique_ptr does not call this for a null handle.
void CSpeller::Release::operator()(Hunhandle* handle) const
{
    Hunspell_destroy(handle);
}

CSpeller::CSpeller() = default;
CSpeller::~CSpeller() = default;

CString CSpeller::DefaultUserWordsPath()
{
    return UserConfigFolder() + "dict.u";
}

bool CSpeller::Start(const CString& affixPath, const CString& dictionaryPath, const CString& userWordsPath)
{
    // Cleared before any check, so a failed Start leaves a speller without a dictionary and not
    // the previous one still running.
    m_hunspell.reset();
    m_userWords.clear();
    m_ignored.clear();
    m_changeAll.clear();
    m_strUserWordsPath = userWordsPath;
    // Hunspell reads the files itself and says nothing when they are missing: look first.
    if (!FileExists(affixPath) || !FileExists(dictionaryPath)) return false;
    // Without the library there is no speller, as without a dictionary.
    m_hunspell.reset(
        Hunspell_create(Utf8From1252(affixPath.str()).c_str(), Utf8From1252(dictionaryPath.str()).c_str()));
    if (!m_hunspell) return false;
    const char* encoding = Hunspell_get_dic_encoding(m_hunspell.get());
    m_bUtf8 = encoding && std::string(encoding) == "UTF-8";

    std::string text;
    // A missing or unreadable list is no failure: the speller starts with no words of the user's
    // own.
    if (!userWordsPath.IsEmpty() && ReadWholeFile(userWordsPath, text)) {
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            std::string word = text.substr(at, end - at);
            // Drops what an editor may leave at the end of a line, so "colour \r" is read as
            // "colour". Lines left empty are skipped below, and so are repeated words.
            while (!word.empty() && (word.back() == '\r' || word.back() == ' '))
                word.pop_back();
            if (!word.empty() && std::find(m_userWords.begin(), m_userWords.end(), word) == m_userWords.end()) {
                m_userWords.push_back(word);
                Hunspell_add(m_hunspell.get(), word.c_str());
            }
            // Steps over the line break. After a last line without one, this is past the end of
            // the text and the loop stops.
            at = end + 1;
        }
    }
    return true;
}

bool CSpeller::StartDefault()
{
    return Start("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic", DefaultUserWordsPath());
}

bool CSpeller::Knows(const std::string& utf8) const
{
    if (m_ignored.count(utf8)) return true;
    // With no dictionary each word counts as known, so a speller that did not start flags nothing.
    if (!m_hunspell) return true;
    const std::string word = m_bUtf8 ? utf8 : Utf8To1252(utf8); // in the dictionary's encoding
    return Hunspell_spell(m_hunspell.get(), word.c_str()) != 0;
}

CSpeller::Verdict CSpeller::Check(const CString& word, CString* replacement) const
{
    const std::string utf8 = Utf8From1252(word.str());
    // Looked up first, so a word that was both changed everywhere and ignored still gives Replace.
    auto change = m_changeAll.find(utf8);
    if (change != m_changeAll.end()) {
        if (replacement) *replacement = change->second;
        return Verdict::Replace;
    }
    return Knows(utf8) ? Verdict::Known : Verdict::Unknown;
}

std::vector<CString> CSpeller::Suggest(const CString& word) const
{
    std::vector<CString> out;
    if (!m_hunspell) return out;
    const std::string asked = m_bUtf8 ? Utf8From1252(word.str()) : std::string(word.str());
    char** list = nullptr;
    const int count = Hunspell_suggest(m_hunspell.get(), &list, asked.c_str());
    // The suggestions are copied because freeing hunspell's list below frees its strings too.
    std::vector<std::string> found;
    for (int i = 0; i < count; ++i)
        if (list[i]) found.emplace_back(list[i]);
    if (list) Hunspell_free_list(m_hunspell.get(), &list, count);
    for (const std::string& suggestion : found) {
        // A '?' in the converted bytes that the suggestion did not have marks a lost letter; a
        // suggestion with a '?' of its own is kept.
        const std::string bytes = m_bUtf8 ? Utf8To1252(suggestion) : suggestion;
        // A suggestion the page's code page cannot hold would put '?' into the page.
        if (bytes.find('?') != std::string::npos && suggestion.find('?') == std::string::npos) continue;
        out.emplace_back(bytes.c_str());
    }
    return out;
}

void CSpeller::IgnoreAll(const CString& word)
{
    m_ignored.insert(Utf8From1252(word.str()));
}

void CSpeller::ChangeAll(const CString& word, const CString& replacement)
{
    // A second Change All for the same word overwrites the first replacement.
    m_changeAll[Utf8From1252(word.str())] = replacement;
}

bool CSpeller::AddToUserWords(const CString& word)
{
    const std::string utf8 = Utf8From1252(word.str());
    // The file holds one word a line, so a word with a line break in it would come back as two.
    if (utf8.empty() || utf8.find('\n') != std::string::npos) return false;
    if (m_hunspell) Hunspell_add(m_hunspell.get(), m_bUtf8 ? utf8.c_str() : word.c_str());
    if (std::find(m_userWords.begin(), m_userWords.end(), utf8) == m_userWords.end()) m_userWords.push_back(utf8);
    if (m_strUserWordsPath.IsEmpty()) return false;
    // The whole file is written anew from m_userWords, so that list must still hold the words
    // Start read, or they would be lost from the file.
    return WriteWholeFile(m_strUserWordsPath, Lines(m_userWords));
}
