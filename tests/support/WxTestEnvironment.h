#pragma once
// Starts wxWidgets once for a test program that needs windows. Without a display the start is
// skipped and WxTestReady() is false, so window tests can skip themselves.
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
