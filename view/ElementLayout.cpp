#include "view/ElementLayout.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "elements/Blocks.h"
#include "elements/Image.h"
#include "elements/Inline.h"
#include "elements/Composite.h"
#include "elements/Lists.h"
#include "elements/HTMLDoc.h"
#include "elements/StyleSizes.h"
#include "elements/TString.h"
#include "elements/table/Table1.h"
#include "platform/gfx/Canvas.h"
#include "view/FormControlPaint.h"
#include "view/ImageCache.h"
#include "view/ImageRef.h"
#include "view/LayoutContext.h"
#include "view/LayoutFonts.h"
#include "view/LayoutHost.h"
#include "view/LineBreaks.h"
#include "view/MarkerBitmaps.h"
#include "view/MarkerLayout.h"
#include "view/TablePaint.h"
#include "view/LineList.h"
#include "view/TableLayout.h"
#include "view/WordWidthTable.h"

using namespace ElementType;

bool SameFont(const LOGFONT& a, const LOGFONT& b)
{
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

void SelectFontIfOther(CCanvas& canvas, const LOGFONT& font)
{
    if (!SameFont(canvas.GetFont(), font)) canvas.SelectFont(font);
}

namespace {
// Widths of the words measured so far, per font. A page names a few fonts and repeats its words
// a great deal, and shaping a word is far dearer than looking it up; the width is the canvas's
// own, so a cached width is the width measuring would give. Most words are short and go to the
// flat table; the few longer ones to a map.
class CWordWidths
{
public:
    explicit CWordWidths(bool utf8) : m_bUtf8(utf8) {}
    int Width(const CCanvas& canvas, const char* text, int length)
    {
        FontWidths& widths = ForFont(canvas.GetFont());
        if (length <= CWordWidthTable::kMaxLength) {
            if (const int width = widths.shortWords.Find(text, length); width >= 0) return width;
            int width = PrintableAsciiWidth(canvas, widths, text, length);
            if (width < 0) width = Extent(canvas, text, length);
            if (widths.shortWords.GetCount() >= kMaxWords) widths.shortWords.Clear();
            widths.shortWords.Add(text, length, width);
            return width;
        }
        std::string key(text, static_cast<std::size_t>(length));
        if (auto it = widths.longWords.find(key); it != widths.longWords.end()) return it->second;
        const int width = Extent(canvas, text, length);
        if (widths.longWords.size() >= kMaxWords) widths.longWords.clear();
        widths.longWords.emplace(std::move(key), width);
        return width;
    }

private:
    int Extent(const CCanvas& canvas, const char* text, int length) const
    {
        return (m_bUtf8 ? canvas.GetTextExtentUtf8(text, length) : canvas.GetTextExtent(text, length)).cx;
    }
    bool m_bUtf8;
    static constexpr std::size_t kMaxWords = 1 << 16;
    static constexpr int kFirstPrintable = 0x20, kPrintableCount = 0x7F - 0x20;
    struct FontWidths
    {
        LOGFONT font;
        CWordWidthTable shortWords;
        std::unordered_map<std::string, int> longWords;
        // Whether a word of printable ASCII is as wide as its characters together (-1 not yet
        // known), and each such character's width (-1 not yet measured).
        int additive = -1;
        int characters[kPrintableCount];
    };

    int CharacterWidth(const CCanvas& canvas, FontWidths& widths, unsigned char c) const
    {
        int& width = widths.characters[c - kFirstPrintable];
        if (width < 0) width = Extent(canvas, reinterpret_cast<const char*>(&c), 1);
        return width;
    }

    // A table of many different words (numbers, prices, codes) would have each shaped once; but
    // with kerning and ligatures off and glyphs on whole pixels, a word of printable ASCII is as
    // wide as its characters added up. Each font is tried first on pairs that kerning, ligatures
    // or contextual forms would join; a font where they come out otherwise is always shaped.
    // Answers -1 when the word must be shaped.
    int PrintableAsciiWidth(const CCanvas& canvas, FontWidths& widths, const char* text, int length)
    {
        for (int i = 0; i < length; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c < kFirstPrintable || c >= kFirstPrintable + kPrintableCount) return -1;
        }
        if (widths.additive < 0) {
            std::fill(std::begin(widths.characters), std::end(widths.characters), -1);
            widths.additive = 1;
            for (const char* probe : {"AVAWAYTaToVaWaYoLTP.F,r.y.", "ffiffl fi fl ft Th st ct", "1/2 --- << >> :: == ->",
                                      "jjgyQu(f)[j]{f}", "iIl1|!mwMW@%&#$"}) {
                const int size = static_cast<int>(std::strlen(probe));
                int sum = 0;
                for (int i = 0; i < size; ++i)
                    sum += CharacterWidth(canvas, widths, static_cast<unsigned char>(probe[i]));
                if (sum != Extent(canvas, probe, size)) widths.additive = 0;
            }
        }
        if (!widths.additive) return -1;
        int width = 0;
        for (int i = 0; i < length; ++i)
            width += CharacterWidth(canvas, widths, static_cast<unsigned char>(text[i]));
        return width;
    }
    FontWidths& ForFont(const LOGFONT& font)
    {
        if (m_pLast && SameFont(m_pLast->font, font)) return *m_pLast;
        for (auto& f : m_fonts)
            if (SameFont(f->font, font)) {
                m_pLast = f.get();
                return *f;
            }
        if (m_fonts.size() >= 64) {
            m_fonts.clear();
            m_pLast = nullptr;
        }
        m_fonts.push_back(std::make_unique<FontWidths>());
        m_fonts.back()->font = font;
        m_pLast = m_fonts.back().get();
        return *m_pLast;
    }
    std::vector<std::unique_ptr<FontWidths>> m_fonts;
    FontWidths* m_pLast = nullptr;
};
} // namespace

