#include "elements/TString.h"

#include "elements/CharFormat.h"
#include "elements/Composite.h"
#include "elements/EditTransaction.h"
#include "platform/html/HtmlFormatter.h"
#include "elements/NodeActions.h"
#include "elements/HTMLDoc.h"
#include "elements/StyleSizes.h"
#include "platform/core/CodePage.h"
#include "platform/htmlparse/Entities.h"
#include "platform/htmlparse/ParseNode.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

using namespace ElementType;

CTString::CTString()
{
    SetType(TString);
    SetFace("Default");
}

CTString::CTString(const CString& text) : CTString()
{
    m_text = text;
}

CTString::CTString(const CTString& other)
    : CElement(other), m_color(other.m_color), m_extraFontAttributes(other.m_extraFontAttributes), m_text(other.m_text),
      m_entityMarks(other.m_entityMarks)
{
    // Copies keep no space-entity flag: it belongs to the parsed text the run came from.
    SetFace(other.m_face);
}

std::uint32_t CTString::AttributesOfStyles(uint8_t phrase, uint8_t strike, uint8_t line)
{
    struct Flag
    {
        uint8_t value;
        std::uint32_t attribute;
    };
    static const Flag kPhrase[] = {
        {TS_BOLD, AttrBold}, {TS_ITALIC, AttrItalic}, {TS_STRONG, AttrStrong}, {TS_EMPHASIS, AttrEmphasis}};
    static const Flag kLine[] = {{TS_UNDERLINE, AttrUnderline},
                                 {TS_TELETYPE, AttrTeletype},
                                 {TS_SUPER, AttrSuperscript},
                                 {TS_SUB, AttrSubscript},
                                 {TS_BLINK, AttrBlink}};
    std::uint32_t attributes = 0;
    if ((phrase | strike | line) == 0) return attributes; // most text has no style
    for (const Flag& flag : kPhrase)
        if (phrase & flag.value) attributes |= flag.attribute;
    if (strike & TS_STRIKE) attributes |= AttrStrike;
    for (const Flag& flag : kLine)
        if (line & flag.value) attributes |= flag.attribute;
    return attributes;
}

CTString* CTString::CTStringFromParse(const ParseNode& node, const FontAttributes* font)
{
    return CTStringFromRecord(dynamic_cast<const TextRecord*>(node.record), font);
}

CTString* CTString::CTStringFromRecord(const TextRecord* record, const FontAttributes* font)
{
    auto* run = new CTString();
    if (record) {
        if (record->kind == 53)
            run->m_text = record->otherText;
        else {
            run->m_text = record->text;
            run->m_nAttributes |= AttributesOfStyles(record->phraseStyle, record->strikeStyle, record->lineStyle);
            run->m_bSpaceEntity = record->spaceEntity != 0;
            if (record->entities) {
                // "offset,spelling\n" for each entity of the text.
                const std::string_view marks = record->entities;
                for (size_t at = 0; at < marks.size();) {
                    const size_t comma = marks.find(',', at);
                    const size_t end = marks.find('\n', at);
                    if (comma == std::string_view::npos || end == std::string_view::npos || comma > end) break;
                    CEntityMark mark;
                    mark.m_nOffset = std::atoi(std::string(marks.substr(at, comma - at)).c_str());
                    mark.m_spelling = std::string(marks.substr(comma + 1, end - comma - 1));
                    if (mark.m_nOffset >= 0 && mark.m_nOffset < run->m_text.GetLength())
                        run->m_entityMarks.push_back(std::move(mark));
                    at = end + 1;
                }
            }
        }
    }
    if (font) {
        // No size given: the paragraph's own size (offset 0).
        run->m_bSizeRelative = font->size == 0 || font->relative != 0;
        run->m_nSize = font->size;
        run->m_color = font->color;
        run->SetFace(font->face);
        run->m_extraFontAttributes = font->extraAttributes;
    }
    return run;
}

void CTString::SetFace(const char* face)
{
    // The name (cut to fit, NUL-terminated) and zeros after it, in one pass over the buffer.
    const size_t length = face ? strnlen(face, sizeof m_face - 1) : 0;
    if (length) std::memmove(m_face, face, length);
    std::memset(m_face + length, 0, sizeof m_face - length);
}

bool CTString::CollectText(CString& text) const
{
    text += m_text;
    return true;
}

namespace {
bool IsTrailByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
} // namespace

