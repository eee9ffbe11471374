// The form wizard's Finish over a web: the table and its dictionary through the data library's
// commit (records kept when the form changes), the Yes/No questions, the refused choices, and a
// failed write that leaves every file as it was.

#include <gtest/gtest.h>

#include <string>

#include "data/DataDictionary.h"
#include "data/SharedCode4.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/dbase/TableLibrary.h"
#include "tests/form_wizard/FormWizardDesigns.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"
#include "tagdoc/TaggedSections.h"
#include "wizards/FormDesignModel.h"

namespace {

// Drives the form wizard's model against a web folder in the test's temporary directory and checks
// what Finish leaves on disk. A run goes one way: BeginRun reads the page and its stored
// definition, AddFields adds to it, a CFormSaveSettings carries the choices, and FinishFormWizard
// writes the page, script, settings and table. Tests that change an existing form finish it once,
// then begin again with a new model, so what the second run knows comes from the files. Questions
// go to a ScriptedRequests, whose answers must be set before Finish is called. Results are read
// back as raw bytes or through the shared Code4.
class FormWizardFinish : public TwTest
{
protected:
    void SetUp() override
    {
        // The base setup comes before TempDir() is used. Both paths end in a slash because file
        // and table names are appended to them directly.
        TwTest::SetUp();
        m_web = TempDir() + "web/";
        m_db = m_web + "db/";
        // Only the inner folder is asked for, so this call also has to bring web/ into being. A
        // fatal failure here keeps the test body from running.
        ASSERT_TRUE(CreateFolder(m_db));
    }

    // One run of the wizard: fields added, then Finish with the given choices, which are to
    // need no decision.
    CUserResult Run(const std::vector<FieldSpec>& fields, CFormSaveSettings save)
    {
        // The model lives for this one call. A second Run on the same page therefore gets the
        // earlier fields from disk, not from memory.
        CFormDesignModel model;
        const CUserResult begun = model.BeginRun(m_web, m_db, "Guests", "guests.html");
        if (!begun.ok() || !begun.notices.empty()) {
            // ASSERT macros need a function returning void, so the failure is recorded by hand and
            // a failed result returned. A notice counts as a failure here even when the page did
            // open.
            ADD_FAILURE() << "the page was not opened";
            return CUserResult().Fail();
        }
        AddFields(model, fields);
        ScriptedRequests nothingAsked;
        return FinishFormWizard(model, save, nothingAsked);
    }
    // Whether a run was done without a word.
    static bool Quietly(const CUserResult& run)
    {
        // The message after << is evaluated only when the expectation fails, that is when there is
        // at least one notice, so front() is not reached on an empty list. A run with notices
        // marks the test failed, but the return value still reports ok() alone.
        EXPECT_TRUE(run.notices.empty()) << run.notices.front().Text().str();
        return run.ok();
    }

    static CFormSaveSettings Database(const char* name)
    {
        // Everything not set here keeps its default; callers that also want mail set email and to
        // themselves. The name is passed on unchecked, which the refusal test uses to hand in an
        // empty one.
        CFormSaveSettings s;
        s.saveToDatabase = TRUE;
        s.databaseName = name;
        return s;
    }

    std::vector<CString> Columns(const CString& table) const
    {
        // A table that cannot be opened gives an empty list, so a comparison with the expected
        // columns fails instead of a null table being read.
        std::vector<CString> names;
        Data4* data = TableOpen(GetSharedCode4(), m_db + table);
        if (!data) return names;
        // Field numbers run from 1 up to and including the count.
        for (int i = 1; i <= TableFieldCount(data); ++i)
            names.push_back(FieldName(TableField(data, i)));
        // Closed before returning, so the helper leaves no table open when a later Finish rebuilds
        // or deletes it.
        TableClose(data);
        return names;
    }