namespace {
// A combining accent (U+0300 to U+036F) is drawn with the character before it.
bool StartsWithAccent(const char* text, int length)
{
    if (length < 2) return false;
    const auto lead = static_cast<unsigned char>(text[0]), next = static_cast<unsigned char>(text[1]);
    return lead == 0xCC || (lead == 0xCD && next <= 0xAF);
}
} // namespace

int TextPieceEnd(const char* text, int from, int length, bool utf8)
{
    if (length - from <= kTextPiece) return length;
    int end = from + kTextPiece;
    if (!utf8) return end;
    const int least = from + kTextPiece / 2;
    while (end > least && ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80 ||
                           StartsWithAccent(text + end, length - end)))
        --end;
    // Text that is all continuation bytes or accents is cut where it must be.
    return end > least ? end : from + kTextPiece;
}

SIZE MeasureText(const CCanvas& canvas, const char* text, int length, bool utf8)
{
    if (!text) return canvas.GetTextExtent(text, length);
    if (length < 0) length = static_cast<int>(std::strlen(text));
    if (length > kTextPiece) {
        long long width = 0;
        for (int from = 0; from < length;) {
            const int end = TextPieceEnd(text, from, length, utf8);
            width += (utf8 ? canvas.GetTextExtentUtf8(text + from, end - from)
                           : canvas.GetTextExtent(text + from, end - from))
                         .cx;
            from = end;
        }
        TEXTMETRIC metrics;
        canvas.GetTextMetrics(metrics);
        // No text is laid out wider than a line's coordinates can hold.
        return SIZE{static_cast<LONG>(std::min<long long>(width, 1 << 30)), metrics.tmHeight};
    }
    // Long texts are rarely measured twice; they go straight to the canvas.
    if (length > 64) return utf8 ? canvas.GetTextExtentUtf8(text, length) : canvas.GetTextExtent(text, length);
    // The same bytes are other characters in UTF-8 and in Windows-1252: one table for each.
    static CWordWidths widths1252(false);
    static CWordWidths widthsUtf8(true);
    TEXTMETRIC metrics;
    canvas.GetTextMetrics(metrics);
    return SIZE{(utf8 ? widthsUtf8 : widths1252).Width(canvas, text, length), metrics.tmHeight};
}

CFontKey LeafFontKey(const CElement& leaf)
{
    const CComposite* text = leaf.FindAncestor(Text);
    int format = text ? text->GetParagraphStyle() : -1;
    if (format < 0 || format >= TextFormat::Count) format = TextFormat::Normal;
    CString face = "Default";
    if (leaf.IsType(TString)) face = static_cast<const CTString&>(leaf).GetFace();
    if (face.IsEmpty()) face = "Default";
    // The text format's own style (bold headings) comes with the run's attributes.
    const CTextFormatFaces& faces = LayoutHostOf(leaf).GetTextFormatFaces();
    const std::uint32_t style = leaf.m_nAttributes | faces.Style(format);
    return MakeFontKey(face, leaf.GetEffectiveSize(), format, style, faces);
}

