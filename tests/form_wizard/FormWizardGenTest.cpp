// What the form wizard's Finish writes, byte for byte, over a table of form designs: the form
// page, its submit script with the fields' validation, the e-mail template, the settings file
// and the form's index file. And the form block of an existing page brought up to date.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "tests/form_wizard/FormWizardDesigns.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"
#include "wizards/FormDesignModel.h"
#include "wizards/FormGenerators.h"

namespace {

struct DesignCase
{
    const char* golden; // folder under tests/fixtures/form_wizard/
    const char* title;
    std::vector<FieldSpec> fields;
    CFormSaveSettings save;
};

CFormSaveSettings MailOnly(const char* to, const char* from, const char* subject, bool system)
{
    CFormSaveSettings s;
    s.email = TRUE;
    s.to = to;
    s.from = from;
    s.subject = subject;
    s.includeSystemVariables = system ? TRUE : FALSE;
    return s;
}

CFormSaveSettings DatabaseOnly(const char* name)
{
    CFormSaveSettings s;
    s.saveToDatabase = TRUE;
    s.databaseName = name;
    return s;
}

CFormSaveSettings Both(const char* name, const char* to, const char* subject)
{
    CFormSaveSettings s = MailOnly(to, "webform@shop.example", subject, false);
    s.saveToDatabase = TRUE;
    s.databaseName = name;
    return s;
}

const std::vector<DesignCase>& Designs()
{
    static const std::vector<DesignCase> designs = {
        // Mail only: text fields with every kind of plain validation, a text area, a check box
        // without a value and the system variables in the mail.
        {"mail_only",
         "Contact Us",
         {{FIELD_TEXT, "Your Name", "30", "40", "", "", true, false, VALID_ALPHANUMERIC, "", "2"},
          {FIELD_TEXT, "E-mail", "30", "", "", "", true, false, VALID_EMAIL,
           "Only Email addresses can be entered for this field"},
          {FIELD_TEXT, "Phone", "15", "", "", "", false, false, VALID_PHONE, "Call me"},
          {FIELD_TEXTAREA, "Comments", "90", "", "5"},
          {FIELD_CHECKBOX, "Send me the newsletter", "", "", "", "", false, true}},
         MailOnly("sales@shop.example", "web@shop.example", "Contact form", true)},
        // Database only: every list kind with options, hidden, password and file fields, and the
        // number ranges, credit card, currency and custom text checks.
        {"database_only",
         "Order Form",
         {Choice(FIELD_LISTBOX, "Colour", {{"Red", "R", false}, {"Green", "", true}}, "3"),
          Choice(FIELD_DROPDOWN, "Size", {{"Small", "S", true}, {"Large", "L", false}}, "1"),
          Choice(FIELD_RADIO, "Delivery", {{"Post", "", true}, {"Courier", "C", false}}, "", true),
          {FIELD_HIDDEN, "Source", "", "10", "", "web"},
          {FIELD_PASSWORD, "Pin", "4", "4"},
          {FIELD_FILE, "Picture", "30", "80"},
          {FIELD_TEXT, "Quantity", "5", "", "", "1", false, false, VALID_NUMBER, "", "", "1", "10"},
          {FIELD_TEXT, "Weight", "5", "", "", "", false, false, VALID_NUMBER, "Too light", "", "5"},
          {FIELD_TEXT, "Height", "5", "", "", "", false, false, VALID_NUMBER, "Too tall", "", "", "200"},
          {FIELD_TEXT, "Card", "20", "", "", "", false, false, VALID_CREDIT_CARD, "", "12"},
          {FIELD_TEXT, "Price", "10", "", "", "", false, false, VALID_CURRENCY, "Money"},
          {FIELD_TEXT, "Code", "10", "", "", "", false, false, VALID_CUSTOM, "", "", "", "",
           VK_LETTERS | VK_DIGITS | VK_WHITESPACE | VK_SPECIAL, "-."}},
         DatabaseOnly("orders")},
        // Both: texts typed by the user with quotes, backslashes, ampersands and angle brackets
        // land escaped in the script and encoded in the page.
        {"both",
         "Say \"Hi\" & <Bye>",
         {{FIELD_TEXT, "Name \"nick\" \\ <b>", "20", "", "", "a&b <c>", true, false, VALID_CUSTOM, "Bad \"x\" \\ </h3>",
           "", "", "", VK_SPECIAL, "\"\\"},
          {FIELD_TEXTAREA, "Story & <more>", "40", "", "3", "Once \"upon\""},
          Choice(FIELD_RADIO, "Pick <one>", {{"A & B", "a\"b", false}, {"<C>", "", false}})},
         Both("guests", "owner@shop.example", "New \"guest\" \\ entry")},
    };
    return designs;
}

class FormWizardGen : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        m_web = TempDir() + "web/";
        ASSERT_TRUE(CreateFolder(m_web + "db/"));
    }
    CString m_web;
    // Told nothing where nothing is scripted: a notice not scripted fails the test.
};

