// A gearbox assembly as the program holds it, for the bill-of-materials tool's tests:
//
//   0 Gearbox
//   +- 1 Housing
//   |  +- 2 Bolt    one part used three times (2, 4, 5)
//   |  +- 3 Plate
//   +- 4 Bolt
//   +- 6 Shaft
//      +- 5 Bolt
//
// The document is both the schema set and the updater of its views, as the program's is; the
// tool's texts come from its module, loaded as the program loads it.
#pragma once

#include "bommodel/SCBom.h"
#include "data/NULLDeleter.h"
#include "data/SCAnalytics.h"
#include "data/SCInfo.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "framework/IFrame.h"
#include "framework/IHint.h"
#include "framework/SCApplication.h"
#include "framework/SchemaOf.h"
#include "framework/ui/Hint.h"
#include "framework/ui/IWDocument.h"
#include "platform/Module.h"
#include "testsupport/DocumentBuilder.h"
#include "testsupport/FakeApplication.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bomtest {

inline void loadToolTexts()
{
    static bvxsys::Module tool =
        bvxsys::Module::load(std::string(BVX_BIN_DIR) + "/plugins/gui/bomtool.so", bvxsys::Module::Unload::Never);
    ASSERT_FALSE(tool.isNull()) << bvxsys::Module::lastError();
    static bvxsys::Module common =
        bvxsys::Module::load(std::string(BVX_BIN_DIR) + "/Lang/en/resguitools.so", bvxsys::Module::Unload::Never);
    ASSERT_FALSE(common.isNull()) << bvxsys::Module::lastError();
}

struct NoBase
{
};

class Document : public bvxui::IWDocument<NoBase>
{
};

// A view that records the hints and hands them on.
class HintTap : public bvx::IView
{
public:
    explicit HintTap(std::function<void(bvx::IHint*)> forward) : m_forward(std::move(forward)) {}
    void OnUpdate(bvx::IHint* hint) override
    {
        types.push_back(hint->getType());
        if (m_forward)
            m_forward(hint);
    }
    std::vector<short> types;

private:
    std::function<void(bvx::IHint*)> m_forward;
};

// The application with an export that ends when the test says so (the program's ends later,
// from its loader thread).
class App : public bvxtest::FakeApplication
{
public:
    int exportDocument(const wchar_t* path, ExportDoneCallback callback) override
    {
        exports.emplace_back(path ? path : L"");
        pending = callback;
        return 0;
    }
    // Ends the recorded export with the status.
    void finish(int code)
    {
        ASSERT_TRUE(pending);
        auto callback = pending;
        pending = nullptr;
        callback(code, exports.back().c_str(), this);
    }
    ExportDoneCallback pending = nullptr;
};

struct Gearbox
{
    Gearbox()
    {
        loadToolTexts();
        bvxtest::DocumentBuilder b;
        const int root = b.addNode(L"Gearbox");
        const int housing = b.addNode(L"Housing", root);
        bolts[0] = b.addNode(L"Bolt", housing);
        plate = b.addNode(L"Plate", housing);
        bolts[1] = b.addNode(L"Bolt", root);
        const int shaft = b.addNode(L"Shaft", root);
        bolts[2] = b.addNode(L"Bolt", shaft);
        for (int a : bolts)
            for (int c : bolts)
                if (a != c)
                    b.doc().topo->nodePeers.addChild(a, c);
        b.doc().info->infoValue1 = 1;
        b.doc().info->setFile(L"/models/gearbox.stp");
        data = b.build();
        for (const auto& entry : data.schemas)
            document->setSchema(entry.first, entry.second);
        appSchema->application = &app;
        document->setSchema(bvxsg::SID_APPLICATION, appSchema);
        document->setSchema(bvxsg::SID_ANALYTICS, analytics);
        app.document = shared();
    }

    std::shared_ptr<bvx::IDocument> shared() const { return bvxsg::borrowed(*document); }
    void send(short type)
    {
        bvxui::Hint hint(type, shared());
        document->update(&hint);
    }
    std::shared_ptr<bvxsg::SCBom> bom() const
    {
        return bvx::schema<bvxsg::SCBom>(document.get());
    }
    void select(const std::vector<int>& nodes)
    {
        data.rt->selection.clear();
        for (int n : nodes)
            data.rt->selection.nodes.insert(n);
        send(9);
    }

    std::unique_ptr<Document> document = std::make_unique<Document>();
    bvxtest::TestDocument data;
    std::shared_ptr<bvx::SCApplication> appSchema = std::make_shared<bvx::SCApplication>();
    std::shared_ptr<bvxsg::SCAnalytics> analytics = std::make_shared<bvxsg::SCAnalytics>();
    App app;
    int bolts[3] = {-1, -1, -1};
    int plate = -1;
};

} // namespace bomtest
