#include "platform/publish/HostRules.h"

#include <cctype>

#include "platform/core/File.h"
#include "platform/core/PageSecurityHeader.h"
#include "platform/core/Paths.h"

namespace {

// A page's file name as a regular expression that matches only it, in the bytes the host's file
// has: its name as the file system spells it (UTF-8), as Publish sends it and the host matches the
// decoded address against it.
std::string PagePattern(const CString& name)
{
    std::string out;
    for (char c : FsPath(name)) {
        if (!std::isalnum(static_cast<unsigned char>(c))) out += '\\';
        out += c;
    }
    return out;
}

} // namespace

namespace {

// Tells the runtime which folder the web is: the folder of this rules file, as the host has it,
// whatever the web is named there and wherever it lies (the document root, a folder of any name,
// below an Alias). The file the request names ends in what the rule matched; what comes before
// is that folder. The host passes it to the runtime as REDIRECT_QUIB_WEB.
const char* const kWebFolderCondition = "    RewriteCond \"%{REQUEST_FILENAME}::$1\" \"^(.*/)(.+)::\\2$\"\n";
const char* const kToRuntime = "\"/cgi-bin/isapiquib/$1\" [PT,QSA,L,E=QUIB_WEB:%1]\n";

} // namespace

CString HostRulesText(const std::vector<CString>& securePages)
{
    std::string pattern;
    for (const CString& page : securePages)
        pattern += (pattern.empty() ? "" : "|") + PagePattern(page);

    CString text;
    text += CString(std::string(kHostRulesFirstLine).c_str()) + "\n";
    text += "# The web's tables, settings, scripts, mail templates and page definitions are never sent to a visitor.\n";
    text += "<FilesMatch \"" + CString(WorkingFilesPattern().c_str()) + "\">\n";
    text += "    Require all denied\n";
    text += "</FilesMatch>\n";
    text += "# The web's address shows its home page, and no folder of it is ever listed.\n";
    text += "DirectoryIndex home.html\n";
    text += "Options -Indexes\n";
    text += "RedirectMatch 403 \"(?i)/db(/.*)?$\"\n";
    text += "# Hidden files and folders (a version store's, an editor's) are no part of the web.\n";
    text += "RedirectMatch 403 \"/\\.(?!well-known(/|$))\"\n";
    text += "<IfModule mod_rewrite.c>\n";
    text += "    RewriteEngine On\n";
    text += "    RewriteRule \"(?i)^db(/|$)\" - [F]\n";
    text += "    RewriteRule \"(^|/)\\.(?!well-known(/|$))\" - [F]\n";
    if (!pattern.empty()) {
        text += "    # Secure pages are served only by the runtime, which shows them to logged-on users alone.\n";
        text += kWebFolderCondition;
        text += "    RewriteRule \"(?i)^(" + CString(pattern.c_str()) + ")$\" " + kToRuntime;
    }
    text += "    # A page with a script page beside it is run by the server-script runtime (quib-cgi).\n";
    text += "    RewriteCond %{REQUEST_FILENAME} \"^(.+)\\.html?$\"\n";
    text += "    RewriteCond %1.quib -f\n";
    text += kWebFolderCondition;
    text += "    RewriteRule \"^(.+\\.html?)$\" " + CString(kToRuntime);
    text += "</IfModule>\n";
    if (!pattern.empty()) {
        // Without the runtime in front, a secure page is no page at all.
        text += "<IfModule !mod_rewrite.c>\n";
        text += "    <FilesMatch \"(?i)^(" + CString(pattern.c_str()) + ")$\">\n";
        text += "        Require all denied\n";
        text += "    </FilesMatch>\n";
        text += "</IfModule>\n";
    }
    return text;
}

bool WriteHostRules(const CString& webFolder, CString& error)
{
    return WriteWholeFile(JoinPath(webFolder, kHostRulesFileName),
                          std::string(HostRulesText(SecurePages(webFolder)).str()), &error);
}

std::vector<CString> SecurePages(const CString& webFolder)
{
    const CString folder = AddTrailingSlash(webFolder);
    std::vector<CString> pages;
    for (const char* pattern : {"*.html", "*.htm"})
        for (const CString& name : ListFolder(folder, pattern, ListKind::Files))
            if (ReadPageSecurity(FsPath(folder + name)).on) pages.push_back(name);
    return pages;
}

bool WebHasScriptPages(const CString& webFolder)
{
    // Every page gets a copy of default.quib, which only prints the page's sections: such a page
    // reads the same when a host sends it as a file. Any other script needs the runtime.
    const CString folder = AddTrailingSlash(webFolder);
    std::string plain;
    const bool hasDefault = ReadWholeFile(folder + "default.quib", plain);
    for (const CString& name : ListFolder(folder, "*.quib", ListKind::Files)) {
        if (name.CompareNoCase("default.quib") == 0) continue;
        std::string script;
        if (!hasDefault || !ReadWholeFile(folder + name, script) || script != plain) return true;
    }
    return false;
}

CString ScriptPagesPublishNotice()
{
    return "This web has script pages (search, form or store pages). On the published site they work only "
           "where the host runs the server-script runtime, quib-cgi; the README says how to set it up on "
           "Apache. Publish sends a .htaccess file with the web that keeps its tables, settings and scripts "
           "from visitors and hands the script pages to the runtime.";
}
