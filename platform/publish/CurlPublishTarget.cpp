#include "platform/publish/CurlPublishTarget.h"

#include <pwd.h>
#include <sys/select.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/core/CodePage.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/WebFileKinds.h"
#include "platform/dbase/TableSwapMark.h"
#include "platform/net/CurlOnDemand.h"
#include "platform/publish/FtpReply.h"
#include "platform/publish/PublishFiles.h"
#include "platform/publish/PublishStrings.h"

namespace {

std::vector<std::string> SplitSegments(const CString& path)
{
    std::vector<std::string> out;
    const std::string utf8 = FsPath(path);
    std::size_t pos = 0;
    while (pos <= utf8.size()) {
        std::size_t end = utf8.find('/', pos);
        if (end == std::string::npos) end = utf8.size();
        if (end > pos) out.push_back(utf8.substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

std::string Escape(CURL* curl, const std::string& segment)
{
    char* escaped = curl_easy_escape(curl, segment.c_str(), static_cast<int>(segment.size()));
    std::string out = escaped ? escaped : "";
    curl_free(escaped);
    return out;
}

struct SlistDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

Slist MakeList(const std::vector<std::string>& lines)
{
    curl_slist* list = nullptr;
    for (const std::string& line : lines)
        list = curl_slist_append(list, line.c_str());
    return Slist(list);
}

// The file being sent, and where its bytes are hashed on their way out.
struct Upload
{
    std::FILE* in = nullptr;
    PublishDigest* digest = nullptr;
};

size_t ReadFromFile(char* buffer, size_t size, size_t count, void* stream)
{
    auto* upload = static_cast<Upload*>(stream);
    const size_t got = std::fread(buffer, size, count, upload->in);
    if (upload->digest && got > 0) upload->digest->Add(buffer, got * size);
    return got;
}

size_t DiscardBody(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// Errors that mean the connection itself is gone: there is no point in trying the next file.
bool IsConnectionError(CURLcode code)
{
    switch (code) {
    case CURLE_UPLOAD_FAILED:
    case CURLE_QUOTE_ERROR:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_DISK_FULL:
    case CURLE_REMOTE_FILE_EXISTS:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_READ_ERROR:
    case CURLE_PARTIAL_FILE: // the local file changed while it was being sent
    case CURLE_FILE_COULDNT_READ_FILE: return false;
    default: return true;
    }
}

// The connection broke or timed out (not: the host refused or does not know a command).
bool IsLostConnection(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_SSH:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_ABORTED_BY_CALLBACK: return true;
    default: return false;
    }
}

// While opening: anything but a refused login, a missing folder or a cancel means the host was
// not reached or could not be spoken to safely (TLS, host key).
bool IsConnectError(CURLcode code)
{
    return code != CURLE_LOGIN_DENIED && code != CURLE_REMOTE_ACCESS_DENIED && code != CURLE_REMOTE_FILE_NOT_FOUND &&
           code != CURLE_ABORTED_BY_CALLBACK;
}

// A name that would leave the remote folder ("..", an absolute path, a backslash a host may
// take for a separator) is refused before anything is sent: not a command reaches the host.
PublishStatus OutsideRefusal(UINT format, const CString& relativePath)
{
    CString text;
    text.Format(LoadResString(format), relativePath.c_str(), "outside the destination");
    return PublishStatus{PublishError::File, text};
}

} // namespace

CCurlPublishTarget::CCurlPublishTarget(const CPublishProperties& properties) : m_props(properties)
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    m_curl = curl_easy_init();
    m_multi = curl_multi_init();
    m_absolute = properties.remoteFolder.GetLength() > 0 && properties.remoteFolder[0] == '/';
    m_baseSegments = SplitSegments(properties.remoteFolder);
}

CCurlPublishTarget::~CCurlPublishTarget()
{
    // The connection lives in the multi handle: closing it says goodbye to the host.
    if (m_multi) curl_multi_cleanup(m_multi);
    if (m_curl) curl_easy_cleanup(m_curl);
}

std::string CCurlPublishTarget::FolderUrl(const std::vector<std::string>& segments) const
{
    std::string url = IsSftp() ? "sftp://" : "ftp://";
    url += Utf8From1252(m_props.host.view());
    url += ':' + std::to_string(m_props.EffectivePort()) + '/';
    // FTP paths are taken from the login folder unless the first one is "/" ("%2F"); SFTP
    // paths are absolute unless they start from the home folder ("~/").
    if (IsSftp())
        url += m_absolute ? "" : "~/";
    else if (m_absolute)
        url += "%2F";
    for (const std::string& s : m_baseSegments)
        url += Escape(m_curl, s) + '/';
    for (const std::string& s : segments)
        url += Escape(m_curl, s) + '/';
    return url;
}

std::string CCurlPublishTarget::SftpPath(const std::vector<std::string>& segments, const std::string& name) const
{
    // libcurl expands "/~/" only in unquoted paths, and a quoted one is needed for blanks: a
    // relative path is taken from the login folder by SFTP servers, which is what "~/" means.
    std::string path = m_absolute ? "/" : "";
    for (const std::string& s : m_baseSegments)
        path += s + '/';
    for (const std::string& s : segments)
        path += s + '/';
    path += name;
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

int CCurlPublishTarget::DebugCallback(CURL*, curl_infotype type, char* data, size_t size, void* self)
{
    auto* target = static_cast<CCurlPublishTarget*>(self);
    if (type == CURLINFO_HEADER_OUT) {
        // The size check after an upload goes as a command of its own; its reply is read here.
        if (size >= 5 && std::memcmp(data, "SIZE ", 5) == 0) {
            target->m_sizeAsked = true;
            target->m_sizeHeld = -1;
        }
        return 0;
    }
    if (type != CURLINFO_HEADER_IN) return 0;
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (target->m_sizeAsked && IsFinalFtpReplyLine(line)) {
        target->m_sizeAsked = false;
        long long held = -1;
        if (ParseFtpSizeReply(line, held)) target->m_sizeHeld = held;
    }
    if (!line.empty()) target->m_lastReply = line;
    return 0;
}

int CCurlPublishTarget::ProgressCallback(void* self, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow)
{
    const auto* target = static_cast<CCurlPublishTarget*>(self);
    if (target->m_progress && *target->m_progress && !(*target->m_progress)(ulnow, ultotal)) return 1;
    return 0;
}

void CCurlPublishTarget::Prepare(const std::string& url)
{
    curl_easy_reset(m_curl);
    m_lastReply.clear();
    m_errorBuffer[0] = 0;
    curl_easy_setopt(m_curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, IsSftp() ? "sftp" : "ftp");
    // No user name: libcurl logs in as "anonymous", as FTP hosts expect.
    if (!m_props.user.IsEmpty()) {
        curl_easy_setopt(m_curl, CURLOPT_USERNAME, Utf8From1252(m_props.user.view()).c_str());
        curl_easy_setopt(m_curl, CURLOPT_PASSWORD, Utf8From1252(m_props.password.view()).c_str());
    }
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, 20L);
    // A server that stops answering must not hold the program forever.
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);
    curl_easy_setopt(m_curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(m_curl, CURLOPT_DEBUGFUNCTION, &CCurlPublishTarget::DebugCallback);
    curl_easy_setopt(m_curl, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &CCurlPublishTarget::ProgressCallback);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(m_curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
    // The sockets libcurl opens and closes are followed, for the wait in WaitForProgress.
    curl_easy_setopt(m_curl, CURLOPT_SOCKOPTFUNCTION, &CCurlPublishTarget::SocketOpened);
    curl_easy_setopt(m_curl, CURLOPT_SOCKOPTDATA, this);
    curl_easy_setopt(m_curl, CURLOPT_CLOSESOCKETFUNCTION, &CCurlPublishTarget::SocketClosed);
    curl_easy_setopt(m_curl, CURLOPT_CLOSESOCKETDATA, this);
    if (m_props.protocol == PublishProtocol::Ftps)
        curl_easy_setopt(m_curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    if (!m_props.passive && !IsSftp()) curl_easy_setopt(m_curl, CURLOPT_FTPPORT, "-");
    if (IsSftp()) {
        // Only hosts the user has already accepted with ssh: a host key that does not match (or
        // is unknown) stops the connection before the password is sent. Without a home folder
        // the list is empty, which accepts no host at all.
        std::string home;
        if (const char* env = std::getenv("HOME"); env && *env)
            home = env;
        else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
            home = pw->pw_dir;
        const std::string known = home.empty() ? std::string("/nonexistent/known_hosts") : home + "/.ssh/known_hosts";
        curl_easy_setopt(m_curl, CURLOPT_SSH_KNOWNHOSTS, known.c_str());
        curl_easy_setopt(m_curl, CURLOPT_SSH_AUTH_TYPES,
                         static_cast<long>(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD));
    }
}

CURLcode CCurlPublishTarget::Perform()
{
    if (!m_multi) return curl_easy_perform(m_curl);
    return PerformOnMulti();
}

CURLcode CCurlPublishTarget::PerformOnMulti()
{
    if (curl_multi_add_handle(m_multi, m_curl) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    int blindTurns = 0;
    for (bool done = false; !done;) {
        int running = 0;
        if (curl_multi_perform(m_multi, &running) != CURLM_OK) {
            result = CURLE_OUT_OF_MEMORY;
            break;
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == m_curl) {
                result = message->data.result;
                done = true;
            }
        }
        if (done) break;
        if (running == 0) {
            result = CURLE_FAILED_INIT;
            break;
        }
        WaitForProgress(blindTurns);
    }
    curl_multi_remove_handle(m_multi, m_curl);
    return result;
}

void CCurlPublishTarget::WaitForProgress(int& blindTurns)
{
    fd_set reads, writes, errors;
    FD_ZERO(&reads);
    FD_ZERO(&writes);
    FD_ZERO(&errors);
    int highest = -1;
    curl_multi_fdset(m_multi, &reads, &writes, &errors, &highest);
    long timer = -1;
    curl_multi_timeout(m_multi, &timer);
    if (timer == 0) return; // a step is due now
    const int wait = timer < 0 || timer > 1000 ? 1000 : static_cast<int>(timer);
    if (highest >= 0) {
        blindTurns = 0;
        curl_multi_poll(m_multi, nullptr, 0, wait, nullptr);
        return;
    }
    // After the reply to EPSV libcurl names no socket and sets no timer of its own (only the
    // connection's time limit): it opens the data connection when next asked, and names no socket
    // either while that connection is being made. A plain wait would sleep a second for every
    // file. So the first time it names none it is asked again at once; then the wait is for the
    // connection it opened last (the data connection) to be made.
    ++blindTurns;
    if (blindTurns == 1) return;
    if (m_newestSocket >= 0 && blindTurns <= 4) {
        curl_waitfd connecting{m_newestSocket, CURL_WAIT_POLLOUT, 0};
        curl_multi_poll(m_multi, &connecting, 1, wait, nullptr);
        return;
    }
    // Nothing at all to wait on: asked again after a millisecond. Counted, since a transfer that
    // comes here once per file waits for nothing once per file.
    ++m_idleWaits;
    curl_multi_poll(m_multi, nullptr, 0, 1, nullptr);
}

int CCurlPublishTarget::SocketOpened(void* self, curl_socket_t socket, curlsocktype purpose)
{
    if (purpose == CURLSOCKTYPE_IPCXN) static_cast<CCurlPublishTarget*>(self)->m_newestSocket = socket;
    return CURL_SOCKOPT_OK;
}

int CCurlPublishTarget::SocketClosed(void* self, curl_socket_t socket)
{
    auto* target = static_cast<CCurlPublishTarget*>(self);
    if (target->m_newestSocket == socket) target->m_newestSocket = -1;
    return ::close(socket);
}

CString CCurlPublishTarget::ReplyText() const
{
    CString reply;
    if (!m_lastReply.empty()) reply.Format(LoadResString(IDS_PUBLISH_SERVER_REPLY), Utf8To1252(m_lastReply).c_str());
    return reply;
}

CString CCurlPublishTarget::Describe(CURLcode code) const
{
    CString text = m_errorBuffer[0] ? CString(m_errorBuffer) : CString(curl_easy_strerror(code));
    text.TrimRight();
    if (!m_lastReply.empty()) text += ". " + ReplyText();
    return text;
}

PublishStatus CCurlPublishTarget::Open(const PublishTransferCallback& progress)
{
    if (!m_curl) return Fail(PublishError::Connect, CurlLibrary().Explain("libcurl could not start").c_str());
    Prepare(FolderUrl({}));
    if (IsSftp()) {
        // A listing of the folder proves that it exists.
        curl_easy_setopt(m_curl, CURLOPT_DIRLISTONLY, 1L);
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &DiscardBody);
    } else {
        // Changing into the folder proves that it exists; nothing is transferred.
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    }
    curl_easy_setopt(m_curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_NONE));
    m_progress = &progress;
    const CURLcode code = Perform();
    m_progress = nullptr;
    if (code == CURLE_OK) return {};
    CString text;
    if (code == CURLE_LOGIN_DENIED) {
        text.Format(LoadResString(IDS_PUBLISH_LOGIN_FAILED), m_props.host.c_str());
        if (!m_lastReply.empty()) text += " " + ReplyText();
        return Fail(PublishError::Login, text);
    }
    if (code == CURLE_ABORTED_BY_CALLBACK) return Fail(PublishError::Cancelled, CString());
    if (!IsConnectError(code)) {
        CString folder = m_props.remoteFolder.IsEmpty() ? CString("/") : m_props.remoteFolder;
        text.Format(LoadResString(IDS_PUBLISH_NO_REMOTE_FOLDER), folder.c_str());
        if (!m_lastReply.empty()) text += " " + ReplyText();
        return Fail(PublishError::NoFolder, text);
    }
    CString where;
    where.Format("%s:%d", m_props.host.c_str(), m_props.EffectivePort());
    text.Format(LoadResString(IDS_PUBLISH_CONNECT_FAILED), where.c_str(), Describe(code).c_str());
    return Fail(PublishError::Connect, text);
}

CURLcode CCurlPublishTarget::Quote(const std::vector<std::string>& segments, const std::vector<std::string>& commands)
{
    Slist list = MakeList(commands);
    Prepare(FolderUrl(segments));
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_NONE));
    curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, list.get());
    if (IsSftp()) {
        curl_easy_setopt(m_curl, CURLOPT_DIRLISTONLY, 1L);
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &DiscardBody);
    }
    return Perform();
}