TEST_F(FormWizardGen, FinishWritesEachDesignsFiles)
{
    for (const DesignCase& design : Designs()) {
        SCOPED_TRACE(design.golden);
        const CString base = CString(design.golden);
        CFormDesignModel model;
        ASSERT_EQ(model.BeginRun(m_web, m_web + "db/", design.title, base + ".html").Texts(), std::vector<CString>{});
        AddFields(model, design.fields);
        CFormSaveSettings save = design.save;
        ScriptedRequests nothingAsked;
        const CUserResult finished = FinishFormWizard(model, save, nothingAsked);
        ASSERT_TRUE(finished.ok());
        EXPECT_TRUE(finished.notices.empty());

        const CString golden = CString("form_wizard/") + design.golden + "/";
        for (const char* suffix : {".html", ".quib", ".dat", ".web", "_EMAIL.txt"}) {
            const CString path = m_web + base + suffix;
            if (CString(suffix) == "_EMAIL.txt" && !save.email) {
                EXPECT_FALSE(FileExists(path));
                continue;
            }
            ExpectMatchesGolden(ReadBytes(path), FixturePath(golden + "form" + suffix));
        }
        // Nothing staged is left behind.
        for (const CString& name : ListFolder(m_web, ".*.new"))
            ADD_FAILURE() << name.c_str();
    }
}

TEST_F(FormWizardGen, ScriptUsesTheTableFixedAtGeneration)
{
    CFormDesignModel model;
    ASSERT_EQ(model.BeginRun(m_web, m_web + "db/", "Poll", "poll.html").Texts(), std::vector<CString>{});
    AddFields(model, {{FIELD_TEXT, "Answer", "10"}});
    CFormSaveSettings save = MailOnly("a@b.example", "", "Poll", false);
    ScriptedRequests nothingAsked;
    ASSERT_TRUE(FinishFormWizard(model, save, nothingAsked).ok());
    const std::string script = ReadBytes(m_web + "poll.quib");
    // Mail only: the entries are checked against the form's own dictionary, named after the page.
    EXPECT_NE(script.find("\tp_formdb = \"POLL\";\r\n"), std::string::npos);
    EXPECT_EQ(script.find("toupper(p_formdb)"), std::string::npos);
    EXPECT_EQ(script.find("insert("), std::string::npos);
    EXPECT_TRUE(FileExists(m_web + "db/poll_def.dbf"));
    EXPECT_FALSE(FileExists(m_web + "db/poll.dbf"));
}

TEST(FormWizardGenText, EscapingForTheScript)
{
    EXPECT_EQ(EscapeForScript("a\"b\\c\nd\re\tf"), CString("a\\\"b\\\\c\\nd\\re\\tf"));
    EXPECT_EQ(EscapeForScript("plain text 123"), CString("plain text 123"));
}

TEST(FormWizardGenText, EmailTemplateLines)
{
    CFormFieldData shortField, longField, system;
    shortField.Set(DD_DESC, "Name");
    shortField.Set(DD_NAME, "NAME");
    longField.Set(DD_DESC, "A description longer than thirty chars");
    longField.Set(DD_NAME, "LONG");
    system.Set(DD_DESC, "ID");
    system.Set(DD_NAME, "ID");
    system.Set(DD_INTERNAL, "SYSTEM");
    CFormDescription form;
    form.fields = {&shortField, &longField, &system};
    EXPECT_EQ(MakeEmailTemplate(form), "<!-- tagname=\"EMAIL_TEMPLATE\" --> \n\n"
                                       "Name                          :  *(NAME)\n"
                                       "A description longer than thirty chars:  *(LONG)\n"
                                       "ID                            :  *(ID)\n");
    form.includeSystemVariables = TRUE;
    form.fields.clear();
    EXPECT_EQ(MakeEmailTemplate(form), "<!-- tagname=\"EMAIL_TEMPLATE\" --> \n\n"
                                       "REMOTE_HOST                   :  *(REMOTE_HOST)\n"
                                       "HTTP_USER_AGENT               :  *(HTTP_USER_AGENT)\n");
}

