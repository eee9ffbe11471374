#pragma once
// The page view's commands on the system clipboard: a copy goes on it as HTML and as plain text
// (the HTML source, so that a text field shows the source); a paste takes its HTML flavour when
// it has one, else its plain text. Text crosses from the page's Windows-1252 bytes to Unicode
// here; characters that 1252 lacks come back as numeric character references in HTML and as
// "?" in plain text. Every block read from the clipboard is read within its size.

#include <string>

#include "view/commands/ClipboardCommands.h"

class CWxPageClipboard : public IPageClipboard
{
public:
    bool PutHtml(const std::string& html) override;
    bool GetHtml(std::string& html) override;
    bool GetText(std::string& text) override;
};

// Windows-1252 HTML from the bytes of an HTML clipboard block (UTF-8, or UTF-16 with its byte
// order mark), read up to its first zero byte and never past `size`.
std::string HtmlFromClipboardBlock(const void* block, std::size_t size);

// Connects the program's clipboard hook to the system clipboard (one instance for the program).
void ConnectSystemClipboard();
