// The find dialog and the Spelling dialog over a page view in a frame: Replace All through the
// dialog's notification with its status text and end-of-search box, and a spelling pass in
// which the user picks the first suggestion.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <wx/fdrepdlg.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editor/find_ui/EditorSearch.h"
#include "editor/find_ui/SpellDlg.h"
#include "elements/UndoHistory.h"
#include "platform/core/MessageBox.h"
#include "platform/core/wx/WxText.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestSupport.h"
#include "view/ui/FormsView.h"

namespace {

// These tests drive the real find and spelling dialogs over a page window and check the page text,
// the status text and the message boxes. Load puts HTML into the view and shows the frame. Each
// test then makes a search whose first callback syncs the window with the view. Message boxes get
// their answers from a script set up beforehand. The spelling dialog is answered by a handler that
// has to be registered before RunSpelling, which returns only when the pass is over.
class RawFindSpellUi : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(WxStarted());
        // The undo history is one object shared by the whole process, so it is emptied before and
        // after each test.
        CUndoHistory::Get().Clear();
        m_frame = new wxFrame(nullptr, wxID_ANY, "Page", wxDefaultPosition, wxSize(640, 420));
        m_window = new CPageWindow(m_frame, m_view);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        // wxWidgets deletes a destroyed frame later, from the event loop, so a pump is needed
        // before the view goes away with the fixture.
        Pump();
        CUndoHistory::Get().Clear();
        TwTest::TearDown();
    }
    void Load(const char* html)
    {
        ASSERT_TRUE(m_view.LoadBuffer(html));
        m_window->Sync();
        m_frame->Show();
        Pump();
    }
    CPageView m_view;
    wxFrame* m_frame = nullptr;
    CPageWindow* m_window = nullptr;
};

TEST_F(RawFindSpellUi, ReplaceAllFromTheDialogReportsTheCountAndTheEnd)
{
    Load("<p>The cat sat. A cat ran. No dog.</p>");
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    CString status;
    CEditorSearch search(m_frame, [this] { m_window->Sync(); }, [&](const CString& text) { status = text; });
    search.OpenFind(m_view, true);
    wxFindReplaceDialog* dialog = search.GetDialog();
    ASSERT_NE(dialog, nullptr);
    Pump();
    SaveScreenshot(dialog, "find_replace.png");

    // The event carries its own strings and flags, so nothing has to be typed into the dialog.
    // With only wxFR_DOWN set, neither match case nor whole word is asked for.
    wxFindDialogEvent event(wxEVT_FIND_REPLACE_ALL, dialog->GetId());
    event.SetEventObject(dialog);
    event.SetFindString("cat");
    event.SetReplaceString("dog");
    event.SetFlags(wxFR_DOWN);
    dialog->GetEventHandler()->ProcessEvent(event);
    for (int i = 0; i < 5; ++i)
        Pump();
    EXPECT_EQ(status, CString("Changed 2 occurences"));
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Finished searching the document !"});
    // The searched text spans both sentences, so one lookup proves that both replacements were
    // made.
    const TextSpot spot = FindSpot(m_view, "The dog sat. A dog ran.");
    EXPECT_NE(spot.run, nullptr);

    // Find Next through the dialog selects the next match; closing the dialog forgets it.
    wxFindDialogEvent next(wxEVT_FIND_NEXT, dialog->GetId());
    next.SetEventObject(dialog);
    next.SetFindString("dog");
    next.SetFlags(wxFR_DOWN);
    dialog->GetEventHandler()->ProcessEvent(next);
    EXPECT_TRUE(m_view.GetSelection().IsNonEmpty());
    SaveScreenshot(m_frame, "find_selected.png");
    // Closing arrives as an event as well, and afterwards the search must hand out no dialog.
    wxFindDialogEvent close(wxEVT_FIND_CLOSE, dialog->GetId());
    close.SetEventObject(dialog);
    dialog->GetEventHandler()->ProcessEvent(close);
    EXPECT_EQ(search.GetDialog(), nullptr);
}

