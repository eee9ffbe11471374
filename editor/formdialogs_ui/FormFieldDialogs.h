#pragma once
// The property dialogs of the form fields on screen: thin windows over the models of
// FormFieldModels.h and ListBoxModel.h. Each shows its model, keeps OK disabled while a required
// name is missing, and on OK lets the model check and take the values; a refusal is shown in a
// message box and the dialog stays open. Layouts: res/xrc/formdialogs.xrc.
//
// The Run functions answer true on OK; the model then holds what the user chose.

#include <functional>

#include "editor/formdialogs/FormFieldModels.h"
#include "editor/formdialogs/ListBoxModel.h"
#include "elements/form/Form.h"
#include "ui/base/ContextHelpDialog.h"

class wxListBox;
class wxTextCtrl;

// Loads the dialog layouts once.
void InitFormDialogResources();

class CTextBoxDlg : public CContextHelpDialog
{
public:
    enum { IDD = 155 };
    CTextBoxDlg(wxWindow* parent, CTextBoxModel& model);
    void SetType(int type) { m_model.SetType(type); }
    void LockType() { m_model.LockType(); }
    // A click on one of the four type radios.
    void OnType(int type);

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void ShowType();
    CTextBoxModel& m_model;
};

class CMultiLineTextBoxDlg : public CContextHelpDialog
{
public:
    CMultiLineTextBoxDlg(wxWindow* parent, CMultiLineTextBoxModel& model);
    // The two warnings; a message box with OK and Cancel unless replaced (tests).
protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CMultiLineTextBoxModel& m_model;

public:
    ConfirmRoutine m_confirm;
};

// Check box (158) and radio button (159).
class CToggleFieldDlg : public CContextHelpDialog
{
public:
    CToggleFieldDlg(wxWindow* parent, CToggleFieldModel& model);

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CToggleFieldModel& m_model;
};

class CCheckBoxDlg : public CToggleFieldDlg
{
public:
    enum { IDD = 158 };
    using CToggleFieldDlg::CToggleFieldDlg;
};

class CRadioButtonDlg : public CToggleFieldDlg
{
public:
    enum { IDD = 159 };
    using CToggleFieldDlg::CToggleFieldDlg;
};

class CButtonDlg : public CContextHelpDialog
{
public:
    enum { IDD = 162 };
    CButtonDlg(wxWindow* parent, CButtonFieldModel& model);

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CButtonFieldModel& m_model;
};

// Its name and value are reached through the form's name/value interface (a window's own GetName
// is its window name).
class CHiddenFieldDlg : public CContextHelpDialog, public IFieldNameValue
{
public:
    enum { IDD = CHiddenFieldModel::IDD };
    explicit CHiddenFieldDlg(wxWindow* parent);
    CString GetFieldName() const override { return m_values.m_strName; }
    void SetFieldName(const CString& name) override { m_values.m_strName = name; }
    CString GetFieldValue() const override { return m_values.m_strValue; }
    void SetFieldValue(const CString& value) override { m_values.m_strValue = value; }

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void UpdateOK();
    CHiddenFieldModel m_values;
};

class CListBoxDlg : public CContextHelpDialog
{
public:
    enum { IDD = CListBoxModel::IDD };
    CListBoxDlg(wxWindow* parent, CListBoxModel& model);

    // The item dialog (tests replace it): fills the item, true on OK.
    std::function<bool(CListBoxItem&, bool edit)> m_editItem;

    void OnAdd();
    void OnEdit();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    int Selected() const;

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    wxListBox* List() const;
    void Fill(int select);
    void UpdateButtons();
    void UpdateOK();
    CListBoxModel& m_model;
};

bool RunTextBoxDialog(wxWindow* parent, CTextBoxModel& model);
bool RunMultiLineTextBoxDialog(wxWindow* parent, CMultiLineTextBoxModel& model);
bool RunCheckBoxDialog(wxWindow* parent, CToggleFieldModel& model);
bool RunRadioButtonDialog(wxWindow* parent, CToggleFieldModel& model);
bool RunButtonDialog(wxWindow* parent, CButtonFieldModel& model);
bool RunHiddenFieldDialog(wxWindow* parent, CHiddenFieldModel& model);
bool RunListBoxDialog(wxWindow* parent, CListBoxModel& model);

// Shows a refusal of a dialog's OK (nothing for a refusal without a text) and focuses its control.
void ShowRefusal(wxWindow* dialog, const CDialogCheck& check);
