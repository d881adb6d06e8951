// The lists a model's records live in (pointers into a deque stay valid as it grows).
#pragma once

#include "bvxcad/kit.h"

#include <deque>

namespace bvxcad::engine {

struct Records {
    std::deque<Occurrence> occurrences;
    std::deque<PartDefinition> parts;
    std::deque<RepItem> items;
    std::deque<Markup> markups;
    std::deque<Annotation> annotations;
    std::deque<ModelView> views;
};

} // namespace bvxcad::engine
