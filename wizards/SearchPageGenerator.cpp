/*
 * Writes the search page from top to bottom through one CPageWriter: head, search form, results
 * sections, no-match text and footer. The ticks in the choices select the fields of each part,
 * while the choice between table and list comes from the settings. Record values are written as
 * substitution texts, not as data. Once the file is open, write errors are not tested line by
 * line; they come out when the writer is closed.
 */
#include "wizards/SearchPageGenerator.h"

#include "platform/core/UserPrompt.h"
#include "site/WebIndexPage.h"
#include "platform/html/HtmlEntities.h"
#include "tagdoc/PageDefinition.h"
#include "tagdoc/PageWriter.h"
#include "wizards/ResultsPageSettings.h"
#include "wizards/SearchResultsChoices.h"
#include "wizards/WizardStrings.h"

namespace {

constexpr int kTagP = 16;
constexpr int kInputSize = 30;
// All three colour bytes are equal, so the blue-green-red order of COLORREF makes no difference
// here.
constexpr COLORREF kWhite = 0xffffff;

// A record field's substitution.
CString FieldValue(const CString& table, const CString& name)
{
    // Table "Orders" and field "City" give "*(Orders.City)".
    return "*(" + table + "." + name + ")";
}

void WriteTableSection(CPageWriter& out, const CSearchResultsChoices& choices)
{
    out.WriteSectionMarker("TABLE_HEADER");
    out.WriteLine("<TABLE>");
    out.WriteLine("<tr>");
    // This loop and the one for the values use the same test and order, so each heading stands
    // above its own column.
    for (const CSearchFieldEntry& entry : choices.m_fields) {
        if (!entry.bDisplay) continue;
        out.WriteText("<th>");
        // The description is the user's text: a "<" in it must not start a tag of its own.
        out.WriteText(EncodeHtmlEntities(entry.Desc()));
        out.WriteLine("</th>");
    }
    out.WriteLine("</tr>");
    out.WriteLine("<tr>");
    for (const CSearchFieldEntry& entry : choices.m_fields) {
        if (!entry.bDisplay) continue;
        out.WriteText("<td>");
        const CString value = FieldValue(choices.m_strTable, entry.Name());
        const CString& type = entry.Type();
        // The type decides how the value is shown, without regard to case, and an unlisted type
        // becomes plain text. An Email field "Mail" of table "Staff" links to
        // "mailto:*(Staff.Mail)" and shows "*(Staff.Mail)".
        if (type.CompareNoCase("Imagename") == 0)
            out.WriteImage(value, 0, 0, "");
        else if (type.CompareNoCase("Email") == 0)
            out.WriteLink("mailto:" + value, value);
        else if (type.CompareNoCase("URL") == 0)
            out.WriteLink(value, value);
        else
            out.WriteText(value);
        out.WriteLine("</td>");
    }
    out.WriteLine("</tr>");
    out.WriteLine("</table>");
}

// One "<b>label</b> = value<br>" line of the list format.
void WriteLabelledLine(CPageWriter& out, const CString& label, const CString& value)
{
    // Only the label is encoded, since it is a user's description. Label "City" gives "<b>City</b>
    // = *(Orders.City)<br>".
    out.WriteLine("<b>" + EncodeHtmlEntities(label) + "</b> = " + value + "<br>");
}

void WriteListSections(CPageWriter& out, const CSearchResultsChoices& choices)
{
    out.WriteItemMarker();
    out.WriteTag(kTagP, FALSE);
    for (const CSearchFieldEntry& entry : choices.m_fields)
        if (entry.bDisplay) WriteLabelledLine(out, entry.Desc(), FieldValue(choices.m_strTable, entry.Name()));
    out.WriteEndTag(kTagP);

    // Both sections below need at least one ticked total; without this test their headings would
    // stand over nothing. The totals sections are written for the list format only.
    const BOOL totals = choices.HasTotals();
    if (totals) {
        out.WriteSectionMarker("TOTALS");
        out.WriteLine("<b>Totals</b><br>");
        // These names carry a prefix and no table: field "Price" gives "*(tot_Price)" here and
        // "*(subtot_Price)" among the subtotals.
        for (const CSearchFieldEntry& entry : choices.m_fields)
            if (entry.bTotal) WriteLabelledLine(out, entry.Desc(), "*(tot_" + entry.Name() + ")");
    }
    if (choices.m_bSubtotals && totals) {
        out.WriteSectionMarker("SUBTOTALS");
        out.WriteLine("<b>Subtotals</b><br>");
        for (const CSearchFieldEntry& entry : choices.m_fields)
            if (entry.bTotal) WriteLabelledLine(out, entry.Desc(), "*(subtot_" + entry.Name() + ")");
    }
}

} // namespace

