#include "editor/find/SpellChecker.h"

#include "editor/find/PageText.h"
#include "elements/Page.h"
#include "platform/core/CodePage.h"
#include "platform/spell/Speller.h"
#include "view/PageView.h"

bool CSpellChecker::IsWordChar(char ch)
{
    // The page's text is UTF-8: the bytes of a character beyond ASCII belong to the word.
    const auto byte = static_cast<unsigned char>(ch);
    return ch == '\'' || byte >= 0x80 || IsAlpha1252(ch);
}

namespace {
// The speller takes Windows-1252 words; a word with a character beyond it is none the speller's
// dictionaries can hold, and is passed by.
bool SpellerWord(const CString& utf8, CString& word1252)
{
    const std::string bytes = Utf8To1252(utf8.view());
    if (Utf8From1252(bytes) != utf8.str()) return false;
    word1252 = CString(bytes);
    return true;
}
} // namespace

bool CSpellChecker::NextWord(const CString& text, int from, int limit, int& start, int& end)
{
    const int length = text.GetLength();
    int i = std::max(0, from);
    while (i < limit && i < length) {
        while (i < length && !IsWordChar(text[i]))
            ++i;
        if (i >= limit || i >= length) return false;
        int j = i;
        while (j < length && IsWordChar(text[j]))
            ++j;
        int s = i, e = j;
        while (s < e && text[s] == '\'')
            ++s;
        while (e > s && text[e - 1] == '\'')
            --e;
        if (s < e) {
            start = s;
            end = e;
            return true;
        }
        i = j;
    }
    return false;
}

bool CSpellChecker::Run(const AskUser& ask)
{
    CPageView& view = GetView();
    m_nChanged = m_nAsked = 0;
    CPageText text(view.GetPage());
    // Checking begins with the word that holds the caret, in a table cell too.
    const CElementPos caret = GetOriginView().GetCaretElementPos();
    int origin = caret.IsSet() ? text.OffsetOf(caret) : 0;
    while (origin > 0 && IsWordChar(text.Text()[origin - 1]))
        --origin;

    int pos = origin;
    bool wrapped = false;
    for (;;) {
        const int limit = wrapped ? origin : text.GetLength();
        int start = 0, end = 0;
        if (!NextWord(text.Text(), pos, limit, start, end)) {
            if (wrapped) break;
            wrapped = true;
            pos = 0;
            continue;
        }
        const CString pageWord = text.Text().Mid(start, end - start);
        CString word;
        pos = end;
        if (!SpellerWord(pageWord, word)) continue;
        CString replacement;
        const CSpeller::Verdict verdict = m_speller.Check(word, &replacement);
        if (verdict == CSpeller::Verdict::Known) continue;

        // A word no view shows (in a cell that is not laid out) is not offered.
        if (!SelectRange(text.PosAt(end, true), text.PosAt(start, false))) continue;
        if (verdict == CSpeller::Verdict::Unknown) {
            ++m_nAsked;
            const Decision decision = ask ? ask(word, m_speller.Suggest(word)) : Decision{Answer::Cancel, {}};
            switch (decision.answer) {
            case Answer::Cancel: ClearSelections(); return false;
            case Answer::Ignore: continue;
            case Answer::IgnoreAll: m_speller.IgnoreAll(word); continue;
            case Answer::Add: m_speller.AddToUserWords(word); continue;
            case Answer::ChangeAll: m_speller.ChangeAll(word, decision.changeTo); [[fallthrough]];
            case Answer::Change: replacement = decision.changeTo; break;
            }
        }
        if (replacement == word) continue;
        replacement = CString(Utf8From1252(replacement.view()));
        pos = ReplaceRange(text, start, end, replacement);
        ++m_nChanged;
        // A change before the place the pass began moves that place with it.
        if (wrapped) origin += replacement.GetLength() - (end - start);
        text = CPageText(view.GetPage());
    }
    ClearSelections();
    return true;
}
