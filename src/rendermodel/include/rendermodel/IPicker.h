// Something that draws its pickable parts under pick names and reacts to pick results.
#pragma once

#include "rendermodel/rendermodel_export.h"

#include <memory>

namespace bvxsg { class IPairVisitor; }

namespace bvxgl {

class FilterResult;
class NamesInitializer;

class RENDERMODEL_API IPicker
{
public:
    IPicker();
    IPicker(const IPicker&);
    IPicker& operator=(const IPicker&);
    virtual ~IPicker();

    // Draws each pickable part between visitor->pre(name) and visitor->post(name), with a fresh
    // name from names->get() for every part.
    virtual void pick(std::shared_ptr<NamesInitializer> names,
                      std::shared_ptr<bvxsg::IPairVisitor> visitor) = 0;
    // Reacts to the filtered result of a pick.
    virtual void choose(const FilterResult& result) const = 0;
};

} // namespace bvxgl
