#pragma once
// Logon security of a web's pages. Every page carries the meta records "QUIB_SECURITY" ("On" or
// "Off"), "QUIB_USER" and "QUIB_GROUP" in its head. A page marked On is served only to a visitor
// whose session cookie names a live session of an active user of that user id (when QUIB_USER is
// set) and of that group (when QUIB_GROUP is set); anyone else is sent to the web's logon page,
// "secure.html". The user "admin" passes every page.
//
// The tables, in the web's user data folder (USER_DB_DIR of "security.ini", else "db"):
//   users.dbf     USERID, PASSWORD (a stored password hash), NAME, EMAIL, GROUPS (names separated
//                 by blanks or commas), STATUS ("active", "waiting" for the admin, "code" waiting
//                 for the mailed code), CODE, CREATED
//   sec_sess.dbf  SID (the cookie's 32 hex characters), USERID, EXPIRES (seconds since 1970)
//   sec_fail.dbf  KEY ("u:<USER ID>@<address>" or "a:<address>"), FAILS, LAST (seconds since 1970):
//                 attempts, counted before each password check; "n:<USER ID>" counts a user's
//                 failures over all addresses from browsers and addresses not in sec_known
//   sec_known.dbf DEVICE (the 32 hex characters of the browser's "QUIBDEV" cookie), USERID, ADDR,
//                 LAST: the browsers and addresses a user logged on from

#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/QuibClock.h"
#include "runtime/QuibPage.h"
#include "platform/core/PageSecurityHeader.h"

inline constexpr const char* kSessionCookie = "QUIBSID";
inline constexpr const char* kLogonPage = "secure.html";

// The user id of the live session the Cookie header names, whose user is active; empty when
// there is none. `groups` gets the user's groups.
std::string SessionUser(const std::string& webFolder, const std::string& cookieHeader, std::string& groups,
                        std::time_t now = QuibNow());

// Whether a user with these groups may see a page of this security.
bool UserMaySee(const PageSecurity& security, const std::string& user, const std::string& groups);

// Whether a POST came from a page of the web's own origin (scheme, host and port): its Origin
// header, else its Referer, names the host the request was sent to (HTTP_HOST) over the same
// scheme (HTTPS on or not). A request that names neither (not sent by a browser's form) passes.
// A page of another port or host of the same site is another origin, although the browser sends
// it the visitor's SameSite=Lax session cookie.
bool PostFromOwnOrigin(const std::vector<std::pair<std::string, std::string>>& environment);

// The hidden field every form that posts back to the web carries on a page served in a session,
// and the token it holds: the session's own, which a page of another origin cannot read (the
// cookie is not its to read, nor the pages the web serves it). A POST in a live session to a
// page that acts as the logged-on user is refused without it.
inline constexpr const char* kFormTokenField = "QUIBTOKEN";
std::string SessionFormToken(const std::string& sessionId);

// Whether `sent` is the token of the session `sessionId`.
bool FormTokenMatches(const std::string& sessionId, const std::string& sent);

// Puts the token's hidden field first in every form of `html` that posts back to this web: its
// method is POST and its action names no other site (no scheme, no "//"). A form that posts
// elsewhere (a payment provider's) is left alone, so that the token never leaves the web.
void AddFormTokens(std::string& html, const std::string& token);

// Whether the CGI variable HTTPS says the request came encrypted ("on" or "1").
bool RequestOverHttps(const std::vector<std::pair<std::string, std::string>>& environment);

// For a page about to be served (`pagePath`, in `webFolder`): true when the visitor may not see
// it; `answer` then holds the way to the logon page (a 302 to "secure.html?ref=<page>") or, in a
// web without one, a 403. A page marked On that is served gets `privateAnswer` set, so that no
// cache keeps it.
bool RefuseProtectedPage(const std::string& pagePath, const std::string& cookieHeader, QuibResponse& answer,
                         bool& privateAnswer);
