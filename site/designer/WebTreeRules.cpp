/*
 * Decides by path text alone which file a page stands for, whether a path lies inside the web and
 * which address previews a page. The functions keep no state between calls.
 */
#include "site/designer/WebTreeRules.h"

#include "platform/core/Paths.h"
#include "site/designer/PageRoles.h"

CString ChooseBrowsedFile(const CWebIndexPage& page, BOOL preferPageFile)
{
    if (!page.GetCgiFile().IsEmpty() && !preferPageFile) return page.GetCgiFile();
    return page.GetHtmlFile();
}

BOOL WebRelativeName(const CString& webFolder, const CString& path, CString& name)
{
    if (webFolder.IsEmpty() || path.IsEmpty()) return FALSE;
    // The closing slash keeps sibling folders out: "/webs/shop2/a.html" does not begin with
    // "/webs/shop/".
    const CString folder = AddTrailingSlash(ToSlashes(webFolder));
    const CString full = ToSlashes(path);
    if (full.GetLength() <= folder.GetLength() || full.Left(folder.GetLength()) != folder) return FALSE;
    const CString relative = full.Mid(folder.GetLength());
    // The prefix test alone would accept "/webs/shop/../a.html", so the remainder is checked as
    // well.
    if (!IsInsideFolder(folder, relative)) return FALSE;
    name = relative;
    return TRUE;
}

BOOL IsPageFileInsideWeb(const CString& webFolder, const CString& fileName)
{
    return !fileName.IsEmpty() && IsInsideFolder(webFolder, ToSlashes(fileName));
}

CString PagePreviewAddress(const CWebIndexPage& page, const CString& portSuffix, const CString& webFolder,
                           const CString& installFolder)
{
    // The suffix is joined as it stands and has to bring its own colon, as in ":8080".
    const CString base = "http://127.0.0.1" + portSuffix + ScriptPrefixOf(webFolder, installFolder);
    CString address;
    if (page.m_strLinkPage.IsEmpty()) address = base + page.GetHtmlFile();
    // An address of another site (https too) goes there as it is.
    else if (page.m_strLinkPage.Left(5).CompareNoCase("http:") == 0 ||
             page.m_strLinkPage.Left(6).CompareNoCase("https:") == 0)
        address = page.m_strLinkPage;
    else
        address = base + page.m_strLinkPage;
    if (!page.m_strLinkParms.IsEmpty()) address += "?" + page.m_strLinkParms;
    return address;
}
