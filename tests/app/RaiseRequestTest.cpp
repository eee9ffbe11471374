// A second start asks the running program to raise its window through a request file.
#include <chrono>
#include <thread>

#include "app/RaiseRequest.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "tests/support/TestSupport.h"

class AppRaiseRequest : public TwTest
{
};

TEST_F(AppRaiseRequest, TakenRequestIsReportedAndGone)
{
    const CString folder = TempDir();
    std::thread running([&] {
        for (int i = 0; i < 500 && !TakeRaiseRequest(folder); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    EXPECT_TRUE(RequestRaise(folder, 10000));
    running.join();
    EXPECT_FALSE(FileExists(RaiseRequestPath(folder)));
    // Taken once only.
    EXPECT_FALSE(TakeRaiseRequest(folder));
}

TEST_F(AppRaiseRequest, UnansweredRequestFailsAndLeavesNothingBehind)
{
    const CString folder = TempDir();
    EXPECT_FALSE(RequestRaise(folder, 100));
    EXPECT_FALSE(FileExists(RaiseRequestPath(folder)));
    EXPECT_FALSE(TakeRaiseRequest(folder));
}
