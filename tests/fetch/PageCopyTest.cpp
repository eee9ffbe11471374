// Copying a page with its images and frame pages by the save options.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include <httplib.h>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "platform/localserver/PageCopier.h"
#include "platform/localserver/ServerSession.h"
#include "tests/support/TestSupport.h"

namespace {

const char kFramePage[] =
    "<html><frameset cols=\"50%,50%\"><FRAME SRC=\"left.htm\"><frame src=parts/right.htm></frameset>"
    "<body background='../shared/bg.gif'><img src=\"images/a.gif\" alt=x><IMG SRC=../shared/b.gif>"
    "<img src=\"http://elsewhere.example/c.gif\"><img src=\"#\"></body></html>";

class FetchPageCopy : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        WriteTempFile("site/web/page.htm", kFramePage);
        WriteTempFile("site/web/left.htm", "<img src=\"images/l.gif\">");
        WriteTempFile("site/web/parts/right.htm", "<p>right</p>");
        WriteTempFile("site/web/loop.htm", "<frameset><frame src=\"loop.htm\"><frame src=\"LOOP.HTM\"></frameset>");
        WriteTempFile("site/web/images/a.gif", "GIF-a");
        WriteTempFile("site/web/images/l.gif", "GIF-l");
        WriteTempFile("site/shared/b.gif", "GIF-b");
        WriteTempFile("site/shared/bg.gif", "GIF-bg");
        m_out = TempDir() + "out/";
    }

    std::vector<CString> FilesBelow(const CString& folder, const CString& prefix = "") const
    {
        std::vector<CString> files;
        for (const CString& name : ListFolder(folder, "*", ListKind::Files))
            files.push_back(prefix + name);
        for (const CString& sub : ListFolder(folder, "*", ListKind::Folders))
            for (const CString& name : FilesBelow(folder + sub + "/", prefix + sub + "/"))
                files.push_back(name);
        std::sort(files.begin(), files.end());
        return files;
    }

    std::string Read(const CString& path) const
    {
        std::string bytes;
        ReadWholeFile(path, bytes);
        return bytes;
    }

    CString m_out;
};

TEST_F(FetchPageCopy, SaveOptionsCombineIntoOneValue)
{
    CString profile = TempDir() + "stavw.ini";
    EXPECT_EQ(0u, CombineSaveOptions(ReadSaveOptions(profile)));
    WritePrivateProfileString("Save Options", "HowToCopy", "2", profile);
    WritePrivateProfileString("Save Options", "CopyFrames", "1", profile);
    WritePrivateProfileString("Save Options", "CopyImages", "1", profile);
    DWORD value = CombineSaveOptions(ReadSaveOptions(profile));
    EXPECT_EQ(0x30002u, value);
    SaveOptions back = SplitSaveOptions(value);
    EXPECT_EQ(2, back.howToCopy);
    EXPECT_EQ(1, back.copyFrames);
    EXPECT_EQ(1, back.copyImages);
    WritePrivateProfileString("Save Options", "CopyFrames", "0", profile);
    EXPECT_EQ(0x10002u, CombineSaveOptions(ReadSaveOptions(profile)));
}