namespace {
void SelectKeyFont(CCanvas& canvas, const CFontKey& key)
{
    CFontMap& map = CFontMap::Screen();
    const CLayoutFont* font = map.Lookup(key);
    if (!font) font = map.Acquire(key, &canvas); // the map keeps this first use for the session
    if (font) SelectFontIfOther(canvas, font->GetLogFont());
}

// A bullet of an unordered list is a Symbol character; a number is set in the normal face.
CFontKey BulletFontKey(const CBullet& bullet)
{
    const CComposite* list = bullet.FindAncestor(GenericList);
    const bool symbol = list && list->IsType(UnNumList);
    const int format = symbol ? TextFormat::ListBullet : TextFormat::Normal;
    // A bullet stands in no text block: a relative size counts from its own format's size.
    int size = bullet.m_nSize;
    if (bullet.m_bSizeRelative)
        size += CStyleSizes::FontSizeIndex(TextFormat::ParseRow(TextFormat::DefaultRow(format)).points);
    return MakeFontKey("Default", size, format, bullet.m_nAttributes);
}
} // namespace

void SelectLeafFont(CCanvas& canvas, const CElement& leaf)
{
    if (leaf.IsType(Bullet))
        SelectKeyFont(canvas, BulletFontKey(static_cast<const CBullet&>(leaf)));
    else
        SelectKeyFont(canvas, LeafFontKey(leaf));
}

