#include "wizards/FormGenerators.h"

#include <cstdlib>
#include <map>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "platform/html/HtmlEntities.h"
#include "site/IndexFormat.h"
#include "site/WebIndexPage.h"
#include "tagdoc/PageWriter.h"
#include "tagdoc/TagDocument.h"
#include "tagdoc/TagTable.h"
#include "wizards/FormFieldData.h"
#include "wizards/WizardStrings.h"

namespace {

constexpr COLORREF kWhite = 0xffffff;

CString RightTrimmed(CString text)
{
    text.TrimRight();
    return text;
}

int NumberOr(const CString& text, int fallback)
{
    return text.IsEmpty() ? fallback : std::atoi(text);
}

CString Reference(const CString& name)
{
    return "*(" + name + ")";
}

// A value attribute between double quotes, for the lines the page writer has no call for.
CString Quoted(const CString& text)
{
    return EncodeHtmlEntities(text);
}

// Texts the script prints into the page: entity-encoded for the page, escaped for the literal.
CString PrintedText(const CString& text)
{
    return EscapeForScript(EncodeHtmlEntities(text));
}

// A bound or length written into the script's code: only a whole number ever lands there.
CString WholeNumber(const CString& text)
{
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

int TypeOf(const CFormFieldData& field)
{
    return AnyFieldTypeIdFromName(field.FormType());
}

// A check box that has no value of its own sends "Y".
CString CheckBoxValue(const CFormFieldData& field)
{
    const CString value = RightTrimmed(field.Get(DD_VALUE));
    return value.IsEmpty() ? CString("Y") : value;
}

void WriteControl(CPageWriter& out, const CFormFieldData& field)
{
    const CString& label = field.Desc();
    const CString& name = field.Name();
    const int size = NumberOr(field.Get(DD_FORMLEN), 30);
    const int maxLength = NumberOr(field.Get(DD_LENGTH), 255);
    const int height = NumberOr(field.Get(DD_FORMHEIGHT), 1);
    CString shown = RightTrimmed(field.Get(DD_VALUE));
    if (shown.IsEmpty()) shown = Reference(name);

    switch (TypeOf(field)) {
    case FIELD_TEXTAREA: out.WriteTextArea(label, name, shown, height, size); break;
    case FIELD_LISTBOX:
    case FIELD_DROPDOWN:
        out.BeginSelect(label, name, height);
        for (const auto& option : field.Options())
            out.WriteOption(option->OptionValue(), option->Get(DD_OPTION), option->IsYes(DD_CHECKED));
        out.EndSelect();
        break;
    case FIELD_HIDDEN: out.WriteHiddenInput(label, name, field.Get(DD_VALUE), size, maxLength); break;
    case FIELD_CHECKBOX: out.WriteCheckBox(name, CheckBoxValue(field), label, field.IsYes(DD_CHECKED)); break;
    case FIELD_RADIO:
        out.WriteLine("<p><b>");
        out.WriteLine(EncodeHtmlEntities(label));
        out.WriteLine("</b></p>");
        for (const auto& option : field.Options()) {
            CString value = RightTrimmed(option->OptionValue());
            if (value.IsEmpty()) value = Reference(name);
            out.WriteRadio(name, value, option->Get(DD_OPTION), option->IsYes(DD_CHECKED));
        }
        break;
    case FIELD_FILE:
    case FIELD_IMAGE_FILE: out.WriteFileInput(label, name, shown, size, maxLength); break;
    case FIELD_PASSWORD: out.WritePasswordInput(label, name, shown, size, maxLength); break;
    default: out.WriteTextInput(label, name, shown, size, maxLength); break;
    }
}

} // namespace

bool FileHasBytes(const CString& path)
{
    long long size = 0, mtime = 0;
    return GetFileInfo(path, size, mtime) && size > 0;
}

CString CFormDescription::Base() const
{
    CString lower = pageFile;
    lower.MakeLower();
    const int at = lower.Find(".html");
    return at > 0 ? pageFile.Left(at) : CString();
}

CString CFormDescription::ScriptTable() const
{
    CString table = database && !databaseName.IsEmpty() ? databaseName : Base();
    table.MakeUpper();
    return table;
}

CString EscapeForScript(const CString& text)
{
    CString out;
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

int WriteNewFormPage(const CFormDescription& form, const CString& formDbValue, const CString& path, CUserPrompt& prompt)
{
    CPageWriter out;
    const CString page = form.Base() + ".html";
    if (!out.Open(path, FALSE)) {
        prompt.AskString(IDS_FORM_PAGE_FAILED, MB_OK);
        return 0;
    }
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
    out.WriteText(CString("<!-- ") + kFormBeginMarker + " -->");
    out.BeginForm(page);
    out.WriteLine("<input type=hidden name=\"p_formdb\" value=\"" + Quoted(formDbValue) + "\">");
    for (const CFormFieldData* field : form.fields)
        if (field && !field->IsSystem()) WriteControl(out, *field);
    out.WriteText("<P> ");
    out.WriteSubmit("Submit", "func");
    out.WriteText(" ");
    out.WriteReset("Reset");
    out.WriteText(" ");
    out.WriteText("</P>\n");
    out.EndForm();
    out.WriteText(CString("<!-- ") + kFormEndMarker + " -->");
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
    if (!out.Close()) {
        prompt.AskText(out.GetError(), MB_OK);
        prompt.AskString(IDS_FORM_PAGE_FAILED, MB_OK);
        return 0;
    }
    return 1;
}

// ---- the validation lines ----

namespace {

void Line(CString& out, int tabs, const CString& text)
{
    for (int i = 0; i < tabs; ++i)
        out += '\t';
    out += text;
    out += '\n';
}

CString FailureLine(const CString& desc, bool customBreak)
{
    return CString("print(\"Validation failed for the field: ") + (customBreak ? "<br>" : "") + "<b> \" & \"" +
           PrintedText(desc) + " \" & \"</b><br>\");";
}

void KindBlock(CString& out, const CString& name, const CString& desc, const CString& message, const char* code)
{
    Line(out, 1, "if (!validate(" + name + ", \"" + code + "\" )) {");
    Line(out, 2, FailureLine(desc, false));
    Line(out, 2, "print( \"" + PrintedText(message) + " \");");
    Line(out, 2, "return(1);");
    Line(out, 1, "}");
}

void RangeBlock(CString& out, const CString& name, const CString& desc, const CString& lowText, const CString& highText)
{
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
        return;
    }
    Line(out, 3, "return(1);");
    Line(out, 2, "}");
    Line(out, 1, "}");
}

} // namespace

CString MakeValidationScript(const std::vector<const CFormFieldData*>& fields)
{
    CString out;
    for (const CFormFieldData* field : fields) {
        if (!field || field->IsSystem()) continue;
        const CString& kindName = field->Get(DD_VALIDTYPE);
        if (kindName.IsEmpty()) continue;
        const CString& name = field->Name();
        const CString& desc = field->Desc();
        CString message = field->Get(DD_VALIDMSG);
        Line(out, 0, "// validate field: " + name);
        const CString& width = field->Get(DD_VALIDWIDE);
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
            if (message.IsEmpty()) message = fallback;
            const char* code = kind == VALID_ALPHANUMERIC ? "A"
                               : kind == VALID_NUMBER     ? "N"
                               : kind == VALID_EMAIL      ? "E"
                                                          : "C";
            KindBlock(out, name, desc, message, code);
            if (kind == VALID_NUMBER) RangeBlock(out, name, desc, field->Get(DD_VALIDLOW), field->Get(DD_VALIDHIGH));
            break;
        }
        case VALID_CUSTOM: {
            const unsigned bits = field->CharacterClasses();
            CString chars;
            if (bits & VK_LETTERS) chars += "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
            if (bits & VK_DIGITS) chars += "0123456789";
            if (bits & VK_WHITESPACE) chars += " \\t\\n\\r";
            if (bits & VK_SPECIAL) chars += EscapeForScript(field->Get(DD_VALIDSPEC2));
            Line(out, 1, "if (!validate(" + name + ", \"T\", \"" + chars + "\" )) {");
            Line(out, 2, FailureLine(desc, true));
            Line(out, 2, "print( \"" + PrintedText(message) + " \");");
            Line(out, 2, "return(1);");
            Line(out, 1, "}");
            break;
        }
        default: break;
        }
    }
    return out;
}

