// Folding the edited field list into the dictionary rows before a commit: statuses, removed
// fields, and the order of fields with their option rows.

#include "tests/tabledesign/TableDesignTestSupport.h"

namespace {

// Checks how an edited field list is folded back into the dictionary rows. Each test lets a design
// list the rows of m_rows, edits the list and some statuses by hand as the dialog's commands
// would, and calls ApplyRowStatuses, followed by ApplyFieldOrder where changed or moved fields are
// tested. The list holds copies, so an edit there reaches m_rows only through these calls. Rows
// turns the outcome into strings for a single comparison.
class TableDesignRows : public TwTest
{
protected:
    void Add(std::vector<CString> texts) { m_rows.push_back(std::make_unique<CDataDictionaryRow>(texts)); }

    std::vector<std::string> Rows() const
    {
        std::vector<std::string> out;
        // Starts behind the header row. Each string reads name/internal/status/length, so an
        // option row, which has no length, ends in a slash.
        for (size_t i = 1; i < m_rows.size(); ++i)
            out.push_back(std::string((*m_rows[i])[DD_NAME].str()) + "/" + (*m_rows[i])[DD_INTERNAL].str() + "/" +
                          (*m_rows[i])[DD_FIELDSTATUS].str() + "/" + (*m_rows[i])[DD_LENGTH].str());
        return out;
    }

    CDataDictionaryRowArray m_rows;
};

TEST_F(TableDesignRows, ChangedRowsFindTheirListRowAfterARemoval)
{
    m_rows.push_back(CDataDictionaryRow::MakeHeaderRow());
    Add(RowTexts({"A", "Text", "5"}, "Read", "1"));
    Add(RowTexts({"B", "Text", "5"}, "Read", "2"));
    Add(RowTexts({"C", "Text", "5"}, "Read", "3"));
    Add(RowTexts({"D", "Text", "5"}, "NEW", "0"));
    ScriptedRequests requests;
    CTableDesign design("", CTableDesign::kModifyExisting, requests);
    design.UseSuppliedRows(&m_rows, nullptr, 1);

    // B removed; C and D changed in the list without being moved.
    design.List().erase(design.List().begin() + 1);
    (*m_rows[2])[DD_FIELDSTATUS] = "MarkedAsDeleted";
    // With B out of the list, C is list row 1 while its own row is still m_rows[3]. Matching by
    // position would give C the length 7 of D.
    design.List()[1][DD_LENGTH] = "9";
    design.List()[1][DD_FIELDSTATUS] = "Modify";
    (*m_rows[3])[DD_FIELDSTATUS] = "Modify";
    design.List()[2][DD_LENGTH] = "7";

    design.ApplyRowStatuses();
    design.ApplyFieldOrder();
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"A/User/Read/5", "B/User/Delete/5", "C/User/Modify/9", "D/User/NEW/7"}));
}

TEST_F(TableDesignRows, FieldsAddedAndRemovedAgainLeaveNoRow)
{
    m_rows.push_back(CDataDictionaryRow::MakeHeaderRow());
    Add(RowTexts({"A", "Text", "5"}, "Read", "1"));
    Add(RowTexts({"TEMP", "Text", "5"}, "NewMarkedAsDeleted", "0"));
    Add(RowTexts({"B", "Text", "5"}, "Read", "2"));
    Add(RowTexts({"TEMP2", "Text", "5"}, "NewMarkedAsDeleted", "0"));
    ScriptedRequests requests;
    CTableDesign design("", CTableDesign::kModifyExisting, requests);
    design.UseSuppliedRows(&m_rows, nullptr, 1);
    // Erased from the back, so that TEMP is still at index 1 for the second erase.
    design.List().erase(design.List().begin() + 3);
    design.List().erase(design.List().begin() + 1);
    design.ApplyRowStatuses();
    // These fields never reached the stored table, so their rows vanish. A removed stored field
    // keeps its row with the status Delete, as B does in the test above.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A/User/Read/5", "B/User/Read/5"}));
}

TEST_F(TableDesignRows, MovedFieldsTakeTheirOptionsAlongAndOrphanOptionsGo)
{
    m_rows.push_back(CDataDictionaryRow::MakeHeaderRow());
    Add(RowTexts({"KIND", "Text", "4"}, "Read", "1"));
    Add(RowTexts({"KIND", "", "", "", "", "Option"}, "Read", "2"));
    Add(RowTexts({"KIND", "", "", "", "", "Option"}, "Read", "3"));
    Add(RowTexts({"OLD", "", "", "", "", "Option"}, "Read", "4"));
    Add(RowTexts({"COLOR", "Text", "6"}, "Read", "5"));
    ScriptedRequests requests;
    CTableDesign design("", CTableDesign::kModifyExisting, requests);
    design.UseSuppliedRows(&m_rows, nullptr, 1);
    // Option rows are kept out of the list at first, which leaves KIND and COLOR.
    ASSERT_EQ(design.List().size(), 2u);

    // Move Up on COLOR.
    std::swap(design.List()[0], design.List()[1]);
    for (int i = 0; i < 2; ++i) {
        design.List()[static_cast<size_t>(i)][DD_FIELDSTATUS] = "Modify";
        design.List()[static_cast<size_t>(i)][DD_NEWLOCATION] = i == 0 ? "0" : "1";
    }
    design.ApplyRowStatuses();
    design.ApplyFieldOrder();
    design.ListOptionRows();
    // Both options stand behind KIND at its new place, while the option of OLD, which has no
    // field, is gone.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"COLOR/User/Modify/6", "KIND/User/Modify/4", "KIND/Option/Read/",
                                                "KIND/Option/Read/"}));
    EXPECT_TRUE(design.OptionRows().empty());
    // ListOptionRows has put the two options behind the two fields in the list and emptied
    // OptionRows.
    ASSERT_EQ(design.List().size(), 4u);
    EXPECT_EQ(design.List()[2][DD_INTERNAL], CString("Option"));
}

} // namespace
