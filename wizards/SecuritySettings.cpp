/*
 * Moves the logon and registration switches between the settings structure and an ini file through
 * the profile functions. Reading lays the file over what the caller already holds, so the
 * structure should carry the page's current state beforehand. Writing goes key by key and stops at
 * the first failure. The enabling functions touch no file and only work out which controls are
 * available.
 */
#include "wizards/SecuritySettings.h"

#include "platform/core/Profile.h"

namespace {

const char kSection[] = "security.ini";

SecuritySwitch ReadSwitch(const CString& file, const char* key)
{
    char buffer[100] = {};
    // "Off" is the default, so a missing key switches its control off; Unknown arises only from a
    // value that is neither word.
    GetPrivateProfileString(kSection, key, "Off", buffer, sizeof buffer, file);
    const CString value(buffer);
    if (value.CompareNoCase("On") == 0) return SecuritySwitch::On;
    if (value.CompareNoCase("Off") == 0) return SecuritySwitch::Off;
    return SecuritySwitch::Unknown;
}

void Apply(SecuritySwitch value, bool& control)
{
    if (value != SecuritySwitch::Unknown) control = value == SecuritySwitch::On;
}

} // namespace

CString SecurityFilePath(const CString& webFolder)
{
    return webFolder + "security.ini";
}

void ReadSecuritySettings(const CString& file, CSecuritySettings& settings)
{
    settings.securityRead = ReadSwitch(file, "SECURITY");
    Apply(settings.securityRead, settings.security);
    Apply(ReadSwitch(file, "NCSA_SECURITY_ONLY"), settings.ncsaOnly);
    Apply(ReadSwitch(file, "NEWUSER_CODE"), settings.emailValidation);
    char buffer[100] = {};
    GetPrivateProfileString(kSection, "NEWUSER_FROM_EMAIL", "", buffer, sizeof buffer, file);
    settings.fromEmail = buffer;
    Apply(ReadSwitch(file, "NEWUSER_STATUS"), settings.newUsersActive);
}

bool WriteSecuritySettings(const CString& file, const CSecuritySettings& settings)
{
    auto onOff = [](bool on) { return on ? "On" : "Off"; };
    // 99 characters and the ending null exactly fill the 100-byte buffer that ReadSecuritySettings
    // uses.
    const CString from = settings.fromEmail.Left(kMaxFromEmailLength);
    return WritePrivateProfileString(kSection, "SECURITY", onOff(settings.security), file) &&
           WritePrivateProfileString(kSection, "NCSA_SECURITY_ONLY", onOff(settings.ncsaOnly), file) &&
           WritePrivateProfileString(kSection, "NEWUSER_CODE", onOff(settings.emailValidation), file) &&
           WritePrivateProfileString(kSection, "NEWUSER_FROM_EMAIL", from, file) &&
           WritePrivateProfileString(kSection, "NEWUSER_STATUS", onOff(settings.newUsersActive), file);
}

CSecurityEnabling EnableSecurityControls(bool enable)
{
    CSecurityEnabling e;
    // The registration box itself depends on security alone; the three controls below it are set
    // by the next call.
    e.password = e.ncsaOnly = e.registration = enable;
    EnableRegistrationControls(e, enable);
    return e;
}

void EnableRegistrationControls(CSecurityEnabling& current, bool enable)
{
    current.emailValidation = current.fromEmail = current.newUsersActive = enable;
}
