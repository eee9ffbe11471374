// Spelling with hunspell and the US English dictionary: words across formatted runs, the
// apostrophe inside a word, digits ending a word; the answers of the Spelling dialog; the user's
// own words surviving a restart.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/find/SpellChecker.h"
#include "elements/UndoHistory.h"
#include "platform/spell/Speller.h"
#include "tests/find_spell/SpellerTest.h"
#include "view/ViewHarness.h"

namespace {

class RawFindSpellSpell : public SpellerTest
{
};

TEST_F(RawFindSpellSpell, WordsAreLettersAndApostrophes)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"don't stop", {"don't", "stop"}},
        {"'quoted' words", {"quoted", "words"}},
        {"abc123def", {"abc", "def"}},
        {"caf\xE9 na\xEFve", {"caf\xE9", "na\xEFve"}},
        {"  ,,  ", {}},
        // Symbols and blanks beyond ASCII end a word and are none: the no-break space of an
        // "empty" paragraph, guillemets, the euro sign, a dash.
        {"\xC2\xA0", {}},
        {"\xC2\xABword\xC2\xBB \xE2\x82\xAC" "5 a\xE2\x80\x94" "b", {"word", "a", "b"}},
        // Letters of any script make words (UTF-8 text of the page).
        {"\xCE\xA1\xCF\x8C\xCE\xB4\xCE\xB1 caf\xC3\xA9", {"\xCE\xA1\xCF\x8C\xCE\xB4\xCE\xB1", "caf\xC3\xA9"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words;
        int start = 0, end = 0, from = 0;
        const CString text(c.text);
        while (CSpellChecker::NextWord(text, from, text.GetLength(), start, end)) {
            words.push_back(text.Mid(start, end - start).str());
            from = end;
        }
        EXPECT_EQ(words, c.words) << c.text;
    }
}

TEST_F(RawFindSpellSpell, TehIsOfferedTheAndChanged)
{
    EXPECT_EQ(m_speller.Check("the"), CSpeller::Verdict::Known);
    EXPECT_EQ(m_speller.Check("teh"), CSpeller::Verdict::Unknown);
    const std::vector<CString> offered = m_speller.Suggest("teh");
    EXPECT_NE(std::find(offered.begin(), offered.end(), CString("the")), offered.end());

    CViewHarness h("<p>teh cat sat on teh mat</p>", 600, 300);
    const std::string before = h.Html();
    CSpellChecker checker(h.View(), m_speller);
    std::vector<std::string> asked;
    EXPECT_TRUE(checker.Run([&](const CString& word, const std::vector<CString>& suggestions) {
        asked.push_back(word.str());
        EXPECT_EQ(h.SelectedText(), word.str()); // the word is selected while the user decides
        EXPECT_FALSE(suggestions.empty());
        return CSpellChecker::Decision{CSpellChecker::Answer::ChangeAll, "the"};
    }));
    // Change All: asked once, the second one changed without asking.
    EXPECT_EQ(asked, std::vector<std::string>{"teh"});
    EXPECT_EQ(checker.GetChangedCount(), 2);
    EXPECT_NE(h.Html().find("the cat sat on the mat"), std::string::npos) << h.Html();
    h.Undo();
    h.Undo();
    EXPECT_EQ(h.Html(), before);
}

TEST_F(RawFindSpellSpell, AGreekPageOffersOnlyWordsTheDictionaryCanSpell)
{
    // A page in Greek with empty paragraphs (a no-break space each, as editors write them), read
    // from UTF-8 and from Windows-1253: the Greek words are passed by, no empty word is offered,
    // and the one misspelt English word is changed where it stands.
    const std::string greek = "<p>\xCE\x9A\xCF\x8C\xCE\xBA\xCE\xBA\xCE\xB9\xCE\xBD\xCE\xB1 "
                              "\xCF\x84\xCF\x81\xCE\xB9\xCE\xB1\xCE\xBD\xCF\x84\xCE\xAC\xCF\x86\xCF\x85\xCE\xBB"
                              "\xCE\xBB\xCE\xB1 \xC2\xAB"
                              "12,90\xC2\xBB\xE2\x82\xAC</p>\n<p>&nbsp;</p>\n<p>teh roses</p>\n";
    const std::string greek1253 = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                  "charset=windows-1253\"></head><body><p>\xCA\xFC\xEA\xEA\xE9\xED\xE1 "
                                  "\xF4\xF1\xE9\xE1\xED\xF4\xDC\xF6\xF5\xEB\xEB\xE1</p>\n<p>\xA0</p>\n"
                                  "<p>teh roses</p></body></html>\n";
    for (const std::string& page : {greek, greek1253}) {
        CViewHarness h(page, 600, 300);
        CSpellChecker checker(h.View(), m_speller);
        std::vector<std::string> asked;
        EXPECT_TRUE(checker.Run([&](const CString& word, const std::vector<CString>& suggestions) {
            asked.push_back(word.str());
            for (const CString& s : suggestions)
                EXPECT_FALSE(s.IsEmpty());
            return CSpellChecker::Decision{CSpellChecker::Answer::Change,
                                           suggestions.empty() ? CString("e") : suggestions[0]};
        }));
        EXPECT_EQ(asked, std::vector<std::string>{"teh"}) << page;
        EXPECT_EQ(checker.GetChangedCount(), 1);
        const std::string html = h.Html();
        EXPECT_NE(html.find("the roses"), std::string::npos) << html;
        EXPECT_EQ(html.find("<p>e"), std::string::npos) << html;
        EXPECT_EQ(html.find("e&nbsp;"), std::string::npos) << html;
        EXPECT_EQ(html.find("&nbsp;e"), std::string::npos) << html;
    }
}

