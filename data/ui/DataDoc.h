#pragma once
// CDataDoc: a document without data that the store's data windows make directly, without a
// document template, to host their frame.

#include <wx/docview.h>

class CDataDoc : public wxDocument
{
public:
    bool OnNewDocument() override { return true; }

private:
    wxDECLARE_DYNAMIC_CLASS(CDataDoc);
};
