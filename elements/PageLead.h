#pragma once
// What stands in a page's file before its body begins. A comment there (before the html tag, or
// between it and the head, as GNU Texinfo writes its "Created by" line and its copying notice)
// is the page's own, not the body's: the page keeps it in its place.

struct CParseState;
class CHTMLDoc;
struct ParseNode;

// True for the text of an html start tag: "html", alone or with attributes.
bool IsHtmlTagText(const char* text);

// True for a text node of nothing but blanks (or none).
bool IsBlankText(const ParseNode& node);

// While `state.m_bPageLead` is up: a comment node goes to the page's lead comments (true: the
// builder is to do nothing more with it); blanks and the html root leave the lead going; any
// other node ends the lead.
bool TakeLeadComment(const ParseNode& node, CHTMLDoc& page, CParseState& state);
