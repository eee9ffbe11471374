#pragma once
// CUpdateRecordsDlg: "Update Records", the generic record editor. It shows one record of a table
// as a column of field controls in a scrolling panel, walks the records and adds, changes and
// deletes them through the window-free CRecordEditor. Derived editors (the store's products
// dialog) replace the hooks.

#include "ui/base/ContextHelpDialog.h"
#include "data/RecordEditor.h"
#include "data/RecordLayout.h"
#include "platform/core/UserPrompt.h"

class CFieldPanelDlg;

class CUpdateRecordsDlg : public CContextHelpDialog, protected CRecordEditorHooks
{
public:
    enum {
        IDD = 1557,
        IDC_NEW = 1001,
        IDC_DELETE = 1002,
        IDC_NEXT = 1003,
        IDC_PREVIOUS = 1004,
        IDC_FIRST = 1005,
        IDC_LAST = 1006,
        IDC_SEARCH = 1007,
        IDC_UPDATE = 1008,
        IDC_STATUS = 1021,
        IDC_DELETED = 1032,
        IDC_OPTIONS = 1119,
        IDC_PANEL_FRAME = 1161,
    };

    // An empty table path asks for a table of `dbFolder` (ending in "/") with the table picker.
    CUpdateRecordsDlg(const CString& tablePath, wxWindow* owner, const CString& extra, const CString& dbFolder);
    ~CUpdateRecordsDlg() override;

    int DoModal() override;
    BOOL OnCommand(int id) override;

    // How the editor starts: on a record (1-based), on a new record, or deleting a record.
    void StartAtRecord(long recno) { m_nStartRecord = recno; }
    void StartWithNewRecord() { m_bStartNew = true; }
    void StartDeleting(long recno)
    {
        m_nStartRecord = recno;
        m_bStartDelete = true;
    }
    int m_bHideParent = 0;

    // Hooks, in the order derived editors know them.
    virtual void FormatValueForDisplay(const CString& text, int field);
    virtual void OnOptions() {}
    void AdjustField(CRecordField&) override {}
    virtual int AfterRecordSaved() { return 1; }
    virtual int ExtraCheck() { return 1; }
    void OnProductFieldSaved(const CString&, const CString&) override {}
    int CanDeleteRecord() override { return 1; }
    virtual void ExtraNotify(int) {}
    const CString* GetCheckedValue(int field) override;

    // Field texts and controls.
    CString GetSavedFieldText(int field) const;
    CString GetCurrentFieldText(int field) const;
    int ValidateFieldText(CString& text, int field);
    int FieldKind(int field) const;
    void SetFieldControl(int field, const CString& text);
    void ShowCurrentRecord();

    // The buttons' work (also driven by tests).
    void OnNew();
    void OnDelete();
    void OnFirst();
    void OnLast();
    void OnNext();
    void OnPrevious();
    void OnUpdate();
    void OnOK() override;

    CRecordEditor& Editor() { return m_editor; }
    CFieldPanelDlg* Panel() const { return m_panel; }
    const CString& StatusText() const { return m_strStatus; }
    const CString& DeletedText() const { return m_strDeleted; }

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;

    int OpenAndBuildForm();
    int ChooseAndOpenTable();
    void BuildFieldPanel();
    void ShowFirstRecordOrEmpty();
    void PromptSaveChanges();
    void UpdateStatusLine();
    void UpdateNavigationButtons();
    void Report(const RecordResult& result);

    CString m_strStatus;
    CString m_strDeleted;
    CString m_strTablePath;
    CString m_strTableName;
    CString m_strDbFolder;
    CString m_strExtra;
    CString m_strSavedDirectory;
    CString m_strCaption;
    int m_bNoPrompt = 0;
    int m_bTableOpen = 0;
    bool m_bFailed = false;
    wxWindow* m_pOwner;
    CFieldPanelDlg* m_panel = nullptr;
    RecordFormLayout m_form;
    CRecordEditor m_editor;
    long m_nStartRecord = 0;
    bool m_bStartNew = false;
    bool m_bStartDelete = false;

private:
    void EnableButton(int id, bool enable);
    void OnKey(wxKeyEvent& event);
};

// Runs the record editor on a table of `dbFolder` chosen with the table picker.
int ShowUpdateRecordsDialog(wxWindow* parent, const CString& dbFolder);
