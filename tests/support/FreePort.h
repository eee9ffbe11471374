#pragma once
// A loopback port for a test's servers.

// A port of 127.0.0.1 that nothing listened on a moment ago (0 when none could be had).
int FindFreePort();
