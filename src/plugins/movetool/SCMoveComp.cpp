#include "SCMoveComp.h"

#include "data/SCInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/ResourceLoader.h"
#include "plugins/assemblycommon/ModelKind.h"
#include "plugins/assemblycommon/RuntimeMatrixWriter.h"
#include "rendermodel/Triad.h"

namespace bvxmc {

std::wstring text(unsigned int id) { return bvxsgutils::ResourceLoader::getString(kModuleFile, id); }

SCMoveComp::SCMoveComp() : bvxsg::Schema(TYPE), colour(1.0f, 1.0f, 0.0f, 1.0f) {}

SCMoveComp::~SCMoveComp() { cleanup(); }

void SCMoveComp::cleanup()
{
    homeTransforms.clear();
    movedNodes.clear();
    movingNodes.clear();
    meshRows.clear();
    polylineRows.clear();
    textRows.clear();
    externalParts = false;
    active = false;
    current = -1;
    savedHandles.clear();
}

namespace {

bool copyTransforms(const bvxsg::Container<int, bvxsg::Transform>& from, SCMoveComp& move)
{
    if (from.empty())
        return false;
    move.homeTransforms.resizeToFitKey(from.lastKey(), bvxsg::Transform());
    for (int k = 0; k < from.size(); ++k)
        move.homeTransforms.setValue(k, from.getValue(k));
    return true;
}

} // namespace

void recordHomeState(const DocumentPtr& document)
{
    const auto move = schema<SCMoveComp>(document);
    if (!move)
        return;
    const auto scene = schema<bvxsg::SCScene>(document);
    const auto res = schema<bvxsg::SCSceneRes>(document);
    const auto topo = schema<bvxsg::SCSceneTopo>(document);
    const auto rt = schema<bvxsg::SCSceneRT>(document);
    if (!(scene && copyTransforms(scene->transforms, *move)) && res)
        copyTransforms(res->transforms, *move);
    if (rt) {
        const int nodes = topo ? topo->nodeTree.size() : 0;
        bvxasm::collectRows(rt->mesh, nodes, move->meshRows);
        bvxasm::collectRows(rt->polyline, nodes, move->polylineRows);
        bvxasm::collectRows(rt->text, nodes, move->textRows);
    }
}

bool isMoveAllowed(const DocumentPtr& document)
{
    if (!document)
        return false;
    const auto move = schema<SCMoveComp>(document);
    if (move && move->externalParts)
        return true;
    const auto info = schema<bvxsg::SCInfo>(document);
    return info && bvxasm::isAssembly(*info);
}

bool MoveTriadValidator::isValid() const
{
    if (!m_document)
        return false;
    const auto rt = schema<bvxsg::SCSceneRT>(m_document);
    const auto info = schema<bvxsg::SCInfo>(m_document);
    const auto triads = schema<bvxgl::SCTriad>(m_document);
    const auto move = schema<SCMoveComp>(m_document);
    if (!move || !move->active || !rt || !info)
        return false;
    const auto& nodes = rt->selection.nodes;
    if (nodes.empty())
        return false;
    const int first = nodes.getValue(0);
    const auto& visible = rt->visibility.nodeVisible;
    if (first < 0 || size_t(first) >= visible.size() || !visible[size_t(first)])
        return false;
    if (info->rootNode == move->current)
        return false;
    return triads && triads->triad && (triads->triad->displayFlags & bvxgl::Triad::SHOWN) != 0;
}

} // namespace bvxmc
