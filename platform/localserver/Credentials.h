#pragma once
// The credential text that goes with requests of a server session: "user:password", Base64.

#include <string_view>

#include "platform/core/CString.h"

CString EncodeBase64(std::string_view bytes);
// Base64 of "user:password", as long as the names need (no fixed block to overflow).
CString EncodeCredentials(const char* user, const char* password);
