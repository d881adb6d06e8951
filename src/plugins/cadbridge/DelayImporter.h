// The back end's importer object: one not yet loaded document per opened file, each with
// the seven schemas the load fills and a folder of its own for pictures and streams.
#pragma once
#include "framework/imp/IDelayImporter.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace bvxcad {
class Kit;
}

namespace bvxcadbridge {

class ComputePropTask;
class ImporterDoc;

class DelayImporter : public bvximp::IDelayImporter {
public:
    DelayImporter(std::shared_ptr<bvxcad::Kit> kit, std::wstring languageFolder);
    // Removes the folders of every document it made (after the program is done with them).
    ~DelayImporter() override;

    // Empty without a factory or when the factory makes none of the seven schemas.
    std::shared_ptr<bvximp::IDocument> createDocument(std::shared_ptr<bvxsg::IFactory> factory, const wchar_t* path,
                                                      bool flag) override;
    // The physical-properties task of the last document made (null before the first and after
    // it was taken). The caller owns it: it runs it after the load, and its completion deletes
    // it. A task that was never taken is deleted with the next document or the importer.
    bvx::IBackgroundTask* postCompute() override;
    void prepare() override;

    const std::shared_ptr<ImporterDoc>& currentDocument() const { return m_current; }

private:
    std::shared_ptr<bvxcad::Kit> m_kit;
    std::wstring m_languageFolder;
    std::shared_ptr<ImporterDoc> m_current;
    std::vector<std::filesystem::path> m_folders;
    std::unique_ptr<ComputePropTask> m_task;
};

} // namespace bvxcadbridge