std::vector<std::string> CCurlPublishTarget::RenameCommands(const std::vector<std::string>& segments,
                                                            const std::string& from, const std::string& to) const
{
    if (IsSftp()) return {"rename " + SftpPath(segments, from) + " " + SftpPath(segments, to)};
    return {"RNFR " + from, "RNTO " + to};
}

std::vector<std::string> CCurlPublishTarget::DeleteCommands(const std::vector<std::string>& segments,
                                                            const std::string& name) const
{
    if (IsSftp()) return {"rm " + SftpPath(segments, name)};
    return {"DELE " + name};
}

std::vector<std::string> CCurlPublishTarget::FolderCommand(const std::vector<std::string>& segments, const char* verb,
                                                           const std::string& name) const
{
    const std::string v(verb);
    if (IsSftp()) return {(v == "MKD" ? "mkdir " : "rmdir ") + SftpPath(segments, name)};
    return {v + " " + name};
}

CURLcode CCurlPublishTarget::RemoteSize(const std::vector<std::string>& segments, const std::string& name,
                                        long long& size)
{
    size = -1;
    Prepare(FolderUrl(segments) + Escape(m_curl, name));
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_NONE));
    // libcurl hands the size it learns to the body writer as header lines ("Content-Length:
    // ..."); without a writer of our own they would go to the standard output.
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &DiscardBody);
    curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &DiscardBody);
    const CURLcode code = Perform();
    curl_off_t length = -1;
    if (code == CURLE_OK && curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
        size = static_cast<long long>(length);
    return code;
}

