#include "jtkit/JtkCAD.h"

#include "jtkit/JtkHierarchy.h"
#include "jtkit/reader/JtFile.h"
#include "jtkit/reader/Model.h"
#include "jtkit/writer/JtWriter.h"


namespace bvxjt {

bool JtkCADImporter::getJtFileVersion(const std::string& path, int& major, int& minor)
{
    return detail::JtFile::readVersion(path, major, minor);
}

JtkHierarchy* JtkCADImporter::import(const std::string& path)
{
    error.clear();
    detail::ImportOptions options;
    options.pmiOption = pmiOption;
    return detail::importJtFile(path, options, error);
}

void JtkCADExporter::setExportOption(int option)
{
    switch (option) {
    case 16: single = true; break;
    case 12: single = false; break;
    case 0x60: brep = true; break;
    case 0x20: brep = false; break;
    default: break;  // the kit's other options change nothing here
    }
}

int JtkCADExporter::exportJt(JtkHierarchy* root)
{
    const detail::WriteOutcome outcome = detail::writeJtFiles(root, exportPath, single);
    error = outcome.error;
    writeError = outcome.systemError;
    return outcome.written ? 1 : 0;
}

int JtkTraverser::traverseGraph(JtkHierarchy* root, JtkClientData* data)
{
    if (!root || !callback)
        return 0;
    std::unordered_set<JtkHierarchy*> seen;
    visit(root, 0, data, seen);
    return 1;
}

void JtkTraverser::visit(JtkHierarchy* node, int level, JtkClientData* data, std::unordered_set<JtkHierarchy*>& seen)
{
    // The object model refuses cycles; the depth cap guards against absurd trees.
    if (!node || level > 4096 || !seen.insert(node).second || callback(node, level, data) == 0)
        return;
    for (int i = 0; i < node->numChildren(); ++i)
        visit(node->getChild(i), level + 1, data, seen);
    if (auto* inst = dynamic_cast<JtkInstance*>(node))
        visit(inst->getOriginal(), level + 1, data, seen);
}

} // namespace bvxjt
