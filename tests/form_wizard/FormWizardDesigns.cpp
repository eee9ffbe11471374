/*
 * Turns a compact field description into the two settings objects of the form wizard and feeds
 * them to a design model. AddFields() converts each spec, runs the checks on both objects, reports
 * a refusal as a test failure and adds the field. The checks run first because they can also trim
 * or drop settings, and the model receives the result.
 */
#include "tests/form_wizard/FormWizardDesigns.h"

#include <gtest/gtest.h>

FieldSpec Choice(int type, const char* desc, std::vector<CFieldOptionEntry> options, const char* height, bool required)
{
    FieldSpec spec{type, desc};
    spec.height = height;
    spec.required = required;
    spec.options = std::move(options);
    return spec;
}

CFormFieldSettings SettingsOf(const FieldSpec& spec)
{
    CFormFieldSettings s;
    s.type = spec.type;
    s.description = spec.desc;
    s.width = spec.width;
    s.maxLength = spec.maxLength;
    s.height = spec.height;
    s.defaultValue = spec.defaultValue;
    s.required = spec.required;
    s.initiallyChecked = spec.checked;
    return s;
}

CFieldValidationSettings ValidationOf(const FieldSpec& spec)
{
    CFieldValidationSettings v;
    // Choosing a kind puts its default text in; a message the field design gives replaces it.
    v.ChooseKind(spec.kind);
    // Tests the first character, so the message may be empty but not null.
    if (*spec.message) v.errorText = spec.message;
    v.minLength = spec.minLength;
    v.low = spec.low;
    v.high = spec.high;
    // classes is a bit mask: VK_LETTERS | VK_WHITESPACE turns on letters and whiteSpace and leaves
    // the other two off.
    v.digits = (spec.classes & VK_DIGITS) ? TRUE : FALSE;
    v.letters = (spec.classes & VK_LETTERS) ? TRUE : FALSE;
    v.whiteSpace = (spec.classes & VK_WHITESPACE) ? TRUE : FALSE;
    v.special = (spec.classes & VK_SPECIAL) ? TRUE : FALSE;
    v.specialChars = spec.specialChars;
    return v;
}

void AddFields(CFormDesignModel& model, const std::vector<FieldSpec>& fields)
{
    for (const FieldSpec& spec : fields) {
        CFormFieldSettings settings = SettingsOf(spec);
        CFieldValidationSettings validation = ValidationOf(spec);
        const CFormCheck fieldCheck = settings.Validate();
        EXPECT_TRUE(fieldCheck.Passed()) << spec.desc << ": " << fieldCheck.message.c_str();
        if (TypeAllowsValidation(spec.type)) {
            const CFormCheck validCheck = validation.Validate();
            EXPECT_TRUE(validCheck.Passed()) << spec.desc << ": " << validCheck.message.c_str();
        }
        model.AddField(settings, validation, spec.options);
    }
}
