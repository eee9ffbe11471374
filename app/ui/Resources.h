#pragma once
// The shell's XRC resources (menus, tool bar, About box, icon, splash picture), compiled in.

// Gives every XRC name of the shell its fixed command or control id and loads the resources.
// Safe to call more than once.
void LoadAppResources();

#include <wx/bitmap.h>

// A bitmap resource by its number: the XRC bitmap named "IDB_<number>" (the splash picture is
// "IDB_102"); an invalid bitmap when there is none.
wxBitmap LoadBitmapResourceById(unsigned id);
