#pragma once
// The site designer's Import command: existing HTML or plain-text files become pages of the web.
// Each file is copied into the web folder, the images it uses are copied beside it and counted
// in the web's asset list, its links to ".htm" pages become ".html" links, the BODY and FOOTER
// section comments the style needs are added when missing, and an entry for it is added to the
// site tree.

#include "platform/core/CString.h"
#include "platform/core/UserPrompt.h"
#include "site/SiteTree.h"

class CAddPageUi;
class CPageAdder;
class CStyleApplier;
class CTagDocument;
class CWebAssets;

class CPageImporter
{
public:
    // The adder adds each page and puts the decisions that brings to its requests.
    CPageImporter(CSiteTree& tree, CStyleApplier& applier, CPageAdder& adder, CAddPageUi& ui);
    CPageImporter(const CPageImporter&) = delete;
    CPageImporter& operator=(const CPageImporter&) = delete;

    // The command: where the pages go, which files, then each file in turn. Its result tells why
    // a file was not imported; it is not done when no page was added.
    CUserResult OnImportPage();
    // Brings the page at `target` (already in the web folder) into shape, taking its images
    // from the folder of `source`; the page's title, or empty when the file was not imported
    // (`told` then says why).
    CString ImportPage(const CString& source, const CString& target, CUserResult& told);

    // The folder the file dialog opens in: "." at first, then the folder of the last import.
    const CString& GetImportFolder() const { return m_strImportFolder; }

private:
    // Copies one image or background file of the page into the web folder; the bare file name
    // when the record is to name it, empty when it stays as it was.
    CString CopyPageFile(const CString& sourceFolder, const CString& reference, const CString& fileName,
                         CWebAssets& assets, CUserResult& told);
    void FixLinks(CTagDocument& doc) const;
    void AddSectionComments(CTagDocument& doc) const;

    CSiteTree& m_tree;
    CStyleApplier& m_applier;
    CPageAdder& m_adder;
    CAddPageUi& m_ui;
    CString m_strImportFolder = ".";
};
