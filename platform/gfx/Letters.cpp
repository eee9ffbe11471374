/*
 * Classifies characters by GLib's Unicode tables, counting marks in so that accented words stay
 * whole.
 */
#include "platform/gfx/Letters.h"

#include <glib.h>

bool IsLetterOrDigit(char32_t code)
{
    const auto c = static_cast<gunichar>(code);
    return g_unichar_isalnum(c) || g_unichar_ismark(c);
}

bool IsLetter(char32_t code)
{
    const auto c = static_cast<gunichar>(code);
    return g_unichar_isalpha(c) || g_unichar_ismark(c);
}
