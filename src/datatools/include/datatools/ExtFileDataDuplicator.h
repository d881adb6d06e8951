#pragma once
// Gives every further node that refers to an external file a copy of the subtree loaded under
// the file's first node. Copies share the source's geometry, PMI and attributes. The copies are
// counted first: a model that would pass the part limit (bvxsys::modelPartLimit) gets none.
#include "datatools/datatools_export.h"

#include "data/IActionFunctor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace bvxsg {
class SCAttributes;
class SCExtFile;
class SCPmi;
class SCSceneTopo;
}

namespace bvxsgutils {

class DATATOOLS_API ExtFileDataDuplicator : public bvxsg::IActionFunctor
{
public:
    ExtFileDataDuplicator(std::shared_ptr<bvxsg::SCSceneTopo> topology,
                          std::shared_ptr<bvxsg::SCExtFile> extFiles,
                          std::shared_ptr<bvxsg::SCAttributes> attributes,
                          std::shared_ptr<bvxsg::SCPmi> pmi);
    ExtFileDataDuplicator(const ExtFileDataDuplicator&);
    ExtFileDataDuplicator& operator=(const ExtFileDataDuplicator&);
    ~ExtFileDataDuplicator() override;

    // Copies the subtree of external file key under its second and later user nodes. False
    // when the file has no user node, no loaded subtree, or a single user, and when the copies
    // would take the model past the part limit (nothing is copied then; see message()).
    bool execute(const int& key) override;

    // Why the last execute copied nothing although there were users to fill; empty otherwise.
    const std::string& message() const { return m_message; }

private:
    // Walks the subtree of source as a copy is made of it, depth first in child order: visit
    // (source node, parent of its copy) answers the parent for the node's children, or -1 to
    // end the walk.
    void walk(int source, int parent, const std::function<int(int, int)>& visit) const;
    // Builds a copy of the subtree of source under parent, depth first in child order.
    void perform(const int& source, const int& parent);
    void performNode(const int& source, const int& copy);
    void performPMI(const int& source, const int& copy);
    void updateNode(const int& source, const int& copy);

    std::shared_ptr<bvxsg::SCSceneTopo> m_topology;
    std::shared_ptr<bvxsg::SCExtFile> m_extFiles;
    std::shared_ptr<bvxsg::SCAttributes> m_attributes;
    std::shared_ptr<bvxsg::SCPmi> m_pmi;
    std::string m_message;
};

} // namespace bvxsgutils
