/*
 * Carries out the wizard's Finish: checks the page name, writes the settings file, generates the
 * page and its script, then registers the page in its index file. A failed step ends the run with
 * its messages in the returned result, and files written by earlier steps stay in place.
 */
#include "wizards/SearchResultsFinish.h"

#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "site/WebIndexPage.h"
#include "tagdoc/PageDefinition.h"
#include "wizards/ResultsPageSettings.h"
#include "wizards/SearchPageGenerator.h"
#include "wizards/SearchResultsChoices.h"
#include "wizards/SearchScriptGenerator.h"
#include "wizards/WizardStrings.h"

CUserResult GenerateSearchPages(const CSearchResultsChoices& choices, const CPageDefinition& settings,
                                const CString& webFolder, const CWebIndexPage& page)
{
    CUserResult told = WriteSearchPage(choices, settings, webFolder, page);
    // The script is attempted even when the page failed, so one run can report both problems.
    return told.Take(WriteSearchScript(choices, settings, webFolder, page));
}

namespace {

CUserResult WriteFailure(const CString& path)
{
    CString text;
    text.Format(LoadResString(IDS_SEARCH_FILE_FAILED), path.c_str());
    return CUserResult().Tell(text, NoticeKind::Warning).Fail();
}

} // namespace

CUserResult CheckResultsPageName(const CWebIndexPage& page)
{
    if (!GetResultsPageBase(page).IsEmpty()) return {};
    CString text;
    text.Format(LoadResString(IDS_SEARCH_NO_BASE), page.GetHtmlFile().c_str());
    return CUserResult().Tell(text, NoticeKind::Warning).Fail();
}

CUserResult FinishSearchResults(CSearchResultsChoices& choices, const CString& webFolder, CWebIndexPage& page)
{
    // Checked before anything is written, because an empty base would give files named just
    // ".dat", ".quib" and ".web".
    CUserResult named = CheckResultsPageName(page);
    if (!named.ok()) return named;
    CPageDefinition settings(GetPageDataFileName(webFolder, page));
    SaveTableSettings(choices, settings);
    SaveFieldsSettings(choices, settings);
    // This call also adjusts the sort field and grouping in `choices`, so it must precede the
    // generators.
    SaveSortAndTotalsSettings(choices, settings);
    if (!settings.Write()) return WriteFailure(settings.m_strPath);
    // A page whose files are not all there is not made a results page; the generators have
    // said what failed.
    CUserResult generated = GenerateSearchPages(choices, settings, webFolder, page);
    if (!generated.ok()) return generated;
    // Registration changes the page even when it fails, so this copy is needed to undo it.
    const CWebIndexPage before = page;
    if (!RegisterResultsPages(webFolder, page)) {
        page = before;
        return generated.Take(WriteFailure(GetResultsIndexFileName(webFolder, page)));
    }
    return generated;
}
