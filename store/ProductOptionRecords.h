#pragma once
// The options of one product kept in st_prodopt (a record per option: product id, name, option
// text), as the product options editor edits them without windows. The current product's rows
// and the rows of every product are listed; options are inserted, changed, copied from other
// products and deleted; Done writes the changes. A deleted row's record goes at once (marked,
// and packed when the editor ends).
//
// Current rows: name, option, product id, "Current Record Number" ("-1" for a copied row, "0"
// for a new one) and "Current Record Status" ("Read", "Update", "New").

#include <vector>

#include "platform/core/CString.h"

struct CUserResult;

using ProdOptRow = std::vector<CString>;

class CProductOptionRecords
{
public:
    enum Column { kName, kOption, kProductId, kRecordNumber, kStatus };

    // The web folder ends in "/". What the user is to be told is a notice added to the `told`
    // of the step.
    CProductOptionRecords(const CString& webFolder, const CString& productId);

    // Reads the table: 1, or 0 when it cannot be opened ("Unable to open option file:\n(%s)"
    // told); the lists stay empty then and Done writes nothing.
    int Load(CUserResult& told);

    const std::vector<ProdOptRow>& GetRows() const { return m_rows; }
    // Every record of the table: product id, name, option.
    const std::vector<ProdOptRow>& GetAllRows() const { return m_all; }
    // The names of the table's fields 2 and 3 (the edits' labels).
    const CString& GetNameLabel() const { return m_nameLabel; }
    const CString& GetOptionLabel() const { return m_optionLabel; }

    // Insert (row -1) or change a row: string 25 when a text is missing, else "" and the row's
    // index.
    CString Update(int row, const CString& name, const CString& option, int& index);
    // Deletes a row and, when it came from the table, its record at once.
    void Delete(int row);
    // Copies rows of the all-products list to the current product as new rows.
    int Copy(const std::vector<int>& allRows);
    // Removes every later row with the same name and option as an earlier one (without regard
    // to case); a removed row that came from the table loses its record at once.
    int RemoveDuplicates();
    // Writes changed and new rows, then packs the deleted records away. 1 done, -1 not open.
    // Records that cannot be written or packed are told.
    int Done(CUserResult& told);

private:
    bool DeleteRecord(long recno);

    CString m_path;
    CString m_productId;
    std::vector<ProdOptRow> m_rows;
    std::vector<ProdOptRow> m_all;
    CString m_nameLabel, m_optionLabel;
    int m_loaded = 0;
    bool m_deleted = false;
};
