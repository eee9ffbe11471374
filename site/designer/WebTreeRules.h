#pragma once
// What the web's page-tree pane and the "Browse WEB" picker decide without a window: which file
// a picked page stands for, whether a picked path belongs to the web, and the address under
// which the local web server shows a page.

#include "platform/core/CString.h"
#include "site/WebIndexPage.h"

// The file the picker hands back for `page`: its script file when it has one and the caller
// does not prefer the page file, else its page file.
CString ChooseBrowsedFile(const CWebIndexPage& page, BOOL preferPageFile);

// `path` as a name relative to `webFolder` (ending in "/"). FALSE, with `name` untouched, when the
// path does not lie inside the web: a link to it would break once the web is published.
BOOL WebRelativeName(const CString& webFolder, const CString& path, CString& name);

// TRUE when the page's file lies inside the web folder (a name the site index gives may be
// absolute or climb out with "..").
BOOL IsPageFileInsideWeb(const CString& webFolder, const CString& fileName);

// Where the local web server shows a page: "http://127.0.0.1" and the port suffix, the web's
// script prefix, then the page file; a page with a link target shows that target instead (an
// address beginning "http:" or "https:" in any case as it is, anything else behind the script prefix);
// link parameters follow after "?".
CString PagePreviewAddress(const CWebIndexPage& page, const CString& portSuffix, const CString& webFolder,
                           const CString& installFolder);
