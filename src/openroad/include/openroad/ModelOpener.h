// Opening a model file without a window, on the caller's thread: the importer plug-ins of a
// folder, the importer for the path, and the program's load step (readFile) into a document of
// its own, with the schema factory of the program. The open benchmark and the frame tests open
// files through it.
#pragma once

#include "openroad/OpenAnswer.h"
#include "openroad/openroad_export.h"

#include "framework/imp/ImportCodes.h"

#include <filesystem>
#include <memory>

namespace bvx {
class IDocument;
}
namespace bvxsg {
class IFactory;
}
namespace bvximp {
class ImportManager;
}

namespace bvxopen {

// The program's schema factory: the framework's tables over the renderer's over the scene's.
OPENROAD_API std::shared_ptr<bvxsg::IFactory> programFactory();

class OPENROAD_API ModelOpener {
public:
    // binFolder: the folder of the program (it holds plugins/importer, and plugins/etc with the
    // back ends the importers bind). The importers ready their back ends at once, as in the
    // program (a reader process may start: it ends with this object).
    explicit ModelOpener(const std::filesystem::path& binFolder);
    ~ModelOpener();
    ModelOpener(const ModelOpener&) = delete;
    ModelOpener& operator=(const ModelOpener&) = delete;

    std::size_t importerCount() const;

    // Reads the file with the load mode of the program's open. The answer's document holds the
    // file's tables, none of the renderer's; its reason is the importer's last status text
    // (or why no importer read the file).
    OpenAnswer open(const std::filesystem::path& path, int loadMode = bvximp::LOAD_MODE_OPEN) const;

private:
    std::shared_ptr<bvximp::ImportManager> m_importers;
    std::shared_ptr<bvxsg::IFactory> m_schemas;
};

// A fresh, empty run-time table for a loaded document (and an empty PMI table when it has
// none): its rows are the display step's. False when the document holds no scene resources or
// topology.
OPENROAD_API bool populate(bvx::IDocument& document);

} // namespace bvxopen
