#pragma once
// Form designs for the form wizard's tests: fields described as the field sheet's pages take
// them, added to a design model as the Add button does.

#include <vector>

#include "wizards/FormDesignModel.h"

struct FieldSpec
{
    int type;
    const char* desc;
    const char* width = "";
    const char* maxLength = "";
    const char* height = "";
    const char* defaultValue = "";
    bool required = false;
    bool checked = false;
    int kind = VALID_NONE;
    const char* message = "";
    const char* minLength = "";
    const char* low = "";
    const char* high = "";
    unsigned classes = 0;
    const char* specialChars = "";
    std::vector<CFieldOptionEntry> options = {};
};

// A list, drop-down or radio field with its options.
FieldSpec Choice(int type, const char* desc, std::vector<CFieldOptionEntry> options, const char* height = "",
                 bool required = false);

// The pages' settings for a spec; both pass their checks.
CFormFieldSettings SettingsOf(const FieldSpec& spec);
CFieldValidationSettings ValidationOf(const FieldSpec& spec);
// Adds each field (failing the test when a page would refuse it).
void AddFields(CFormDesignModel& model, const std::vector<FieldSpec>& fields);
