#include "elements/Image.h"

#include "elements/Composite.h"
#include "elements/Inline.h"
#include "elements/HTMLDoc.h"
#include "platform/html/HtmlEntities.h"
#include "platform/html/HtmlFormatter.h"
#include "platform/htmlparse/ParseNode.h"

#include <string>

using namespace ElementType;

namespace {
const char* const kShapes[] = {"rect", "circ", "poly", "default"};
const char* const kAlignWords[] = {"",       "left",    "indent",    "right",   "float",     "top", "middle",
                                   "bottom", "decimal", "absmiddle", "texttop", "absbottom", "all"};

CString Quoted(const CHtmlFormatter& out, const char* attribute, const CString& value)
{
    return CString(" ") + attribute + "=\"" + CHtmlNode::EncodeAttributeValue(value, out) + "\"";
}

// href or nohref, then alt, as every area writes them.
CString LinkAndAlt(const CHtmlFormatter& out, const CImageArea& area)
{
    CString text = area.m_strHref.IsEmpty() ? CString(" nohref") : Quoted(out, "href", area.m_strHref);
    if (!area.m_strAlt.IsEmpty()) text += Quoted(out, "alt", area.m_strAlt);
    return text;
}

CString AreaWithShape(const CHtmlFormatter& out, const CImageArea& area)
{
    CString text = "<area ";
    if (area.m_nShape >= 0 && area.m_nShape <= 3) text += CString(" shape=\"") + kShapes[area.m_nShape] + "\"";
    if (!area.m_strCoords.IsEmpty()) text += Quoted(out, "coords", area.m_strCoords);
    return text + LinkAndAlt(out, area) + ">";
}
} // namespace

// --- Maps ------------------------------------------------------------------------------------------

void CImageMap::AddArea(const CImageArea& area)
{
    // One default area stands first; a further one keeps its place, so the order survives saving.
    bool hasDefault = !m_areas.empty() && m_areas.front().m_nShape == 3;
    if (area.m_nShape == 3 && !hasDefault)
        m_areas.insert(m_areas.begin(), area);
    else
        m_areas.push_back(area);
}

int CImageMap::ShapeIndex(const CString& shape)
{
    // An area that names no shape is a rectangle, as browsers read it: its coordinates stay.
    if (shape.IsEmpty()) return 0;
    // The four letters decide, so that "circle", "rectangle" and "polygon" keep their shapes.
    CString lower = shape;
    lower.MakeLower();
    static const char* const kPrefixes[] = {"rect", "circ", "poly", "defa"};
    for (int i = 0; i < 4; ++i)
        if (lower.Left(4).Compare(kPrefixes[i]) == 0) return i;
    return -1;
}

// --- Attributes ------------------------------------------------------------------------------------

CImageAttributes::CImageAttributes(const ImageRecord& record)
{
    m_nAlign = ConvertStyleCode(record.align);
    m_strSrc = CString(record.src);
    m_strUseMap = CString(record.usemap);
    if (m_strUseMap.GetLength() > 0 && m_strUseMap[0] == '#') m_strUseMap = m_strUseMap.Mid(1);
    m_bIsMap = record.ismap;
    m_strAlt = CString(record.alt);
    m_bAltGiven = record.alt != nullptr;
    m_nHSpace = record.hspace;
    m_nVSpace = record.vspace;
    m_nBorder = record.border;
    m_nWidth = record.width > 0 ? record.width : -1;
    m_nHeight = record.height > 0 ? record.height : -1;
    m_strExtra = CString(record.extraAttributes);
}

CImageAttributes& CImageAttributes::operator=(const CImageAttributes& other)
{
    if (this == &other) return *this;
    m_strSrc = other.m_strSrc;
    m_strExtra = other.m_strExtra;
    m_nAlign = other.m_nAlign;
    m_nHSpace = other.m_nHSpace;
    m_nVSpace = other.m_nVSpace;
    m_nBorder = other.m_nBorder;
    m_nWidth = other.m_nWidth;
    m_nHeight = other.m_nHeight;
    m_bIsMap = other.m_bIsMap;
    m_strAlt = other.m_strAlt;
    m_bAltGiven = other.m_bAltGiven;
    m_strUseMap = other.m_strUseMap;
    m_pMap = other.m_pMap ? std::make_unique<CImageMap>(*other.m_pMap) : nullptr;
    return *this;
}

CImageMap* CImageAttributes::GetImageMap(CHTMLDoc* page)
{
    if (!m_strUseMap.IsEmpty() && !m_pMap && page) {
        // The maps of the whole page: an image in a table cell finds the outer page's maps.
        auto* top = const_cast<CHTMLDoc*>(page->GetTopLevelPage());
        m_pMap = top->RemoveImageMap(m_strUseMap);
    }
    return m_pMap.get();
}

