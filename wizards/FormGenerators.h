#pragma once
// The files a form page is made of, written from a plain description of the form: the page with
// its form (or its form block brought in line with the fields in place), the submit script with
// the fields' validation, the e-mail template and the form's own index file.
//
// User texts are made safe where they land: entity-encoded in HTML, escaped in the script's
// string literals, so that a quote, a "<" or a backslash typed into a description or a subject
// can neither break the page or the script nor inject code into them.

#include <string>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"

class CFormFieldData;

struct CFormDescription
{
    CString title;    // the page's title in the site
    CString pageFile; // the form page's file name, "<base>.html"
    CString heading;
    // The table the submitted entries go to (upper case); empty without one.
    CString databaseName;
    BOOL database = FALSE; // entries are saved to the table
    BOOL email = FALSE;    // entries are mailed
    CString emailTo, emailFrom, emailSubject;
    BOOL includeSystemVariables = FALSE;
    // The form's fields in list order (system fields included; they get no control).
    std::vector<const CFormFieldData*> fields;

    // The page file's name up to its first ".html" (any case); empty when it has none.
    CString Base() const;
    // The table whose dictionary the script reads: the database name, or the page's base name
    // when the entries are not saved; upper case, as the dictionary is named.
    CString ScriptTable() const;
};

// True when the file exists and is not empty: such a page is updated in place, not written anew.
bool FileHasBytes(const CString& path);

// A text for a double-quoted string literal of the script: backslash, quote and line breaks
// escaped.
CString EscapeForScript(const CString& text);

// The form page written anew at `path` through the page writer; the result fails, telling
// "Failed to create form HTML page", when it could not be (the old page is then as it was).
// `formDbValue` is the hidden p_formdb field's value.
CUserResult WriteNewFormPage(const CFormDescription& form, const CString& formDbValue, const CString& path);

// The validation lines of the submit script, for every non-system field with a validation kind.
CString MakeValidationScript(const std::vector<const CFormFieldData*>& fields);
// The submit script written at `path`; the result fails, telling "Failed to create submit QUIB",
// when it could not be.
CUserResult WriteSubmitScript(const CFormDescription& form, const CString& path);
// The e-mail template's text.
std::string MakeEmailTemplate(const CFormDescription& form);
// Written at `path` in text mode; the result fails, telling "Unable to create Email Template
// File", when it could not be.
CUserResult WriteEmailTemplate(const CFormDescription& form, const CString& path);
// The form's index file (the page's entry, the administration page's entry when a table is
// used, the files to copy on publishing) at `path`. FALSE when it could not be written.
BOOL WriteFormIndexFile(const CFormDescription& form, const CString& path);

// The administration page of the web's forms, "fm_admin.html" with its script "fm_admin.quib":
// what visitors sent through the form whose table the address names (p_formdb), the newest first,
// every value shown as text. One pair serves every form of the web; the page is for the web's
// administrators only.
std::string MakeFormAdminPage();
std::string MakeFormAdminScript();
// Whether the administration page's files at `web` (ending in "/") are to be written: they are
// missing, or the script is the copy of "default.quib" that building the web put in its place.
bool FormAdminPageWanted(const CString& web);

// What became of a page whose block of fields was rewritten.
enum class FormPageWrite {
    Written,   // brought in line with the fields and saved
    NotLoaded, // the page cannot be loaded or saved
    NotUpdated // its markers are missing or its form is damaged: left as it was
};

// Brings the form block of an existing page (between the marker comments, or the form that
// straddles them) in line with the fields: new fields go in front of the last SUBMIT button,
// existing controls are updated, controls of fields that are gone are taken out (a p_formdb
// control stays). Saved to `savePath` (the page itself when empty). NotUpdated when the markers
// are missing or the form is damaged (no SUBMIT button); unless Written nothing is saved. Its
// notices say why, where there is something to say.
CResult<FormPageWrite> UpdateFormBlock(const CString& pagePath, const char* beginMarker, const char* endMarker,
                                       const std::vector<const CFormFieldData*>& fields,
                                       const CString& savePath = CString());

// The store's order form: the records between the markers are replaced by a table with one row
// per field that can be ordered (no file or date-time field), each showing the server's field
// reference. NotUpdated when the markers are missing; its notices are what the page's reader and
// writer told.
CResult<FormPageWrite> WriteOrderFormPage(const CString& pagePath, const char* beginMarker, const char* endMarker,
                                          const std::vector<const CFormFieldData*>& fields);
// The order confirmation: after its begin marker, up to the next comment, a table that lists
// every non-system field's caption and reference. Fails, with a warning naming the markers,
// when one is missing (nothing is saved), or when the page cannot be loaded or saved.
CUserResult WriteOrderConfirmPage(const CString& pagePath, const std::vector<const CFormFieldData*>& fields);

constexpr char kOrderFormBeginMarker[] = "MIRVAN: PRODUCT_ORDERFORM BEGIN";
constexpr char kOrderFormEndMarker[] = "MIRVAN: PRODUCT_ORDERFORM END";
constexpr char kOrderConfirmBeginMarker[] = "MIRVAN: PRODUCT_ORDERFORM_CONFIRM BEGIN";
constexpr char kOrderConfirmEndMarker[] = "MIRVAN: PRODUCT_ORDERFORM_CONFIRM END";
constexpr char kFormBeginMarker[] = "MIRVAN: FORM BEGIN";
constexpr char kFormEndMarker[] = "MIRVAN: FORM END";
