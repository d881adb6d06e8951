// The JT import back end (jtreadbridge.so in plugins/etc): documents for JT files, loaded in
// one pass or in three (structure, then geometry, then PMI and attributes). The file is read
// once per document; each pass converts what it needs of the kept tree.
#pragma once

#include "JTModel.h"

#include "framework/imp/IDelayImporter.h"
#include "framework/imp/IDocument.h"
#include "jtkit/JtkEntity.h"

#include <deque>
#include <string>

namespace bvxjt {
class JtkHierarchy;
}

namespace bvxjtread {

class JTReadBridge : public bvximp::IDelayImporter {
public:
    explicit JTReadBridge(bool ownsKitInit) : ownsKitInit(ownsKitInit) {}
    std::shared_ptr<bvximp::IDocument> createDocument(std::shared_ptr<bvxsg::IFactory> factory, const wchar_t* path,
                                                      bool singlePass) override;
    bvx::IBackgroundTask* postCompute() override { return nullptr; }

    const bool ownsKitInit;
};

class JTDocument : public bvximp::IDocument {
public:
    JTDocument(const wchar_t* path, bool singlePass);
    ~JTDocument() override;

    int load(const int& parentKey, const int& loadMode, const std::shared_ptr<bvx::Preferences>& preferences,
             bvx::IStatusManager* status) override;
    bool isLoaded() const override { return m_pendingPasses.empty(); }

    // Why the last pass failed; after a pass that worked, what it left out and why (a
    // damaged shape segment), or empty.
    const std::wstring& message() const { return m_message; }

private:
    int runPass(const JTLoadPass& pass, int parentKey);

    std::deque<JTLoadPass> m_pendingPasses;
    std::wstring m_path;
    bvxjt::JtkHandle<bvxjt::JtkHierarchy> m_root;
    JTModel m_model;
    bool m_imported = false;
    bool m_failed = false;
    int m_counterStart = -1;   // key of the first node the structure pass makes
    int m_modelStart = -1;     // node where the model starts (the file map key)
    std::wstring m_message;
};

// The key of the seven standard view matrices of a JT document (keys 0 to 6).
bvxmath::Tuple<float, 16> standardViewMatrix(int key);

} // namespace bvxjtread
