#include "renderer/manip/IMarkupManipulator.h"
#include "rendermodel/Orders.h"

#include <utility>

namespace bvxgl {

IMarkupManipulator::IMarkupManipulator(std::shared_ptr<Cursor> cursors) : IManipulator(std::move(cursors)) {}
IMarkupManipulator::IMarkupManipulator(const IMarkupManipulator&) = default;
IMarkupManipulator& IMarkupManipulator::operator=(const IMarkupManipulator&) = default;
IMarkupManipulator::~IMarkupManipulator() = default;

short IMarkupManipulator::order() { return order::kMarkupEdit; }

} // namespace bvxgl
