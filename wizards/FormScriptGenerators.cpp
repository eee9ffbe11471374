// The submit script of a form page: the validation lines of its fields and the script that
// checks, saves and mails what a visitor sent.

#include "wizards/FormGenerators.h"

#include <cstdlib>

#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "platform/html/HtmlEntities.h"
#include "tagdoc/PageWriter.h"
#include "wizards/FormFieldData.h"
#include "wizards/FormFieldParts.h"
#include "wizards/WizardStrings.h"

using namespace FormFields;

namespace {

// Texts the script prints into the page: entity-encoded for the page, escaped for the literal.
CString PrintedText(const CString& text)
{
    // The order matters: the script reads the literal first and the browser decodes the entities
    // afterwards, so the encoding is applied in reverse. Escaping first would leave the
    // backslashes in front of quotes that the encoding then replaces.
    return EscapeForScript(EncodeHtmlEntities(text));
}

// A bound or length written into the script's code: only a whole number ever lands there.
CString WholeNumber(const CString& text)
{
    // Digits with an optional leading minus are returned as typed, whatever their length, so a
    // long number does not pass through atoi. Other texts are reduced to what atoi reads: " 12 "
    // stays 12, "3.5" becomes 3 and "abc" becomes 0. An empty text would also become 0, which is
    // why the callers test for empty first.
    CString trimmed = text;
    trimmed.Trim();
    bool plain = !trimmed.IsEmpty();
    for (int i = 0; i < trimmed.GetLength(); ++i)
        if (!(trimmed[i] >= '0' && trimmed[i] <= '9') && !(i == 0 && trimmed[i] == '-')) plain = false;
    if (plain) return trimmed;
    CString number;
    number.Format("%d", std::atoi(trimmed));
    return number;
}

// The line break is added here, so a text that ends in a break of its own leaves a blank line in
// the script.
void Line(CString& out, int tabs, const CString& text)
{
    for (int i = 0; i < tabs; ++i)
        out += '\t';
    out += text;
    out += '\n';
}

// The caption is joined in with the script's & operator. For "Age" the line reads
// print("Validation failed for the field: <b> " & "Age " & "</b><br>");
CString FailureLine(const CString& desc, bool customBreak)
{
    return CString("print(\"Validation failed for the field: ") + (customBreak ? "<br>" : "") + "<b> \" & \"" +
           PrintedText(desc) + " \" & \"</b><br>\");";
}

// The field's name goes into the code bare, because the posted value is a script variable of that
// name. Caption and message are texts and go through PrintedText. The return(1) leaves formadd, so
// the first field that fails ends the checks.
void KindBlock(CString& out, const CString& name, const CString& desc, const CString& message, const char* code)
{
    Line(out, 1, "if (!validate(" + name + ", \"" + code + "\" )) {");
    Line(out, 2, FailureLine(desc, false));
    Line(out, 2, "print( \"" + PrintedText(message) + " \");");
    Line(out, 2, "return(1);");
    Line(out, 1, "}");
}

// Both bounds are inclusive: with 1 and 10, the entries 0 and 11 are refused while 1 and 10 pass.
// An empty entry is not tested. Each of the three branches opens one outer and one inner block and
// leaves them open for the shared closing lines at the end.
void RangeBlock(CString& out, const CString& name, const CString& desc, const CString& lowText, const CString& highText)
{
    // Emptiness is tested before the conversion, so a missing bound stays missing instead of
    // turning into 0. A typed "0" is a real bound.
    const CString low = lowText.IsEmpty() ? CString() : WholeNumber(lowText);
    const CString high = highText.IsEmpty() ? CString() : WholeNumber(highText);
    if (!low.IsEmpty() && !high.IsEmpty()) {
        Line(out, 1, "if (length( " + name + " ) > 0) {");
        Line(out, 2, "if ( (" + name + " < " + low + ") || (");
        Line(out, 3, name + " > " + high + ")) ");
        Line(out, 2, "{");
        Line(out, 3, FailureLine(desc, false));
        Line(out, 3,
             "print( \"The number entered \" &" + name + " & \" is not between \t\t\t\t" + low + " and " + high +
                 "\");");
    } else if (!low.IsEmpty()) {
        Line(out, 1, "if (length( " + name + " ) > 0) { ");
        Line(out, 2, "if ( " + name + " < " + low + ") ");
        Line(out, 2, "{");
        Line(out, 3, FailureLine(desc, false));
        Line(out, 3, "print( \"The number entered \" & " + name + " & \" is less than\t\t\t\t" + low + "\");");
    } else if (!high.IsEmpty()) {
        Line(out, 1, "if (length( " + name + " ) > 0){");
        Line(out, 2, "if ( " + name + " > " + high + ") ");
        Line(out, 2, "{");
        Line(out, 3, FailureLine(desc, false));
        Line(out, 3, "print( \"The number entered \" &" + name + " & \" is more than\t\t\t\t" + high + "\");");
    } else {
        // Nothing has been opened when there is no bound, so the closing lines below must not be
        // written.
        return;
    }
    // These lines complete whichever branch ran: leave formadd, close the comparison, close the
    // length test.
    Line(out, 3, "return(1);");
    Line(out, 2, "}");
    Line(out, 1, "}");
}

} // namespace

