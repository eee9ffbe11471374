#pragma once
// The site designer's form over a test web, in a frame of its own, as Build Web shows it (window
// tests). The frame goes when the object does.

#include <memory>

#include "tests/generator/DesignerWeb.h"

class CDesignWebForm;
class CDesignerUi;
class wxFrame;

class CDesignerFormWindow
{
public:
    CDesignerFormWindow() = default;
    CDesignerFormWindow(const CDesignerFormWindow&) = delete;
    CDesignerFormWindow& operator=(const CDesignerFormWindow&) = delete;
    ~CDesignerFormWindow() { Close(); }

    // Opens the form (closing one already open) with the web's data folder "db/", and selects
    // the first page of `selectType` (0: leaves the selection as the form makes it).
    CDesignWebForm* Open(const DesignerWeb& web, int selectType = 0);
    void Close();

    CDesignWebForm* form = nullptr;
    wxFrame* frame = nullptr;

private:
    std::unique_ptr<CDesignerUi> m_ui;
};
