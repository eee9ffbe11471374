/*
 * Shows a publisher's progress reports in a modal wxProgressDialog and passes the user's Cancel
 * back as a false return. Each report reaches Update through the callback; reports that follow too
 * closely are not drawn. The bar pulses while files are checked or the host is being connected,
 * and shows a share of its range while files are sent or removed.
 */
#include "platform/publish/wx/PublishProgressDlg.h"

#include <wx/time.h>

#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "platform/publish/PublishStrings.h"

namespace {
constexpr int kRange = 1000;
}

CPublishProgressDlg::CPublishProgressDlg(wxWindow* parent, const CString& title)
    : m_dialog(std::make_unique<wxProgressDialog>(ToWx(title), ToWx(LoadResString(IDS_PUBLISH_CHECKING)), kRange,
                                                  parent, wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME))
{
}

CPublishProgressDlg::~CPublishProgressDlg() = default;

bool CPublishProgressDlg::Update(const CPublishProgress& p)
{
    // Bytes of one file arrive in many small steps: the window follows them ten times a second,
    // but a new file or stage always shows at once.
    const long long now = wxGetLocalTimeMillis().GetValue();
    const bool fresh = p.file != m_lastFile || p.stage != m_lastStage;
    // A report that is not drawn still passes on a Cancel, so the publisher need not wait for the
    // next drawn one.
    if (!fresh && now - m_lastTick < 100) return !m_dialog->WasCancelled();
    m_lastTick = now;
    m_lastFile = p.file;
    m_lastStage = p.stage;

    CString text;
    int value = 0;
    switch (p.stage) {
    case CPublishProgress::Checking: text = LoadResString(IDS_PUBLISH_CHECKING); return m_dialog->Pulse(ToWx(text));
    case CPublishProgress::Connecting:
        text.Format(LoadResString(IDS_PUBLISH_CONNECTING), p.file.c_str());
        return m_dialog->Pulse(ToWx(text));
    case CPublishProgress::Sending:
    case CPublishProgress::Removing: {
        text.Format(LoadResString(p.stage == CPublishProgress::Sending ? IDS_PUBLISH_SENDING : IDS_PUBLISH_REMOVING),
                    p.file.c_str(), p.index, p.count);
        // The index counts from 1, so only the files before this one are complete. For file 3 of
        // 4, half sent, done is 2/4 + 0.5/4 = 0.625 and the value is 625.
        double done = p.count > 0 ? double(p.index - 1) / p.count : 0;
        if (p.fileBytes > 0 && p.count > 0) done += double(p.fileBytesSent) / double(p.fileBytes) / p.count;
        value = static_cast<int>(done * kRange);
        if (value >= kRange) value = kRange - 1; // the dialog closes itself at the end of its range
        break;
    }
    }
    return m_dialog->Update(value, ToWx(text));
}

// The callback holds a bare pointer to this object, which must therefore outlive it.
PublishProgressCallback CPublishProgressDlg::Callback()
{
    return [this](const CPublishProgress& p) { return Update(p); };
}

CString CPublishProgressDlg::Message() const
{
    return FromWx(m_dialog->GetMessage());
}
