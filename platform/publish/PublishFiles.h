#pragma once
// Which files of a web go to the published site.
//
// What the site's visitors or the server-side script runtime read goes: pages, script pages,
// images, config.ini and security.ini (as copies for the host, see PublishHostCopy.h), the db/
// folder with its tables, indexes, memo files, dictionaries and e-mail templates. The program's
// own working files stay home:
//   - "*.web" in the web folder: the site index (webindex.web), the asset list (webassets.web)
//     and the one-entry index files of wizard pages; only the site designer reads them;
//   - every other INI file in the web folder: the web's own (<web>.ini, with the publishing
//     settings, also under a name the web had before it was renamed); the runtime reads only
//     config.ini and security.ini;
//   - "*.sty" in the web folder and "default_html.html": the style sheet and the style's page
//     the pages are generated from;
//   - "<page>.dat" beside a page of the same name, and "store.dat": the wizards' settings;
//   - the publish manifest "webpublish.lst";
//   - temporary files of an interrupted safe save (".<name>.XXXXXX") and of an interrupted copy
//     to a local folder ("*.twpart", "*.twold").
// Everything else goes, hidden files included (a server's ".htaccess" matters).

#include <vector>

#include "platform/core/CString.h"

// The manifest of what was last sent, kept in the web folder.
constexpr const char kPublishManifestName[] = "webpublish.lst";
// Suffix of a file being written on the target before it is renamed into place.
constexpr const char kPublishPartSuffix[] = ".twpart";
// Added to a table's name while its memo and index wait on a local folder target for its data
// file, so that the three take the live table's place together (".ORDERS.twtable.fpt").
constexpr const char kPublishTableSuffix[] = ".twtable";
// Suffix of a live file moved aside on a host that will not rename over it, while its
// replacement is renamed into place.
constexpr const char kPublishAsideSuffix[] = ".twold";

// The files a table is replaced with on the host as one unit: its data, memo and index files
// (path relative to the web, "/" separators).
bool IsTableUnitFile(const CString& relativePath);
// A table's data file (".dbf" in any case): sent after its memo and index, it completes the unit.
bool IsTableDataFile(const CString& relativePath);

// True when a path relative to the published folder ("/" separators) names a place below that
// folder on every host: not empty, no leading "/", no backslash, no empty, "." or ".." segment,
// no control character. A manifest or a web that hands over anything else is not followed.
bool IsSafePublishPath(const CString& relativePath);

// True when a file (path relative to the web folder, "/" separators) is one of the program's
// own working files. `rootFiles` are the names of the files in the web folder itself (to tell a
// page-definition file by its page).
bool IsProgramWorkingFile(const CString& webFolder, const CString& relativePath, const std::vector<CString>& rootFiles);

// Every file of the web that belongs on the site, relative to the web folder, in a stable order
// (the web folder's own files first, then each subfolder's). Links that lead out of the web and
// linked folders are left out.
std::vector<CString> ListPublishFiles(const CString& webFolder);
