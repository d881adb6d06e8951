// What a pick filter extracted from the nearest hit: keys of picked pairs by kind, and the
// whole pick names of overlay objects.
#pragma once

#include "rendermodel/rendermodel_export.h"

#include <vector>

namespace bvxgl {

class RENDERMODEL_API FilterResult
{
public:
    FilterResult();
    FilterResult(const FilterResult&);
    FilterResult& operator=(const FilterResult&);
    ~FilterResult();

    // Empties all five lists; their capacity is kept.
    void clear();

    std::vector<int> meshes;     // mesh pair keys (pick entity type 4)
    std::vector<int> polylines;  // polyline pair keys (type 3)
    std::vector<int> vertices;   // vertex pair keys (type 2)
    std::vector<int> texts;      // text pair keys (type 5)
    std::vector<int> objects;    // whole pick names of type 1 (overlay objects)
};

} // namespace bvxgl
