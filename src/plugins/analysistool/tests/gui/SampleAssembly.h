// The sample assembly (bin/share/samples/sample-assembly.step) opened as the program opens it:
// the STEP importer plug-in binds the CAD back end, which reads it into a document; the run-time
// rows are populated and the physical properties computed (the program does that on its loader
// thread after the load). The document also gets the tables the window adds: renderer, usage
// and the application's table naming the test's application.
#pragma once

#include "data/SCAnalytics.h"
#include "data/SCFactory.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SCTempGraphics.h"
#include "data/SchemaIds.h"
#include "datatools/DataTools.h"
#include "framework/IApplication.h"
#include "framework/IBackgroundTask.h"
#include "testsupport/RecordingStatus.h"
#include "framework/SCApplication.h"
#include "framework/SchemaOf.h"
#include "framework/imp/IDocument.h"
#include "platform/Module.h"
#include "platform/TextCodec.h"
#include "rendermodel/SCRenderer.h"
#include "testsupport/FakeApplication.h"
#include "testsupport/ImporterModule.h"

#include <filesystem>
#include <memory>
#include <string>

namespace sampletest {

struct SampleAssembly
{
    // Empty when the model is in the document, else what failed.
    std::string open(bvxtest::FakeApplication& app)
    {
        const std::string file = std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step";
        if (!std::filesystem::exists(file))
            return "no sample model " + file;
        bvxtest::ImporterModule importer(BVX_BIN_DIR, "stepigesreader");
        if (!importer.get())
            return "no STEP importer";
        const std::wstring path = bvxsys::fromUtf8(file);
        std::shared_ptr<bvximp::IDocument> loaded = importer->createDocument(bvxsg::createFactory(), path.c_str(), false);
        bvxtest::RecordingStatus status;
        const int result = loaded ? loaded->load(-1, -1, nullptr, &status) : -1;
        if (result != 0)
            return "the sample did not load: " + bvxsys::toUtf8(status.last);
        document = loaded;
        topo = bvx::schema<bvxsg::SCSceneTopo>(document);
        info = bvx::schema<bvxsg::SCInfo>(document);
        auto res = bvx::schema<bvxsg::SCSceneRes>(document);
        auto pmi = bvx::schema<bvxsg::SCPmi>(document);
        if (!pmi) {
            pmi = std::make_shared<bvxsg::SCPmi>();
            document->setSchema(bvxsg::SID_PMI, pmi);
        }
        runtime = std::make_shared<bvxsg::SCSceneRT>();
        bvxsgutils::DataTools::populateRuntime(res, topo, pmi, runtime, info->rootNode, -1);
        document->setSchema(bvxsg::SID_SCENE_RT, runtime);
        if (!document->getSchema(bvxsg::SID_TEMP_GRAPHICS))
            document->setSchema(bvxsg::SID_TEMP_GRAPHICS, std::make_shared<bvxsg::SCTempGraphics>());
        document->setSchema(bvxsg::SID_RENDERER, renderer);
        document->setSchema(bvxsg::SID_ANALYTICS, analytics);
        appSchema->application = &app;
        app.document = document;
        document->setSchema(bvxsg::SID_APPLICATION, appSchema);
        // The physical properties, as the loader thread computes them after the load.
        if (std::unique_ptr<bvx::IBackgroundTask> task{importer->postCompute()}) {
            task->run();
            // The completion takes the task over; without one it goes here.
            if (task->callback)
                task->callback(task.release(), &app); // stores the attributes in the application's document
        }
        return {};
    }

    // The first node of that name, -1 for none.
    int node(const std::wstring& name) const
    {
        for (int k = 0; k < topo->nodes.size(); ++k)
            if (name == topo->nodes.getValue(k).name())
                return k;
        return -1;
    }

    std::shared_ptr<bvx::IDocument> document;
    std::shared_ptr<bvxsg::SCSceneTopo> topo;
    std::shared_ptr<bvxsg::SCInfo> info;
    std::shared_ptr<bvxsg::SCSceneRT> runtime;
    std::shared_ptr<bvxgl::SCRenderer> renderer = std::make_shared<bvxgl::SCRenderer>();
    std::shared_ptr<bvxsg::SCAnalytics> analytics = std::make_shared<bvxsg::SCAnalytics>();
    std::shared_ptr<bvx::SCApplication> appSchema = std::make_shared<bvx::SCApplication>();
};

} // namespace sampletest