TEST_F(RawFindSpellUi, SpellingDialogOffersSuggestionsAndChanges)
{
    Load("<p>Teh quick brown fox.</p>");
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    CEditorSearch search(m_frame, [this] { m_window->Sync(); }, nullptr);
    // Expectations inside the handler count only if it runs, so the flag proves that the dialog
    // did open.
    bool shown = false;
    WhenOpen<CSpellDlg>([&](CSpellDlg* dialog) {
        shown = true;
        EXPECT_EQ(FromWx(Control<wxStaticText>(dialog, CSpellDlg::IDC_WORD)->GetLabel()), CString("Teh"));
        auto* list = Control<wxListBox>(dialog, CSpellDlg::IDC_SUGGESTIONS);
        ASSERT_NE(list, nullptr);
        EXPECT_NE(list->FindString("The"), wxNOT_FOUND);
        // The user picks "The" and presses Change.
        list->SetSelection(list->FindString("The"));
        // Setting a list box selection from code sends no event in wxWidgets, so the handler for a
        // chosen suggestion is called by hand.
        dialog->OnSuggestionChosen();
        SaveScreenshot(dialog, "spelling.png");
        EXPECT_TRUE(Click(dialog, CSpellDlg::IDC_CHANGE));
    });
    EXPECT_TRUE(search.RunSpelling(m_view));
    EXPECT_TRUE(shown);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Spelling Check is complete"});
    EXPECT_NE(FindSpot(m_view, "The quick brown fox.").run, nullptr);
}

// The page literal is broken off before 12,90 because a hex escape takes in every hex digit that
// follows it, and the digits would otherwise become part of the escape.
TEST_F(RawFindSpellUi, SpellingAGreekPageAsksOnlyAboutWordsTheDictionaryCanSpell)
{
    // A Greek page (Windows-1253) with an empty paragraph as editors write one (a no-break space)
    // and one misspelt English word: the dialog comes once, for that word.
    Load("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1253\"></head><body>"
         "<p>\xCA\xFC\xEA\xEA\xE9\xED\xE1 \xF4\xF1\xE9\xE1\xED\xF4\xDC\xF6\xF5\xEB\xEB\xE1 \xAB"
         "12,90\xBB</p>"
         "<p>\xA0</p><p>teh roses</p></body></html>");
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    CEditorSearch search(m_frame, [this] { m_window->Sync(); }, nullptr);
    std::vector<CString> asked;
    // The handler registers itself again for a further question, so it needs a named std::function
    // that it can capture by reference.
    std::function<void(CSpellDlg*)> answer = [&](CSpellDlg* dialog) {
        const CString word = FromWx(Control<wxStaticText>(dialog, CSpellDlg::IDC_WORD)->GetLabel());
        asked.push_back(word);
        auto* list = Control<wxListBox>(dialog, CSpellDlg::IDC_SUGGESTIONS);
        ASSERT_NE(list, nullptr);
        for (unsigned i = 0; i < list->GetCount(); ++i)
            EXPECT_FALSE(list->GetString(i).empty());
        // The size is read after the word was added, so the handler is registered again after
        // questions one, two and three, and at most four are answered. That bounds a pass that
        // asks too much, while the list of words still shows what went wrong.
        if (word == "teh" && list->FindString("the") != wxNOT_FOUND) {
            list->SetSelection(list->FindString("the"));
            dialog->OnSuggestionChosen();
        } else if (asked.size() < 4) {
            WhenOpen<CSpellDlg>(answer); // the next question of a pass that asks too much
        }
        SaveScreenshot(dialog, "spelling-greek.png");
        EXPECT_TRUE(Click(dialog, CSpellDlg::IDC_CHANGE));
    };
    WhenOpen<CSpellDlg>(answer);
    EXPECT_TRUE(search.RunSpelling(m_view));
    // Comparing the whole list checks both the word and that it was asked about once.
    EXPECT_EQ(asked, std::vector<CString>{"teh"});
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Spelling Check is complete"});
    EXPECT_NE(FindSpot(m_view, "the roses").run, nullptr);
    EXPECT_NE(FindSpot(m_view, "\xCE\x9A\xCF\x8C\xCE\xBA\xCE\xBA\xCE\xB9\xCE\xBD\xCE\xB1").run, nullptr);
}

} // namespace
