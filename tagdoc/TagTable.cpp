/*
 * Keeps the names of tags, input types, area shapes and list kinds in arrays indexed by their
 * stored number, and turns tag ids into names and names into ids. Both directions read the same
 * array, so the name given for a valid id leads back to it.
 */
#include "tagdoc/TagTable.h"

#include <array>
#include <cstring>

// A name's position is its id: h1 stands at 8, which is TAG_H1. Inserting a name shifts the later
// ones, so TagId has to shift too.
const char* const g_tagNames[TAG_COUNT + 1] = {
    "a",          "b",        "html",    "head",   "XstyleX",  "body",   "title",     "img",      "h1",    "h2",
    "h3",         "h4",       "h5",      "h6",     "pre",      "hr",     "p",         "form",     "input", "em",
    "i",          "br",       "ul",      "dl",     "dt",       "ol",     "li",        "textarea", "tbody", "tr",
    "th",         "td",       "tfoot",   "thead",  "XscriptX", "!",      "textchunk", "meta",     "font",  "blank",
    "select",     "option",   "map",     "area",   "isindex",  "link",   "base",      "dir",      "menu",  "dd",
    "blockquote", "address",  "div",     "center", "table",    "strong", "dfn",       "code",     "samp",  "kbd",
    "var",        "cite",     "tt",      "u",      "strike",   "big",    "small",     "sub",      "sup",   "applet",
    "param",      "textflow", "caption", nullptr};

const char* const g_inputTypes[INPUT_TYPE_COUNT + 1] = {"file",   "radio",    "checkbox", "range",  "text",  "scribble",
                                                        "hidden", "password", "image",    "submit", "reset", nullptr};

const char* const g_areaShapes[AREA_SHAPE_COUNT] = {"rect", "circ", "poly", "default"};

const char* const g_listKinds[LIST_KIND_COUNT + 1] = {"disc", "square", "circle", "1", "a", "A", "i", "I", ""};

const char* TagNameOf(int id)
{
    if (id < 0 || id >= TAG_COUNT) return "";
    return g_tagNames[id];
}

int FindTagId(const char* name, std::size_t length)
{
    // Every tag of a page is looked up, so the names' lengths are measured once.
    static const auto lengths = [] {
        std::array<std::size_t, TAG_COUNT> l{};
        for (int id = 0; id < TAG_COUNT; ++id)
            l[static_cast<std::size_t>(id)] = std::strlen(g_tagNames[id]);
        return l;
    }();
    for (int id = 0; id < TAG_COUNT; ++id) {
        // Length and first letter are compared first to spare most memcmp calls. No entry has
        // length 0, so an empty name is not read, and none needs a terminating zero.
        if (lengths[static_cast<std::size_t>(id)] == length && g_tagNames[id][0] == name[0] &&
            std::memcmp(g_tagNames[id], name, length) == 0) {
            return id;
        }
    }
    return TAG_UNKNOWN;
}