int CTString::NextCharOffset(int offset) const
{
    const int length = m_text.GetLength();
    if (offset >= length) return offset;
    if (offset < 0) return offset + 1;
    const auto lead = static_cast<unsigned char>(m_text[offset]);
    // The continuation bytes a lead byte announces, as far as the text has them (a byte that is
    // no part of a valid character is a character of its own).
    const int trail = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    int next = offset + 1;
    while (next < length && next <= offset + trail && IsTrailByte(m_text[next]))
        ++next;
    return next;
}

int CTString::PrevCharOffset(int offset) const
{
    if (offset > m_text.GetLength()) return offset - 1;
    int prev = offset - 1;
    while (prev > 0 && prev > offset - 4 && IsTrailByte(m_text[prev]))
        --prev;
    // Only a lead byte whose character reaches the offset takes the continuation bytes with it.
    if (prev >= 0 && prev < offset - 1 && NextCharOffset(prev) != offset) return offset - 1;
    return prev;
}

CHtmlNode* CTString::GetNode()
{
    if (!GetParent()) return this;
    GetParent()->SetMark(true);
    return GetParent();
}

bool CTString::MatchesAt(const CHtmlNode* other, int offset, int otherOffset, int length) const
{
    CComposite* block = FindAncestor(TextBlock);
    if (block && block->GetParaFormat() == 2) return false;
    if (!other || !other->IsType(TString) || m_bJoinBlocking) return false;
    const CString& theirs = static_cast<const CTString*>(other)->m_text;
    if (offset < 0 || otherOffset < 0 || length < 0 || offset + length > m_text.GetLength() ||
        otherOffset + length > theirs.GetLength())
        return false;
    return m_text.Mid(offset, length) == theirs.Mid(otherOffset, length);
}

bool CTString::IsWordChar(int offset) const
{
    if (offset < 0 || offset >= m_text.GetLength()) return false;
    unsigned char ch = static_cast<unsigned char>(m_text[offset]);
    // Bytes of characters beyond ASCII belong to words (letters of other alphabets).
    return std::isalnum(ch) || ch == '_' || ch == '-' || ch >= 0x80;
}

int CTString::AlignToCharBoundary(int offset) const
{
    if (m_text.IsEmpty()) return 0;
    if (offset > m_text.GetLength() - 1) offset = m_text.GetLength() - 1;
    int start = 0;
    for (int next = NextCharOffset(0); next <= offset && next > start; next = NextCharOffset(next))
        start = next;
    return start;
}

unsigned CTString::GetCharCodeAt(const CString& text, int offset)
{
    char32_t code = 0;
    if (DecodeUtf8At(text.view(), static_cast<size_t>(offset), code) > 0) return code;
    // A byte that is no part of a character counts as its Windows-1252 character.
    return CodePoint1252(static_cast<unsigned char>(text[offset]));
}

void CTString::AppendCharCode(CString& text, unsigned code)
{
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return;
    AppendUtf8(text.str(), code);
}

void CTString::InsertText(unsigned charCode, int offset, CEditTransaction* transaction)
{
    if (transaction && GetParent()) transaction->NoteChangedLeaf(this);
    // The first character typed into an empty run is recorded like any other, so that it can be
    // undone.
    if (offset < 0) offset = 0;
    if (offset > m_text.GetLength()) offset = m_text.GetLength();
    CString text = m_text.Left(offset);
    AppendCharCode(text, charCode);
    const int inserted = text.GetLength() - offset;
    text += m_text.Mid(offset);
    m_text = text;
    ShiftEntityMarks(offset, inserted);
    if (transaction && transaction->IsRecording())
        transaction->AddUndoAction(std::make_unique<CInsertTextAction>(this, charCode, offset));
}

void CTString::DeleteText(int offset, CEditTransaction* transaction)
{
    if (offset < 0 || offset >= m_text.GetLength()) return;
    if (transaction && GetParent()) transaction->NoteChangedLeaf(this);
    unsigned code = GetCharCodeAt(m_text, offset);
    int end = NextCharOffset(offset);
    m_text = m_text.Left(offset) + m_text.Mid(end);
    ShiftEntityMarks(end, offset - end);
    if (transaction && transaction->IsRecording())
        transaction->AddUndoAction(std::make_unique<CDeleteTextAction>(this, code, offset));
}