TEST_F(RawFindSpellSpell, AWordSplitByFormattingIsOneWord)
{
    CViewHarness h("<p>spe<b>lling</b> and misp<i>elt</i> word</p>", 600, 300);
    CSpellChecker checker(h.View(), m_speller);
    std::vector<std::string> asked;
    EXPECT_TRUE(checker.Run([&](const CString& word, const std::vector<CString>&) {
        asked.push_back(word.str());
        return CSpellChecker::Decision{CSpellChecker::Answer::Change, "misspelled"};
    }));
    EXPECT_EQ(asked, std::vector<std::string>{"mispelt"});
    // The change replaces both pieces; the first keeps its run.
    EXPECT_NE(h.Html().find("misspelled word"), std::string::npos) << h.Html();
}

TEST_F(RawFindSpellSpell, AnswersIgnoreIgnoreAllAndCancel)
{
    const char* page = "<p>zzqx one zzqx two qqzy</p>";
    struct Case
    {
        CSpellChecker::Answer answer;
        bool completes;
        std::vector<std::string> asked;
    } cases[] = {
        {CSpellChecker::Answer::Ignore, true, {"zzqx", "zzqx", "qqzy"}},
        {CSpellChecker::Answer::IgnoreAll, true, {"zzqx", "qqzy"}},
        {CSpellChecker::Answer::Cancel, false, {"zzqx"}},
    };
    for (const Case& c : cases) {
        CSpeller speller;
        ASSERT_TRUE(speller.Start("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic", ""));
        CViewHarness h(page, 600, 300);
        const std::string before = h.Html();
        CSpellChecker checker(h.View(), speller);
        std::vector<std::string> asked;
        EXPECT_EQ(checker.Run([&](const CString& word, const std::vector<CString>&) {
            asked.push_back(word.str());
            return CSpellChecker::Decision{c.answer, ""};
        }),
                  c.completes);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(h.Html(), before);
        EXPECT_TRUE(h.SelectedText().empty());
    }
}

TEST_F(RawFindSpellSpell, PassBeginsAtTheCaretAndGoesRoundOnce)
{
    CViewHarness h("<p>aaqz bbqz ccqz</p>", 600, 300);
    CSpellChecker checker(h.View(), m_speller);
    // The caret inside the second word: checking begins with that word, then wraps.
    std::vector<std::string> asked;
    auto ask = [&](const CString& word, const std::vector<CString>&) {
        asked.push_back(word.str());
        return CSpellChecker::Decision{CSpellChecker::Answer::Ignore, ""};
    };
    h.Click(2, 2); // page start
    CHtmlNode* element = h.CaretPos().m_pElement;
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(h.View().PlaceCaret(CElementPos(element, 7)));
    EXPECT_TRUE(checker.Run(ask));
    EXPECT_EQ(asked, (std::vector<std::string>{"bbqz", "ccqz", "aaqz"}));
}

TEST_F(RawFindSpellSpell, AddedWordsAreKnownAfterARestart)
{
    const CString list = TempDir() + "dict.u";
    EXPECT_EQ(m_speller.Check("Tradewynish"), CSpeller::Verdict::Unknown);
    ASSERT_TRUE(m_speller.AddToUserWords("Tradewynish"));
    EXPECT_EQ(m_speller.Check("Tradewynish"), CSpeller::Verdict::Known);

    CSpeller again;
    ASSERT_TRUE(again.Start("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic", list));
    EXPECT_EQ(again.Check("Tradewynish"), CSpeller::Verdict::Known);
    // Ignore All lasts only for its pass.
    again.IgnoreAll("qqzzy");
    EXPECT_EQ(again.Check("qqzzy"), CSpeller::Verdict::Known);
    CSpeller third;
    ASSERT_TRUE(third.Start("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic", list));
    EXPECT_EQ(third.Check("qqzzy"), CSpeller::Verdict::Unknown);
}

TEST_F(RawFindSpellSpell, AMissingDictionaryDoesNotStart)
{
    CSpeller speller;
    EXPECT_FALSE(speller.Start(TempDir() + "none.aff", TempDir() + "none.dic", ""));
    EXPECT_FALSE(speller.IsStarted());
}

} // namespace
