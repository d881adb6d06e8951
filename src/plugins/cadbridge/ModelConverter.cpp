/*
 * Loads a CAD file through the kit and converts its occurrence tree into scene nodes. The
 * constructor registers the materials that conversions share; loadModel then takes the options,
 * reads the file, checks the part limit and fills the tables before traverse starts. traverse
 * settles the facts that hold for the whole file, converts root by root and ends with
 * finishDeferred, because the planes and axes set aside need a box that exists only after the
 * other geometry. Reading and converting report exceptions as a FAILED code with the text in
 * m_message.
 */
#include "ModelConverter.h"

#include "ImportOptions.h"
#include "KitProgress.h"
#include "MeshBuffers.h"
#include "Strings.h"

#include "data/Materials.h"
#include "data/SCInfo.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/MaterialUtils.h"
#include "framework/IStatusManager.h"
#include "platform/Limits.h"
#include "platform/TextCodec.h"

#include <cwctype>

namespace bvxcadbridge {

namespace {

// The file name's ending from its last dot on, in lower case ("" without a dot).
std::wstring lowerExtension(const std::filesystem::path& path)
{
    const std::wstring name = bvxsys::fromUtf8(path.filename().string());
    // The last dot decides: "Part.V2.PDF" gives ".pdf". A name that is only ".pdf" gives ".pdf"
    // too, where path::extension would give an empty string.
    const std::size_t dot = name.find_last_of(L'.');
    if (dot == std::wstring::npos)
        return std::wstring();
    std::wstring ext = name.substr(dot);
    for (wchar_t& c : ext)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return ext;
}

} // namespace

// Counts visits, not distinct occurrences: a root whose two sons point to the same leaf counts as
// 3. The explicit stack keeps deep assemblies off the call stack, null entries are skipped, and
// the sons must not form a cycle or the walk would not end.
std::size_t countOccurrences(const std::vector<const bvxcad::Occurrence*>& roots)
{
    std::size_t total = 0;
    std::vector<const bvxcad::Occurrence*> stack(roots.begin(), roots.end());
    while (!stack.empty()) {
        const bvxcad::Occurrence* o = stack.back();
        stack.pop_back();
        if (!o)
            continue;
        ++total;
        stack.insert(stack.end(), o->sons.begin(), o->sons.end());
    }
    return total;
}

// schemas is moved into m_s, so everything after that, the body included, has to read m_s and not
// the parameter.
ModelConverter::ModelConverter(bvxcad::Kit& kit, std::filesystem::path path, ConverterSchemas schemas, int loadMode,
                               std::filesystem::path importFolder)
    : m_kit(kit), m_path(std::move(path)), m_s(std::move(schemas)), m_tables(m_s.res), m_folder(std::move(importFolder)),
      m_attributes(std::make_shared<AttributeManager>(m_s.attributes)), m_loadMode(loadMode)
{
    // Opaque red, green and blue, in the index order of m_axisMaterials.
    const bvxmath::Tuple<float, 4> axes[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 3; ++i) {
        bvxsg::PLMaterial m;
        m.color = axes[i];
        m.size = 2.5f;
        m.polygonOffset = true;
        m_axisMaterials[i] = bvxsgutils::MaterialUtils::getMaterialId(m_s.res, m);
    }
    bvxsg::MMaterial translucent;
    bvxsgutils::MaterialUtils::setDefault(&translucent);
    // Set after setDefault, so that the defaults cannot overwrite the alpha.
    translucent.diffuse[3] = 0.69f;
    m_translucentMaterial = bvxsgutils::MaterialUtils::getMaterialId(m_s.res, translucent);
    bvxsg::PLMaterial line;
    bvxsgutils::MaterialUtils::setDefault(&line);
    m_lineMaterial = bvxsgutils::MaterialUtils::getMaterialId(m_s.res, line);
}

ModelConverter::~ModelConverter() = default;

int ModelConverter::loadModel(int parent, const std::string& fontFolder, bool newNode,
                              const std::shared_ptr<bvx::Preferences>& preferences, bvx::IStatusManager* status,
                              std::atomic<bool>* loading)
{
    m_loading = loading;
    m_message.clear();
    bvxcad::LoadOptions options;
    if (preferences) {
        options.quality = qualityOption(preferences);
        bool found = false;
        const bool multibody = multiBodyOption(preferences, found);
        // A preference that is not stored counts as true. Without a preferences object the member
        // keeps the value it had.
        m_multibody = found ? multibody : true;
        m_importHidden = hiddenComponentsOption(preferences);
    }
    m_quality = options.quality;
    options.hidden = m_importHidden;
    if (!fontFolder.empty())
        options.fontFolders.push_back(fontFolder);

    const std::wstring ext = lowerExtension(m_path);
    // Set before the read; traverse derives a view code only while it is still -1, so this one
    // stays.
    if (ext == L".3dm") {
        m_meshFlag = true;
        m_s.info->viewCode = 24;
    }
    const std::wstring fileName = bvxsys::fromUtf8(m_path.filename().string());
    KitProgress progress(status, fileName);
    std::shared_ptr<const bvxcad::ModelFile> model;
    bvxcad::Result result;
    try {
        // A PDF's first 3D stream is unpacked and read by the kit itself: no copy of it is
        // written here or held in this process.
        result = readFile(options, &progress, model);
        if (ext == L".pdf")
            m_s.info->viewCode = 25;
    } catch (const std::exception& e) {
        // An exception becomes an ordinary failed result, so it takes the same path below as a
        // failure the kit reports itself.
        result = {bvxcad::Status::ReadFailed, e.what()};
    }
    // Kept before the checks for cancel and failure, so the model outlives the reset of m_model
    // whenever the kit delivered one.
    if (model)
        m_modelFiles.push_back(model);

    if (status) {
        status->setProgress(65, true);
        if (status->isCancelled())
            return CANCELLED;
    }
    if (result.status == bvxcad::Status::Cancelled)
        return CANCELLED;
    if (result.status != bvxcad::Status::Ok && result.status != bvxcad::Status::Partial) {
        m_message = result.message.empty() ? text(S_READ_FAILED) + fileName : bvxsys::fromUtf8(result.message);
        return FAILED;
    }
    // A partial read goes on to conversion and can still return OK; the caller learns of the gap
    // from the message.
    if (result.status == bvxcad::Status::Partial)
        m_message = bvxsys::fromUtf8(result.message);
    if (!model)
        return OK;
    // A model past the part limit is refused before any of its nodes is made.
    const std::uint64_t limit = bvxsys::modelPartLimit();
    // Nodes already in the scene count too: with a limit of 1000 and 900 nodes present, a file of
    // 100 occurrences passes and one of 101 is refused.
    if (static_cast<std::uint64_t>(m_s.topo->nodes.size()) + countOccurrences(model->roots) > limit) {
        m_message = bvxsys::fromUtf8(bvxsys::tooManyPartsMessage(limit) + " (setting ModelMaxParts).");
        return FAILED;
    }
    try {
        m_model = model;
        // An empty folder is passed on empty; appending to it would give "textures" relative to
        // the working directory.
        m_tables.read(model->graphics, m_folder.empty() ? m_folder : m_folder / "textures");
        traverse(parent, newNode, status);
        m_model.reset();
    } catch (const std::exception& e) {
        m_model.reset();
        m_message = bvxsys::fromUtf8(e.what());
        return FAILED;
    }
    // Bad data does not fail the load, and its message gives way to one already set, such as that
    // of a partial read.
    if (m_badData && m_message.empty())
        m_message = text(S_READ_FAILED) + fileName;
    return status && status->isCancelled() ? CANCELLED : OK;
}

bvxcad::Result ModelConverter::readFile(const bvxcad::LoadOptions& options, bvxcad::Progress* progress,
                                        std::shared_ptr<const bvxcad::ModelFile>& model)
{
    return m_kit.load(m_path, options, progress, model);
}

void ModelConverter::traverse(int parent, bool newNode, bvx::IStatusManager* status)
{
    const bvxcad::ModelFile& model = *m_model;
    bvxsg::SCInfo& info = *m_s.info;
    const int modeller = static_cast<int>(model.modeller);
    // "Unit" and "Modeler" go to the first node that receives attributes.
    m_attributes->setModelFile(&model);
    // Lengths enter the scene in metres. A file without a unit of its own (STL, VRML, a mesh)
    // keeps the kit's millimetres, so that every road gives the same scene for the same numbers.
    const UnitInfo unit = unitFromMillimetres(model.unitMm);
    info.units = unit.code;
    m_scale = unit.metres;
    if (info.viewCode == -1)
        info.viewCode = sourceModellerCode(modeller);
    // Read after the fallback above, so it may be a code set by loadModel: 24 and 25 are not in
    // the list and leave the flag false.
    const int code = info.viewCode;
    m_infoTypeFlag = code == 9 || code == 11 || code == 12 || code == 14 || code == -1;
    m_planesAndAxes = modeller != 9 && modeller != 18;
    m_useDefaultColour = modeller == 16;
    if (modeller == 9)
        m_meshFlag = true;

    const int total = static_cast<int>(countOccurrences(model.roots));
    int visited = 0;
    // Several roots of a new document share one node named after the file, so that the
    // document has one root node (the scene starts its walks there).
    if (parent < 0 && newNode && model.roots.size() > 1) {
        bvxcad::Entity file;
        file.name = model.source.empty() ? m_path.stem().string()
                                         : model.source.stem().string();
        parent = addNode(-1, file, true);
        addBox(parent);
        setNodeTransform(nullptr, parent);
        // Has to come before the insert below, which stores m_currentMaterial for the new node.
        setCurrentMaterial(bvxcad::Cascade());
        m_s.topo->nodeMaterial.insert(parent, m_currentMaterial, -1);
    }
    for (const bvxcad::Occurrence* root : model.roots) {
        if (!root)
            continue;
        // A fresh record for each root, so no geometry state carries over from one root to the
        // next.
        PartGeometry record;
        convertOccurrence(bvxcad::Cascade(), *root, parent, record, newNode, status, visited, total);
    }

    finishDeferred();
}

// Uses the first valid box in the scene, not the union of them all; with none valid, modelBox
// stays as constructed. Must run while m_model is still held, before loadModel resets it. The
// lists are cleared at the end so that a further load does not convert the same entries again.
void ModelConverter::finishDeferred()
{
    bvxsg::BBox modelBox;
    for (const bvxsg::BBox& box : m_s.res->boxes)
        if (box.valid) {
            modelBox = box;
            break;
        }
    BufferSet buffers;
    for (const auto& axis : m_deferredAxes)
        convertCoordinateSystem(axis.second, *axis.first, buffers[bvxsg::VertexInfo::CONTENT_V], modelBox);
    for (const auto& plane : m_deferredPlanes)
        convertPlane(plane.second, *plane.first, buffers[bvxsg::VertexInfo::CONTENT_NV], modelBox);
    buffers.flush(*m_s.res);
    m_deferredAxes.clear();
    m_deferredPlanes.clear();
}

} // namespace bvxcadbridge
