#pragma once
// How the desktop program recognises the local web server it started: both sides use these.

#include <string_view>

// Answer to kIdentityTarget: kIdentityFirstLine, a line break, the served folder (canonical) and
// a line break. The desktop program asks for it to tell its own server from any other program or
// another user's server that holds the port.
inline constexpr std::string_view kIdentityTarget = "/.tradewyn-server";
inline constexpr std::string_view kIdentityFirstLine = "tradewyn-server";
