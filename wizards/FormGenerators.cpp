/*
 * Turns a CFormDescription into most of the files of a form: the page with its controls, the
 * e-mail template and the index file, plus the shared administration page and its script. The
 * small FormFields helpers settle defaults for missing values, and WriteControl uses them to pick
 * the page writer call for a field's type. The generated texts depend on each other through names:
 * section names, the p_formdb parameter and the "<base>" file names must match between page,
 * script, template and index. Writers that go through CPageWriter or CIndexWriter learn of a
 * failed write when they close, so the result of Close decides the outcome.
 */
#include "wizards/FormGenerators.h"

#include <cstdlib>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "platform/html/HtmlEntities.h"
#include "site/IndexFormat.h"
#include "site/WebIndexPage.h"
#include "tagdoc/PageWriter.h"
#include "wizards/FormFieldData.h"
#include "wizards/FormFieldParts.h"
#include "wizards/WizardStrings.h"

namespace FormFields {

// Takes the text by value, so the trimming works on a copy and the field's stored value keeps its
// trailing blanks.
CString RightTrimmed(CString text)
{
    text.TrimRight();
    return text;
}

// Only an empty text yields the fallback. A text that is there but does not start with a number
// goes through atoi and becomes 0, so "abc" with fallback 30 gives 0, not 30.
int NumberOr(const CString& text, int fallback)
{
    return text.IsEmpty() ? fallback : std::atoi(text);
}

// Builds the notation the templates use for a variable's value: CITY becomes *(CITY). The e-mail
// template and the administration page contain the same notation.
CString Reference(const CString& name)
{
    return "*(" + name + ")";
}

int TypeOf(const CFormFieldData& field)
{
    return AnyFieldTypeIdFromName(field.FormType());
}

// A box without a value of its own gets "Y", so that its control never carries an empty value.
CString CheckBoxValue(const CFormFieldData& field)
{
    const CString value = RightTrimmed(field.Get(DD_VALUE));
    return value.IsEmpty() ? CString("Y") : value;
}

} // namespace FormFields

using namespace FormFields;

namespace {

// Red, green and blue are all 0xff, so the byte order of a COLORREF makes no difference here.
constexpr COLORREF kWhite = 0xffffff;

// A value attribute between double quotes, for the lines the page writer has no call for.
CString Quoted(const CString& text)
{
    return EncodeHtmlEntities(text);
}

void WriteControl(CPageWriter& out, const CFormFieldData& field)
{
    const CString& label = field.Desc();
    const CString& name = field.Name();
    // Missing sizes fall back to 30 characters shown, 255 accepted and a height of 1, so a field
    // with no layout settings still gets a usable control.
    const int size = NumberOr(field.Get(DD_FORMLEN), 30);
    const int maxLength = NumberOr(field.Get(DD_LENGTH), 255);
    const int height = NumberOr(field.Get(DD_FORMHEIGHT), 1);
    CString shown = RightTrimmed(field.Get(DD_VALUE));
    // Without a default value the control shows a reference to its own variable. A field CITY with
    // a blank value is written with *(CITY), so the visitor's earlier entry can stand there when
    // the script prints the form again.
    if (shown.IsEmpty()) shown = Reference(name);

    switch (TypeOf(field)) {
    case FIELD_TEXTAREA: out.WriteTextArea(label, name, shown, height, size); break;
    case FIELD_LISTBOX:
    case FIELD_DROPDOWN:
        // The select takes the field's height, and its options follow one by one. They have to be
        // written between BeginSelect and EndSelect.
        out.BeginSelect(label, name, height);
        for (const auto& option : field.Options())
            out.WriteOption(option->OptionValue(), option->Get(DD_OPTION), option->IsYes(DD_CHECKED));
        out.EndSelect();
        break;
    // A hidden field gets its stored value as it is, neither trimmed nor replaced by a reference,
    // because there is no visitor entry to show again.
    case FIELD_HIDDEN: out.WriteHiddenInput(label, name, field.Get(DD_VALUE), size, maxLength); break;
    case FIELD_CHECKBOX: out.WriteCheckBox(name, CheckBoxValue(field), label, field.IsYes(DD_CHECKED)); break;
    case FIELD_RADIO:
        // A radio group has no single control to carry the caption, so the caption is written by
        // hand as a paragraph and has to be encoded here. One button per option follows, all under
        // the field's name, which makes the browser treat them as one group.
        out.WriteLine("<p><b>");
        out.WriteLine(EncodeHtmlEntities(label));
        out.WriteLine("</b></p>");
        for (const auto& option : field.Options()) {
            CString value = RightTrimmed(option->OptionValue());
            // An option without a value submits the field's own reference, the same fallback the
            // text controls use.
            if (value.IsEmpty()) value = Reference(name);
            out.WriteRadio(name, value, option->Get(DD_OPTION), option->IsYes(DD_CHECKED));
        }
        break;
    case FIELD_FILE:
    case FIELD_IMAGE_FILE: out.WriteFileInput(label, name, shown, size, maxLength); break;
    case FIELD_PASSWORD: out.WritePasswordInput(label, name, shown, size, maxLength); break;
    // Any type not named above, an unknown one included, becomes a plain text input, so no field
    // passed in is dropped.
    default: out.WriteTextInput(label, name, shown, size, maxLength); break;
    }
}

} // namespace

