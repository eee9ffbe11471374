#include "editor/find/SpellChecker.h"

#include "editor/find/PageText.h"
#include "elements/Page.h"
#include "platform/spell/Speller.h"
#include "view/PageView.h"

bool CSpellChecker::IsWordChar(char ch)
{
    return ch == '\'' || IsAlpha1252(ch);
}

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
        const CString word = text.Text().Mid(start, end - start);
        CString replacement;
        const CSpeller::Verdict verdict = m_speller.Check(word, &replacement);
        pos = end;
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
        pos = ReplaceRange(text, start, end, replacement);
        ++m_nChanged;
        // A change before the place the pass began moves that place with it.
        if (wrapped) origin += replacement.GetLength() - (end - start);
        text = CPageText(view.GetPage());
    }
    ClearSelections();
    return true;
}
