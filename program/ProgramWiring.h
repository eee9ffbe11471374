#pragma once
// The program's start-up wiring: the one place that knows both the application shell and the
// subsystems whose windows it shows. The application and the subsystems never include each
// other; they meet here, through the Go-step registry and the application's hooks.

// Registers the window of every Go step built into the program and installs the subsystems'
// services the application asks for (the style-name reader, the web-page picker). Called once from main before the
// application starts; tests of the whole wiring call it too.
void WireProgram();