bool CCurlPublishTarget::IsRemoteFolder(const std::vector<std::string>& segments, const std::string& name)
{
    std::vector<std::string> inside = segments;
    inside.push_back(name);
    Prepare(FolderUrl(inside));
    curl_easy_setopt(m_curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_NONE));
    if (IsSftp()) {
        // Only a listing that is really read proves a folder; SFTP skips it for a request
        // without a body.
        curl_easy_setopt(m_curl, CURLOPT_DIRLISTONLY, 1L);
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &DiscardBody);
    } else {
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    }
    return Perform() == CURLE_OK;
}

CURLcode CCurlPublishTarget::LookUp(const std::vector<std::string>& segments, const std::string& name, long long& size,
                                    bool& absent)
{
    const CURLcode code = RemoteSize(segments, name, size);
    absent = code == CURLE_REMOTE_FILE_NOT_FOUND;
    // A folder that is not there holds nothing (FTP says so by refusing to change into it).
    if ((code == CURLE_REMOTE_ACCESS_DENIED || code == CURLE_QUOTE_ERROR) && !segments.empty()) {
        std::vector<std::string> parent = segments;
        const std::string folder = parent.back();
        parent.pop_back();
        absent = !IsRemoteFolder(parent, folder);
    }
    return code;
}

PublishStatus CCurlPublishTarget::DeleteFile(const CString& relativePath, const std::vector<std::string>& segments,
                                             const std::string& name)
{
    const CURLcode code = Quote(segments, DeleteCommands(segments, name));
    if (code == CURLE_OK) return {};
    const CString reason = Describe(code);
    if (code == CURLE_QUOTE_ERROR || code == CURLE_REMOTE_ACCESS_DENIED || code == CURLE_REMOTE_FILE_NOT_FOUND) {
        // Refused because it is not there (or its folder is not) is what was wanted.
        long long size = 0;
        bool absent = false;
        LookUp(segments, name, size, absent);
        if (absent) return {};
    }
    CString text;
    text.Format(LoadResString(IDS_PUBLISH_REMOVE_FAILED), relativePath.c_str(), reason.c_str());
    return Fail(IsConnectionError(code) ? PublishError::Connect : PublishError::File, text);
}

