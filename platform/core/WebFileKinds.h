#pragma once
// What the files of a web are to a host: the program's working files, which no visitor is ever
// sent (the local server, quib-cgi and the rules file Publish writes all refuse them), and the
// tables the web's visitors write on the host, which Publish never replaces or removes and the
// search pages never show. One list each, so that every place that asks answers alike.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/CString.h"

// The rules file a published web takes to an Apache host, and the line it begins with: a folder
// of the host whose rules file begins so is a published web of this program.
inline constexpr const char* kHostRulesFileName = ".htaccess";
inline constexpr std::string_view kHostRulesFirstLine = "# Written by Tradewyn each time the web is published.";

// True for the names of files that hold the program's own working data and never belong to a
// visitor: data tables with their memo and index files, INI files, the site index and other
// ".web" files, page settings (".dat"), style definitions (".sty"), the publish manifest, the
// mail templates the scripts fill in ("*_EMAIL.txt", "st_ordermail.txt"), and the leftovers of
// safe saves, interrupted uploads and editors (hidden names, "~" backups, ".bak", ".tmp",
// ".twpart", ".twold"). Any case.
bool IsWebWorkingFileName(std::string_view name);

// The same names as a regular expression for an Apache <FilesMatch> ("(?i)" first), with the
// script pages (".quib") added: a host sends none of them, and runs the scripts only through
// quib-cgi. Hidden names are refused by the host's own ".ht" rule and by the data folder's rule.
std::string WorkingFilesPattern();

// True for the extension (with its dot, any case) of a data table or one of its memo and index
// files: such files go with their table.
bool IsTableFileExtension(std::string_view extension);

// The tables (upper case, without extension) that visitors of the web write on the host: the
// store's orders, order lines and cart, the logon's users, sessions and failure counts, the
// discussion posts, and every table that one of the web's script pages (".quib" in the web
// folder) inserts into, updates or deletes from.
std::set<std::string> VisitorTables(const CString& webFolder);
// The same from the scripts' texts alone, with the fixed ones.
std::set<std::string> VisitorTablesOfScripts(const std::vector<std::string>& scripts);

// The table (upper case) a file belongs to when it is a table file ("db/ST_ORDER.fpt" gives
// "ST_ORDER"); empty for any other file. `relativePath` uses "/" separators.
std::string TableOfFile(std::string_view relativePath);

// True for a table the search pages may show: none that visitors write, and none that holds what
// the shop takes from its buyers or the logon its users (payment methods and the owner's
// passwords included).
bool IsPublicContentTable(const std::set<std::string>& visitorTables, std::string_view table);
