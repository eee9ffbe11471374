#pragma once
// The tag-id table: a tag record's id is the index of its tag name here. The loader looks names
// up in it and the savers write names from it, so the order is part of the stored model.

#include <cstddef>

constexpr int TAG_UNKNOWN = -1;
constexpr int TAG_COUNT = 73;

// Ids that code refers to by number.
enum TagId : int {
    TAG_A = 0,
    TAG_B = 1,
    TAG_HTML = 2,
    TAG_HEAD = 3,
    TAG_XSTYLEX = 4,
    TAG_BODY = 5,
    TAG_TITLE = 6,
    TAG_IMG = 7,
    TAG_H1 = 8,
    TAG_H6 = 13,
    TAG_PRE = 14,
    TAG_HR = 15,
    TAG_P = 16,
    TAG_FORM = 17,
    TAG_INPUT = 18,
    TAG_EM = 19,
    TAG_I = 20,
    TAG_BR = 21,
    TAG_UL = 22,
    TAG_DL = 23,
    TAG_DT = 24,
    TAG_OL = 25,
    TAG_LI = 26,
    TAG_TEXTAREA = 27,
    TAG_TBODY = 28,
    TAG_TR = 29,
    TAG_TH = 30,
    TAG_TD = 31,
    TAG_TFOOT = 32,
    TAG_THEAD = 33,
    TAG_XSCRIPTX = 34,
    TAG_COMMENT = 35,
    TAG_TEXTCHUNK = 36,
    TAG_META = 37,
    TAG_FONT = 38,
    TAG_BLANK = 39,
    TAG_SELECT = 40,
    TAG_OPTION = 41,
    TAG_MAP = 42,
    TAG_AREA = 43,
    TAG_ISINDEX = 44,
    TAG_LINK = 45,
    TAG_BASE = 46,
    TAG_DIR = 47,
    TAG_MENU = 48,
    TAG_DD = 49,
    TAG_BLOCKQUOTE = 50,
    TAG_ADDRESS = 51,
    TAG_DIV = 52,
    TAG_CENTER = 53,
    TAG_TABLE = 54,
    TAG_STRONG = 55,
    TAG_DFN = 56,
    TAG_CODE = 57,
    TAG_SAMP = 58,
    TAG_KBD = 59,
    TAG_VAR = 60,
    TAG_CITE = 61,
    TAG_TT = 62,
    TAG_U = 63,
    TAG_STRIKE = 64,
    TAG_BIG = 65,
    TAG_SMALL = 66,
    TAG_SUB = 67,
    TAG_SUP = 68,
    TAG_APPLET = 69,
    TAG_PARAM = 70,
    TAG_TEXTFLOW = 71,
    TAG_CAPTION = 72
};

// 73 names, then a null entry.
extern const char* const g_tagNames[TAG_COUNT + 1];
// Input types: 11 names then a null entry; index 11 stands for a type not in the table.
constexpr int INPUT_TYPE_COUNT = 11;
constexpr int INPUT_TYPE_OTHER = 11;
extern const char* const g_inputTypes[INPUT_TYPE_COUNT + 1];
// Area shapes: 4 names; 4 stands for a shape not in the table, -1 for no shape attribute.
constexpr int AREA_SHAPE_COUNT = 4;
constexpr int AREA_SHAPE_DEFAULT = 3;
extern const char* const g_areaShapes[AREA_SHAPE_COUNT];
// List kinds of ul, ol and li alike: 8 names then an empty string that ends the list.
constexpr int LIST_KIND_COUNT = 8;
// The kind of a list read from a page without a type: written without one.
constexpr int LIST_KIND_NONE = -2;
extern const char* const g_listKinds[LIST_KIND_COUNT + 1];

// The name of a tag id, or "" for an id outside the table.
const char* TagNameOf(int id);
// The id of a lower-case tag name (exact comparison, first match), or TAG_UNKNOWN.
int FindTagId(const char* name, std::size_t length);
