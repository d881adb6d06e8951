// Opening a model file the way the program does: the importer plug-ins of bin/plugins/importer
// in an import manager, the first whose canImport accepts the path, its back end from
// bin/plugins/etc (bound on first use), then the document's passes until it is loaded; the
// schemas are then copied into a display document of their own, as the frame's document gets
// them, with an empty run-time table that the display step fills.
#pragma once

#include <memory>
#include <string>

namespace bvx { class IDocument; }
namespace bvximp {
class IDocument;
class ImportManager;
} // namespace bvximp

namespace bvxopen {

// The load mode of the program's open command.
const int kOpenLoadMode = 32;

struct OpenResult
{
    std::shared_ptr<bvximp::IDocument> imported;  // the importer's document
    std::shared_ptr<bvx::IDocument> document;     // the display document (its schemas shared)
    int status = -1;                              // of the last pass: 0 loaded, other failed
    std::wstring message;                         // the last status text of the importer
    std::wstring importer;                        // the name of the importer used
};

class ModelOpener
{
public:
    // binFolder: the folder of the program (it holds plugins/).
    explicit ModelOpener(const std::wstring& binFolder);
    ~ModelOpener();
    ModelOpener(const ModelOpener&) = delete;
    ModelOpener& operator=(const ModelOpener&) = delete;

    std::size_t importerCount() const;

    // Step 1: the importer for the path and its new, empty document. Without one, status -1
    // and a message.
    OpenResult create(const std::wstring& path) const;
    // Step 2: the passes of the importer's document, then the display document. Answers the
    // status.
    int load(OpenResult& opened, int loadMode = kOpenLoadMode) const;
    // Both steps.
    OpenResult open(const std::wstring& path, int loadMode = kOpenLoadMode) const;

private:
    std::shared_ptr<bvximp::ImportManager> m_importers;
};

// A fresh, empty run-time table for a loaded display document (and an empty PMI table when it
// has none): its rows are the display step's. False when the document holds no scene
// resources or topology.
bool populate(bvx::IDocument& document);

} // namespace bvxopen
