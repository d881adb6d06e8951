/*
 * Writes the visible triangles of a document to one STL file and keeps the binary or ASCII choice
 * in the preferences registry. save() looks up the scene tables, walks the places of the nodes and
 * hands placed corners to writeTriangle(), which adds the normal and passes the facet to the
 * STLWriter. The writer and the count of left-out facets are members because both methods use
 * them; the writer exists only while save() runs. The file takes its place only through the
 * writer's finish(), so a return before that leaves the target as it was.
 */
#include "STLSaver.h"

#include "STLWriter.h"
#include "plugins/meshformats/MeshSource.h"
#include "plugins/meshformats/PluginSupport.h"
#include "plugins/meshformats/SceneAccess.h"

#include "data/Mesh.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/Value.h"
#include "framework/IPreferencesRegistry.h"
#include "framework/IStatusManager.h"
#include "framework/PreferenceControls.h"
#include "framework/Preferences.h"
#include "math/PointUtils.h"
#include "math/TupleUtils.h"

#include <cmath>

namespace bvxstl {

namespace {

constexpr wchar_t kModule[] = L"stlsaver.so";
constexpr unsigned kFormats = 101, kExtension = 103, kSubKey = 104, kBinaryText = 105, kAsciiText = 106,
                   kValueName = 107, kWriteFailed = 108, kLeftOut = 109;

typedef bvxmath::TupleUtils<float, 3> U;

} // namespace

// An id outside the table gives an empty string. The two "Binary" texts have separate ids because
// one labels a button and the other names the stored value.
std::wstring stlString(unsigned int id)
{
    switch (id) {
    case kFormats: return bvxmesh::pluginString(kModule, id, L"stl,STL");
    case kExtension: return bvxmesh::pluginString(kModule, id, L".stl");
    case kSubKey: return bvxmesh::pluginString(kModule, id, L"STL Export");
    case kBinaryText: return bvxmesh::pluginString(kModule, id, L"Binary");
    case kAsciiText: return bvxmesh::pluginString(kModule, id, L"ASCII");
    case kValueName: return bvxmesh::pluginString(kModule, id, L"Binary");
    case kWriteFailed: return bvxmesh::pluginString(kModule, id, L"The STL file could not be written.");
    case kLeftOut:
        return bvxmesh::pluginString(kModule, id, L"triangles with a corner that is not a finite number were left out.");
    }
    return std::wstring();
}

STLSaver::STLSaver() : bvxmesh::MeshExporter(L"{4BFADEAE-698F-4678-9030-235D9D768D66}") {}

STLSaver::~STLSaver() = default;

std::shared_ptr<bvx::Preferences> STLSaver::loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& registry)
{
    std::uint32_t stored = 1;   // binary unless the user chose ASCII
    if (registry)
        registry->read(stlString(kSubKey).c_str(), stlString(kValueName).c_str(), stored);
    // The options are added in the order of their index, Binary before ASCII. savePreferences()
    // and save() both take index 0 for binary, so a new order here must be followed there.
    auto ui = std::make_shared<bvx::RadioBtnGrpPrefUI>(L"Output", true);
    ui->addOption(stlString(kBinaryText).c_str());
    ui->addOption(stlString(kAsciiText).c_str());
    auto preferences = std::make_shared<bvx::Preferences>();
    // The value is the index of the selected button: 0 Binary, 1 ASCII (the stored 1 means binary).
    preferences->add(std::make_shared<bvxsg::Int2Value>(L"Output : ", stored == 0 ? 1 : 0), ui);
    return preferences;
}

void STLSaver::savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& registry,
                               const std::shared_ptr<bvx::Preferences>& preferences)
{
    if (!registry || !preferences || preferences->count() == 0)
        return;
    // Only the first preference is read, which is the one loadPreferences() adds.
    const auto value = std::dynamic_pointer_cast<bvxsg::Int2Value>(preferences->getValue(0));
    if (!value)
        return;
    // The registry holds the reverse of the button index: button 0 is stored as 1, and button 1 as
    // 0.
    registry->write(stlString(kSubKey).c_str(), stlString(kValueName).c_str(), value->get() == 0 ? 1u : 0u);
}

std::wstring STLSaver::formatsText() const
{
    return stlString(kFormats);
}

std::wstring STLSaver::extensionText() const
{
    return stlString(kExtension);
}