PublishStatus CCurlPublishTarget::Remove(const CString& relativePath)
{
    if (!IsSafePublishPath(relativePath)) return OutsideRefusal(IDS_PUBLISH_REMOVE_FAILED, relativePath);
    std::vector<std::string> segments = SplitSegments(relativePath);
    if (segments.empty() || relativePath.FindOneOf("\r\n") >= 0) return {};
    const std::string name = segments.back();
    segments.pop_back();
    const PublishStatus status = DeleteFile(relativePath, segments, name);
    if (status.ok()) RemoveEmptiedFolders(segments);
    return status;
}

void CCurlPublishTarget::RemoveEmptiedFolders(std::vector<std::string> segments)
{
    // The host refuses to remove a folder that still holds something: that ends the walk up.
    while (!segments.empty()) {
        const std::string folder = segments.back();
        segments.pop_back();
        const std::vector<std::string> command = {IsSftp() ? "rmdir " + SftpPath(segments, folder) : "RMD " + folder};
        if (Quote(segments, command) != CURLE_OK) break;
    }
}

PublishStatus CCurlPublishTarget::RemovePart(const CString& relativePath)
{
    if (!IsSafePublishPath(relativePath)) return OutsideRefusal(IDS_PUBLISH_REMOVE_FAILED, relativePath);
    std::vector<std::string> segments = SplitSegments(relativePath);
    if (segments.empty() || relativePath.FindOneOf("\r\n") >= 0) return {};
    const std::string name = "." + segments.back() + kPublishPartSuffix;
    const std::string table = segments.back();
    segments.pop_back();
    // The swap mark of a table whose data file never took its place: none is fine.
    if (IsTableDataFile(relativePath)) Quote(segments, FolderCommand(segments, "RMD", TableSwapMarkOf(table).str()));
    return DeleteFile(relativePath, segments, name);
}

