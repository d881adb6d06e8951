#pragma once
// Importer, exporter and traverser of the JT object model.
#include "jtkit/JtkEntity.h"

#include <string>
#include <unordered_set>

namespace bvxjt {

class JtkHierarchy;

// Reads JT 8.x files, and the structure, attributes and meta data of JT 9.5 and 10.x files.
// Later versions fail with "version not readable yet".
class JTKIT_API JtkCADImporter : public JtkRefCounted {
public:
    int typeID() const override { return JtkCAD_IMPORTER; }
    // Options are kept; shapes always load lazily, B-rep is carried and PMI read on request
    // (PMI option 0: none).
    void setShapeLoadOption(int v) { shapeOption = v; }
    void setBrepLoadOption(int v) { brepOption = v; }
    void setPMILoadOption(int v) { pmiOption = v; }
    void setXTBrepEditOption(int v) { xtEditOption = v; }
    void setDeleteDegenAssem(int v) { deleteDegenerate = v; }
    void setLayerFilterOption(const std::string& v) { layerFilter = v; }
    int getShapeLoadOption() const { return shapeOption; }
    int getBrepLoadOption() const { return brepOption; }
    int getPMILoadOption() const { return pmiOption; }

    // Major and minor version from the file's version text; false (both left) when the file
    // is not a JT file.
    static bool getJtFileVersion(const std::string& path, int& major, int& minor);
    // The root of the file's product structure (count 0: the caller takes it), or null with
    // lastError() set.
    JtkHierarchy* import(const std::string& path);
    const std::string& lastError() const { return error; }

private:
    int shapeOption = 0, brepOption = 0, pmiOption = 3, xtEditOption = 0, deleteDegenerate = 0;
    std::string layerFilter;
    std::string error;
};

// Export options: 16 one file, 12 a file per part, 0x60 B-rep copied, 0x20 not; others are
// ignored. Writes JT 8.1 tessellation (no exact B-rep is written from the object model);
// exportJt gives 1, or 0 with lastError() set (and lastWriteError() when the system refused a
// write) and no file touched.
class JTKIT_API JtkCADExporter : public JtkRefCounted {
public:
    int typeID() const override { return JtkCAD_EXPORTER; }
    void setExportOption(int option);
    void setNumLOD(int n) { numLOD = n; }
    void setExportPath(const std::string& path) { exportPath = path; }
    int exportJt(JtkHierarchy* root);
    bool oneFile() const { return single; }
    bool copiesBrep() const { return brep; }
    int getNumLOD() const { return numLOD; }
    const std::string& getExportPath() const { return exportPath; }
    const std::string& lastError() const { return error; }
    // The system's error number of the last export's refused write; 0 when there was none.
    int lastWriteError() const { return writeError; }

private:
    bool single = true, brep = false;
    int numLOD = 1;
    int writeError = 0;
    std::string exportPath, error;
};

class JTKIT_API JtkClientData {
public:
    virtual ~JtkClientData() = default;
    virtual int typeID() const { return JtkCLIENT_DATA; }
};

// Calls the callback for each node depth first (children, then an instance's original). A node
// shared by several parents is visited once per traversal, so that a file whose nodes share
// subtrees many times over cannot make a walk explode; a callback answer 0 skips the node's
// subtree.
class JTKIT_API JtkTraverser : public JtkRefCounted {
public:
    using Callback = int (*)(JtkHierarchy* node, int level, JtkClientData* data);
    int typeID() const override { return JtkTRAVERSER; }
    void setupPreActionCallback(Callback cb) { callback = cb; }
    int traverseGraph(JtkHierarchy* root, JtkClientData* data = nullptr);
private:
    void visit(JtkHierarchy* node, int level, JtkClientData* data, std::unordered_set<JtkHierarchy*>& seen);
    Callback callback = nullptr;
};

} // namespace bvxjt