// A path GetFileInfo cannot report on counts as having no bytes. The modification time is fetched
// only because the call delivers both.
bool FileHasBytes(const CString& path)
{
    long long size = 0, mtime = 0;
    return GetFileInfo(path, size, mtime) && size > 0;
}

CString CFormDescription::Base() const
{
    // The search runs on a lower-case copy while the result is cut from the original, which keeps
    // the user's capitals: "Order.HTML" is found at 5 and gives "Order".
    CString lower = pageFile;
    lower.MakeLower();
    const int at = lower.Find(".html");
    // Position 0 is refused along with -1, so a file named just ".html" has no base name either.
    // FinishFormWizard stops on an empty base before it builds any file name from it.
    return at > 0 ? pageFile.Left(at) : CString();
}

// With database set and databaseName "orders" the result is "ORDERS". With database off and the
// page "contact.html" it is "CONTACT", even if a databaseName is filled in.
CString CFormDescription::ScriptTable() const
{
    CString table = database && !databaseName.IsEmpty() ? databaseName : Base();
    table.MakeUpper();
    return table;
}

CString EscapeForScript(const CString& text)
{
    CString out;
    // Each character of the input is looked at once and the result is never scanned again, so the
    // added backslashes are not escaped themselves. Applying the function twice would double them,
    // so a text must pass through it exactly once: say "hi" becomes say \"hi\".
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c; break;
        }
    }
    return out;
}

// ---- the form page ----

