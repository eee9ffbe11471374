// The dbftool test tool: its commands over a table, checked through its own listing.

#include "DbfTestTables.h"
#include "tests/support/TestSupport.h"

namespace {

class DbfTool : public TwTest
{
protected:
    // Runs dbftool through the shell, so args may hold redirections, and joins stderr to the
    // returned text. A wrong exit code fails the test, but the output still comes back.
    std::string Tool(const std::string& args, int expected = 0)
    {
        std::string out;
        int rc = RunCommand(std::string(BuiltProgram("dbftool").c_str()) + " " + args + " 2>&1", &out);
        EXPECT_EQ(rc, expected) << args << "\n" << out;
        return out;
    }
};

TEST_F(DbfTool, CreateAppendListDeletePackZapInfo)
{
    std::string table = std::string(TempDir().str()) + "tool";
    Tool("create " + table + " ID:N:4 NAME:C:10 PRICE:N:8:2 DAY:D:8 OK:L:1 NOTE:M:10");
    CString csv =
        WriteTempFile("rows.csv", "1,Ann,2.5,20240101,T,hello\n2,\"Bo, \"\"B\"\"\",,,F,\"two\nlines\"\n3,Cy,7,,,\n");
    Tool("append " + table + " < " + std::string(csv.str()));
    EXPECT_EQ(Tool("list " + table), " ,1,Ann,2.5,20240101,T,hello\n"
                                     " ,2,\"Bo, \"\"B\"\"\",,,F,\"two\nlines\"\n"
                                     " ,3,Cy,7,,,\n");
    Tool("delete " + table + " 2");
    // The first row with its newline takes 29 characters, so the 30th is record 2's mark, now "*"
    // for deleted.
    EXPECT_EQ(Tool("list " + table).substr(0, 30), " ,1,Ann,2.5,20240101,T,hello\n*");
    Tool("pack " + table);
    EXPECT_EQ(Tool("list " + table), " ,1,Ann,2.5,20240101,T,hello\n ,3,Cy,7,,,\n");
    // The pack made Cy record 2, so zapping 1 to 1 removes only Ann.
    Tool("zap " + table + " 1 1");
    EXPECT_EQ(Tool("list " + table), " ,3,Cy,7,,,\n");
    std::string info = Tool("info " + table);
    // Header: 32 bytes, 32 for each of 6 fields and 1 end byte make 225. Record: the mark byte
    // plus 4+10+8+8+1+10 makes 42.
    EXPECT_NE(info.find("version 0xF5\nrecords 1\nheader 225\nrecord 42\nflags 0x00\ncodepage 0x03\n"),
              std::string::npos)
        << info;
    EXPECT_NE(info.find("field PRICE N 8 2\n"), std::string::npos);
    Tool("delete " + table + " 9", 1);
    Tool("list " + table + "-missing", 1);
}

} // namespace
