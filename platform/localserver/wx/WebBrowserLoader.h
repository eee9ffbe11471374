#pragma once
// Makes the previews' web browser control: by default through the module "tradewyn-webview",
// loaded the first time it is asked for. Tests may put a maker of their own in its place.

#include <functional>
#include <memory>

#include <wx/gdicmn.h>

#include "platform/core/CString.h"
#include "platform/localserver/wx/WebBrowser.h"

class wxWindow;

// Makes a control as a child of `parent`; null with `whyNot` (a notice for the user, its lines
// separated by a blank line) when no page can be shown.
using WebBrowserMaker = std::function<std::unique_ptr<CWebBrowser>(wxWindow* parent, int id, const wxPoint& pos,
                                                                   const wxSize& size, CString& whyNot)>;

std::unique_ptr<CWebBrowser> CreateWebBrowser(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size,
                                              CString& whyNot);
// Puts `maker` in place of the module (null: the module again); returns the one it replaces.
WebBrowserMaker SetWebBrowserMaker(WebBrowserMaker maker);

// The module's file: "tradewyn-webview.so" in the "lib" folder beside the program's folder, as
// the build lays it out.
CString WebBrowserModulePath();
// Loads the module at `path`: its entry point, or null with `whyNot` (a notice for the user)
// saying what failed. The default maker loads WebBrowserModulePath() once and keeps the answer.
WebBrowserEntry LoadWebBrowserModule(const CString& path, CString& whyNot);
