#pragma once
// The store's option tables beside the product table. A store keeps its options either in
// st_option with st_optionval (option mode) or in st_prodopt (product-option mode); which one
// is detected every time the object is made. The object lives for one operation: it opens the
// tables of its mode, deletes the options of products and packs what it changed when closed.

#include <vector>

#include "platform/core/CString.h"
#include "platform/dbase/Code4.h"

class Data4;
struct CUserResult;

class CStoreOptionTables
{
public:
    // The web folder ends in "/"; the tables are its "db/" files. A table that cannot be opened
    // or packed (also when the object closes them at its end) is a notice added to `told`, the
    // result of the step the object serves, which outlives it.
    CStoreOptionTables(const CString& webFolder, CUserResult& told);
    ~CStoreOptionTables();
    CStoreOptionTables(const CStoreOptionTables&) = delete;
    CStoreOptionTables& operator=(const CStoreOptionTables&) = delete;

    void DetectMode();
    // 1 when the tables of the mode opened.
    int Open();
    // Packs the changed tables and closes them. A pack failure is told and returned (negative);
    // otherwise the last close result.
    int Close();

    // Marks deleted every value of the option.
    void DeleteOptionValues(double optionId);
    // Marks deleted the product's options and their values.
    void DeleteOptionsOfProduct(double productId);
    // The options of one product, by the product's ID text, in either mode.
    void DeleteProductOptions(const CString& productId);
    void DeleteProductsOptions(const std::vector<CString>& productIds);
    // Option mode: the number of values the option holds. Product-option mode: the number of
    // st_prodopt records of the product with that id.
    int HasOptionRecords(const CString& id);

    int IsOpen() const { return m_open; }
    int TablesPresent() const { return m_tablesPresent; }
    int IsOptionMode() const { return m_optionMode; }
    const CString& GetOptionPath() const { return m_optionPath; }
    const CString& GetOptionValuePath() const { return m_optionValuePath; }
    const CString& GetProdOptPath() const { return m_prodOptPath; }

private:
    // The records of `table` whose field `fieldName` holds `value` (read as a number), in record
    // order. `ok` is false when the query could not be set.
    std::vector<long> FindIdRecords(Data4* table, const char* fieldName, double value, bool& ok);
    int DeleteIdRecords(Data4* table, const char* fieldName, double value);

    int m_open = 0;
    CUserResult& m_told;
    CString m_optionPath;
    CString m_optionValuePath;
    CString m_prodOptPath;
    int m_tablesPresent = 0;
    int m_optionMode = 0;
    Data4* m_prodOpt = nullptr;
    Data4* m_option = nullptr;
    Data4* m_optionValue = nullptr;
    Code4 m_code;
    int m_errorCode = 0;
    long m_recordCount = 0;
    int m_fieldCount = 0;
    int m_changed = 0;
};
