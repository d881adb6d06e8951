// An in-memory document for tests: the scene-graph tables by type id, and a resizer that
// answers lastKey from them as the framework's resizer does.
#pragma once

#include "data/SchemaResizer.h"

#include <map>
#include <memory>

namespace bvxsg {
class Schema;
class SCAnimation;
class SCAttributes;
class SCExtFile;
class SCInfo;
class SCPmi;
class SCScene;
class SCSceneRT;
class SCSceneRes;
class SCSceneTopo;
class SCTempGraphics;
class SCView;
} // namespace bvxsg

namespace bvxtest {

// Typed handles on the usual tables; `scene` is empty in a document of the buffer form and
// `res` in one of the record form. Every table is also in `schemas` under its type id.
struct TestDocument
{
    std::shared_ptr<bvxsg::SCScene> scene;
    std::shared_ptr<bvxsg::SCSceneRes> res;
    std::shared_ptr<bvxsg::SCSceneTopo> topo;
    std::shared_ptr<bvxsg::SCInfo> info;
    std::shared_ptr<bvxsg::SCPmi> pmi;
    std::shared_ptr<bvxsg::SCSceneRT> rt;
    std::shared_ptr<bvxsg::SCAttributes> attributes;
    std::shared_ptr<bvxsg::SCView> view;
    std::shared_ptr<bvxsg::SCAnimation> animation;
    std::shared_ptr<bvxsg::SCExtFile> extFile;
    std::shared_ptr<bvxsg::SCTempGraphics> tempGraphics;
    std::map<short, std::shared_ptr<bvxsg::Schema>> schemas;

    // The table of an id, empty when the document has none.
    std::shared_ptr<bvxsg::Schema> schema(short id) const;
    // Puts a table under its type id (replacing one of the same id) and updates the handles.
    void set(const std::shared_ptr<bvxsg::Schema>& table);
    // Calls every table's resize with a TestResizer over this document.
    void resizeAll();
};

// lastKey from a document's tables: materials, textures, fonts, meshes and polylines from the
// scene table when its column is not empty, else from the resource table; points from the
// scene table; texts from the resource table; topology kinds from the topology table; PMI and
// views from the PMI table; -1 for every other kind and for missing tables.
class TestResizer : public bvxsg::SchemaResizer
{
public:
    explicit TestResizer(const TestDocument& doc) : m_doc(doc) {}
    int lastKey(const short& kind) override;

private:
    const TestDocument& m_doc;
};

// A new document with an empty table of every id the scene graph's factory makes, except
// that only one of SCScene and SCSceneRes is present (withRecords chooses).
TestDocument makeEmptyDocument(bool withRecords);

} // namespace bvxtest
