#pragma once
// The security header of a page: the meta records "QUIB_SECURITY" ("On" or "Off"), "QUIB_USER"
// and "QUIB_GROUP" that the page generator writes into every page's head. The server-script
// runtime keeps a page marked On from visitors who may not see it; Publish's host rules hand
// such pages to the runtime.

#include <string>
#include <string_view>

struct PageSecurity
{
    bool on = false;
    std::string user;
    std::string group;
};

// The security meta records of a page's text (only its head is read). Any "QUIB_SECURITY" whose
// content is not "Off" marks the page On: a damaged header protects rather than exposes.
PageSecurity ReadPageSecurityText(std::string_view page);
// The same for a page file; a page that cannot be read is not marked.
PageSecurity ReadPageSecurity(const std::string& pagePath);
