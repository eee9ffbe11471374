/*
 * Changes the held character format in place, one button or command at a time. The size functions
 * also return the text to show, built after the change.
 */
#include "editor/frame/FormatState.h"

#include <algorithm>

#include "editor/frame/EditorStrings.h"
#include "platform/core/StringTable.h"

void CFormatState::ToggleCharStyle(int index)
{
    std::uint32_t& bits = m_format.m_nAttributes;
    switch (index) {
    case 0:
        // Either bit counts as bold, and both are cleared together, so one press is enough to turn
        // it off. Strong alone (0x100) goes to 0, and the next press sets Bold (4), not Strong.
        if (bits & (Bold | Strong))
            bits &= ~(Bold | Strong);
        else
            bits |= Bold;
        break;
    case 1:
        if (bits & (Italic | Emphasis))
            bits &= ~(Italic | Emphasis);
        else
            bits |= Italic;
        break;
    case 2: bits ^= Underline; break;
    case 3: bits ^= Strike; break;
    case 4: bits ^= Superscript; break;
    case 5: bits ^= Subscript; break;
    case 6: bits ^= Blink; break;
    case 7: bits ^= Typewriter; break;
    default: break;
    }
}

CString CFormatState::StepFontSize(int command)
{
    if (command == SizeUp)
        m_format.m_nSize = std::min(7, m_format.m_nSize + 1);
    else if (command == SizeDown)
        m_format.m_nSize = std::max(1, m_format.m_nSize - 1);
    // At size 7 SizeUp leaves 7; any other command changes nothing and just returns the current
    // text.
    return SizeText();
}

void CFormatState::ToggleAlignment(int alignment)
{
    m_format.m_nAlignment = m_format.m_nAlignment == alignment ? 0 : alignment;
}

CString CFormatState::SizeText() const
{
    CString text = LoadResString(IDS_EDITOR_FONT_SIZE);
    text.AppendFormat(" : %d", m_format.m_nSize);
    return text;
}