PublishStatus CCurlPublishTarget::Look(const CString& relativePath, bool& present, long long& size)
{
    present = false;
    size = -1;
    if (!IsSafePublishPath(relativePath)) return OutsideRefusal(IDS_PUBLISH_FILE_FAILED, relativePath);
    std::vector<std::string> segments = SplitSegments(relativePath);
    if (segments.empty() || relativePath.FindOneOf("\r\n") >= 0) return {};
    const std::string name = segments.back();
    segments.pop_back();
    bool absent = false;
    const CURLcode code = LookUp(segments, name, size, absent);
    present = code == CURLE_OK;
    if (present || absent) return {};
    CString text;
    text.Format(LoadResString(IDS_PUBLISH_FILE_FAILED), relativePath.c_str(), Describe(code).c_str());
    return Fail(IsConnectionError(code) ? PublishError::Connect : PublishError::File, text);
}

PublishStatus CCurlPublishTarget::RenameIntoPlace(const CString& relativePath, const std::vector<std::string>& segments,
                                                  const std::string& part, const std::string& name)
{
    auto failure = [&](CURLcode code, const CString& reason) {
        CString text;
        text.Format(LoadResString(IDS_PUBLISH_FILE_FAILED), relativePath.c_str(), reason.c_str());
        return Fail(IsConnectionError(code) ? PublishError::Connect : PublishError::File, text);
    };
    CURLcode code = Quote(segments, RenameCommands(segments, part, name));
    if (code == CURLE_OK) return {};
    if (code != CURLE_QUOTE_ERROR) return failure(code, Describe(code));
    const CString refusal = Describe(code);

    // Some hosts refuse to rename onto an existing file. The live file is moved aside rather
    // than deleted, so that whatever the host refuses next, the site keeps a page: either the
    // new one or the old one put back. Only a file is moved; a folder in the way stays and the
    // file is reported.
    if (IsRemoteFolder(segments, name)) return failure(code, refusal);
    const std::string aside = "." + name + kPublishAsideSuffix;
    code = Quote(segments, RenameCommands(segments, name, aside));
    if (code != CURLE_OK) return failure(code, refusal);
    code = Quote(segments, RenameCommands(segments, part, name));
    if (code != CURLE_OK) {
        const CString reason = Describe(code);
        Quote(segments, RenameCommands(segments, aside, name));
        return failure(code, reason);
    }
    // The old page is no longer needed; one left behind is harmless and hidden.
    Quote(segments, DeleteCommands(segments, aside));
    return {};
}

