// Fetching documents by location: files of this machine, HTTP over loopback from a test
// server, and the road through a server session's document objects.

#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/localserver/DocumentFetch.h"
#include "platform/localserver/HttpFetch.h"
#include "platform/localserver/ServerSession.h"
#include "platform/net/CurlOnDemand.h"
#include "tests/support/FreePort.h"
#include "tests/support/TestSupport.h"

namespace {

const char kPage[] = "<html><body>Fetched over loopback</body></html>";

// A loopback server for the fetches, on a port of its own, and a private temporary folder.
class FetchTest : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        m_oldTmp = getenv("TMPDIR") ? getenv("TMPDIR") : "";
        m_temp = TempDir() + "tmp/";
        ASSERT_TRUE(CreateFolder(m_temp));
        setenv("TMPDIR", m_temp.c_str(), 1);

        m_server.Get("/shop/page.htm",
                     [](const httplib::Request&, httplib::Response& res) { res.set_content(kPage, "text/html"); });
        m_server.Get("/big.htm", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(100000, 'x'), "text/html");
        });
        m_server.Get("/to-file",
                     [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
        m_server.Get("/moved",
                     [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/shop/page.htm"); });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(m_port, 0);
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        for (int i = 0; i < 200 && !m_server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));

        m_context.displayServerError = [this](int code) { m_errors.push_back(code); };
    }

    void TearDown() override
    {
        m_server.stop();
        if (m_thread.joinable()) m_thread.join();
        if (m_oldTmp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_oldTmp.c_str(), 1);
        TwTest::TearDown();
    }

    CString Url(const char* path) const
    {
        CString url;
        url.Format("http://127.0.0.1:%d%s", m_port, path);
        return url;
    }

    std::vector<CString> TempFiles() const { return ListFolder(m_temp); }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::string m_oldTmp;
    CString m_temp;
    FetchContext m_context;
    std::vector<int> m_errors;
};

TEST_F(FetchTest, LocalLocationsAreUsedWhereTheyLie)
{
    struct Case
    {
        const char* location;
        const char* base;
        const char* file;
    } cases[] = {
        {"/home/me/web/a.htm", "", "/home/me/web/a.htm"},
        {"file:///home/me/web/a.htm", "", "/home/me/web/a.htm"},
        {"FILE:///home/me/web/a.htm", "", "/home/me/web/a.htm"},
        {"b.htm", "/home/me/web/a.htm", "/home/me/web/b.htm"},
        {"C:\\web\\a.htm", "", "C:\\web\\a.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        std::optional<CString> file = FetchDocument(c.location, c.base, TRUE, m_context);
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(CString(c.file), *file);
    }
    EXPECT_FALSE(FetchDocument("", "", TRUE, m_context).has_value());
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(FetchTest, HttpLocationIsFetchedIntoATemporaryFile)
{
    for (const char* path : {"/shop/page.htm", "/moved"}) {
        SCOPED_TRACE(path);
        std::optional<CString> file = FetchDocument(Url(path), "", TRUE, m_context);
        ASSERT_TRUE(file.has_value());
        EXPECT_TRUE(IsPathWithin(m_temp, *file));
        std::string body;
        ASSERT_TRUE(ReadWholeFile(*file, body));
        EXPECT_EQ(kPage, body);
        RemoveFile(*file);
    }
    // A relative link of a fetched page is fetched from the same server and folder.
    std::optional<CString> file = FetchDocument("page.htm", Url("/shop/other.htm"), TRUE, m_context);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(CString(".htm"), ExtensionOf(*file));
    RemoveFile(*file);
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(FetchTest, FailedFetchesReportTheirErrorAndLeaveNoFile)
{
    // A port that was free a moment ago: nothing listens there.
    const int closedPort = FindFreePort();
    ASSERT_GT(closedPort, 0);
    CString unreachable;
    unreachable.Format("http://127.0.0.1:%d/x.htm", closedPort);
    struct Case
    {
        CString location;
        int error;
    } cases[] = {
        {Url("/missing.htm"), 404},
        {Url("/to-file"), kFetchBadUrl}, // a redirect out of HTTP is refused
        {unreachable, kFetchUnreachable},
        {"ftp://127.0.0.1/x.htm", kFetchBadUrl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location.c_str());
        m_errors.clear();
        EXPECT_FALSE(FetchDocument(c.location, "", TRUE, m_context).has_value());
        EXPECT_EQ(std::vector<int>{c.error}, m_errors);
        EXPECT_FALSE(ServerErrorText(c.error).IsEmpty());
        EXPECT_TRUE(TempFiles().empty());
    }
    EXPECT_NE(-1, ServerErrorText(404).Find("404"));

    HttpFetchLimits small;
    small.maxBytes = 1000;
    EXPECT_EQ(kFetchTooLarge, FetchUrlToFile(Url("/big.htm"), small).error);
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(FetchTest, ContentFileWithoutASession)
{
    struct Case
    {
        const char* location;
        const char* base;
        const char* result;
        BOOL isUrl;
        const char* path;
    } cases[] = {
        {"b.htm", "/web/a.htm", "/web/b.htm", FALSE, "/web/b.htm"},
        {"file:///web/a.htm", "", "/web/a.htm", FALSE, "/web/a.htm"},
        {"b.htm", "http://host/shop/a.htm", "http://host/shop/b.htm", TRUE, "/shop/b.htm"},
        {"HTTP://host/x.htm", "/web/a.htm", "http://host/x.htm", TRUE, "/x.htm"},
        {"", "/web/a.htm", "", FALSE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        LocalContentInfo info;
        info.contentFile = "stale";
        EXPECT_EQ(CString(c.result), GetLocalContentFile(c.location, c.base, m_context, info));
        EXPECT_EQ(c.isUrl, info.isUrl);
        EXPECT_EQ(c.isUrl, info.outside);
        EXPECT_EQ(CString(c.path), info.pathText);
        EXPECT_TRUE(info.contentFile.IsEmpty());
        EXPECT_TRUE(info.folderFound);
        EXPECT_TRUE(info.folderWrite);
    }
}

TEST_F(FetchTest, ServerDocumentNeedsASession)
{
    UrlDescriptor descr;
    ASSERT_TRUE(ScanUrlDescr("/shop/page.htm", descr));
    EXPECT_FALSE(OpenServerDocument(descr, 0, m_context));
    EXPECT_EQ(std::vector<int>{kNoServerSession}, m_errors);
    EXPECT_FALSE(ServerErrorText(kNoServerSession).IsEmpty());
}

// A server with sessions whose document objects are files of this machine.
class SessionServer : public CServerLibrary
{
public:
    bool hasDocument = false;
    int readAllowed = 1;
    int writeAllowed = 1;
    int marked = 0;
    std::optional<ServerMetaInfo> storedMeta;
    std::vector<ServerMetaInfo> added;
    CString contentFile = "/srv/content/page.htm";
    ServerDocObject* GetDocObj(const CString& path, DWORD) override
    {
        if (!hasDocument) return nullptr;
        ++marked;
        m_doc.path = path;
        return &m_doc;
    }
    ServerDocObject* GetVariant(ServerDocObject*, const UrlDescriptor&, int, DWORD) override
    {
        ++marked;
        m_variant.contentFile = contentFile;
        return &m_variant;
    }
    int IsUserAllowed(ServerDocObject*, int access, int, const CString&, DWORD) override
    {
        return access == 1 ? readAllowed : writeAllowed;
    }
    std::optional<ServerMetaInfo> GetMetaInfo(ServerDocObject*, DWORD) override { return storedMeta; }
    ServerDocObject* AddDocObj(const CString& path, DWORD, const ServerMetaInfo& meta, DWORD) override
    {
        added.push_back(meta);
        ++marked;
        m_doc.path = path;
        return &m_doc;
    }
    void UnmarkDocObject(ServerDocObject*, DWORD) override { --marked; }

private:
    ServerDocObject m_doc;
    ServerDocObject m_variant;
};

class FetchSessionTest : public FetchTest
{
protected:
    void SetUp() override
    {
        FetchTest::SetUp();
        m_previous = SetServerLibrary(&m_library);
        ServerSession().handle = 7;
        ServerSession().serverHost = "10.1.2.3"; // the fake server; never contacted
        m_context.serverMode = 1;
        m_context.viewState = 1;
        m_context.urlWarning = &m_urlWarning;
        m_context.showUrlWarning = [this](const CString& message) {
            m_warnings.push_back(message);
            return m_tickDoNotShow;
        };
    }
    void TearDown() override
    {
        SetServerLibrary(m_previous);
        ServerSession() = ServerSessionValues();
        FetchTest::TearDown();
    }

    SessionServer m_library;
    CServerLibrary* m_previous = nullptr;
    BOOL m_urlWarning = TRUE;
    BOOL m_tickDoNotShow = FALSE;
    std::vector<CString> m_warnings;
};

TEST_F(FetchSessionTest, ServerPageComesFromItsDocumentObject)
{
    m_library.hasDocument = true;
    std::optional<CString> file = FetchDocument("http://10.1.2.3/shop/page.htm", "", TRUE, m_context);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(m_library.contentFile, *file);
    EXPECT_EQ(0, m_library.marked) << "document object and variant are released";

    m_library.readAllowed = 0;
    EXPECT_FALSE(FetchDocument("http://10.1.2.3/shop/page.htm", "", FALSE, m_context).has_value());
    EXPECT_EQ(0, m_library.marked);
    EXPECT_TRUE(m_warnings.empty()) << "no report asked";
}

TEST_F(FetchSessionTest, CannotOpenWarningStopsWhenTicked)
{
    CString expected;
    expected.Format(LoadResString(61299), "/shop/page.htm");

    EXPECT_FALSE(FetchDocument("http://10.1.2.3/shop/page.htm", "", TRUE, m_context).has_value());
    EXPECT_EQ(std::vector<CString>{expected}, m_warnings);
    EXPECT_TRUE(m_urlWarning);

    m_tickDoNotShow = TRUE;
    EXPECT_FALSE(FetchDocument("http://10.1.2.3/shop/page.htm", "", TRUE, m_context).has_value());
    EXPECT_FALSE(m_urlWarning);
    EXPECT_FALSE(FetchDocument("http://10.1.2.3/shop/page.htm", "", TRUE, m_context).has_value());
    EXPECT_EQ(2u, m_warnings.size()) << "no warning after the box was ticked";

    m_urlWarning = TRUE; // the editor re-arms the warning
    EXPECT_FALSE(FetchDocument("http://10.1.2.3/shop/page.htm", "", TRUE, m_context).has_value());
    EXPECT_EQ(3u, m_warnings.size());

    // A page of another server goes by HTTP even in a session.
    std::optional<CString> file = FetchDocument(Url("/shop/page.htm"), "", TRUE, m_context);
    ASSERT_TRUE(file.has_value());
    std::string body;
    EXPECT_TRUE(ReadWholeFile(*file, body));
    EXPECT_EQ(kPage, body);
    EXPECT_EQ(3u, m_warnings.size());
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(FetchSessionTest, ContentFileAndRightsOfAServerPage)
{
    struct Case
    {
        bool hasDocument;
        int read;
        int write;
        int access;
        const char* contentFile;
    } cases[] = {
        {true, 1, 1, 0, "/srv/content/page.htm"},
        {true, 1, 0, 1, "/srv/content/page.htm"},
        {true, 0, 0, 2, "/srv/content/page.htm"},
        {false, 1, 1, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hasDocument << c.read << c.write);
        m_library.hasDocument = c.hasDocument;
        m_library.readAllowed = c.read;
        m_library.writeAllowed = c.write;
        LocalContentInfo info;
        EXPECT_EQ(CString("http://10.1.2.3/shop/page.htm"),
                  GetLocalContentFile("http://10.1.2.3/shop/page.htm", "", m_context, info));
        EXPECT_TRUE(info.isUrl);
        EXPECT_FALSE(info.outside);
        EXPECT_EQ(c.access, info.access);
        EXPECT_EQ(CString(c.contentFile), info.contentFile);
        EXPECT_EQ(c.hasDocument ? TRUE : FALSE, info.folderFound);
        EXPECT_EQ(c.hasDocument && c.write ? TRUE : FALSE, info.folderWrite);
        EXPECT_EQ(0, m_library.marked);
    }

    LocalContentInfo info;
    CString other = Url("/x.htm");
    EXPECT_EQ(other, GetLocalContentFile(other, "", m_context, info));
    EXPECT_TRUE(info.outside);
    EXPECT_EQ(other, info.contentFile);
}

TEST_F(FetchSessionTest, NewServerDocumentKeepsTheMetaInformationOfTheOldOne)
{
    UrlDescriptor descr;
    ASSERT_TRUE(ScanUrlDescr("/shop/page.htm", descr));
    EXPECT_TRUE(OpenServerDocument(descr, 3, m_context));
    ASSERT_EQ(1u, m_library.added.size());
    const ServerMetaInfo& fresh = m_library.added[0];
    EXPECT_EQ(CString("text"), fresh.type);
    EXPECT_EQ(CString("html"), fresh.subtype);
    ASSERT_EQ(1u, fresh.parameters.size());
    EXPECT_EQ(CString("charset"), fresh.parameters[0].first);
    EXPECT_EQ(CString("ISO-8859-1"), fresh.parameters[0].second);
    EXPECT_EQ(GetDefaultLanguage(), fresh.language);

    m_library.hasDocument = true;
    ServerMetaInfo kept;
    kept.type = "image";
    kept.subtype = "gif";
    m_library.storedMeta = kept;
    EXPECT_TRUE(OpenServerDocument(descr, 3, m_context));
    ASSERT_EQ(2u, m_library.added.size());
    EXPECT_EQ(CString("gif"), m_library.added[1].subtype);
    EXPECT_EQ(0, m_library.marked);
    EXPECT_TRUE(m_errors.empty());
}

// libcurl is opened on the first fetch. Where it cannot be, fetching a page by HTTP reports that
// the library is missing, in the message the user sees, and leaves no file behind. The case runs
// in a new process whose libcurl is a file that is not there.
class SpeedCurlOnDemandFetch : public FetchTest
{
};

TEST_F(SpeedCurlOnDemandFetch, FetchingWithoutLibcurlSaysTheLibraryCannotBeLoaded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CurlLibrary().UseFile("libtw-missing-curl.so.4");
            const bool none = !FetchDocument(Url("/shop/page.htm"), "", TRUE, m_context).has_value();
            const bool reported = m_errors == std::vector<int>{kFetchNoLibrary};
            if (reported) std::fprintf(stderr, "%s\n", ServerErrorText(m_errors[0]).c_str());
            const bool clean = TempFiles().empty();
            TearDown();
            std::exit(none && reported && clean ? 0 : 1);
        },
        testing::ExitedWithCode(0),
        "The document could not be fetched: the HTTP library \\(libcurl\\) cannot be loaded");
}

} // namespace
