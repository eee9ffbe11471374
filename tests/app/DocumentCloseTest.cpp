/*
 * Runs PrepareDocumentClose against a fake designer that records each style sheet application
 * instead of doing it. Each table row sets the two dirty flags and whether the program is closing,
 * then compares the number of applications and the pending flag left behind. A null designer must
 * simply be accepted.
 */
#include <vector>

#include "app/DocumentClose.h"
#include "tests/support/TestSupport.h"

namespace {

class FakeDesigner : public ISiteDesignerClose
{
public:
    bool IsTreeModified() const override { return modified; }
    bool IsApplyPending() const override { return pending; }
    void ClearApplyPending() override { pending = false; }
    void ApplyStyleSheet(BOOL allPages, BOOL force) override
    {
        applies.push_back({allPages, force});
        // Only the tree flag is reset here. The pending flag can go down only through
        // ClearApplyPending, so a row that expects it false after starting true proves that
        // PrepareDocumentClose made that call.
        modified = false;
    }
    bool modified = false;
    bool pending = false;
    std::vector<std::pair<BOOL, BOOL>> applies;
};

} // namespace

TEST(AppDocumentClose, DesignerRegeneratesOnceWhenChangedAndNeverWhileTheProgramCloses)
{
    const struct
    {
        const char* name;
        bool modified, pending, programClosing;
        int applies;
        bool pendingAfter;
    } cases[] = {
        {"unchanged", false, false, false, 0, false},
        {"changed tree", true, false, false, 1, false},
        {"pending apply", false, true, false, 1, false},
        {"both", true, true, false, 1, false},
        {"changed while the program closes", true, false, true, 0, false},
        {"pending while the program closes", false, true, true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesigner d;
        d.modified = c.modified;
        d.pending = c.pending;
        PrepareDocumentClose(&d, c.programClosing);
        // An assertion, because the lines below index applies[0].
        ASSERT_EQ(static_cast<int>(d.applies.size()), c.applies);
        if (c.applies) {
            EXPECT_EQ(d.applies[0].first, TRUE);   // all pages
            EXPECT_EQ(d.applies[0].second, FALSE); // not forced
        }
        EXPECT_EQ(d.pending, c.pendingAfter);
    }
    // Another view (not the designer) needs nothing.
    PrepareDocumentClose(nullptr, false);
}
