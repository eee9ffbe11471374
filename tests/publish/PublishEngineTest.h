#pragma once
// The fixtures of the tests of publishing without a window: the test web, and publishing it to a
// new local folder.

#include <map>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/publish/PublishManifest.h"
#include "platform/publish/PublishProperties.h"
#include "platform/publish/Publisher.h"
#include "tests/publish/PublishTestWeb.h"
#include "tests/support/TestSupport.h"

class PublishEngine : public TwTest
{
protected:
    CString Web() const { return TempDir() + "MyWeb/"; }
    // The test web written, and publishing to a new local folder `dest`.
    CPublishProperties WebAndLocalTarget(const CString& dest)
    {
        WriteTestWeb(Web());
        CreateFolder(dest);
        CPublishProperties p;
        p.protocol = PublishProtocol::LocalFolder;
        p.remoteFolder = dest;
        return p;
    }
};

class PublishLocal : public PublishEngine
{
protected:
    void SetUp() override
    {
        PublishEngine::SetUp();
        WriteTestWeb(Web());
        CreateFolder(Dest());
        m_props.protocol = PublishProtocol::LocalFolder;
        m_props.remoteFolder = Dest();
    }
    CString Dest() const { return TempDir() + "dest/"; }
    CPublishResult Run(const CPublishOptions& options = {}) { return CPublisher(Web(), m_props).Run({}, options); }
    std::map<CString, CPublishManifest::Entry> Manifest() const
    {
        CPublishManifest m;
        m.Load(Web(), m_props.TargetText());
        return m.Entries();
    }

    CPublishProperties m_props;
};
