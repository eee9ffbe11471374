#pragma once
// A real Apache 2.4 host for a published web, as the tests start it on 127.0.0.1: its own
// configuration beside the web, quib-cgi as the CGI under the address the menus use.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/localserver/ServerProcess.h"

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

// The host's configuration as a stock Debian Apache has it, with the lines the README adds: the
// event MPM with mod_cgid (Debian's default), folder listings on and Debian's own DirectoryIndex,
// logs, pid, locks and the CGI daemon's socket in `base`, the web's rules files obeyed as far as
// the README's AllowOverride lets them, ".ht" files refused, quib-cgi from `bin` under
// /cgi-bin/isapiquib. `servers` request workers wait from the start; a `limit` above 0 caps them.
inline std::string ApacheConfig(const std::string& base, const std::string& docroot, const std::string& bin, int port,
                                int servers, int limit = 0)
{
    std::string conf;
    conf += "ServerRoot /usr/lib/apache2\nListen 127.0.0.1:" + std::to_string(port) + "\n";
    conf += "ServerName 127.0.0.1\nPidFile " + base + "apache.pid\nErrorLog " + base + "apache-error.log\n";
    conf += "DefaultRuntimeDir " + base + "\nMutex file:" + base + "\nScriptSock " + base + "cgid.sock\n";
    for (const char* m :
         {"mpm_event", "authz_core", "alias", "rewrite", "cgid", "mime", "dir", "autoindex", "env", "authz_host"})
        conf += std::string("LoadModule ") + m + "_module modules/mod_" + m + ".so\n";
    if (geteuid() == 0) conf += "User www-data\nGroup www-data\n";
    conf += "TypesConfig /etc/mime.types\nDocumentRoot " + docroot + "\n";
    conf += "DirectoryIndex index.html index.cgi index.pl index.php index.xhtml index.htm\n";
    conf += "<Directory />\n  AllowOverride None\n  Require all denied\n</Directory>\n";
    conf += "<Directory " + docroot + ">\n  Options Indexes FollowSymLinks\n  Require all granted\n</Directory>\n";
    conf += "<FilesMatch \"^\\.ht\">\n  Require all denied\n</FilesMatch>\n";
    // The README's lines.
    conf += "ScriptAlias /cgi-bin/isapiquib " + bin + "quib-cgi\n";
    conf +=
        "<Location /cgi-bin/isapiquib>\n  SetEnv QUIB_ROOT " + docroot + "\n  LimitRequestBody 33554432\n</Location>\n";
    conf += "<Directory " + docroot + ">\n  AllowOverride AuthConfig FileInfo Indexes Options=Indexes\n</Directory>\n";
    conf += "<Directory " + bin + ">\n  Require all granted\n</Directory>\n";
    // The host gives its programs none of its own environment: a sanitized build's quib-cgi runs
    // with the suite's sanitizer options (without them, every run ends in a leak scan of its own),
    // and the pages read the test's clock when it set one (tests/support/ScriptClock.h).
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "QUIB_CLOCK_FILE"})
        if (std::getenv(name)) conf += std::string("PassEnv ") + name + "\n";
    // Each server process of the event MPM runs ThreadsPerChild workers.
    const int threads = 25;
    const int wanted = std::max(servers, limit);
    const int processes = std::max(1, (wanted + threads - 1) / threads);
    conf += "ThreadsPerChild " + std::to_string(threads) + "\nStartServers " + std::to_string(processes) + "\n";
    conf += "MinSpareThreads " + std::to_string(std::max(servers, 1)) + "\nMaxSpareThreads " +
            std::to_string(processes * threads + threads) + "\n";
    conf += "ServerLimit " + std::to_string(processes + 1) + "\nMaxRequestWorkers " +
            std::to_string(limit > 0 ? processes * threads : (processes + 1) * threads) + "\n";
    return conf;
}

// A folder of webs outside the document root (an Alias's, a virtual host's) opened as the README
// asks for the document root: listings, links, and the web's rules files obeyed.
inline std::string ApacheWebsFolder(const std::string& folder)
{
    return "<Directory \"" + folder +
           "\">\n  Options Indexes FollowSymLinks\n  Require all granted\n"
           "  AllowOverride AuthConfig FileInfo Indexes Options=Indexes\n</Directory>\n";
}

// Waits until the host started on `port` answers; false when it never does.
inline bool WaitForApache(int port)
{
    for (int i = 0; i < 200; ++i) {
        if (Get(port, "/", "127.0.0.1").status != 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}