    // Run and Columns read these at the time of the call, so a test may point them at another web
    // midway, as EveryAnswerTakesItsPath does. Both must be changed together and keep their
    // closing slash.
    CString m_web, m_db;
    // What opening the page tells: a notice not scripted fails the test.
};

CString FieldText(Data4* table, const char* name)
{
    Field4* field = TableFieldByName(table, name);
    if (!field) return CString("<none>");
    CString text(std::string(FieldData(field), static_cast<size_t>(FieldLength(field))));
    text.TrimRight();
    return text;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(FormWizardFinish, TheFormPageTakesTheStylesHeaderInsteadOfItsOwn)
{
    // The new form page carries a header of its own (body tag, banner, heading, ruler); built
    // with each shipped style, only the style's header is left: one banner, one body tag.
    for (const char* style : {"harbour", "meadow", "ember", "slate"}) {
        SCOPED_TRACE(style);
        // Removing the page makes the next run write a new one with its own header again. The
        // table and settings of the previous style stay, and the run must still finish quietly. In
        // the first round there is no page yet, so the result is not checked.
        RemoveFile(m_web + "guests.html");
        ASSERT_TRUE(Quietly(Run({{FIELD_TEXT, "Name", "20", "", "", "", true}}, Database("guests"))));
        const CString page = m_web + "guests.html";
        const CString templatePath = SourceDir() + "install/styles/" + style + ".html";
        ASSERT_EQ(ReplacePageHeaderFooter(page.c_str(), templatePath.c_str()), REPLACE_DONE);
        std::string text;
        ASSERT_TRUE(ReadWholeFile(page, text));
        // Tags are counted in a lower-case copy, so the spelling used by the page or the style
        // does not matter; text keeps the original bytes for the later comparison. The cast to
        // unsigned char is needed because tolower is undefined for negative values other than EOF.
        std::string lower = text;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(Count(lower, "_banner.gif"), 1u) << text;
        EXPECT_EQ(Count(lower, "<body"), 1u) << text;
        EXPECT_EQ(Count(lower, "<head>"), 1u) << text;
        EXPECT_EQ(Count(lower, "tagname=\"header\""), 0u) << text;
        // The form itself and the script's texts stay.
        EXPECT_NE(text.find("MIRVAN: FORM BEGIN"), std::string::npos);
        EXPECT_NE(text.find("SUBMIT_CONFIRM"), std::string::npos);
        EXPECT_NE(text.find("NAME"), std::string::npos);
        // Built again, nothing changes.
        ASSERT_EQ(ReplacePageHeaderFooter(page.c_str(), templatePath.c_str()), REPLACE_DONE);
        std::string again;
        ASSERT_TRUE(ReadWholeFile(page, again));
        EXPECT_EQ(again, text);
    }
}

TEST_F(FormWizardFinish, RecordsStayWhenTheFormChanges)
{
    ASSERT_TRUE(Quietly(
        Run({{FIELD_TEXT, "Name", "20", "", "", "", true}, {FIELD_TEXT, "City", "20"}, {FIELD_TEXT, "Note", "20"}},
            Database("guests"))));
    // Three fields were given but five columns are expected: Finish puts ID and DATETIME in front
    // and writes the names in upper case.
    const std::vector<CString> first = {"ID", "DATETIME", "NAME", "CITY", "NOTE"};
    ASSERT_EQ(Columns("GUESTS"), first);
    {
        Data4* table = TableOpen(GetSharedCode4(), m_db + "GUESTS");
        ASSERT_NE(table, nullptr);
        // The record is started, blanked and filled in the buffer; TableAppend then adds it to the
        // table. The table is closed before the second run, which has to restructure it.
        TableAppendStart(table);
        TableBlank(table);
        TableFieldByName(table, "NAME")->assign("Ann");
        TableFieldByName(table, "CITY")->assign("Oslo");
        TableFieldByName(table, "NOTE")->assign("gone");
        ASSERT_EQ(TableAppend(table), 0);
        TableClose(table);
    }

    // The second run reads the fields back: the system fields are listed and kept, Note is
    // removed, Phone is added in front of City.
    CFormDesignModel model;
    // Comparing the texts with an empty list, rather than testing a flag, makes a failure print
    // the unexpected notices.
    ASSERT_EQ(model.BeginRun(m_web, m_db, "Guests", "guests.html").Texts(), std::vector<CString>{});
    ASSERT_EQ(model.FieldCount(), 5);
    EXPECT_TRUE(model.FieldAt(0).IsSystem());
    // The refusal must leave the list as it was: the checks below still count on NOTE being at
    // index 4.
    EXPECT_FALSE(model.RemoveFieldAt(0));
    EXPECT_TRUE(model.Buttons(1).systemWarning);
    ASSERT_EQ(model.FieldAt(4).Name(), CString("NOTE"));
    // Ticks come back from the dictionary's logical columns.
    EXPECT_TRUE(model.FieldAt(2).IsYes(DD_REQUIRED));
    EXPECT_FALSE(model.FieldAt(3).IsYes(DD_REQUIRED));
    EXPECT_TRUE(model.RemoveFieldAt(4));
    AddFields(model, {{FIELD_TEXT, "Phone", "15"}});
    // With Note gone, four fields are left at 0 to 3 and Phone is added at 4. Moving it up returns
    // its new index 3 and pushes City to 4, which gives the column order expected in second.
    EXPECT_EQ(model.MoveUp(4), 3);
    CFormSaveSettings save;
    // The settings have to be taken from the definition BeginRun read, or Finish would not know
    // the form's present table. The name typed as "guests" comes back as GUESTS.
    save.LoadFrom(model.Definition());
    EXPECT_EQ(save.databaseName, CString("GUESTS"));
    ScriptedRequests nothingAsked;
    ASSERT_TRUE(Quietly(FinishFormWizard(model, save, nothingAsked)));

    const std::vector<CString> second = {"ID", "DATETIME", "NAME", "PHONE", "CITY"};
    EXPECT_EQ(Columns("GUESTS"), second);
    Data4* table = TableOpen(GetSharedCode4(), m_db + "GUESTS");
    ASSERT_NE(table, nullptr);
    // The one record must survive the rebuild with its values matched by column name: CITY moved
    // from fourth to fifth place and still holds Oslo, while the new PHONE in fourth place is
    // blank.
    ASSERT_EQ(TableRecordCount(table), 1);
    TableTop(table);
    EXPECT_EQ(FieldText(table, "NAME"), CString("Ann"));
    EXPECT_EQ(FieldText(table, "CITY"), CString("Oslo"));
    EXPECT_EQ(FieldText(table, "PHONE"), CString(""));
    TableClose(table);

    // The dictionary lists the form's fields and no longer the removed one.
    CDataDictionaryRowArray rows;
    CDataDictionary dictionary(&rows, m_db + "GUESTS_def.dbf");
    std::vector<CString> names;
    // Field names are read from row 1 on; row 0 is passed over. The list must match the table's
    // columns in order as well as in content.
    for (size_t i = 1; i < rows.size(); ++i)
        names.push_back((*rows[i])[DD_NAME]);
    EXPECT_EQ(names, second);

    // The page was brought up to date in place: Note's control went, Phone's came.
    const std::string page = ReadBytes(m_web + "guests.html");
    EXPECT_EQ(page.find("name=\"NOTE\""), std::string::npos);
    EXPECT_NE(page.find("name=\"PHONE\""), std::string::npos);
    EXPECT_NE(page.find("<b>Note</b>"), std::string::npos); // its caption stays
}

TEST_F(FormWizardFinish, DamagedFormPageAsksToRecreateIt)
{
    ASSERT_TRUE(Quietly(Run({{FIELD_TEXT, "Name", "20"}}, Database("guests"))));
    // The SUBMIT button is taken out of the page by hand.
    std::string page = ReadBytes(m_web + "guests.html");
    const size_t submit = page.find("<input type=submit");
    ASSERT_NE(submit, std::string::npos);
    // The +1 takes in the closing bracket. With the tag starting at 100 and its '>' at 130, 31
    // characters go.
    page.erase(submit, page.find('>', submit) - submit + 1);
    ASSERT_TRUE(WriteWholeFile(m_web + "guests.html", page));

    // Keep has to come first: it leaves the damaged page in place, so the Write round meets the
    // same damage. After Write the page would be whole and the question would not arise.
    for (FormPageAnew answer : {FormPageAnew::Keep, FormPageAnew::Write}) {
        SCOPED_TRACE(answer == FormPageAnew::Write ? "Write" : "Keep");
        ScriptedRequests requests;
        requests.Answer<CFormPageAnewRequest>(answer);
        CFormDesignModel model;
        // Opening the damaged page gives no notice; the damage comes up when Finish tries to
        // update the form block.
        ASSERT_EQ(model.BeginRun(m_web, m_db, "Guests", "guests.html").Texts(), std::vector<CString>{});
        AddFields(model, {{FIELD_TEXT, "City", "20"}});
        CFormSaveSettings save;
        save.LoadFrom(model.Definition());
        const CUserResult finished = FinishFormWizard(model, save, requests);
        ASSERT_TRUE(finished.ok());
        // Why the block cannot be brought up to date is told before the question.
        ASSERT_EQ(requests.Count(), 1u);
        const CFormPageAnewRequest* asked = requests.Made<CFormPageAnewRequest>(0);
        ASSERT_NE(asked, nullptr);
        EXPECT_TRUE(asked->blockDamaged);
        ASSERT_EQ(asked->toldBefore.size(), 1u);
        EXPECT_EQ(asked->toldBefore[0].Text(),
                  "Unable to update the form page.\nForm is damaged: SUBMIT button is misssing.");
        // The explanation travelled with the question in toldBefore, so it must not be repeated in
        // the result.
        EXPECT_TRUE(finished.notices.empty());
        const std::string after = ReadBytes(m_web + "guests.html");
        if (answer == FormPageAnew::Keep) {
            EXPECT_TRUE(SameBytes(page, after));
        } else {
            EXPECT_NE(after.find("<input type=submit"), std::string::npos);
            EXPECT_NE(after.find("NAME=\"CITY\""), std::string::npos);
        }
        // The script is written either way.
        EXPECT_NE(ReadBytes(m_web + "guests.quib").find("// send email"), std::string::npos);
    }
}

TEST_F(FormWizardFinish, SwitchingTheDatabaseOffAsksBeforeDeletingIt)
{
    for (UnusedFormTable answer : {UnusedFormTable::Keep, UnusedFormTable::Delete}) {
        SCOPED_TRACE(answer == UnusedFormTable::Delete ? "Delete" : "Keep");
        // Each answer gets a table name of its own, so files kept in the first round cannot be
        // mistaken for those of the second.
        const CString table = answer == UnusedFormTable::Delete ? "SECOND" : "FIRST";
        ASSERT_TRUE(Quietly(Run({{FIELD_TEXT, "Name", "20"}}, Database(table))));
        ScriptedRequests requests;
        requests.Answer<CUnusedFormTableRequest>(answer);
        CFormDesignModel model;
        ASSERT_EQ(model.BeginRun(m_web, m_db, "Guests", "guests.html").Texts(), std::vector<CString>{});
        CFormSaveSettings save;
        save.LoadFrom(model.Definition());
        save.saveToDatabase = FALSE;
        // Mail is switched on along with the address because a form that neither mails nor saves
        // is refused, and Finish would stop before asking about the table.
        save.email = TRUE;
        save.to = "me@shop.example";
        ASSERT_TRUE(Quietly(FinishFormWizard(model, save, requests)));
        ASSERT_EQ(requests.Count(), 1u);
        const CUnusedFormTableRequest* asked = requests.Made<CUnusedFormTableRequest>(0);
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(asked->table, table);
        for (const char* suffix : {".dbf", ".cdx", "_DEF.dbf", "_DEF.cdx"})
            EXPECT_EQ(FileExists(m_db + table + suffix), answer == UnusedFormTable::Keep) << suffix;
        // Either way the form no longer saves to the table.
        EXPECT_EQ(ReadBytes(m_web + "guests.dat").find("DBNAME"), std::string::npos);
        EXPECT_EQ(ReadBytes(m_web + "guests.quib").find("insert("), std::string::npos);
        // The dictionary named after the page, not after the table, is present whichever answer
        // was given.
        EXPECT_TRUE(FileExists(m_db + "guests_def.dbf"));
    }
}

// A form whose table has memo fields: deleting the table takes its memo file too, and every
// file that cannot be deleted is named, the table's index among them.
TEST_F(FormWizardFinish, DeletingTheTableTakesEveryFileAndNamesWhatStays)
{
    // The two rounds use different table names, so the folder left standing in the second has no
    // bearing on the first.
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "index blocked" : "all go");
        const CString table = blocked ? "BLOCKED" : "MEMOS";
        ASSERT_TRUE(
            Quietly(Run({{FIELD_TEXT, "Name", "20"}, {FIELD_TEXTAREA, "Notes", "40", "", "4"}}, Database(table))));
        // The textarea field is what gives the table a memo file; without it the .fpt checks below
        // would prove nothing.
        ASSERT_TRUE(FileExists(m_db + table + ".fpt"));
        std::vector<CString> expected;
        if (blocked) {
            // Something the program cannot delete stands where the table's index was.
            ASSERT_TRUE(RemoveFile(m_db + table + ".cdx"));
            // The folder holds another one, so it is neither a file to delete nor an empty folder.
            ASSERT_TRUE(CreateFolder(m_db + table + ".cdx/kept/"));
            expected.push_back("Failed to delete " + m_db + table + ".cdx");
        }
        ScriptedRequests requests;
        requests.Answer<CUnusedFormTableRequest>(UnusedFormTable::Delete);
        CFormDesignModel model;
        ASSERT_EQ(model.BeginRun(m_web, m_db, "Guests", "guests.html").Texts(), std::vector<CString>{});
        CFormSaveSettings save;
        save.LoadFrom(model.Definition());
        save.saveToDatabase = FALSE;
        save.email = TRUE;
        save.to = "me@shop.example";
        const CUserResult finished = FinishFormWizard(model, save, requests);
        // A file that could not be deleted is reported as a notice, but the run still counts as
        // done. In the unblocked round expected is empty, so no notice may appear.
        EXPECT_TRUE(finished.ok());
        EXPECT_EQ(finished.Texts(), expected);
        // The table's own .cdx is left out of this list because in the blocked round a folder has
        // that name; the line after the loop looks at it instead.
        for (const char* suffix : {".dbf", ".fpt", "_DEF.dbf", "_DEF.cdx", "_DEF.fpt"})
            EXPECT_FALSE(FileExists(m_db + table + suffix)) << suffix;
        EXPECT_EQ(FolderExists(m_db + table + ".cdx"), blocked);
    }
}

