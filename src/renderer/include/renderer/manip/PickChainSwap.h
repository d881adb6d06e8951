// Replaces the runtime scene's three pick chains (mesh, polyline, text) by a tool's own
// functors for the life of the guard; the saved chains come back however the scope is left.
#pragma once

#include "data/PairFunctorHelper.h"
#include "data/SCSceneRT.h"

#include <memory>

namespace bvxgl {
namespace manip {

class PickChainSwap
{
public:
    PickChainSwap(bvxsg::SCSceneRT& rt, const std::shared_ptr<bvxsg::IPairFunctor>& mesh,
                  const std::shared_ptr<bvxsg::IPairFunctor>& polyline, const std::shared_ptr<bvxsg::IPairFunctor>& text)
        : m_rt(rt)
    {
        for (int i = 0; i < 3; ++i) {
            chain(i).copyTo(m_saved[i]);
            chain(i).clear();
        }
        chain(0).push_front(mesh);
        chain(1).push_front(polyline);
        chain(2).push_front(text);
    }
    ~PickChainSwap()
    {
        for (int i = 0; i < 3; ++i) {
            chain(i).clear();
            chain(i).copyFrom(m_saved[i]);
        }
    }
    PickChainSwap(const PickChainSwap&) = delete;
    PickChainSwap& operator=(const PickChainSwap&) = delete;

private:
    bvxsg::PairFunctorHelper& chain(int i)
    {
        return i == 0 ? m_rt.visibility.filter1 : i == 1 ? m_rt.visibility.filter2 : m_rt.visibility.filter4;
    }

    bvxsg::SCSceneRT& m_rt;
    bvxsg::PairFunctorHelper m_saved[3];
};

} // namespace manip
} // namespace bvxgl