namespace {

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// A run is cut into words, each with the one blank, tab or line feed that follows it, and words of
// Chinese and Japanese text further where a line may break between their characters; the context
// decides where lines break between them.
// Measuring leaves the run's font selected: the next piece of text selects its own, and
// selecting a font back and forth for every run would cost more than the measuring.
void LayoutTextRun(CTString& run, CLayoutContext& context)
{
    const CString& text = run.GetText();
    const int length = text.GetLength();
    if (length == 0 || !context.GetCanvas()) return;
    CCanvas& canvas = *context.GetCanvas();
    SelectLeafFont(canvas, run);
    TEXTMETRIC metrics;
    canvas.GetTextMetrics(metrics);
    const char* bytes = text;
    const bool joinsBefore = !std::isspace(static_cast<unsigned char>(bytes[0]));
    const bool joinsAfter = !std::isspace(static_cast<unsigned char>(bytes[length - 1]));
    auto add = [&](int start, int end) {
        const SIZE size = MeasureText(canvas, bytes + start, end - start, true);
        int flags = 0;
        if (start == 0 && joinsBefore) flags |= CLayoutContext::JoinPrevious;
        if (end == length && joinsAfter) flags |= CLayoutContext::JoinNext;
        context.AddText(&run, size.cx, size.cy, metrics.tmAscent, metrics.tmDescent, metrics.tmExternalLeading, start,
                        end, flags);
    };
    const std::string_view view(bytes, static_cast<size_t>(length));
    int start = 0;
    while (start < length) {
        int end = start;
        while (end < length && !IsSeparator(bytes[end]))
            ++end;
        ForEachBreakInside(view, start, end, [&](int at) {
            add(start, at);
            start = at;
        });
        if (end < length) ++end; // the separator goes with the word before it
        add(start, end);
        start = end;
    }
}

void LayoutChildren(CComposite& container, CLayoutContext& context)
{
    // By index into the live list: laying a child out does not change the list, and a copy of
    // it for every container cost an allocation and a copy on every cell of a long table.
    const std::vector<CHtmlNode*>& children = container.GetChildren();
    for (std::size_t i = 0; i < children.size(); ++i) {
        CHtmlNode* child = children[i];
        if (!context.IsIncremental() || child->IsDirty()) child->Layout(context);
        child->SetDirty(false);
    }
    container.SetDirty(false);
}

void LayoutHorizontalRule(CElement& rule, CLayoutContext& context)
{
    int height = 2, ascent = 2, descent = 0, extra = 0;
    if (CCanvas* canvas = context.GetCanvas()) {
        SelectLeafFont(*canvas, rule);
        TEXTMETRIC metrics;
        canvas->GetTextMetrics(metrics);
        height = MeasureText(*canvas, "_").cy;
        ascent = metrics.tmAscent;
        descent = metrics.tmDescent;
        extra = metrics.tmExternalLeading;
    }
    // The rule takes what is left of the line; on a fresh line that is the whole line.
    const int x = context.HasOpenLine() ? context.GetX() : context.GetLineStartX();
    const int width = std::max(0, context.GetRightMargin() - x);
    context.AddBox(&rule, width, height, ascent, descent, extra);
    context.EndLine();
}

void LayoutFlowStart(CElement& start, CLayoutContext& context)
{
    if (context.AddBoxToOpenLine(&start, 0, 16, 16, 0, 0)) return;
    // A flow that begins right after a paragraph end (or another flow start) shows through it.
    bool passedFlowStart = false;
    CElement* leaf = start.GetPrevLeafInParent();
    while (leaf && leaf->IsType(FlowStart)) {
        passedFlowStart = true;
        leaf = leaf->GetPrevLeafInParent();
    }
    if ((leaf && leaf->IsType(ParaBrk)) || passedFlowStart) return;
    context.AddBox(&start, 0, 16, 16, 0, 0);
    context.AddLineSpacing(CLayoutContext::GetParaBreakHeight());
    context.EndLine();
}

// The text a bullet shows. Unordered-list bullets are Symbol-font characters (club, diamond,
// heart, spade, bullet); the canvas draws Windows-1252 text, so each is shown as the 1252 bullet.
CString BulletDisplayText(const CBullet& bullet)
{
    CString text = bullet.m_strText;
    const CComposite* list = bullet.FindAncestor(GenericList);
    if (list && list->IsType(UnNumList) && !text.IsEmpty()) {
        const unsigned char c = static_cast<unsigned char>(text[0]);
        if (c == 0xA7 || c == 0xA8 || c == 0xA9 || c == 0xAA || c == 0xB7) text = CString("\x95") + text.Mid(1);
    }
    return text;
}

// The height of a line of the editor's default text, which a top-aligned picture hangs from.
int DefaultTextHeight()
{
    static const int height = [] {
        CCanvas canvas;
        LOGFONT font;
        CLayoutFont::FillLogFont(MakeFontKey("Default", 3, TextFormat::Normal, 0), font, CCanvas::kPixelsPerInch);
        canvas.SelectFont(font);
        TEXTMETRIC metrics;
        canvas.GetTextMetrics(metrics);
        return static_cast<int>(metrics.tmHeight);
    }();
    return height;
}

// The size an image is laid out in: the declared one, else the picture's, else the placeholder's.
SIZE ImageBoxSize(const CImage& image)
{
    const CImageAttributes& a = image.GetAttributes();
    SIZE picture{kImagePlaceholderSize, kImagePlaceholderSize};
    if (a.m_nWidth < 1 || a.m_nHeight < 1) {
        SIZE measured;
        if (LayoutHostOf(image).GetPictureSize(a.m_strSrc, measured) && measured.cx > 0 && measured.cy > 0)
            picture = measured;
    }
    return SIZE{a.m_nWidth >= 1 ? a.m_nWidth : picture.cx, a.m_nHeight >= 1 ? a.m_nHeight : picture.cy};
}

bool IsInlineImage(const CHtmlNode& node)
{
    if (!node.IsType(Image)) return false;
    const int align = static_cast<const CImage&>(node).GetAttributes().m_nAlign;
    return align != 1 && align != 3;
}

// Whether the leaf beside an inline picture leaves no place to break the line between them, as
// in a browser: text that does not end (before the picture) or begin (after it) with a blank, or
// another inline picture, in the same block. Tags the view does not show stand in between
// unseen.
bool JoinsPicture(const CElement& picture, bool before)
{
    CElement* leaf = before ? picture.GetPrevLeaf() : picture.GetNextLeaf();
    while (leaf && leaf->IsType(Unknown))
        leaf = before ? leaf->GetPrevLeaf() : leaf->GetNextLeaf();
    if (!leaf) return false;
    const CComposite* block = picture.FindAncestor(Text);
    if (leaf->FindAncestor(Text) != block || (!block && leaf->GetParent() != picture.GetParent())) return false;
    if (IsInlineImage(*leaf)) return true;
    if (!leaf->IsType(TString)) return false;
    const CString& text = static_cast<const CTString&>(*leaf).GetText();
    if (text.IsEmpty()) return false;
    const char c = before ? text[text.GetLength() - 1] : text[0];
    return !std::isspace(static_cast<unsigned char>(c));
}

void LayoutImage(CImage& image, CLayoutContext& context)
{
    const SIZE size = ImageBoxSize(image);
    const int align = image.GetAttributes().m_nAlign;
    int flags = 0;
    if (IsInlineImage(image)) {
        if (JoinsPicture(image, true)) flags |= CLayoutContext::JoinPrevious;
        if (JoinsPicture(image, false)) flags |= CLayoutContext::JoinNext;
    }
    if (flags == 0) {
        AddAlignedBox(&image, size.cx, size.cy, align, context);
        return;
    }
    // Joined to its neighbours, the picture goes with them into one unbreakable run, as a word
    // does; its box is the same whole-element box.
    int ascent = size.cy, descent = 0;
    if (align == 5) {
        const int text = DefaultTextHeight();
        if (size.cy > text) ascent = text, descent = size.cy - text;
    } else if (align == 6)
        ascent = size.cy / 2, descent = size.cy - size.cy / 2;
    context.AddText(&image, size.cx, size.cy, ascent, descent, 0, 0, 1, flags);
}

// A bullet starts its own line; its box is its text (a symbol or a number) in its own font.
int LayoutBullet(CBullet& bullet, CLayoutContext& context)
{
    context.EndLine();
    bullet.UpdateText();
    if (!context.GetCanvas()) return 0;
    CCanvas& canvas = *context.GetCanvas();
    SelectLeafFont(canvas, bullet);
    TEXTMETRIC metrics;
    canvas.GetTextMetrics(metrics);
    const CString text = BulletDisplayText(bullet);
    const SIZE size = MeasureText(canvas, text, text.GetLength());
    context.AddBox(&bullet, size.cx, size.cy, metrics.tmAscent, metrics.tmDescent, metrics.tmExternalLeading);
    return size.cx;
}

// The tags the element model keeps as they stand still shape the page in a browser: a
// definition list's terms and descriptions and a division each begin a line of their own, a
// description is indented, and a "center" centres what it holds. Every other such tag shows
// nothing.
std::string UnknownTagName(const CUnknown& tag)
{
    const char* text = tag.m_strText;
    std::string name;
    for (; *text && !std::isspace(static_cast<unsigned char>(*text)) && *text != '/' && *text != '>'; ++text)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
    return name;
}

void LayoutUnknownTag(CUnknown& tag, CLayoutContext& context)
{
    const std::string name = UnknownTagName(tag);
    const bool end = tag.m_bEndTag != 0;
    if (name == "dl") {
        if (end)
            context.CloseDefinitionList();
        else
            context.OpenDefinitionList();
    } else if (name == "dd") {
        if (end)
            context.CloseDescription();
        else
            context.OpenDescription();
    } else if (name == "dt") {
        context.CloseDescription();
    } else if (name == "center") {
        if (end)
            context.CloseCenter();
        else
            context.OpenCenter();
    } else if (name == "div")
        context.EndLine();
}

void LayoutLeaf(CElement& leaf, CLayoutContext& context)
{
    if (leaf.IsType(TString))
        LayoutTextRun(static_cast<CTString&>(leaf), context);
    else if (leaf.IsType(ParaBrk)) {
        context.AddBox(&leaf, 0, 16, 16, 0, 0);
        context.AddLineSpacing(CLayoutContext::GetParaBreakHeight());
        context.EndLine();
    } else if (leaf.IsType(FlowStart))
        LayoutFlowStart(leaf, context);
    else if (leaf.IsType(LineBrk) || leaf.IsType(EOD)) {
        context.AddBox(&leaf, 0, 16, 16, 0, 0);
        context.EndLine();
    } else if (leaf.IsType(HorRule) && !leaf.IsType(Border))
        LayoutHorizontalRule(leaf, context);
    else if (leaf.IsType(Bullet))
        LayoutBullet(static_cast<CBullet&>(leaf), context);
    else if (leaf.IsType(Image))
        LayoutImage(static_cast<CImage&>(leaf), context);
    else if (leaf.IsType(FormControl))
        LayoutFormControl(static_cast<CFormControl&>(leaf), context);
    else if (leaf.IsType(Unknown))
        LayoutUnknownTag(static_cast<CUnknown&>(leaf), context);
    else
        LayoutMarkerElement(leaf, context);
}

void LayoutNode(CHtmlNode& node, CLayoutContext& context)
{
    if (!node.IsType(Composite)) {
        LayoutLeaf(static_cast<CElement&>(node), context);
        return;
    }
    auto& container = static_cast<CComposite&>(node);
    if (node.IsType(ListItem)) {
        // The bullet first; the item's lines then start where the text after the bullet does.
        CHtmlNode* first = container.GetFirstChild();
        int indent = 0;
        if (first && first->IsType(Bullet)) {
            if (!context.IsIncremental() || first->IsDirty())
                indent = LayoutBullet(static_cast<CBullet&>(*first), context);
            first->SetDirty(false);
        }
        context.Indent(indent, true);
        const std::vector<CHtmlNode*>& children = container.GetChildren();
        for (std::size_t i = 0; i < children.size(); ++i) {
            CHtmlNode* child = children[i];
            if (child == first && first->IsType(Bullet)) continue;
            if (!context.IsIncremental() || child->IsDirty()) child->Layout(context);
            child->SetDirty(false);
        }
        container.SetDirty(false);
        context.Outdent(indent);
    } else if (node.IsType(GenericList) || node.IsType(BlockQuote)) {
        const int indent = node.GetIndent();
        context.Indent(indent);
        LayoutChildren(container, context);
        context.Outdent(indent);
    } else if (node.IsType(TextBlock)) {
        auto& block = static_cast<CTextBlock&>(node);
        int previous = 0;
        if (block.m_nAlignment != 0) previous = context.SetAlignment(block.m_nAlignment);
        const bool noWrap = block.m_nParaFormat == 2 || block.m_nWrap == 0;
        if (noWrap) context.SetWrap(false);
        LayoutChildren(container, context);
        if (noWrap) context.SetWrap(context.GetDefaultWrap());
        if (block.m_nAlignment != 0) context.SetAlignment(previous);
    } else
        LayoutChildren(container, context);
}

} // namespace

