#pragma once
// The web's logon and user-registration switches, kept in the section "security.ini" of the web
// folder's "security.ini" (the server side reads them). Other keys of the file, such as the user
// table's folder, are never touched.

#include "platform/core/CString.h"

// A switch as the file holds it: "On", "Off" (compared without case), or anything else, which
// leaves the page's control as it was.
enum class SecuritySwitch { Off, On, Unknown };

struct CSecuritySettings
{
    // The page's controls; what the file does not settle stays as the page has it.
    bool security = false;        // "SECURITY"
    bool ncsaOnly = false;        // "NCSA_SECURITY_ONLY"
    bool emailValidation = false; // "NEWUSER_CODE"
    CString fromEmail;            // "NEWUSER_FROM_EMAIL"
    bool newUsersActive = false;  // "NEWUSER_STATUS"
    // Whether the file switched security on or off: the page enables its controls to match.
    SecuritySwitch securityRead = SecuritySwitch::Unknown;
};

// What the logon page says while the web's admin has no password.
inline constexpr const char* kNoAdminPasswordText =
    "This web has no admin password yet: nobody can log on as admin until you type one above.";

// The longest sender address the file keeps.
constexpr int kMaxFromEmailLength = 99;

// The file of a web folder (ending in "/").
CString SecurityFilePath(const CString& webFolder);

// Reads the file over `settings`. A key the file lacks reads as "Off"; the sender address of a
// file without one stays empty (a registration mail sent from "Off" would never arrive).
void ReadSecuritySettings(const CString& file, CSecuritySettings& settings);

// Writes the five keys, in order. False when the file could not be written (it is then left as
// the first failed write found it).
bool WriteSecuritySettings(const CString& file, const CSecuritySettings& settings);

// Which controls are enabled: with security off, none of the dependent ones; the registration
// controls follow the registration box while security is on.
struct CSecurityEnabling
{
    bool password = false;
    bool ncsaOnly = false;
    bool registration = false;
    bool emailValidation = false;
    bool fromEmail = false;
    bool newUsersActive = false;
};
CSecurityEnabling EnableSecurityControls(bool enable);
// The registration controls alone, over `current`.
void EnableRegistrationControls(CSecurityEnabling& current, bool enable);
