#pragma once
// Script pages in the local server: a page whose script page lies beside it (or a script page
// itself) is run by the server-script runtime for the preview, for GET and POST alike. A script
// error answers 500 with the script's file and line and the debug address that the preview turns
// into a jump to that line.

#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

// True when `file` (a resolved file of the served folder) is a script page, or a page its
// security header keeps from this visitor: then `res` holds the answer. `port` is the server's own, for the debug address.
// `secured`, when given, says whether the page carries a security header that protects it (so
// that whether it may be served must be asked again for every visitor).
bool RunLocalScriptPage(const std::string& file, const httplib::Request& req, httplib::Response& res, int port,
                        bool* secured = nullptr);
