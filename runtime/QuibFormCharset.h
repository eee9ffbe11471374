#pragma once
// The charset of the pages the scripts answer with, and the form text browsers send back in it.
// A script page's text, its tables and its mail are in the charset its page declares (a META
// tag), Windows-1252 when it declares none, as the program writes its pages. The answer says
// that charset in its header and its head, so that browsers send forms in it too; a character
// the charset lacks comes from a browser as a numeric reference ("&#321;"), which is kept as the
// nearest character the charset holds, and the visitor is told.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/CharsetNames.h"

// The charset a page's bytes declare; Windows-1252 when they declare none.
PageCharset QuibPageCharset(std::string_view pageBytes);

// "text/html; charset=<name>".
std::string QuibHtmlContentType(PageCharset charset);

// Puts a META tag naming the charset at the start of the head of a page whose bytes declare none.
void DeclareQuibPageCharset(std::string& html, PageCharset charset);

// A form value as a browser sends it from a page in `charset`: each numeric reference to a
// character the charset lacks becomes the nearest character it holds ("L" for "&#321;", else
// "?"). A reference to a character the charset holds is the visitor's own text and stays. True
// when a character changed; `changes` then gets, as HTML, each character and what it became.
bool KeepFormTextInCharset(std::string& value, PageCharset charset, std::string& changes);

// The caption `formPage` (a page's bytes) shows the form field `name` under: the text just before
// its control (the table cell or label before the box), without a closing ":" or "*", as HTML in
// the page's charset; empty when the page has no such control or no text just before it.
std::string FormFieldCaption(std::string_view formPage, std::string_view name);

// Tells the visitor, at the start of the page's body, which fields' characters this site could
// not keep as typed (`changes`: a field's name and its changes as KeepFormTextInCharset gave
// them). A field is named as `formPage` (the page the form was sent from) shows it, else by its
// name; one that holds a password is named without its characters.
void AddKeptTextNotice(std::string& html, const std::vector<std::pair<std::string, std::string>>& changes,
                       std::string_view formPage = {});

// A text in the charset as UTF-8 (for passwords, which are hashed from the characters typed,
// and for mail).
std::string QuibTextToUtf8(std::string_view text, PageCharset charset);
