#pragma once
// CPreferenceSht: the "Preferences" sheet that holds the "File Save" page. OK tells the user,
// when there is no session with a web site, that the options only matter while copying between
// a web site and the disk, and saves them regardless.

#include "ui/base/PropertySheet.h"

class CPreferenceSht : public CPropertySheet
{
public:
    CPreferenceSht(const char* caption, wxWindow* parent = nullptr, UINT selectPage = 0);

    BOOL OnCommand(int id) override;
};
