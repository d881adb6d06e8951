#include "datatools/BBoxUpdater.h"

#include "data/Container.h"
#include "datatools/BBoxUtils.h"
#include "datatools/KeyLookup.h"

namespace bvxsgutils {

BBoxUpdater::BBoxUpdater(bvxsg::Container<int, bvxsg::BBox>& boxes,
                         bvxsg::Container<int, int>& nodeBox)
    : m_boxes(boxes), m_nodeBox(nodeBox)
{
}

BBoxUpdater::BBoxUpdater(const BBoxUpdater& other) = default;

BBoxUpdater::~BBoxUpdater() = default;

bool BBoxUpdater::useWorldTransf()
{
    return false;
}

bvxsg::BBox BBoxUpdater::ownBox(int key) const
{
    const int s = m_nodeBox.getValue(key);
    return keys::inside(m_boxes, s) ? m_boxes.getValue(s) : bvxsg::BBox();
}

void BBoxUpdater::pre(const int& key, const bvxmath::Tuple<float, 16>&)
{
    if (keys::inside(m_nodeBox, key))
        m_stack.push_back(ownBox(key));
}

void BBoxUpdater::post(const int& key, const bvxmath::Tuple<float, 16>& matrix)
{
    if (!keys::inside(m_nodeBox, key) || m_stack.empty())
        return;
    const bvxsg::BBox own = ownBox(key);
    bvxsg::BBox e = m_stack.back();
    m_stack.pop_back();

    auto uniteIntoParent = [this](const bvxsg::BBox& box) {
        if (m_stack.empty())
            return;
        bvxsg::BBox& parent = m_stack.back();
        parent = parent.valid ? BBoxUtils::expand(parent, box) : box;
    };

    if (e.valid) {
        // e started as the node's own box, so once transformed it already holds that box in the
        // parent's coordinates; the untransformed own box is not added again (it lies in the
        // node's own coordinates and would grow the parent's box wherever the node is moved).
        BBoxUtils::transform(matrix, e);
        if (!own.valid) {
            const int s = m_nodeBox.getValue(key);
            if (keys::inside(m_boxes, s))
                m_boxes.setValue(s, e);
        }
        uniteIntoParent(e);
    } else if (own.valid) {
        uniteIntoParent(own);
    }
}

} // namespace bvxsgutils
