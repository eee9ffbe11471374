#pragma once
// An element factory that reads a file while the page is built, so that a file error can end a
// walk of the tree builder. The program's own elements read no file during the walk (a frame
// loads its page through CHTMLDoc::LoadFile, which answers an error instead of throwing), so the
// builder's file-error message can only come from a factory: this one reads the picture of each
// image field (`<input type=image src=...>`) through CFile, whose read errors throw
// CFileException. A folder where the picture should be fails with "access denied"; a file that
// cannot be read at all (/proc/self/mem at its start) with an I/O error.

#include "elements/TreeBuilder.h"
#include "platform/core/File.h"
#include "platform/htmlparse/ParseNode.h"

class PictureReadingFactory : public CElementFactory
{
public:
    // Relative sources are read from `folder` (ends in "/").
    explicit PictureReadingFactory(const CString& folder) : m_folder(folder) {}

    bool BuildForTag(ParseNode& node, CHTMLDoc&, CComposite*&, CParseState&, bool&) override
    {
        const auto* input = dynamic_cast<const InputRecord*>(node.record);
        if (node.code != HC_INPUT || !input || !input->image || !input->image->src || !*input->image->src) return false;
        const CString src = input->image->src;
        CFile picture;
        if (picture.Open(src[0] == '/' ? src : m_folder + src, CFile::modeRead)) {
            char head[16];
            picture.Read(head, sizeof head);
            ++m_read;
        }
        // The field itself is built as the builder builds it without a factory.
        return false;
    }
    bool CloseForTag(ParseNode&, CHTMLDoc&, CComposite*&, CParseState&) override { return false; }

    // The pictures read whole.
    int Read() const { return m_read; }

private:
    CString m_folder;
    int m_read = 0;
};