CString MakeValidationScript(const std::vector<const CFormFieldData*>& fields)
{
    CString out;
    for (const CFormFieldData* field : fields) {
        // The fields are taken in list order, which is also the order in which the script checks
        // them.
        if (!field || field->IsSystem()) continue;
        const CString& kindName = field->Get(DD_VALIDTYPE);
        // Without a validation kind a field gets no check at all, not even the minimum length that
        // may be set for it.
        if (kindName.IsEmpty()) continue;
        const CString& name = field->Name();
        const CString& desc = field->Desc();
        // A copy, unlike the references around it, because the fallback text may replace it.
        CString message = field->Get(DD_VALIDMSG);
        Line(out, 0, "// validate field: " + name);
        const CString& width = field->Get(DD_VALIDWIDE);
        // The length test precedes the kind test, so an entry that is too short is reported as
        // such first. With a width of 5, four characters are refused and five go on to the next
        // check.
        if (!width.IsEmpty()) {
            const CString w = WholeNumber(width);
            Line(out, 1, "if (length( " + name + " ) < " + w + "){");
            Line(out, 2, FailureLine(desc, false));
            Line(out, 2, "print( \"" + PrintedText("The you need to enter at least " + w + " characters") + " \");");
            Line(out, 2, "return(1);");
            Line(out, 1, "}");
        }
        const int kind = ValidationKindFromName(kindName);
        const CString fallback = DefaultValidationMessage(kind);
        switch (kind) {
        case VALID_ALPHANUMERIC:
        case VALID_NUMBER:
        case VALID_EMAIL:
        case VALID_CREDIT_CARD: {
            // Only the built-in kinds take the default message; the custom kind prints what the
            // field holds.
            if (message.IsEmpty()) message = fallback;
            const char* code = kind == VALID_ALPHANUMERIC ? "A"
                               : kind == VALID_NUMBER     ? "N"
                               : kind == VALID_EMAIL      ? "E"
                                                          : "C";
            KindBlock(out, name, desc, message, code);
            // The bounds apply to numbers only, and they follow the kind test, so the entry has
            // already passed the "N" check when it is compared.
            if (kind == VALID_NUMBER) RangeBlock(out, name, desc, field->Get(DD_VALIDLOW), field->Get(DD_VALIDHIGH));
            break;
        }
        case VALID_CUSTOM: {
            const unsigned bits = field->CharacterClasses();
            // The permitted characters are put together as the inside of a script literal. Digits
            // and white space together give 0123456789 followed by a blank, \t, \n and \r.
            CString chars;
            if (bits & VK_LETTERS) chars += "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
            if (bits & VK_DIGITS) chars += "0123456789";
            // The doubled backslashes leave \t, \n and \r as escapes for the script to read. These
            // parts are already in literal form and must not go through EscapeForScript; the
            // user's own characters below must.
            if (bits & VK_WHITESPACE) chars += " \\t\\n\\r";
            if (bits & VK_SPECIAL) chars += EscapeForScript(field->Get(DD_VALIDSPEC2));
            Line(out, 1, "if (!validate(" + name + ", \"T\", \"" + chars + "\" )) {");
            Line(out, 2, FailureLine(desc, true));
            Line(out, 2, "print( \"" + PrintedText(message) + " \");");
            Line(out, 2, "return(1);");
            Line(out, 1, "}");
            break;
        }
        // A kind that is not known adds no test of its own; the comment line and a length test may
        // already have been written.
        default: break;
        }
    }
    return out;
}

// ---- the submit script ----

