#pragma once
// One check for every kind of host: the tables visitors write are sent only where the host has
// none of them, also into a folder the host lacks, and otherwise left as the host has them, even
// when everything is sent again.

#include <gtest/gtest.h>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/publish/Publisher.h"

// `web` is the web folder, `site` the folder the host publishes into as this machine sees it.
inline void ExpectVisitorTablesLeftOnTheHost(const CString& web, const CString& site, const CPublishProperties& props)
{
    ASSERT_TRUE(WriteWholeFile(web + "db/ST_ORDER.dbf", "orders of the desktop"));
    ASSERT_TRUE(WriteWholeFile(web + "db/GUESTS.dbf", "guests of the desktop"));
    ASSERT_TRUE(WriteWholeFile(web + "guests.quib", "insert(DB_DIR, \"GUESTS\", FIELDS, VALUES);\n"));
    ASSERT_TRUE(CreateFolder(web + "logon/"));
    ASSERT_TRUE(WriteWholeFile(web + "logon/sec_sess.dbf", "sessions of the desktop"));
    ASSERT_TRUE(CreateFolder(site + "db/"));
    ASSERT_TRUE(WriteWholeFile(site + "db/ST_ORDER.dbf", "orders of the host"));
    const auto onHost = [&](const char* rel) {
        std::string bytes;
        ReadWholeFile(site + rel, bytes);
        return bytes;
    };

    const CPublishResult first = CPublisher(web, props).Run();
    ASSERT_EQ(first.outcome, CPublishResult::Done) << first.error.c_str();
    EXPECT_EQ(first.keptFiles, std::vector<CString>{"db/ST_ORDER.dbf"});
    EXPECT_EQ(onHost("db/ST_ORDER.dbf"), "orders of the host");
    EXPECT_EQ(onHost("db/GUESTS.dbf"), "guests of the desktop");
    EXPECT_EQ(onHost("logon/sec_sess.dbf"), "sessions of the desktop") << "a folder the host lacked";

    ASSERT_TRUE(WriteWholeFile(site + "db/GUESTS.dbf", "guests of the host"));
    ASSERT_TRUE(WriteWholeFile(web + "db/GUESTS.dbf", "guests tried in preview"));
    CPublishOptions all;
    all.sendAll = true;
    const CPublishResult again = CPublisher(web, props).Run({}, all);
    ASSERT_EQ(again.outcome, CPublishResult::Done) << again.error.c_str();
    EXPECT_EQ(onHost("db/ST_ORDER.dbf"), "orders of the host");
    EXPECT_EQ(onHost("db/GUESTS.dbf"), "guests of the host");
    EXPECT_EQ(onHost("logon/sec_sess.dbf"), "sessions of the desktop");
    EXPECT_EQ(onHost("home.html"), "<html><body>Welcome</body></html>\r\n");
}
