/*
 * Asks fontconfig which font it would really pick for a face name, and accepts the answer only
 * when that font carries the wanted name or one bound to it as an equal. The name goes from
 * Windows-1252 to UTF-8, through the configuration's substitutions into a list of accepted
 * families, and is then held against the families of the best match.
 */
#include "platform/gfx/FontFaces.h"

#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

#include "platform/core/CodePage.h"

namespace {

bool IsGenericFamily(const std::string& family)
{
    for (const char* generic :
         {"sans-serif", "serif", "monospace", "cursive", "fantasy", "system-ui", "emoji", "math", "sans", "mono"})
        if (family == generic) return true;
    return false;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

bool IsFontFaceInstalled(const CString& face)
{
    if (face.IsEmpty()) return false;
    const std::string wanted = Utf8From1252(face.str());
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(wanted.c_str()));
    // Both substitutions must come before the match: they prepare the pattern for FcFontMatch, and
    // the first one adds the aliases read below.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    // The face itself and the stand-ins the configuration binds to it as equals (the metric
    // aliases); weakly bound families are mere fall-backs.
    std::vector<std::string> accepted{Lower(wanted)};
    FcValue v;
    FcValueBinding binding;
    for (int i = 0; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &v, &binding) == FcResultMatch; ++i) {
        if (v.type != FcTypeString) continue;
        const std::string family = Lower(reinterpret_cast<const char*>(v.u.s));
        // A generic name in the list would let a plain fall-back font pass as the face.
        if (binding != FcValueBindingWeak && !IsGenericFamily(family)) accepted.push_back(family);
    }
    FcChar8* value = nullptr;
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    bool found = false;
    if (match) {
        // A font can carry several family names, so one hit among them is enough.
        for (int i = 0; !found && FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
            const std::string family = Lower(reinterpret_cast<const char*>(value));
            for (const std::string& a : accepted)
                if (a == family) found = true;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}
