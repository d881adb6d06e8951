#pragma once
// The program's built-in import agent, asked after every agent plug-in: its loader reads a
// file through the chosen importer pass by pass, and its displayers put each pass into the
// frame's document (one file, or an assembly of external files).
#include "framework/imp/IDisplayer.h"
#include "framework/imp/IImportFactory.h"
#include "framework/imp/ILoader.h"
#include "openroad/OpenAnswer.h"
#include "openroad/openroad_export.h"

#include <memory>

namespace bvx {
class IDocument;
class IFrame;
} // namespace bvx

namespace bvxopen {

class OPENROAD_API ImportFactory : public bvximp::IImportFactory {
public:
    bool isLoaderAvailable(const wchar_t* path, std::shared_ptr<bvx::IDocument> document) const override;
    std::shared_ptr<bvximp::ILoader> createLoader(const wchar_t* path, std::shared_ptr<bvx::IDocument> document) override;
    bool isDisplayerAvailable(std::shared_ptr<bvx::IDocument> document) const override;
    std::shared_ptr<bvximp::IDisplayer> createDisplayer(std::shared_ptr<bvx::IDocument> document) override;
};

class OPENROAD_API FileLoader : public bvximp::ILoader {
public:
    void load(std::shared_ptr<bvximp::IImporter> importer, bvximp::ILoadHelper* load,
              bvximp::IDisplayHelper* display) override;
};

class OPENROAD_API SingleFileDisplayer : public bvximp::IDisplayer {
public:
    // The display result of show.
    int display(const int& status, bvximp::ILoadHelper* load, bvximp::IDisplayHelper* display,
                std::shared_ptr<bvx::IFrame> frame) override;
    // Failed unless the pass read; the staging document into the frame's, the display step
    // when its renderer has no canvas yet, the optimiser, visibility and the displayed hint.
    DisplayStatus show(int status, bvximp::IDisplayHelper* display,
                       const std::shared_ptr<bvx::IFrame>& frame);
};

} // namespace bvxopen