// One refused set of choices: what labels the trace, save goes to Run, and message is the text
// expected. An empty message means the text contains the database path, known only at run time,
// and is put together in the loop.
struct RefusalCase
{
    const char* what;
    CFormSaveSettings save;
    const char* message;
};

TEST_F(FormWizardFinish, RefusedChoicesKeepThePageOpen)
{
    {
        // Another form's table.
        CFormDesignModel other;
        ASSERT_EQ(other.BeginRun(m_web, m_db, "Other", "other.html").Texts(), std::vector<CString>{});
        AddFields(other, {{FIELD_TEXT, "Name", "20"}});
        // Saved as "taken" here and asked for as "Taken" below, while the message names TAKEN: a
        // difference in case does not make a name free.
        CFormSaveSettings save = Database("taken");
        ScriptedRequests nothingAsked;
        ASSERT_TRUE(Quietly(FinishFormWizard(other, save, nothingAsked)));
    }
    CFormSaveSettings mailWithoutTo;
    mailWithoutTo.email = TRUE;
    const RefusalCase cases[] = {
        {"neither", CFormSaveSettings{}, "You have to either Email the form data or save it to a Database"},
        {"no name", Database(""), "You have to enter a database name before you finish"},
        {"no To", mailWithoutTo, "You have to enter a \"To\" address before you finish"},
        {"name taken", Database("Taken"), ""},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A refused run writes no page, so every case starts from the same new form, with the
        // other form's table as the only one standing.
        const CUserResult refused = Run({{FIELD_TEXT, "Name", "20"}}, c.save);
        EXPECT_FALSE(refused.ok());
        // Exactly one text is required, which also makes index 0 valid below. Run's own failure
        // result for a page that did not open is made without adding a notice.
        ASSERT_EQ(refused.Texts().size(), 1u);
        if (*c.message)
            EXPECT_EQ(refused.Texts()[0], CString(c.message));
        else
            EXPECT_EQ(refused.Texts()[0],
                      "The database " + m_db + "TAKEN already exists, please choose a different name");
        EXPECT_FALSE(FileExists(m_web + "guests.html"));
    }
}

