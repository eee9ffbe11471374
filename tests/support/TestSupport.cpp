/*
 * Gives each test surroundings of its own and scripted answers in place of a user. TwTest::SetUp
 * makes a temporary folder and points environment variables into it; TearDown puts the caller's
 * values back and then deletes the folder. The two scripted classes hand out queued answers in
 * order, record what was asked, and turn a missing or left-over answer into a test failure. The
 * free functions find build paths, convert text and run shell commands. The environment and the
 * message box handler belong to the whole process, so tests must not overlap within it.
 */
#include "tests/support/TestSupport.h"

#include <ctime>

#include <iconv.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/ActiveCodePage.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "tests/support/FreePort.h"

namespace fs = std::filesystem;

namespace {
// The caller's TRADEWYN_SERVER_PORT while a test runs with a port of its own (tests of one program
// run one at a time).
std::optional<std::string>& SavedServerPort()
{
    static std::optional<std::string> saved;
    return saved;
}
} // namespace

int FindFreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    int port = 0;
    // Port 0, left by the zeroed address, lets the system pick a free port, and getsockname reads
    // back which one. If a step fails the result stays 0. The socket is closed before returning so
    // that a server can bind the number.
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0) ::close(fd);
    return port;
}

CString SourceDir()
{
    const char* s = std::getenv("TW_SOURCE_DIR");
    return AddTrailingSlash(s ? CString(s) : CString(fs::current_path().string()));
}

CString BinaryDir()
{
    // Test programs are built into the build folder's tests/ (tools into its bin/): a program run
    // by hand finds the build folder it belongs to.
    const char* s = std::getenv("TW_BINARY_DIR");
    return AddTrailingSlash(s ? CString(s) : FolderOf(RemoveTrailingSlash(ProgramFolder())));
}

CString BuiltProgram(const char* name)
{
    return BinaryDir() + "bin/" + name;
}

