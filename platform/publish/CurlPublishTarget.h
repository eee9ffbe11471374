#pragma once
// A host reached over FTP, FTPS (explicit TLS, certificate checked) or SFTP (host key checked
// against the user's ~/.ssh/known_hosts), through libcurl. One connection serves every file.
// Over FTP a file costs four commands (EPSV, STOR, RNFR, RNTO), and SIZE as a fifth when the
// host's reply to the upload does not say how many bytes it took; "TYPE I" goes once.

#include <curl/curl.h>

#include <map>
#include <string>
#include <vector>

#include "platform/publish/PublishTarget.h"

class CCurlPublishTarget : public CPublishTarget
{
public:
    explicit CCurlPublishTarget(const CPublishProperties& properties);
    ~CCurlPublishTarget() override;
    CCurlPublishTarget(const CCurlPublishTarget&) = delete;
    CCurlPublishTarget& operator=(const CCurlPublishTarget&) = delete;

    PublishStatus Open(const PublishTransferCallback& progress) override;
    PublishStatus Send(const CString& localPath, const CString& relativePath, const PublishTransferCallback& progress,
                       PublishDigest* digest = nullptr) override;
    PublishStatus Remove(const CString& relativePath) override;
    PublishStatus RemovePart(const CString& relativePath) override;
    PublishStatus Look(const CString& relativePath, bool& present, long long& size) override;
    long long IdleWaits() const override { return m_idleWaits; }

    // The URL of a folder below the remote folder ("" = the remote folder), ending in "/".
    std::string FolderUrl(const std::vector<std::string>& segments) const;

private:
    bool IsSftp() const { return m_props.protocol == PublishProtocol::Sftp; }
    // Resets the handle (the connection stays) and sets what every request needs.
    void Prepare(const std::string& url);
    // Runs the prepared request; the reply of the server is kept for the message.
    CURLcode Perform();
    // Runs the prepared request through the target's multi handle until it is done.
    CURLcode PerformOnMulti();
    // Waits until libcurl has something to do: a socket of its own, the connection it is making,
    // or its timer. `blindTurns` counts the turns in a row that it named no socket.
    void WaitForProgress(int& blindTurns);
    // Runs protocol commands in the folder below the remote folder (never creating it).
    CURLcode Quote(const std::vector<std::string>& segments, const std::vector<std::string>& commands);
    std::vector<std::string> RenameCommands(const std::vector<std::string>& segments, const std::string& from,
                                            const std::string& to) const;
    std::vector<std::string> DeleteCommands(const std::vector<std::string>& segments, const std::string& name) const;
    // The size of a file as the host reports it (-1 when it does not say).
    CURLcode RemoteSize(const std::vector<std::string>& segments, const std::string& name, long long& size);
    // Whether the reply to the upload just made states a byte count and it, the bytes the data
    // connection carried and the file's size agree: then asking the size again tells nothing new.
    bool HostTookWholeUpload(long long size) const;
    // The size of a file the host now holds (-1 when it does not say), asked as cheaply as the
    // protocol allows.
    CURLcode HeldSize(const std::vector<std::string>& segments, const std::string& name, long long& size);
    bool IsRemoteFolder(const std::vector<std::string>& segments, const std::string& name);
    // RemoteSize, and whether its failure means the file is not there (`absent`): not found, or
    // its folder is not there.
    CURLcode LookUp(const std::vector<std::string>& segments, const std::string& name, long long& size, bool& absent);
    // Removes the folders (deepest first, never the remote folder) that a removal left empty.
    void RemoveEmptiedFolders(std::vector<std::string> segments);
    // Deletes a file; one that is not there counts as deleted.
    PublishStatus DeleteFile(const CString& relativePath, const std::vector<std::string>& segments,
                             const std::string& name);
    // Renames the uploaded copy over the live file, keeping the live one until the copy is in place.
    PublishStatus RenameIntoPlace(const CString& relativePath, const std::vector<std::string>& segments,
                                  const std::string& part, const std::string& name);
    // Puts a table file that has fully arrived under its temporary name in place: a memo or index
    // waits there for its table's data file; the data file then takes the live table's place with
    // them, under the table's swap mark (platform/dbase/TableSwapMark.h).
    PublishStatus PlaceTableFile(const CString& relativePath, const std::vector<std::string>& segments,
                                 const std::string& part, const std::string& name);
    std::vector<std::string> FolderCommand(const std::vector<std::string>& segments, const char* verb,
                                           const std::string& name) const;
    // The path as an SFTP command argument, quoted.
    std::string SftpPath(const std::vector<std::string>& segments, const std::string& name) const;
    // libcurl's account of a failure, with the server's last reply when there is one.
    CString Describe(CURLcode code) const;
    CString ReplyText() const;
    PublishStatus Fail(PublishError error, const CString& text) const { return PublishStatus{error, text}; }

    static int SocketOpened(void* self, curl_socket_t socket, curlsocktype purpose);
    static int SocketClosed(void* self, curl_socket_t socket);
    static int DebugCallback(CURL*, curl_infotype type, char* data, size_t size, void* self);
    static int ProgressCallback(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow);

    CPublishProperties m_props;
    CURL* m_curl = nullptr;
    CURLM* m_multi = nullptr; // runs each request, and keeps the connection between them
    std::vector<std::string> m_baseSegments; // remote folder, UTF-8, one entry per component
    bool m_absolute = false;                 // the remote folder began with "/"
    std::string m_lastReply;
    bool m_sizeAsked = false;          // a SIZE went out and its reply has not come yet
    long long m_sizeHeld = -1;         // what the last reply to SIZE said (-1: nothing readable)
    curl_socket_t m_newestSocket = -1; // the connection libcurl opened last, while it is open
    long long m_idleWaits = 0;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    const PublishTransferCallback* m_progress = nullptr;
    // A table's memo and index files that arrived and wait for its data file, by folder and table.
    struct WaitingFile
    {
        CString relativePath;
        std::string part, name;
    };
    std::map<CString, std::vector<WaitingFile>> m_waitingTables;
};
