// The PMI table (type id 3): PMI records, model views, view sets and sections, with their
// links to the assembly tree and the geometry that draws them.
#pragma once

#include "data/BBox.h"
#include "data/Container.h"
#include "data/Hierarchy.h"
#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "data/Value.h"
#include "data/data_export.h"

#include <cstdint>
#include <map>
#include <memory>

namespace bvxsg {

class IActionFunctor;
class PMI;
class Section;
class View;
class ViewSet;

class DATA_API SCPmi : public Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_PMI;

    SCPmi();
    SCPmi(const SCPmi&);
    SCPmi& operator=(const SCPmi&);
    ~SCPmi() override;

    short type() const override;
    // Grows the per-node, per-PMI and per-view columns (fill -1; no duplicate removal).
    void resize(std::shared_ptr<SchemaResizer> resizer) override;
    // Empties every column and both maps, and releases the shared object.
    void cleanup() override;

    Container<int, std::shared_ptr<PMI>> pmis;          // ET_PMI
    Container<int, int> pmiInts1;                       // open
    Container<int, int> pmiInts2;                       // open
    Container<int, std::shared_ptr<View>> views;        // ET_PMI_VIEW
    Container<int, std::shared_ptr<ViewSet>> viewSets;  // view-set key
    Container<int, std::shared_ptr<Section>> sections;  // section key
    Container<int, BBox> boxes;                         // PMI boxes
    Hierarchy nodePmis;                                 // node -> PMI
    Hierarchy nodeViews;                                // node -> views
    Hierarchy nodePmiLists;                             // open
    Hierarchy pmiPolylines;                             // PMI -> polyline primitives
    Container<int, int> pmiBox;                         // PMI -> box key
    Hierarchy pmiMeshes;                                // PMI -> meshes
    Container<int, int> pmiNode;                        // PMI -> owning node, -1
    Hierarchy pmiTexts;                                 // PMI -> texts
    Hierarchy viewSetViews;                             // view set -> views
    Container<int, int> ints1;                          // open
    Hierarchy viewPmis;                                 // view -> PMI it shows
    Hierarchy viewNodes;                                // view -> nodes it shows
    Container<int, int> viewNode;                       // view -> owning node, -1
    Hierarchy viewLists2;                               // open
    Container<int, int> viewSetKey;                     // view -> view set, -1
    Hierarchy pmiFaces;                                 // PMI -> faces it refers to
    Hierarchy pmiEdges;                                 // PMI -> edges it refers to
    Hierarchy pmiLinks;                                 // PMI -> linked PMI
    Container<int, std::shared_ptr<StringValue>> attributes;   // attribute key
    Hierarchy attributeLists;                           // open
    Container<int, int> ints2;                          // open
    std::shared_ptr<IActionFunctor> shared;             // the section activator (open)
    std::map<int, std::int32_t> map1;                   // PMI key -> markup index (open)
    std::map<int, std::int32_t> map2;                   // open
    std::vector<int> addedPmis;                         // PMI keys added in the viewer, unsaved
    std::vector<int> addedViews;                        // view keys added in the viewer, unsaved
};

} // namespace bvxsg
