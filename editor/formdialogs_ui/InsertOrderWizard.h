#pragma once
// The "Insert Order Button" sheet on screen: "Select a product" (the store's catalogue) and
// "Insert Order" (how the order control looks and what it does), with a "&Put on clipboard"
// button beside OK. Thin over CInsertOrderModel, which gives the HTML.

#include <functional>

#include "editor/formdialogs/InsertOrderModel.h"
#include "ui/base/NoApplyPropertySheet.h"
#include "ui/base/PropertyPage.h"

class CEditorInsertOrderWizard;
class CWebDataFramePage;

// "Select a product": the catalogue in a page.
class CSelectProductPage : public CPropertyPage
{
public:
    enum { IDD = 1601 };
    CSelectProductPage(CEditorInsertOrderWizard& sheet, const CString& webFolder);
    // The product of the selected row, empty when none is selected (or the page was not shown).
    CString GetProductId() const;
    CWebDataFramePage* GetCatalog() const;
    BOOL OnSetActive() override;

protected:
    bool BuildPage(wxWindow* parent) override;

private:
    CEditorInsertOrderWizard& m_sheet;
    CString m_strWebFolder;
};

class CInsertOrderPage : public CPropertyPage
{
public:
    enum { IDD = COrderPageState::IDD };
    explicit CInsertOrderPage(CEditorInsertOrderWizard& sheet);

    // The values into the controls, and back.
    void ShowValues(const CInsertOrderModel& model);
    void TakeValues(CInsertOrderModel& model) const;
    // Enables the controls the chosen style and action allow.
    void UpdateControls();
    void OnBrowse();

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;

private:
    COrderPageState State() const;
    CEditorInsertOrderWizard& m_sheet;
};

class CEditorInsertOrderWizard : public CNoApplyPropertySheet
{
public:
    enum { IDC_CLIPBOARD = 26985 };
    CEditorInsertOrderWizard(const char* caption, wxWindow* parent, CInsertOrderModel& model);

    // TRUE: the pages' values into the model; FALSE: the model's into the order page.
    void UpdateFromPages(BOOL fromPages);
    // Enables OK and "&Put on clipboard" when the values allow an order control; answers that.
    BOOL UpdateButtons();
    void SetSourceText(const CString& path) { m_model.SetSourceText(path); }
    CString GetHtml() const { return m_model.GetHtml(); }
    // Puts the HTML on the clipboard as text; false when the clipboard could not be opened.
    bool PutOnClipboard();
    BOOL OnCommand(int id) override;

    CInsertOrderModel& Model() { return m_model; }
    // The image chooser of Browse (tests replace it): the chosen file's path, empty on Cancel.
    std::function<CString(const CString& startFolder)> m_pickImage;

    CSelectProductPage m_productPage;
    CInsertOrderPage m_orderPage;

protected:
    BOOL OnInitDialog() override;

private:
    CInsertOrderModel& m_model;
};

// The sheet over the model (its web folder and settings file set): true on OK, and the model
// then holds the product and the choices; its GetHtml gives the control to insert.
bool RunInsertOrderDialog(wxWindow* parent, CInsertOrderModel& model);