TEST_F(FormWizardFinish, FailedWriteLeavesEveryFileAsItWas)
{
    ASSERT_TRUE(Quietly(Run({{FIELD_TEXT, "Name", "20"}}, Database("guests"))));
    const char* files[] = {"guests.html", "guests.quib", "guests.dat", "guests.web"};
    std::vector<std::string> before;
    for (const char* file : files)
        before.push_back(ReadBytes(m_web + file));
    // Taken before the failing run, so the table's structure can be compared as well as the files'
    // bytes.
    const std::vector<CString> columns = Columns("GUESTS");

    // The script's new file cannot be written: a folder stands where it would go.
    ASSERT_TRUE(CreateFolder(m_web + ".guests.quib.new/x"));
    CFormDesignModel model;
    ASSERT_EQ(model.BeginRun(m_web, m_db, "Guests", "guests.html").Texts(), std::vector<CString>{});
    AddFields(model, {{FIELD_TEXT, "City", "20"}});
    CFormSaveSettings save;
    save.LoadFrom(model.Definition());
    save.email = TRUE;
    save.to = "me@shop.example";
    ScriptedRequests nothingAsked;
    const CUserResult failed = FinishFormWizard(model, save, nothingAsked);
    EXPECT_FALSE(failed.ok());
    // back() on an empty list is undefined, so this has to stop the test. Only the last notice is
    // checked; others may come before it.
    ASSERT_FALSE(failed.notices.empty());
    EXPECT_EQ(failed.Texts().back(), "The form's files were not written: " + m_web +
                                         "guests.html\nThe page and its files are as they were before.");
    EXPECT_EQ(failed.notices.back().kind, NoticeKind::Warning);
    for (size_t i = 0; i < std::size(files); ++i)
        EXPECT_TRUE(SameBytes(before[i], ReadBytes(m_web + files[i]))) << files[i];
    // This run switched mail on, so a leftover mail text would show that part of the new form had
    // been written. The page's own ".new" file must be gone too.
    EXPECT_FALSE(FileExists(m_web + "guests_EMAIL.txt"));
    EXPECT_FALSE(FileExists(m_web + ".guests.html.new"));
    EXPECT_EQ(Columns("GUESTS"), columns); // the table did not gain CITY
}

