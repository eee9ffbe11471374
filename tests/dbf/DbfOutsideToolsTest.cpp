// Outside readers agree with the engine: python3-dbfread and libdbd-xbase-perl's dbf_dump read the
// tables and memos it writes with the same values, and it reads tables written by python3-dbf.

#include "DbfTestTables.h"
#include "platform/core/ActiveCodePage.h"
#include "platform/core/File.h"
#include "tests/support/TestSupport.h"

namespace {

// Compares the engine's table files with what independent dBASE tools make of them, in both
// directions. WriteSample supplies one table that two different readers print, and their output is
// matched as exact text; other tests let Python write a table and read it through the engine. The
// two sides share nothing but files in the temporary folder, so a table is closed, or its files
// copied, before an outside program reads it. Some tests also switch the active code page, which
// has to be put back.
class DbfOutsideTools : public TwTest
{
protected:
    // A failed ASSERT can leave a test while another code page is active, so the reset belongs
    // here and not only in the test body.
    void TearDown() override
    {
        SetActiveCodePage(PageCharset::Windows1252);
        TwTest::TearDown();
    }
    std::string Python(const std::string& script) { return PythonOutput(TempDir(), script); }

    // A table with every type the engine writes; record 3 deleted.
    CString WriteSample()
    {
        Code4 code;
        CString path = TempDir() + "sample.dbf";
        Data4* t = CreateTable(code, path,
                               {{"NAME", 'C', 12, 0},
                                {"QTY", 'N', 5, 0},
                                {"PRICE", 'N', 9, 2},
                                {"RATE", 'F', 8, 3},
                                {"BORN", 'D', 8, 0},
                                {"OK", 'L', 1, 0},
                                {"NOTE", 'M', 10, 0}});
        // An ASSERT can't be used here, because it returns without a value and this function
        // returns the path.
        EXPECT_NE(t, nullptr);
        // PRICE and RATE stay empty in the row and are set as doubles further down.
        AppendRow(t, {"Caf\xe9", "12", "", "", "19991231", "T", "short memo"});
        AppendRow(t, {"Bob, Jr.", "-3", "", "", "", "F", std::string(300, 'm') + "\r\nend"});
        AppendRow(t, {"gone", "1", "", "", "", "", "deleted memo"});
        AppendRow(t, {"", "", "", "", "", "", ""});
        TableGo(t, 1);
        // PRICE keeps two decimals, so 1234.567 is stored as 1234.57, while -0.125 fits RATE's
        // three decimals exactly.
        TableField(t, 3)->assignDouble(1234.567);
        TableField(t, 4)->assignDouble(-0.125);
        // Leaving record 1 writes its two new numbers back; the delete mark on record 3 is then
        // stored at the latest by the close.
        TableGo(t, 3);
        TableDelete(t);
        TableClose(t);
        return path;
    }
};

TEST_F(DbfOutsideTools, DbfreadReadsOurTablesWithTheSameValues)
{
    CString path = WriteSample();
    std::string out = Python("import dbfread\n"
                             "t = dbfread.DBF('" +
                             std::string(path.str()) +
                             "', encoding='cp1252')\n"
                             "for r in t:\n"
                             "    print('|'.join(repr(v) for v in r.values()))\n"
                             "print('deleted', [r['NAME'] for r in t.deleted])\n");
    // A plain loop in dbfread passes over deleted records, so "gone" appears only in the last
    // line. Empty character fields come back as '', other empty fields as None, and repr shows the
    // memo's line break as escapes.
    EXPECT_EQ(out, "'Café'|12|1234.57|-0.125|datetime.date(1999, 12, 31)|True|'short memo'\n"
                   "'Bob, Jr.'|-3|None|None|None|False|'" +
                       std::string(300, 'm') +
                       "\\r\\nend'\n"
                       "''|None|None|None|None|None|None\n"
                       "deleted ['gone']\n");
}

TEST_F(DbfOutsideTools, TablesDeclareTheCodePageOfTheirTextForDbfread)
{
    // A table takes the web's code page and says so in its language byte: dbfread, told nothing,
    // reads the letters as they were typed. A web of Windows-1252 writes the byte it always wrote.
    const struct
    {
        PageCharset codePage;
        const char* name;  // in the code page
        const char* typed; // UTF-8, as dbfread gives it back
        int languageByte;
    } cases[] = {
        {PageCharset::Windows1253, "\xca\xfc\xea\xea\xe9\xed\xe1",
         "\xce\x9a\xcf\x8c\xce\xba\xce\xba\xce\xb9\xce\xbd\xce\xb1", 0xCB},
        {PageCharset::Windows1251, "\xd0\xee\xe7\xfb", "\xd0\xa0\xd0\xbe\xd0\xb7\xd1\x8b", 0xC9},
        {PageCharset::Windows1250, "\xa3\xf3\x64\x9f", "\xc5\x81\xc3\xb3\x64\xc5\xba", 0xC8},
        {PageCharset::Windows1252, "Caf\xe9", "Caf\xc3\xa9", 0x03},
    };
    for (const auto& c : cases) {
        SetActiveCodePage(c.codePage);
        // The code page number goes into the name so that each case has a file of its own.
        const CString path = TempDir() + "cp" + CString(std::to_string(CodePageNumber(c.codePage))) + ".dbf";
        {
            Code4 code;
            Data4* t = CreateTable(code, path, {{"NAME", 'C', 20, 0}, {"NOTE", 'M', 10, 0}});
            ASSERT_NE(t, nullptr);
            AppendRow(t, {c.name, std::string(c.name) + " memo"});
            TableClose(t);
        }
        // The other page is needed only while the table is created and filled; from here on the
        // file itself must say how its text is encoded.
        SetActiveCodePage(PageCharset::Windows1252);
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(path, bytes));
        // The language byte sits at offset 29 of the header, so a shorter file must stop the test
        // before the index is used.
        ASSERT_GT(bytes.size(), 29u);
        // Where char is signed, 0xCB would read as -53 and never equal 203, hence the cast.
        EXPECT_EQ(static_cast<unsigned char>(bytes[29]), c.languageByte) << CodePageNumber(c.codePage);
        // No encoding is passed, unlike in the sample test, so dbfread has to choose it from the
        // language byte.
        const std::string out = Python("import dbfread\n"
                                       "t = dbfread.DBF('" +
                                       std::string(path.str()) +
                                       "')\n"
                                       "for r in t:\n"
                                       "    print(r['NAME'] + '|' + r['NOTE'])\n");
        // Name and memo are both checked because the memo text lies in a separate file but must be
        // decoded with the same page.
        EXPECT_EQ(out, std::string(c.typed) + "|" + c.typed + " memo\n") << CodePageNumber(c.codePage);
    }
}

