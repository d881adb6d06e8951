#include "NoteMarkupBuilder.h"

#include "MarkupGeometry.h"
#include "NoteLayout.h"
#include "framework/SchemaOf.h"

#include "renderer/manip/ScreenRay.h"
#include "renderer/measure/MarkupPmi.h"
#include "renderer/measure/NodeFinder.h"

#include "data/Mesh.h"
#include "data/Polyline.h"
#include "datatools/BBoxUtils.h"
#include "framework/IApplication.h"
#include "math/RayUtils.h"
#include "math/TupleEqualTo.h"
#include "rendermodel/Camera.h"
#include "rendermodel/IRenderContext.h"
#include "rendermodel/IRendererFactory.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/MeasureUtils.h"
#include "rendertools/VecOps.h"

#include <cmath>

namespace bvxmarkup {

using namespace bvxglutils::vec;

float markupSize(const std::shared_ptr<bvx::IDocument>& document)
{
    auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    float z = renderer && renderer->camera ? renderer->camera->zoomFactor() : 1.0f;
    if (static_cast<double>(z) - 1.0 > 0.001)
        z = 1.0f;
    return modelRadius(document) / 25.0f * z;
}

NoteMarkupBuilder::NoteMarkupBuilder(std::shared_ptr<bvx::IApplication> application,
                                     std::shared_ptr<bvxgl::IRendererFactory> factory,
                                     std::shared_ptr<bvx::IDocument> document, std::shared_ptr<bvx::IUpdater> updater,
                                     std::shared_ptr<bvxgl::Font> font, MarkupPtr markup, const Vec3& anchor, int mode,
                                     std::shared_ptr<INoteDialog> dialog)
    : m_application(std::move(application)), m_factory(std::move(factory)), m_document(std::move(document)),
      m_updater(std::move(updater)), m_font(std::move(font)), m_markup(std::move(markup)), m_anchor(anchor),
      m_mode(mode), m_dialog(std::move(dialog))
{
}

void NoteMarkupBuilder::build(int x, int y, bool preview, bool leader)
{
    auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    auto markup = bvx::schema<bvxgl::SCMarkup>(m_document);
    if (!renderer || !renderer->camera || !markup || !m_markup)
        return;
    const float s = m_size > 0.0f ? m_size : markupSize(m_document);
    const float h = 0.8f * s;
    bvxmath::Ray ray(Vec3(), Vec3(0, 0, -1));
    if (!bvxgl::manip::screenRay(renderer->camera, x, y, ray))
        return;
    Vec3 t;
    float along = 0.0f;
    if (!bvxmath::RayUtils::intersection(ray, m_markup->plane, t, along))
        return;
    const bool withLeader = m_mode == 1 || leader;
    // A free note stands at its own point: no leader direction, the text runs screen-right.
    const Vec3 d = t - m_anchor;
    const Vec3 e = withLeader && length(d) > 0.0f ? normalized(d) : Vec3();
    Vec3 n(m_markup->plane[0], m_markup->plane[1], m_markup->plane[2]);
    if (bvxmath::TupleEqualTo<float, 3>(0.001f)(e, n))
        n = ray.direction();

    bvxgl::NodeFinder::createNodeAssociation(m_document, m_markup);

    std::wstring text, name;
    if (!preview && m_mode != -1) {
        float height = 0.0f;
        Plane colour;
        NewNoteTextPrompt prompt(m_document, m_dialog);
        if (!prompt.run(m_application ? m_application->getView() : nullptr, x, y, name, text, height, colour))
            return;
        int index = -1;
        findOrAddColour(m_document, colour, index);
        fields::colourIndex(*m_markup) = index;
        fields::textSize(*m_markup) = height;
        if (index >= 0)
            fields::colourHierarchy(*markup).addChild(index, static_cast<int>(fields::markupList(*markup).size()));
    } else {
        text = noteText(*m_markup);
    }

    const float w = static_cast<float>(text.size()) * h;
    Matrix orientation;
    computeNoteFrame(orientation, m_document, e, n);

    auto& line = *m_markup->m_polyline;
    if (withLeader) {
        line.starts.push_back(static_cast<int>(line.points.size()));
        line.points.push_back(m_anchor);
        line.points.push_back(t);
        line.starts.push_back(static_cast<int>(line.points.size()));
    }
    if (m_markup->m_texts.empty())
        createNoteLines(m_document, m_markup, text, t, orientation, w, h);
    else
        placeNoteLines(m_document, m_markup, orientation, t, w, h);

    if (preview) {
        if (withLeader) {
            bvxglutils::MeasureUtils::generateArrowHead(m_anchor, t, n, m_markup->m_mesh, s, false);
            fields::previewPolyline(*markup) = m_factory ? m_factory->createPolylineRenderer(m_markup->m_polyline) : nullptr;
            fields::previewMesh(*markup) = m_factory ? m_factory->createMeshRenderer(m_markup->m_mesh) : nullptr;
        }
        if (!m_markup->m_texts.empty() && m_factory) {
            bvxgl::DCHandle dc = renderer->renderContext ? renderer->renderContext->currentDC() : nullptr;
            fields::previewText(*markup) = m_factory->createTextRenderer(dc, m_font, m_markup->m_texts.front());
        }
        return;
    }
    auto& picked = fields::pickedEntities(*markup);
    if (withLeader) {
        bvxglutils::MeasureUtils::generateArrowHead(m_anchor, t, n, m_markup->m_mesh, s, false);
        m_markup->points.push_back(m_anchor);
        m_markup->points.push_back(t);
        // Without a pick nothing can be attached: the leader is only re-shaped.
        if (!picked.empty() && kindOf(picked.getValue(0)) != PICK_NAMED) {
            const Pick first = picked.getValue(0);
            fields::markupList(*markup).push_back(m_markup);
            createAttachedNotePmi(first, name);
        }
    } else if (m_mode == 0) {
        fields::markupList(*markup).push_back(m_markup);
        createNotePmi(name);
    }
    fields::previewPolyline(*markup).reset();
    fields::previewMesh(*markup).reset();
    fields::previewText(*markup).reset();
}

void NoteMarkupBuilder::createAttachedNotePmi(const Pick& pick, const std::wstring& name)
{
    bvxgl::fileMarkupPmi(m_document, m_factory, m_updater, bvxsg::PMI::PMI_TEXT3D, name, pick,
                         markupText(136, L"View_"));
}

void NoteMarkupBuilder::createNotePmi(const std::wstring& name)
{
    createAttachedNotePmi(makePick(0, -1), name);
}

} // namespace bvxmarkup
