/*
 * Loads, saves and checks a web's publish settings and derives the text that identifies its
 * target. Load and Save split the data between the web's own INI file and a password file in the
 * user's configuration folder, where a digest of the web's folder picks the section. Validate is a
 * separate step that neither of them runs, so a caller has to ask for it before using the
 * settings. TargetText is what the manifest compares, so a change in its format makes manifests
 * already written count as another target's.
 */
#include "platform/publish/PublishProperties.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Paths.h"
#include "platform/core/Profile.h"
#include "platform/core/Registry.h"
#include "platform/core/StringTable.h"
#include "platform/publish/PublishStrings.h"
#include "platform/crypto/Sha256.h"

namespace {

const char kSection[] = "Publish";

// Passwords are keyed by the web's folder as an absolute path, so two webs never share one. The
// section name is the folder's digest: a folder name may hold "]", which no section name can.
CString PasswordSection(const CString& webFolder)
{
    // The slash is added before and after resolving, so "/webs/Shop" and "/webs/Shop/" give the
    // same section. When the folder can't be resolved, the path as given is used.
    CString folder = AddTrailingSlash(webFolder);
    CString resolved;
    if (ResolvePath(folder, resolved)) folder = AddTrailingSlash(resolved);
    return CString("web-") + CSha256::OfBytes(folder.view()).substr(0, 32);
}

// The INI reader strips blanks and quotes around a value; a password may have both, so it is
// stored as hex digits of its bytes. This is an encoding, not a protection: the file's mode is.
CString ToHex(const CString& text)
{
    static const char digits[] = "0123456789abcdef";
    CString hex;
    // The bytes are taken unsigned because a negative char would index outside the digits. Byte
    // 0xE9 gives 14 and 9, so "e9".
    for (unsigned char c : text.view()) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

CString FromHex(const CString& hex)
{
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    CString text;
    // Damaged text gives an empty password, never the part decoded so far. Good input such as
    // "4a6F" gives 4*16+10 = 74 and 6*16+15 = 111, which is "Jo".
    if (hex.GetLength() % 2) return text;
    for (int i = 0; i < hex.GetLength(); i += 2) {
        const int hi = value(hex[i]), lo = value(hex[i + 1]);
        if (hi < 0 || lo < 0) return CString();
        text += static_cast<char>(hi * 16 + lo);
    }
    return text;
}

bool HasLineBreak(const CString& text)
{
    return text.FindOneOf("\r\n") >= 0;
}

} // namespace

CString CPublishProperties::WebIniPath(const CString& webFolder)
{
    // Without its trailing slash "/webs/Shop/" ends in the web's name, which gives
    // "/webs/Shop/Shop.ini".
    const CString folder = RemoveTrailingSlash(webFolder);
    return ResolveForCreate(JoinPath(folder, FileNameOf(folder) + ".ini"));
}

const char* CPublishProperties::ProtocolName(PublishProtocol protocol)
{
    // These names are stored in the INI file, and in lower case they become the scheme in
    // TargetText, so renaming one affects saved settings and manifests alike.
    switch (protocol) {
    case PublishProtocol::Ftp: return "FTP";
    case PublishProtocol::Ftps: return "FTPS";
    case PublishProtocol::Sftp: return "SFTP";
    case PublishProtocol::LocalFolder: return "LOCAL";
    case PublishProtocol::None: break;
    }
    return "";
}

PublishProtocol CPublishProperties::ProtocolFromName(const CString& name)
{
    // Comparing against ProtocolName keeps both directions in step, but a new protocol must be
    // added to this list too, or its saved name reads back as None.
    for (PublishProtocol p :
         {PublishProtocol::Ftp, PublishProtocol::Ftps, PublishProtocol::Sftp, PublishProtocol::LocalFolder})
        if (name.CompareNoCase(ProtocolName(p)) == 0) return p;
    return PublishProtocol::None;
}

CPublishProperties CPublishProperties::Load(const CString& webFolder)
{
    const CString ini = WebIniPath(webFolder);
    CPublishProperties p;
    p.protocol = ProtocolFromName(GetPrivateProfileCString(kSection, "Protocol", "", ini));
    p.host = GetPrivateProfileCString(kSection, "Host", "", ini);
    p.port = static_cast<int>(GetPrivateProfileInt(kSection, "Port", 0, ini));
    if (p.port < 0 || p.port > 65535) p.port = 0;
    p.user = GetPrivateProfileCString(kSection, "User", "", ini);
    p.remoteFolder = GetPrivateProfileCString(kSection, "Remote Folder", "", ini);
    p.passive = GetPrivateProfileInt(kSection, "Passive", 1, ini) != 0;
    p.password = LoadPublishPassword(webFolder);
    return p;
}

bool CPublishProperties::Save(const CString& webFolder, CString* error) const
{
    const CString ini = WebIniPath(webFolder);
    CString portText;
    // A port out of range is saved as 0, so 70000 comes back as the protocol's own port.
    portText.Format("%d", port > 0 && port <= 65535 ? port : 0);
    // The chain stops at the first write that fails; keys written before it keep their new values.
    const bool ok = WritePrivateProfileString(kSection, "Protocol", ProtocolName(protocol), ini) &&
                    WritePrivateProfileString(kSection, "Host", host, ini) &&
                    WritePrivateProfileString(kSection, "Port", portText, ini) &&
                    WritePrivateProfileString(kSection, "User", user, ini) &&
                    WritePrivateProfileString(kSection, "Remote Folder", remoteFolder, ini) &&
                    WritePrivateProfileString(kSection, "Passive", passive ? "1" : "0", ini);
    if (!ok) {
        if (error) error->Format(LoadResString(IDS_PUBLISH_CANT_SAVE), ini.c_str());
        return false;
    }
    if (!SavePublishPassword(webFolder, password)) {
        if (error) error->Format(LoadResString(IDS_PUBLISH_CANT_SAVE), PublishPasswordFile().c_str());
        return false;
    }
    return true;
}

int CPublishProperties::EffectivePort() const
{
    if (port > 0 && port <= 65535) return port;
    switch (protocol) {
    case PublishProtocol::Sftp: return 22;
    case PublishProtocol::Ftp:
    case PublishProtocol::Ftps: return 21;
    default: return 0;
    }
}

bool CPublishProperties::Validate(CString& reason) const
{
    if (protocol == PublishProtocol::None) {
        reason = LoadResString(IDS_PUBLISH_NO_TARGET);
        return false;
    }
    // A local folder returns before the host, port and line break checks, which matter only for a
    // network target.
    if (protocol == PublishProtocol::LocalFolder) {
        if (remoteFolder.IsEmpty()) {
            reason = LoadResString(IDS_PUBLISH_NO_LOCAL_FOLDER);
            return false;
        }
        return true;
    }
    CString h = host;
    h.Trim();
    // A host name goes into a URL: anything that could change the URL's meaning is refused.
    if (h.IsEmpty() || h != host || host.FindOneOf("/\\@?#: \t\r\n") >= 0) {
        reason = LoadResString(IDS_PUBLISH_BAD_HOST);
        return false;
    }
    if (port < 0 || port > 65535) {
        reason = LoadResString(IDS_PUBLISH_BAD_PORT);
        return false;
    }
    // User, password and folder end up in protocol commands, where a line break would start a
    // command of its own.
    if (HasLineBreak(user) || HasLineBreak(password) || HasLineBreak(remoteFolder)) {
        reason = LoadResString(IDS_PUBLISH_BAD_TEXT);
        return false;
    }
    return true;
}

CString CPublishProperties::TargetText() const
{
    CString text;
    if (protocol == PublishProtocol::LocalFolder) {
        text = "file://" + AddTrailingSlash(remoteFolder);
        return text;
    }
    CString scheme = ProtocolName(protocol);
    scheme.MakeLower();
    // A folder from the login folder and one from the root are different places.
    const bool absolute = remoteFolder.GetLength() > 0 && remoteFolder[0] == '/';
    CString folder = remoteFolder;
    folder.TrimLeft('/');
    // The effective port is used, so for FTP a port of 0 and an explicit 21 name the same target
    // and nothing is sent again. Folder "www" ends up as "~/www/" and "/www" as "www/" behind the
    // slash of the format.
    text.Format("%s://%s@%s:%d/%s%s", scheme.c_str(), user.c_str(), host.c_str(), EffectivePort(), absolute ? "" : "~/",
                AddTrailingSlash(folder).c_str());
    return text;
}

CString PublishPasswordFile()
{
    return UserConfigFolder() + "publish/passwords.ini";
}

CString LoadPublishPassword(const CString& webFolder)
{
    const CString file = PublishPasswordFile();
    if (!FileExists(file)) return CString();
    return FromHex(GetPrivateProfileCString(PasswordSection(webFolder), "Password", "", file));
}

bool SavePublishPassword(const CString& webFolder, const CString& password)
{
    const CString file = PublishPasswordFile();
    // With nothing to store and no file to clear, success is reported without creating the folder
    // or the file.
    if (password.IsEmpty() && !FileExists(file)) return true;
    const CString folder = UserConfigFolder() + "publish/";
    if (!CreateFolder(folder)) return false;
    ::chmod(FsPath(folder).c_str(), 0700);
    // Made private before the first byte goes in; later rewrites keep the file's mode.
    const int fd = ::open(FsPath(file).c_str(), O_WRONLY | O_CREAT, 0600);
    // The open has no O_TRUNC, so the passwords of other webs stay in the file. Its mode argument
    // applies only to a file it creates; the fchmod covers one that was already there.
    if (fd < 0) return false;
    ::fchmod(fd, 0600);
    ::close(fd);
    const CString section = PasswordSection(webFolder);
    bool ok;
    if (password.IsEmpty()) {
        // A null key removes the whole section, so the folder's path goes together with the
        // password.
        ok = WritePrivateProfileString(section, nullptr, nullptr, file);
    } else {
        // Lookup goes by the section name alone; Folder keeps the path readable beside the digest.
        ok = WritePrivateProfileString(section, "Folder", AddTrailingSlash(webFolder), file) &&
             WritePrivateProfileString(section, "Password", ToHex(password), file);
    }
    return ok;
}