CUserResult WriteSearchPage(const CSearchResultsChoices& choices, const CPageDefinition& settings,
                            const CString& webFolder, const CWebIndexPage& page)
{
    CPageWriter out;
    if (!out.Open(webFolder + page.GetHtmlFile(), FALSE))
        return CUserResult().Tell(out.GetError()).TellString(IDS_SEARCH_PAGE_FAILED).Fail();

    out.WriteHeaderMarker();
    out.WriteBody(kWhite);
    out.WriteHead(page.m_strTitle);

    out.WriteBodyMarker();
    // The form posts back to the page itself, whatever case its name ends in.
    out.BeginForm(page.GetHtmlFile());
    out.WriteTag(kTagP, FALSE);
    // A single-field form has one SEARCH input, whatever fields are ticked. Otherwise each ticked
    // field gets an input under its own name, and the paragraph is closed and reopened so that the
    // button stands in a new one. Either way one paragraph is open when the button is written.
    if (choices.m_nFormKind == FORM_SINGLE_FIELD) {
        out.WriteTextInput("Search", "SEARCH", "*(SEARCH)", kInputSize, kInputSize);
    } else {
        for (const CSearchFieldEntry& entry : choices.m_fields)
            if (entry.bSearch)
                out.WriteTextInput(entry.Desc(), entry.Name(), "*(" + entry.Name() + ")", kInputSize, kInputSize);
        out.WriteEndTag(kTagP);
        out.WriteTag(kTagP, FALSE);
    }
    out.WriteSubmit("Search", "func");
    out.WriteEndTag(kTagP);
    out.EndForm();

    out.WriteSectionMarker("SEARCH_RESULTS");
    // The index is -1 when no description begins with the sort text, so it must be checked before
    // m_fields is indexed. An empty text would find the first entry, but saving has by then
    // cleared the grouping if nothing was ticked.
    const int sortField = choices.FindSortField();
    if (choices.m_bGrouped && sortField >= 0) {
        out.WriteSectionMarker("KEYBREAK");
        const CString& name = choices.m_fields[static_cast<size_t>(sortField)].Name();
        out.WriteLine("<h3><img src=\"default_bullet.gif\"> " + FieldValue(choices.m_strTable, name) + "</h3>");
    }

    // The format is read from the settings, not from m_nFormat, so the caller must have filled
    // RESULTS_INFO; without it the table is written.
    if (GetResultsFormat(settings) == FORMAT_TABLE)
        WriteTableSection(out, choices);
    else
        WriteListSections(out, choices);

    out.WriteSectionMarker("NO_DATA_FOUND");
    out.WriteLine("<br><b>Search found no match(es)</b><br>");

    out.WriteFooterMarker();
    out.WriteTag(kTagP, FALSE);
    out.WriteImage("default_ruler.gif", 0, 0, "");
    out.WriteEndTag(kTagP);
    out.WriteLink(page.GetHtmlFile(), page.m_strTitle);

    // A page cut short by a failed write is not put in place; say why before the summary.
    if (!out.Close()) return CUserResult().Tell(out.GetError()).TellString(IDS_SEARCH_PAGE_FAILED).Fail();
    return {};
}