std::string Converted(const std::string& text, const char* to, const char* from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    // Four bytes for each input byte plus 16 spare: 3 bytes in give 28 bytes of room. iconv lowers
    // room by what it writes, so 22 left over means the result is 6 bytes long.
    std::string out(text.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(text.data());
    size_t left = text.size();
    char* dst = out.data();
    size_t room = out.size();
    const size_t result = iconv(cd, &src, &left, &dst, &room);
    iconv_close(cd);
    if (result == static_cast<size_t>(-1) || left != 0) return {};
    out.resize(out.size() - room);
    return out;
}

CString FixturePath(const char* relative)
{
    return SourceDir() + "tests/fixtures/" + relative;
}

void TwTest::SetUp()
{
    // Every test starts in a web of Windows-1252 whatever the machine's language; a test of
    // another language sets it.
    SetActiveCodePage(PageCharset::Windows1252);
    std::string tmpl = (fs::temp_directory_path() / "twtest-XXXXXX").string();
    // mkdtemp replaces the X's in tmpl itself, so the paths built from tmpl below lie in the new
    // folder. On failure SetUp returns here with m_temp still empty.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    m_temp = AddTrailingSlash(CString(tmpl));
    const char* old = std::getenv("XDG_CONFIG_HOME");
    m_hadConfig = old != nullptr;
    if (old) m_oldConfig = old;
    const std::string config = tmpl + "/config";
    fs::create_directories(config);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // What the program keeps to save work (a web's build record) stays with the test too.
    const char* oldCache = std::getenv("XDG_CACHE_HOME");
    m_oldCache = oldCache ? std::optional<std::string>(oldCache) : std::nullopt;
    ::setenv("XDG_CACHE_HOME", (tmpl + "/cache").c_str(), 1);
    // The program's local server, when a test starts it, listens on a port nothing else holds:
    // another copy of the program may serve on the usual one.
    const char* oldPort = std::getenv("TRADEWYN_SERVER_PORT");
    SavedServerPort() = oldPort ? std::optional<std::string>(oldPort) : std::nullopt;
    ::setenv("TRADEWYN_SERVER_PORT", std::to_string(FindFreePort()).c_str(), 1);
}

void TwTest::TearDown()
{
    if (m_hadConfig) {
        ::setenv("XDG_CONFIG_HOME", m_oldConfig.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
    if (m_oldCache)
        ::setenv("XDG_CACHE_HOME", m_oldCache->c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
    if (SavedServerPort())
        ::setenv("TRADEWYN_SERVER_PORT", SavedServerPort()->c_str(), 1);
    else
        ::unsetenv("TRADEWYN_SERVER_PORT");
    if (!m_temp.IsEmpty()) {
        std::error_code ec;
        // Make read-only folders left by a test removable first.
        for (auto it = fs::recursive_directory_iterator(m_temp.str(), ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            // The iterator enters a folder only on the next increment, so the owner's rights are
            // added before the folder is read. An error ends the loop without throwing, and
            // remove_all is still tried.
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(m_temp.str(), ec);
    }
}

CString TwTest::WriteTempFile(const CString& relative, std::string_view bytes)
{
    const CString path = JoinPath(m_temp, relative);
    CreateFolder(FolderOf(path));
    EXPECT_TRUE(WriteWholeFile(path, bytes)) << path.c_str();
    return path;
}

ScriptedMessageBoxes::ScriptedMessageBoxes()
{
    // The handler keeps a pointer to this object, so the destructor must put the previous handler
    // back. Each box is recorded before the queue is looked at, so an unexpected box also appears
    // in Shown().
    m_previous = SetMessageBoxHandler([this](const MessageBoxRequest& r) {
        m_shown.push_back(r);
        if (m_answers.empty()) {
            ADD_FAILURE() << "unexpected message box: " << r.text.c_str();
            return DefaultMessageBoxAnswer(r.type);
        }
        const int a = m_answers.front();
        m_answers.pop_front();
        return a;
    });
}

ScriptedMessageBoxes::~ScriptedMessageBoxes()
{
    SetMessageBoxHandler(std::move(m_previous));
    if (!m_allowUnused && !m_answers.empty()) {
        ADD_FAILURE() << m_answers.size() << " scripted message box answer(s) were not used";
    }
}

ScriptedMessageBoxes& ScriptedMessageBoxes::Answer(int result)
{
    m_answers.push_back(result);
    return *this;
}

std::vector<CString> ScriptedMessageBoxes::Texts() const
{
    std::vector<CString> out;
    for (const auto& r : m_shown)
        out.push_back(r.text);
    return out;
}

ScriptedRequests::~ScriptedRequests()
{
    if (!m_allowUnused && !m_answers.empty()) {
        ADD_FAILURE() << m_answers.size() << " scripted decision(s) were not asked for";
    }
}

void ScriptedRequests::Decide(CUserRequest& request)
{
    m_made.push_back(request.Clone());
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected decision: " << typeid(request).name();
        return;
    }
    Scripted next = std::move(m_answers.front());
    // The answer is used up even when its type turns out not to match, so later decisions still
    // meet their own answers. The types must be exactly equal before set runs, because set casts
    // to the scripted type without a check.
    m_answers.pop_front();
    if (*next.type != typeid(request)) {
        ADD_FAILURE() << "decision " << typeid(request).name() << " asked where " << next.type->name()
                      << " was scripted";
        return;
    }
    next.set(request);
    // The copy kept shows the answer given.
    next.set(*m_made.back());
}

int RunCommand(const std::string& command, std::string* output)
{
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) return -1;
    std::string out;
    char buf[4096];
    size_t n;
    // Reads to the end before pclose waits, so a command with much output does not get stuck on a
    // full pipe.
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int status = ::pclose(p);
    if (output) *output = out;
    // A shell that exits with 3 gives 3; one ended by a signal gives -1, as does a failed popen.
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return -1;
}

void ExpectDecisionBoxes(CUserRequests& answerer, const std::vector<DecisionBoxCase>& cases)
{
    for (const DecisionBoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CUserRequest> request = c.make();
        request->toldBefore.push_back(CUserNotice{NoticeKind::Plain, "Told first.", 0, CString()});
        // Made anew for each case, so that its destructor reports an unused answer under that
        // case's trace.
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK).Answer(c.pressed);
        answerer.Decide(*request);
        EXPECT_EQ(boxes.Texts(), (std::vector<CString>{"Told first.", c.question}));
        // Ends the whole run of cases when the count is wrong, since the lines below index the
        // second box.
        ASSERT_EQ(boxes.Shown().size(), 2u);
        EXPECT_EQ(boxes.Shown()[1].type, UINT(MB_YESNO));
        EXPECT_EQ(boxes.Shown()[1].helpId, c.helpId);
        EXPECT_TRUE(c.answered(*request));
    }
}
