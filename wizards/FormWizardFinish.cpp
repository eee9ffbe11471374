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
    CStagedFiles(const CStagedFiles&) = delete;
    CStagedFiles& operator=(const CStagedFiles&) = delete;
    ~CStagedFiles() { Discard(); }

    CString Stage(const CString& target)
    {
        for (const auto& [t, staged] : m_files)
            if (t == target) return staged;
        const CString staged = FolderOf(target) + "." + FileNameOf(target) + ".new";
        m_files.emplace_back(target, staged);
        return staged;
    }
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
    std::vector<std::pair<CString, CString>> m_files;
};

} // namespace

void CFormSaveSettings::LoadFrom(const CPageDefinition& definition)
{
    databaseName = definition.m_strDbName;
    databaseName.MakeUpper();
    saveToDatabase = definition.m_bDatabase;
    email = definition.m_bEmail;
    int include = 0;
    definition.GetEmail(from, to, subject, include);
    includeSystemVariables = include ? TRUE : FALSE;
}

CFormCheck CFormSaveSettings::Validate() const
{
    if (saveToDatabase && databaseName.IsEmpty()) return {LoadResString(IDS_FORM_NEED_DBNAME), 1192};
    if (email && to.IsEmpty()) return {LoadResString(IDS_FORM_NEED_TO), 1193};
    return {};
}

BOOL ApplyDatabaseNameRule(CString& name)
{
    if (name.IsEmpty()) return FALSE;
    const unsigned char last = static_cast<unsigned char>(name[name.GetLength() - 1]);
    if (std::isalnum(last) || last == '_') return FALSE;
    name = name.Left(name.GetLength() - 1);
    return TRUE;
}

int FinishFormWizard(CFormDesignModel& design, CFormSaveSettings& settings, CUserPrompt& prompt)
{
    const CFormCheck check = settings.Validate();
    if (!check.Passed()) {
        prompt.AskText(check.message, MB_OK);
        return 0;
    }
    const CString base = design.Base();
    if (base.IsEmpty()) {
        prompt.AskText(Formatted(IDS_FORM_NO_BASE, design.PageFile()), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    design.PrepareGeneration();
    settings.databaseName.MakeUpper();
    const CString& name = settings.databaseName;
    if (!settings.saveToDatabase && !settings.email) {
        prompt.AskString(IDS_FORM_MAIL_OR_DB, MB_OK);
        return 0;
    }

    CPageDefinition& definition = design.Definition();
    const CString data = design.DataFolder();
    bool deleteTable = false;
    if (settings.saveToDatabase) {
        CString stored = definition.m_strDbName;
        stored.MakeUpper();
        if (stored.CompareNoCase(name) != 0 && CanOpenDbfTable(data + name)) {
            prompt.AskText(Formatted(IDS_FORM_DB_EXISTS, data + name), MB_OK);
            return 0;
        }
    } else if (!name.IsEmpty() && FileExists(data + name + ".dbf")) {
        deleteTable = prompt.AskText(Formatted(IDS_FORM_ASK_DELETE_DB, name), MB_YESNO) == IDYES;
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
    if (settings.saveToDatabase) definition.m_strDbName = name;
    if (definition.m_nPageType == 0) definition.m_nPageType = PAGE_FORM;
    if (definition.GetTitle().IsEmpty()) definition.SetTitle(design.Title());
    if (definition.GetHeading().IsEmpty()) definition.SetHeading(design.Title());

    CFormDescription form;
    form.title = design.Title();
    form.pageFile = design.PageFile();
    form.heading = definition.GetHeading();
    form.database = settings.saveToDatabase;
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
    CStagedFiles staged;
    bool ok = true;
    bool writeNew = true;
    if (FileHasBytes(page)) {
        const int result =
            UpdateFormBlock(page, kFormBeginMarker, kFormEndMarker, form.fields, prompt, staged.Stage(page));
        if (result == 0) {
            writeNew = false;
        } else {
            staged.Drop(page);
            const UINT question = result == 1 ? IDS_FORM_ASK_NEW_FILE : IDS_FORM_ASK_RECREATE;
            writeNew = prompt.AskString(question, MB_YESNO) == IDYES;
        }
    }
    if (writeNew) ok = WriteNewFormPage(form, form.ScriptTable(), staged.Stage(page), prompt) != 0;
    if (ok) ok = WriteSubmitScript(form, staged.Stage(web + base + ".quib"), prompt) != 0;
    if (ok && form.email) ok = WriteEmailTemplate(form, staged.Stage(web + base + "_EMAIL.txt"), prompt) != FALSE;
    if (ok) {
        const CString path = definition.m_strPath;
        definition.m_strPath = staged.Stage(path);
        ok = definition.Write() != FALSE;
        definition.m_strPath = path;
        if (!ok) prompt.AskText(Formatted(IDS_SEARCH_FILE_FAILED, path), MB_OK);
    }
    if (ok && form.database && FormAdminPageWanted(web)) {
        ok = WriteWholeFile(staged.Stage(web + "fm_admin.html"), ToCrLf(MakeFormAdminPage())) &&
             WriteWholeFile(staged.Stage(web + "fm_admin.quib"), ToCrLf(MakeFormAdminScript()));
        if (!ok) prompt.AskText(Formatted(IDS_SEARCH_FILE_FAILED, web + "fm_admin.html"), MB_OK);
    }
    if (ok) {
        const CString index = web + base + ".web";
        ok = WriteFormIndexFile(form, staged.Stage(index)) != FALSE;
        if (!ok) prompt.AskText(Formatted(IDS_FORM_INDEX_FAILED, index), MB_OK);
    }
    // The table and dictionary come last: their commit keeps the old ones when it fails, and
    // the files above are only put in place once it worked.
    if (ok) ok = design.CreateDictionaryAndTable(form.databaseName, prompt) != FALSE;
    CString failed;
    if (ok && !staged.Commit(failed)) {
        ok = false;
        prompt.AskText(Formatted(IDS_SEARCH_FILE_FAILED, failed), MB_OK);
    }
    if (!ok) {
        staged.Discard();
        prompt.AskText(Formatted(IDS_FORM_NOT_WRITTEN, page), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }

    if (deleteTable) {
        // Every file of the table and its dictionary goes, memo files too; each one that stays
        // is named (whatever stands in its place).
        const CString paths[] = {data + name + "_def.dbf", data + name + "_def.cdx", data + name + "_def.fpt",
                                 data + name + ".dbf",     data + name + ".cdx",     data + name + ".fpt"};
        for (const CString& path : paths)
            if ((FileExists(path) || FolderExists(path)) && !RemoveFile(path))
                prompt.AskText(Formatted(IDS_FORM_DELETE_FAILED, path), MB_OK);
    }
    return 1;
}

void CancelFormWizard(CFormDesignModel& design)
{
    design.Definition().Clear();
}