TEST(FormWizardGenText, ValidationLinesSkipSystemAndUnvalidatedFields)
{
    CFormFieldData none, system, phone;
    none.Set(DD_NAME, "A");
    none.Set(DD_VALIDWIDE, "3"); // no kind: no lines at all
    system.Set(DD_NAME, "ID");
    system.Set(DD_INTERNAL, "SYSTEM");
    system.Set(DD_VALIDTYPE, "Number");
    phone.Set(DD_NAME, "TEL");
    phone.Set(DD_DESC, "Tel");
    phone.Set(DD_VALIDTYPE, "Phone Number");
    EXPECT_EQ(MakeValidationScript({&none, &system, &phone}), CString("// validate field: TEL\n"));
    // A bound that is not a whole number never lands in the script as code.
    phone.Set(DD_VALIDTYPE, "Number");
    phone.Set(DD_VALIDLOW, "1);remove(x");
    const CString lines = MakeValidationScript({&phone});
    EXPECT_EQ(lines.Find("remove"), -1);
    EXPECT_NE(lines.Find("TEL < 1) "), -1);
}

// ---- the form block of an existing page ----

struct BlockField
{
    int type;
    const char* name;
    const char* desc;
    const char* value;
    std::vector<CFieldOptionEntry> options;
};

std::vector<std::unique_ptr<CFormFieldData>> MakeFields(const std::vector<BlockField>& specs)
{
    std::vector<std::unique_ptr<CFormFieldData>> fields;
    for (const BlockField& spec : specs) {
        auto field = std::make_unique<CFormFieldData>();
        field->Set(DD_FORMTYPE, FieldTypeName(spec.type));
        field->Set(DD_NAME, spec.name);
        field->Set(DD_DESC, spec.desc);
        field->Set(DD_VALUE, spec.value);
        field->Set(DD_FORMLEN, "90");
        field->Set(DD_FORMHEIGHT, "2");
        for (const CFieldOptionEntry& option : spec.options)
            field->AddOption(option.text, option.value, option.selected);
        fields.push_back(std::move(field));
    }
    return fields;
}

std::vector<const CFormFieldData*> View(const std::vector<std::unique_ptr<CFormFieldData>>& fields)
{
    std::vector<const CFormFieldData*> view;
    for (const auto& field : fields)
        view.push_back(field.get());
    return view;
}

struct BlockCase
{
    const char* what;
    const char* page;   // fixture under form_wizard/block/
    const char* golden; // "" when the page must stay as it was
    FormPageWrite result;
    const char* message; // the message shown, "" for none
};

TEST_F(FormWizardGen, FormBlockUpdate)
{
    // The fixture pages hold NAME (text), NOTES (text area), SIZE (radio S, M), COLOUR (select),
    // OLD (text) and a hidden p_formdb. The fields now: NAME with a default, NOTES wider than
    // 80, SIZE gaining L, COLOUR with other options, a new EMAIL field and a new check box; OLD
    // is gone.
    const auto fields =
        MakeFields({{FIELD_TEXT, "NAME", "Name", "Jo & <Co>", {}},
                    {FIELD_TEXTAREA, "NOTES", "Notes", "", {}},
                    {FIELD_RADIO, "SIZE", "Size", "", {{"Small", "S", false}, {"M", "", false}, {"Large", "L", true}}},
                    {FIELD_LISTBOX, "COLOUR", "Colour", "", {{"Blue", "B", true}, {"Pink", "", false}}},
                    {FIELD_TEXT, "EMAIL", "E-mail", "", {}},
                    {FIELD_CHECKBOX, "NEWS", "News \"weekly\"", "", {}}});
    const BlockCase cases[] = {
        {"inside the markers", "page.html", "page_updated.html", FormPageWrite::Written, ""},
        {"form straddling the markers", "straddle.html", "straddle_updated.html", FormPageWrite::Written, ""},
        {"no submit button", "nosubmit.html", "", FormPageWrite::NotUpdated,
         "Unable to update the form page.\nForm is damaged: SUBMIT button is misssing."},
        {"no markers", "nomarkers.html", "", FormPageWrite::NotUpdated, ""},
        {"two forms", "twoforms.html", "", FormPageWrite::NotUpdated, ""},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string original = ReadBytes(FixturePath(CString("form_wizard/block/") + c.page));
        const CString path = WriteTempFile(CString("block/") + c.page, original);
        const CResult<FormPageWrite> updated = UpdateFormBlock(path, kFormBeginMarker, kFormEndMarker, View(fields));
        EXPECT_EQ(updated.code(), c.result);
        if (*c.message) {
            EXPECT_EQ(updated.Texts(), std::vector<CString>{c.message});
        }
        if (*c.golden)
            ExpectMatchesGolden(ReadBytes(path), FixturePath(CString("form_wizard/block/") + c.golden));
        else
            EXPECT_TRUE(SameBytes(original, ReadBytes(path)));
    }
}

} // namespace

