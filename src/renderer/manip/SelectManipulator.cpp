#include "renderer/manip/SelectManipulator.h"

#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "renderer/manip/PickingHelper.h"
#include "renderer/manip/SelectionRenderers.h"

#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "datatools/PairVisibility.h"
#include "framework/IUpdater.h"
#include "framework/ui/Frame.h"
#include "framework/ui/Hint.h"
#include "rendermodel/Orders.h"
#include "rendermodel/SCRenderer.h"

#include <utility>

namespace bvxgl {

namespace {
constexpr short kHintSelection = 9;
constexpr int kClickAperture = 2;
} // namespace

SelectManipulator::SelectManipulator(std::shared_ptr<bvx::IDocument> document,
                                     std::shared_ptr<bvx::IUpdater> updater, std::shared_ptr<IFilter> filter,
                                     std::shared_ptr<ISelector> selector)
    : IManipulator(std::shared_ptr<Cursor>()), m_document(std::move(document)), m_updater(std::move(updater)),
      m_filter(std::move(filter)), m_selector(std::move(selector)), m_moved(false)
{
    m_frame = std::make_shared<bvxui::Frame>(nullptr, m_document, m_updater);
}
SelectManipulator::SelectManipulator(const SelectManipulator&) = default;
SelectManipulator& SelectManipulator::operator=(const SelectManipulator&) = default;

SelectManipulator::~SelectManipulator()
{
    if (const auto r = bvx::schema<SCRenderer>(m_document)) {
        r->preRenderers.remove(m_pre);
        r->postRenderers.remove(m_post);
    }
}

short SelectManipulator::order() { return order::kSelect; }
bool SelectManipulator::setCursor() { return false; }
FrameStatus SelectManipulator::mouseWheel(unsigned int, int) { return NOT_CONSUMED; }
FrameStatus SelectManipulator::keyDown(FrameStatus, unsigned int, unsigned int, unsigned int) { return NOT_CONSUMED; }
FrameStatus SelectManipulator::keyUp(FrameStatus, unsigned int, unsigned int, unsigned int) { return NOT_CONSUMED; }

void SelectManipulator::customize(std::shared_ptr<IFilter> filter, std::shared_ptr<ISelector> selector)
{
    m_filter = std::move(filter);
    m_selector = std::move(selector);
}

FrameStatus SelectManipulator::mouseButtonDown(FrameStatus status, unsigned int keyFlags, MouseButton button,
                                               int x, int y)
{
    m_moved = false;
    return IManipulator::mouseButtonDown(status, keyFlags, button, x, y);
}

FrameStatus SelectManipulator::mouseMotion(unsigned int keyFlags, int x, int y)
{
    IManipulator::mouseMotion(keyFlags, x, y);
    m_moved = true;
    return NOT_CONSUMED;
}

void SelectManipulator::init()
{
    IManipulator::init();
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    m_polylinePick = std::make_shared<bvxsgutils::PolylinePickVisibility>(pmi, rt);
    m_vertexPick = std::make_shared<bvxsgutils::VertexPickVisibility>(pmi, rt);
    m_meshPick = std::make_shared<bvxsgutils::MeshPickVisibility>(pmi, rt);
    m_textPick = std::make_shared<bvxsgutils::TextPickVisibility>(pmi, rt);
    m_wireframePick = std::make_shared<bvxsgutils::WireframeMeshPickVisibility>(pmi, rt);
    m_moved = false;
    if (!m_pre)
        m_pre = std::make_shared<PreSelectionRenderer>(m_document);
    if (!m_post)
        m_post = std::make_shared<PostSelectionRenderer>(m_document);
    m_pre->setFunctor(std::make_shared<bvxsgutils::MeshPairVisibility>(pmi, rt),
                      std::make_shared<bvxsgutils::PolylinePairVisibility>(pmi, rt, topo),
                      std::make_shared<bvxsgutils::TextPairVisibility>(pmi, rt));
    m_post->setFunctor(std::make_shared<bvxsgutils::MeshPairVisibility>(pmi, rt),
                       std::make_shared<bvxsgutils::PolylinePairVisibility>(pmi, rt, topo),
                       std::make_shared<bvxsgutils::TextPairVisibility>(pmi, rt));
    if (const auto r = bvx::schema<SCRenderer>(m_document)) {
        r->preRenderers.insert(m_pre);
        r->postRenderers.insert(m_post);
    }
}

FrameStatus SelectManipulator::mouseButtonUp(FrameStatus status, unsigned int keyFlags, MouseButton button, int x,
                                             int y)
{
    FrameStatus s = IManipulator::mouseButtonUp(status, keyFlags, button, x, y);
    if (s == CONSUMED) {
        m_moved = false;
        return CONSUMED;
    }
    if (button == BUTTON_LEFT && !m_moved) {
        const auto r = bvx::schema<SCRenderer>(m_document);
        const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
        if (r && rt) {
            // Pickability replaces visibility for the duration of the pick.
            auto& v = rt->visibility;
            const bvxsg::PairFunctorHelper saved[4] = {v.filter1, v.filter2, v.filter3, v.filter4};
            v.filter1.clear();
            v.filter2.clear();
            v.filter3.clear();
            v.filter4.clear();
            if (r->renderMode == WIREFRAME)
                v.filter1.push_front(m_wireframePick);
            else
                v.filter1.push_front(m_meshPick);
            v.filter2.push_front(m_polylinePick);
            v.filter3.push_front(m_vertexPick);
            v.filter4.push_front(m_textPick);
            PickingHelper::pick(r->pickCanvas, m_filter, m_selector, keyFlags, x, y, kClickAperture);
            v.filter1 = saved[0];
            v.filter2 = saved[1];
            v.filter3 = saved[2];
            v.filter4 = saved[3];
            if (m_frame->getDocument() && m_frame->getUpdater()) {
                bvxui::Hint hint(kHintSelection, m_frame);
                m_frame->getUpdater()->update(&hint);
            }
            s = CONSUMED;
        }
    }
    setPressedButton(-1);
    m_moved = false;
    return s;
}

} // namespace bvxgl
