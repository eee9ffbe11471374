#pragma once
// String-table ids of the site wizards and their generators (res/strings/wizards.str).

constexpr unsigned IDS_RESULTS_SCRIPT_FAILED = 61510; // "Failed to create results HTML page"
constexpr unsigned IDS_SELECT_TABLE = 61511;          // "Please select a data source and table!"
constexpr unsigned IDS_SEARCH_PAGE_FAILED = 61512;    // "Failed to create search HTML page"
constexpr unsigned IDS_SEARCH_FILE_FAILED = 61560;    // "Could not write the file %s."
constexpr unsigned IDS_SEARCH_NO_BASE = 61561;        // "The page file \"%s\" does not end in \".html\"..."

// The form wizard's texts.
constexpr unsigned IDS_FORM_SELECT_TYPE = 1218;
constexpr unsigned IDS_FORM_NEED_DESC = 1219;
constexpr unsigned IDS_FORM_NEED_DEFAULT = 1220;
constexpr unsigned IDS_FORM_NEED_OPTIONS = 1221;
constexpr unsigned IDS_FORM_ENTER_INTEGER = 61900;
constexpr unsigned IDS_FORM_INTEGER_RANGE = 61901;
constexpr unsigned IDS_FORM_NEED_ERROR_TEXT = 61902;
constexpr unsigned IDS_FORM_POSITIVE_WHOLE = 61903;
constexpr unsigned IDS_FORM_WHOLE_NUMBERS = 61904;
constexpr unsigned IDS_FORM_NEED_LOW = 61905;
constexpr unsigned IDS_FORM_NEED_HIGH = 61906;
constexpr unsigned IDS_FORM_HIGH_BELOW_LOW = 61907;
constexpr unsigned IDS_FORM_NEED_SPECIAL = 61908;
constexpr unsigned IDS_FORM_TEACH_CUSTOM = 61909;
constexpr unsigned IDS_FORM_NEED_FIELD = 61910;
constexpr unsigned IDS_FORM_SYSTEM_FIELD = 61911;
constexpr unsigned IDS_FORM_PARSE_FAILED = 61912;
constexpr unsigned IDS_FORM_PAGE_FAILED = 61913;
constexpr unsigned IDS_FORM_SCRIPT_FAILED = 61914;
constexpr unsigned IDS_FORM_ASK_NEW_FILE = 61915;
constexpr unsigned IDS_FORM_ASK_RECREATE = 61916;
constexpr unsigned IDS_FORM_NO_SUBMIT = 61917;
constexpr unsigned IDS_FORM_TEMPLATE_FAILED = 61918;
constexpr unsigned IDS_FORM_DICTIONARY_FAILED = 61919;
constexpr unsigned IDS_FORM_TABLE_FAILED = 61920;
constexpr unsigned IDS_FORM_NEED_DBNAME = 61921;
constexpr unsigned IDS_FORM_NEED_TO = 61922;
constexpr unsigned IDS_FORM_MAIL_OR_DB = 61923;
constexpr unsigned IDS_FORM_ASK_DELETE_DB = 61924;
constexpr unsigned IDS_FORM_DELETE_FAILED = 61925;
constexpr unsigned IDS_FORM_DB_EXISTS = 61926;
constexpr unsigned IDS_FORM_NO_BASE = 61927;
constexpr unsigned IDS_FORM_NOT_WRITTEN = 61928;
constexpr unsigned IDS_FORM_INDEX_FAILED = 61929;
