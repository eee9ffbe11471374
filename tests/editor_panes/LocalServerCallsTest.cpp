// The local-server calls the editor asks about: the blocking flag, cancelling, remote sessions.

#include <gtest/gtest.h>

#include "editor/panes/LocalServerCalls.h"
#include "platform/localserver/ServerLibrary.h"

namespace {

// Checks the state that blocking server calls share. A CBlockingServerCall marks a call as under
// way for as long as the object lives, and objects may nest; the blocking flag and the cancel mark
// are cleared when the outermost one ends. The second test swaps in another server library and
// sees its answer come through.
TEST(EditorPanesServerCalls, BlockingLastsUntilTheOutermostCallEnds)
{
    EXPECT_FALSE(RAZI_IsRemoteCallBlocking());
    RAZI_CancelBlockingCall(); // nothing under way: nothing to cancel
    EXPECT_FALSE(IsBlockingCallCancelled());
    {
        CBlockingServerCall outer;
        EXPECT_TRUE(RAZI_IsRemoteCallBlocking());
        {
            CBlockingServerCall inner;
            EXPECT_TRUE(RAZI_IsRemoteCallBlocking());
            RAZI_CancelBlockingCall();
            EXPECT_TRUE(IsBlockingCallCancelled());
        }
        EXPECT_TRUE(RAZI_IsRemoteCallBlocking()) << "the outer call still runs";
        EXPECT_TRUE(IsBlockingCallCancelled()) << "and was asked to give up";
    }
    EXPECT_FALSE(RAZI_IsRemoteCallBlocking());
    EXPECT_FALSE(IsBlockingCallCancelled()) << "the next call starts afresh";
    CBlockingServerCall next;
    EXPECT_FALSE(IsBlockingCallCancelled());
}

class RemoteSessions : public CServerLibrary
{
public:
    bool IsSessionRemote(DWORD session) override { return session == 7; }
};

TEST(EditorPanesServerCalls, RemoteSessionsAreTheLibrarysAnswer)
{
    EXPECT_FALSE(RAZI_IsSessionRemote(7)) << "the program's own library has no remote sessions";
    RemoteSessions library;
    // The library is a local object, so the previous one must be put back before this test
    // returns. The checks between are EXPECTs, which do not return early.
    CServerLibrary* previous = SetServerLibrary(&library);
    EXPECT_TRUE(RAZI_IsSessionRemote(7));
    EXPECT_FALSE(RAZI_IsSessionRemote(3));
    SetServerLibrary(previous);
}

} // namespace
