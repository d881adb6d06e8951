// The five walkers of BOMUtils::createBOM, one per strategy. They keep references to the
// caller's handles and root key and live for one build only.
#pragma once

#include "bommodel/BOMUtils.h"

#include <memory>
#include <vector>

namespace bvxsg {
class SCBom;
class SCSceneTopo;
} // namespace bvxsg

namespace bvxsgutils {

// Shared by the walkers that merge instances: the merge step of one node, with a per-build
// note of the entry each instance group opened, so that a large group is not scanned once
// per member (the answer is the one a scan of the group gives).
class BOMMODEL_API BomMerger : public NodeTraverser
{
public:
    BomMerger(const std::shared_ptr<bvxsg::SCSceneTopo>& topology, std::shared_ptr<bvxsg::SCBom>& bom);

protected:
    void merge(int node);
    // The node places a part (the import noted the part's name for it).
    bool placesPart(int node) const;

    const std::shared_ptr<bvxsg::SCSceneTopo>& topology;
    std::shared_ptr<bvxsg::SCBom>& bom;

private:
    std::vector<int> m_groupEntry;   // node -> entry a member of its group opened in this build
};

// Parts and the leaves outside any part, merged by instance group; a root without children
// is itself an entry.
class BOMMODEL_API BomPART : public BomMerger
{
public:
    BomPART(const std::shared_ptr<bvxsg::SCSceneTopo>& topology, std::shared_ptr<bvxsg::SCBom>& bom);
    void pre(const int& key, const std::vector<int>& children) override;
    void post(const int& key, const std::vector<int>& children) override;

private:
    std::vector<int> m_openParts;   // entries of the parts on the walk's path, outermost first
};

// The root's children, merged by instance group.
class BOMMODEL_API BomTOP : public BomMerger
{
public:
    BomTOP(const std::shared_ptr<bvxsg::SCSceneTopo>& topology, std::shared_ptr<bvxsg::SCBom>& bom,
           const int& root);
    void pre(const int& key, const std::vector<int>& children) override;

private:
    const int& rootKey;
};

// Nodes with children below the root (sub-assemblies) other than parts, merged by instance
// group.
class BOMMODEL_API BomASSMB : public BomMerger
{
public:
    BomASSMB(const std::shared_ptr<bvxsg::SCSceneTopo>& topology, std::shared_ptr<bvxsg::SCBom>& bom,
             const int& root);
    void pre(const int& key, const std::vector<int>& children) override;

private:
    const int& rootKey;
};

// Every node below the root once, unmerged, in walk order (a node before its descendants).
class BOMMODEL_API BomPRODUCTSTRUCT : public NodeTraverser
{
public:
    BomPRODUCTSTRUCT(const std::shared_ptr<bvxsg::SCSceneTopo>& topology,
                     std::shared_ptr<bvxsg::SCBom>& bom, const int& root);
    void pre(const int& key, const std::vector<int>& children) override;

private:
    const std::shared_ptr<bvxsg::SCSceneTopo>& topology;
    std::shared_ptr<bvxsg::SCBom>& bom;
    std::vector<char> added;   // node key -> already listed
    const int& rootKey;
};

// Every node below the root, merged by instance group; a parent's children are taken
// together when the parent is visited.
class BOMMODEL_API BomALL : public BomMerger
{
public:
    BomALL(const std::shared_ptr<bvxsg::SCSceneTopo>& topology, std::shared_ptr<bvxsg::SCBom>& bom);
    void pre(const int& key, const std::vector<int>& children) override;
};

} // namespace bvxsgutils
