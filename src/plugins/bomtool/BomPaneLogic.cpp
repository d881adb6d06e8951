#include "BomPaneLogic.h"

#include "bommodel/SCBom.h"
#include "data/NULLDeleter.h"
#include "data/SCAnalytics.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "framework/HintCodes.h"
#include "framework/IApplication.h"
#include "framework/IDocument.h"
#include "framework/IFrame.h"
#include "framework/IHint.h"
#include "framework/IUpdater.h"
#include "framework/SCApplication.h"
#include "framework/SchemaOf.h"
#include "framework/ui/Hint.h"

#include <memory>

namespace bvxbom {

IBomPaneView::~IBomPaneView() = default;

const std::vector<int>& levelChoices()
{
    static const std::vector<int> choices{bvxsg::TOP, bvxsg::PART, bvxsg::ASSMB, bvxsg::PRODUCTSTRUCT};
    return choices;
}

BomPaneLogic::BomPaneLogic(IBomPaneView& view) : m_view(view) {}

bvx::IUpdater* BomPaneLogic::updater() const
{
    if (m_hintUpdater)
        return m_hintUpdater;
    if (auto* own = dynamic_cast<bvx::IUpdater*>(m_document))
        return own;   // the program's document is its views' updater
    auto app = bvx::schema<bvx::SCApplication>(m_document);
    return app && app->application ? app->application->getUpdater().get() : nullptr;
}

void BomPaneLogic::rebuild()
{
    m_table.clear();
    m_table.fill(m_document);
    const int row = m_table.markSelection(m_document);
    m_view.enableSave(m_table.entryCount() > 0 && !ExportGate::busy());
    m_view.setTableHeight(BomTable::groupHeight(m_table.entryCount()));
    m_view.showTable(m_table, row);
}

void BomPaneLogic::mark()
{
    const int row = m_table.markSelection(m_document);
    m_view.showTable(m_table, row);
}

void BomPaneLogic::onHint(bvx::IHint* hint)
{
    if (!hint)
        return;
    std::shared_ptr<bvx::IDocument> hinted = hint->getDocument();
    if (hinted)
        m_document = hinted.get();
    switch (hint->getType()) {
    case bvx::HINT_DOCUMENT_DISPLAYED:
    case bvx::HINT_DISPLAY_STAGE_2: {
        if (auto frame = hint->getFrame())
            m_hintUpdater = frame->getUpdater().get();
        m_table.clear();
        m_view.showTable(m_table, -1);
        if (!m_document || (hinted && hinted->getSchema(bvxsg::SID_SCENE_2D)))
            return;   // a drawing has no bill of materials
        auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
        auto bom = bvx::schema<bvxsg::SCBom>(m_document);
        if (bom) {
            bom->cleanup();
        } else {
            bom = std::make_shared<bvxsg::SCBom>(topo);
            m_document->setSchema(bvxsg::SCBom::BOM, bom);
        }
        // A new model is listed at the level still chosen; the first one at part level.
        if (hint->getType() == bvx::HINT_DOCUMENT_DISPLAYED) {
            const int chosen = m_view.chosenStrategy();
            if (chosen < 0) {
                m_view.chooseStrategy(bvxsg::PART);
            } else {
                auto guard = bom->lock();
                bom->strategy = chosen;
            }
        }
        rebuild();
        break;
    }
    case bvx::HINT_VISIBILITY_CHANGED:
        if (m_document)
            mark();
        break;
    case bvx::HINT_BOM:
        if (m_document && m_document->getSchema(bvxsg::SCBom::BOM) && !m_document->getSchema(bvxsg::SID_SCENE_2D))
            rebuild();
        break;
    default: break;
    }
}

void BomPaneLogic::applyStrategy(int strategy)
{
    if (!m_document)
        return;
    auto bom = bvx::schema<bvxsg::SCBom>(m_document);
    if (!bom)
        return;
    {
        auto guard = bom->lock();
        bom->strategy = strategy;
    }
    if (bvx::IUpdater* u = updater()) {
        bvxui::Hint hint(bvx::HINT_BOM, bvxsg::borrowed(*m_document));
        u->update(&hint);
    }
}

void BomPaneLogic::clickRow(int row)
{
    if (m_table.entryCount() == 0)
        return;
    m_table.clickRow(m_document, updater(), row);
}

void BomPaneLogic::save(bool pdf)
{
    if (ExportGate::busy())
        return;
    SaveRequest request;
    if (!prepareSave(m_document, pdf, request))
        return;
    auto appSchema = bvx::schema<bvx::SCApplication>(m_document);
    const std::wstring chosen = m_view.askSavePath(request);
    if (chosen.empty() || !appSchema || !appSchema->application)
        return;
    // Off from the start: an export may end before the hand-over returns.
    m_view.enableSave(false);
    if (!startExport(appSchema->application, withExtension(chosen, request.extension), pdf))
        exportEnded();
}

void BomPaneLogic::activated()
{
    if (!m_document)
        return;
    if (auto analytics = bvx::schema<bvxsg::SCAnalytics>(m_document))
        analytics->addEvent(L"bomtab");
}

void BomPaneLogic::exportEnded()
{
    m_view.enableSave(m_table.entryCount() > 0 && !ExportGate::busy());
}

} // namespace bvxbom
