#pragma once
// The form wizard without its windows: the Design Form page's field list over the form table's
// data dictionary, and the Save to Database and Email page's choices with the Finish that
// writes the form's files, its dictionary and its table.
//
// One model serves every run of the wizard; each run reads the page's settings file and the
// dictionary afresh.

#include <functional>
#include <memory>
#include <vector>

#include "data/DataDictionary.h"
#include "platform/core/CString.h"
#include "tagdoc/PageDefinition.h"
#include "wizards/FormFieldData.h"
#include "wizards/FormGenerators.h"

// One row of a field's option list as the options page holds it.
struct CFieldOptionEntry
{
    CString text;
    CString value;
    bool selected = false;
};

// The Design Form page's buttons for a selection.
struct CFieldListButtons
{
    bool add = true;
    bool modify = false;
    bool remove = false;
    bool moveUp = false;
    bool moveDown = false;
    bool systemWarning = false; // "Warning: System field.  User can't alter."
};

class CFormDesignModel
{
public:
    CFormDesignModel() = default;
    CFormDesignModel(const CFormDesignModel&) = delete;
    CFormDesignModel& operator=(const CFormDesignModel&) = delete;
    ~CFormDesignModel();

    // Starts a run for the page `pageFile` titled `title`; the folders end in "/". Reads the
    // page's settings file and its table's dictionary. The result fails, its notices saying why,
    // when the page's name does not end in ".html" or an existing page cannot be read or has no
    // form block: the wizard then closes. Its notices also hold what the dictionary told.
    CUserResult BeginRun(const CString& webFolder, const CString& dataFolder, const CString& title,
                         const CString& pageFile);

    // ---- the field list ----
    int FieldCount() const { return static_cast<int>(m_list.size()); }
    CFormFieldData& FieldAt(int index) { return *m_list.at(static_cast<size_t>(index)); }
    const std::vector<CFormFieldData*>& Fields() const { return m_list; }
    // A new field from the pages of the field sheet (validation only for a type that has it).
    CFormFieldData& AddField(const CFormFieldSettings& settings, const CFieldValidationSettings& validation,
                             const std::vector<CFieldOptionEntry>& options);
    // The field at `index` takes the pages' settings; a system field is never changed.
    BOOL ModifyField(int index, const CFormFieldSettings& settings, const CFieldValidationSettings& validation,
                     const std::vector<CFieldOptionEntry>& options);
    static std::vector<CFieldOptionEntry> OptionsOf(const CFormFieldData& field);
    // A system field is never removed. A field added in this run is dropped; one read from the
    // dictionary is kept, marked for deletion, so that its column leaves the table on purpose.
    BOOL RemoveFieldAt(int index);
    // The moved field's new index, or -1 when it cannot move.
    int MoveUp(int index);
    int MoveDown(int index);
    CFieldListButtons Buttons(int selected) const;
    // Leaving the page needs at least one field.
    CFormCheck CheckFields() const;
    BOOL FieldsModified() const { return m_bFieldsModified; }

    // ---- generation ----
    // The list back into dictionary rows: derived names for new fields, the ID and DATETIME
    // system fields, each field followed by its options, then the fields marked deleted.
    void RebuildDictionaryRows();
    void PrepareGeneration();
    const CDataDictionaryRowArray& Rows() const { return m_rows; }
    CPageDefinition& Definition() { return m_definition; }
    const CString& WebFolder() const { return m_strWebFolder; }
    const CString& DataFolder() const { return m_strDataFolder; }
    const CString& Title() const { return m_strTitle; }
    const CString& PageFile() const { return m_strPageFile; }
    // The page file's name up to its first ".html".
    CString Base() const;
    // The Modify button of the Save page: the table design runs on copies of the rows (the
    // fields as they stand now); when it answers true (OK) the copies become the rows and the
    // field list is read from them again. FALSE when cancelled.
    using RunTableDesign = std::function<bool(CDataDictionaryRowArray& rows)>;
    BOOL ModifyDatabaseDesign(const RunTableDesign& runDesign);
    // The table the form's dictionary belongs to: its database name, or the page's base name.
    CString TableName() const;
    // Creates or changes the form's dictionary and, when a table name is given, its table
    // (carrying the records over). The result fails on a failure, its notices saying which.
    CUserResult CreateDictionaryAndTable(const CString& tableName);

private:
    void LoadFieldList();
    bool IsFieldNameUsed(const CFormFieldData& field, const CString& name) const;
    void DeriveName(CFormFieldData& field, int& counter) const;
    void SetOptions(CFormFieldData& field, const std::vector<CFieldOptionEntry>& options);

    CString m_strWebFolder, m_strDataFolder, m_strTitle, m_strPageFile;
    CPageDefinition m_definition;
    CDataDictionaryRowArray m_rows;
    std::unique_ptr<CDataDictionary> m_dictionary;
    std::vector<std::unique_ptr<CFormFieldData>> m_owned; // every field of the run
    std::vector<CFormFieldData*> m_list;                  // the listed fields in order
    std::vector<CFormFieldData*> m_rebuilt;               // the fields behind the rows
    CFormFieldData* m_pId = nullptr;
    CFormFieldData* m_pDateTime = nullptr;
    BOOL m_bFieldsModified = FALSE;
};

// The Save to Database and Email page's choices.
struct CFormSaveSettings
{
    CString databaseName;
    BOOL saveToDatabase = FALSE;
    BOOL email = FALSE;
    CString subject, from, to;
    BOOL includeSystemVariables = FALSE;

    // From the page's settings file.
    void LoadFrom(const CPageDefinition& definition);
    // The page's checks; a disabled edit is not checked.
    CFormCheck Validate() const;
};

// The database name takes letters, digits and "_": a name whose last character is another one
// loses it. TRUE when a character was dropped (the page then beeps).
BOOL ApplyDatabaseNameRule(CString& name);

// The form no longer saves to a table, and the table of its database name is there: whether it
// goes (its records, dictionary and memo files) once the wizard is done.
enum class UnusedFormTable { Delete, Keep };
struct CUnusedFormTableRequest : CUserDecision<CUnusedFormTableRequest, UnusedFormTable>
{
    explicit CUnusedFormTableRequest(const CString& name) : CUserDecision(UnusedFormTable::Keep), table(name) {}
    CString table; // the database name
};

// The form block of the existing page cannot be brought up to date: whether the page is written
// anew (else it stays as it is and the other files are still written).
enum class FormPageAnew { Write, Keep };
struct CFormPageAnewRequest : CUserDecision<CFormPageAnewRequest, FormPageAnew>
{
    explicit CFormPageAnewRequest(bool damaged) : CUserDecision(FormPageAnew::Keep), blockDamaged(damaged) {}
    // The page was read but its block lacks its markers or its SUBMIT button; else the page
    // could not be read or saved.
    bool blockDamaged;
};

// Finish: checks the choices, writes the page (or brings its form block up to date), its
// script, e-mail template, settings and index files, and the form's dictionary and table.
// Every file is first written beside its target; only when all were written, and the table and
// dictionary were committed, do they take their places. The result is done when the wizard
// ends, and fails when it stays open (a refused choice, or a failure that left every file as it
// was); its notices say why, and what could not be deleted. Its two decisions go to `requests`
// before anything is written.
CUserResult FinishFormWizard(CFormDesignModel& design, CFormSaveSettings& settings, CUserRequests& requests);

// Cancel on the last page: the page's settings are forgotten for the next run.
void CancelFormWizard(CFormDesignModel& design);
