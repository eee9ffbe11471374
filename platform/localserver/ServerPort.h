#pragma once
// The port of the local web server that the desktop program starts and its previews ask. Users
// keep the usual one; TRADEWYN_SERVER_PORT names another (a second copy of the program for
// another user, or a test that must not meet whatever already listens on the usual port).

#include <cstdlib>
#include <string>

inline constexpr int kDefaultLocalServerPort = 7011;

// TRADEWYN_SERVER_PORT when it holds a port number (1-65535), else the usual port.
inline int LocalServerPort()
{
    if (const char* text = std::getenv("TRADEWYN_SERVER_PORT")) {
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (*text && !*end && value >= 1 && value <= 65535) return static_cast<int>(value);
    }
    return kDefaultLocalServerPort;
}

// The port as previews write it after the host name: ":7011".
inline std::string LocalServerPortSuffix()
{
    return ":" + std::to_string(LocalServerPort());
}
