#pragma once
// Starts wxWidgets once for a test program that needs windows. A window test that cannot run is
// a failure, never a skip: without a display, or when wx does not start on it (after a few
// tries: a busy virtual display can refuse the first connection), the global set-up fails, no
// test of the program runs and the program ends with a failure, so ctest, scripts/test and CI
// report it. WxTestReady() is then false.
//
// A wx assertion inside a test fails that test instead of opening wx's modal assertion dialog,
// which under the virtual display would wait for a click that never comes.

#include <functional>

class wxApp;

// Call once, from a global initialiser of the test program. `makeApp` makes the application
// object (null: a plain wxApp); `afterStart` runs once wx has started (resources, image handlers).
// With `callOnInit` the application's OnInit runs too, and a false result counts as no start.
bool RegisterWxTestEnvironment(std::function<wxApp*()> makeApp = {}, std::function<void()> afterStart = {},
                               bool callOnInit = false);
bool WxTestReady();
