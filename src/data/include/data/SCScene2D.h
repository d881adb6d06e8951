// The two-dimensional scene (type id 25), built by the component that reads a drawing (no
// factory makes it).
#pragma once

#include "data/Container.h"
#include "data/Font.h"
#include "data/Hierarchy.h"
#include "data/Scene2DRecords.h"
#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "data/Text.h"
#include "data/data_export.h"
#include "math/Tuple.h"

#include <vector>

namespace bvx2d {

class DATA_API SCScene2D : public bvxsg::Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_SCENE_2D;

    SCScene2D();
    SCScene2D(const SCScene2D&);
    SCScene2D& operator=(const SCScene2D&);
    ~SCScene2D() override;

    short type() const override;
    // Returns the table to its default state (every list empty, defaults restored).
    void clearAll();

    std::vector<Sheet> sheets;
    std::vector<View> views;
    std::vector<View> names;                     // open
    std::vector<Entity> entities;
    std::vector<EntityColor> entityColors;
    std::vector<IndicesInfo> indices;
    bvxsg::Container<int, bvxsg::Text> texts;
    bvxsg::Container<int, bvxsg::Font> fonts;
    std::vector<Ellipse> ellipses;
    bvxsg::Hierarchy sheetViews;                 // sheet index -> views on the sheet
    bvxsg::Hierarchy lists2d2;                   // open
    bvxsg::Hierarchy viewEntities;               // view key -> entities it shows
    bvxsg::Hierarchy lists2d4;                   // open
    bvxsg::Hierarchy lists2d5;                   // open
    bvxsg::Container<int, int> ints2d1;          // open
    bvxsg::Container<int, int> ints2d2;
    bvxsg::Container<int, int> ints2d3;
    bvxsg::Container<int, int> ints2d4;
    bvxsg::Container<int, int> ints2d5;
    bvxsg::Container<int, int> ints2d6;
    bvxsg::Container<int, int> ints2d7;
    bvxsg::Container<int, int> entityColorIndex; // entity -> index in entityColors
    bvxsg::Container<int, int> ints2d9;
    bvxsg::Container<int, int> ints2d10;
    unsigned char flag1 = 0;
    unsigned char flag2 = 0;
    bvxmath::Tuple<float, 4> scene2dTuple;       // open
    float maxSheetSize = -1.0f;                  // raised by the renderer
};

} // namespace bvx2d
