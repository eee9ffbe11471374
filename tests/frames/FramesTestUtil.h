/*
 * Loads HTML into pages whose framesets are built by one factory, and writes them back as text for
 * comparison. CFramesFixture ties that factory to a fake host and an undo history; what the host
 * is asked ends up in its lists, and its queued answers are used front first. Pages point back to
 * the factory, so they must go before the fixture does.
 */
#pragma once
// Frameset pages for the frames tests: a host that records what the frames ask of the window
// around them, and pages loaded through the frames factory.

#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "elements/frames/FramesetElement.h"
#include "elements/frames/NameRefList.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class CFakeFramesHost : public IFramesHost
{
public:
    void RequestRelayout() override { ++relayouts; }
    void Warn(const CString& text) override { warnings.push_back(text); }
    int AskSaveChanges(const CString& location) override
    {
        asked.push_back(location);
        // An empty queue still answers, so a test that does not care about saving need not fill
        // it.
        if (saveAnswers.empty()) return SaveYes;
        int answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    bool ChooseLocation(CString& source) override
    {
        // With nothing queued the choice counts as cancelled, and source keeps its old value.
        if (chosen.empty()) return false;
        source = chosen.front();
        chosen.pop_front();
        return true;
    }

    int relayouts = 0;
    std::vector<CString> warnings;
    std::vector<CString> asked;
    std::deque<int> saveAnswers;
    std::deque<CString> chosen;
};

// A frames factory with its own history and the fake host.
struct CFramesFixture
{
    CFramesFixture()
    {
        factory.m_pHost = &host;
        factory.m_pHistory = &history;
    }
    std::unique_ptr<CHTMLDoc> Load(const std::string& html)
    {
        auto page = std::make_unique<CHTMLDoc>();
        page->m_pFactory = &factory;
        page->LoadBuffer(html);
        return page;
    }
    std::unique_ptr<CHTMLDoc> LoadFile(const CString& path)
    {
        auto page = std::make_unique<CHTMLDoc>();
        factory.LoadPage(*page, path);
        return page;
    }

    // Declared before the factory, so host and history outlive it and its pointers to them.
    CFakeFramesHost host;
    CUndoHistory history;
    CFramesFactory factory;
};

inline std::string WriteFramesPage(CHTMLDoc& page)
{
    CMemoryHtmlFormatter out;
    page.WriteHtml(out);
    return out.Take();
}

inline std::string WriteFrameset(CFramesetElement& element)
{
    CMemoryHtmlFormatter out(false);
    element.WriteHtml(out);
    return out.Take();
}

inline CFramesetElement* FramesetOf(CHTMLDoc& page)
{
    // Null for a page without a frameset.
    return dynamic_cast<CFramesetElement*>(page.GetFrameset());
}

inline std::vector<CString> ListedFrameNames()
{
    std::vector<CString> names;
    for (auto at = g_frameNames.GetHeadPosition(); !g_frameNames.IsEnd(at);)
        names.push_back(g_frameNames.GetNextName(at));
    return names;
}
