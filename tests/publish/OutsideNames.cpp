/*
 * Plants files beside the published folder and checks that neither a forged manifest nor direct
 * calls change them. The first half runs CPublisher with a manifest that claims those files; the
 * second hands such names to a CCurlPublishTarget itself. At the end the planted files are read
 * from the server's disk, so the result does not rest on what the calls reported.
 */
#include "tests/publish/OutsideNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/crypto/Sha256.h"
#include "platform/publish/CurlPublishTarget.h"
#include "platform/publish/PublishFiles.h"
#include "platform/publish/Publisher.h"
#include "tests/support/GoldenFile.h"

void ExpectNamesOutsideTheFolderLeftAlone(const CString& web, const CPublishProperties& props,
                                          const CString& serverRoot, const CString& siteFolder)
{
    // ".victim.htm.twpart" is the name an unfinished copy of victim.htm would have, so the "P"
    // lines and RemovePart have something to hit.
    const char* victims[] = {"victim.htm", ".victim.htm.twpart", "other.htm", "site2/x.htm"};
    ASSERT_TRUE(CreateFolder(serverRoot + "site2/"));
    for (const char* v : victims)
        ASSERT_TRUE(WriteWholeFile(serverRoot + v, "KEEP")) << v;

    // A manifest that claims files outside the folder were sent, and copies of them left.
    std::string manifest;
    ASSERT_TRUE(ReadWholeFile(web + kPublishManifestName, manifest));
    const std::string sha = CSha256::OfBytes("KEEP");
    // Each name is entered as sent and as a copy left behind. Size 4 and the hash are those of
    // "KEEP", so the entries fit the planted files exactly and a comparison of contents would not
    // spare them.
    for (const char* bad : {"../victim.htm", "images/../../other.htm", "../site2/x.htm", "/victim.htm"})
        manifest += "4 " + sha + " " + bad + "\r\nP " + bad + "\r\n";
    ASSERT_TRUE(WriteWholeFile(web + kPublishManifestName, manifest));
    std::vector<CString> offered;
    CPublishOptions options;
    // Agrees to whatever is offered, so nothing but the choice of files stands between the forged
    // names and their removal.
    options.confirmRemoval = [&](const std::vector<CString>& files) {
        offered = files;
        return true;
    };
    const CPublishResult run = CPublisher(web, props).Run({}, options);
    EXPECT_NE(run.outcome, CPublishResult::Failed) << run.error.c_str();
    // The text after the check is evaluated only when it fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(offered.empty()) << offered.front().c_str();
    EXPECT_TRUE(run.removedFiles.empty());

    // The target itself refuses them too, before a command reaches the host.
    ASSERT_TRUE(WriteWholeFile(web + "up.htm", "UP"));
    CCurlPublishTarget target(props);
    ASSERT_TRUE(target.Open({}).ok());
    for (const char* bad : {"../victim.htm", "images/../../victim.htm", "..", "/victim.htm", "images//../../victim.htm",
                            "..\\victim.htm", "./../victim.htm"}) {
        SCOPED_TRACE(bad);
        const PublishStatus removed = target.Remove(bad);
        EXPECT_FALSE(removed.ok());
        // The message is checked too, because an error from the host, such as a missing file,
        // would also be a failure but not a refusal.
        EXPECT_NE(removed.message.Find("outside the destination"), -1) << removed.message.c_str();
        EXPECT_FALSE(target.RemovePart(bad).ok());
    }
    // "./up.htm" and "images//up.htm" would stay inside the folder and are refused all the same: a
    // name must be in its plain form.
    for (const char* bad : {"../up.htm", "images/../../up.htm", "/up.htm", "..\\up.htm", "./up.htm", "images//up.htm"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(target.Send(web + "up.htm", bad, {}).ok());
    }
    for (const char* v : victims)
        EXPECT_EQ(ReadBytes(serverRoot + v), "KEEP") << v;
    EXPECT_FALSE(FileExists(serverRoot + "up.htm"));
    EXPECT_FALSE(FileExists(serverRoot + ".up.htm.twpart"));
    EXPECT_FALSE(FileExists(siteFolder + "up.htm"));
    // A sound name still goes.
    EXPECT_TRUE(target.Send(web + "up.htm", "images/up.htm", {}).ok());
    EXPECT_EQ(ReadBytes(siteFolder + "images/up.htm"), "UP");
}
