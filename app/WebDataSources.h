#pragma once
// Each web's data folder is registered as a data source so that the data side of the program
// can reach its dBase tables. No dBase ODBC driver exists here, so the sources live in a list
// of the program's own: the INI file "datasources.ini" in the user's configuration folder, laid
// out as an odbc.ini is:
//
//   [ODBC Data Sources]
//   MyShopWeb=Microsoft Visual FoxPro Driver
//   [MyShopWeb]
//   Driver=Microsoft Visual FoxPro Driver
//   Description=MyShopWeb
//   SourceType=DBF
//   SourceDB=/path/of/MyShop/db/
//
// The list of data sources (name -> folder) of the data side reads the same file.

#include <string>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/WinTypes.h"

// Requests of ConfigDataSource, numbered as the ODBC installer numbers them.
constexpr WORD ODBC_ADD_DSN = 1;
constexpr WORD ODBC_REMOVE_DSN = 3;

// The section that lists every source with its driver.
extern const char* const kDataSourcesSection;

// The file of the list (in the user's configuration folder).
CString DataSourceListPath();

// The installer call in the program's own list: `attributes` is a list of "KEY=value" strings,
// each ended by a NUL, the list ended by an empty string; "DSN" names the source. Adding writes
// (or rewrites) the source with the driver and every attribute, a "SourceDB" value losing a
// final ";"; removing deletes it. FALSE when the name is missing or not a valid source name,
// when a source to remove does not exist, or when the file cannot be written.
BOOL ConfigDataSource(WORD request, const char* driver, const char* attributes);

// The names of the listed sources, in the order of the file.
std::vector<CString> ListDataSourceNames();
// The folder ("SourceDB") of a listed source; empty when there is none.
CString GetDataSourceFolder(const CString& name);

// The data-source name of a web: the web folder's last component + "Web" (data folder
// "/opt/tradewyn/MyShop/db/" gives "MyShopWeb"). Empty for an empty data folder.
CString WebDataSourceName(const CString& dataFolder);
// The attribute list of a web's data source: DSN, Description, SourceType=DBF, SourceDB.
std::string WebDataSourceAttributes(const CString& name, const CString& dataFolder);
// The driver of the webs' data sources (string 305).
CString WebDataSourceDriver();

// Removes a web's data source (the data folder ends in "/"); on failure the result fails and
// tells string 61533.
CUserResult RemoveWebDataSource(const CString& dataFolder);
