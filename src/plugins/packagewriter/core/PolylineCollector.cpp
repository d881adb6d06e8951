/*
 * Copies polylines, outlined PMI texts and edge end points from a source document into the tables
 * of an export document, one node at a time. processNode drives it: end points go through
 * addPoint, while the lines of PMIs and curves are fetched by getPolyline or textToPolyline and
 * filed by addPolyline. The source's scene table is read where there is one, otherwise its
 * resource table. Visit marks let a PMI or curve shared by several nodes be written once, and a
 * point index kept in step with the export points drops repeated ones.
 */
#include "plugins/packagewriter/core/PolylineCollector.h"

#include "data/BBox.h"
#include "data/IndexInfo.h"
#include "data/PMI.h"
#include "data/Polyline.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/VertexInfo.h"
#include "datatools/MaterialUtils.h"
#include "datatools/MeshUtils.h"
#include "framework/Font.h"
#include "framework/Handles.h"
#include "framework/IDocument.h"
#include "framework/StaticWindow.h"
#include "framework/TextOutline.h"
#include "math/MatrixUtils.h"
#include "plugins/packagewriter/core/ColumnAccess.h"
#include "plugins/packagewriter/core/PmiKinds.h"
#include "plugins/packagewriter/core/SkipLog.h"

#include <cmath>