bool CCurlPublishTarget::HostTookWholeUpload(long long size) const
{
    if (IsSftp()) return false;
    curl_off_t sent = -1;
    long long stated = -1;
    return curl_easy_getinfo(m_curl, CURLINFO_SIZE_UPLOAD_T, &sent) == CURLE_OK && sent == size &&
           ParseFtpTransferBytes(m_lastReply, stated) && stated == size;
}

CURLcode CCurlPublishTarget::HeldSize(const std::vector<std::string>& segments, const std::string& name,
                                      long long& size)
{
    if (IsSftp()) return RemoteSize(segments, name, size);
    // SIZE as a command of its own in the folder the upload went to, so that nothing else is
    // sent ("*": a host without SIZE fails it and is taken at its word).
    m_sizeAsked = false;
    m_sizeHeld = -1;
    const CURLcode code = Quote(segments, {"*SIZE " + name});
    size = m_sizeHeld;
    return code;
}

PublishStatus CCurlPublishTarget::Send(const CString& localPath, const CString& relativePath,
                                       const PublishTransferCallback& progress, PublishDigest* digest)
{
    auto fileFailure = [&](PublishError error, const CString& reason) {
        CString text;
        text.Format(LoadResString(IDS_PUBLISH_FILE_FAILED), relativePath.c_str(), reason.c_str());
        return Fail(error, text);
    };
    if (relativePath.FindOneOf("\r\n") >= 0) {
        CString text;
        text.Format(LoadResString(IDS_PUBLISH_BAD_NAME), relativePath.c_str());
        return Fail(PublishError::File, text);
    }
    if (!IsSafePublishPath(relativePath)) return OutsideRefusal(IDS_PUBLISH_FILE_FAILED, relativePath);
    std::vector<std::string> segments = SplitSegments(relativePath);
    if (segments.empty()) return fileFailure(PublishError::File, "empty name");
    const std::string name = segments.back();
    segments.pop_back();
    const std::string part = "." + name + kPublishPartSuffix;
    const std::string folderUrl = FolderUrl(segments);

    std::FILE* in = std::fopen(FsPath(localPath).c_str(), "rb");
    if (!in) {
        CString reason;
        reason.Format(LoadResString(IDS_PUBLISH_CANT_READ), localPath.c_str());
        return fileFailure(PublishError::File, reason);
    }
    std::fseek(in, 0, SEEK_END);
    const long long size = std::ftell(in);
    std::fseek(in, 0, SEEK_SET);

    // The file goes up under its temporary name (over a copy a failed send left, if any).
    Prepare(folderUrl + Escape(m_curl, part));
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
    Upload upload{in, digest};
    curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, &ReadFromFile);
    curl_easy_setopt(m_curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    m_progress = &progress;
    CURLcode code = Perform();
    m_progress = nullptr;
    std::fclose(in);
    if (code == CURLE_ABORTED_BY_CALLBACK) return Fail(PublishError::Cancelled, CString());
    if (code != CURLE_OK)
        return fileFailure(IsConnectionError(code) ? PublishError::Connect : PublishError::File, Describe(code));

    // A host that is out of room or quota may answer "done" and keep only part of the file: what
    // it holds must be the whole file before it replaces the live one.
    long long held = -1;
    if (!HostTookWholeUpload(size)) {
        code = HeldSize(segments, part, held);
        // A host that cannot say the size is taken at its word; one that is gone is not.
        if (code != CURLE_OK && IsLostConnection(code)) return fileFailure(PublishError::Connect, Describe(code));
        if (code != CURLE_OK) held = -1;
    }
    if (held >= 0 && held != size) {
        CString reason;
        reason.Format(LoadResString(IDS_PUBLISH_TRUNCATED), held, size);
        Quote(segments, DeleteCommands(segments, part));
        return fileFailure(PublishError::File, reason);
    }
    if (IsTableUnitFile(relativePath)) return PlaceTableFile(relativePath, segments, part, name);
    return RenameIntoPlace(relativePath, segments, part, name);
}

