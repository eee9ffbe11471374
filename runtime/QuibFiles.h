#pragma once
// The files of a web a script may name: bare names inside the web's folder, found without regard
// to case (the pages were written for a file system that ignores case).

#include <string>

// A file of the web folder by bare name ("err.html", "config.ini"); false with a reason for a name
// with a folder part, a hidden name, or no such regular file.
bool ResolveWebFile(const std::string& webFolder, const std::string& name, std::string& path, std::string& error);

// The script of a page and the page whose sections it prints. For "x.html": "x.quib" beside it
// (any case), else the page itself when it holds a SERVER block. For "x.quib": itself, with the
// sections of "x.html" (or "x.htm"). False when the page has no script (serve it as a file).
bool FindQuibScript(const std::string& pagePath, std::string& scriptPath, std::string& sectionsPath);
