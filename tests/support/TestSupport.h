#pragma once
// What every test needs: a private temporary folder, a private XDG_CONFIG_HOME (so the registry
// stand-in and the user's settings never touch the real ones), and scripted message boxes.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <string>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/MessageBox.h"
#include "platform/core/UserPrompt.h"

// The source tree (for fixtures) and the build tree (for built tools).
CString SourceDir();
CString BinaryDir();
// A program of the build (in its bin/ folder), such as "tradewyn-server" or "dbftool".
CString BuiltProgram(const char* name);
CString FixturePath(const char* relative); // tests/fixtures/<relative>

// A text converted by the C library's iconv (not by the program's own code) from one charset to
// another, for pages in charsets a test writes out; empty when iconv cannot convert it all.
std::string Converted(const std::string& text, const char* to, const char* from = "UTF-8");

// Base fixture: TempDir() is a fresh folder (ending in "/"), removed after the test;
// XDG_CONFIG_HOME points at TempDir() + "config/" and XDG_CACHE_HOME at TempDir() + "cache/"
// for the test's length.
class TwTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    const CString& TempDir() const { return m_temp; }
    // Writes a file below TempDir() (creating folders) and returns its full path.
    CString WriteTempFile(const CString& relative, std::string_view bytes);

private:
    CString m_temp;
    std::string m_oldConfig;
    bool m_hadConfig = false;
    std::optional<std::string> m_oldCache;
};

// Answers message boxes from a queue and records every text. A box with no answer left fails
// the test (and answers the box's default button). Unused answers fail the test too.
class ScriptedMessageBoxes
{
public:
    ScriptedMessageBoxes();
    ~ScriptedMessageBoxes();
    ScriptedMessageBoxes& Answer(int result);
    const std::vector<MessageBoxRequest>& Shown() const { return m_shown; }
    std::vector<CString> Texts() const;
    // Leaves unanswered answers without failing (for tests that stop early on purpose).
    void AllowUnused() { m_allowUnused = true; }

private:
    std::deque<int> m_answers;
    std::vector<MessageBoxRequest> m_shown;
    MessageBoxHandler m_previous;
    bool m_allowUnused = false;
};

// The request handler a window-free step is handed in a test: answers its typed decisions from
// a script, in order, and keeps a copy of each. A decision of another type than the next answer,
// or with no answer left, fails the test (and keeps its unanswered value); unused answers fail it
// too. No message box is involved.
class ScriptedRequests : public CUserRequests
{
public:
    ~ScriptedRequests() override;
    template <class Request> ScriptedRequests& Answer(typename Request::Answer answer)
    {
        m_answers.push_back(
            {&typeid(Request), [answer](CUserRequest& r) { static_cast<Request&>(r).answer = answer; }});
        return *this;
    }
    void Decide(CUserRequest& request) override;
    size_t Count() const { return m_made.size(); }
    // The i-th decision put, when it is of type Request (else the test fails and null comes back).
    template <class Request> const Request* Made(size_t i) const
    {
        const Request* r = i < m_made.size() ? dynamic_cast<const Request*>(m_made[i].get()) : nullptr;
        if (!r) ADD_FAILURE() << "decision " << i << " is not a " << typeid(Request).name();
        return r;
    }
    void AllowUnused() { m_allowUnused = true; }

private:
    struct Scripted
    {
        const std::type_info* type;
        std::function<void(CUserRequest&)> set;
    };
    std::deque<Scripted> m_answers;
    std::vector<std::unique_ptr<CUserRequest>> m_made;
    bool m_allowUnused = false;
};

// One decision put to the window layer's answerer of decisions (a window test): the request, the
// button pressed on its Yes/No box, the box's text and help id, and whether the request then has
// the answer expected.
struct DecisionBoxCase
{
    const char* name;
    std::function<std::unique_ptr<CUserRequest>()> make;
    int pressed;
    CString question;
    UINT helpId;
    std::function<bool(const CUserRequest&)> answered;
};
// The case of `request` whose answer must be `answer`.
template <class Request>
DecisionBoxCase DecisionBox(const char* name, const Request& request, int pressed, const CString& question, UINT helpId,
                            typename Request::Answer answer)
{
    return {name,    [request] { return std::make_unique<Request>(request); },
            pressed, question,
            helpId,  [answer](const CUserRequest& r) { return static_cast<const Request&>(r).answer == answer; }};
}
// Puts each case's request, with a notice told before it, to `answerer`: the notice and then the
// question show as boxes of their own, the question a Yes/No box of the case's text and help id,
// and the case's button gives the case's answer.
void ExpectDecisionBoxes(CUserRequests& answerer, const std::vector<DecisionBoxCase>& cases);

// Runs a command through the shell; returns its exit status and fills its standard output.
int RunCommand(const std::string& command, std::string* output = nullptr);
