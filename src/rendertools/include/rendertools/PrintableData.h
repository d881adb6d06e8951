// Hides every polyline and text row for a print pass and puts the previous predicates back.
#pragma once

#include "rendertools/rendertools_export.h"

#include "data/IPairFunctor.h"
#include "data/PairFunctorHelper.h"

#include <memory>

namespace bvxsg {
class SCSceneRT;
}

namespace bvxglutils {

// Refuses every row.
class RENDERTOOLS_API PolylinePairHider : public bvxsg::IPairFunctor
{
public:
    explicit PolylinePairHider(const std::shared_ptr<bvxsg::SCSceneRT>& rt);
    PolylinePairHider(const PolylinePairHider&);
    PolylinePairHider& operator=(const PolylinePairHider&);
    ~PolylinePairHider() override;

    bool apply(const int& key) const override;

private:
    std::shared_ptr<bvxsg::SCSceneRT> m_rt;
};

// set() before printing, reset() after it.
class RENDERTOOLS_API PrintableData
{
public:
    explicit PrintableData(std::shared_ptr<bvxsg::SCSceneRT> rt);
    PrintableData(const PrintableData&);
    PrintableData& operator=(const PrintableData&);
    ~PrintableData();

    void set();
    void reset();

private:
    std::shared_ptr<bvxsg::SCSceneRT> m_rt;
    bvxsg::PairFunctorHelper m_polylines;
    bvxsg::PairFunctorHelper m_texts;
    std::shared_ptr<PolylinePairHider> m_hider;
};

} // namespace bvxglutils
