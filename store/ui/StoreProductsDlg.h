#pragma once
// "Online Store - Products": the record editor on the store's product table, fitted to the
// catalogue. It opens on the product of a list row (or on a new product of the shown category,
// or to delete one), offers the category as a list of the catalogue's paths, asks before a
// product moves to another category, gives a new product its id and category, deletes a deleted
// product's options, and has the catalogue's list read again after every save and delete. Unlike
// the record editor, Escape closes it (as its close box does).

#include <functional>
#include <vector>

#include "data/ui/UpdateRecordsDlg.h"
#include "store/StoreProducts.h"

struct StoreProductsStart
{
    enum Mode { kEdit, kNew, kDelete };
    Mode mode = kEdit;
    long recordNumber = -1;          // the list row's record, -1 for none
    CString productId;               // found by its ID when no record number is given
    int categoryId = 0;              // the category the catalogue shows
    std::vector<CString> paths, ids; // the catalogue's category paths and their ids
};

class CStoreProductsDlg : public CUpdateRecordsDlg
{
public:
    CStoreProductsDlg(wxWindow* parent, const CString& webFolder, const StoreProductsStart& start);

    // Called after a product was saved or deleted: the list pane reads its rows again.
    std::function<void()> m_listChanged;

    int DoModal() override;
    BOOL OnCommand(int id) override;
    void FormatValueForDisplay(const CString& text, int field) override;
    void AdjustField(CRecordField& field) override;
    void OnOptions() override;
    int AfterRecordSaved() override;
    void OnProductFieldSaved(const CString& field, const CString& value) override;
    int CanDeleteRecord() override;
    const CString* GetCheckedValue(int field) override;

protected:
    BOOL OnInitDialog() override;

private:
    CString m_webFolder;
    StoreProductsStart m_start;
    CString m_nextId;
    CString m_categoryId;
    CString m_savedId; // the ID last written
    StoreOptionArrangement m_options = StoreOptionArrangement::kNone;
};

// Runs the dialog; `listChanged` is called after each save and delete.
int RunStoreProductsDialog(wxWindow* parent, const CString& webFolder, const StoreProductsStart& start,
                           std::function<void()> listChanged);
