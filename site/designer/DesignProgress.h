#pragma once
// What the site designer shows while it applies a style: a caption and a detail line in its
// progress window. Every call does nothing by default, so runs without a window (tests, tools)
// need none.

#include "platform/core/CString.h"

class CDesignProgress
{
public:
    virtual ~CDesignProgress() = default;
    virtual void ShowProgress(const CString& /*caption*/, const CString& /*detail*/) {}
    virtual void HideProgress() {}
    // Pages built of the run's total, before each page. False asks the run to stop before the
    // next page; a page is never left half written.
    virtual bool ShowPageCount(int /*done*/, int /*total*/) { return true; }
};
