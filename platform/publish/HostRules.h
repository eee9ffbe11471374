#pragma once
// The rules file a published web takes to an Apache host (".htaccess" in the web's folder): the
// web's tables, settings, scripts and definitions are refused to visitors, and a page with a
// script page beside it is handed to the server-script runtime ("/cgi-bin/isapiquib/<page>.html",
// with the web's folder as the host has it). Nothing in it names the web: it works wherever the
// web's files are put. Written by every publish, so it is sent with the web.

#include <vector>

#include "platform/core/CString.h"
#include "platform/core/WebFileKinds.h"

// The rules for a web. Its secure pages (their file names) go to the runtime whether or not they
// have a script page, and are refused outright where the host cannot hand them over.
CString HostRulesText(const std::vector<CString>& securePages = {});
// The pages of the web folder whose security header marks them secure.
std::vector<CString> SecurePages(const CString& webFolder);
// Writes the rules file into the web's folder (through a temporary file); false with a reason.
bool WriteHostRules(const CString& webFolder, CString& error);
// True when the web has script pages that need the runtime on the host: ".quib" files other than
// copies of the web's default.quib.
bool WebHasScriptPages(const CString& webFolder);
// What Publish says before sending a web with script pages.
CString ScriptPagesPublishNotice();
