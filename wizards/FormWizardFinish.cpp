// The Save to Database and Email page's rules and the form wizard's Finish.

#include <cctype>

#include "data/TableFunctions.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "site/WebIndexPage.h"
#include "wizards/FormDesignModel.h"
#include "wizards/WizardStrings.h"

namespace {

// The string resource must contain exactly one placeholder for a string, since the argument is
// passed as a plain character pointer.
CString Formatted(UINT id, const CString& arg)
{
    CString text;
    text.Format(LoadResString(id), arg.c_str());
    return text;
}

// The files of one Finish, each written first beside its target and put in place together.
class CStagedFiles
{
public:
    CStagedFiles() = default;
    // Each object is responsible for its temporary files. A copy would remove them a second time,
    // or while the other still needs them.
    CStagedFiles(const CStagedFiles&) = delete;
    CStagedFiles& operator=(const CStagedFiles&) = delete;
    // Covers every way out of the function that holds the object. After a successful Commit the
    // list is empty and nothing is removed.
    ~CStagedFiles() { Discard(); }

    // Registers a target and returns the name to write to; it creates no file. For contact.html
    // that is .contact.html.new in the same folder, so putting it in place is a plain rename.
    // Asking again for the same target returns the same name and adds no second entry.
    CString Stage(const CString& target)
    {
        for (const auto& [t, staged] : m_files)
            if (t == target) return staged;
        const CString staged = FolderOf(target) + "." + FileNameOf(target) + ".new";
        m_files.emplace_back(target, staged);
        return staged;
    }
    // Gives up one target: its temporary file is removed and Commit will no longer try to rename
    // it. The target itself is not touched, and it can be staged again later.
    void Drop(const CString& target)
    {
        for (size_t i = 0; i < m_files.size(); ++i)
            if (m_files[i].first == target) {
                RemoveFile(m_files[i].second);
                m_files.erase(m_files.begin() + static_cast<long>(i));
                return;
            }
    }
    // Puts every staged file in place; the first that cannot be is named in `failed`.
    bool Commit(CString& failed)
    {
        bool ok = true;
        // Files are renamed in the order they were staged. After the first failure the rest are
        // skipped and the list is kept, so that Discard can still remove what is left.
        for (const auto& [target, staged] : m_files)
            if (ok && !RenameFile(staged, target)) {
                failed = target;
                ok = false;
            }
        if (ok) m_files.clear();
        return ok;
    }
    void Discard()
    {
        for (const auto& file : m_files)
            RemoveFile(file.second);
        m_files.clear();
    }

private:
    // Pairs of target and temporary name, in the order of staging.
    std::vector<std::pair<CString, CString>> m_files;
};

} // namespace

void CFormSaveSettings::LoadFrom(const CPageDefinition& definition)
{
    databaseName = definition.m_strDbName;
    databaseName.MakeUpper();
    saveToDatabase = definition.m_bDatabase;
    email = definition.m_bEmail;
    // GetEmail delivers the flag as an int, so it is received in one and turned into a BOOL
    // afterwards.
    int include = 0;
    definition.GetEmail(from, to, subject, include);
    includeSystemVariables = include ? TRUE : FALSE;
}

// Reports the first problem only, the database name before the mail address; an empty result means
// passed. Settings with both options off pass here and are turned down later in FinishFormWizard.
CFormCheck CFormSaveSettings::Validate() const
{
    if (saveToDatabase && databaseName.IsEmpty()) return {LoadResString(IDS_FORM_NEED_DBNAME), 1192};
    if (email && to.IsEmpty()) return {LoadResString(IDS_FORM_NEED_TO), 1193};
    return {};
}

// Looks at the last character only, which suits a check after each keystroke. "ORDERS-" becomes
// "ORDERS" and the result is TRUE; "A--" would need two calls. TRUE tells the caller that the name
// was changed.
BOOL ApplyDatabaseNameRule(CString& name)
{
    if (name.IsEmpty()) return FALSE;
    // The cast is needed because isalnum is undefined for negative values, which a plain char
    // above 127 can have.
    const unsigned char last = static_cast<unsigned char>(name[name.GetLength() - 1]);
    if (std::isalnum(last) || last == '_') return FALSE;
    name = name.Left(name.GetLength() - 1);
    return TRUE;
}

