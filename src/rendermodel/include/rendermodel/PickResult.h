// One hit of a pick: its depth range and the pick names drawn there.
#pragma once

#include "rendermodel/rendermodel_export.h"

#include <vector>

namespace bvxgl {

class RENDERMODEL_API PickResult
{
public:
    PickResult();
    // names: outermost first, as the selection buffer lists them.
    PickResult(const float& zMin, const float& zMax, const std::vector<unsigned int>& names);
    PickResult(const PickResult&);
    PickResult& operator=(const PickResult&);
    ~PickResult();

    const float& zMin() const { return m_zMin; }
    const float& zMax() const { return m_zMax; }
    const std::vector<unsigned int>& names() const { return m_names; }
    std::vector<unsigned int>::const_iterator begin() const { return m_names.begin(); }
    std::vector<unsigned int>::const_iterator end() const { return m_names.end(); }

private:
    float m_zMin;
    float m_zMax;
    std::vector<unsigned int> m_names;
};

} // namespace bvxgl
