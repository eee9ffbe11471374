#pragma once
// The shell's XRC resources (menus, tool bar, About box, icon, splash picture), compiled in.

// Gives every XRC name of the shell its fixed command or control id and loads the resources.
// Safe to call more than once.
void LoadAppResources();