namespace bvxpkg {

namespace {

typedef bvxmath::Tuple<float, 3> V3;

// An outline font and the outliner that uses it: the font lives as long as the outliner.
class FontOutliner : public bvx::IText2Polyline {
public:
    FontOutliner(bvx::HDC dc, const wchar_t* face) :
        m_font(face, 200, 400, false, false), m_outliner(dc, m_font.GetSafeFont())
    { }
    int generate(const wchar_t* text, std::shared_ptr<bvxsg::Polyline>& polyline, bvxsg::BBox& box) override
    {
        return m_outliner.generate(text, polyline, box);
    }

private:
    // Must stand before m_outliner: members are built in order of declaration and destroyed in
    // reverse, and the outliner is built from this font's handle.
    bvx::Font m_font;
    bvx::GDIText2Polyline m_outliner;
};

// Scale that stretches an outline extent to the wanted size; 1 for an extent of 0.
float stretch(float wanted, float extent) { return extent > 0.0f ? wanted / extent : 1.0f; }

} // namespace

// Turns one indexed primitive into points. Input it cannot use gives an empty polyline rather than
// null, so the caller still gets a record for the key.
std::shared_ptr<bvxsg::Polyline> buildPolyline(const std::shared_ptr<bvxsg::VertexInfo>& vertices,
                                               const std::shared_ptr<bvxsg::IndexInfo>& indices,
                                               const bvxsg::PrimitiveInfo& primitive)
{
    auto polyline = std::make_shared<bvxsg::Polyline>();
    float* position = nullptr;
    float* normal = nullptr;
    float* colour = nullptr;
    float* texCoord = nullptr;
    const int stride = bvxsgutils::MeshUtils::getVertexInfo(vertices, position, normal, colour, texCoord);
    int* idx = nullptr;
    int elements = 0;
    const int step = bvxsgutils::MeshUtils::getIndexInfo(indices, primitive, idx, elements);
    if (step != 1 && step != 2)
        return polyline;
    // The sum is taken as long long because first and count together can overflow an int. A range
    // that ends exactly with the block passes: 6+4 of 10 indices.
    if (stride <= 0 || !position || !idx || primitive.first < 0 || primitive.count < 0 ||
        static_cast<long long>(primitive.first) + primitive.count > indices->count) {
        logSkip("a polyline primitive's range %d+%d lies outside its blocks; skipped", primitive.first,
                primitive.count);
        return polyline;
    }
    // All indices are checked before a point is copied, so a bad one never leaves half a polyline.
    // In a block of 4 vertices, 3 is the last index allowed.
    for (int k = 0; k < primitive.count; ++k)
        if (idx[k] < 0 || idx[k] >= vertices->count) {
            logSkip("a polyline primitive names vertex %d of a block of %d vertices; skipped", idx[k],
                    vertices->count);
            return polyline;
        }
    const auto at = [&](int k) {
        return V3(position + static_cast<std::size_t>(idx[k]) * static_cast<std::size_t>(stride));
    };
    // starts holds the first point of each piece and, at the end, the number of points. With step
    // 1, 5 indices give 0, 5; with step 2 they give two pieces, 0, 2, 4, and the odd index is
    // dropped.
    polyline->starts.push_back(0);
    if (step == 1) {
        polyline->points.reserve(static_cast<std::size_t>(primitive.count));
        for (int k = 0; k < primitive.count; ++k)
            polyline->points.push_back(at(k));
        polyline->starts.push_back(static_cast<int>(polyline->points.size()));
    } else {
        const int pairs = primitive.count / 2;
        polyline->points.reserve(2 * static_cast<std::size_t>(pairs));
        for (int k = 0; k < pairs; ++k) {
            polyline->points.push_back(at(2 * k));
            polyline->points.push_back(at(2 * k + 1));
            polyline->starts.push_back(static_cast<int>(polyline->points.size()));
        }
    }
    return polyline;
}

PolylineCollector::PolylineCollector(std::shared_ptr<bvx::IDocument> source,
                                     std::shared_ptr<bvx::IDocument> target, const ExportOptions& options) :
    m_sourceDocument(std::move(source)),
    m_targetDocument(std::move(target)), m_options(options)
{
    m_source = DocumentTables::of(*m_sourceDocument);
    m_target = DocumentTables::of(*m_targetDocument);
    // Points already in the export table (none in a fresh one) take part in the search.
    const auto& points = m_target.scene->points;
    for (int k = 0; k < points.size(); ++k)
        m_points.insert(points.getValue(k), k);
}

PolylineCollector::~PolylineCollector() = default;

int PolylineCollector::addPolyline(const std::shared_ptr<bvxsg::Polyline>& polyline, int material)
{
    bvxsg::SCScene& out = *m_target.scene;
    // A null polyline is stored as an empty one, so the key still has a record, and its material
    // goes under the same key.
    const int k = out.polylines.insert(polyline ? polyline : std::make_shared<bvxsg::Polyline>());
    out.polylineMaterial.insert(k, material, -1);
    return k;
}

// False means the polyline is to be left out. With no source table at all the answer is an empty
// polyline and true, and material keeps the value the caller gave it, so it must be set
// beforehand.
bool PolylineCollector::getPolyline(int key, int& material, std::shared_ptr<bvxsg::Polyline>& polyline)
{
    if (!m_source.scene && !m_source.res) {
        polyline = std::make_shared<bvxsg::Polyline>();
        return true;
    }
    polyline = sourcePolyline(key);
    if (!polyline)
        return false;
    if (m_source.scene) {
        material = entryOr(m_source.scene->polylineMaterial, key, -1);
    } else if (key < m_source.res->polylineMaterial.size()) {
        material = m_source.res->polylineMaterial.getValue(key);
    } else {
        // A polyline beyond the end of the material table gets the default line material, which is
        // looked up in the export scene on first need and then reused.
        if (m_defaultLineMaterial < 0) {
            bvxsg::PLMaterial m;
            bvxsgutils::MaterialUtils::setDefault(&m);
            m_defaultLineMaterial = bvxsgutils::MaterialUtils::getMaterialId(m_target.scene, m);
        }
        material = m_defaultLineMaterial;
    }
    // Source material numbers are used unchanged in the export, so they are checked against the
    // export's table; -1 stands for no material.
    return material == -1 ||
        keyInside(material, m_target.scene->polylineMaterials.size(), "polyline material", "its polyline");
}

std::shared_ptr<bvxsg::Polyline> PolylineCollector::sourcePolyline(int key)
{
    if (m_source.scene) {
        if (!keyInside(key, m_source.scene->polylines.size(), "polyline", "the polyline"))
            return nullptr;
        const std::shared_ptr<bvxsg::Polyline>& record = m_source.scene->polylines.getValue(key);
        // Null is kept for a key that cannot be read, so a missing record is answered with an
        // empty polyline.
        return record ? record : std::make_shared<bvxsg::Polyline>();
    }
    if (!m_source.res)
        return nullptr;
    const bvxsg::SCSceneRes& r = *m_source.res;
    std::shared_ptr<bvxsg::VertexInfo> vertices;
    std::shared_ptr<bvxsg::IndexInfo> indices;
    if (!keyInside(key, r.polylinePrimitives.size(), "polyline primitive", "the polyline") ||
        !primitiveBlocks(r, r.polylineIndexBuffer, key, vertices, indices))
        return nullptr;
    return buildPolyline(vertices, indices, r.polylinePrimitives.getValue(key));
}

void PolylineCollector::addPoint(const bvxmath::Tuple<float, 3>& p, int exportKey)
{
    // A repeated point is not listed again, so a point that two nodes share belongs to the one
    // processed first. A point with a NaN or infinite coordinate is never found and gets a new row
    // each time.
    if (m_points.find(p) >= 0)
        return;
    const int k = m_target.scene->points.insert(p);
    m_points.insert(p, k);
    m_target.topo->nodePoints.addChild(exportKey, k);
}

void PolylineCollector::addNodePoints(const int& sourceKey, const int& exportKey)
{
    const bvxsg::SCSceneTopo& topo = *m_source.topo;
    for (int e : listOf(topo.nodeEdges, sourceKey)) {
        if (!keyInside(e, topo.edges.size(), "edge", "the edge"))
            continue;
        if (topo.edges.getValue(e).kind != bvxsg::Edge::KIND_LINE)
            continue;
        for (int key : listOf(topo.edgePolylines, e)) {
            const std::shared_ptr<bvxsg::Polyline> polyline = sourcePolyline(key);
            // Only the two ends of a line edge's polyline are kept, so it needs at least 2 points.
            if (!polyline || polyline->points.size() < 2)
                continue;
            addPoint(polyline->points.front(), exportKey);
            addPoint(polyline->points.back(), exportKey);
        }
    }
}

void PolylineCollector::processNode(const int& sourceKey, const int& exportKey)
{
    addNodePoints(sourceKey, exportKey);

    if (m_options.exportPmi && m_source.pmi) {
        const bvxsg::SCPmi& pmi = *m_source.pmi;
        for (int p : listOf(pmi.nodePmis, sourceKey)) {
            if (!keyInside(p, pmi.pmis.size(), "PMI", "its polylines"))
                continue;
            // The kind is tested first, so a PMI that is left out is not marked as visited. The
            // export keeps the PMI's source key; only its polylines get new ones.
            if (!exportsGeometry(pmi.pmis.getValue(p)) || !firstVisit(m_pmiDone, p))
                continue;
            for (int key : listOf(pmi.pmiPolylines, p)) {
                int material = -1;
                std::shared_ptr<bvxsg::Polyline> polyline;
                if (getPolyline(key, material, polyline))
                    m_target.pmi->pmiPolylines.addChild(p, addPolyline(polyline, material));
            }
            OutlinerCache cache;
            for (int text : listOf(pmi.pmiTexts, p)) {
                int material = -1;
                std::shared_ptr<bvxsg::Polyline> outline;
                if (textToPolyline(text, cache, material, outline))
                    m_target.pmi->pmiPolylines.addChild(p, addPolyline(outline, material));
            }
        }
    }

    const bvxsg::SCSceneTopo& topo = *m_source.topo;
    for (int c : listOf(topo.nodeCurves, sourceKey)) {
        // Curves are marked and keep their keys in the same way as PMIs, but do not depend on the
        // PMI option.
        if (!keyInside(c, topo.curves.size(), "curve", "its polylines") || !firstVisit(m_curveDone, c))
            continue;
        for (int key : listOf(topo.curvePolylines, c)) {
            int material = -1;
            std::shared_ptr<bvxsg::Polyline> polyline;
            if (getPolyline(key, material, polyline))
                m_target.topo->curvePolylines.addChild(c, addPolyline(polyline, material));
        }
    }
}

bool PolylineCollector::textToPolyline(int key, OutlinerCache& cache, int& material,
                                       std::shared_ptr<bvxsg::Polyline>& polyline)
{
    const bvx::StaticWindow window(200, 200, 0x80880020u);
    const bvxsg::Text* text = nullptr;
    const bvxsg::Font* font = nullptr;
    int fontKey = -1;
    // A generic lambda, since the scene and resource tables are different types with the same text
    // members. material may already be written when it answers false, so the caller must then
    // ignore it.
    const auto read = [&](const auto& table) {
        if (!keyInside(key, table.texts.size(), "text", "the text"))
            return false;
        text = &table.texts.getValue(key);
        fontKey = entryOr(table.textFont, key, -1);
        if (fontKey != -1) {
            if (!keyInside(fontKey, table.fonts.size(), "font", "its text"))
                return false;
            font = &table.fonts.getValue(fontKey);
        }
        material = entryOr(table.textMaterial, key, -1);
        return material == -1 ||
            keyInside(material, m_target.scene->polylineMaterials.size(), "polyline material", "its text");
    };
    if (m_source.scene) {
        if (!read(*m_source.scene))
            return false;
    } else if (m_source.res) {
        if (!read(*m_source.res))
            return false;
    }

    polyline.reset();
    // An empty text, or one the outliner yields nothing for, ends as an empty polyline with true,
    // so a row is still written for it.
    if (text && text->length() > 0) {
        std::shared_ptr<bvx::IText2Polyline>& outliner = cache[fontKey];
        if (!outliner)
            outliner = std::make_shared<FontOutliner>(window.GetSafeHdc(), font ? font->name() : L"");
        bvxsg::BBox box;
        std::shared_ptr<bvxsg::Polyline> outline;
        if (outliner->generate(text->get(), outline, box) > 0 && outline) {
            const float width = std::fabs(box.max[0] - box.min[0]);
            const float height = std::fabs(box.max[1] - box.min[1]);
            // An outline 200 wide for a text width of 50 is scaled by 0.25. An extent of 0 keeps
            // the scale 1 instead of dividing by zero, and z is not scaled.
            const bvxmath::Tuple<float, 3> scale(stretch(text->width, width), stretch(text->height, height),
                                                 1.0f);
            bvxmath::Tuple<float, 16> m =
                bvxmath::MatrixUtils::multiply(text->placement, bvxmath::MatrixUtils::createScaling(scale));
            // Elements 12 to 14 hold the translation. The origin is added after the
            // multiplication, so it is not scaled with the text.
            if (text->flags & 0x1) {
                m[12] += text->origin[0];
                m[13] += text->origin[1];
                m[14] += text->origin[2];
            }
            for (auto& p : outline->points) {
                // Moves the corner of the box to zero before scaling, which would otherwise shift
                // the text as well: with a box from 10 to 210 and the scale 0.25, x = 110 becomes
                // 100 and then 25.
                const V3 local(p[0] - box.min[0], p[1] - box.min[1], p[2] - box.min[2]);
                p = bvxmath::MatrixUtils::transformPoint(m, local);
            }
            polyline = outline;
        }
    }
    if (!polyline)
        polyline = std::make_shared<bvxsg::Polyline>();
    return true;
}

} // namespace bvxpkg
