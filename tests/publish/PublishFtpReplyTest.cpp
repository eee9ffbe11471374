// Reading the FTP host's replies: the size of an uploaded copy and the count of a transfer.

#include <sys/stat.h>

#include <algorithm>
#include <set>

#include <sys/stat.h>
#include <algorithm>
#include <set>
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "platform/core/WebFileKinds.h"
#include "platform/publish/FtpReply.h"
#include "platform/logon/AdminPassword.h"
#include "platform/publish/LocalFolderTarget.h"
#include "platform/publish/PublishFiles.h"
#include "platform/publish/PublishHostCopy.h"
#include "platform/publish/PublishManifest.h"
#include "platform/publish/PublishProperties.h"
#include "platform/publish/Publisher.h"
#include "platform/crypto/Sha256.h"
#include "tests/publish/PublishEngineTest.h"
#include "tests/publish/PublishTestWeb.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"

// After an upload the host's reply to SIZE decides whether the copy is whole; only the final line
// of that reply counts, and a number that cannot be a size is no size at all.
TEST(PublishFtpReply, SpeedSizeReplyIsReadFromTheFinalLineOnly)
{
    const struct
    {
        const char* line;
        bool final;
        bool parsed;
        long long size;
    } cases[] = {
        {"213 3000", true, true, 3000},
        {"213 3000\r\n", true, true, 3000},
        {"213 0", true, true, 0},
        {"213 File status: 12345", true, true, 12345},
        {"213 123456789012345678", true, true, 123456789012345678LL},
        {"213 1234567890123456789", true, false, 0},
        {"213 99999999999999999999999", true, false, 0},
        {"213-3000", false, false, 0},
        {"213 ", true, false, 0},
        {"213", true, false, 0},
        {"213 size unknown", true, false, 0},
        {"550 .x.twpart: No such file", true, false, 0},
        {"500 Command \"SIZE\" not understood.", true, false, 0},
        {"2133000", false, false, 0},
        {" 213 3000", false, false, 0},
        {"21", false, false, 0},
        {"", false, false, 0},
        {"ab3 12", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(IsFinalFtpReplyLine(c.line), c.final);
        long long size = -7;
        EXPECT_EQ(ParseFtpSizeReply(c.line, size), c.parsed);
        EXPECT_EQ(size, c.parsed ? c.size : -7) << "left alone unless read";
    }
}

// The reply that ends an upload may say how many bytes the host took; only a whole number that
// stands before the word "bytes", in a final positive reply, is such a count, and a reply that
// names two different ones says nothing certain.
TEST(PublishFtpReply, TransferCountIsReadOnlyWhereTheReplyStatesIt)
{
    const struct
    {
        const char* line;
        bool parsed;
        long long bytes;
    } cases[] = {
        {"226 Transfer complete: 1234 bytes received.", true, 1234},
        {"226 Transfer complete: 1234 bytes received.\r\n", true, 1234},
        {"226 Closing data connection. Transferred 1,234,567 bytes", true, 1234567},
        {"250 0 bytes", true, 0},
        {"226 1 bytes (1 bytes)", true, 1},
        {"226 12 bytes then 13 bytes", false, 0},
        {"226 Transfer complete.", false, 0},
        {"226 0.000 seconds (measured here), 9.80 Kbytes per second", false, 0},
        {"226 took 2.5 bytes", false, 0},
        {"226 took ,5 bytes", false, 0},
        {"226 12bytes", false, 0},
        {"226 12 bytesize", false, 0},
        {"226-1234 bytes", false, 0},
        {"451 1234 bytes lost", false, 0},
        {"226 1234567890123456789 bytes", false, 0},
        {"226 123456789012345678 bytes", true, 123456789012345678LL},
        {"226", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        long long bytes = -7;
        EXPECT_EQ(ParseFtpTransferBytes(c.line, bytes), c.parsed);
        EXPECT_EQ(bytes, c.parsed ? c.bytes : -7) << "left alone unless read";
    }
}
