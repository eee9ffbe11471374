/*
 * Puts decisions of the table code to the user as message boxes and writes the chosen answer back
 * into the request. A caller hands its request to the object that DataBoxes returns; Ask finds the
 * kind by its dynamic type, shows the matching box or chain of boxes and sets the answer. Removing
 * a field and changing a stored one can take several boxes and have functions of their own.
 */
#include "data/ui/DataBoxes.h"

#include "data/ImportCatalog.h"
#include "data/DataImportRun.h"
#include "data/TableConverter.h"
#include "data/TableDesign.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"

namespace {

CString Formatted(const char* format, const CString& value)
{
    CString text;
    text.Format(format, value.c_str());
    return text;
}

CString Formatted(const char* format, const CString& first, const CString& second)
{
    CString text;
    text.Format(format, first.c_str(), second.c_str());
    return text;
}

// Only an explicit Yes counts, and any other result is a refusal. Removing a field, cutting a
// longer column and overwriting or emptying a table are asked this way, unlike field changes,
// which use NotNo.
bool Yes(const CString& text, UINT type)
{
    return AfxMessageBox(text, type) == IDYES;
}

// A warning about a field the web may rely on: anything but No goes on.
bool NotNo(const CString& text)
{
    return AfxMessageBox(text, MB_YESNO | MB_ICONSTOP) != IDNO;
}

RemoveField AskRemoveField(const CRemoveFieldRequest& r)
{
    // Each further warning only once the one before was answered Yes.
    if (!Yes(LoadResString(61544), MB_YESNO | MB_ICONQUESTION)) return RemoveField::Keep;
    // A field that is not stored needs only the general question; the warnings about its name are
    // for stored ones.
    if (!r.stored) return RemoveField::Remove;
    if (!Yes(Formatted("WARNING:  Your Web Site may rely on the current field name (%s).\nDo you really want to "
                       "delete this field name?",
                       r.field),
             MB_YESNO | MB_ICONSTOP))
        return RemoveField::Keep;
    // A stored form field thus takes three Yes answers before it goes, another stored field two.
    if (r.formField && !Yes(Formatted("WARNING:  This is a FORM FIELD!\nYour Web Site may rely on the current field "
                                      "name (%s).\nDo you really want to delete this field name?",
                                      r.field),
                            MB_YESNO | MB_ICONSTOP))
        return RemoveField::Keep;
    return RemoveField::Remove;
}

ChangeField AskChangeStoredField(const CChangeStoredFieldRequest& r)
{
    // Every change is warned about, also after a No to an earlier one.
    bool change = true;
    // The &= evaluates its right side even when change is already false, so each box that applies
    // is shown; && would skip the later ones. A field both renamed and narrowed brings two boxes,
    // and a No in either gives Keep.
    if (r.renamed)
        change &= NotNo(Formatted("WARNING:  Your Web Site may rely on the current field name (%s).\nDo you really "
                                  "want to rename to the field name(%s)?",
                                  r.oldName, r.newName));
    if (r.retyped)
        change &= NotNo("WARNING:  Your about to alter the field type, which may affect your Web Site or any current "
                        "data.\nDo you really want to modify the field type?");
    if (r.narrowed)
        change &= NotNo("WARNING:  Your about to reduce the size of the field.\nYou could loose data from currently "
                        "stored records in the database.\nDo you really want to reduce the field width?");
    return change ? ChangeField::Change : ChangeField::Keep;
}

class CDataBoxes final : public CBoxRequests
{
protected:
    // Returns true once a box has set the answer. A request of a kind not listed here gets false,
    // with its answer left as it was.
    bool Ask(CUserRequest& request) override
    {
        if (auto* r = dynamic_cast<CRemoveFieldRequest*>(&request)) {
            r->answer = AskRemoveField(*r);
        } else if (auto* r = dynamic_cast<CChangeStoredFieldRequest*>(&request)) {
            r->answer = AskChangeStoredField(*r);
        } else if (auto* r = dynamic_cast<CChangeFormFieldRequest*>(&request)) {
            r->answer = NotNo(Formatted("WARNING:  This is a FORM FIELD!\nYour Web Site may rely on the current field "
                                        "name (%s).\nYou should really change any field information in the Form "
                                        "Wizard!",
                                        r->field))
                            ? ChangeField::Change
                            : ChangeField::Keep;
        } else if (auto* r = dynamic_cast<CLongerColumnRequest*>(&request)) {
            r->answer =
                Yes(Formatted(LoadResString(61567), r->column), MB_YESNO) ? LongerColumn::Cut : LongerColumn::Stop;
        } else if (auto* r = dynamic_cast<COverwriteTableRequest*>(&request)) {
            r->answer = Yes(Formatted(LoadResString(61473), r->file), MB_YESNO | MB_ICONQUESTION)
                            ? OverwriteTable::Replace
                            : OverwriteTable::Keep;
        } else if (auto* r = dynamic_cast<CEmptyTableRequest*>(&request)) {
            r->answer = Yes(Formatted("The file \"%s\" contains data.\nDo you really want to remove all the "
                                      "records\nbefore the new records are copied?",
                                      r->table),
                            MB_YESNO)
                            ? EmptyTable::Empty
                            : EmptyTable::Keep;
        } else {
            return false;
        }
        return true;
    }
};

} // namespace

CUserRequests& DataBoxes()
{
    // Made on the first call and shared by later ones; the answers are kept in the requests, not
    // here.
    static CDataBoxes boxes;
    return boxes;
}
