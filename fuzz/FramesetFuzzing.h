#pragma once
// What the frameset harnesses share: a frameset page read with the frames factory over a history
// of its own, steps taken on its frameset, and the rules every run of steps keeps. Undoing every
// step gives back the bytes the frameset wrote before them, and redoing them the bytes it wrote
// after; the page takes its steps out of the history when it goes. A broken rule stops the run.

#include <string>
#include <vector>

#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "elements/frames/FramesetElement.h"

namespace fuzz {

inline std::string WriteFrameset(CFramesetElement& element)
{
    CMemoryHtmlFormatter out(false);
    element.WriteHtml(out);
    return out.Take();
}

// The top frameset and every frameset nested in its panes, outer ones first.
inline std::vector<CFramesetNode*> AllFramesets(CFramesetElement& element)
{
    std::vector<CFramesetNode*> framesets{element.GetRoot()->GetTop()};
    for (size_t f = 0; f < framesets.size(); ++f)
        for (CFramePane* pane : framesets[f]->GetPanes())
            if (pane->GetContent()->GetKind() == CFrameNode::FramesetKind)
                framesets.push_back(static_cast<CFramesetNode*>(pane->GetContent()));
    return framesets;
}

// Reads `html` and, when it is a frameset page, runs `steps(element)` on its frameset.
template <class Steps> void RunFramesetSteps(const std::string& html, Steps&& steps)
{
    CUndoHistory history;
    CFramesFactory factory;
    factory.m_pHistory = &history;
    {
        CHTMLDoc page;
        page.m_pFactory = &factory;
        page.LoadBuffer(html);
        auto* element = dynamic_cast<CFramesetElement*>(page.GetFrameset());
        if (element) {
            const std::string before = WriteFrameset(*element);
            steps(*element);
            const std::string after = WriteFrameset(*element);
            // Only a history that kept every step can undo them all.
            if (history.GetCount() < CUndoHistory::MaxRecords) {
                while (history.CanUndo())
                    history.StepUndo()->Undo(nullptr);
                if (WriteFrameset(*element) != before) __builtin_trap();
                while (history.CanRedo())
                    history.StepRedo()->Redo(nullptr);
                if (WriteFrameset(*element) != after) __builtin_trap();
            }
        }
    }
    if (history.GetCount() != 0) __builtin_trap();
}

} // namespace fuzz
