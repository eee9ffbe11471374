#pragma once
// mail() over SMTP with libcurl. The mail server is set in the web's config.ini (which is never
// served): SMTP_SERVER (host name; mail is off while it is empty), SMTP_PORT (25 when empty),
// SMTP_USER and SMTP_PASSWORD (log on when the user is set), SMTP_SECURITY ("none", "starttls"
// or "ssl"; "none" when empty). One message per call; no shell is run.

#include <string>

#include "runtime/QuibInterpreter.h"

struct QuibSmtpSettings
{
    std::string server;
    int port = 25;
    std::string user;
    std::string password;
    std::string security = "none";
};

// The settings of a web's config.ini; false when mail is off (no server set).
bool ReadQuibSmtpSettings(const std::string& webFolder, QuibSmtpSettings& settings);

// The whole message as sent, its body and subject UTF-8 (a subject beyond ASCII goes out as
// encoded words) (headers and body, CR LF line ends); false with a reason when an
// address or the subject holds a line break or an address does not read.
bool BuildQuibMailMessage(const std::string& body, const std::string& to, const std::string& subject,
                          const std::string& cc, const std::string& from, std::string& message,
                          std::vector<std::string>& recipients, std::string& error);

class QuibSmtpMailer : public QuibMailer
{
public:
    int Send(const std::string& webFolder, const std::string& body, const std::string& to, const std::string& subject,
             const std::string& cc, const std::string& from, std::string& error) override;
};