CTString* CTString::SplitText(int offset, CTString*& second, CEditTransaction* transaction)
{
    auto* first = static_cast<CTString*>(Clone());
    second = static_cast<CTString*>(Clone());
    first->KeepPart(0, offset);
    second->KeepPart(offset, m_text.GetLength() - offset);
    ReplaceWithPair(first, second, transaction);
    return first;
}

void CTString::ShiftEntityMarks(int offset, int delta)
{
    if (m_entityMarks.empty() || delta == 0) return;
    std::vector<CEntityMark> kept;
    kept.reserve(m_entityMarks.size());
    for (CEntityMark& mark : m_entityMarks) {
        if (mark.m_nOffset >= offset)
            mark.m_nOffset += delta;
        else if (delta < 0 && mark.m_nOffset >= offset + delta)
            continue; // its character was taken out
        kept.push_back(std::move(mark));
    }
    m_entityMarks.swap(kept);
}

void CTString::KeepPart(int start, int length)
{
    start = std::clamp(start, 0, m_text.GetLength());
    length = std::clamp(length, 0, m_text.GetLength() - start);
    m_text = m_text.Mid(start, length);
    // Only the part where the run began follows tags the page opened again.
    if (start > 0) m_nReopenedAttributes = 0;
    std::vector<CEntityMark> kept;
    for (CEntityMark& mark : m_entityMarks)
        if (mark.m_nOffset >= start && mark.m_nOffset < start + length) {
            mark.m_nOffset -= start;
            kept.push_back(std::move(mark));
        }
    m_entityMarks.swap(kept);
}

CHtmlNode* CTString::SplitAt(CElementPos& pos, int& side, CEditTransaction* transaction, CElementPos* other)
{
    int offset = pos.m_nOffset;
    if (offset <= 0) {
        side = 0;
        return this;
    }
    if (offset >= m_text.GetLength()) {
        side = 2;
        return this;
    }
    side = 1;
    CTString* second = nullptr;
    CTString* first = SplitText(offset, second, transaction);
    pos = CElementPos(second, 0);
    if (other && other->m_pElement == this) {
        if (other->m_nOffset >= offset)
            *other = CElementPos(second, other->m_nOffset - offset);
        else
            other->m_pElement = first;
    }
    return first;
}

void CTString::InsertTextAtPosition(unsigned charCode, CElementPos& pos, int delta, CEditTransaction* transaction,
                                    const CCharFormat& format)
{
    int offset = pos.m_nOffset;
    if (delta) offset = NextCharOffset(offset);
    offset = std::clamp(offset, 0, m_text.GetLength());
    const bool linkEnd = FindAncestor(ElementType::Anchor) && (offset == 0 || offset == m_text.GetLength());
    // A run without a colour of its own shows the page's text colour.
    CCharFormat own;
    GetCharFormat(own);
    const bool sameFormat = (m_nAttributes & 0x3FF) == (format.m_nAttributes & 0x3FF) &&
                            own.m_nSize == format.m_nSize &&
                            (format.m_color == CCharFormat::NoColor || format.m_color == own.m_color) &&
                            (format.m_face == "Default" || format.m_face == GetFace());
    if (sameFormat && !linkEnd) {
        InsertText(charCode, offset, transaction);
        pos = CElementPos(this, offset);
        return;
    }
    // The new run starts as a copy of this one (its font's extra attributes stay), then takes
    // the wanted format.
    auto* run = static_cast<CTString*>(Clone());
    CString text;
    AppendCharCode(text, charCode);
    run->SetText(text);
    run->m_nAttributes = format.m_nAttributes;
    if (own.m_nSize != format.m_nSize) {
        run->m_bSizeRelative = false;
        run->m_nSize = format.m_nSize;
    }
    if (format.m_color != CCharFormat::NoColor && format.m_color != own.m_color) run->m_color = format.m_color;
    if (format.m_face != "Default") run->SetFace(format.m_face);
    pos = CElementPos(this, offset);
    InsertBlockAtPosition(run, pos, transaction, format.m_nParaFormat);
    pos = CElementPos(run, 0);
}

bool CTString::DeleteSelf(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2)
{
    if (NextCharOffset(0) >= m_text.GetLength()) return CHtmlNode::DeleteSelf(transaction, pos1, pos2);
    int offset = pos1 ? pos1->m_nOffset : 0;
    int last = PrevCharOffset(m_text.GetLength());
    for (CElementPos* pos : {pos1, pos2})
        if (pos && pos->m_pElement == this && pos->m_nOffset >= last && offset >= last) MovePositionOff(pos);
    DeleteText(offset, transaction);
    return true;
}