CUserResult WriteNewFormPage(const CFormDescription& form, const CString& formDbValue, const CString& path)
{
    CPageWriter out;
    // The bare file name, without a folder, serves as the form's target and as the link back. The
    // `path` written to may be a temporary name beside the real page, so it must not be used for
    // either.
    const CString page = form.Base() + ".html";
    if (!out.Open(path, FALSE)) return CUserResult().TellString(IDS_FORM_PAGE_FAILED).Fail();
    out.WriteHeaderMarker();
    out.WriteBody(kWhite);
    out.WriteHead(RightTrimmed(form.title));
    out.WriteText("<P> ");
    out.WriteImage(form.Base() + "_banner.gif", 0, 0, RightTrimmed(form.heading));
    out.WriteText("</P>\n");
    out.WriteHeading(form.heading, 1);
    out.WriteText("<P> ");
    out.WriteImage("default_ruler.gif", 0, 0, "");
    out.WriteText("</P>\n");
    out.WriteBodyMarker();
    // The two marker comments enclose the form. FinishFormWizard hands the same constants to
    // UpdateFormBlock, which finds the block by them on a later run. A page written without them
    // could not be updated in place.
    out.WriteText(CString("<!-- ") + kFormBeginMarker + " -->");
    out.BeginForm(page);
    out.WriteLine("<input type=hidden name=\"p_formdb\" value=\"" + Quoted(formDbValue) + "\">");
    // System fields get no control, and null entries are skipped. The controls appear in the order
    // of the list.
    for (const CFormFieldData* field : form.fields)
        if (field && !field->IsSystem()) WriteControl(out, *field);
    out.WriteText("<P> ");
    // The submit script compares the parameter func with "SUBMIT" after upper-casing it, so the
    // name and the text given here have to stay in step with that test.
    out.WriteSubmit("Submit", "func");
    out.WriteText(" ");
    out.WriteReset("Reset");
    out.WriteText(" ");
    out.WriteText("</P>\n");
    out.EndForm();
    out.WriteText(CString("<!-- ") + kFormEndMarker + " -->");
    // The submit script prints this section and SUBMIT_ERROR by name with printtag. Renaming one
    // here means renaming it in WriteSubmitScript too.
    out.WriteSectionMarker("SUBMIT_CONFIRM");
    out.WriteLine("<h3>Thanks.  Your form has been processed.</h3>\n");
    out.WriteSectionMarker("SUBMIT_ERROR");
    out.WriteLine("<h3>Sorry.  There was an error sumitting your form.  Please contact the webmaster or try again "
                  "later.</h3>\n");
    out.WriteLine("<p>Back to: <a href=\"" + Quoted(page) + "\">" + EncodeHtmlEntities(form.title) + "</a>");
    out.WriteFooterMarker();
    out.WriteText("<P> ");
    out.WriteImage("default_ruler.gif", 0, 0, "");
    out.WriteText("</P> ");
    // The calls above are not checked one by one. Close reports the failure, and the writer's own
    // message is told ahead of the general one.
    if (!out.Close()) return CUserResult().Tell(out.GetError()).TellString(IDS_FORM_PAGE_FAILED).Fail();
    return CUserResult();
}

// ---- the e-mail template ----

std::string MakeEmailTemplate(const CFormDescription& form)
{
    // The submit script asks fprinttag for the section EMAIL_TEMPLATE, so this marker has to come
    // first and keep its name.
    std::string text = "<!-- tagname=\"EMAIL_TEMPLATE\" --> \n\n";
    // The label is padded to 30 blanks on the right; a longer one is written whole.
    auto line = [&](const CString& label, const CString& name) {
        std::string padded(label.view());
        // "City" has 4 characters and gets 26 blanks, which puts the colons of all labels up to 30
        // characters in one column. A label of 30 or more skips the padding, and the subtraction
        // would wrap around for a longer one without this test.
        if (padded.size() < 30) padded.append(30 - padded.size(), ' ');
        text += padded + ":  *(" + std::string(name.view()) + ")\n";
    };
    // Unlike the form page, the mail also lists system fields; only null entries are passed over.
    for (const CFormFieldData* field : form.fields)
        if (field) line(field->Desc(), field->Name());
    if (form.includeSystemVariables) {
        line("REMOTE_HOST", "REMOTE_HOST");
        line("HTTP_USER_AGENT", "HTTP_USER_AGENT");
    }
    return text;
}

CUserResult WriteEmailTemplate(const CFormDescription& form, const CString& path)
{
    if (WriteWholeFile(path, ToCrLf(MakeEmailTemplate(form)))) return CUserResult();
    CString message;
    message.Format(LoadResString(IDS_FORM_TEMPLATE_FAILED), path.c_str());
    return CUserResult().Tell(message).Fail();
}

// ---- the administration page ----

