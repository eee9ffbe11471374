#pragma once
// A readable dump of a laid-out page: one row per line, then one row per box.

#include <string>

#include "view/ElementLayout.h"
#include "view/LayoutHost.h"

class CLineList;

std::string DumpLineList(const CLineList& list);

// The host of a page whose pictures lie in a folder (relative sources) or at their own paths
// (absolute ones): their sizes read from the files' headers, the pictures painted from there.
class CPicturesBesideHost : public CLayoutHost
{
public:
    explicit CPicturesBesideHost(const std::string& folder);
    bool GetPictureSize(const CString& src, SIZE& size) const override;

private:
    std::string PathOf(const CString& src) const;
    std::string m_folder;
};