CUserResult WriteSubmitScript(const CFormDescription& form, const CString& path)
{
    CPageWriter out;
    if (!out.Open(path, FALSE)) return CUserResult().TellString(IDS_FORM_SCRIPT_FAILED).Fail();
    out.BeginServerBlock();
    CString s;
    Line(s, 0, "main()");
    Line(s, 0, "{");
    Line(s, 1, "configread(\"config.ini\");");
    Line(s, 1, "printtag(\"HEADER\");");
    Line(s, 1, "if( toupper(func)==\"SUBMIT\" ) {");
    // The early exits in formadd return 1, which makes main print BODY again after the message, so
    // the visitor has the form in front of them to correct.
    Line(s, 2, "if( formadd() )");
    Line(s, 3, "printtag(\"BODY\");");
    Line(s, 1, "} else {");
    Line(s, 2, "printtag(\"BODY\");");
    Line(s, 1, "}");
    Line(s, 1, "printtag(\"TOOLBAR\");");
    Line(s, 1, "printtag(\"FOOTER\");");
    Line(s, 0, "}\n\n");
    Line(s, 0, "formadd()");
    Line(s, 0, "{");
    // The table is the one this form was made for, never the one a posted p_formdb names: a
    // visitor could otherwise make the script read and write any table of the web.
    Line(s, 1, "p_formdb = \"" + EscapeForScript(form.ScriptTable()) + "\";");
    Line(s, 1, "if (p_formdb == \"\") {");
    Line(s, 1, "print(\"<h3>Error - no form database was specified!</h3>\");");
    Line(s, 2, "return(1);");
    Line(s, 1, "}\n\n");
    // Request parameters are variables of the script: what the script builds up starts empty, so a
    // posted "FIELDS" or "VALUES" never chooses the columns written and "l_req_fields" never
    // carries a visitor's markup.
    Line(s, 1, "l_req_fields = \"\";");
    Line(s, 1, "FIELDS = \"\";");
    Line(s, 1, "VALUES = \"\";\n");
    Line(s, 0, "// search for required fields and build insert string");
    // The dictionary supplies the column list at run time. Columns NAME and CITY give FIELDS
    // "NAME, CITY, " and VALUES ":NAME, :CITY, ". The values are placeholders that name script
    // variables, not the visitor's text itself.
    Line(s, 1, "search( DB_DIR, ");
    Line(s, 2, "\"*\",");
    Line(s, 2, "p_formdb & \"_DEF\",");
    Line(s, 2, "\"INTERNAL = 'USER'\") {");
    Line(s, 3, "l_fieldname = dbget(p_formdb & \"_DEF.NAME\");");
    // REQUIRED is a logical field, which holds T (older dictionaries wrote Y).
    Line(s, 3, "l_required = toupper(dbget(p_formdb & \"_DEF.REQUIRED\"));");
    Line(s, 3, "if (l_required == \"T\" || l_required == \"Y\") {");
    // The variable l_fieldname holds only a name, so parm fetches the value posted under it.
    // Blanks alone count as not filled in.
    Line(s, 4, "if (strip(parm(l_fieldname)) == \"\") {");
    Line(s, 5, "l_req_fields = l_req_fields & dbget(p_formdb & \"_DEF.DESC\") & \"; \";");
    Line(s, 4, "}");
    Line(s, 3, "}");
    Line(s, 2, "FIELDS = FIELDS & l_fieldname & \", \";");
    Line(s, 2, "VALUES = VALUES & \":\" & l_fieldname & \", \";");
    Line(s, 1, "}\n");
    // Missing required fields are collected over the whole search and reported together, whereas
    // the validation lines that follow stop at the first failure.
    Line(s, 1, "if (l_req_fields != \"\") {");
    Line(s, 2, "print(\"<h3>Please fill in the required field(s): \" & l_req_fields & \"</h3>\");");
    Line(s, 2, "return(1);");
    Line(s, 1, "}\n");
    s += MakeValidationScript(form.fields);
    // Kept as an array because the same two lines are needed again inside the retry loop, one tab
    // deeper. The time gives 14 digits and the random number is padded to two, so 7 is appended as
    // 07.
    const char* const drawId[] = {
        "l_today = time(\"%Y%m%d%H%M%S\");",
        "id = l_today & format(\"%02.0f\", random(0, 100, translate(REMOTE_ADDR, \".\", \"\")));",
    };
    Line(s, 0, "// now create the unique id");
    for (const char* line : drawId)
        Line(s, 1, line);
    // Both lists end in a comma and a blank after the search, so these last two columns complete
    // them: "NAME, CITY, ID, DATETIME".
    Line(s, 1, "FIELDS = FIELDS & \"ID, DATETIME\";");
    Line(s, 1, "VALUES = VALUES & \":id, :l_today\";\n");
    if (form.database) {
        // The ID holds the second and two random digits, and the table's index takes each ID
        // once: visitors who submit in the same second may draw the same one. The one whose
        // insert finds its ID taken (SQLCODE -803) draws again, a bounded number of times, so
        // that every visitor of a busy second is stored rather than shown the database error.
        Line(s, 0, "// add the entry; an id another submit took meanwhile is drawn again");
        Line(s, 1, "insert(DB_DIR, p_formdb, FIELDS, VALUES);");
        // The insert above counts as the first try, so the limit of 50 covers it and at most 49
        // more follow. Any code other than -803 ends the loop at once.
        Line(s, 1, "l_tries = 1;");
        Line(s, 1, "while (SQLCODE == -803 && l_tries < 50) {");
        for (const char* line : drawId)
            Line(s, 2, line);
        // FIELDS and VALUES need no rebuilding, because VALUES holds the names :id and :l_today
        // and the redraw has just given those variables new contents.
        Line(s, 2, "insert(DB_DIR, p_formdb, FIELDS, VALUES);");
        Line(s, 2, "l_tries = l_tries + 1;");
        Line(s, 1, "}");
        Line(s, 1, "if (SQLCODE != 0) {");
        Line(s, 2, "printtag(\"SQL_ERROR\",ERR_FILE);");
        Line(s, 2, "printtag(\"SUBMIT_ERROR\");");
        // Leaving here also skips the mail part below, so no mail goes out for an entry that was
        // not stored.
        Line(s, 2, "return(1);");
        Line(s, 1, "} else {");
        Line(s, 2, "printtag(\"SUBMIT_CONFIRM\");");
        Line(s, 1, "}\n");
    }
    Line(s, 0, "// send email");
    if (form.email) {
        Line(s, 1, "EMAIL_SEND = \"True\";");
        // The addresses, subject and template name are assigned as literals inside the script. A
        // posted parameter of the same name is overwritten before mail uses it.
        Line(s, 1, "EMAIL_TEMPLATE = \"" + EscapeForScript(form.Base() + "_EMAIL.txt") + "\";");
        Line(s, 1, "EMAIL_TO = \"" + EscapeForScript(form.emailTo) + "\";");
        Line(s, 1, "EMAIL_SUBJECT = \"" + EscapeForScript(form.emailSubject) + "\";");
        Line(s, 1, "EMAIL_FROM = \"" + EscapeForScript(form.emailFrom) + "\";");
        // The message is built in a temporary file: the template section is printed into it with
        // the visitor's values, mail sends it, and it is removed whether or not the sending
        // worked.
        Line(s, 1, "l_filename = tmpnam();");
        Line(s, 1, "l_fp = fopen(l_filename, \"w\");");
        Line(s, 1, "if (l_fp != 0) {");
        Line(s, 2, "fprinttag(l_fp, \"EMAIL_TEMPLATE\", EMAIL_TEMPLATE);");
        Line(s, 2, "fclose(l_fp);");
        Line(s, 2, "rc=mail(l_filename,");
        Line(s, 3, "EMAIL_TO,");
        Line(s, 3, "EMAIL_SUBJECT,");
        Line(s, 3, "\"\" ,               // don't CC");
        Line(s, 3, "EMAIL_FROM");
        Line(s, 2, ");");
        Line(s, 2, "if (rc == 50) {");
        Line(s, 3, "printtag(\"MAIL_ERROR\", \"err.html\");");
        Line(s, 2, "}");
        Line(s, 2, "remove(l_filename);");
        Line(s, 1, "} else {");
        Line(s, 2, "printtag(\"SUBMIT_ERROR\");");
        Line(s, 1, "}");
    }
    out.WriteText(s);
    // Closes formadd, whose opening brace was written into the string above.
    out.WriteLine("}");
    out.EndServerBlock();
    if (!out.Close()) return CUserResult().Tell(out.GetError()).TellString(IDS_FORM_SCRIPT_FAILED).Fail();
    return CUserResult();
}
