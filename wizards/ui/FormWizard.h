#pragma once
// The form wizard's windows: the Design Form page and the Save to Database and Email page in a
// wizard sheet, and the field sheet (Form Field, Field Validation, Form Field Options) that adds
// or modifies one field. The pages are thin: the field list, the checks and Finish are
// CFormDesignModel's and the field settings' (wizards/FormDesignModel.h).

#include <functional>
#include <vector>

#include "platform/core/CString.h"
#include "ui/base/CWizardPage.h"
#include "ui/base/NoApplyPropertySheet.h"
#include "ui/base/PropertyPage.h"
#include "wizards/FormDesignModel.h"

class CWebIndexPage;
class wxListCtrl;

// "Form Field" (dialog 1559): the type, description, sizes, default and the two ticks.
class CFormFieldPage : public CPropertyPage
{
public:
    enum { IDD = 1559 };
    explicit CFormFieldPage(CFormFieldSettings& settings);
    int SelectedType() const;
    void UpdateControls();

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CFormFieldSettings& m_settings;
};

// "Field Validation" (dialog 273).
class CFormFieldValidation : public CPropertyPage
{
public:
    enum { IDD = 273 };
    CFormFieldValidation(CFieldValidationSettings& settings, CFormFieldPage& fieldPage);
    BOOL OnSetActive() override;
    void OnKindChanged();
    void UpdateKindControls();
    // Validation applies to the field's type.
    bool Applies() const;
    // The controls enabled as the type and the kind allow.
    void ApplyEnabling();

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CFieldValidationSettings& m_settings;
    CFormFieldPage& m_fieldPage;
    bool m_bChecking = true;
};

// "Form Field Options" (dialog 1561): the options of a list, drop-down or radio field.
class CFormFieldWizOptionsPage : public CPropertyPage
{
public:
    enum { IDD = 1561 };
    CFormFieldWizOptionsPage(std::vector<CFieldOptionEntry>& options, CFormFieldPage& fieldPage);
    BOOL OnSetActive() override;
    void OnAdd();
    void OnModify();
    void OnRemove();
    void OnMove(int step);
    // The option dialog (tests replace it): fills the entry, TRUE on OK.
    std::function<BOOL(CFieldOptionEntry&, bool modify)> m_editOption;

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;

private:
    wxListCtrl* List() const;
    int Selected() const;
    void Fill(int select);
    void UpdateButtons();
    std::vector<CFieldOptionEntry>& m_options;
    CFormFieldPage& m_fieldPage;
};

// The sheet that adds or modifies one field; OK checks every page first.
class CFormFieldWizard : public CNoApplyPropertySheet
{
public:
    // Without `withValidation` the sheet has no validation page (the store's order form).
    CFormFieldWizard(const char* caption, wxWindow* parent, CFormFieldSettings& settings,
                     CFieldValidationSettings& validation, std::vector<CFieldOptionEntry>& options,
                     bool withValidation = true);
    BOOL OnCommand(int id) override;

    CFormFieldPage m_fieldPage;
    CFormFieldValidation m_validationPage;
    CFormFieldWizOptionsPage m_optionsPage;

private:
    std::vector<CFieldOptionEntry>& m_options;
};

// "Form Wizard - Design Form" (dialog 143).
class CFormDesignPage : public CCWizardPage
{
public:
    enum {
        IDD = 143,
        IDC_LIST = 1169,
        IDC_ADD = 1001,
        IDC_REMOVE = 1002,
        IDC_MODIFY = 1014,
        IDC_UP = 1174,
        IDC_DOWN = 1175,
        IDC_WARNING = 1221
    };
    explicit CFormDesignPage(CFormDesignModel& model);
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    void OnAdd();
    void OnModify();
    void OnRemove();
    void OnMove(int step);
    void UpdateFieldButtons();
    wxListCtrl* List() const;
    int Selected() const;
    // The field sheet (tests replace it): TRUE when the user took the field.
    std::function<BOOL(const char* caption, CFormFieldSettings&, CFieldValidationSettings&,
                       std::vector<CFieldOptionEntry>&)>
        m_runFieldSheet;

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;

private:
    void FillList(int select);
    CFormDesignModel& m_model;
};

// "Form Wizard - Save to Database and Email" (dialog 222).
class CFormEmailSaveDB : public CCWizardPage
{
public:
    enum { IDD = 222 };
    CFormEmailSaveDB(CFormDesignModel& model, CFormSaveSettings& settings);
    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;
    void OnCancel() override;
    void EnableControls();
    void OnNameChanged();
    // Modify...: the table design on the form's fields, through the Design Form page's model.
    void OnModifyDatabase();

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CFormDesignModel& m_model;
    CFormSaveSettings& m_settings;
};

// The wizard's pages and model for the program run.
class CFormWizardPages
{
public:
    CFormWizardPages();
    CFormWizardPages(const CFormWizardPages&) = delete;
    CFormWizardPages& operator=(const CFormWizardPages&) = delete;

    CFormDesignModel m_model;
    CFormSaveSettings m_settings;
    CFormDesignPage m_designPage;
    CFormEmailSaveDB m_savePage;
};

CFormWizardPages& GetFormWizardPages();

// Runs the wizard for `page` (the site tree's entry of a form page). The folders end in "/".
// Returns ID_WIZFINISH or IDCANCEL (also, after the message, when the page's existing file has
// no form block).
int RunFormWizard(wxWindow* parent, const CWebIndexPage& page, const CString& webFolder, const CString& dataFolder,
                  CFormWizardPages& pages = GetFormWizardPages());

// The layouts of res/xrc/formwizard.xrc, loaded once.
void InitFormWizardResources();
