#pragma once
// The store wizard's windows: the custom product fields page and the summary and detail field
// page in a wizard sheet. The pages are thin over CStoreProductFieldsModel and CStoreFieldChoice
// (store/StoreWizardModel.h), whose Finish writes store.dat, the product tables of the store
// pages and the product table.

#include "store/StoreWizardModel.h"
#include "ui/base/CWizardPage.h"
#include "ui/base/CWizardSheet.h"
#include "wizards/FormDesignModel.h"
#include "wizards/ui/FormWizard.h"

class wxCheckListBox;
class wxListCtrl;

// "Store Wizard" (dialog 1543): the product table's fields.
class CWizStoreProdFieldsPage1 : public CCWizardPage
{
public:
    enum { IDD = 1543, IDC_FIELDS = 1173, IDC_MODIFY = 1169 };
    explicit CWizStoreProdFieldsPage1(CStoreProductFieldsModel& model);
    BOOL OnSetActive() override;
    void FillList();
    wxListCtrl* List() const;
    // Modify...: the table design on the product table's fields.
    void OnModify();

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;

private:
    CStoreProductFieldsModel& m_model;
};

// "Store Wizard" (dialog 1545): the summary and detail fields.
class CWizStoreProdFieldsPage2 : public CCWizardPage
{
public:
    enum { IDD = 1545, IDC_SUMMARY = 1174, IDC_DETAIL = 1151 };
    CWizStoreProdFieldsPage2(CStoreProductFieldsModel& fields, CStoreFieldChoice& choice);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    wxCheckListBox* Summary() const;
    wxCheckListBox* Detail() const;
    // The ticks of both lists into the choice.
    void ReadTicks();

protected:
    bool BuildPage(wxWindow* parent) override;

private:
    void FillLists();
    CStoreProductFieldsModel& m_fields;
    CStoreFieldChoice& m_choice;
};

// The form wizard's Design Form page in its store-order mode: the order form's fields, and the
// wizard's Finish.
class CStoreOrderFormPage : public CFormDesignPage
{
public:
    CStoreOrderFormPage(CFormDesignModel& order, CStoreProductFieldsModel& fields, CStoreFieldChoice& choice);
    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;

protected:
    BOOL OnInitDialog() override;

private:
    CFormDesignModel& m_order;
    CStoreProductFieldsModel& m_fields;
    CStoreFieldChoice& m_choice;
};

class CStoreWizard : public CCWizardSheet
{
public:
    // `webFolder` ends in "/". The models read the web's product table and store.dat.
    CStoreWizard(const char* caption, const CString& webFolder, wxWindow* parent = nullptr, UINT selectPage = 0);
    // On the order form's page, where the wizard ends, Next stands for Finish.
    void SetWizardButtons(DWORD flags) override;

    CStoreProductFieldsModel m_fields;
    CStoreFieldChoice m_choice;
    CFormDesignModel m_order;
    CWizStoreProdFieldsPage1 m_fieldsPage;
    CWizStoreProdFieldsPage2 m_choicePage;
    CStoreOrderFormPage m_orderPage;
};

// Runs the wizard for the web folder (ending in "/"). ID_WIZFINISH or IDCANCEL.
int RunStoreWizard(wxWindow* parent, const CString& webFolder);
