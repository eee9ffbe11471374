#include "editor/find/SpellChecker.h"

#include "editor/find/PageText.h"
#include "elements/HTMLDoc.h"
#include "platform/core/CodePage.h"
#include "platform/gfx/Letters.h"
#include "platform/spell/Speller.h"
#include "view/PageView.h"

bool CSpellChecker::IsWordChar(char ch)
{
    return ch == '\'' || IsAlpha1252(ch);
}

int CSpellChecker::WordCharLength(const CString& text, int at)
{
    // The page's text is UTF-8: a letter of any script, or a mark on one, belongs to the word;
    // symbols and blanks beyond ASCII (a no-break space, a dash) end it as ASCII ones do.
    if (at < 0 || at >= text.GetLength()) return 0;
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) return IsWordChar(text[at]) ? 1 : 0;
    char32_t codePoint = 0;
    const auto length = static_cast<int>(DecodeUtf8Or1252At(text.view(), static_cast<size_t>(at), codePoint));
    return IsLetter(codePoint) ? length : 0;
}

namespace {
// The length of the character at `at` (never 0).
size_t NextCharLength(const CString& text, int at)
{
    char32_t codePoint = 0;
    return DecodeUtf8Or1252At(text.view(), static_cast<size_t>(at), codePoint);
}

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
        int step = 0;
        while (i < length && (step = WordCharLength(text, i)) == 0)
            i += static_cast<int>(NextCharLength(text, i));
        if (i >= limit || i >= length) return false;
        int j = i;
        while (j < length && (step = WordCharLength(text, j)) > 0)
            j += step;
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
    while (origin > 0) {
        // The character that ends just before `origin` (at most four bytes back).
        int back = 1;
        while (back < 4 && origin - back > 0 && (static_cast<unsigned char>(text.Text()[origin - back]) & 0xC0) == 0x80)
            ++back;
        if (WordCharLength(text.Text(), origin - back) != back) {
            if (back == 1 || WordCharLength(text.Text(), origin - 1) != 1) break;
            back = 1;
        }
        origin -= back;
    }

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
        if (!SpellerWord(pageWord, word) || word.IsEmpty()) continue;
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
