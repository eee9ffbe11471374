#pragma once
// The image element: an "img" tag or an image-type form input, with its attribute record and the
// client-side image map it writes after itself. Measuring and drawing the picture come with the
// layout engine, which reaches the element through Layout and the picture handle it will attach.

#include "elements/Element.h"

#include <memory>
#include <vector>

struct ImageRecord;
struct ParseNode;

// One region of a client-side map: shape 0 "rect", 1 "circ", 2 "poly", 3 "default".
struct CImageArea
{
    int m_nShape = 3;
    CString m_strHref, m_strCoords, m_strAlt;
};

// A client-side image map. A default area, when the map has one, stands first.
class CImageMap
{
public:
    explicit CImageMap(CString name = CString()) : m_strName(std::move(name)) {}
    // A default area goes to the front, any other to the end.
    void AddArea(const CImageArea& area);
    // The shape index of a shape text (by its first four letters: "rect", "circ", "poly",
    // "defa", any case; no shape is a rectangle); -1 for any other text.
    static int ShapeIndex(const CString& shape);

    CString m_strName;
    std::vector<CImageArea> m_areas;
};

class CImageAttributes
{
public:
    CImageAttributes() = default;
    explicit CImageAttributes(const ImageRecord& record);
    CImageAttributes(const CImageAttributes& other) { *this = other; }
    // Copies every field; the map deeply.
    CImageAttributes& operator=(const CImageAttributes& other);

    // The map this image uses: taken, on first use, out of the given page's image-map list.
    CImageMap* GetImageMap(class CHTMLDoc* page);
    // The attribute text of the tag, and the map after it when the image holds one.
    CString WriteAttributes(class CHTMLDoc* page, const CHtmlFormatter& out);

    CString m_strSrc;
    CString m_strExtra;
    int m_nAlign = 1; // 1 left, 2 indent, 3 right, 4 float, 5 top, 6 middle, 7 bottom, 8 decimal,
                      // 9 absmiddle, 10 texttop, 11 absbottom, 12 all; other: none
    int m_nHSpace = -1, m_nVSpace = -1, m_nBorder = -1;
    int m_nWidth = -1, m_nHeight = -1;
    int m_bIsMap = 0;
    CString m_strAlt;
    bool m_bAltGiven = false; // alt="" tells a browser the picture is decoration: it is kept
    CString m_strUseMap;      // without the leading '#'
    std::unique_ptr<CImageMap> m_pMap;
};

class CImage : public CElement
{
public:
    CImage();
    explicit CImage(const CImageAttributes& attributes);
    // From a parsed "img" tag or an image input.
    static CImage* CreateFromTag(const ParseNode& node);

    CHtmlNode* Clone() const override { return new CImage(*this); }
    void WriteHtml(CHtmlFormatter& out) override;
    bool IsFlowContent() const override { return true; }

    const CImageAttributes& GetAttributes() const { return m_attributes; }
    void SetAttributes(const CImageAttributes& attributes) { m_attributes = attributes; }
    CImageMap* GetImageMap() { return m_attributes.GetImageMap(GetPage()); }
    // Puts the wrapper (a new link) in the image's place and the image into it, undoably.
    void ReplaceInParent(CComposite* wrapper, CEditTransaction* transaction);

    int m_bInputImage = 0;

protected:
    // The copy holds no map: it looks it up again by name.
    CImage(const CImage& other);

private:
    CImageAttributes m_attributes;
};
