// The program's own message box, as the desktop program shows it, answered with real keys: Esc
// on a Yes/No question is No (the box has no Cancel), on a box with Cancel it is Cancel.

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "platform/core/MessageBox.h"
#include "platform/core/wx/WxText.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/support/TestSupport.h"

namespace {

class DialogsMessageBoxFocus : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(WxStarted()) << "no display: window tests run under xvfb-run";
    }
};

// The screen rectangle of the message box on screen (the toolkit's own dialog, which the
// class library does not list among its windows); empty while there is none.
wxRect ShownBox()
{
    wxRect found;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        GtkWidget* widget = GTK_WIDGET(w->data);
        if (!GTK_IS_MESSAGE_DIALOG(widget) || !gtk_widget_get_mapped(widget)) continue;
        GdkWindow* window = gtk_widget_get_window(widget);
        int x = 0, y = 0;
        gdk_window_get_origin(window, &x, &y);
        found = wxRect(x, y, gdk_window_get_width(window), gdk_window_get_height(window));
    }
    g_list_free(windows);
    return found;
}

TEST_F(DialogsMessageBoxFocus, EscOnAYesNoQuestionAnswersNo)
{
    struct Case
    {
        UINT type;
        int key;
        int answer;
    } cases[] = {
        {MB_YESNO | MB_ICONQUESTION, WXK_ESCAPE, IDNO},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, WXK_ESCAPE, IDNO},
        {MB_YESNOCANCEL | MB_ICONQUESTION, WXK_ESCAPE, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, WXK_RETURN, IDYES},
    };
    MessageBoxHandler previous = SetMessageBoxHandler({});
    InstallWxMessageBoxHandler();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " key " << c.key);
        // Once the box is up, the pointer goes over it (the server gives the keys to the window
        // under it when no window manager gives the focus) and the key is pressed.
        bool pressed = false;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            const wxRect r = ShownBox();
            if (r.IsEmpty() || pressed) return;
            pressed = true;
            timer.Stop();
            wxUIActionSimulator input;
            input.MouseMove(r.x + r.width / 2, r.y + 8);
            wxMilliSleep(100);
            input.Char(c.key);
        });
        timer.Start(50);
        const int answer = AfxMessageBox("This wizard could overwrite custom changes. Continue?", c.type);
        timer.Stop();
        EXPECT_TRUE(pressed);
        EXPECT_EQ(answer, c.answer);
    }
    SetMessageBoxHandler(std::move(previous));
}

} // namespace