TEST_F(FormWizardFinish, ExistingPageWithoutFormBlockClosesTheWizard)
{
    // The path is relative to the temporary folder, so this is the same file as m_web +
    // "guests.html".
    WriteTempFile("web/guests.html", "<html><body><p>No form here</p></body></html>\r\n");
    CFormDesignModel model;
    const CUserResult unmarked = model.BeginRun(m_web, m_db, "Guests", "guests.html");
    EXPECT_FALSE(unmarked.ok());
    ASSERT_EQ(unmarked.Texts().size(), 1u);
    // Find returns -1 when the text is absent, so the notice must name the marker the page lacks.
    EXPECT_NE(unmarked.Texts()[0].Find("MIRVAN: FORM BEGIN"), -1);

    // A page whose name gives its script and settings no name is refused before anything runs,
    // with a warning.
    const CUserResult named = model.BeginRun(m_web, m_db, "Guests", "guests.htm");
    EXPECT_FALSE(named.ok());
    ASSERT_EQ(named.Texts().size(), 1u);
    EXPECT_NE(named.Texts()[0].Find("does not end in \".html\""), -1);
    EXPECT_EQ(named.notices[0].kind, NoticeKind::Warning);
}

TEST_F(FormWizardFinish, CancelForgetsTheSettingsAndNameRule)
{
    {
        CFormSaveSettings save = Database("guests");
        save.email = TRUE;
        save.to = "me@shop.example";
        ASSERT_TRUE(Quietly(Run({{FIELD_TEXT, "Name", "20"}}, save)));
    }
    CFormDesignModel model;
    ASSERT_EQ(model.BeginRun(m_web, m_db, "Guests", "guests.html").Texts(), std::vector<CString>{});
    CFormSaveSettings loaded;
    loaded.LoadFrom(model.Definition());
    EXPECT_EQ(loaded.to, CString("me@shop.example"));
    EXPECT_TRUE(loaded.saveToDatabase && loaded.email);
    // Cancel empties the definition held by the model, so settings loaded from it afterwards have
    // neither address nor database name.
    CancelFormWizard(model);
    CFormSaveSettings cleared;
    cleared.LoadFrom(model.Definition());
    EXPECT_TRUE(cleared.to.IsEmpty() && cleared.databaseName.IsEmpty());

    struct NameCase
    {
        const char* typed;
        const char* kept;
        BOOL beep;
    };
    // Letters, digits and the underscore stay. The hyphen in "a-" and the blank in "ab " are
    // dropped with a beep, while an empty name has nothing to drop and stays silent.
    for (const NameCase& c : {NameCase{"a-", "a", TRUE}, NameCase{"ab_1", "ab_1", FALSE}, NameCase{"", "", FALSE},
                              NameCase{"ab ", "ab", TRUE}}) {
        CString name = c.typed;
        // The rule edits the string in place and returns whether to beep, so this call has to
        // precede the check of name.
        EXPECT_EQ(ApplyDatabaseNameRule(name), c.beep) << c.typed;
        EXPECT_EQ(name, CString(c.kept));
    }
}

