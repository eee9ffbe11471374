#pragma once
// The text library's font set-up, begun before the toolkit starts.

#include <pango/pango.h>

// Makes the calling thread's default font map, which begins reading the system's font
// configuration (some ten milliseconds and more of parsing configuration files and loading font
// caches) on a thread of the text library's own, and returns that map. Called first thing on the
// thread that makes the windows, the reading goes on while the toolkit connects to the display
// and loads its theme; otherwise it starts when the main frame's tool bar first measures text and
// the status bar waits for it, all on the way to the window's first drawing. The toolkit's
// widgets measure and draw text with this same map.
PangoFontMap* StartFontConfiguration();
