#pragma once
// A product's options (st_option) and an option's values (st_optionval) as the options dialog,
// the option wizard's two pages and the value dialog edit them, without windows. Deleting is
// decided by the caller's requests; what a step has to tell comes back as notices of its result.
// The windows only show the rows.
//
// Option rows: name, display type, option id, product id, then "Current Record Number" and
// "Current Record Status" ("Read", "New", "Modify"). Value rows: value, price adjustment
// ("%13.2f"), value id, option id, then the same two hidden columns.

#include <vector>

#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"

// Delete and Delete All of the options dialog: whether the option (or every option of the
// product) goes, with its values, which leave the value table at once.
enum class DeleteOptions { Delete, Keep };
struct CDeleteOptionsRequest : CUserDecision<CDeleteOptionsRequest, DeleteOptions>
{
    CDeleteOptionsRequest(bool everyOption, const CString& optionName)
        : CUserDecision(DeleteOptions::Keep), all(everyOption), name(optionName)
    {
    }
    bool all = false; // every option of the product, not only the selected one
    CString name;     // the selected option's name (empty for all)
};

using OptionRow = std::vector<CString>;

// The number of values st_optionval holds for the option (0 for none, or when the option
// tables are not there).
int QueryOptionTablesById(const CString& webFolder, double optionId);

// The "Option" page's checks of a name when the page is left: "" when the name may stay,
// otherwise the message. `originalName` is the name the page was opened with; `names` the
// names of the options dialog's rows.
CString CheckOptionName(const CString& name, const CString& originalName, const std::vector<CString>& names);
// The display type as the page keeps it: "Radio", "CheckBox", "ListBox" or "Text" (any other
// text counts as "Radio").
CString NormalOptionType(const CString& type);

class CProductOptions
{
public:
    enum Column { kName, kType, kId, kProductId, kRecordNumber, kStatus };

    // The web folder ends in "/". Whether to delete is put to `requests`, which outlive the
    // object; the reasons a table does not open are notices added to each step's `told`.
    CProductOptions(const CString& webFolder, double productId, CUserRequests& requests);

    // Takes the next free ids and reads the product's options. 1 loaded; 0 the tables cannot be
    // opened ("Unable to open option file:\n(%s)" told); -1 st_option does not have 4 fields
    // (its message told). The list stays empty when not loaded.
    int Open(CUserResult& told);
    int IsOpen() const { return m_loaded; }

    const std::vector<OptionRow>& GetRows() const { return m_rows; }
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    std::vector<CString> GetNames() const;
    double GetNextOptionId() const { return m_nextOptionId; }
    double GetNextValueId() const { return m_nextValueId; }
    double GetProductId() const { return m_productId; }
    double GetOptionId(int row) const;

    // The option wizard ended with OK: a new option takes the next option id.
    void Add(const CString& name, const CString& type, double nextValueId);
    void Modify(int row, const CString& name, const CString& type, double nextValueId);
    // Deleting is decided first (a CDeleteOptionsRequest); the option's values go at once. False
    // when not done.
    bool Delete(int row, CUserResult& told);
    bool DeleteAll(CUserResult& told);

    int IsChanged() const { return m_changed; }
    // Done: when the rows differ from the table, the product's option records are replaced by
    // the rows in list order. 1 written, 0 nothing to write, -1 not written.
    int Done(CUserResult& told);

private:
    CString m_webFolder;
    CUserRequests& m_requests;
    CString m_optionPath;
    CString m_valuePath;
    double m_productId;
    double m_nextOptionId = -1;
    double m_nextValueId = -1;
    std::vector<OptionRow> m_rows;
    int m_loaded = 0;
    int m_changed = 0;
};

class COptionValues
{
public:
    enum Column { kValue, kPrice, kId, kOptionId, kRecordNumber, kStatus };
    // The check of the value dialog.
    enum Check { kValid, kEmpty, kBadPrice, kDuplicate };

    COptionValues(const CString& webFolder, double optionId, double nextValueId);

    // 1 loaded; 0 st_optionval cannot be opened; -1 it does not have 4 fields. Why is told.
    int Load(CUserResult& told);

    const std::vector<OptionRow>& GetRows() const { return m_rows; }
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    double GetNextValueId() const { return m_nextValueId; }
    double GetOptionId() const { return m_optionId; }

    // The value dialog's check; the message (for kBadPrice and kDuplicate) goes to `message`.
    // `original` is the value the dialog was opened with (empty when adding).
    Check CheckValue(const CString& value, double price, const CString& original, CString& message) const;
    static CString PriceText(double price);

    void Add(const CString& value, double price);
    void Modify(int row, const CString& value, double price);
    void Delete(int row);

    // The wizard came to the page with this display type: a "Text" option keeps no values, so
    // its stored values are removed at once and the list emptied. True for Text.
    bool SetDisplayType(const CString& type, CUserResult& told);
    // Leaving the page, or OK: "" when allowed, else "You need at least one Option Value to
    // save".
    CString CheckLeave() const;

    int IsChanged() const { return m_changed; }
    // The sheet's OK: replaces the option's stored values by the rows. 1 written, 0 nothing to
    // write, -1 not written.
    int Apply(CUserResult& told);

private:
    CString m_webFolder;
    CString m_valuePath;
    double m_optionId;
    double m_nextValueId;
    CString m_type;
    std::vector<OptionRow> m_rows;
    int m_changed = 0;
};