void STLSaver::writeTriangle(const bvxmath::Tuple<float, 3>& t0, const bvxmath::Tuple<float, 3>& t1,
                             const bvxmath::Tuple<float, 3>& t2)
{
    if (!m_writer)
        return;
    if (!bvxmesh::isFinite(t0) || !bvxmesh::isFinite(t1) || !bvxmesh::isFinite(t2)) {
        ++m_leftOut;
        return;
    }
    // The order of the operands makes the normal follow the right-hand rule. For (0,0,0), (1,0,0),
    // (0,1,0) it is (1,-1,0) x (1,0,0) = (0,0,1); swapping the operands would turn every normal
    // over.
    bvxmath::Tuple<float, 3> n = bvxmath::PointUtils::cross(U::subtract(t1, t2), U::subtract(t1, t0));
    const float length = U::magnitude(n);
    // Finite corners do not ensure a finite length: edges near 1e20 have products beyond the float
    // range of about 3.4e38.
    if (length > 0.0f && std::isfinite(length))
        U::divide(n, length);
    else
        n = bvxmath::Tuple<float, 3>();   // a zero-area (or overflowing) facet gets a zero normal
    // -0.0f + 0.0f is +0.0f in the default rounding mode, and other values stay as they are.
    for (unsigned char i = 0; i < 3; ++i)
        n[i] += 0.0f;   // no negative zeros in the file
    const float corners[9] = {t0[0], t0[1], t0[2], t1[0], t1[1], t1[2], t2[0], t2[1], t2[2]};
    const float normal[3] = {n[0], n[1], n[2]};
    m_writer->writeFacet(corners, normal);
}

bvxexp::IDelayExporter::Status STLSaver::save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                                              std::shared_ptr<bvx::Preferences> preferences,
                                              bvx::IStatusManager* status)
{
    const bvxmesh::SceneTables tables(document.get());
    m_scene = tables.scene;
    const std::vector<bvxmesh::NodePlace> places = bvxmesh::nodePlaces(tables);
    bool anyVisible = false;
    for (const bvxmesh::NodePlace& place : places)
        anyVisible = anyVisible || tables.isVisible(place.node);
    // This comes before the writer is made, so an earlier file at path is not touched. Past this
    // point at least one of scene and res is set, which the mesh lookup below relies on.
    if (!path || !*path || !anyVisible || (!tables.scene && !tables.res))
        return FAILURE;   // nothing to export: no file is made

    bool binary = true;
    if (preferences)
        for (unsigned i = 0; i < preferences->count(); ++i) {
            const auto ui = preferences->getUI(i);
            const auto value = std::dynamic_pointer_cast<bvxsg::Int2Value>(preferences->getValue(i));
            // Only a radio group with an Int2Value counts, and the last one wins. Without
            // preferences the file is binary.
            if (ui && value && ui->getType() == bvx::IPreferenceUI::RADIOBUTTON_GROUP)
                binary = value->get() == 0;
        }

    // The same object can save more than once, so the count starts again each time.
    m_leftOut = 0;
    m_writer = std::make_unique<STLWriter>(path, binary);
    if (!m_writer->isOpen()) {
        // The error code lives in the writer and has to be read before the reset.
        bvxmesh::reportWriteFailure(status, stlString(kWriteFailed), m_writer->error());
        m_writer.reset();
        return FAILURE;
    }
    const float factor = tables.unitFactor();
    const std::size_t n = places.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (status) {
            // The share counts places, including those skipped below. With four places the calls
            // give 25, 50 and 75, and the 100 follows after the loop.
            if (i != 0)
                status->setProgress(static_cast<int>(static_cast<double>(i) / static_cast<double>(n) * 100.0), true);
            if (status->isCancelled()) {
                m_writer.reset(); // discards the temporary file: nothing appears at path
                return CANCELLED;
            }
        }
        const bvxmesh::NodePlace& place = places[i];
        // nodeMeshes can be shorter than the node numbering; a node past its end has no meshes.
        if (!tables.isVisible(place.node) || place.node >= tables.topo->nodeMeshes.size())
            continue;
        // A node reached by several paths has several places, and its triangles are written once
        // for each.
        const bvxmesh::Placement placement(place.world, factor);
        for (int m : tables.topo->nodeMeshes.getValue(place.node)) {
            bvxmesh::MeshVertices mesh;
            // res goes first when it is there. Otherwise m must name a record that exists, or mesh
            // stays as constructed and is skipped.
            if (tables.res)
                mesh = bvxmesh::MeshVertices::ofPrimitive(*tables.res, m);
            else if (m >= 0 && m < tables.scene->meshes.size() && tables.scene->meshes.getValue(m))
                mesh = bvxmesh::MeshVertices::ofRecord(*tables.scene->meshes.getValue(m));
            if (!mesh.valid())
                continue;
            for (const bvxmesh::Tri& t : mesh.triangles()) {
                const int a = mesh.vertexOf(t.a), b = mesh.vertexOf(t.b), c = mesh.vertexOf(t.c);
                // A corner without a vertex drops the triangle silently; m_leftOut counts only
                // corners that are not finite.
                if (a < 0 || b < 0 || c < 0)
                    continue;
                writeTriangle(placement.point(mesh.position(a)), placement.point(mesh.position(b)),
                              placement.point(mesh.position(c)));
            }
        }
    }
    if (status)
        status->setProgress(100, true);
    // For ASCII, finish() also waits for the writing thread, so the error read after it covers the
    // last batch too.
    const bool written = m_writer->finish();
    const int error = m_writer->error();
    m_writer.reset();
    if (!written) {
        bvxmesh::reportWriteFailure(status, stlString(kWriteFailed), error);
        return FAILURE;
    }
    bvxmesh::reportLeftOut(status, m_leftOut, stlString(kLeftOut));
    return SUCCESS;
}

} // namespace bvxstl
