// The application logic's decisions as the user meets them: Remove's question is the message box
// it has always been, with its text, buttons, icon and help, and the installation folder search
// shows what was told about the folder before the folder dialog, asking nothing more itself.

#include <gtest/gtest.h>

#include "app/ui/AppBoxes.h"
#include "app/InstallFolder.h"
#include "app/WebFolders.h"
#include "app/WebStrings.h"
#include "platform/core/StringTable.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(AppBoxes, RemoveIsAskedWithOkAndCancel)
{
    const struct
    {
        int button;
        RemoveWeb answer;
    } cases[] = {{IDOK, RemoveWeb::Remove}, {IDCANCEL, RemoveWeb::Keep}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ScriptedMessageBoxes boxes;
        boxes.Answer(c.button);
        EXPECT_EQ(Decide(AppBoxes(), CRemoveWebRequest("/inst/Shop/")), c.answer);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, CString(LoadResString(IDS_CONFIRM_DELETE_WEB)));
        EXPECT_TRUE(boxes.Shown()[0].caption.IsEmpty());
        EXPECT_EQ(boxes.Shown()[0].type, UINT(MB_OKCANCEL | MB_ICONQUESTION));
        EXPECT_EQ(boxes.Shown()[0].helpId, UINT(IDS_CONFIRM_DELETE_WEB));
    }
}

TEST(AppBoxes, TheFolderSearchShowsWhyAndGoesOnToTheFolderDialog)
{
    CInstallFolderSearchRequest request("/gone/");
    CUserResult told;
    told.Tell("The installation directory /gone/ of the application Tradewyn doesn't exist!");
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    EXPECT_EQ(Decide(AppBoxes(), request, told), InstallFolderSearch::Locate);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              CString("The installation directory /gone/ of the application Tradewyn doesn't exist!"));
    EXPECT_EQ(boxes.Shown()[0].type, UINT(MB_OK));
}

} // namespace
