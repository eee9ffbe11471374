#pragma once
// A wizard page that keeps its choices in the generated page's settings file: on Finish each
// page of the sheet appends its own groups to one page definition, in the sheet's page order.

class CPageDefinition;

class IPageSettingsWriter
{
public:
    virtual ~IPageSettingsWriter() = default;
    virtual void SaveSettings(CPageDefinition& definition) = 0;
};
