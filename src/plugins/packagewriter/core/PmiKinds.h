// Which PMI records the package carries as geometry.
#pragma once

#include <memory>

namespace bvxsg {
class PMI;
} // namespace bvxsg

namespace bvxpkg {

// False for a missing record and for the kinds 13 to 16, which the package leaves out.
bool exportsGeometry(const std::shared_ptr<bvxsg::PMI>& pmi);

} // namespace bvxpkg
