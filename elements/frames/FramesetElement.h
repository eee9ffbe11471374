#pragma once
// The element a frameset page holds instead of a body: it owns the designer's layout tree (see
// FrameNodes.h), writes it back as HTML, computes the panes' rectangles for a window size, and
// carries the designer's commands, each one undoable step.

#include "elements/Element.h"
#include "elements/TreeBuilder.h"
#include "elements/UndoRecord.h"
#include "elements/frames/FrameNodes.h"
#include "platform/core/MessageBox.h"

#include <set>
#include <utility>
#include <vector>

class CUndoHistory;

// What the frames need of the window around them. The default answers suit a run without a
// user: no warnings shown, every modified page saved, no location chosen.
class IFramesHost
{
public:
    enum SaveAnswer { SaveYes = 0, SaveNo = 1, SaveYesToAll = 2, SaveCancel = 3 };
    virtual ~IFramesHost() = default;
    virtual void RequestRelayout() {}
    // A message with the caption "Warning".
    virtual void Warn(const CString&) {}
    // The Save Changes question for a modified frame page.
    virtual int AskSaveChanges(const CString&) { return SaveYes; }
    // A location for a frame that has no source yet (relative to the frameset page); false when
    // cancelled.
    virtual bool ChooseLocation(CString&) { return false; }
    // The holder that shows a frame's or the noframes node's page (null: the page is only kept).
    virtual std::unique_ptr<IFramePageHolder> MakePageHolder(CFrameNode&) { return nullptr; }
};

// Builds frameset elements for the tree builder; anything else goes to the next factory.
class CFramesFactory : public CElementFactory
{
public:
    explicit CFramesFactory(CElementFactory* next = nullptr) : m_pNext(next) {}

    bool BuildForTag(ParseNode& node, CHTMLDoc& page, CComposite*& cursor, CParseState& state,
                     bool& skipChildren) override;
    bool CloseForTag(ParseNode& node, CHTMLDoc& page, CComposite*& cursor, CParseState& state) override;

    // Loads a frameset page: its frames resolve against its path (or `place`, when the file is a
    // copy of the page kept elsewhere; "" for a page that has no file yet) and no frame may load
    // it again.
    bool LoadPage(CHTMLDoc& page, const CString& path, CString* error = nullptr, const CString* place = nullptr);

    IFramesHost* m_pHost = nullptr;
    // The folder no frame page is read from or written to outside of ("" : the folder of the
    // page being loaded).
    CString m_strWebFolder;
    CUndoHistory* m_pHistory = nullptr; // null: the history of the page a frame set stands in
    // The factory the frames' own pages build with (null: this one).
    CElementFactory* m_pPageFactory = nullptr;

private:
    CElementFactory* m_pNext;
};

// The locations of the frame pages being loaded, innermost last: a frame that refers to one of
// them is not loaded again.
extern std::vector<CString> g_loadingLocations;

class CFramesetElement : public CElement
{
public:
    // From a parsed frameset record (and the noframes record after it, when there is one).
    CFramesetElement(const ParseNode* frameset, CFramesFactory& factory, const CString& pagePath);
    // A new frameset of empty containers, one per entry (orientation 0 rows, 1 columns).
    CFramesetElement(int orientation, const std::vector<CFrameSizeEntry>& entries, CFramesFactory& factory,
                     const CString& pagePath);
    ~CFramesetElement() override;

    CHtmlNode* Clone() const override { return new CFramesetElement(*this); }
    void WriteHtml(CHtmlFormatter& out) override;

    // Saves every modified frame page (asking first, unless yes-to-all is set). All pages are
    // written to temporary files first and put in place only when every write succeeded; a
    // failure names the pages through the host and leaves every old file as it was.
    bool SaveFramePages(bool& yesToAll);
    // The same for the frames of one node of the tree.
    bool SaveFramePagesOf(CFrameNode* node, bool& yesToAll);

