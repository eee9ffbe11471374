#include "platform/core/UserPrompt.h"

#include "platform/core/StringTable.h"

int CUserPrompt::AskText(const CString& text, UINT type)
{
    MessageBoxRequest r;
    r.text = text;
    r.type = type;
    return Ask(r);
}

int CUserPrompt::AskString(UINT stringId, UINT type)
{
    MessageBoxRequest r;
    r.text = LoadResString(stringId);
    r.type = type;
    r.helpId = stringId;
    return Ask(r);
}

int CUserPrompt::AskCaptioned(const CString& text, const CString& caption, UINT type)
{
    MessageBoxRequest r;
    r.text = text;
    r.caption = caption;
    r.type = type;
    return Ask(r);
}

namespace {

class CMessageBoxPrompt final : public CUserPrompt
{
public:
    int Ask(const MessageBoxRequest& request) override { return ShowMessageBoxRequest(request); }
};

class CDefaultAnswerPrompt final : public CUserPrompt
{
public:
    int Ask(const MessageBoxRequest& request) override { return DefaultMessageBoxAnswer(request.type); }
};

} // namespace

CUserPrompt& MessageBoxPrompt()
{
    static CMessageBoxPrompt prompt;
    return prompt;
}

CUserPrompt& DefaultAnswerPrompt()
{
    static CDefaultAnswerPrompt prompt;
    return prompt;
}
