#include "renderer/measure/IMeasureManipulator.h"

#include "framework/IDocument.h"
#include "framework/IUpdater.h"
#include "rendermodel/Cursor.h"
#include "rendermodel/Orders.h"

namespace bvxgl {

IMeasureManipulator::IMeasureManipulator(std::shared_ptr<bvx::IDocument> document,
                                         std::shared_ptr<Cursor> cursors,
                                         std::shared_ptr<bvx::IUpdater> updater)
    : IManipulator(std::move(cursors)), m_document(std::move(document)),
      m_updater(std::move(updater)), m_lastX(0), m_lastY(0), m_filter(0), m_mode(0),
      m_moved(false)
{
}

IMeasureManipulator::IMeasureManipulator(const IMeasureManipulator&) = default;
IMeasureManipulator& IMeasureManipulator::operator=(const IMeasureManipulator&) = default;

IMeasureManipulator::~IMeasureManipulator()
{
    // The document goes before the updater, as the tools were built.
    m_document.reset();
    m_updater.reset();
}

void IMeasureManipulator::init()
{
    IManipulator::init();
    m_filter = 0;
    m_mode = 0;
}

short IMeasureManipulator::order() { return order::kMeasure; }

void IMeasureManipulator::setUpdater(std::shared_ptr<bvx::IUpdater> updater)
{
    m_updater = std::move(updater);
}

} // namespace bvxgl
