#pragma once
// The text library's font set-up, begun while the main window is being built.

#include <pango/pango.h>

// Makes the calling thread's default font map, which begins reading the system's font
// configuration (some ten milliseconds and more of parsing configuration files and loading font
// caches) on a thread of the text library's own, and returns that map. The main frame calls it on
// the thread that makes the windows as soon as its own window exists, so that the reading goes on
// while the menu and tool bar are built; otherwise it starts when the status bar first measures
// text, and the window's first drawing waits for all of it. Not earlier: while the toolkit
// connects to the display and loads its theme it waits on many replies from the display server,
// and with the reading busy beside it those waits grew by more than the reading saved. The
// toolkit's widgets measure and draw text with this same map.
PangoFontMap* StartFontConfiguration();