    // The panes' rectangles in a window of that size, in document order (depth first).
    std::vector<CPaneRect> ComputePaneLayout(int width, int height) const;

    CFramePane* GetRootPane() const { return m_pRootPane.get(); }
    CFrameRootNode* GetRoot() const;
    CFramesFactory* GetFactory() const { return m_pFactory; }
    IFramesHost* GetHost() const { return m_pFactory ? m_pFactory->m_pHost : nullptr; }
    CUndoHistory& GetHistory() const;
    void RequestRelayout() const;
    void Warn(const CString& text) const;
    const CString& GetPagePath() const { return m_strPagePath; }
    CString GetWebFolder() const;

    // --- Designer commands (each one step in the history) ---------------------------------------
    CFramePane* InsertNewPaneBefore(CFramesetNode* frameset, CFramePane* sibling, const CFrameSizeEntry& entry);
    CFramePane* InsertNewPaneAfter(CFramesetNode* frameset, CFramePane* sibling, const CFrameSizeEntry& entry);
    // Both save the frame pages they replace or remove first, and change nothing (false) when the
    // user cancels that save or it fails.
    bool DeletePane(CFramesetNode* frameset, CFramePane* pane);
    void SetPaneSize(CFramePane* pane, const CFrameSizeEntry& entry);
    CFramePageNode* ConvertToFrame(CFramePane* pane, const CFrameAttributes& attributes);
    CFramesetNode* ConvertToFrameset(CFramePane* pane, int orientation, const std::vector<CFrameSizeEntry>& entries);
    bool EditFrameProperties(CFramePageNode* frame, const CFrameAttributes& attributes);
    void AddNoFrames();
    void DeleteNoFrames();
    void ShowNoFrames(bool shown);
    // The user dragged the bar after pane `index` of the frameset by `delta` pixels, in a window
    // of `width` x `height`: the panes on both sides of the bar take their new sizes as one step
    // (a relative size becomes a percentage; the last pane keeps taking what is left). False when
    // nothing changed.
    bool MoveBar(CFramesetNode* frameset, int index, int delta, int width, int height);
    // The extents (pixels along the frameset's orientation) of the frameset's panes in a window
    // of that size, as ComputePaneLayout lays them out.
    std::vector<int> PaneExtents(const CFramesetNode* frameset, int width, int height) const;

    // The pages of the element's frames and noframes node, alive or kept by an undo step: their
    // edits leave the history with the element.
    void RegisterPage(const void* undoOwner) { m_pages.insert(undoOwner); }
    void UnregisterPage(const void* undoOwner) { m_pages.erase(undoOwner); }

    // What the builds of the frames' and the noframes node's pages kept to tell goes up to the
    // page that holds the element. While the element is being built it is in no page yet: it
    // keeps them until the builder has put it in place and takes them.
    void KeepBuildMessages(std::vector<MessageBoxRequest> messages);
    std::vector<MessageBoxRequest> TakeBuildMessages() { return std::exchange(m_buildMessages, {}); }

private:
    CFramesetElement(const CFramesetElement& other);
    void Commit(std::unique_ptr<CFramesetUndoRecord> record);

    CFramesFactory* m_pFactory;
    CString m_strPagePath;
    CFrameTreePtr<CFramePane> m_pRootPane;
    std::set<const void*> m_pages;
    std::vector<MessageBoxRequest> m_buildMessages;
};

// One step of the frames designer.
class CFramesetUndoRecord : public CUndoRecord
{
public:
    CFramesetUndoRecord(CFramesetElement* element, const void* owner)
        : CUndoRecord(owner ? owner : element), m_pElement(element)
    {
    }
    void Undo(CEditTransaction* transaction) override;
    void Redo(CEditTransaction* transaction) override;
    CFramesetElement* GetElement() const { return m_pElement; }

private:
    CFramesetElement* m_pElement;
};
