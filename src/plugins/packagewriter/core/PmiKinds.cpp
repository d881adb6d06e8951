/*
 * Compares the type number with a closed range, so 12 and 17 still pass.
 */
#include "plugins/packagewriter/core/PmiKinds.h"

#include "data/PMI.h"

namespace bvxpkg {

bool exportsGeometry(const std::shared_ptr<bvxsg::PMI>& pmi)
{
    if (!pmi)
        return false;
    const int kind = static_cast<int>(pmi->type());
    return kind < 13 || kind > 16;
}

} // namespace bvxpkg
