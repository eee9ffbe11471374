// The shapes the window-free logic speaks in: a step's result with its notices, typed decisions
// and who answers them, and how the window layer shows them.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "tests/support/TestSupport.h"

namespace {

enum class Colour { Red, Green, Blue };
struct CColourRequest : CUserDecision<CColourRequest, Colour>
{
    explicit CColourRequest(const CString& what) : CUserDecision(Colour::Red), thing(what) {}
    CString thing;
};
enum class Go { Yes, No };
struct CGoRequest : CUserDecision<CGoRequest, Go>
{
    CGoRequest() : CUserDecision(Go::No) {}
};

TEST(PlatformUserPrompt, ResultsKeepTheirNoticesInOrderAndTheirFailure)
{
    CUserResult outer;
    outer.Tell("first");
    CUserResult inner;
    inner.Tell("second", NoticeKind::Warning).Fail();
    outer.Take(inner);
    CUserResult later;
    later.Tell("third");
    outer.Take(later);
    EXPECT_EQ(outer.Texts(), (std::vector<CString>{"first", "second", "third"}));
    EXPECT_FALSE(outer.ok()); // a step done after one that failed does not make it done
    CUserResult done;
    done.Take(CUserResult().Tell("told, and done"));
    EXPECT_TRUE(done.ok());
    // A step that goes on after an inner failure takes only what it told.
    CUserResult goesOn;
    goesOn.Tell("before");
    goesOn.TakeNotices(CUserResult().Tell("could not copy", NoticeKind::Warning).Fail());
    EXPECT_TRUE(goesOn.ok());
    EXPECT_EQ(goesOn.Texts(), (std::vector<CString>{"before", "could not copy"}));
    EXPECT_EQ(goesOn.notices.back().kind, NoticeKind::Warning);
    // ... and keeps its own failure when it had one.
    CUserResult failedFirst;
    failedFirst.Fail().TakeNotices(CUserResult());
    EXPECT_FALSE(failedFirst.ok());
}

// A step whose callers tell its ends apart says which end it came to in a code of its own enum,
// and why it failed in its reason, apart from its notices; handed on as a plain result it is
// done or failed as its code.
TEST(PlatformUserPrompt, TypedResultsSayWhatBecameOfTheStep)
{
    enum class Saving { Saved, NotRead, NotSaved };
    const CResult<Saving> untouched;
    EXPECT_TRUE(untouched.ok());
    EXPECT_EQ(untouched.code(), Saving::Saved);
    struct Case
    {
        const char* name;
        Saving end;
        bool ok;
    } cases[] = {
        {"saved", Saving::Saved, true}, {"not read", Saving::NotRead, false}, {"not saved", Saving::NotSaved, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CResult<Saving> step;
        step.Tell("read", NoticeKind::Warning);
        if (!c.ok) step.reason = "the disk is full";
        step.End(c.end);
        EXPECT_EQ(step.code(), c.end);
        EXPECT_EQ(step.ok(), c.ok);
        EXPECT_EQ(step.Texts(), std::vector<CString>{"read"}) << "the reason is no notice";
        CUserResult outer;
        outer.Tell("first").Take(step);
        EXPECT_EQ(outer.ok(), c.ok);
        EXPECT_EQ(outer.Texts(), (std::vector<CString>{"first", "read"}));
    }
    // A step that ends as done after an inner failure it went past is done.
    CResult<Saving> wentOn;
    static_cast<CUserResult&>(wentOn).Fail();
    EXPECT_TRUE(wentOn.End(Saving::Saved).ok());
}

TEST(PlatformUserPrompt, NoticesAreShownAsTheBoxesOfTheirKind)
{
    const UINT id = 61544;
    struct Case
    {
        CUserNotice notice;
        CString text, caption;
        UINT type, helpId;
    } cases[] = {
        {{NoticeKind::Plain, "plain", 0, CString()}, "plain", "", MB_OK, 0},
        {{NoticeKind::Information, "info", 0, CString()}, "info", "", MB_OK | MB_ICONINFORMATION, 0},
        {{NoticeKind::Warning, "warn", 0, "Stavemark"}, "warn", "Stavemark", MB_OK | MB_ICONEXCLAMATION, 0},
        {{NoticeKind::Stop, "stop", 0, CString()}, "stop", "", MB_OK | MB_ICONSTOP, 0},
        // A string of the table is read from it and is its own help id, as a box of it always was.
        {{NoticeKind::Plain, CString(), id, CString()}, LoadResString(id), "", MB_OK, id},
    };
    CUserResult all;
    for (const Case& c : cases) {
        const MessageBoxRequest box = c.notice.Box();
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.caption, c.caption);
        EXPECT_EQ(box.type, c.type) << c.text.c_str();
        EXPECT_EQ(box.helpId, c.helpId);
        all.Tell(c.notice);
    }
    ScriptedMessageBoxes boxes;
    for (size_t i = 0; i < std::size(cases); ++i)
        boxes.Answer(IDOK);
    EXPECT_TRUE(ShowUserResult(all)); // a result with notices may still be done
    ASSERT_EQ(boxes.Shown().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(boxes.Shown()[i].type, cases[i].type);
        EXPECT_EQ(boxes.Shown()[i].text, cases[i].text);
    }
}

// A box a reader words itself (its kind by its icon), kept as a notice of a result: shown later
// as the very box it was.
TEST(PlatformUserPrompt, ABoxKeptAsANoticeIsShownAsTheSameBox)
{
    const UINT id = 61544;
    struct Case
    {
        MessageBoxRequest box;
        NoticeKind kind;
        UINT stringId;
    } cases[] = {
        {{"plain", CString(), MB_OK, 0}, NoticeKind::Plain, 0},
        {{"info", CString(), MB_OK | MB_ICONINFORMATION, 0}, NoticeKind::Information, 0},
        {{"warn", "Stavemark", MB_OK | MB_ICONWARNING, 0}, NoticeKind::Warning, 0},
        {{"stop", CString(), MB_OK | MB_ICONERROR, 0}, NoticeKind::Stop, 0},
        // A string of the table, asked by its id, stays that string (and its help id).
        {{LoadResString(id), CString(), MB_OK, id}, NoticeKind::Plain, id},
    };
    CUserResult told;
    for (const Case& c : cases)
        told.Tell(CUserNotice::OfBox(c.box));
    EXPECT_TRUE(told.ok());
    ASSERT_EQ(told.notices.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const CUserNotice& n = told.notices[i];
        EXPECT_EQ(n.kind, c.kind) << c.box.text.c_str();
        EXPECT_EQ(n.stringId, c.stringId) << c.box.text.c_str();
        const MessageBoxRequest again = n.Box();
        EXPECT_EQ(again.text, c.box.text);
        EXPECT_EQ(again.caption, c.box.caption);
        EXPECT_EQ(again.type, c.box.type) << c.box.text.c_str();
        EXPECT_EQ(again.helpId, c.box.helpId) << c.box.text.c_str();
    }
    EXPECT_EQ(told.notices.back().stringId, id);
    // A text that only looks like a help id's string is kept as text.
    const CUserNotice other = CUserNotice::OfBox({"not the string", CString(), MB_OK, id});
    EXPECT_EQ(other.stringId, 0u);
    EXPECT_EQ(other.Text(), CString("not the string"));
}

TEST(PlatformUserPrompt, DecisionsAreAnsweredByTypeAndKeepWhatWasToldBefore)
{
    ScriptedRequests requests;
    requests.Answer<CColourRequest>(Colour::Blue).Answer<CGoRequest>(Go::Yes);
    CUserResult told;
    told.Tell("before the colour");
    EXPECT_EQ(Decide(requests, CColourRequest("the sky"), told), Colour::Blue);
    EXPECT_TRUE(told.notices.empty()); // handed on with the decision
    EXPECT_EQ(Decide(requests, CGoRequest()), Go::Yes);
    ASSERT_EQ(requests.Count(), 2u);
    if (const auto* colour = requests.Made<CColourRequest>(0)) {
        EXPECT_EQ(colour->thing, CString("the sky"));
        EXPECT_EQ(colour->answer, Colour::Blue);
        ASSERT_EQ(colour->toldBefore.size(), 1u);
        EXPECT_EQ(colour->toldBefore[0].text, CString("before the colour"));
    }

    // Nobody to ask: the cautious answer each decision was made with.
    EXPECT_EQ(Decide(UnansweredRequests(), CColourRequest("x")), Colour::Red);
    EXPECT_EQ(Decide(UnansweredRequests(), CGoRequest()), Go::No);
}

TEST(PlatformUserPrompt, AScriptOfAnotherDecisionFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedRequests requests;
            requests.Answer<CGoRequest>(Go::Yes);
            EXPECT_EQ(Decide(requests, CColourRequest("x")), Colour::Red); // kept unanswered
        },
        "asked where");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedRequests requests;
            Decide(requests, CGoRequest());
        },
        "unexpected decision");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedRequests requests;
            requests.Answer<CGoRequest>(Go::Yes);
        },
        "were not asked for");
}

} // namespace
