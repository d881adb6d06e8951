// The line and point step of the export preparation, per exported node: the distinct end
// points of the node's straight edges, the polylines and text outlines of its PMI (with PMI
// export), and the polylines of its curves, each stored in the export document with its
// polyline material and listed under its PMI or curve.
#pragma once

#include "data/PrimitiveInfo.h"
#include "plugins/packagewriter/core/DocumentTables.h"
#include "plugins/packagewriter/core/ExportOptions.h"
#include "plugins/packagewriter/core/PointIndex.h"

#include <map>
#include <memory>
#include <vector>

namespace bvx {
class IDocument;
class IText2Polyline;
} // namespace bvx

namespace bvxsg {
class IndexInfo;
class Polyline;
class VertexInfo;
} // namespace bvxsg

namespace bvxpkg {

// A polyline from one polyline primitive of shared blocks: line strips (and strip or fan
// modes) give one part of every index, separate lines one part per segment; other modes, and a
// primitive whose range or indices lie outside its blocks (logged), give an empty polyline.
std::shared_ptr<bvxsg::Polyline> buildPolyline(const std::shared_ptr<bvxsg::VertexInfo>& vertices,
                                               const std::shared_ptr<bvxsg::IndexInfo>& indices,
                                               const bvxsg::PrimitiveInfo& primitive);

class PolylineCollector {
public:
    // Outliners by font key, shared by the texts of one PMI.
    typedef std::map<int, std::shared_ptr<bvx::IText2Polyline>> OutlinerCache;

    PolylineCollector(std::shared_ptr<bvx::IDocument> source, std::shared_ptr<bvx::IDocument> target,
                      const ExportOptions& options);
    ~PolylineCollector();

    void processNode(const int& sourceKey, const int& exportKey);
    void addNodePoints(const int& sourceKey, const int& exportKey);

    // The polyline of a source polyline key and its material; false (logged) when the key or
    // its blocks lie outside their columns. A source without scene tables gives an empty
    // polyline and leaves the material as it came.
    bool getPolyline(int key, int& material, std::shared_ptr<bvxsg::Polyline>& polyline);
    // The outline of a source text, stretched to the text's width and height and placed by its
    // matrix (and anchor, with flag bit 0). An empty or invisible string gives an empty
    // polyline; false (logged) when the text or its font lies outside its column.
    bool textToPolyline(int key, OutlinerCache& cache, int& material,
                        std::shared_ptr<bvxsg::Polyline>& polyline);

private:
    // The polyline of a source key: the record, or one rebuilt from its blocks; null (logged)
    // when the key or its blocks lie outside their columns.
    std::shared_ptr<bvxsg::Polyline> sourcePolyline(int key);
    // Appends the polyline to the export polylines with its material; returns its key.
    int addPolyline(const std::shared_ptr<bvxsg::Polyline>& polyline, int material);
    void addPoint(const bvxmath::Tuple<float, 3>& p, int exportKey);

    std::shared_ptr<bvx::IDocument> m_sourceDocument;
    std::shared_ptr<bvx::IDocument> m_targetDocument;
    DocumentTables m_source;
    DocumentTables m_target;
    ExportOptions m_options;
    PointIndex m_points;
    int m_defaultLineMaterial = -1;
    std::vector<bool> m_pmiDone;   // PMI whose polylines and outlines are stored
    std::vector<bool> m_curveDone; // curves whose polylines are stored
};

} // namespace bvxpkg