void PaintPageBackground(const CHTMLDoc& page, CCanvas& canvas, const RECT& rect)
{
    canvas.FillRect(rect, page.GetBackgroundColor(false));
    const CBody* body = page.GetTopLevelPage()->GetBody();
    const ILayoutHost& host = LayoutHostOf(page);
    if (!body || body->m_strBackground.IsEmpty() || !host.ShowsBackgroundPicture()) return;
    const CImageSite& site = host.GetPictureSite();
    const CString path = site.m_resolve ? site.m_resolve(body->m_strBackground) : body->m_strResolvedBackground;
    if (path.IsEmpty()) return;
    CImageCache& cache = site.m_pCache ? *site.m_pCache : CImageCache::Global();
    try {
        cache.PaintCachedImageBuffered(canvas, path, POINT{0, 0}, &rect);
    } catch (const CBmpCacheException&) {
        // A background that cannot be loaded shows the page's colour.
    }
}

void AddAlignedBox(CHtmlNode* element, int w, int h, int align, CLayoutContext& context)
{
    if (align == 1)
        context.AddLeftFloat(element, w, h, 16, 0, 0);
    else if (align == 3)
        context.AddRightFloat(element, w, h, 16, 0, 0);
    else if (align == 5) {
        const int text = DefaultTextHeight();
        if (h <= text)
            context.AddBox(element, w, h, h, 0, 0);
        else
            context.AddBox(element, w, h, text, h - text, 0);
    } else if (align == 6)
        context.AddBox(element, w, h, h / 2, h - h / 2, 0);
    else
        context.AddBox(element, w, h, h, 0, 0); // on the baseline
}