namespace {

TEST_F(FormWizardGen, StoreOrderPages)
{
    // Every kind of field; file and date-time fields cannot be ordered, the system field is never
    // shown, the check box sends its value under its own name with its caption beside it.
    auto fields = MakeFields({{FIELD_TEXT, "NAME", "Name", "", {}},
                              {FIELD_TEXTAREA, "NOTE", "Note", "", {}},
                              {FIELD_DROPDOWN, "SIZE", "Size", "", {{"Small", "S", true}, {"Large", "", false}}},
                              {FIELD_RADIO, "SHIP", "Shipping", "", {{"Post", "P", false}}},
                              {FIELD_HIDDEN, "SRC", "Source", "web", {}},
                              {FIELD_CHECKBOX, "GIFT", "Gift wrap", "", {}},
                              {FIELD_PASSWORD, "PIN", "Pin", "", {}},
                              {FIELD_FILE, "PHOTO", "Photo", "", {}},
                              {FIELD_DATE_TIME, "WHEN", "When", "", {}},
                              {FIELD_TEXT, "ID", "ID", "", {}}});
    fields.back()->Set(DD_INTERNAL, "SYSTEM");
    const CString form =
        WriteTempFile("order/st_orderform.html", ReadBytes(FixturePath("form_wizard/order/st_orderform.html")));
    EXPECT_EQ(WriteOrderFormPage(form, kOrderFormBeginMarker, kOrderFormEndMarker, View(fields)).Texts(),
              std::vector<CString>{});
    ExpectMatchesGolden(ReadBytes(form), FixturePath("form_wizard/order/st_orderform_written.html"));

    const CString confirm =
        WriteTempFile("order/st_orderconfirm.html", ReadBytes(FixturePath("form_wizard/order/st_orderconfirm.html")));
    const CUserResult confirmed = WriteOrderConfirmPage(confirm, View(fields));
    EXPECT_TRUE(confirmed.ok());
    EXPECT_TRUE(confirmed.notices.empty());
    ExpectMatchesGolden(ReadBytes(confirm), FixturePath("form_wizard/order/st_orderconfirm_written.html"));

    // Pages without their markers are left as they were, after a warning.
    const std::string plain = ReadBytes(FixturePath("form_wizard/order/nomarkers.html"));
    const CString other = WriteTempFile("order/nomarkers.html", plain);
    const CResult<FormPageWrite> unmarkedForm =
        WriteOrderFormPage(other, kOrderFormBeginMarker, kOrderFormEndMarker, View(fields));
    EXPECT_EQ(unmarkedForm.code(), FormPageWrite::NotUpdated);
    EXPECT_EQ(unmarkedForm.notices.size(), 1u);
    const CUserResult unmarkedConfirm = WriteOrderConfirmPage(other, View(fields));
    EXPECT_FALSE(unmarkedConfirm.ok());
    ASSERT_EQ(unmarkedConfirm.Texts().size(), 1u);
    EXPECT_NE(unmarkedConfirm.Texts()[0].Find("Store Wizard Order Confirmation"), -1);
    EXPECT_TRUE(SameBytes(plain, ReadBytes(other)));
}

} // namespace
