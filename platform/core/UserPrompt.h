#pragma once
// How the window-free libraries speak to the user without showing anything themselves: what a
// step has to tell comes back as the notices of its CUserResult, and each decision it cannot take
// alone is a typed request (a CUserDecision) put to the CUserRequests its caller hands in. The
// window layer turns both into message boxes; a test answers the requests from a script and reads
// the result.

#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/MessageBox.h"

// How a notice reads: the icon its box shows.
enum class NoticeKind { Plain, Information, Warning, Stop };

// One thing a step tells the user and nobody answers: its text, or the string table's id of it
// (which is then its help id too), and the caption when it is not the program's name.
struct CUserNotice
{
    NoticeKind kind = NoticeKind::Plain;
    CString text;
    UINT stringId = 0;
    CString caption;

    // The text the user reads (the string table's when an id is given).
    CString Text() const;
    // The box it is shown in: an OK button, the kind's icon.
    MessageBoxRequest Box() const;
    // The notice a box of an OK button stands for (its icon the kind, its help id the string's
    // id when the text is that string): Box() gives the same box back.
    static CUserNotice OfBox(const MessageBoxRequest& box);
};

// The outcome of a step: whether it was done, and the notices it has for the user, in their
// order. The window layer shows them (ShowUserResult) once the step is back; a test reads them.
// A step whose callers tell its failures apart returns a CResult of its own outcome instead.
struct CUserResult
{
    std::vector<CUserNotice> notices;

    bool ok() const { return !m_failed; }
    // Adds a notice (a text, or a string of the table).
    CUserResult& Tell(const CString& text, NoticeKind kind = NoticeKind::Plain);
    CUserResult& TellString(UINT stringId, NoticeKind kind = NoticeKind::Plain);
    CUserResult& Tell(CUserNotice notice);
    // A failure, keeping the notices so far.
    CUserResult& Fail();
    // Takes over the notices of a step run within this one (and its failure, if it failed).
    CUserResult& Take(CUserResult inner);
    // Takes over only the notices of a step run within this one: its failure is its own (a file
    // that could not be copied is told, and the step goes on).
    CUserResult& TakeNotices(CUserResult inner);
    // The notices' texts, in order.
    std::vector<CString> Texts() const;

protected:
    bool m_failed = false;
};

// The outcome of a step whose callers tell its ends apart: what became of it (`code()`, a value
// of the step's own enum, whose first value, Code{}, is done and any other a failure), why it
// failed where the caller words that into a notice of its own (`reason`), and the notices of
// everything else it has to tell. Handed on as a CUserResult it is done or failed as its code.
template <class Code> class CResult : public CUserResult
{
    static_assert(std::is_enum_v<Code>, "a step's outcome is a value of the step's own enum");

public:
    Code code() const { return m_code; }
    // Ends the step as `outcome`, keeping the notices so far: done for Code{}, else failed.
    CResult& End(Code outcome)
    {
        m_code = outcome;
        m_failed = outcome != Code{};
        return *this;
    }
    // A step of its own outcome ends by End: a failure of no outcome, or one taken over from a
    // step within it, would leave its code saying it was done.
    CResult& Fail() = delete;
    CResult& Take(CUserResult inner) = delete;

    CString reason;

private:
    Code m_code{};
};

// A decision a step cannot take alone. Each kind of decision is a type of its own, derived
// through CUserDecision: its members say what is decided, its `answer` is one of its own enum
// (never a button). The window layer puts it to the user as a box; a test answers from a script.
class CUserRequest
{
public:
    virtual ~CUserRequest() = default;
    virtual std::unique_ptr<CUserRequest> Clone() const = 0;
    // What the step had told before it came to this decision: the user reads it first.
    std::vector<CUserNotice> toldBefore;
};

template <class Self, class AnswerType> class CUserDecision : public CUserRequest
{
public:
    using Answer = AnswerType;
    explicit CUserDecision(Answer unanswered) : answer(unanswered) {}
    std::unique_ptr<CUserRequest> Clone() const override
    {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
    Answer answer;
};

// Whoever answers a step's decisions: sets the request's answer (or leaves its unanswered one).
class CUserRequests
{
public:
    virtual ~CUserRequests() = default;
    virtual void Decide(CUserRequest& request) = 0;
};

// Puts the decision to `requests` and returns its answer.
template <class Request> typename Request::Answer Decide(CUserRequests& requests, Request request)
{
    requests.Decide(request);
    return request.answer;
}
// The same, in a step that has told things already: they go with the request (and leave `told`),
// so the user reads them before the question, in the order the step came to them.
template <class Request> typename Request::Answer Decide(CUserRequests& requests, Request request, CUserResult& told)
{
    request.toldBefore = std::move(told.notices);
    told.notices.clear();
    requests.Decide(request);
    return request.answer;
}

// Answers nothing: every decision keeps the answer it was made with (the cautious one). For
// callers with nobody to ask.
CUserRequests& UnansweredRequests();

// The window layer's base for answering decisions with message boxes: shows what was told
// before, then asks the decision's own box(es). Not for the window-free libraries.
class CBoxRequests : public CUserRequests
{
public:
    void Decide(CUserRequest& request) final;

protected:
    // Asks the request's box(es) and sets its answer; false for a request this answerer does not
    // know (it then keeps its unanswered value).
    virtual bool Ask(CUserRequest& request) = 0;
};

// Shows a step's notices as message boxes, in their order; returns whether the step was done.
// Not for the window-free libraries.
bool ShowUserResult(const CUserResult& result);