PublishStatus CCurlPublishTarget::PlaceTableFile(const CString& relativePath, const std::vector<std::string>& segments,
                                                 const std::string& part, const std::string& name)
{
    const CString unit = FolderOf(relativePath) + CString(TableOfFile(relativePath.view()));
    std::vector<WaitingFile>& waiting = m_waitingTables[unit];
    if (!IsTableDataFile(relativePath)) {
        std::erase_if(waiting, [&](const WaitingFile& w) { return w.name == name; });
        waiting.push_back({relativePath, part, name});
        return {};
    }
    const std::vector<WaitingFile> files = std::move(waiting);
    m_waitingTables.erase(unit);
    // A data file alone takes its place in one rename.
    if (files.empty()) return RenameIntoPlace(relativePath, segments, part, name);
    // The mark goes up first (one left by a broken publish is reused), the data file's rename
    // last, and the mark comes off only once every file is in place: a table left half renamed
    // keeps it until the next publish completes the table, and readers take it as it is once the
    // mark is old.
    const std::string mark = TableSwapMarkOf(name).str(); // the names here are the host's bytes
    Quote(segments, FolderCommand(segments, "MKD", mark));
    for (const WaitingFile& w : files) {
        const PublishStatus placed = RenameIntoPlace(w.relativePath, segments, w.part, w.name);
        if (!placed.ok()) return placed;
    }
    const PublishStatus placed = RenameIntoPlace(relativePath, segments, part, name);
    if (!placed.ok()) return placed;
    Quote(segments, FolderCommand(segments, "RMD", mark));
    return {};
}
