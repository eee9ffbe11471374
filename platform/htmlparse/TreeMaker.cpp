// Reading the page: its bytes cut into text, comments and tags, and the text gathered into runs
// with its blanks handled the way a browser shows them.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/htmlparse/AttributeReader.h"
#include "platform/htmlparse/Entities.h"
#include "platform/htmlparse/TreeMaker.h"

namespace htmlparse {

bool StartsWithNoCase(std::string_view text, size_t pos, const char* prefix)
{
    size_t n = std::strlen(prefix);
    if (pos + n > text.size()) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[pos + i])) != prefix[i]) return false;
    return true;
}

// Position of "</name" (any case) from `pos`, or npos.
size_t FindEndTag(std::string_view text, size_t pos, const char* name)
{
    std::string pattern = std::string("</") + name;
    for (size_t i = text.find('<', pos); i != std::string_view::npos; i = text.find('<', i + 1)) {
        if (!StartsWithNoCase(text, i, pattern.c_str())) continue;
        size_t after = i + pattern.size();
        if (after >= text.size() || IsBlank(text[after]) || text[after] == '>' || text[after] == '/') return i;
    }
    return std::string_view::npos;
}

std::string Trimmed(std::string_view s)
{
    size_t a = 0, b = s.size();
    while (a < b && IsBlank(s[a]))
        ++a;
    while (b > a && IsBlank(s[b - 1]))
        --b;
    return std::string(s.substr(a, b - a));
}