// Finish puts its two decisions to the requests it is handed, never as a box of its own: each
// answer takes its own path (the page written anew or kept; the table deleted or kept).
class StructureQuietFormWizard : public FormWizardFinish
{
};

TEST_F(StructureQuietFormWizard, EveryAnswerTakesItsPath)
{
    struct Case
    {
        const char* name;
        bool damagedPage; // else: the table is switched off
        bool yes;         // write anew, or delete
    } cases[] = {
        {"damaged page, kept", true, false},
        {"damaged page, written anew", true, true},
        {"table switched off, kept", false, false},
        {"table switched off, deleted", false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a web of its own, quiet0/ to quiet3/, so a table kept or a page rewritten
        // in one cannot affect the next. m_db is derived from m_web and has to be set again after
        // it.
        m_web = TempDir() + ("quiet" + std::to_string(n++) + "/").c_str();
        m_db = m_web + "db/";
        ASSERT_TRUE(CreateFolder(m_db));
        {
            CFormDesignModel first;
            ASSERT_EQ(first.BeginRun(m_web, m_db, "Guests", "guests.html").Texts(), std::vector<CString>{});
            AddFields(first, {{FIELD_TEXT, "Name", "20"}});
            CFormSaveSettings save = Database("GUESTBOOK");
            ScriptedRequests none;
            ASSERT_TRUE(Quietly(FinishFormWizard(first, save, none)));
        }
        std::string page = ReadBytes(m_web + "guests.html");
        if (c.damagedPage) {
            const size_t submit = page.find("<input type=submit");
            ASSERT_NE(submit, std::string::npos);
            page.erase(submit, page.find('>', submit) - submit + 1);
            ASSERT_TRUE(WriteWholeFile(m_web + "guests.html", page));
        }

        ScriptedRequests requests;
        // Just the answer for the question this case should raise is prepared; the count of one
        // further down shows that the other was not put as well.
        if (c.damagedPage)
            requests.Answer<CFormPageAnewRequest>(c.yes ? FormPageAnew::Write : FormPageAnew::Keep);
        else
            requests.Answer<CUnusedFormTableRequest>(c.yes ? UnusedFormTable::Delete : UnusedFormTable::Keep);
        CFormDesignModel model;
        ASSERT_EQ(model.BeginRun(m_web, m_db, "Guests", "guests.html").Texts(), std::vector<CString>{});
        AddFields(model, {{FIELD_TEXT, "City", "20"}});
        CFormSaveSettings save;
        save.LoadFrom(model.Definition());
        // In the damaged-page cases the database stays on, so the table question has no cause;
        // here mail takes its place to keep the choices acceptable.
        if (!c.damagedPage) {
            save.saveToDatabase = FALSE;
            save.email = TRUE;
            save.to = "me@shop.example";
        }
        const CUserResult finished = FinishFormWizard(model, save, requests);
        ASSERT_TRUE(finished.ok());
        EXPECT_TRUE(finished.notices.empty());
        EXPECT_EQ(requests.Count(), 1u);
        const std::string after = ReadBytes(m_web + "guests.html");
        if (c.damagedPage) {
            // page holds the text after the SUBMIT button was cut out, so equality means the
            // damaged page was left alone. City appears in it only when it was written anew.
            EXPECT_EQ(SameBytes(page, after), !c.yes);
            EXPECT_EQ(after.find("NAME=\"CITY\"") != std::string::npos, c.yes);
            // The answer about the page has no effect on the table, which must exist in both
            // cases.
            EXPECT_TRUE(FileExists(m_db + "GUESTBOOK.dbf"));
        } else {
            // The table and its dictionary share one fate: both stay on Keep and both go on
            // Delete.
            EXPECT_EQ(FileExists(m_db + "GUESTBOOK.dbf"), !c.yes);
            EXPECT_EQ(FileExists(m_db + "GUESTBOOK_DEF.dbf"), !c.yes);
        }
    }
}

} // namespace
