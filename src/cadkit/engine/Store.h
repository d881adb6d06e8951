// What one imported model owns: the records its pointers lead to, the engine objects behind
// them (document, shapes, labels) and the import's own temporary folder. Engine headers: include
// only from the kit's own sources.
#pragma once

#include "bvxcad/kit.h"
#include "cadkit/engine/RecordStore.h"

#include <TDF_Label.hxx>
#include <TDocStd_Document.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <unordered_map>

namespace bvxcad::engine {

struct ModelStore : RecordStore {
    Handle(TDocStd_Document) doc;
    std::unordered_map<const RepItem*, TopoDS_Shape> itemShapes;
    std::unordered_map<const RepItem*, TDF_Label> itemLabels;
    std::unordered_map<const Face*, TopoDS_Face> faces;
    std::unordered_map<const Edge*, TopoDS_Edge> edges;
    std::unique_ptr<TempFolder> temp;

    ~ModelStore();
};

// A new model whose storage is `store` (kept alive by the model's engine pointer).
std::shared_ptr<ModelFile> newModel(const std::shared_ptr<ModelStore>& store,
                                    const std::filesystem::path& source);
// The store behind a model of this kit, or null for a model that did not come from it.
ModelStore* storeOf(const ModelFile& model);

// Style tables built while reading: one colour per distinct rgb, one style per (colour, opacity).
class StyleTable {
public:
    explicit StyleTable(GraphicsTables& g) : m_g(g) { }
    std::uint16_t colour(const Vec3& rgb);
    std::uint16_t colourStyle(const Vec3& rgb, double alpha);
    std::uint16_t layer(const std::string& name);

private:
    GraphicsTables& m_g;
};

} // namespace bvxcad::engine