TEST_F(FetchPageCopy, DependentFilesGoWhereTheOptionsSay)
{
    struct Case
    {
        SaveOptions options;
        std::vector<CString> files;
        std::vector<const char*> pageHas; // reference texts in the copied page
    } cases[] = {
        {{0, 0, 0}, {"copy.htm"}, {"images/a.gif", "../shared/b.gif", "left.htm"}},
        {{0, 0, 1},
         {"b.gif", "bg.gif", "copy.htm", "images/a.gif"},
         {"\"images/a.gif\"", "SRC=b.gif", "'bg.gif'", "http://elsewhere.example/c.gif"}},
        {{1, 1, 1},
         {"b.gif", "bg.gif", "copy.htm", "images/a.gif", "images/l.gif", "left.htm", "right.htm"},
         {"\"images/a.gif\"", "FRAME SRC=\"left.htm\"", "src=right.htm"}},
        {{0, 1, 0}, {"copy.htm", "left.htm", "parts/right.htm"}, {"images/a.gif", "src=parts/right.htm"}},
        {{2, 1, 1},
         {"a.gif", "b.gif", "bg.gif", "copy.htm", "l.gif", "left.htm", "right.htm"},
         {"\"a.gif\"", "SRC=b.gif", "src=right.htm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "how " << c.options.howToCopy << " frames " << c.options.copyFrames
                                        << " images " << c.options.copyImages);
        std::filesystem::remove_all(FsPath(m_out));
        CPageCopier copier;
        FetchedNameMap names;
        copier.Begin(0, "", "", CombineSaveOptions(c.options));
        EXPECT_EQ(1, copier.Copy(m_out + "copy.htm", TempDir() + "site/web/page.htm", names));
        copier.End();
        EXPECT_EQ(c.files, FilesBelow(m_out));
        std::string page = Read(m_out + "copy.htm");
        for (const char* text : c.pageHas)
            EXPECT_NE(std::string::npos, page.find(text)) << text << " in " << page;
        EXPECT_EQ(c.files.size() - 1, names.size()) << "every dependent file is noted";
    }
    // The last case put every file beside the page.
    EXPECT_EQ("GIF-b", Read(m_out + "b.gif"));
    EXPECT_EQ("<img src=\"l.gif\">", Read(m_out + "left.htm"));
}

TEST_F(FetchPageCopy, FrameSetThatHoldsItselfEnds)
{
    CPageCopier copier;
    FetchedNameMap names;
    copier.Begin(0, "", "", CombineSaveOptions({2, 1, 0}));
    EXPECT_EQ(1, copier.Copy(m_out + "loop.htm", TempDir() + "site/web/loop.htm", names));
    EXPECT_EQ(std::vector<CString>{"loop.htm"}, FilesBelow(m_out));
}

TEST_F(FetchPageCopy, UnreadableSourceFailsAndSessionCopiesAreTheServers)
{
    CPageCopier copier;
    FetchedNameMap names;
    copier.Begin(0, "", "", 0);
    EXPECT_EQ(0, copier.Copy(m_out + "copy.htm", TempDir() + "site/web/missing.htm", names));
    EXPECT_FALSE(FileExists(m_out + "copy.htm"));
    copier.Begin(5, "", "", 0);
    EXPECT_EQ(0, copier.Copy(m_out + "copy.htm", TempDir() + "site/web/page.htm", names));
}

// A page fetched from a web server names its images and frames on that server: none of its
// references may make the copy read a file of this machine, or a page of the web could carry
// the user's files into the web folder (and from there onto a published site).
TEST_F(FetchPageCopy, WebPageNeverPullsInFilesOfThisMachine)
{
    WriteTempFile("private/secret.gif", "PRIVATE");
    const std::string privateFile = std::string(TempDir().c_str()) + "private/secret.gif";
    const std::string page = "<html><body><img src=\"/" + privateFile + "\"><img src=\"\\" + privateFile.substr(1) +
                             "\"><iframe src=\"/" + privateFile + "\"></iframe><img src=\"pic.gif\"></body></html>";
    httplib::Server server;
    server.Get("/page.htm",
               [&](const httplib::Request&, httplib::Response& res) { res.set_content(page, "text/html"); });
    server.Get("/pic.gif",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("GIF-web", "image/gif"); });
    int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.listen_after_bind(); });
    for (int i = 0; i < 200 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    CPageCopier copier;
    FetchedNameMap names;
    copier.Begin(0, "", "", CombineSaveOptions({2, 1, 1}));
    CString url;
    url.Format("http://127.0.0.1:%d/page.htm", port);
    EXPECT_EQ(1, copier.Copy(m_out + "copy.htm", url, names));
    copier.End();
    server.stop();
    thread.join();

    EXPECT_EQ("GIF-web", Read(m_out + "pic.gif")) << "the page's own image still comes";
    for (const CString& name : FilesBelow(m_out))
        EXPECT_NE("PRIVATE", Read(m_out + name)) << name;
}

TEST_F(FetchPageCopy, DefaultTargetAndTheNameMap)
{
    EXPECT_EQ(CString("/~xxx.htm"), DefaultCopyTarget(TRUE));
    EXPECT_EQ(0, FileNameOf(DefaultCopyTarget(FALSE)).Find("~xxx"));

    UrlDescriptor source;
    source.path = TempDir() + "site/web/left.htm";
    FetchedNameMap names;
    CString target = m_out + "Saved.HTM";
    EXPECT_EQ(1, CopyPageWithOptions(source, "left.htm", target, TRUE, TempDir() + "stavw.ini", names));
    EXPECT_EQ("<img src=\"images/l.gif\">", Read(target));
    EXPECT_TRUE(names.empty()) << "emptied after the copy";
}

} // namespace
