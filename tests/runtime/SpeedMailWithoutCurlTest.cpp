// libcurl is opened when a script first sends mail. Where it cannot be, mail() fails with its mail
// error, which says that the library cannot be loaded and why. The case runs in a new process
// whose libcurl is a file that is not there.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/net/CurlOnDemand.h"
#include "runtime/QuibMail.h"
#include "tests/support/TestSupport.h"

class SpeedMailWithoutCurl : public TwTest
{
};

TEST_F(SpeedMailWithoutCurl, MailSaysTheMailLibraryDidNotStartAndWhy)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WriteTempFile("shop/config.ini", "[Mail]\r\nSMTP_SERVER=127.0.0.1\r\nSMTP_PORT=9\r\n");
    const std::string web = (TempDir() + "shop/").str();
    EXPECT_EXIT(
        {
            CurlLibrary().UseFile("libtw-missing-curl.so.4");
            std::string error;
            const int rc = QuibSmtpMailer().Send(web, "Two shirts.", "buyer@example.com", "Your order", "",
                                                 "shop@example.com", error);
            std::fprintf(stderr, "%d: %s\n", rc, error.c_str());
            TearDown();
            std::exit(rc != 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0),
        "[1-9][0-9]*: the mail library did not start \\(libtw-missing-curl\\.so\\.4: cannot open");
}
