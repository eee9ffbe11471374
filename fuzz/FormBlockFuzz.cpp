// A form page from outside brought in line with a form's fields, as the form wizard does with a
// page that already exists: the page's records are searched for the form block, its controls
// are matched to the fields by name, updated, inserted and taken out, and the page is saved.
// The first part of the input is the page, the second the fields' names (one a line), so that
// names on the page and in the form meet.

#include <memory>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/core/UserPrompt.h"
#include "wizards/FormFieldData.h"
#include "wizards/FormGenerators.h"

namespace {

// One field of each kind, named from the input's second part where it gives names.
std::vector<std::unique_ptr<CFormFieldData>> MakeFields(std::string_view names)
{
    static const int kTypes[] = {FIELD_TEXT,     FIELD_TEXTAREA,   FIELD_RADIO,    FIELD_LISTBOX,
                                 FIELD_DROPDOWN, FIELD_CHECKBOX,   FIELD_HIDDEN,   FIELD_PASSWORD,
                                 FIELD_FILE,     FIELD_IMAGE_FILE, FIELD_DATE_TIME};
    std::vector<std::unique_ptr<CFormFieldData>> fields;
    size_t start = 0;
    for (size_t i = 0; i < std::size(kTypes); ++i) {
        auto field = std::make_unique<CFormFieldData>();
        CString name;
        if (start <= names.size()) {
            const size_t end = std::min(names.find('\n', start), names.size());
            name = CString(std::string(names.substr(start, end - start)));
            start = end + 1;
        }
        if (name.IsEmpty()) name.Format("F%d", static_cast<int>(i));
        field->Set(DD_NAME, name);
        field->Set(DD_DESC, name);
        field->Set(DD_FORMTYPE, FieldTypeName(kTypes[i]));
        field->Set(DD_FORMLEN, i % 2 ? "120" : "");
        field->Set(DD_FORMHEIGHT, i % 3 ? "3" : "");
        if (kTypes[i] == FIELD_RADIO || kTypes[i] == FIELD_LISTBOX || kTypes[i] == FIELD_DROPDOWN) {
            field->AddOption("A", name, true);
            field->AddOption("B", "", false);
        }
        fields.push_back(std::move(field));
    }
    return fields;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SilenceMessageBoxes();
    std::string_view parts[2];
    fuzz::SplitParts(data, size, parts, 2);
    const std::string page = fuzz::WriteScratchFile("form.html", parts[0]);
    const auto fields = MakeFields(parts[1]);
    std::vector<const CFormFieldData*> view;
    for (const auto& field : fields)
        view.push_back(field.get());
    UpdateFormBlock(CString(page), kFormBeginMarker, kFormEndMarker, view,
                    CString(fuzz::ScratchFolder() + "form_out.html"));
    return 0;
}