CString CTString::HtmlColorName(COLORREF color)
{
    struct Named
    {
        COLORREF value;
        const char* name;
    };
    static const Named kNames[] = {
        {0x000000, "BLACK"},  {0x000080, "MAROON"},  {0x0000FF, "RED"},    {0x008000, "GREEN"},
        {0x008080, "OLIVE"},  {0x00FF00, "LIME"},    {0x00FFFF, "YELLOW"}, {0x800000, "NAVY"},
        {0x800080, "PURPLE"}, {0x808000, "TEAL"},    {0x808080, "GRAY"},   {0xC0C0C0, "SILVER"},
        {0xFF0000, "BLUE"},   {0xFF00FF, "FUCHSIA"}, {0xFFFF00, "AQUA"},   {0xFFFFFF, "WHITE"},
    };
    for (const Named& named : kNames)
        if (named.value == color) return named.name;
    CString text;
    text.Format("#%.2x%.2x%.2x", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

namespace {
// Where the next byte from `from` on stands that EncodeRunText may replace; the text's size when
// there is none.
size_t NextEncodedByte(std::string_view text, size_t from)
{
    for (size_t i = from; i < text.size(); ++i)
        switch (text[i]) {
        case '"':
        case '<':
        case '>':
        case '&':
        case '\xC2': return i;
        default: break;
        }
    return text.size();
}

// The run's text as HTML: a character the page wrote as an entity with that entity (when the
// character is still the one the entity stands for); '<', '>' and '"' as entities and an '&'
// before a name or '#' as "&amp;" (a reader would take it for an entity), unless the page is a
// script page, where text goes out as it stands. Every other byte, UTF-8 characters included,
// goes out unchanged.
std::string EncodeRunText(std::string_view text, const std::vector<CTString::CEntityMark>& marks, bool scriptPage)
{
    std::string out;
    out.reserve(text.size() + 16);
    size_t next = 0; // the next mark
    std::string character;
    for (size_t i = 0; i < text.size();) {
        while (next < marks.size() && marks[next].m_nOffset < static_cast<int>(i))
            ++next;
        if (next < marks.size() && marks[next].m_nOffset == static_cast<int>(i)) {
            const std::string& spelling = marks[next].m_spelling;
            const DecodedEntity entity = DecodeEntityAt(spelling, 0, EntityDecoding::Utf8);
            character.clear();
            if (entity.length == spelling.size()) AppendUtf8(character, entity.codePoint);
            if (!character.empty() && text.compare(i, character.size(), character) == 0) {
                out += spelling;
                i += character.size();
                ++next;
                continue;
            }
        }
        // The bytes up to the next mark or the next byte that may need an entity go out whole.
        size_t stop = next < marks.size() ? std::clamp<size_t>(marks[next].m_nOffset, i, text.size()) : text.size();
        if (!scriptPage) stop = std::min(stop, NextEncodedByte(text, i));
        if (stop > i) {
            out.append(text, i, stop - i);
            i = stop;
            continue;
        }
        const char c = text[i++];
        if (scriptPage) {
            out += c;
            continue;
        }
        switch (c) {
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&':
            if (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '#'))
                out += "&amp;";
            else
                out += c;
            break;
        case '\xC2':
            // A no-break space with no entity of its own is written as pages nearly always write
            // it.
            if (i < text.size() && text[i] == '\xA0') {
                out += "&nbsp;";
                ++i;
            } else
                out += c;
            break;
        default: out += c; break;
        }
    }
    return out;
}
} // namespace

CString CTString::FormatText(const CString& text, const CHtmlFormatter& out) const
{
    return FormatTextWith(text, m_entityMarks, out);
}

CString CTString::FormatTextWith(const CString& text, const std::vector<CEntityMark>& marks,
                                 const CHtmlFormatter& out) const
{
    CString result(EncodeRunText(text.view(), marks, out.m_bScriptPage));
    if (m_bSpaceEntity && result.Compare(" ") == 0) return "&nbsp;";
    // Preformatted text keeps its blanks as a reader does: they need no entity.
    if (IsWritingPreformatted(this)) return result;
    for (int at = result.Find("  "); at >= 0; at = result.Find("  ", at)) {
        result = result.Left(at) + "&nbsp;" + result.Mid(at + 1);
        at += 6;
    }
    return result;
}

namespace {
// True when FormatText would give the text back unchanged: no character the entity encoder
// replaces and no two blanks in a row.
bool WritesAsItStands(std::string_view text)
{
    char before = '\0';
    for (const char c : text) {
        switch (c) {
        case '"':
        case '<':
        case '>':
        case '&':
        case '\xC2': return false; // perhaps a no-break space
        case ' ':
            if (before == ' ') return false;
            break;
        default: break;
        }
        before = c;
    }
    return true;
}
} // namespace

void CTString::WriteHtml(CHtmlFormatter& out)
{
    // Most runs need neither an entity nor a non-breaking space: they are written as they stand,
    // without a copy.
    const std::string_view text = m_text.view();
    if (!m_bSpaceEntity && m_entityMarks.empty() && WritesAsItStands(text)) {
        if (!text.empty()) out.Write(text.data(), static_cast<UINT>(text.size()));
        return;
    }
    out.WriteString(FormatText(m_text, out));
}

void CTString::WriteHtmlAtLineEnd(CHtmlFormatter& out)
{
    // A run of blanks at the end was wanted, and would lose one blank each time the page is
    // saved and read again: its last one is written as a non-breaking space. Edited text keeps
    // its single blanks at a line's edges as typed.
    const int length = m_text.GetLength();
    auto blank = [&](int offset) {
        if (m_text[offset] != ' ') return false;
        for (const CEntityMark& mark : m_entityMarks)
            if (mark.m_nOffset == offset) return false; // the page wrote it as an entity
        return true;
    };
    if (length < 2 || m_bSpaceEntity || IsWritingPreformatted(this) || !blank(length - 1) || !blank(length - 2)) {
        WriteHtml(out);
        return;
    }
    CString text = FormatText(m_text, out);
    if (!text.IsEmpty() && text[text.GetLength() - 1] == ' ') text = text.Left(text.GetLength() - 1) + "&nbsp;";
    out.WriteString(text);
}

CString CTString::FormatFontOpen(int sizeValue, COLORREF pageTextColor) const
{
    CString tag = "<font";
    CString part;
    if (!m_bSizeRelative) {
        if (sizeValue >= 1) part.Format(" size=%d", sizeValue);
    } else if (sizeValue > 0)
        part.Format(" size=+%d", sizeValue);
    else if (sizeValue < 0)
        part.Format(" size=%d", sizeValue);
    tag += part;
    if (m_color != NoColor && m_color != pageTextColor) tag += " color=\"" + HtmlColorName(m_color) + "\"";
    if (std::strcmp(m_face, "Default") != 0) {
        part.Format(" face=\"%s\"", m_face);
        tag += part;
    }
    tag += m_extraFontAttributes;
    tag += ">";
    return tag;
}

int CTString::GetSizeValue() const
{
    if (m_bSizeRelative) return m_nSize;
    // An absolute size as an offset from the base size of the style the font was realised for.
    return m_font.m_nParagraphStyle < 0 ? m_nSize : m_nSize - GetStyleSizes().BaseSize(m_font.m_nParagraphStyle);
}

COLORREF CTString::GetEffectiveColor(const CPageColors& page) const
{
    CComposite* anchor = nullptr;
    if (GetTextAnchor(anchor)) return page.m_link;
    return m_color != NoColor ? m_color : page.m_text;
}

bool CTString::HasFontOf(const CFontRun& current, const CPageColors& page) const
{
    return GetSizeValue() == current.m_nSizeValue && GetEffectiveColor(page) == current.m_color &&
           current.m_face.Compare(m_face) == 0 && current.m_extra.Compare(m_extraFontAttributes) == 0;
}

bool CTString::NeedsFontTag(const CFontRun& current, const CPageColors& page) const
{
    const bool plain = m_bSizeRelative && m_nSize == 0 && (m_color == NoColor || m_color == page.m_text) &&
                       std::strcmp(m_face, "Default") == 0 && current.m_extra.Compare(m_extraFontAttributes) == 0;
    return !plain;
}

CString CTString::FormatFontChange(CFontRun& current, const CPageColors& page) const
{
    if (HasFontOf(current, page)) return CString();
    CString text;
    if (current.m_bOpen) {
        text += "</font>";
        current.m_bOpen = false;
    }
    if (!NeedsFontTag(current, page)) return text;
    text += FormatFontOpen(GetSizeValue(), page.m_text);
    current.m_bOpen = true;
    return text;
}
