#include <gtest/gtest-spi.h>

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
