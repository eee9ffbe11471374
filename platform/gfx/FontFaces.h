#pragma once
// Whether a face name reaches a font of its own on this machine: the face itself, or a font the
// font configuration gives as its stand-in with the same metrics (Arial -> Liberation Sans). A
// face that would only fall back to the generic sans-serif or serif font is not installed.

#include "platform/core/CString.h"

bool IsFontFaceInstalled(const CString& face);
