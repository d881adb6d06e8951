// The annotation filter: PMI types to categories, a box showing or hiding its category (markups
// too), the boxes following the visibility set elsewhere, and the hints that reset, refill and
// re-check the boxes.
#include "AnnotationFilter.h"

#include "data/PMIRecords.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "framework/HintCodes.h"
#include "rendermodel/SCClipping.h"

#include <gtest/gtest.h>

namespace {

using namespace bvxpmi;

struct Schemas {
    explicit Schemas(const std::vector<int>& types)
    {
        s.runtime = std::make_shared<bvxsg::SCSceneRT>();
        s.pmi = std::make_shared<bvxsg::SCPmi>();
        s.clipping = std::make_shared<bvxgl::SCClipping>();
        for (int t : types)
            s.pmi->pmis.insert(std::make_shared<bvxsg::TessPMI>(bvxsg::PMI::PMIType(t)));
        s.runtime->visibility.pmiVisible.assign(types.size(), false);
    }
    std::vector<bool>& bits() { return s.runtime->visibility.pmiVisible; }
    FilterSchemas s;
};

TEST(AnnotationFilter, CategoriesOfEveryType)
{
    const struct { int type, category; } cases[] = {
        {0, F_NOTE}, {1, F_NOTE}, {3, F_DIMENSION}, {13, F_REF_ENTITIES}, {15, F_REF_ENTITIES},
        {16, F_REF_ENTITIES}, {4, F_GDNT}, {5, F_GDNT}, {8, F_GDNT}, {10, F_GDNT}, {2, F_OTHERS},
        {17, F_OTHERS}, {6, F_OTHERS}, {99, F_OTHERS},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filterCategoryOf(c.type), c.category) << c.type;
}

TEST(AnnotationFilter, OthersBoxShowsBalloonsAndUnlistedTypesOnly)
{
    // Keys: balloon, dimension, section, type 6, note; key 5 beyond the bits.
    Schemas t({2, 3, 17, 6, 0, 2});
    t.bits().resize(5);
    AnnotationFilter f;
    f.classify(*t.s.pmi);
    EXPECT_EQ(f.keys(F_OTHERS), (std::vector<int>{0, 2, 3, 5}));
    EXPECT_TRUE(f.toggle(F_OTHERS, t.s));
    EXPECT_TRUE(f.check(F_OTHERS));
    EXPECT_EQ(t.bits(), (std::vector<bool>{true, false, true, true, false}));
    // Its own hint 11 does not re-check the boxes; the next one does.
    f.setCheck(F_DIMENSION, true);
    f.onHint(bvx::HINT_11, t.s);
    EXPECT_TRUE(f.check(F_DIMENSION));
    f.onHint(bvx::HINT_11, t.s);
    EXPECT_FALSE(f.check(F_DIMENSION)) << "no dimension is visible";
    EXPECT_TRUE(f.toggle(F_OTHERS, t.s));
    EXPECT_EQ(t.bits(), std::vector<bool>(5, false));
    // An empty category changes nothing and asks for no hint.
    EXPECT_FALSE(f.toggle(F_GDNT, t.s));
    EXPECT_FALSE(f.applyCategory(F_OTHERS, true, FilterSchemas{nullptr, t.s.pmi, nullptr, nullptr}));
}

TEST(AnnotationFilter, BoxesFollowTheVisibilitySetElsewhere)
{
    // Three reference planes (two visible), two dimensions (one visible), no notes.
    Schemas t({15, 15, 15, 3, 3});
    t.bits() = {true, true, false, true, false};
    AnnotationFilter f;
    f.onHint(bvx::HINT_DOCUMENT_DISPLAYED, t.s);
    f.setAllChecks(true);
    f.onHint(bvx::HINT_11, t.s);
    EXPECT_FALSE(f.check(F_REF_ENTITIES)) << "checked only once every reference entity is visible";
    EXPECT_TRUE(f.check(F_DIMENSION)) << "a dimension is still visible";
    EXPECT_FALSE(f.check(F_NOTE)) << "an empty category is unchecked";
    t.bits() = {true, true, true, false, false};
    f.onHint(bvx::HINT_11, t.s);
    EXPECT_TRUE(f.check(F_REF_ENTITIES));
    EXPECT_FALSE(f.check(F_DIMENSION));
    // Without a runtime schema the checks stay.
    f.syncAllChecks(nullptr);
    EXPECT_TRUE(f.check(F_REF_ENTITIES));
}

TEST(AnnotationFilter, HintsResetRefillAndHideReferenceEntitiesAfterAPick)
{
    Schemas t({15, 3});
    AnnotationFilter f;
    f.setAllChecks(true);
    EXPECT_TRUE(f.onHint(bvx::HINT_DOCUMENT_DISPLAYED, t.s).close);
    EXPECT_FALSE(f.check(F_DIMENSION));
    EXPECT_EQ(f.keys(F_REF_ENTITIES), std::vector<int>{0});
    // Hint 14 appends (a key may then be listed twice); hint 5 empties every list.
    f.onHint(bvx::HINT_PMI_FROM_MARKUP, t.s);
    EXPECT_EQ(f.keys(F_DIMENSION), (std::vector<int>{1, 1}));
    // Hint 9 while the sectioning tool waits for a picked plane: nothing before a pick.
    t.bits() = {true, true};
    f.setCheck(F_REF_ENTITIES, true);
    t.s.clipping->fifthFlag = true;
    EXPECT_FALSE(f.onHint(bvx::HINT_VISIBILITY_CHANGED, t.s).sendHint11);
    EXPECT_TRUE(t.s.clipping->fifthFlag);
    t.s.runtime->selection.meshRows.insert(0);
    EXPECT_TRUE(f.onHint(bvx::HINT_VISIBILITY_CHANGED, t.s).sendHint11);
    EXPECT_EQ(t.bits(), (std::vector<bool>{false, true}));
    EXPECT_FALSE(f.check(F_REF_ENTITIES));
    EXPECT_FALSE(t.s.clipping->fifthFlag);
    EXPECT_TRUE(f.onHint(bvx::HINT_BEFORE_OPEN, t.s).close);
    for (int c = 0; c < F_COUNT; ++c)
        EXPECT_TRUE(f.keys(c).empty()) << c;
}

} // namespace
