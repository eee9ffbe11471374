/*
 * Builds the script as text through one CPageWriter: a fixed main() first, then a gosearch()
 * shaped by the wizard's choices. The generated gosearch() collects a condition for each ticked
 * search field in search_string, runs the search and prints the page's sections from inside the
 * record loop. Its variable l_op holds the join the next condition needs and is empty until a
 * first condition exists. WriteMain ends with gosearch's opening brace and WriteGoSearch writes
 * the closing one, so both must run, in that order, on the same writer.
 */
#include "wizards/SearchScriptGenerator.h"

#include "platform/core/UserPrompt.h"
#include "site/WebIndexPage.h"
#include "tagdoc/PageDefinition.h"
#include "tagdoc/PageWriter.h"
#include "wizards/ResultsPageSettings.h"
#include "wizards/SearchResultsChoices.h"
#include "wizards/WizardStrings.h"

namespace {

// Picks the kind of condition: these two types are compared with "=" after a validate() test, and
// every other type is matched as text with upper() and like.
bool IsNumeric(const CSearchFieldEntry& entry)
{
    return entry.Type().CompareNoCase("number") == 0 || entry.Type().CompareNoCase("currency") == 0;
}

void WriteMain(CPageWriter& out)
{
    // The last entry opens the body of gosearch(), which WriteGoSearch then fills and closes.
    static const char* const kLines[] = {
        "\n\n//Set LIST_ALL=1 to show all records in database.",
        "LIST_ALL=0;\n\n",
        "main()\n{",
        "\tconfigread(\"config.ini\");",
        "\tprinttag(\"HEADER\");",
        "\tif( toupper(func)==\"SEARCH\" ) {",
        "\t\tgosearch();",
        "\t\tprint(\"<p><hr>\");",
        "\t\tprinttag(\"BODY\");",
        "\t} else {",
        "\t\tprinttag(\"BODY\");",
        "\t}",
        "\tprinttag(\"TOOLBAR\");",
        "\tprinttag(\"FOOTER\");",
        "}\n\n",
        "gosearch()\n{",
    };
    for (const char* line : kLines)
        out.WriteLine(line);
}

// The condition of one search field, added to search_string.
void WriteFieldCondition(CPageWriter& out, const CSearchResultsChoices& choices, const CSearchFieldEntry& entry)
{
    // In a single-field form every ticked field is tested against the one variable SEARCH;
    // otherwise each field has a form variable of its own name.
    const bool single = choices.m_nFormKind == FORM_SINGLE_FIELD;
    const CString& n = entry.Name();
    // The form variable that holds what the visitor typed for this field.
    const CString input = single ? CString("SEARCH") : n;

    // A box left empty adds no condition and leaves l_op unchanged.
    out.WriteText("\tif (" + input + " !=\"\" ) {\n");
    if (choices.m_nMatch == MATCH_ENTIRE_PHRASE) {
        if (!IsNumeric(entry)) {
            // For a field City with its own box this writes: search_string = search_string & l_op
            // & "upper(City) like upper(:City)"; so the query names the visitor's variable instead
            // of containing its text.
            out.WriteText("\t\tsearch_string = search_string & l_op & \"upper(" + n + ") like upper(:" + input +
                          ")\";\n");
            // The join is set after the condition is added, so the first condition gets none in
            // front and each later one does.
            out.WriteText("\t\tl_op = OPERATOR;\n");
            out.WriteText("\t}\n");
        } else {
            // The condition and the change of l_op both stand inside the validate() test, so input
            // that fails it leaves the query as it was.
            out.WriteText("\t\tif( validate(" + input + ", \"N\" ) ) {\n");
            out.WriteText("\t\t\tsearch_string = search_string & l_op & \"");
            out.WriteText(n + " = :" + input + "\";\n");
            out.WriteText("\t\t\tl_op = OPERATOR;\n");
            out.WriteText("\t\t}\n");
            out.WriteText("\t}\n");
        }
        return;
    }

    // Any search word: one condition per word, each word in a variable of its own.
    const CString a = single ? CString() : "_" + n;
    // With a field City, word 2 goes into l_keyword_2_City, so the words of different fields do
    // not overwrite each other. A single-field form uses plain l_keyword_2: every field splits the
    // same SEARCH text, so sharing the variables does no harm.
    const CString b = single ? CString() : "& \"_" + n + "\"";
    out.WriteText("\t\tp_keyword= " + input + ";\n");
    out.WriteText("\t\tl_words = words(p_keyword);\n");
    out.WriteText("\t\tl_count = 1;\n");
    out.WriteText("\t\twhile (l_count <= l_words) {\n");
    out.WriteText("\t\t\tvarset(\"l_keyword_\" & l_count " + b + ", subword(p_keyword, l_count, 1));\n");
    if (!IsNumeric(entry)) {
        out.WriteText("\t\t\tsearch_string = search_string & l_op \n");
        // The word number is joined in when the script runs: at l_count 2 the condition reads
        // upper(City) like upper(:l_keyword_2_City), the name varset() was given above.
        out.WriteText("\t\t\t& \"upper(" + n + ") like upper(:l_keyword_\" & l_count & \"" + a + ") \"; \n");
        // Words are joined with " or ", so one matching word is enough for a record to be found.
        out.WriteText("\t\t\tl_op = \" or \";\n");
    } else {
        out.WriteText("\t\t\tif( validate(subword(p_keyword, l_count, 1), \"N\" ) ) {\n");
        out.WriteText("\t\t\t\tsearch_string = search_string & l_op \n");
        out.WriteText("\t\t\t\t& \"" + n + " = :l_keyword_\" & l_count & \"" + a + " \"; \n");
        out.WriteText("\t\t\t\tl_op = \" or \";\n");
        out.WriteText("\t\t\t}\n");
    }
    // Stands outside the validate() block: a word that is not a number must still advance the
    // count, or the script's loop would never end.
    out.WriteText("\t\t\tl_count = l_count + 1;\n");
    out.WriteText("\t\t}\n\n");
    out.WriteText("\t}\n");
}

void WriteGoSearch(CPageWriter& out, const CSearchResultsChoices& choices, BOOL tableFormat)
{
    const CString& t = choices.m_strTable;
    const bool totals = choices.HasTotals() != FALSE;

    out.WriteText("\tl_count=0;\n");
    // Request parameters are variables of the script: every variable the script builds up or
    // compares before it sets it starts here, so a posted "search_string" or "l_keybreak" never
    // becomes part of the query or the page.
    out.WriteText("\tsearch_string = \"\";\n");
    // Needed under the same condition as the key-break code in the record loop, which compares
    // l_keybreak before setting it.
    if (choices.m_bGrouped && choices.FindSortField() >= 0) out.WriteText("\tl_keybreak = \"\";\n");
    out.WriteText("\n");
    // A request without OPERATOR gets the combination chosen in the wizard.
    out.WriteText("\tif (OPERATOR==\"\" ) {\n");
    out.WriteText(choices.m_nCombination == COMBINE_ALL_FIELDS ? "\t\tOPERATOR = \" and \";\n"
                                                               : "\t\tOPERATOR = \" or \";\n");
    out.WriteText("\t}\n");
    // OPERATOR comes from the visitor's request and is joined into the query: only the two
    // joins are let through.
    out.WriteText("\tif ( (OPERATOR!=\" and \") && (OPERATOR!=\" or \") ) {\n");
    out.WriteText("\t\tOPERATOR = \" and \";\n");
    out.WriteText("\t}\n");
    out.WriteText("\tl_op = \"\";\n");

    for (const CSearchFieldEntry& entry : choices.m_fields)
        if (entry.bSearch) WriteFieldCondition(out, choices, entry);

    // The record loop adds to these variables, so they must be set before the search starts.
    for (const CSearchFieldEntry& entry : choices.m_fields) {
        if (!entry.bTotal) continue;
        out.WriteText("\ttot_" + entry.Name() + " = 0;\n");
        if (choices.m_bSubtotals) out.WriteText("\tsubtot_" + entry.Name() + " = 0;\n");
    }
    // The word loops above use l_count as their word number, so it goes back to 0 before it counts
    // records.
    if (choices.m_bCount) {
        out.WriteText("\t\tl_count=0;\n");
        if (choices.m_bSubtotals) out.WriteText("\t\tl_subcount=0;\n");
    }

    // With LIST_ALL at 0, a form that yields no condition does not run the search at all.
    out.WriteText("\n\tif ( (LIST_ALL==1) || (search_string != \"\") ) {\n");
    out.WriteText("\tsearch(DB_DIR,\n\t\"*\",\n\t\t\"");
    out.WriteText(t + "\",\n");

    const int sortIndex = choices.FindSortField();
    const CSearchFieldEntry* sort = sortIndex >= 0 ? &choices.m_fields[static_cast<size_t>(sortIndex)] : nullptr;
    // Each branch ends the argument list of search() and opens the brace of the record loop, which
    // is closed after the record is printed. With a sort field and a direction, an empty argument
    // and then an order such as "Name ASCENDING" follow search_string.
    if (!sort) {
        out.WriteText("\t\tsearch_string ) {\n");
    } else if (!choices.m_strSortField.IsEmpty() &&
               (choices.m_nSortOption == SORT_ASCENDING || choices.m_nSortOption == SORT_DESCENDING)) {
        out.WriteText("\t\tsearch_string,\n\t\t\"\",\n\t\t\"");
        out.WriteText(sort->Name() + " " + (choices.m_nSortOption == SORT_ASCENDING ? "ASCENDING" : "DESCENDING") +
                      "\" ) {\n");
    } else {
        out.WriteText("\tsearch_string ) {\n");
    }

    // The record loop.
    for (const CSearchFieldEntry& entry : choices.m_fields) {
        if (!entry.bTotal) continue;
        const CString& n = entry.Name();
        // For table Items and field Price this writes: tot_Price = tot_Price + val(Items.Price);
        out.WriteText("\t\t\ttot_" + n + " = tot_" + n + " + val(" + t + "." + n + ");\n");
        if (choices.m_bSubtotals)
            out.WriteText("\t\t\tsubtot_" + n + " = subtot_" + n + " + val(" + t + "." + n + ");\n");
    }
    if (choices.m_bCount) {
        out.WriteText("\t\t\tl_count=l_count+1;\n");
        if (choices.m_bSubtotals) out.WriteText("\t\t\tl_subcount=l_subcount+1;\n");
    }
    // Without groups the whole result is one table, opened at the first record. Grouped results
    // open a table at each key break instead.
    if (tableFormat && !choices.m_bGrouped) {
        out.WriteText("\t\t\tif ( SQLCOUNT == 1 ) {\n");
        out.WriteText("\t\t\t\tprinttagarea(\"TABLE_HEADER\", \"\", \"table\", \"begin,1\" );\n");
        out.WriteText("\t\t\t}\n");
    }
    if (choices.m_bGrouped && sort) {
        const CString key = t + "." + sort->Name();
        // A group starts when the sort value differs from the previous record's, so equal values
        // must arrive next to each other. In table format the running table is ended first, except
        // at the first record, and a new one is begun after KEYBREAK, which keeps the group
        // heading outside both tables.
        out.WriteText("\t\t\tif(l_keybreak!=" + key + ") {\n");
        if (tableFormat)
            out.WriteText("\t\t\t\tif( SQLCOUNT!=1 ) printtagarea(\"TABLE_HEADER\", \"\", \"table\", \"end\");\n");
        out.WriteText("\t\t\t\tprinttag(\"KEYBREAK\");\n");
        if (tableFormat) out.WriteText("\t\t\t\t printtagarea(\"TABLE_HEADER\", \"\", \"table\", \"begin,1\" );\n");
        out.WriteText("\t\t\t\tl_keybreak=" + key + ";\n");
        out.WriteText("\t\t\t}\n");
    }
    out.WriteText(tableFormat ? "\t\t\tprinttagarea(\"TABLE_HEADER\", \"\", \"table\", \"2\");\n"
                              : "\t\t\t printtag(\"ITEM\");\n");

    out.WriteText("\t\t}\n");
    out.WriteText("\t\tif (SQLCODE != 0) printtag(\"SQL_ERROR\",ERR_FILE);\n");
    out.WriteText("\t}\n\n");
    // The last brace in this text closes the if, so that the else written below can attach to it.
    out.WriteText("\tif( SQLCOUNT < 1 ) {\n");
    out.WriteText("\t\tprinttag(\"NO_DATA_FOUND\");\n}\n");

    // Ends the last open table; it hangs on the else because without records there is no table to
    // end.
    if (tableFormat) {
        out.WriteText("\telse {\n");
        out.WriteText("\t\tprinttagarea(\"TABLE_HEADER\", \"\", \"table\", \"end\");\n");
        out.WriteText("\t}\n");
    } else if (totals) {
        out.WriteText("\t\t\telse {\n");
        out.WriteText("\t\t\t\tprinttag(\"TOTALS\");\n");
        out.WriteText("\t\t\t}\n");
    }
    // Closes the brace of gosearch() that WriteMain opened.
    out.WriteLine("}\n\n");
}

} // namespace

CUserResult WriteSearchScript(const CSearchResultsChoices& choices, const CPageDefinition& settings,
                              const CString& webFolder, const CWebIndexPage& page)
{
    CPageWriter out;
    if (!out.Open(GetResultsScriptFileName(webFolder, page), FALSE))
        return CUserResult().Tell(out.GetError()).TellString(IDS_RESULTS_SCRIPT_FAILED).Fail();
    out.BeginServerBlock();
    WriteMain(out);
    WriteGoSearch(out, choices, GetResultsFormat(settings) == FORMAT_TABLE);
    out.EndServerBlock();
    // A script cut short by a failed write is not put in place; say why before the summary.
    if (!out.Close()) return CUserResult().Tell(out.GetError()).TellString(IDS_RESULTS_SCRIPT_FAILED).Fail();
    return {};
}