TEST_F(DbfOutsideTools, DbfDumpAgrees)
{
    CString path = WriteSample();
    std::string out;
    // The separator is quoted because the shell would otherwise take it as a pipe.
    ASSERT_EQ(RunCommand("dbf_dump --fs '|' " + std::string(path.str()), &out), 0);
    // dbf_dump gives stored bytes without decoding: the é stays one byte, the date stays eight
    // digits and the memo's line break is real. Logicals print as 1 and 0, the deleted record is
    // left out, and the empty one shows as six separators between seven fields.
    EXPECT_EQ(out, "Caf\xe9|12|1234.57|-0.125|19991231|1|short memo\n"
                   "Bob, Jr.|-3||||0|" +
                       std::string(300, 'm') +
                       "\r\nend\n"
                       "||||||\n");
}

TEST_F(DbfOutsideTools, ReadsTablesWrittenByPythonDbf)
{
    CString path = TempDir() + "pywritten.dbf";
    // The doubled backslashes leave the escapes for Python to interpret, so the name reaches the
    // table as é and is stored in cp1252. The third record sets only its name, which leaves the
    // other fields unset.
    Python("import dbf, datetime\n"
           "t = dbf.Table('" +
           std::string(path.str()) +
           "', 'name C(15); qty N(6,0); price N(8,2); rate F(10,3); "
           "born D; ok L; note M', dbf_type='fp', codepage='cp1252')\n"
           "t.open(dbf.READ_WRITE)\n"
           "t.append(('Ann\\xe9', 42, 19.99, -1.5, datetime.date(2001, 2, 3), True, 'a memo\\nline two'))\n"
           "t.append(('Bo', -7, 0, 0, None, False, ''))\n"
           "t.append({'name': 'Cy'})\n"
           "t.close()\n");
    Code4 code;
    Data4* t = TableOpen(code, path);
    ASSERT_NE(t, nullptr) << LibraryErrorText(code, code.errorCode).c_str();
    // Must stop the test on a wrong count, since rows is indexed up to 2 below.
    ASSERT_EQ(TableRecordCount(t), 3);
    std::vector<std::string> rows;
    for (int rc = TableTop(t); rc == 0; rc = TableSkip(t, 1)) {
        std::string row;
        for (int i = 1; i <= TableFieldCount(t); ++i) {
            Field4* f = TableField(t, i);
            if (i > 1) row += "|";
            // A memo field's own text in the record is only a reference into the memo file, so the
            // memo is fetched through Field4memo.
            row += FieldType(f) == 'M' ? Field4memo(*f).text() : Trimmed(FieldText(t, i));
        }
        rows.push_back(row);
    }
    EXPECT_EQ(rows[0], "Ann\xe9|42|19.99|-1.500|20010203|T|a memo\nline two");
    // Numbers are compared as the text stored in the record, so a zero shows its field's decimals:
    // 0.00 for price and 0.000 for rate. The missing date is blank.
    EXPECT_EQ(rows[1], "Bo|-7|0.00|0.000||F|");
    EXPECT_EQ(rows[2], "Cy|||||?|"); // python3-dbf writes an unknown logical as "?"
    // The loop ended past the last record, so the table has to return to record 1 before its
    // values are read.
    TableTop(t);
    EXPECT_DOUBLE_EQ(TableField(t, 4)->getDouble(), -1.5);
    EXPECT_TRUE(TableField(t, 6)->isTrue());

    // Our changes to it stay readable by dbfread.
    AppendRow(t, {"Dee", "5", "1.25", "2", "20200101", "T", "ours"});
    // Removing Bo from the middle makes the pack move later records, including the one just
    // appended, in a file that another program created.
    TableGo(t, 2);
    TableDelete(t);
    ASSERT_EQ(TablePack(t), 0);
    TableClose(t);
    std::string out = Python("import dbfread\n"
                             "for r in dbfread.DBF('" +
                             std::string(path.str()) +
                             "', encoding='cp1252'):\n"
                             "    print(r['NAME'], r['QTY'], r['NOTE'])\n");
    // The printed memo contains a real line break, so Ann's record takes two lines of the output.
    EXPECT_EQ(out, "Anné 42 a memo\nline two\nCy None None\nDee 5 ours\n");
}

