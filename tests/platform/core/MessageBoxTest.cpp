#include <gtest/gtest-spi.h>

#include <thread>
#include <vector>

#include "platform/core/MessageBox.h"
#include "tests/support/TestSupport.h"

TEST(PlatformMessageBox, ScriptedResponderRecordsAndAnswers)
{
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDNO).Answer(IDOK);
    EXPECT_EQ(AfxMessageBox("Save changes?", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(ShowMessageBox("Done.", "Caption"), IDOK);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(boxes.Shown()[1].caption, "Caption");
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{"Save changes?", "Done."}));
}

TEST(PlatformMessageBox, UnexpectedBoxFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMessageBoxes boxes;
            EXPECT_EQ(AfxMessageBox("Surprise", MB_YESNO | MB_DEFBUTTON2), IDNO);
        },
        "unexpected message box: Surprise");
}

TEST(PlatformMessageBox, ActiveWhileShownAndDefaultAnswers)
{
    ScriptedMessageBoxes boxes;
    bool activeInside = false;
    auto previous = SetMessageBoxHandler([&](const MessageBoxRequest&) {
        activeInside = IsMessageBoxActive();
        return IDOK;
    });
    AfxMessageBox("x");
    SetMessageBoxHandler(std::move(previous));
    EXPECT_TRUE(activeInside);
    EXPECT_FALSE(IsMessageBoxActive());
    struct Case
    {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_YESNO | MB_DEFBUTTON3, IDYES},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultMessageBoxAnswer(c.type), c.answer) << c.type;
}

// Boxes asked for on a worker thread are kept for the thread that owns the window: answered with
// their default button, never shown there, handed over in order; another thread still shows its
// own boxes meanwhile.
TEST(PlatformMessageBox, SpeedHeldBoxesOnAWorkerAreKeptInOrderAndShownLater)
{
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK).Answer(IDOK);
    std::vector<MessageBoxRequest> held;
    std::vector<int> answers;
    std::thread worker([&] {
        CHeldMessageBoxes keep;
        answers.push_back(AfxMessageBox("first", MB_OK));
        {
            CHeldMessageBoxes inner;
            answers.push_back(AfxMessageBox("inner", MB_YESNO | MB_DEFBUTTON2));
            EXPECT_EQ(inner.Take().size(), 1u);
        }
        answers.push_back(AfxMessageBox("second", MB_YESNOCANCEL));
        held = keep.Take();
        EXPECT_TRUE(keep.Take().empty());
    });
    worker.join();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(answers, (std::vector<int>{IDOK, IDNO, IDYES}));
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].text, "first");
    EXPECT_EQ(held[1].text, "second");
    // Once the keeping ends, boxes on that thread are shown again; the kept ones are shown on
    // this thread when it chooses.
    EXPECT_EQ(ShowMessageBoxRequest(held[0]), IDOK);
    std::thread([] { AfxMessageBox("after", MB_OK); }).join();
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{"first", "after"}));
}

// A Yes/No box closed without a button (Esc, the window's close button) answers No: callers go on
// only on Yes, and one that tested for No alone took Esc for Yes. Boxes with a Cancel button keep
// it; a real answer passes unchanged.
TEST(PlatformMessageBox, AYesNoBoxClosedWithoutAButtonAnswersNo)
{
    struct Case
    {
        UINT type;
        int closedWith;
        int answer;
    } cases[] = {
        {MB_YESNO | MB_ICONQUESTION, IDCANCEL, IDNO},
        {MB_YESNO | MB_DEFBUTTON2, 0, IDNO},
        {MB_YESNO, IDYES, IDYES},
        {MB_YESNO, IDNO, IDNO},
        {MB_YESNOCANCEL, IDCANCEL, IDCANCEL},
        {MB_OKCANCEL, IDCANCEL, IDCANCEL},
        {MB_OK, IDOK, IDOK},
    };
    for (const auto& c : cases) {
        auto previous = SetMessageBoxHandler([&](const MessageBoxRequest&) { return c.closedWith; });
        EXPECT_EQ(AfxMessageBox("Continue?", c.type), c.answer) << c.type << " closed with " << c.closedWith;
        SetMessageBoxHandler(std::move(previous));
        EXPECT_EQ(AnswerOfClosedBox(c.type, c.closedWith), c.answer);
    }
}
