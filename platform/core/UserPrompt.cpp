/*
 * Turns notices into message boxes and back, merges the notices of nested steps into one outcome,
 * and shows them in order. A notice given by id keeps only the id until Text() looks it up.
 * Notices told before a decision are shown ahead of its question.
 */
#include "platform/core/UserPrompt.h"

#include "platform/core/StringTable.h"

#include <cstdio>
#include <typeinfo>

CString CUserNotice::Text() const
{
    // An id wins over text; an id the table lacks gives an empty text.
    return stringId ? CString(LoadResString(stringId)) : text;
}

MessageBoxRequest CUserNotice::Box() const
{
    // Indexed by NoticeKind, so the order must match the enum: Warning is 2 and picks
    // MB_ICONEXCLAMATION.
    static constexpr UINT kIcons[] = {0, MB_ICONINFORMATION, MB_ICONEXCLAMATION, MB_ICONSTOP};
    MessageBoxRequest r;
    r.text = Text();
    r.caption = caption;
    r.type = MB_OK | kIcons[static_cast<int>(kind)];
    r.helpId = stringId;
    return r;
}

CUserNotice CUserNotice::OfBox(const MessageBoxRequest& box)
{
    CUserNotice n;
    // The mask drops the button bits; an icon without a kind of its own becomes Plain.
    switch (box.type & MB_ICONMASK) {
    case MB_ICONINFORMATION: n.kind = NoticeKind::Information; break;
    case MB_ICONEXCLAMATION: n.kind = NoticeKind::Warning; break;
    case MB_ICONSTOP: n.kind = NoticeKind::Stop; break;
    default: n.kind = NoticeKind::Plain; break;
    }
    // A box of a string of the table names it by its id, which is its help id too.
    if (box.helpId != 0 && box.text == CString(LoadResString(box.helpId)))
        n.stringId = box.helpId;
    else
        n.text = box.text;
    n.caption = box.caption;
    return n;
}

CUserResult& CUserResult::Tell(const CString& text, NoticeKind kind)
{
    return Tell(CUserNotice{kind, text, 0, CString()});
}

CUserResult& CUserResult::TellString(UINT stringId, NoticeKind kind)
{
    return Tell(CUserNotice{kind, CString(), stringId, CString()});
}

CUserResult& CUserResult::Tell(CUserNotice notice)
{
    notices.push_back(std::move(notice));
    return *this;
}

CUserResult& CUserResult::Fail()
{
    m_failed = true;
    return *this;
}

CUserResult& CUserResult::Take(CUserResult inner)
{
    // Only ever sets the flag, so an inner step that worked does not clear an earlier failure.
    if (!inner.ok()) m_failed = true;
    return TakeNotices(std::move(inner));
}

CUserResult& CUserResult::TakeNotices(CUserResult inner)
{
    // The notices can be moved out because inner is held by value; its failure flag is left
    // behind.
    for (CUserNotice& n : inner.notices)
        notices.push_back(std::move(n));
    return *this;
}

std::vector<CString> CUserResult::Texts() const
{
    std::vector<CString> out;
    for (const CUserNotice& n : notices)
        out.push_back(n.Text());
    return out;
}

bool ShowUserResult(const CUserResult& result)
{
    for (const CUserNotice& n : result.notices)
        ShowMessageBoxRequest(n.Box());
    return result.ok();
}

void CBoxRequests::Decide(CUserRequest& request)
{
    for (const CUserNotice& n : request.toldBefore)
        ShowMessageBoxRequest(n.Box());
    // The request is polymorphic, so typeid names the derived decision type; its answer stays as
    // it was made.
    if (!Ask(request)) std::fprintf(stderr, "a decision nobody answers: %s\n", typeid(request).name());
}

namespace {
class CUnansweredRequests final : public CUserRequests
{
public:
    void Decide(CUserRequest&) override {}
};
} // namespace

CUserRequests& UnansweredRequests()
{
    // One instance can serve every caller, as it holds no state.
    static CUnansweredRequests requests;
    return requests;
}
