/*
 * Sorts the nodes that come before a page's body: comments are stored with the page, blanks and
 * the html root are passed over, and anything else closes the lead by clearing the flag in the
 * parse state.
 */
#include "elements/PageLead.h"

#include <cctype>
#include <strings.h>

#include "elements/Inline.h"
#include "elements/HTMLDoc.h"
#include "platform/htmlparse/HtmlParser.h"
#include "platform/htmlparse/ParseNode.h"

bool IsHtmlTagText(const char* text)
{
    // "HTML lang=en" passes and "html5" does not. Text shorter than four characters fails the
    // comparison first, so text[4] is never read past the end.
    return text && strncasecmp(text, "html", 4) == 0 &&
           (text[4] == '\0' || std::isspace(static_cast<unsigned char>(text[4])));
}

bool IsBlankText(const ParseNode& node)
{
    auto* record = dynamic_cast<const TextRecord*>(node.record);
    if (!record || !record->text) return true;
    for (const char* c = record->text; *c; ++c)
        if (!std::isspace(static_cast<unsigned char>(*c))) return false;
    return true;
}

// The flag is not tested here, so the caller must do so. False means the builder handles the node
// itself, whether or not the lead goes on.
bool TakeLeadComment(const ParseNode& node, CHTMLDoc& page, CParseState& state)
{
    switch (node.code) {
    case HC_COMMENT: {
        auto* record = dynamic_cast<const CommentRecord*>(node.record);
        // An empty comment is dropped wherever it stands; a tag-name comment marks body content.
        if (!record || (!record->text && !record->tagName)) return false;
        if (record->tagName) break;
        page.m_leadComments.push_back({WithLfLineEnds(record->text), record->beforeHtmlTag});
        return true;
    }
    case HC_TEXT:
        if (IsBlankText(node)) return false;
        break;
    case HC_UNLISTED: {
        // The root the reader makes, which holds the file's own html tag.
        auto* record = dynamic_cast<const UnlistedTagRecord*>(node.record);
        if (record && !record->endTag && IsHtmlTagText(record->text)) return false;
        break;
    }
    default: break;
    }
    state.m_bPageLead = false;
    return false;
}