namespace {

// Takes over the notices of a step of the finish; whether the step was done.
bool Went(CUserResult& told, CUserResult step)
{
    for (CUserNotice& n : step.notices)
        told.Tell(std::move(n));
    return step.ok();
}

} // namespace

// Works in stages: check the settings, ask about an unused table, update the definition, write
// every file under a temporary name, create the table, then rename the files. Each step runs only
// while ok is still true, and deleting an old table waits until all of that has succeeded.
CUserResult FinishFormWizard(CFormDesignModel& design, CFormSaveSettings& settings, CUserRequests& requests)
{
    const CFormCheck check = settings.Validate();
    if (!check.Passed()) return CUserResult().Tell(check.message).Fail();
    const CString base = design.Base();
    if (base.IsEmpty())
        return CUserResult().Tell(Formatted(IDS_FORM_NO_BASE, design.PageFile()), NoticeKind::Warning).Fail();
    design.PrepareGeneration();
    settings.databaseName.MakeUpper();
    const CString& name = settings.databaseName;
    if (!settings.saveToDatabase && !settings.email) return CUserResult().TellString(IDS_FORM_MAIL_OR_DB).Fail();

    CPageDefinition& definition = design.Definition();
    const CString data = design.DataFolder();
    bool deleteTable = false;
    if (settings.saveToDatabase) {
        CString stored = definition.m_strDbName;
        stored.MakeUpper();
        // A name that equals the stored one is this form's own table, so finding it is expected.
        // With ORDERS stored and CLIENTS entered, an existing CLIENTS table stops the wizard,
        // because it may belong to something else. A form with no stored name is refused any
        // existing table.
        if (stored.CompareNoCase(name) != 0 && CanOpenDbfTable(data + name))
            return CUserResult().Tell(Formatted(IDS_FORM_DB_EXISTS, data + name)).Fail();
    } else if (!name.IsEmpty() && FileExists(data + name + ".dbf")) {
        // Only the answer is taken here. The files go at the very end, so a failure in between
        // leaves the table as it was.
        deleteTable = Decide(requests, CUnusedFormTableRequest(name)) == UnusedFormTable::Delete;
    }

    definition.m_bEmail = settings.email;
    if (settings.email) {
        definition.SetEmail(settings.from, settings.to, settings.subject, settings.includeSystemVariables);
    } else {
        definition.m_strEmailFrom.Empty();
        definition.m_strEmailTo.Empty();
        definition.m_strEmailSubject.Empty();
    }
    definition.m_bDatabase = settings.saveToDatabase;
    // When entries are not saved, the definition keeps its earlier table name.
    if (settings.saveToDatabase) definition.m_strDbName = name;
    if (definition.m_nPageType == 0) definition.m_nPageType = PAGE_FORM;
    // Title and heading are filled in only when empty, so texts already set are not overwritten.
    if (definition.GetTitle().IsEmpty()) definition.SetTitle(design.Title());
    if (definition.GetHeading().IsEmpty()) definition.SetHeading(design.Title());

    CFormDescription form;
    form.title = design.Title();
    form.pageFile = design.PageFile();
    form.heading = definition.GetHeading();
    form.database = settings.saveToDatabase;
    // Left empty for a form that does not save. WriteFormIndexFile relies on that to leave out the
    // administration entry and the data table's files.
    form.databaseName = settings.saveToDatabase ? name : CString();
    form.email = settings.email;
    form.emailTo = settings.to;
    form.emailFrom = settings.from;
    form.emailSubject = settings.subject;
    form.includeSystemVariables = settings.includeSystemVariables;
    for (const CFormFieldData* field : design.Fields())
        form.fields.push_back(field);

    const CString web = design.WebFolder();
    const CString page = web + base + ".html";
    CUserResult told;
    CStagedFiles staged;
    bool ok = true;
    bool writeNew = true;
    // A missing or empty page skips this block, and writeNew stays true.
    if (FileHasBytes(page)) {
        CResult<FormPageWrite> updated =
            UpdateFormBlock(page, kFormBeginMarker, kFormEndMarker, form.fields, staged.Stage(page));
        if (updated.ok()) {
            writeNew = false;
        } else {
            staged.Drop(page);
            // The code has to be read before the next line moves the result away. It tells the
            // question whether the page was damaged or could not be loaded or saved.
            const bool damaged = updated.code() != FormPageWrite::NotLoaded;
            Went(told, std::move(updated));
            // The user reads why before the question.
            writeNew = Decide(requests, CFormPageAnewRequest(damaged), told) == FormPageAnew::Write;
        }
    }
    if (writeNew) ok = Went(told, WriteNewFormPage(form, form.ScriptTable(), staged.Stage(page)));
    if (ok) ok = Went(told, WriteSubmitScript(form, staged.Stage(web + base + ".quib")));
    if (ok && form.email) ok = Went(told, WriteEmailTemplate(form, staged.Stage(web + base + "_EMAIL.txt")));
    if (ok) {
        const CString path = definition.m_strPath;
        // The definition writes to its own path, so that path is pointed at the temporary file for
        // the one call. It is restored before the result is examined, so the temporary name never
        // stays in the definition.
        definition.m_strPath = staged.Stage(path);
        ok = definition.Write() != FALSE;
        definition.m_strPath = path;
        if (!ok) told.Tell(Formatted(IDS_SEARCH_FILE_FAILED, path));
    }
    if (ok && form.database && FormAdminPageWanted(web)) {
        // Both files are staged, and the script is attempted only when the page could be written.
        ok = WriteWholeFile(staged.Stage(web + "fm_admin.html"), ToCrLf(MakeFormAdminPage())) &&
             WriteWholeFile(staged.Stage(web + "fm_admin.quib"), ToCrLf(MakeFormAdminScript()));
        if (!ok) told.Tell(Formatted(IDS_SEARCH_FILE_FAILED, web + "fm_admin.html"));
    }
    if (ok) {
        const CString index = web + base + ".web";
        ok = WriteFormIndexFile(form, staged.Stage(index)) != FALSE;
        if (!ok) told.Tell(Formatted(IDS_FORM_INDEX_FAILED, index));
    }
    // The table and dictionary come last: their commit keeps the old ones when it fails, and
    // the files above are only put in place once it worked.
    if (ok) {
        CUserResult table = design.CreateDictionaryAndTable(form.databaseName);
        ok = table.ok();
        for (CUserNotice& notice : table.notices)
            told.Tell(std::move(notice));
    }
    CString failed;
    if (ok && !staged.Commit(failed)) {
        ok = false;
        told.Tell(Formatted(IDS_SEARCH_FILE_FAILED, failed));
    }
    if (!ok) {
        // Removes the temporary files before reporting. The notices of the steps come first in the
        // result, and the general one about the page closes the list.
        staged.Discard();
        return std::move(told.Tell(Formatted(IDS_FORM_NOT_WRITTEN, page), NoticeKind::Warning).Fail());
    }

    if (deleteTable) {
        // Every file of the table and its dictionary goes, memo files too; each one that stays
        // is named (whatever stands in its place).
        const CString paths[] = {data + name + "_def.dbf", data + name + "_def.cdx", data + name + "_def.fpt",
                                 data + name + ".dbf",     data + name + ".cdx",     data + name + ".fpt"};
        // Paths where nothing exists are passed over without a notice. A file that cannot be
        // removed adds a notice but does not turn the result into a failure, since the form itself
        // is already in place.
        for (const CString& path : paths)
            if ((FileExists(path) || FolderExists(path)) && !RemoveFile(path))
                told.Tell(Formatted(IDS_FORM_DELETE_FAILED, path));
    }
    return told;
}

// Clears the definition held by the design; the settings are not touched.
void CancelFormWizard(CFormDesignModel& design)
{
    design.Definition().Clear();
}
