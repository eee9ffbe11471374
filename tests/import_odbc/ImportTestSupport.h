#pragma once
// Tests of the data import talk to a SQLite database through unixODBC and the SQLite driver,
// with a data-source file of their own: ODBCSYSINI and ODBCINI point into the test's folder, so
// the machine's own data sources never take part. The driver manager keeps the folder it first
// read for the rest of the process, so the folder is one per test program (removed at its end)
// and each test rewrites the files in it.

#include <cstdlib>
#include <string>

#include "tests/support/TestSupport.h"
#include "platform/core/File.h"
#include "tests/dictionary/DictionaryTestSupport.h"

class ImportOdbcTest : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        SaveEnv("ODBCSYSINI", m_oldSys, m_hadSys);
        SaveEnv("ODBCINI", m_oldUser, m_hadUser);
        m_odbcFolder = OdbcFolder();
        WriteWholeFile(m_odbcFolder + "odbcinst.ini", "[SQLite3]\nDescription=SQLite3 ODBC Driver\n"
                                                      "Driver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n");
        WriteWholeFile(m_odbcFolder + "odbc.ini", "");
        setenv("ODBCSYSINI", m_odbcFolder.c_str(), 1);
        setenv("ODBCINI", (m_odbcFolder + "odbc.ini").c_str(), 1);
    }
    void TearDown() override
    {
        RestoreEnv("ODBCSYSINI", m_oldSys, m_hadSys);
        RestoreEnv("ODBCINI", m_oldUser, m_hadUser);
        TwTest::TearDown();
    }

    // A SQLite database below the test folder, made by python3's sqlite3 from a script (UTF-8).
    CString MakeDatabase(const char* name, const std::string& sql)
    {
        CString path = TempDir() + name;
        CString script = WriteTempFile(CString(name) + ".sql", sql);
        std::string out;
        int rc = RunCommand("/usr/bin/python3 -c \"import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); "
                            "c.executescript(open(sys.argv[2],encoding='utf-8').read()); c.commit()\" '" +
                                path.str() + "' '" + script.str() + "' 2>&1",
                            &out);
        EXPECT_EQ(rc, 0) << out;
        return path;
    }

    // Registers a data source on a database; the data sources stay in the order added.
    void AddDataSource(const char* name, const CString& database)
    {
        m_sources += "[" + std::string(name) +
                     "]\nDriver=SQLite3\nDescription=SQLite3 ODBC Driver\nDatabase=" + database.str() + "\n\n";
        WriteWholeFile(m_odbcFolder + "odbc.ini", m_sources);
    }

    // A connect string without a data source.
    static CString DriverConnect(const CString& database) { return "DRIVER=SQLite3;Database=" + database; }

private:
    static CString OdbcFolder()
    {
        static const CString folder = [] {
            char pattern[] = "/tmp/tw-import-odbc-XXXXXX";
            const char* made = mkdtemp(pattern);
            CString path = CString(made ? made : "/tmp") + "/";
            static CString removeAtExit;
            removeAtExit = path;
            std::atexit([] { std::system(("rm -rf '" + removeAtExit.str() + "'").c_str()); });
            return path;
        }();
        return folder;
    }
    static void SaveEnv(const char* name, std::string& value, bool& had)
    {
        const char* old = std::getenv(name);
        had = old != nullptr;
        value = old ? old : "";
    }
    static void RestoreEnv(const char* name, const std::string& value, bool had)
    {
        if (had)
            setenv(name, value.c_str(), 1);
        else
            unsetenv(name);
    }

    CString m_odbcFolder;
    std::string m_sources;
    std::string m_oldSys, m_oldUser;
    bool m_hadSys = false, m_hadUser = false;
};
