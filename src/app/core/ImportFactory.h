#pragma once
// The program's built-in import agent, asked after every agent plug-in: its loader reads a
// file through the chosen importer pass by pass, and its displayers put each pass into the
// frame's document (one file, or an assembly of external files).
#include "framework/imp/IDisplayer.h"
#include "framework/imp/IImportFactory.h"
#include "framework/imp/ILoader.h"

#include <memory>

namespace bvx {
class IDocument;
class IFrame;
} // namespace bvx

class ImportFactory : public bvximp::IImportFactory {
public:
    bool isLoaderAvailable(const wchar_t* path, std::shared_ptr<bvx::IDocument> document) const override;
    std::shared_ptr<bvximp::ILoader> createLoader(const wchar_t* path, std::shared_ptr<bvx::IDocument> document) override;
    bool isDisplayerAvailable(std::shared_ptr<bvx::IDocument> document) const override;
    std::shared_ptr<bvximp::IDisplayer> createDisplayer(std::shared_ptr<bvx::IDocument> document) override;
};

class FileLoader : public bvximp::ILoader {
public:
    void load(std::shared_ptr<bvximp::IImporter> importer, bvximp::ILoadHelper* load,
              bvximp::IDisplayHelper* display) override;
};

class SingleFileDisplayer : public bvximp::IDisplayer {
public:
    int display(const int& status, bvximp::ILoadHelper* load, bvximp::IDisplayHelper* display,
                std::shared_ptr<bvx::IFrame> frame) override;
};