TEST_F(DbfOutsideTools, ReadsVisualFoxProTablesAsFarAsTheirTypesAllow)
{
    CString path = TempDir() + "vfp.dbf";
    Python("import dbf\n"
           "t = dbf.Table('" +
           std::string(path.str()) +
           "', 'name C(10); cnt I; note M; price N(8,2)', dbf_type='vfp', codepage='cp1252')\n"
           "t.open(dbf.READ_WRITE)\n"
           "t.append(('Ann', 7, 'vfp memo', 1.5))\n"
           "t.append(('Bo', -2, '', 0))\n"
           "t.close()\n");
    Code4 code;
    Data4* t = TableOpen(code, path);
    ASSERT_NE(t, nullptr) << LibraryErrorText(code, code.errorCode).c_str();
    // 0x30 is the version byte of Visual FoxPro tables, which confirms that the file really is of
    // that kind.
    EXPECT_EQ(t->header().version, 0x30);
    TableTop(t);
    EXPECT_EQ(Trimmed(FieldText(t, 1)), "Ann");
    // The length is given because a string built from the literal alone would end at the first
    // zero byte; 7 is stored low byte first.
    EXPECT_EQ(FieldText(t, 2), std::string("\x07\0\0\0", 4)); // an integer field reads as its raw bytes
    EXPECT_EQ(Field4memo(*TableField(t, 3)).text(), "vfp memo");
    // This field comes after the integer and the memo, so a wrong width for either would shift it
    // and spoil the value.
    EXPECT_DOUBLE_EQ(TableField(t, 4)->getDouble(), 1.5);
    TableSkip(t, 1);
    EXPECT_EQ(Field4memo(*TableField(t, 3)).text(), "");
    EXPECT_DOUBLE_EQ(TableField(t, 4)->getDouble(), 0.0);
}

TEST_F(DbfOutsideTools, TableStaysReadableWhenTheProgramStopsBeforeAFlush)
{
    // The files as a crash would leave them: records appended and changed, the flush (date, index)
    // not yet done. Every append counts its record in the header before it returns (another
    // program appends after it from then on), so outside readers see every record, in a
    // well-formed file.
    Code4 code;
    CString path = TempDir() + "crash.dbf";
    Data4* t = CreateTable(code, path, {{"NAME", 'C', 8, 0}, {"NOTE", 'M', 10, 0}});
    ASSERT_NE(t, nullptr);
    AppendRow(t, {"kept", "flushed memo"});
    ASSERT_EQ(TableFlush(t), 0);
    AppendRow(t, {"pending", "pending memo"});
    // Changes a record that has already been flushed; the go to record 2 then writes it back
    // without another flush.
    TableGo(t, 1);
    TableField(t, 1)->assign("changed");
    TableGo(t, 2);
    // The copies are taken while the table is still open, so they hold only what has reached the
    // files by now. Both share a base name because readers find the memo file by the table's name.
    ASSERT_TRUE(WriteWholeFile(TempDir() + "copy.dbf", FileBytes(path)));
    ASSERT_TRUE(WriteWholeFile(TempDir() + "copy.fpt", FileBytes(TempDir() + "crash.fpt")));
    // dbfread reads up to the end-of-file mark that every append writes; dbf_dump trusts the
    // header's count. Both read the same well-formed table.
    std::string out = Python("import dbfread\n"
                             "for r in dbfread.DBF('" +
                             std::string((TempDir() + "copy.dbf").str()) +
                             "'):\n"
                             "    print(r['NAME'], r['NOTE'])\n");
    EXPECT_EQ(out, "changed flushed memo\npending pending memo\n");
    // Error output is merged in, so even a warning about the file would break the exact comparison
    // below.
    ASSERT_EQ(RunCommand("dbf_dump " + std::string((TempDir() + "copy.dbf").str()) + " 2>&1", &out), 0) << out;
    EXPECT_EQ(out, "changed:flushed memo\npending:pending memo\n");
    // After a normal close the original must read just like the copy taken before it.
    TableClose(t);
    out = Python("import dbfread\n"
                 "for r in dbfread.DBF('" +
                 std::string(path.str()) +
                 "'):\n"
                 "    print(r['NAME'], r['NOTE'])\n");
    EXPECT_EQ(out, "changed flushed memo\npending pending memo\n");
}

} // namespace