CString CImageAttributes::WriteAttributes(CHTMLDoc* page, const CHtmlFormatter& out)
{
    CString text;
    if (!m_strSrc.IsEmpty()) {
        text += "src=\"" + CHtmlNode::EncodeAttributeValue(m_strSrc, out) + "\"";
    }
    if (!m_strAlt.IsEmpty() || m_bAltGiven) text += " alt=\"" + CHtmlNode::EncodeAttributeValue(m_strAlt, out) + "\"";
    if (m_bIsMap) text += " ismap";
    // A map read with the page stays in the page, which writes it after the body's content: the
    // parser reads a map as a block, so one written here would change the spacing around the
    // image, and a map two images share is kept once. A map the image holds (given to it by the
    // map editor) follows the image.
    (void)page;
    if (!m_strUseMap.IsEmpty()) text += " usemap=#" + m_strUseMap;
    if (m_nAlign >= 1 && m_nAlign <= 12) text += CString(" align=") + kAlignWords[m_nAlign];
    // Numbers as decimal text: " name=value".
    auto number = [&text](const char* name, int value) {
        text += name;
        text += std::to_string(value).c_str();
    };
    if (m_nWidth > 0) number(" width=", m_nWidth);
    if (m_nHeight > 0) number(" height=", m_nHeight);
    if (m_nHSpace >= 0) number(" hspace=", m_nHSpace);
    if (m_nVSpace >= 0) number(" vspace=", m_nVSpace);
    if (m_nBorder >= 0) number(" border=", m_nBorder);
    text += m_strExtra;
    text += ">";
    if (m_strUseMap.IsEmpty() || !m_pMap) return text;
    text += "<map ";
    if (!m_pMap->m_strName.IsEmpty()) text += Quoted(out, "name", m_pMap->m_strName);
    text += ">";
    const std::vector<CImageArea>& areas = m_pMap->m_areas;
    // Area 0 is the default area, written last without a shape. A map that has no default area
    // (or no area at all) writes its regions in order, each with its shape.
    bool hasDefault = !areas.empty() && areas.front().m_nShape == 3;
    for (size_t i = hasDefault ? 1 : 0; i < areas.size(); ++i)
        text += AreaWithShape(out, areas[i]);
    if (hasDefault) {
        const CImageArea& area = areas.front();
        text += "<area ";
        text += Quoted(out, "coords", area.m_strCoords.IsEmpty() ? CString("0,0,10000,10000") : area.m_strCoords);
        text += LinkAndAlt(out, area) + ">";
    }
    text += "</map>";
    return text;
}

// --- The element -------------------------------------------------------------------------------------

CImage::CImage()
{
    SetType(Image);
}

CImage::CImage(const CImageAttributes& attributes) : CImage()
{
    m_attributes = attributes;
}

CImage::CImage(const CImage& other) : CElement(other), m_bInputImage(other.m_bInputImage)
{
    m_attributes = other.m_attributes;
    m_attributes.m_pMap.reset();
}

CImage* CImage::CreateFromTag(const ParseNode& node)
{
    auto* image = new CImage();
    const ImageRecord* record = nullptr;
    if (auto* input = dynamic_cast<const InputRecord*>(node.record)) {
        image->m_bInputImage = 1;
        record = input->image;
    } else
        record = dynamic_cast<const ImageRecord*>(node.record);
    if (auto* input = dynamic_cast<const InputRecord*>(node.record); input && input->name) image->SetName(input->name);
    if (record) {
        if (record->name) image->SetName(record->name);
        image->SetAttributes(CImageAttributes(*record));
    }
    return image;
}

void CImage::WriteHtml(CHtmlFormatter& out)
{
    CString tag = m_bInputImage ? "\n<input type = image " : "<img ";
    CString name = GetName();
    if (!name.IsEmpty()) tag += " name=\"" + EncodeAttributeValue(name, out) + "\" ";
    tag += m_attributes.WriteAttributes(GetPage(), out);
    out.WriteString(tag);
}

void CImage::ReplaceInParent(CComposite* wrapper, CEditTransaction* transaction)
{
    CComposite* parent = GetParent();
    if (!parent || !wrapper) return;
    CHtmlNode* next = GetNextSibling();
    parent->RemoveChildAt(this, transaction);
    if (next)
        parent->InsertChildBefore(next, wrapper, transaction);
    else
        parent->AppendChild(wrapper, transaction);
    wrapper->InsertFirstChild(this, transaction);
}
