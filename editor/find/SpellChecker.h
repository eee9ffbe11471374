#pragma once
// Edit > Spelling: every word of the page, from the word at the caret round the page once, is
// checked with the speller. An unknown word is selected, scrolled into view and handed to the
// user (the Spelling dialog) with the speller's suggestions; a word changed "everywhere" earlier
// in the pass is changed without asking. A word may run across text runs ("spe" bold, "lling"
// plain is one word, and a change replaces both pieces); letters of any script and the apostrophe
// make words, anything else (digits, blanks, symbols, a break, an image) ends them. Words the
// speller's charset cannot hold (another script's) are passed by.

#include <functional>
#include <vector>

#include "editor/find/SearchContext.h"

class CSpeller;

class CSpellChecker : public CSearchContext
{
public:
    enum class Answer { Ignore, IgnoreAll, Change, ChangeAll, Add, Cancel };
    struct Decision
    {
        Answer answer = Answer::Ignore;
        CString changeTo;
    };
    using AskUser = std::function<Decision(const CString& word, const std::vector<CString>& suggestions)>;

    CSpellChecker(CPageView& view, CSpeller& speller) : CSearchContext(view), m_speller(speller) {}

    // One pass. False when the user cancelled it; true when it went round the whole page.
    bool Run(const AskUser& ask);
    // How many words the last pass changed, and how many it asked about.
    int GetChangedCount() const { return m_nChanged; }
    int GetAskedCount() const { return m_nAsked; }

    // An ASCII byte of a word: a letter or the apostrophe.
    static bool IsWordChar(char ch);
    // The length of the word's character at `at` of the page's text (a letter of any script, a
    // mark on one, the apostrophe); 0 when the character there is none of a word.
    static int WordCharLength(const CString& text, int at);
    // The next word of `text` starting at `from` or later and before `limit`: its start and end
    // offsets (apostrophes around a word are not part of it). False when there is none.
    static bool NextWord(const CString& text, int from, int limit, int& start, int& end);

private:
    CSpeller& m_speller;
    int m_nChanged = 0;
    int m_nAsked = 0;
};