void InstallElementLayout()
{
    CHtmlNode::s_layoutRoutine = &LayoutNode;
    InstallFormControlMeasure();
    InstallTableLayout();
}

bool TagShapesFollowingLines(const CElement& leaf)
{
    if (!leaf.IsType(Unknown)) return false;
    const std::string name = UnknownTagName(static_cast<const CUnknown&>(leaf));
    return name == "dl" || name == "dd" || name == "dt" || name == "center";
}

bool TagCentresFollowingLines(const CElement& leaf)
{
    return leaf.IsType(Unknown) && UnknownTagName(static_cast<const CUnknown&>(leaf)) == "center";
}

void LayoutInto(CHTMLDoc& page, CLineList& list, CCanvas& canvas, int width)
{
    InstallElementLayout();
    list.RemoveAll();
    list.GetMargins().RemoveAll();
    list.GetMargins().m_nLeftEdge = 0;
    list.GetMargins().m_nRightEdge = width;
    CLineFlow flow(list, list.GetMargins().m_nLeftEdge, 0, 0, 0, true, 0, false, &canvas);
    page.Layout(flow);
    flow.Finish();
    list.m_nContentHeight = std::max(list.m_nContentHeight, list.GetMargins().GetFloatsBottom());
}

namespace {
// A text longer than a piece, drawn in the pieces it was measured in: only those that reach into
// the rectangle, as shaping all of a word megabytes long for the part that shows would take
// seconds.
void PaintLongText(CCanvas& canvas, int x, int y, const char* bytes, int length, const RECT& rect)
{
    for (int from = 0; from < length && x < rect.right;) {
        const int end = TextPieceEnd(bytes, from, length, true);
        const int width = canvas.GetTextExtentUtf8(bytes + from, end - from).cx;
        if (x + width >= rect.left) canvas.TextOutUtf8(x, y, bytes + from, end - from);
        x += width;
        from = end;
    }
}
} // namespace

