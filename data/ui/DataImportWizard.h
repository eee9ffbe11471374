#pragma once
// The data-import wizard: a data source and one of its tables, the web table that receives the
// rows, the connections from source columns to target fields, and the run that copies the rows.
// The pages are thin over the models of data/ImportWizardModel.h and the run of
// data/DataImportRun.h. CSelectOdbcTableDlg offers the first page's two lists as a dialog (the
// table design's template and import choices use it).

#include <memory>

#include "data/DataImportRun.h"
#include "data/ImportWizardModel.h"
#include "ui/base/CWizardPage.h"
#include "ui/base/CWizardSheet.h"
#include "ui/base/ContextHelpDialog.h"

class wxCheckBox;
class wxGauge;
class wxListBox;
class wxListCtrl;
class wxTextCtrl;

enum { IDC_DATA_SOURCES = 1039, IDC_TABLE_NAMES = 1040 };
// "Select table"'s own row: a connection string typed or made from a database file.
enum { IDC_NO_SOURCES_TEXT = 1041, IDC_CONNECTION = 1042, IDC_CONNECT = 1043, IDC_BROWSE_DATABASE = 1044 };

// "Select table" (dialog 137).
class CSelectOdbcTableDlg : public CContextHelpDialog
{
public:
    enum { IDD = 137 };
    explicit CSelectOdbcTableDlg(wxWindow* parent);

    CString GetDataSourceName() const { return m_model.GetDataSourceName(); }
    CString GetTableName() const { return m_model.GetTableName(); }
    CImportSourceModel& Model() { return m_model; }

    void OnSelChangeDataSource();
    void OnSelChangeTable();
    // Connects with the typed connection string and lists its tables; false (with a message)
    // when the driver manager cannot connect.
    bool OnConnect();
    // Asks for a database file and connects through the installed driver that opens it.
    void OnBrowseDatabase();
    BOOL OnCommand(int id) override;

protected:
    bool BuildWindow(wxWindow* parent) override;
    BOOL OnInitDialog() override;

private:
    void UpdateOk();
    CImportSourceModel m_model;
};

// Page 1 (dialog 1594).
class CDataImportSource : public CCWizardPage
{
public:
    enum { IDD = 1594 };
    CDataImportSource();

    CString GetDataSourceName() const { return m_model.GetDataSourceName(); }
    CString GetTableName() const { return m_model.GetTableName(); }
    CString GetTableQualifier() const { return m_model.GetTableQualifier(); }
    CString GetConnect() const { return m_model.GetConnect(); }
    CImportSourceModel& Model() { return m_model; }
    // False when no data source is there to choose (the wizard does not open then).
    bool IsUsable() const { return m_bUsable; }

    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    void OnSelChangeDataSource();
    void OnSelChangeTable();
    void UpdateButtons();

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;

private:
    CImportSourceModel m_model;
    bool m_bUsable = true;
};

// Page 2 (dialog 1593).
class CDataImportTarget : public CCWizardPage
{
public:
    enum { IDD = 1593, IDC_TARGET_TABLES = 1229 };
    explicit CDataImportTarget(const CString& dataFolder);

    CString GetDataSourceName() const { return m_model.GetDataSourceName(); }
    CString GetTableName() const { return m_model.GetTableName(); }
    CImportTargetModel& Model() { return m_model; }

    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    void OnSelChange();

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;

private:
    CImportTargetModel m_model;
};

// Page 3 (dialog 329).
class CDataImportInterface : public CCWizardPage
{
public:
    enum {
        IDD = 329,
        IDC_SOURCE_FIELDS = 1241,
        IDC_TARGET_FIELDS = 1012,
        IDC_CONNECTIONS = 1041,
        IDC_PENDING = 1243,
        IDC_ADD_CONNECTION = 1244,
        IDC_REMOVE_CONNECTION = 1245,
        IDC_MAP_EXACT = 1288
    };
    CDataImportInterface(CDataImportSource& source, CDataImportTarget& target);

    CImportMappingModel& Model() { return m_model; }
    const std::vector<CString>& GetConnections() const { return m_connections; }

    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    void OnSourceClick(int row);
    void OnTargetClick(int row);
    void OnConnectionClick(int row);
    void OnAdd();
    void OnRemove();
    void OnMapExact();

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;

private:
    wxListCtrl* ListOf(int id) const;
    void ShowLists();
    void ShowState();
    CDataImportSource& m_source;
    CDataImportTarget& m_target;
    CImportMappingModel m_model;
    std::vector<CString> m_connections;
};

// Page 4 (dialog 330).
class CDataImportProgress : public CCWizardPage
{
public:
    enum { IDD = 330, IDC_PROGRESS = 1248, IDC_DELETE_ALL = 1249 };
    CDataImportProgress(CDataImportSource& source, CDataImportTarget& target, CDataImportInterface& mapping,
                        const CString& dataFolder);

    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;
    // Runs the import; TRUE when it succeeded.
    BOOL RunImport();
    long GetRecordsWritten() const { return m_written; }

protected:
    bool BuildPage(wxWindow* parent) override;

private:
    CDataImportSource& m_source;
    CDataImportTarget& m_target;
    CDataImportInterface& m_mapping;
    CString m_strFolder;
    long m_written = 0;
};

class CDataImportWizard : public CCWizardSheet
{
public:
    // `dataFolder` is the web's table folder, ending in "/".
    CDataImportWizard(const char* caption, wxWindow* parent, UINT startPage, const CString& dataFolder);

    // Runs the wizard: IDCANCEL at once (without showing it) when there is no data source.
    int DoModal() override;

    CDataImportSource m_source;
    CDataImportTarget m_target;
    CDataImportInterface m_interface;
    CDataImportProgress m_progress;
};
