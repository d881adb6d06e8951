// What the face selector keeps of the picks under the cursor, for each of its modes: a planar
// face behind a curved one, a shown reference plane in front of a face, several picks without
// a face, nothing picked, and a model of meshes without faces.
#include "SectionFixture.h"

#include "FaceSelector.h"

#include "data/SCSceneTopo.h"
#include "rendermodel/FilterResult.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using bvxsection::FaceSelector;

enum Pick { CURVED, PLANAR, REFERENCE };

struct Case
{
    const char* name;
    unsigned char flags;
    std::vector<Pick> picks;
    bool referenceShown;
    bool planarChosen;
    bool referenceChosen;
};

int count(const bvxsg::Container<int, int>& list, int key)
{
    return int(std::count(list.begin(), list.end(), key));
}

TEST(FaceSelector, KeepsThePicksItsModeAllows)
{
    const Case cases[] = {
        {"both: a curved face in front of a planar one", FaceSelector::BOTH, {CURVED, PLANAR}, true, true, false},
        {"both: a shown reference plane in front of a face", FaceSelector::BOTH, {REFERENCE, PLANAR}, true, true, true},
        {"both: several picks without a face", FaceSelector::BOTH, {REFERENCE, REFERENCE, PLANAR}, true, true, true},
        {"both: a hidden reference plane", FaceSelector::BOTH, {REFERENCE}, false, false, false},
        {"both: nothing picked", FaceSelector::BOTH, {}, true, false, false},
        {"faces only never takes a reference plane", FaceSelector::PLANAR_FACES, {REFERENCE, PLANAR}, true, true, false},
        {"faces only skips a curved face", FaceSelector::PLANAR_FACES, {CURVED}, true, false, false},
        {"reference planes only never takes a face", FaceSelector::REFERENCE_PLANES, {PLANAR, REFERENCE}, true, false,
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        sectiontest::CubeOptions o;
        o.referencePlane = true;
        sectiontest::Scene s = sectiontest::makeScene(o);
        // Face +z is curved here; face -z (row 1) is planar.
        auto face = s.td.topo->faces.getValue(s.firstFace);
        face.planar = false;
        s.td.topo->faces.setValue(s.firstFace, face);
        s.td.rt->visibility.pmiVisible[size_t(s.referencePmi)] = k.referenceShown;
        s.td.rt->selection.faces.insert(s.firstFace + 4);  // an old selection goes
        bvxgl::FilterResult result;
        for (Pick p : k.picks)
            result.meshes.push_back(p == CURVED ? s.firstRow : p == PLANAR ? s.firstRow + 1 : s.referenceRow);
        FaceSelector(s.doc, k.flags).apply(0, result);
        const auto& sel = s.td.rt->selection;
        EXPECT_EQ(count(sel.faces, s.firstFace + 1), k.planarChosen ? 1 : 0);
        EXPECT_EQ(count(sel.faces, s.firstFace), 0);
        EXPECT_EQ(count(sel.faces, s.firstFace + 4), 0);
        EXPECT_EQ(count(sel.meshRows, s.referenceRow), k.referenceChosen ? 1 : 0);
    }
}

TEST(FaceSelector, AMeshWithoutFacesGivesNothing)
{
    sectiontest::CubeOptions o;
    o.faces = false;
    sectiontest::Scene s = sectiontest::makeScene(o);
    bvxgl::FilterResult result;
    result.meshes = {0, 1, 2};
    for (unsigned char flags : {FaceSelector::BOTH, FaceSelector::PLANAR_FACES, FaceSelector::REFERENCE_PLANES}) {
        FaceSelector(s.doc, flags).apply(0, result);
        EXPECT_EQ(s.td.rt->selection.meshRows.size(), 0) << int(flags);
        EXPECT_EQ(s.td.rt->selection.faces.size(), 0) << int(flags);
    }
}

} // namespace