void PaintLines(const CLineList& list, CCanvas& canvas, const RECT& rect, bool printing)
{
    const LOGFONT previous = canvas.GetFont();
    canvas.SetBkMode(TRANSPARENT);
    const auto& lines = list.GetLines();
    for (auto it = lines.begin() + list.FirstLineReaching(rect.top); it != lines.end(); ++it) {
        const auto& line = *it;
        const int top = line->GetTop();
        if (top + std::max(line->m_nHeight, line->m_nBoxHeight) < rect.top) continue;
        if (top >= rect.bottom) break;
        for (const auto& box : line->GetBoxes()) {
            const RECT whole = box->GetRect();
            if (whole.right < rect.left || whole.left >= rect.right || whole.bottom < rect.top ||
                whole.top >= rect.bottom)
                continue;
            // A named element's marker first; the element draws below it.
            if (box->HasNameMarker()) DrawNameMarker(canvas, whole.left, whole.top);
            const RECT r = box->GetElementRect();
            CHtmlNode* node = box->GetElement();
            // A table is one box on its line and paints its cells itself.
            if (node && node->IsType(Table1)) {
                PaintTable(static_cast<const CTable1&>(*node), canvas, r.left, r.top, printing);
                continue;
            }
            if (!node || node->IsType(Composite)) continue;
            auto& leaf = static_cast<CElement&>(*node);
            if (leaf.IsType(TString)) {
                const auto& run = static_cast<CTString&>(leaf);
                const CString& text = run.GetText();
                SelectLeafFont(canvas, leaf);
                CTString::CPageColors colours;
                if (const CHTMLDoc* page = run.GetPage()) {
                    colours.m_text = page->GetTextColor();
                    colours.m_link = page->GetLinkColor();
                }
                canvas.SetTextColor(run.GetEffectiveColor(colours));
                const char* bytes = static_cast<const char*>(text) + box->GetStart();
                const int length = box->GetEnd() - box->GetStart();
                if (length <= kTextPiece)
                    canvas.TextOutUtf8(r.left, r.top, bytes, length);
                else
                    PaintLongText(canvas, r.left, r.top, bytes, length, rect);
            } else if (leaf.IsType(Bullet)) {
                SelectLeafFont(canvas, leaf);
                canvas.SetTextColor(RGB(0, 0, 0));
                canvas.TextOut(r.left, r.top, BulletDisplayText(static_cast<CBullet&>(leaf)));
            } else if (leaf.IsType(Image)) {
                const CImageRef picture(static_cast<CImage&>(leaf).GetAttributes().m_strSrc,
                                        LayoutHostOf(leaf).GetPictureSite());
                picture.Paint(canvas, r);
            } else if (leaf.IsType(FormControl)) {
                PaintFormControl(static_cast<CFormControl&>(leaf), canvas, r, printing);
            } else if (leaf.IsType(HorRule) && !leaf.IsType(Border)) {
                // A sunken rule: a dark line over a light one.
                const int y = (r.top + r.bottom) / 2;
                canvas.FillRect(RECT{r.left, y - 1, r.right, y}, RGB(128, 128, 128));
                canvas.FillRect(RECT{r.left, y, r.right, y + 1}, RGB(224, 224, 224));
            } else
                PaintMarkerElement(leaf, canvas, r, list, printing);
        }
    }
    SelectFontIfOther(canvas, previous);
}
