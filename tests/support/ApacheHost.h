#pragma once
// A real Apache 2.4 host for a published web, as the tests start it on 127.0.0.1: its own
// configuration beside the web, quib-cgi as the CGI under the address the menus use.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// Apache serves as www-data when the tests run as root: the document root becomes theirs to read
// and write, and every folder above it theirs to pass through. False when that failed.
inline bool OpenToApacheUser(const std::string& docroot)
{
    if (geteuid() != 0) return true;
    if (std::system(("chmod -R a+rwX '" + docroot + "'").c_str()) != 0) return false;
    for (std::string p = docroot.substr(0, docroot.rfind('/')); p.size() > 1; p = p.substr(0, p.rfind('/'))) {
        struct stat info {};
        if (stat(p.c_str(), &info) == 0) chmod(p.c_str(), (info.st_mode & 07777) | S_IXOTH | S_IXGRP);
    }
    return true;
}

// The host's configuration: logs, pid and locks in `base`, the web's rules files obeyed,
// ".ht" files refused, quib-cgi from `bin` under /cgi-bin/isapiquib. `servers` prefork servers
// wait from the start; a `limit` above 0 caps the workers (and the servers) at that.
inline std::string ApacheConfig(const std::string& base, const std::string& docroot, const std::string& bin, int port,
                                int servers, int limit = 0)
{
    std::string conf;
    conf += "ServerRoot /usr/lib/apache2\nListen 127.0.0.1:" + std::to_string(port) + "\n";
    conf += "ServerName 127.0.0.1\nPidFile " + base + "apache.pid\nErrorLog " + base + "apache-error.log\n";
    conf += "DefaultRuntimeDir " + base + "\nMutex file:" + base + "\n";
    for (const char* m : {"mpm_prefork", "authz_core", "alias", "rewrite", "cgi", "mime", "dir", "env", "authz_host"})
        conf += std::string("LoadModule ") + m + "_module modules/mod_" + m + ".so\n";
    if (geteuid() == 0) conf += "User www-data\nGroup www-data\n";
    conf += "TypesConfig /etc/mime.types\nDocumentRoot " + docroot + "\n";
    conf += "<Directory />\n  AllowOverride None\n  Require all denied\n</Directory>\n";
    conf += "<Directory " + docroot + ">\n  AllowOverride AuthConfig FileInfo\n  Require all granted\n</Directory>\n";
    conf += "<FilesMatch \"^\\.ht\">\n  Require all denied\n</FilesMatch>\n";
    conf += "ScriptAlias /cgi-bin/isapiquib " + bin + "quib-cgi\n";
    conf += "<Location /cgi-bin/isapiquib>\n  SetEnv QUIB_ROOT " + docroot + "\n</Location>\n";
    conf += "<Directory " + bin + ">\n  Require all granted\n</Directory>\n";
    // The host gives its programs none of its own environment: a sanitized build's quib-cgi runs
    // with the suite's sanitizer options (without them, every run ends in a leak scan of its own).
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
        if (std::getenv(name)) conf += std::string("PassEnv ") + name + "\n";
    const std::string n = std::to_string(servers), spare = std::to_string(servers + 5);
    conf += "DirectoryIndex home.html\nStartServers " + n + "\nMinSpareServers " + n + "\nMaxSpareServers " + spare + "\n";
    if (limit > 0) conf += "MaxRequestWorkers " + std::to_string(limit) + "\nServerLimit " + std::to_string(limit) + "\n";
    return conf;
}
