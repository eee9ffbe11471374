#pragma once
// Window tests drive the program's windows the way their menus and text boxes do, and settle
// what that queued before they look at the result.

#include <string>

class wxWindow;

// Handles what wx has queued (pending events and idle handlers), a few rounds over. Unlike
// Pump() it reads none of the display's own events, so no timer fires and no scripted dialog
// opens in between. `pauseMs` waits after each round, for what a round leaves to the next.
void FlushQueued(int pauseMs = 0);

// A menu command `id` as the menu sends it to `target`.
void SendCommand(wxWindow* target, int id);

// Whether `target` enables command `id`, as its menu asks before it opens.
bool IsCommandEnabled(wxWindow* target, int id);

// Types `text` into the text box `id` below `parent`; fails the test when there is none.
void SetEdit(wxWindow* parent, int id, const char* text);

// With the environment variable `variable` set, lets the display settle and saves a picture of
// it to the file the variable names, with `suffix` after it; does nothing otherwise.
void ScreenshotTo(const char* variable, const std::string& suffix = "");
