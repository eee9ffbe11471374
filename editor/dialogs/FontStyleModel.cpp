/*
 * Turns a font-style record into editable dialog values and back again. The constructor reads the
 * record according to its face mode and remembers the size it started with. Edits then change the
 * copy alone, and SetFontStyle writes it out, working out the new face mode from the face, the
 * size and whether a colour was chosen. FaceChoices stands apart and builds the font list from the
 * names it is given.
 */
#include "editor/dialogs/FontStyleModel.h"

#include <algorithm>

CFontStyleModel::CFontStyleModel(const CFontStyleRecord& record)
    : m_bBold(record.m_bBold), m_bItalic(record.m_bItalic), m_bUnderline(record.m_bUnderline),
      m_bStrikeOut(record.m_bStrikeOut), m_bSubscript(record.m_bSubscript), m_bSuperscript(record.m_bSuperscript),
      m_bTypewriter(record.m_bTypewriter), m_bBlink(record.m_bBlink), m_strFace(DefaultFace)
{
    // Mode 0 ignores the record's face and keeps "Default"; a mode outside 0 to 2 also leaves
    // colour and size at 0.
    switch (record.m_nFaceMode) {
    case 0:
        m_color = record.m_color;
        m_nSizeIndex = record.m_nSizeIndex;
        break;
    case 1:
        m_strFace = record.m_strFace;
        m_color = record.m_color;
        m_nSizeIndex = record.m_nSizeIndex;
        break;
    case 2:
        m_strFace = CString();
        m_color = UnsetColor;
        m_nSizeIndex = -1;
        break;
    default: break;
    }
    m_nInitialSizeIndex = m_nSizeIndex;
}

void CFontStyleModel::SetSubscript(bool on)
{
    m_bSubscript = on ? 1 : 0;
    if (on) m_bSuperscript = 0;
}

void CFontStyleModel::SetSuperscript(bool on)
{
    m_bSuperscript = on ? 1 : 0;
    if (on) m_bSubscript = 0;
}

void CFontStyleModel::ChooseColor(COLORREF color)
{
    m_color = color;
    m_bColorChanged = true;
}

CFontStyleRecord& CFontStyleModel::SetFontStyle(CFontStyleRecord& record) const
{
    record.m_bBold = m_bBold;
    record.m_bItalic = m_bItalic;
    record.m_bUnderline = m_bUnderline;
    record.m_bStrikeOut = m_bStrikeOut;
    record.m_bSubscript = m_bSubscript;
    record.m_bSuperscript = m_bSuperscript;
    record.m_bTypewriter = m_bTypewriter;
    record.m_bBlink = m_bBlink;
    record.m_color = m_color;
    record.m_nSizeIndex = m_nSizeIndex;
    record.m_strFace = m_strFace;
    const bool isDefaultFace = m_strFace == DefaultFace;
    record.m_nFaceMode = (m_bColorChanged || m_nSizeIndex != m_nInitialSizeIndex || !isDefaultFace) ? 1 : 0;
    // Colour 0 with size 0 and the default face is mode 0 even after ChooseColor(0) has set the
    // changed flag.
    if (m_color == 0 && m_nSizeIndex == 0 && isDefaultFace) record.m_nFaceMode = 0;
    return record;
}

std::vector<CString> CFontStyleModel::FaceChoices(const std::vector<CString>& families)
{
    std::vector<CString> faces = families;
    std::sort(faces.begin(), faces.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    // A family that is itself called "Default" is dropped, so that the entry inserted next appears
    // once.
    std::erase_if(faces, [](const CString& face) { return face.IsEmpty() || face == DefaultFace; });
    faces.insert(faces.begin(), CString(DefaultFace));
    return faces;
}
