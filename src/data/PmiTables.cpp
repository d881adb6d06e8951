// PMI records and the PMI, view, animation and feature tables.
#include "data/PMI.h"
#include "data/PMIRecords.h"
#include "data/SCAnimation.h"
#include "data/SCFeatures.h"
#include "data/SCPmi.h"
#include "data/SCView.h"

#include "data/EntityType.h"
#include "data/IActionFunctor.h"
#include "data/Polyline.h"
#include "data/SchemaIds.h"
#include "data/SchemaResizer.h"
#include "data/internal/Growth.h"
#include "math/MatrixUtils.h"

#include <vector>

namespace bvxsg {

// ---- records -------------------------------------------------------------------------------

PMI::PMI(const PMIType& type) : m_type(type) {}
PMI::~PMI() = default;

Text3D::Text3D(const wchar_t* text) : PMI(PMI_TEXT3D), placement(bvxmath::MatrixUtils::createIdentity())
{
    setName(text);
}
Text3D::~Text3D() = default;
PMI::PMIType Text3D::type() const { return storedType(); }

Text3DLeader::Text3DLeader(const wchar_t* text)
    : PMI(PMI_TEXT3D_LEADER), label(std::make_shared<Text3D>(text))
{
    setName(text);
}
Text3DLeader::~Text3DLeader() = default;
PMI::PMIType Text3DLeader::type() const { return storedType(); }

Measure::Measure() : PMI(PMI_MEASURE), label(std::make_shared<Text3D>(L"Dimension")) {}
Measure::~Measure() = default;
PMI::PMIType Measure::type() const { return storedType(); }

View::View() : PMI(PMI_VIEW), up(0.0f, 1.0f, 0.0f) {}
View::~View() = default;
PMI::PMIType View::type() const { return storedType(); }

ViewSet::ViewSet() : PMI(PMI_VIEWSET) {}
ViewSet::~ViewSet() = default;
PMI::PMIType ViewSet::type() const { return storedType(); }

Section::Section() : PMI(PMI_SECTION), planeNormal(0.0f, 0.0f, 1.0f) {}
Section::~Section() = default;
PMI::PMIType Section::type() const { return storedType(); }

TessPMI::TessPMI(const PMIType& type) : PMI(type) {}
TessPMI::~TessPMI() = default;
PMI::PMIType TessPMI::type() const { return storedType(); }

// ---- SCPmi ---------------------------------------------------------------------------------

using internal::growLists;
using internal::lastKeyOf;

SCPmi::SCPmi() : Schema(SID_PMI) {}
SCPmi::SCPmi(const SCPmi&) = default;
SCPmi& SCPmi::operator=(const SCPmi&) = default;
SCPmi::~SCPmi() = default;

short SCPmi::type() const
{
    return typeId();
}

void SCPmi::resize(std::shared_ptr<SchemaResizer> resizer)
{
    SchemaResizer* r = resizer.get();
    int k = lastKeyOf(r, ET_NODE);
    if (k >= 0)
        growLists(k, {&nodePmis, &nodeViews, &nodePmiLists});
    k = lastKeyOf(r, ET_PMI);
    if (k >= 0) {
        pmiNode.resizeToFitKey(k, -1);
        growLists(k, {&pmiPolylines, &pmiEdges, &pmiFaces, &pmiLinks, &pmiMeshes, &pmiTexts});
    }
    k = lastKeyOf(r, ET_PMI_VIEW);
    if (k >= 0) {
        growLists(k, {&viewNodes, &viewPmis, &viewLists2});
        viewNode.resizeToFitKey(k, -1);
        viewSetKey.resizeToFitKey(k, -1);
    }
    resizer.reset();
}

void SCPmi::cleanup()
{
    pmis.clear();
    pmiInts1.clear();
    pmiInts2.clear();
    views.clear();
    viewSets.clear();
    sections.clear();
    boxes.clear();
    nodePmis.clear();
    nodeViews.clear();
    nodePmiLists.clear();
    pmiPolylines.clear();
    pmiBox.clear();
    pmiMeshes.clear();
    pmiNode.clear();
    pmiTexts.clear();
    viewSetViews.clear();
    ints1.clear();
    viewPmis.clear();
    viewNodes.clear();
    viewNode.clear();
    viewLists2.clear();
    viewSetKey.clear();
    pmiFaces.clear();
    pmiEdges.clear();
    pmiLinks.clear();
    attributes.clear();
    attributeLists.clear();
    ints2.clear();
    shared.reset();
    map1.clear();
    map2.clear();
}

// ---- SCView --------------------------------------------------------------------------------

namespace {

// A rotation from the first three components of its three columns.
bvxmath::Tuple<float, 16> rotation(float a0, float a1, float a2, float b0, float b1, float b2,
                                   float c0, float c1, float c2)
{
    return bvxmath::Tuple<float, 16>(a0, a1, a2, 0.0f, b0, b1, b2, 0.0f, c0, c1, c2, 0.0f,
                                     0.0f, 0.0f, 0.0f, 1.0f);
}

} // namespace

SCView::SCView() : Schema(SID_VIEW)
{
    viewMatrices.reserve(7);
    viewMatrices.insert(rotation(0.70710671f, 0.35355341f, -0.61237246f,
                                 -0.70710683f, 0.35355335f, -0.61237234f,
                                 0.0f, 0.86602539f, 0.5f));                    // isometric
    viewMatrices.insert(rotation(1, 0, 0, 0, 0, -1, 0, 1, 0));                 // front
    viewMatrices.insert(rotation(1, 0, 0, 0, 1, 0, 0, 0, 1));                  // top
    viewMatrices.insert(rotation(0, 0, 1, 1, 0, 0, 0, 1, 0));                  // right
    viewMatrices.insert(rotation(-1, 0, 0, 0, 0, 1, 0, 1, 0));                 // back
    viewMatrices.insert(rotation(-1, 0, 0, 0, 1, 0, 0, 0, -1));                // bottom
    viewMatrices.insert(rotation(0, 0, -1, -1, 0, 0, 0, 1, 0));                // left
}
SCView::SCView(const SCView&) = default;
SCView& SCView::operator=(const SCView&) = default;
SCView::~SCView() = default;

short SCView::type() const
{
    return typeId();
}

void SCView::cleanup()
{
    shared.reset();
}

// ---- SCAnimation, SCFeatures ---------------------------------------------------------------

SCAnimation::SCAnimation() : Schema(SID_ANIMATION) {}
SCAnimation::SCAnimation(const SCAnimation&) = default;
SCAnimation& SCAnimation::operator=(const SCAnimation&) = default;
SCAnimation::~SCAnimation() = default;

short SCAnimation::type() const
{
    return typeId();
}

SCFeatures::SCFeatures() : Schema(SID_FEATURES) {}
SCFeatures::SCFeatures(const SCFeatures&) = default;
SCFeatures& SCFeatures::operator=(const SCFeatures&) = default;
SCFeatures::~SCFeatures() = default;

short SCFeatures::type() const
{
    return typeId();
}

void SCFeatures::resize(std::shared_ptr<SchemaResizer> resizer)
{
    const int k = lastKeyOf(resizer.get(), ET_NODE);
    if (k >= 0)
        growLists(k, {&nodeHoles});
    resizer.reset();
}

} // namespace bvxsg
