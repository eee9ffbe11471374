#pragma once
// What the data-import wizard's pages decide, without a window: the source page's data sources
// and tables, the target page's web tables, and the mapping page's three lists (source columns,
// target fields, connections "SOURCE <==> TARGET") with its Add, Remove and Map Exact Fields.

#include <memory>
#include <vector>

#include "data/ImportCatalog.h"
#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"

// One listed column: name, type description and width.
struct CImportColumn
{
    CString name;
    CString type;
    int width = 0;
};

// The first page (and the "Select table" dialog): a data source and one of its tables.
class CImportSourceModel
{
public:
    // The data sources the driver manager knows; the first is chosen (and its tables listed).
    // False when there is none.
    bool FillDataSources();
    // Lists the tables of a data source and chooses the first. False when no source is chosen.
    bool SelectDataSource(const CString& name);
    void SelectTable(const CString& name) { m_table = name; }
    bool CanGoOn() const { return !m_dataSource.IsEmpty() && !m_table.IsEmpty(); }
    // A connection string the user typed ("Driver=SQLite3;Database=/home/me/shop.sqlite"): when
    // the driver manager connects with it, it becomes the chosen source (added to the list) and
    // its tables are listed; otherwise false with the driver's reason in `error`.
    bool UseConnection(const CString& connect, CString& error);
    // The connection string with which one of the installed `drivers` opens the database file
    // `path` and lists at least one table of it; empty when none does.
    static CString ConnectionForDatabaseFile(const CString& path, const std::vector<CString>& drivers);

    const std::vector<CString>& DataSources() const { return m_dataSources; }
    const std::vector<CString>& Tables() const { return m_tables; }
    const CString& GetDataSourceName() const { return m_dataSource; }
    const CString& GetTableName() const { return m_table; }
    const CString& GetTableQualifier() const { return m_qualifier; }
    const CString& GetConnect() const { return m_connect; }
    CString GetDescription() const { return m_sources ? m_sources->GetDescription(m_dataSource) : CString(); }
    // The connection to the chosen data source (null when it did not open).
    CDatabase* GetDatabase() const { return m_database.get(); }

private:
    std::unique_ptr<CDataSourceList> m_sources;
    std::vector<CString> m_dataSources;
    std::vector<CString> m_tables;
    CString m_dataSource, m_table, m_qualifier, m_connect;
    std::unique_ptr<CDatabase> m_database;
};

// The second page: the web's tables.
class CImportTargetModel
{
public:
    // `dataFolder` is the web's table folder, ending in "/".
    explicit CImportTargetModel(const CString& dataFolder) : m_strFolder(dataFolder) {}
    // Lists the data tables; "No database files found in %s" when the folder has no table file
    // at all (the result tells it). The first is chosen.
    CUserResult Fill();
    void SelectTable(const CString& name) { m_table = name; }

    const std::vector<CString>& Tables() const { return m_tables; }
    const CString& GetTableName() const { return m_table; }
    const CString& GetFolder() const { return m_strFolder; }
    // The name the web's own data source has: the web folder's name followed by "Web".
    CString GetDataSourceName() const;

private:
    CString m_strFolder;
    std::vector<CString> m_tables;
    CString m_table;
};

// The third page: which source column goes to which target field.
class CImportMappingModel
{
public:
    // Reloads what the choices of the first two pages changed (all lists the first time). A
    // reloaded list empties the connections.
    // A source column longer than a field is cut only as `requests` decide.
    void Refresh(const CImportSourceModel& source, const CImportTargetModel& target, CUserRequests& requests);

    const std::vector<CImportColumn>& SourceColumns() const { return m_source; }
    const std::vector<CImportColumn>& TargetFields() const { return m_target; }
    const std::vector<CString>& Connections() const { return m_connections; }

    // Selections by row (-1: none).
    void SelectSource(int row);
    void SelectTarget(int row);
    void SelectConnection(int row);
    const CString& PendingText() const { return m_pending; }
    bool CanAdd() const { return m_canAdd; }
    bool CanRemove() const { return m_canRemove; }

    void Add();
    void Remove();
    void MapExactFields();
    // Back only without a connection, Back and Next with one (wizard flags).
    unsigned WizardButtons() const { return m_connections.empty() ? 1u : 3u; }

    // A SQL type's description on this page.
    static CString TypeOfLetter(char letter);

private:
    bool LoadSource(const CImportSourceModel& source, CUserRequests& requests);
    void LoadTarget(const CImportTargetModel& target);
    void ClearSelection();
    void Recompose();

    std::vector<CImportColumn> m_source;
    std::vector<CImportColumn> m_target;
    std::vector<CImportColumn> m_allTargets;
    std::vector<CString> m_connections;
    CString m_pending;
    CString m_sourceName, m_targetName, m_previousSource, m_previousTarget;
    int m_targetRow = -1;
    int m_connectionRow = -1;
    bool m_canAdd = false;
    bool m_canRemove = false;
    bool m_loaded = false;
    CString m_keys[5];
};
