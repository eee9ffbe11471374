#pragma once
// A web folder with the store's tables, filled record by record.

#include <string>
#include <vector>

#include "data/SharedCode4.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/dbase/TableLibrary.h"
#include "store/StoreTableDefs.h"
#include "store/StoreTableText.h"
#include "tests/support/TestSupport.h"

inline bool CopyFileTo(const CString& from, const CString& to)
{
    std::string bytes;
    return ReadWholeFile(from, bytes) && WriteWholeFile(to, bytes);
}

class StoreWebTest : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        m_web = TempDir() + "web/";
    }
    const CString& Web() const { return m_web; }
    CString Db() const { return m_web + "db/"; }

    // Creates the table with its dictionary; a new category table comes with its root record,
    // which `withoutRecords` removes again.
    void Create(const char* file, bool withoutRecords = false)
    {
        CUserResult told;
        ASSERT_EQ(CreateStoreTable(Db(), file, told), 0) << file;
        ASSERT_TRUE(told.notices.empty()) << file;
        if (withoutRecords) {
            Data4* t = TableOpen(GetSharedCode4(), Db() + file);
            ASSERT_NE(t, nullptr);
            TableZap(t, 1, 1000000000L);
            TableClose(t);
        }
    }

    // Appends records; values in field order.
    void Append(const char* file, const std::vector<std::vector<std::string>>& records)
    {
        Data4* t = TableOpen(GetSharedCode4(), Db() + file);
        ASSERT_NE(t, nullptr) << file;
        for (const auto& values : records) {
            TableAppendStart(t, 0);
            TableBlank(t);
            for (size_t i = 0; i < values.size(); ++i) {
                Field4* f = TableField(t, static_cast<int>(i) + 1);
                if (values[i].empty()) continue;
                if (FieldType(f) == 'M')
                    Field4memo(*f).assign(values[i]);
                else
                    f->assign(values[i]);
            }
            ASSERT_EQ(TableAppend(t), 0);
        }
        TableClose(t);
    }

    // Field `number` of every record (deleted ones marked with a leading "*"), trimmed.
    std::vector<std::string> Column(const char* file, int number)
    {
        std::vector<std::string> out;
        Data4* t = TableOpen(GetSharedCode4(), Db() + file);
        EXPECT_NE(t, nullptr) << file;
        if (!t) return out;
        for (int rc = TableTop(t); rc == 0 && !TableEof(t); rc = TableSkip(t, 1))
            out.push_back(std::string(TableIsDeleted(t) ? "*" : "") + FieldTextTrimmed(TableField(t, number)).str());
        TableClose(t);
        return out;
    }

    long Count(const char* file)
    {
        Data4* t = TableOpen(GetSharedCode4(), Db() + file);
        EXPECT_NE(t, nullptr) << file;
        if (!t) return -1;
        long n = TableRecordCount(t);
        TableClose(t);
        return n;
    }

    // Every record of the table in Db() as the list of its values, one a line, read by an
    // outside reader (text as Windows-1252).
    std::string Dump(const char* file)
    {
        return Python("import dbfread\n"
                      "for r in dbfread.DBF('" +
                      std::string((Db() + file).str()) +
                      "', encoding='cp1252'):\n"
                      "    print(list(r.values()))\n");
    }

    // Runs a script with Debian's interpreter (where python3-dbfread lives).
    std::string Python(const std::string& script)
    {
        CString file = TempDir() + "script.py";
        WriteWholeFile(file, script);
        std::string out;
        int rc = RunCommand("/usr/bin/python3 " + std::string(file.str()) + " 2>&1", &out);
        EXPECT_EQ(rc, 0) << out;
        return out;
    }

private:
    CString m_web;
};