std::string MakeFormAdminPage()
{
    // The script prints these sections by name and sets the l_ variables before it prints a
    // section that refers to them. ENTRY opens a table, FIELD adds one row and ENTRY_END closes
    // the table, so they only make sense in that order. The security tags name the group "admin",
    // as the page's entry in WriteFormIndexFile does.
    return "<html>\n<head>\n<title>Form Entries</title>\n"
           "<meta name=\"QUIB_SECURITY\" content=\"On\">\n<meta name=\"QUIB_USER\" content=\"\">\n"
           "<meta name=\"QUIB_GROUP\" content=\"admin\">\n</head>\n<body>\n"
           "<!-- MIRVAN: MENU BEGIN -->\n<!-- MIRVAN: MENU END -->\n\n"
           "<!-- tagname=\"BODY\" -->\n<h2>Form Entries</h2>\n"
           "<p>What visitors sent through the form, the newest first.</p>\n\n"
           "<!-- tagname=\"NO_FORM\" -->\n<p><b>There is no form table of that name.</b></p>\n\n"
           "<!-- tagname=\"NO_ENTRIES\" -->\n<p>No visitor has sent the form yet.</p>\n\n"
           "<!-- tagname=\"ENTRY\" -->\n<hr noshade size=\"1\">\n"
           "<table border=\"0\" cellspacing=\"0\" cellpadding=\"4\" class=\"entry\">\n"
           "<tr valign=\"top\"><th align=\"right\">Sent</th><td><b>*(l_when)</b> (*(l_id))</td></tr>\n\n"
           "<!-- tagname=\"FIELD\" -->\n<tr valign=\"top\"><th "
           "align=\"right\">*(l_label)</th><td>*(l_value)</td></tr>\n\n"
           "<!-- tagname=\"ENTRY_END\" -->\n</table>\n\n"
           "<!-- tagname=\"FOOTER\" -->\n</body>\n</html>\n";
}

std::string MakeFormAdminScript()
{
    // The requested name is upper-cased and accepted only with up to 60 letters, digits or
    // underscores before it is used as a table name. The dictionary search then collects column
    // names in l_names, separated by blanks, and captions in l_desc_1, l_desc_2 and so on. Columns
    // NAME and CITY give "NAME CITY " and l_k = 2, so subword(l_names, 2, 1) is CITY and
    // parm("l_desc_2") its caption. A rejected name or an empty dictionary leaves l_k at 0 and
    // prints NO_FORM.
    return "<html>\n<SERVER language=quib version=2.0>\n<!--\n"
           "// What visitors sent through the form whose table p_formdb names, the newest first; every\n"
           "// value is printed through the page's sections, which show it as text.\n"
           "main()\n{\n"
           "\tconfigread(\"config.ini\");\n"
           "\tprinttag(\"HEADER\");\n"
           "\tprinttag(\"BODY\");\n"
           "\tl_table = toupper(strip(p_formdb));\n"
           "\tl_names = \"\";\n"
           "\tl_k = 0;\n"
           "\t// A form's table has a dictionary of the fields visitors fill in.\n"
           "\tif (l_table != \"\" && length(l_table) <= 60 && validate(l_table, \"T\", "
           "\"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_\")) {\n"
           "\t\tl_def = l_table & \"_DEF\";\n"
           "\t\tsearch(DB_DIR, \"*\", l_def, \"INTERNAL = 'USER'\") {\n"
           "\t\t\tl_k = l_k + 1;\n"
           "\t\t\tl_names = l_names & strip(dbget(l_def & \".NAME\")) & \" \";\n"
           "\t\t\tvarset(\"l_desc_\" & l_k, strip(dbget(l_def & \".DESC\")));\n"
           "\t\t}\n"
           "\t}\n"
           "\tif (l_k == 0) {\n"
           "\t\tprinttag(\"NO_FORM\");\n"
           "\t\tprinttag(\"FOOTER\");\n"
           "\t\treturn(0);\n"
           "\t}\n"
           "\tl_n = 0;\n"
           "\tsearch(DB_DIR, \"*\", l_table, \"\", \"\", \"DATETIME DESCENDING\") {\n"
           "\t\tl_n = l_n + 1;\n"
           "\t\tl_id = strip(dbget(l_table & \".ID\"));\n"
           "\t\tl_when = strip(dbget(l_table & \".DATETIME\"));\n"
           "\t\tprinttag(\"ENTRY\");\n"
           "\t\tl_f = 1;\n"
           "\t\twhile (l_f <= l_k) {\n"
           "\t\t\tl_label = parm(\"l_desc_\" & l_f);\n"
           "\t\t\tl_value = strip(dbget(l_table & \".\" & subword(l_names, l_f, 1)));\n"
           "\t\t\tprinttag(\"FIELD\");\n"
           "\t\t\tl_f = l_f + 1;\n"
           "\t\t}\n"
           "\t\tprinttag(\"ENTRY_END\");\n"
           "\t}\n"
           "\tif (SQLCODE != 0) {\n"
           "\t\tprinttag(\"NO_FORM\");\n"
           "\t} else if (l_n == 0) {\n"
           "\t\tprinttag(\"NO_ENTRIES\");\n"
           "\t}\n"
           "\tprinttag(\"FOOTER\");\n"
           "}\n"
           "-->\n</SERVER>\n</html>\n";
}