// ---- the submit script ----

int WriteSubmitScript(const CFormDescription& form, const CString& path, CUserPrompt& prompt)
{
    CPageWriter out;
    if (!out.Open(path, FALSE)) {
        prompt.AskString(IDS_FORM_SCRIPT_FAILED, MB_OK);
        return 0;
    }
    out.BeginServerBlock();
    CString s;
    Line(s, 0, "main()");
    Line(s, 0, "{");
    Line(s, 1, "configread(\"config.ini\");");
    Line(s, 1, "printtag(\"HEADER\");");
    Line(s, 1, "if( toupper(func)==\"SUBMIT\" ) {");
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
    Line(s, 1, "search( DB_DIR, ");
    Line(s, 2, "\"*\",");
    Line(s, 2, "p_formdb & \"_DEF\",");
    Line(s, 2, "\"INTERNAL = 'USER'\") {");
    Line(s, 3, "l_fieldname = dbget(p_formdb & \"_DEF.NAME\");");
    // REQUIRED is a logical field, which holds T (older dictionaries wrote Y).
    Line(s, 3, "l_required = toupper(dbget(p_formdb & \"_DEF.REQUIRED\"));");
    Line(s, 3, "if (l_required == \"T\" || l_required == \"Y\") {");
    Line(s, 4, "if (strip(parm(l_fieldname)) == \"\") {");
    Line(s, 5, "l_req_fields = l_req_fields & dbget(p_formdb & \"_DEF.DESC\") & \"; \";");
    Line(s, 4, "}");
    Line(s, 3, "}");
    Line(s, 2, "FIELDS = FIELDS & l_fieldname & \", \";");
    Line(s, 2, "VALUES = VALUES & \":\" & l_fieldname & \", \";");
    Line(s, 1, "}\n");
    Line(s, 1, "if (l_req_fields != \"\") {");
    Line(s, 2, "print(\"<h3>Please fill in the required field(s): \" & l_req_fields & \"</h3>\");");
    Line(s, 2, "return(1);");
    Line(s, 1, "}\n");
    s += MakeValidationScript(form.fields);
    const char* const drawId[] = {
        "l_today = time(\"%Y%m%d%H%M%S\");",
        "id = l_today & format(\"%02.0f\", random(0, 100, translate(REMOTE_ADDR, \".\", \"\")));",
    };
    Line(s, 0, "// now create the unique id");
    for (const char* line : drawId)
        Line(s, 1, line);
    Line(s, 1, "FIELDS = FIELDS & \"ID, DATETIME\";");
    Line(s, 1, "VALUES = VALUES & \":id, :l_today\";\n");
    if (form.database) {
        // The ID holds the second and two random digits, and the table's index takes each ID
        // once: visitors who submit in the same second may draw the same one. The one whose
        // insert finds its ID taken (SQLCODE -803) draws again, a bounded number of times, so
        // that every visitor of a busy second is stored rather than shown the database error.
        Line(s, 0, "// add the entry; an id another submit took meanwhile is drawn again");
        Line(s, 1, "insert(DB_DIR, p_formdb, FIELDS, VALUES);");
        Line(s, 1, "l_tries = 1;");
        Line(s, 1, "while (SQLCODE == -803 && l_tries < 50) {");
        for (const char* line : drawId)
            Line(s, 2, line);
        Line(s, 2, "insert(DB_DIR, p_formdb, FIELDS, VALUES);");
        Line(s, 2, "l_tries = l_tries + 1;");
        Line(s, 1, "}");
        Line(s, 1, "if (SQLCODE != 0) {");
        Line(s, 2, "printtag(\"SQL_ERROR\",ERR_FILE);");
        Line(s, 2, "printtag(\"SUBMIT_ERROR\");");
        Line(s, 2, "return(1);");
        Line(s, 1, "} else {");
        Line(s, 2, "printtag(\"SUBMIT_CONFIRM\");");
        Line(s, 1, "}\n");
    }
    Line(s, 0, "// send email");
    if (form.email) {
        Line(s, 1, "EMAIL_SEND = \"True\";");
        Line(s, 1, "EMAIL_TEMPLATE = \"" + EscapeForScript(form.Base() + "_EMAIL.txt") + "\";");
        Line(s, 1, "EMAIL_TO = \"" + EscapeForScript(form.emailTo) + "\";");
        Line(s, 1, "EMAIL_SUBJECT = \"" + EscapeForScript(form.emailSubject) + "\";");
        Line(s, 1, "EMAIL_FROM = \"" + EscapeForScript(form.emailFrom) + "\";");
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
    out.WriteLine("}");
    out.EndServerBlock();
    if (!out.Close()) {
        prompt.AskText(out.GetError(), MB_OK);
        prompt.AskString(IDS_FORM_SCRIPT_FAILED, MB_OK);
        return 0;
    }
    return 1;
}

// ---- the e-mail template ----

std::string MakeEmailTemplate(const CFormDescription& form)
{
    std::string text = "<!-- tagname=\"EMAIL_TEMPLATE\" --> \n\n";
    // The label is padded to 30 blanks on the right; a longer one is written whole.
    auto line = [&](const CString& label, const CString& name) {
        std::string padded(label.view());
        if (padded.size() < 30) padded.append(30 - padded.size(), ' ');
        text += padded + ":  *(" + std::string(name.view()) + ")\n";
    };
    for (const CFormFieldData* field : form.fields)
        if (field) line(field->Desc(), field->Name());
    if (form.includeSystemVariables) {
        line("REMOTE_HOST", "REMOTE_HOST");
        line("HTTP_USER_AGENT", "HTTP_USER_AGENT");
    }
    return text;
}

BOOL WriteEmailTemplate(const CFormDescription& form, const CString& path, CUserPrompt& prompt)
{
    if (WriteWholeFile(path, ToCrLf(MakeEmailTemplate(form)))) return TRUE;
    CString message;
    message.Format(LoadResString(IDS_FORM_TEMPLATE_FAILED), path.c_str());
    prompt.AskText(message, MB_OK);
    return FALSE;
}

// ---- the index file ----

BOOL WriteFormIndexFile(const CFormDescription& form, const CString& path)
{
    const CString base = form.Base();
    CIndexWriter writer;
    if (!writer.Open(path)) return FALSE;
    CWebIndexPage page;
    page.m_strTitle = form.title;
    page.m_strHtmlFile = base + ".html";
    page.m_strCgiFile = base + ".quib";
    page.m_strDataFile = base + ".dat";
    page.m_strMenuText = form.title;
    page.m_nPageType = PAGE_FORM;
    page.m_nLevel = 2;
    page.m_nMenuItem = 1;
    page.m_nRemovable = 1;
    writer.WritePageEntry(page);
    if (!form.databaseName.IsEmpty()) {
        CWebIndexPage admin = page;
        admin.m_strTitle = form.title + " Administration";
        admin.m_strMenuText = admin.m_strTitle;
        admin.m_strHtmlFile = "fm_admin.html";
        admin.m_strCgiFile = "fm_admin.quib";
        admin.m_strDataFile = "fm_admin.dat";
        admin.m_nPageType = PAGE_WIZARD_LINK;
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

// ---- the form block of an existing page ----

namespace {

constexpr int kInputFile = 0, kInputRadio = 1, kInputCheckBox = 2, kInputText = 4, kInputHidden = 6, kInputPassword = 7,
              kInputImage = 8, kInputSubmit = 9, kInputReset = 10;

bool IsInputOf(const CTagRecord* rec, int type, const char* typeName)
{
    if (!rec || rec->GetTagId() != TAG_INPUT || rec->m_bEnd) return false;
    const auto* input = static_cast<const CTagInput*>(rec);
    return input->m_nType == type ||
           (input->m_nType == INPUT_TYPE_OTHER && input->m_strType.CompareNoCase(typeName) == 0);
}

// Inserts records one after the other in front of the SUBMIT button.
class CBlockInserter
{
public:
    CBlockInserter(CTagDocument& doc, int at) : m_doc(doc), m_at(at) {}

    template <class T> T& Add(BOOL bEnd = FALSE)
    {
        auto record = std::make_unique<T>(bEnd);
        T& ref = *record;
        m_doc.InsertAt(m_at++, std::move(record));
        return ref;
    }
    void Text(const CString& text)
    {
        Add<CTagTextChunk>().m_strText = text;
        ++m_doc.m_nTextChunks;
    }
    // The caption of a row in paragraph mode.
    void Caption(const CString& caption)
    {
        if (caption.IsEmpty()) return;
        Add<CTagP>();
        Add<CTagB>();
        Text(caption);
        Add<CTagB>(TRUE);
        Add<CTagBr>();
    }
    int Position() const { return m_at; }

private:
    CTagDocument& m_doc;
    int m_at;
};

CString ShownValue(const CFormFieldData& field)
{
    const CString value = RightTrimmed(field.Get(DD_VALUE));
    return value.IsEmpty() ? Reference(field.Name()) : value;
}

void SetInput(CTagInput& input, int type, const CFormFieldData& field, bool withMaxLength)
{
    input.m_nType = type;
    input.m_strType.Empty();
    input.m_strName = field.Name();
    input.m_strValue = ShownValue(field);
    input.m_nSize = NumberOr(field.Get(DD_FORMLEN), 30);
    input.m_strSize.Empty();
    input.m_nMaxLength = withMaxLength ? NumberOr(field.Get(DD_LENGTH), 255) : 0;
    input.m_strMaxLength.Empty();
}

void SetTextArea(CTagTextarea& area, const CFormFieldData& field)
{
    area.m_nRows = NumberOr(field.Get(DD_FORMHEIGHT), 1);
    area.m_nCols = std::min(NumberOr(field.Get(DD_FORMLEN), 30), 80);
    area.m_strRows.Empty();
    area.m_strCols.Empty();
    area.m_strName = field.Name();
    area.m_strContent = ShownValue(field);
}

void SetSelect(CTagSelect& select, const CFormFieldData& field)
{
    select.m_strName = field.Name();
    select.m_nSize = NumberOr(field.Get(DD_FORMHEIGHT), 1);
    select.m_arOptions.clear();
    for (const auto& option : field.Options()) {
        auto start = std::make_unique<CTagOption>(FALSE);
        start->m_strValue = option->OptionValue();
        start->m_strText = option->Get(DD_OPTION);
        start->m_bSelected = option->IsYes(DD_CHECKED) ? TRUE : FALSE;
        start->m_bHasValue = start->m_strValue.IsEmpty() ? FALSE : TRUE;
        select.m_arOptions.push_back(std::move(start));
        select.m_arOptions.push_back(std::make_unique<CTagOption>(TRUE));
    }
}

void SetCheckBox(CTagInput& input, const CFormFieldData& field)
{
    // The box sends the field's value under the field's name; its caption is the text beside it.
    input.m_nType = kInputCheckBox;
    input.m_strType.Empty();
    input.m_strName = field.Name();
    input.m_strValue = CheckBoxValue(field);
    input.m_bChecked = field.IsYes(DD_CHECKED) ? TRUE : FALSE;
}

void InsertRadioOption(CBlockInserter& at, const CFormFieldData& field, const CFormFieldData& option)
{
    auto& input = at.Add<CTagInput>();
    input.m_nType = kInputRadio;
    input.m_strName = field.Name();
    input.m_strValue = option.OptionValue();
    input.m_bChecked = option.IsYes(DD_CHECKED) ? TRUE : FALSE;
    if (!option.Get(DD_OPTION).IsEmpty()) at.Text(option.Get(DD_OPTION));
    at.Add<CTagBr>();
}

// How a field's row is laid out: in paragraphs (a form page) or as a table row (the store's
// order form, whose values are all the server's field references).
struct CRowLayout
{
    bool table = false;
    bool references = false;
};

// The start of a row: the caption in bold over the control, or a header cell beside it.
void BeginFieldRow(CBlockInserter& at, const CString& caption, const CRowLayout& layout, const char* align, int span)
{
    if (!layout.table) {
        at.Caption(caption);
        return;
    }
    at.Add<CTagTr>();
    at.Add<CTagTh>().m_strAlign = align;
    if (!caption.IsEmpty()) at.Text(caption);
    at.Add<CTagTh>(TRUE);
    auto& cell = at.Add<CTagTd>();
    if (span > 0) cell.m_nColSpan = span;
}

void EndFieldRow(CBlockInserter& at, const CRowLayout& layout)
{
    if (!layout.table) return;
    at.Add<CTagTd>(TRUE);
    at.Add<CTagTr>(TRUE);
}

// A new field's row; false for a field that has no control on a form page.
bool InsertFieldRow(CBlockInserter& at, const CFormFieldData& field, int type, const CRowLayout& layout = {})
{
    const CString& caption = field.Desc();
    auto input = [&](int inputType, bool withMaxLength) -> CTagInput& {
        auto& record = at.Add<CTagInput>();
        SetInput(record, inputType, field, withMaxLength);
        if (layout.references) record.m_strValue = Reference(field.Name());
        return record;
    };
    switch (type) {
    case FIELD_DATE_TIME: return false;
    case FIELD_HIDDEN: {
        auto& record = input(kInputHidden, true);
        if (!layout.references) record.m_strValue = field.Get(DD_VALUE);
        return true;
    }
    case FIELD_TEXTAREA: {
        BeginFieldRow(at, caption, layout, "right", 0);
        auto& area = at.Add<CTagTextarea>();
        SetTextArea(area, field);
        if (layout.references) area.m_strContent = Reference(field.Name());
        EndFieldRow(at, layout);
        return true;
    }
    case FIELD_LISTBOX:
    case FIELD_DROPDOWN:
        BeginFieldRow(at, caption, layout, "right", 0);
        SetSelect(at.Add<CTagSelect>(), field);
        EndFieldRow(at, layout);
        return true;
    case FIELD_CHECKBOX:
        // The box sends the field's value under the field's name, with its caption beside it.
        if (layout.table) {
            at.Add<CTagTr>();
            at.Add<CTagTh>().m_strAlign = "center";
            SetCheckBox(at.Add<CTagInput>(), field);
            at.Add<CTagTh>(TRUE);
            at.Add<CTagTd>().m_nColSpan = 4;
            if (!caption.IsEmpty()) at.Text(caption);
            at.Add<CTagTd>(TRUE);
            at.Add<CTagTr>(TRUE);
        } else {
            at.Add<CTagP>();
            SetCheckBox(at.Add<CTagInput>(), field);
            if (!caption.IsEmpty()) {
                at.Add<CTagB>();
                at.Text(caption);
                at.Add<CTagB>(TRUE);
            }
            at.Add<CTagP>(TRUE);
        }
        return true;
    case FIELD_RADIO:
        BeginFieldRow(at, caption, layout, "right", 0);
        for (const auto& option : field.Options())
            InsertRadioOption(at, field, *option);
        EndFieldRow(at, layout);
        return true;
    case FIELD_FILE:
    case FIELD_IMAGE_FILE:
        BeginFieldRow(at, caption, layout, "right", 3);
        input(kInputFile, false);
        EndFieldRow(at, layout);
        return true;
    case FIELD_PASSWORD:
        BeginFieldRow(at, caption, layout, "right", 3);
        input(kInputPassword, true);
        EndFieldRow(at, layout);
        return true;
    default:
        BeginFieldRow(at, caption, layout, "right", 3);
        input(kInputText, true);
        EndFieldRow(at, layout);
        return true;
    }
}

// Whether a control record can be brought in line with a field of `type` in place.
bool FitsType(const CTagRecord* rec, int type)
{
    switch (type) {
    case FIELD_TEXTAREA: return rec->GetTagId() == TAG_TEXTAREA;
    case FIELD_LISTBOX:
    case FIELD_DROPDOWN: return rec->GetTagId() == TAG_SELECT;
    case FIELD_CHECKBOX: return IsInputOf(rec, kInputCheckBox, "checkbox");
    case FIELD_RADIO: return IsInputOf(rec, kInputRadio, "radio");
    default:
        return rec->GetTagId() == TAG_INPUT && !IsInputOf(rec, kInputRadio, "radio") &&
               !IsInputOf(rec, kInputCheckBox, "checkbox") && !IsInputOf(rec, kInputSubmit, "submit");
    }
}

int InputTypeFor(int type)
{
    switch (type) {
    case FIELD_HIDDEN: return kInputHidden;
    case FIELD_FILE:
    case FIELD_IMAGE_FILE: return kInputFile;
    case FIELD_PASSWORD: return kInputPassword;
    default: return kInputText;
    }
}

int IndexOf(const CTagDocument& doc, const CTagRecord* rec)
{
    for (int i = 0; i < doc.GetRecordCount(); ++i)
        if (doc.m_arRecords[static_cast<size_t>(i)].get() == rec) return i;
    return -1;
}

void ShowMessages(CTagDocument& doc, CUserPrompt& prompt)
{
    for (const CTagDocMessage& message : doc.TakeMessages())
        prompt.AskText(message.text, MB_OK);
}

} // namespace

int UpdateFormBlock(const CString& pagePath, const char* beginMarker, const char* endMarker,
                    const std::vector<const CFormFieldData*>& fields, CUserPrompt& prompt, const CString& savePath)
{
    CTagDocument doc(pagePath);
    if (!doc.Load()) return 1;
    int begin = -1, end = -1;
    if (!doc.FindMarkers(begin, end, beginMarker, endMarker)) {
        ShowMessages(doc, prompt);
        return 2;
    }
    int formStart = -1, formEnd = -1;
    for (int i = 0; i < doc.GetRecordCount(); ++i) {
        const CTagRecord* rec = doc.m_arRecords[static_cast<size_t>(i)].get();
        if (!rec || rec->GetTagId() != TAG_FORM) continue;
        if (!rec->m_bEnd) {
            if (formStart != -1) return 2;
            formStart = i;
        } else {
            if (formStart == -1 || formEnd != -1) return 2;
            formEnd = i;
        }
    }
    int first = begin, last = end;
    if (formStart > begin && formStart < end && formEnd > end) {
        first = formStart;
        last = formEnd;
    }

    // The controls of the block by key; a radio button also under its name and value.
    std::multimap<CString, CTagRecord*> controls;
    CTagRecord* submit = nullptr;
    for (int i = first + 1; i < last; ++i) {
        CTagRecord* rec = doc.m_arRecords[static_cast<size_t>(i)].get();
        if (!rec || rec->m_bEnd) continue;
        switch (rec->GetTagId()) {
        case TAG_INPUT: {
            auto* input = static_cast<CTagInput*>(rec);
            if (IsInputOf(rec, kInputSubmit, "submit")) {
                submit = rec;
                break;
            }
            // Buttons and nameless inputs describe no field: they are never taken out.
            if (input->m_strName.IsEmpty() || IsInputOf(rec, kInputReset, "reset") ||
                IsInputOf(rec, kInputImage, "image"))
                break;
            controls.emplace(input->m_strName, rec);
            if (IsInputOf(rec, kInputRadio, "radio")) controls.emplace(input->m_strName + input->m_strValue, rec);
            break;
        }
        case TAG_TEXTAREA: controls.emplace(static_cast<CTagTextarea*>(rec)->m_strName, rec); break;
        case TAG_SELECT: controls.emplace(static_cast<CTagSelect*>(rec)->m_strName, rec); break;
        default: break;
        }
    }
    if (!submit) {
        // Without the button there is no place for new fields: the page is left as it was, and
        // the caller is told that the block could not be brought up to date.
        prompt.AskString(IDS_FORM_NO_SUBMIT, MB_OK);
        return 2;
    }

    CBlockInserter at(doc, IndexOf(doc, submit));
    bool inserted = false;
    for (const CFormFieldData* field : fields) {
        if (!field || field->IsSystem()) continue;
        const CString& name = field->Name();
        const int type = TypeOf(*field);
        auto found = controls.find(name);
        if (found != controls.end() && !FitsType(found->second, type)) {
            // The field changed its kind of control: the old control goes, a new row comes.
            found = controls.end();
        }
        if (found == controls.end()) {
            if (InsertFieldRow(at, *field, type)) inserted = true;
            continue;
        }
        CTagRecord* rec = found->second;
        switch (type) {
        case FIELD_TEXTAREA: SetTextArea(*static_cast<CTagTextarea*>(rec), *field); break;
        case FIELD_LISTBOX:
        case FIELD_DROPDOWN: SetSelect(*static_cast<CTagSelect*>(rec), *field); break;
        case FIELD_CHECKBOX: SetCheckBox(*static_cast<CTagInput*>(rec), *field); break;
        case FIELD_RADIO:
            for (const auto& option : field->Options()) {
                const CString key = name + option->OptionValue();
                if (controls.count(key))
                    controls.erase(key);
                else
                    InsertRadioOption(at, *field, *option);
            }
            break;
        default: {
            const int inputType = InputTypeFor(type);
            SetInput(*static_cast<CTagInput*>(rec), inputType, *field, inputType != kInputFile);
            break;
        }
        }
        controls.erase(name);
    }
    if (inserted) at.Add<CTagP>();

    // Controls no field describes any more; their captions stay.
    for (const auto& [key, rec] : controls) {
        if (key == "p_formdb") continue;
        const int index = IndexOf(doc, rec);
        if (index >= 0) doc.DeleteAt(index);
    }
    if (!doc.SaveAs(savePath.IsEmpty() ? pagePath : savePath)) {
        ShowMessages(doc, prompt);
        return 1;
    }
    return 0;
}

// ---- the store's order form and confirmation pages ----

namespace {

void InsertOrderTable(CBlockInserter& at, bool widthInPercent, const char* hrAlign)
{
    auto& rule = at.Add<CTagHr>();
    rule.m_bNoShade = 1;
    rule.m_nSize = 1;
    rule.m_strAlign = hrAlign;
    auto& table = at.Add<CTagTable>();
    table.m_nBorder = 0;
    table.m_nCellSpacing = 0;
    table.m_nCellPadding = 4;
    if (!widthInPercent) {
        table.m_bWidthPercent = 0;
        table.m_nWidth = -1;
    }
}

bool IsMarker(const CTagRecord* rec, const char* marker)
{
    if (!rec || rec->GetTagId() != TAG_COMMENT) return false;
    CString text = static_cast<const CTagComment*>(rec)->m_strText;
    text.Trim();
    return text.CompareNoCase(marker) == 0;
}

} // namespace

int WriteOrderFormPage(const CString& pagePath, const char* beginMarker, const char* endMarker,
                       const std::vector<const CFormFieldData*>& fields, CUserPrompt& prompt)
{
    CTagDocument doc(pagePath);
    if (!doc.Load()) return 1;
    const int begin = doc.ClearBetweenMarkers(beginMarker, endMarker);
    if (begin < 0) {
        ShowMessages(doc, prompt);
        return 2;
    }
    CBlockInserter at(doc, begin + 1);
    InsertOrderTable(at, true, "left");
    const CRowLayout layout{true, true};
    for (const CFormFieldData* field : fields) {
        if (!field || field->IsSystem()) continue;
        const int type = TypeOf(*field);
        // A file can be neither ordered nor shown back.
        if (type == FIELD_FILE || type == FIELD_IMAGE_FILE || type == FIELD_DATE_TIME) continue;
        InsertFieldRow(at, *field, type, layout);
    }
    at.Add<CTagTable>(TRUE);
    if (!doc.SaveAs(pagePath)) {
        ShowMessages(doc, prompt);
        return 1;
    }
    return 0;
}

BOOL WriteOrderConfirmPage(const CString& pagePath, const std::vector<const CFormFieldData*>& fields,
                           CUserPrompt& prompt)
{
    CTagDocument doc(pagePath);
    if (!doc.Load()) return FALSE;
    int begin = -1, end = -1;
    for (int i = 0; i < doc.GetRecordCount(); ++i) {
        const CTagRecord* rec = doc.m_arRecords[static_cast<size_t>(i)].get();
        if (begin < 0 && IsMarker(rec, kOrderConfirmBeginMarker)) begin = i;
        if (IsMarker(rec, kOrderConfirmEndMarker)) end = i;
    }
    if (begin < 0 || end < 0) {
        CString text;
        text.Format("Warning: Unable to modify HTML file (%s).\nThis file is missing special TAGS:\n(%s) and "
                    "\n(%s)\n, which are necessary for saving Store Wizard Order Confirmation Information.  Please "
                    "repair then re-run this Wizard.",
                    pagePath.c_str(), kOrderConfirmBeginMarker, kOrderConfirmEndMarker);
        prompt.AskText(text, MB_OK);
        return FALSE;
    }
    // What stood after the begin marker up to the next comment goes.
    while (begin + 1 < doc.GetRecordCount()) {
        const CTagRecord* rec = doc.m_arRecords[static_cast<size_t>(begin + 1)].get();
        if (rec && rec->GetTagId() == TAG_COMMENT) break;
        doc.DeleteAt(begin + 1);
    }
    CBlockInserter at(doc, begin + 1);
    InsertOrderTable(at, false, "");
    const CRowLayout layout{true, true};
    for (const CFormFieldData* field : fields) {
        if (!field || field->IsSystem()) continue;
        BeginFieldRow(at, field->Desc(), layout, "right", 0);
        at.Text(Reference(field->Name()) + " ");
        EndFieldRow(at, layout);
    }
    at.Add<CTagTable>(TRUE);
    if (!doc.SaveAs(pagePath)) {
        ShowMessages(doc, prompt);
        return FALSE;
    }
    return TRUE;
}
