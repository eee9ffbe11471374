#pragma once
// Where a web is published to. Everything but the password lives in section "Publish" of the
// web's own INI file, so the settings travel with the web. The password does not: it is kept in
// the user's configuration folder, in a folder and file only the user can read, keyed by the
// web's folder, so that copying or sharing a web never hands out the host's password.

#include "platform/core/CString.h"

enum class PublishProtocol { None, Ftp, Ftps, Sftp, LocalFolder };

class CPublishProperties
{
public:
    PublishProtocol protocol = PublishProtocol::None;
    CString host;
    int port = 0; // 0: the protocol's own port
    CString user;
    CString password;
    // On the host: the folder the site goes into ("" = the login folder). For a local folder
    // target: the destination folder itself.
    CString remoteFolder;
    bool passive = true;

    // The web's own INI file: the web folder's last component + ".ini", in the web folder.
    static CString WebIniPath(const CString& webFolder);

    // Reads what is saved for the web; a web never set up gives protocol None.
    static CPublishProperties Load(const CString& webFolder);
    // Writes the INI keys and the password. False (with a reason) when either cannot be written.
    bool Save(const CString& webFolder, CString* error = nullptr) const;

    // Checks that the properties can be used; fills a readable reason when they cannot.
    bool Validate(CString& reason) const;
    int EffectivePort() const;
    // The target in one line, without the password ("ftp://user@host:21/~/www/" for a folder
    // below the login folder, "ftp://user@host:21/www/" for "/www"); the manifest
    // keeps it so that a change of target sends everything again.
    CString TargetText() const;

    static const char* ProtocolName(PublishProtocol protocol); // "FTP", "FTPS", "SFTP", "LOCAL"
    static PublishProtocol ProtocolFromName(const CString& name);
};

// The password store: UserConfigFolder() + "publish/passwords.ini" (folder mode 0700, file 0600).
CString PublishPasswordFile();
CString LoadPublishPassword(const CString& webFolder);
bool SavePublishPassword(const CString& webFolder, const CString& password);
