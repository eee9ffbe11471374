#pragma once
// The "Form Properties" sheet on screen: the page with the action and the send method, and the
// page with the form's hidden fields, both thin over CFormPropertiesModel.

#include <functional>

#include <wx/listctrl.h>

#include "editor/formdialogs/FormPropertiesModel.h"
#include "ui/base/NoApplyPropertySheet.h"
#include "ui/base/PropertyPage.h"

// The hyperlink dialog that Browse... of the form's action runs (installed where the editor is
// put together; empty: Browse... is disabled).
std::function<bool(wxWindow* parent, CString& link)>& FormActionBrowseHook();

class CFormPropertiesPage : public CPropertyPage
{
public:
    enum { IDD = CFormPropertiesModel::IDD_PROPERTIES };
    explicit CFormPropertiesPage(CFormPropertiesModel& model);
    void OnOK() override;

    // Browse...: the hyperlink dialog with the action as its link; true (and the new link) on
    // OK. Without one the button is disabled.
    std::function<bool(CString& link)> m_browseLink;

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;

private:
    CFormPropertiesModel& m_model;
};

class CFormFieldOptionsPage : public CPropertyPage
{
public:
    enum { IDD = CFormPropertiesModel::IDD_FIELDS };
    explicit CFormFieldOptionsPage(CFormPropertiesModel& model);

    // The hidden-field dialog (tests replace it): fills the row, true on OK.
    std::function<bool(CHiddenFieldRow&)> m_editField;

    void OnAdd();
    void OnModify();
    void OnRemove();
    void OnMove(int step);
    int Selected() const;
    wxListCtrl* List() const;

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;

private:
    void Fill(int select);
    void UpdateButtons();
    CFormPropertiesModel& m_model;
};

class CFormPropertiesSheet : public CNoApplyPropertySheet
{
public:
    CFormPropertiesSheet(wxWindow* parent, CFormPropertiesModel& model);
    CFormPropertiesPage m_properties;
    CFormFieldOptionsPage m_fields;
};

// The sheet over a copy of the model: true on OK, and the model then holds the sheet's values.
bool RunFormPropertiesDialog(wxWindow* parent, CFormPropertiesModel& model);