std::string Collapsed(std::string_view s)
{
    std::string out;
    bool blank = false;
    for (char c : s) {
        if (IsBlank(c)) {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

void TreeMaker::Text(std::string_view raw)
{
    if (raw.empty()) return;
    int top = m_open.back().node->code;
    if (top == HC_FRAMESET) return;
    bool pre = m_pre > 0;
    for (size_t i = 0; i < raw.size();) {
        char c = raw[i];
        bool fromEntity = false;
        if (c == '&') {
            DecodedEntity entity = DecodeEntityAt(raw, i, m_parser.entities);
            if (entity.length) {
                const std::string_view spelling = raw.substr(i, entity.length);
                i += entity.length;
                if (m_parser.entities == EntityDecoding::Utf8) {
                    // A character of its own, never a blank: "&nbsp;" is the no-break space.
                    NoteEntitySpelling(spelling);
                    const size_t before = m_text.size();
                    AppendDecodedEntity(m_text, entity, m_parser.entities);
                    m_entityBlank.append(m_text.size() - before, '0');
                    m_preJustOpened = false;
                    continue;
                }
                if (entity.nbsp) {
                    m_text += ' ';
                    m_entityBlank += '1';
                    m_preJustOpened = false;
                    continue;
                }
                c = static_cast<char>(entity.byte);
                fromEntity = true;
            } else {
                ++i;
            }
        } else {
            ++i;
        }
        if (pre) {
            // The line break right after "<pre>" belongs to the tag, as in a browser.
            if (m_preJustOpened && !fromEntity && (c == '\r' || c == '\n')) {
                if (c == '\r' && i < raw.size() && raw[i] == '\n') ++i;
                m_preJustOpened = false;
                continue;
            }
            m_preJustOpened = false;
            m_text += c;
            m_entityBlank += '0';
            continue;
        }
        if (!fromEntity && IsBlank(c)) {
            bool afterBlank = !m_text.empty() && m_text.back() == ' ' && m_entityBlank.back() == '0';
            if (afterBlank || (m_text.empty() && (m_lineStart || m_afterBlank))) {
                // Not one more blank in a row, but the one between what was shown and what comes,
                // or the first one in an element.
                if (m_text.empty() && m_lineStart && m_shownBefore) m_blankDropped = true;
                if (m_text.empty() && m_afterInlineStart) m_blankAfterTag = true;
                continue;
            }
            m_text += ' ';
            m_entityBlank += '0';
            continue;
        }
        m_text += c;
        m_entityBlank += '0';
    }
}

void TreeMaker::FlushText(bool beforeBlock)
{
    bool dropped = false;
    if (beforeBlock && m_pre == 0) {
        while (!m_text.empty() && m_text.back() == ' ' && m_entityBlank.back() == '0') {
            m_text.pop_back();
            m_entityBlank.pop_back();
            dropped = true;
        }
        if (m_text.empty() && m_afterBlank) DropBlankBeforeBody();
    }
    PlaceText();
    // Noted once the text is placed: the blank goes with what follows the text, not the text.
    if (dropped && m_shownBefore) m_blankDropped = true;
}

void TreeMaker::PlaceText()
{
    std::string spellings;
    spellings.swap(m_entityMarks);
    if (m_text.empty()) return;
    std::string text = std::move(m_text);
    std::string entityBlank = std::move(m_entityBlank);
    m_text.clear();
    m_entityBlank.clear();
    // The buffers go back when this is done (unless new text was gathered meanwhile), so that the
    // next run of text does not grow them from nothing.
    struct GiveBack
    {
        TreeMaker& maker;
        std::string& text;
        std::string& entityBlank;
        ~GiveBack()
        {
            if (!maker.m_text.empty() || !maker.m_entityBlank.empty()) return;
            text.clear();
            entityBlank.clear();
            maker.m_text.swap(text);
            maker.m_entityBlank.swap(entityBlank);
        }
    } giveBack{*this, text, entityBlank};
    int top = m_open.back().node->code;
    bool blankOnly = std::all_of(text.begin(), text.end(), [](char c) { return IsBlank(c); });
    // Text in a select but outside its options is shown by no browser: it would become an option
    // of its own, or join the next one's text.
    if (top == HC_SELECT) return;
    if (InTableContext() && blankOnly) return;
    if (m_head == HeadState::In) {
        if (blankOnly) return;
        LeaveHead();
    }
    TextRecord* record = new TextRecord;
    record->text = NewParserText(text.c_str(), text.size());
    record->spaceEntity = (text == " " && entityBlank == "1") ? 1 : 0;
    if (!spellings.empty()) record->entities = NewParserText(spellings.c_str(), spellings.size());
    OpenStyles(record->phraseStyle, record->strikeStyle, record->lineStyle);
    // A text that starts with its own blank needs no dropped one put back.
    if (text.front() == ' ' && entityBlank.front() == '0') m_blankDropped = false;
    Insert(NewNode(HC_TEXT, record));
    m_lineStart = false;
    m_afterBlank = text.back() == ' ' && entityBlank.back() == '0';
    for (size_t i = 0; i < text.size() && !m_shownBefore; ++i)
        m_shownBefore = !IsBlank(text[i]) || entityBlank[i] == '1';
}

// Text that began the body before its tag was written out at the tag with its last blank; when a
// block follows the tag, that blank ends a line and a browser does not show it. Dropped here, as it
// is when the same text stands right before the block (the way the page is written back).
void TreeMaker::DropBlankBeforeBody()
{
    ParseNode* body = m_open.back().last;
    if (!body || body->code != HC_BODY || body->hangsFromFirstChild || !body->link || body->link->code != HC_TEXT)
        return;
    auto* record = static_cast<TextRecord*>(body->link->record);
    if (!record || !record->text || record->spaceEntity) return;
    size_t length = std::strlen(record->text);
    while (length > 1 && record->text[length - 1] == ' ')
        record->text[--length] = '\0';
}

void TreeMaker::OpenStyles(uint8_t& phrase, uint8_t& strike, uint8_t& line) const
{
    if (m_styles == StyleCounts{}) return; // most text stands in no style
    for (int i = 0; i < 10; ++i) {
        if (m_styles[static_cast<size_t>(i)] <= 0) continue;
        switch (kStyleCodes[i]) {
        case HC_B: phrase |= TS_BOLD; break;
        case HC_I: phrase |= TS_ITALIC; break;
        case HC_EM: phrase |= TS_EMPHASIS; break;
        case HC_STRONG: phrase |= TS_STRONG; break;
        case HC_STRIKE: strike |= TS_STRIKE; break;
        case HC_BLINK: line |= TS_BLINK; break;
        case HC_TT: line |= TS_TELETYPE; break;
        case HC_SUP: line |= TS_SUPER; break;
        case HC_SUB: line |= TS_SUB; break;
        case HC_U: line |= TS_UNDERLINE; break;
        default: break;
        }
    }
}

bool TreeMaker::OnlyCommentsSoFar() const
{
    for (const ParseNode* node = m_root->firstChild; node; node = node->next)
        if (node->code != HC_COMMENT) return false;
    return true;
}

void TreeMaker::Comment(std::string_view body)
{
    m_preJustOpened = false;
    FlushText(false);
    CommentRecord* record = new CommentRecord;
    std::string text = Trimmed(body);
    record->text = NewParserText(text.c_str(), text.size());
    static const char kTagName[] = "tagname=\"";
    if (text.size() > sizeof kTagName && StartsWithNoCase(text, 0, kTagName) && text.back() == '"') {
        size_t start = sizeof kTagName - 1;
        std::string name = text.substr(start, text.size() - start - 1);
        if (name.find('"') == std::string::npos) record->tagName = NewParserText(name.c_str(), name.size());
    }
    ParseNode* node = NewNode(HC_COMMENT, record);
    if (m_head == HeadState::In) return KeepHeadItem(node);
    int top = m_open.back().node->code;
    if (top == HC_FRAMESET || top == HC_SELECT) return FreeParseNode(node);
    Insert(node);
}

void TreeMaker::Unlisted(const TagToken& token, bool block)
{
    UnlistedTagRecord* record = new UnlistedTagRecord;
    record->endTag = token.endTag ? 1 : 0;
    record->text = NewParserText(token.rawText.c_str(), token.rawText.size());
    if (token.endTag && record->text) {
        // "</div >" keeps its name only.
        std::string name = Trimmed(token.rawText);
        FreeParserBlock(record->text);
        record->text = NewParserText(name.c_str(), name.size());
    }
    // The character formats open around the tag: a format opened before an element the parser
    // does not know holds it (a superscript around a <small> is raised by the outer size).
    OpenStyles(record->phraseStyle, record->strikeStyle, record->lineStyle);
    ParseNode* node = NewNode(HC_UNLISTED, record);
    if (m_head == HeadState::In) {
        FlushText(true);
        return KeepHeadItem(node);
    }
    int top = m_open.back().node->code;
    if (top == HC_FRAMESET || top == HC_SELECT) return FreeParseNode(node);
    FlushText(block);
    Insert(node);
    if (block) {
        m_lineStart = true;
        if (!token.endTag) m_shownBefore = false;
    } else if (token.endTag) {
        // An element the parser does not know (an svg icon, a video) may draw something: a blank
        // after its end is a blank between it and what follows, as a browser shows it.
        m_lineStart = false;
        m_afterBlank = false;
        m_shownBefore = true;
    } else {
        m_afterInlineStart = true;
    }
}

// The content of a raw-text element up to its end tag, which is then read as a tag of its own.
// The content comes as text, unread and byte for byte: a script hidden in a comment ("<!--",
// a line break, code, "//-->") needs its line breaks where they stand.
void TreeMaker::RawContent(std::string_view text, size_t& pos, const char* name)
{
    size_t end = FindEndTag(text, pos, name);
    if (end == std::string_view::npos) end = text.size();
    std::string_view content = text.substr(pos, end - pos);
    pos = end;
    if (m_head == HeadState::In) {
        // Head scripts and styles are kept as written, byte for byte.
        if (content.empty()) return;
        TextRecord* record = new TextRecord;
        record->text = NewParserText(content.data(), content.size());
        KeepHeadItem(NewNode(HC_TEXT, record));
        return;
    }
    std::string trimmed = Trimmed(content);
    if (trimmed.empty()) return;
    FlushText(false);
    TextRecord* record = new TextRecord;
    record->text = NewParserText(content.data(), content.size());
    Insert(NewNode(HC_TEXT, record));
    m_lineStart = false;
}

void TreeMaker::Parse(std::string_view bytes)
{
    // NUL bytes cannot live in the records' texts; they carry nothing in a page. The page is
    // copied only when it has any.
    std::string withoutNul;
    std::string_view view(bytes);
    if (bytes.find('\0') != std::string_view::npos) {
        withoutNul.assign(bytes);
        withoutNul.erase(std::remove(withoutNul.begin(), withoutNul.end(), '\0'), withoutNul.end());
        view = withoutNul;
    }

    UnlistedTagRecord* rootRecord = new UnlistedTagRecord;
    rootRecord->text = NewParserText("HTML");
    m_root = NewNode(HC_UNLISTED, rootRecord);
    m_open.push_back(Open{m_root});
    delete m_parser.head;
    m_parser.head = new HeadRecord;
    m_metaTail = &m_parser.head->firstMeta;

    TagToken token; // one for every tag, so that its buffers are reused
    m_source = view;
    size_t pos = 0;
    while (pos < view.size()) {
        size_t lt = view.find('<', pos);
        if (lt == std::string_view::npos) lt = view.size();
        Text(view.substr(pos, lt - pos));
        pos = lt;
        if (pos >= view.size()) break;
        char next = pos + 1 < view.size() ? view[pos + 1] : '\0';
        if (view.compare(pos, 4, "<!--") == 0) {
            size_t end = view.find("-->", pos + 4);
            std::string_view body =
                end == std::string_view::npos ? view.substr(pos + 4) : view.substr(pos + 4, end - pos - 4);
            pos = end == std::string_view::npos ? view.size() : end + 3;
            Comment(body);
            continue;
        }
        if (next == '!' || next == '?') {
            // Declarations and processing instructions. The document type is kept (it decides how
            // a browser lays the page out); the others the page writer has no place for.
            size_t end = view.find('>', pos);
            size_t stop = end == std::string_view::npos ? view.size() : end + 1;
            if (!m_parser.head->doctype && StartsWithNoCase(view, pos, "<!doctype") && OnlyCommentsSoFar()) {
                std::string_view declaration = view.substr(pos, stop - pos);
                m_parser.head->doctype = NewParserText(declaration.data(), declaration.size());
            }
            pos = stop;
            continue;
        }
        bool endTag = next == '/';
        char nameStart = endTag ? (pos + 2 < view.size() ? view[pos + 2] : '\0') : next;
        if (endTag && nameStart == '>') {
            pos += 3;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(nameStart))) {
            Text("<");
            ++pos;
            continue;
        }
        size_t end = 0;
        if (!ReadTag(view, pos, token, end, m_parser.entities)) break; // the page ends inside the tag: it is dropped
        m_blankBeforeTag = pos > 0 && IsBlank(view[pos - 1]);
        m_tagStart = pos;
        pos = end;
        if (token.endTag)
            EndTag(token);
        else
            StartTag(token, view, pos);
    }
    m_tagStart = view.size();
    CloseTo(1);
    FlushText(true);
    m_source = {};
}

} // namespace htmlparse
