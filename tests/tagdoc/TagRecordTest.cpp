/*
 * Checks the tag record classes and their lookup tables without parsing a document. The first
 * tests hold the name tables, the factory and the default field values to fixed numbers, so
 * renumbering an id or changing a default shows up here. The later ones cover ownership: a map
 * copies its areas deeply, and selects and applets delete what they hold. Those deletions are
 * counted through a global that the test resets before each scope.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tagdoc/TagRecord.h"

TEST(TagDocTable, NamesAndValueTables)
{
    EXPECT_STREQ(g_tagNames[0], "a");
    EXPECT_STREQ(g_tagNames[TAG_XSTYLEX], "XstyleX");
    EXPECT_STREQ(g_tagNames[TAG_XSCRIPTX], "XscriptX");
    EXPECT_STREQ(g_tagNames[TAG_COMMENT], "!");
    EXPECT_STREQ(g_tagNames[TAG_TEXTCHUNK], "textchunk");
    EXPECT_STREQ(g_tagNames[TAG_APPLET], "applet");
    EXPECT_STREQ(g_tagNames[72], "caption");
    EXPECT_EQ(g_tagNames[73], nullptr);
    // Every name finds its own id; the capitalised style and script names never come from a file.
    for (int id = 0; id < TAG_COUNT; ++id) {
        // The loop takes strlen of each entry, so no id below TAG_COUNT may have a null name.
        const char* name = g_tagNames[id];
        EXPECT_EQ(FindTagId(name, std::strlen(name)), id) << name;
    }
    // The lookup is case-sensitive: "XstyleX" finds its id in the loop above, the lower-case
    // spelling does not.
    EXPECT_EQ(FindTagId("xstylex", 7), TAG_UNKNOWN);
    EXPECT_EQ(FindTagId("style", 5), TAG_UNKNOWN);
    // Index 73 holds null in the table, but TagNameOf turns it into an empty string that callers
    // can append to other text.
    EXPECT_STREQ(TagNameOf(73), "");
    EXPECT_STREQ(g_inputTypes[10], "reset");
    EXPECT_EQ(g_inputTypes[11], nullptr);
    EXPECT_STREQ(g_areaShapes[3], "default");
    EXPECT_STREQ(g_listKinds[7], "I");
    EXPECT_STREQ(g_listKinds[8], "");
}

TEST(TagDocRecords, EveryClassReportsItsIdAndDefaults)
{
    // Starts at -1, below the table's first index, because the factory must make a record for that
    // id too.
    for (int id = -1; id < TAG_COUNT; ++id) {
        auto rec = MakeTagRecord(id, FALSE);
        // For these ids the factory returns null, so a caller has to test the result before using
        // it.
        const bool noClass = id == 4 || id == 32 || id == 33 || id == 34 || id == 39;
        if (noClass) {
            EXPECT_EQ(rec, nullptr) << id;
            continue;
        }
        ASSERT_NE(rec, nullptr) << id;
        EXPECT_EQ(rec->GetTagId(), id);
        EXPECT_EQ(rec->m_bEnd, 0);
        EXPECT_EQ(MakeTagRecord(id, TRUE)->m_bEnd, 1);
    }

    // A new record is not simply all zeros: table width starts at 100 percent, image and cell
    // widths at -1, and an applet's height at 0.
    CTagHr hr(FALSE);
    EXPECT_EQ(hr.m_bNoShade, 1);
    EXPECT_EQ(hr.m_nSize, 3);
    EXPECT_EQ(hr.m_nWidth, 100);
    EXPECT_EQ(hr.m_bWidthPercent, 1);
    CTagTable table(FALSE);
    EXPECT_EQ(table.m_nWidth, 100);
    EXPECT_EQ(table.m_bWidthPercent, 1);
    EXPECT_EQ(table.m_nBorder, -1);
    EXPECT_EQ(table.m_nCellSpacing, -1);
    EXPECT_EQ(table.m_nCellPadding, -1);
    EXPECT_EQ(CTagOl(FALSE).m_nKind, 3);
    EXPECT_EQ(CTagUl(FALSE).m_nKind, 0);
    EXPECT_EQ(CTagInput(FALSE).m_nType, 0);
    CTagImg img(FALSE);
    EXPECT_EQ(img.m_nWidth, -1);
    EXPECT_EQ(img.m_nVSpace, -1);
    EXPECT_EQ(img.m_bIsMap, 0);
    CTagTd td(FALSE);
    EXPECT_EQ(td.m_nRowSpan, -1);
    EXPECT_EQ(td.m_nWidth, -1);
    EXPECT_EQ(CTagApplet(FALSE).m_nHeight, 0);
    EXPECT_EQ(CMapArea(FALSE).m_nShape, 0);
    EXPECT_EQ(CTagForm(FALSE).m_nMethod, -1);
}

TEST(TagDocRecords, HeaderFlagDecidesCellId)
{
    CTagTh th(FALSE);
    CTagTd td(FALSE);
    CTagTr tr(FALSE);
    EXPECT_EQ(th.GetTagId(), TAG_TH);
    EXPECT_EQ(td.GetTagId(), TAG_TD);
    EXPECT_EQ(tr.GetTagId(), TAG_TR);
    // The id is worked out from the flag at each call, so the same object changes from TAG_TD to
    // TAG_TH.
    td.m_bHeader = 1;
    EXPECT_EQ(td.GetTagId(), TAG_TH);
}

namespace {

std::unique_ptr<CMapArea> Area(int shape, const char* href)
{
    auto a = std::make_unique<CMapArea>(FALSE);
    a->m_nShape = shape;
    a->m_strHref = href;
    return a;
}

int g_destroyed = 0;

// Records that count their destruction, to see what their owners delete.
class CCountedOption : public CTagOption
{
public:
    CCountedOption() : CTagOption(FALSE) {}
    ~CCountedOption() override { ++g_destroyed; }
};

class CCountedParam : public CTagParam
{
public:
    CCountedParam() : CTagParam(FALSE) {}
    ~CCountedParam() override { ++g_destroyed; }
};

} // namespace

TEST(TagDocRecords, MapKeepsDefaultAreasFirstAndCopiesDeeply)
{
    // Made as an end record on purpose, so that the copy's cleared m_bEnd below proves something.
    CTagMap map(TRUE);
    map.m_strName = "nav";
    map.AddArea(Area(0, "rect.htm"));
    map.AddArea(Area(3, "default1.htm"));
    map.AddArea(Area(2, "poly.htm"));
    // Shape 3 goes to the front, other shapes to the back: rect; default1, rect; default1, rect,
    // poly; default2, default1, rect, poly.
    map.AddArea(Area(3, "default2.htm"));
    ASSERT_EQ(map.m_arAreas.size(), 4u);
    EXPECT_EQ(map.m_arAreas[0]->GetHref(), "default2.htm");
    EXPECT_EQ(map.m_arAreas[1]->GetHref(), "default1.htm");
    EXPECT_EQ(map.m_arAreas[2]->GetHref(), "rect.htm");
    EXPECT_EQ(map.m_arAreas[3]->GetHref(), "poly.htm");

    const CTagMap copy(map);
    EXPECT_EQ(copy.m_bEnd, 0); // a copy is always a start record
    EXPECT_EQ(copy.m_strName, "nav");
    // The copy adds the areas again in list order, so its default areas are the other way round.
    ASSERT_EQ(copy.m_arAreas.size(), 4u);
    // from[i] is the source index of the copy's area i. Adding default2 and then default1 at the
    // front swaps indexes 0 and 1.
    const size_t from[] = {1, 0, 2, 3};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NE(copy.m_arAreas[i].get(), map.m_arAreas[from[i]].get());
        EXPECT_EQ(copy.m_arAreas[i]->GetHref(), map.m_arAreas[from[i]]->GetHref());
        EXPECT_EQ(copy.m_arAreas[i]->GetShape(), map.m_arAreas[from[i]]->GetShape());
    }
    map.m_arAreas[2]->m_strHref = "changed.htm";
    EXPECT_EQ(copy.m_arAreas[2]->GetHref(), "rect.htm");
}

TEST(TagDocRecords, SelectAndAppletDeleteWhatTheyHold)
{
    g_destroyed = 0;
    {
        // The inner scope ends the owner's life before the counter is read.
        CTagSelect select(FALSE);
        for (int i = 0; i < 3; ++i)
            select.m_arOptions.push_back(std::make_unique<CCountedOption>());
    }
    EXPECT_EQ(g_destroyed, 3);

    g_destroyed = 0;
    {
        auto outer = std::make_unique<CTagApplet>(FALSE);
        outer->m_arParams.push_back(std::make_unique<CCountedParam>());
        auto inner = std::make_unique<CTagApplet>(FALSE);
        inner->m_arParams.push_back(std::make_unique<CCountedParam>());
        inner->m_arParams.push_back(std::make_unique<CCountedParam>());
        // The inner applet is filled before the move, which leaves the pointer null. Only the
        // parameters count: one outer plus two inner.
        outer->m_arParams.push_back(std::move(inner));
    }
    EXPECT_EQ(g_destroyed, 3);

    // Deeply nested applets (a file can nest them without limit) are released without recursion.
    auto top = std::make_unique<CTagApplet>(FALSE);
    CTagApplet* at = top.get();
    for (int i = 0; i < 50000; ++i) {
        auto next = std::make_unique<CTagApplet>(FALSE);
        // The plain pointer is taken before ownership moves into the parent, so the chain can be
        // extended from its newest end.
        CTagApplet* raw = next.get();
        at->m_arParams.push_back(std::move(next));
        at = raw;
    }
    top.reset();
}