bool FormAdminPageWanted(const CString& web)
{
    std::string script, plain;
    if (!ReadWholeFile(web + "fm_admin.quib", script)) return true;
    // A script that differs from default.quib is kept, so an edited administration script survives
    // the next Finish. It is also kept when default.quib cannot be read. Only the script is
    // examined, not fm_admin.html.
    return ReadWholeFile(web + "default.quib", plain) && plain == script;
}

// ---- the index file ----

BOOL WriteFormIndexFile(const CFormDescription& form, const CString& path)
{
    const CString base = form.Base();
    CIndexWriter writer;
    if (!writer.Open(path)) return FALSE;
    CWebIndexPage page;
    page.m_strTitle = form.title;
    page.SetHtmlFile(base + ".html");
    page.SetCgiFile(base + ".quib");
    page.SetDataFile(base + ".dat");
    page.m_strMenuText = form.title;
    page.m_nPageType = PAGE_FORM;
    page.m_nLevel = 2;
    page.m_nMenuItem = 1;
    page.m_nRemovable = 1;
    writer.WritePageEntry(page);
    if (!form.databaseName.IsEmpty()) {
        // The copy is taken after the form page's entry is complete, so the administration entry
        // inherits its level, menu item and removable flag. Only what differs is set below.
        CWebIndexPage admin = page;
        admin.m_strTitle = form.title + " Administration";
        admin.m_strMenuText = admin.m_strTitle;
        admin.SetHtmlFile("fm_admin.html");
        admin.SetCgiFile("fm_admin.quib");
        admin.SetDataFile("fm_admin.dat");
        admin.m_nPageType = PAGE_WIZARD_LINK;
        // The parameter tells the shared administration script which form's table to list.
        admin.m_strLinkParms = "p_formdb=" + form.databaseName;
        // The page lists what visitors sent: only the web's administrators may see it (visitors
        // can register themselves as users on the logon page).
        admin.m_nSecure = 1;
        admin.m_strGroup = "admin";
        writer.WritePageEntry(admin);
    }
    writer.WriteBeginCopy();
    if (form.email) writer.WriteCopyFile(base + "_EMAIL.txt");
    writer.WriteMkdir("db");
    // A form that only mails still needs its dictionary, because the submit script reads the
    // required fields from it. It is then named after the page, as in ScriptTable. The data
    // table's own files are listed only when there is a table.
    const CString dictionary = form.databaseName.IsEmpty() ? base : form.databaseName;
    writer.WriteCopyFile(dictionary + "_DEF.dbf");
    writer.WriteCopyFile(dictionary + "_DEF.cdx");
    if (!form.databaseName.IsEmpty()) {
        writer.WriteCopyFile(form.databaseName + ".dbf");
        writer.WriteCopyFile(form.databaseName + ".cdx");
        writer.WriteCopyFile(form.databaseName + ".fpt");
    }
    writer.WriteEndCopy();
    return writer.Close() ? TRUE : FALSE;
}
