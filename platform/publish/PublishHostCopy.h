#pragma once
// The site settings the server scripts read (config.ini, security.ini) name the web's folders
// as this machine has them ("/home/ann/webs/Shop/db"): on the host that path means nothing and
// tells visitors who made the site where. The host gets a copy with those folders relative to
// the web ("db"); the files in the web stay as they are.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/CString.h"

// True for the files (path relative to the web) that go to the host as a rewritten copy.
bool NeedsHostCopy(const CString& relativePath);

// The copy for the host: every value that names the web folder or a folder inside it becomes
// relative to the web ("." for the web itself), and a table folder key (DB_DIR, USER_DB_DIR)
// naming any other folder of this machine becomes "db", the web's table folder, which is the one
// published. Every other byte is kept. `webFolders` are the spellings of the web folder to
// recognise (as opened and as resolved), each ending in "/".
std::string HostCopyOf(std::string_view bytes, const std::vector<CString>& webFolders);
