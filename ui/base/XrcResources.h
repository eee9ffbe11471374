#pragma once
// The windows' XRC resources: the toolkit's handlers, registered once for the whole program, and
// each subsystem's compiled-in resources (the function wxrc generated for its file), loaded once.
// The toolkit's own registration adds a new copy of every handler each time it is called, and
// every window loaded later searches past all the copies; so subsystems load through here.

// Registers every handler, once.
void RegisterXrcHandlers();

// Registers only the handlers of menu bars, menus, tool bars, bitmaps and icons, which the main
// frame is built from. The full set takes milliseconds to make, on the way to the main window's
// first drawing; the program registers it once the window is drawn, and everything that loads a
// window from XRC registers it first, through RegisterXrcHandlers or LoadXrcResources. Does
// nothing once the full set is registered.
void RegisterFrameXrcHandlers();

// Runs `init`, a wxrc-generated resource function, the first time it is passed, after
// registering every handler.
void LoadXrcResources(void (*init)());
