#pragma once
// Turns a selection into the runtime rows that are drawn apart (bit 0x10 of their flag
// bytes), and merges them back.
#include <memory>

#include "datatools/datatools_export.h"

namespace bvxsg {
class Hierarchy;
class SCPmi;
class SCSceneRT;
}

namespace bvxsgutils {

class DATATOOLS_API SelectionUtils
{
public:
    // What a selection expands to.
    enum Mask : unsigned char {
        NODES = 0x01,
        PMIS = 0x02,
        FACES = 0x04,
        EDGES = 0x08,
        CURVES = 0x10,
        SURFACES = 0x20
    };

    // From the selected entities: clears every separation, then separates the rows of the
    // selected nodes (with the nodes below them when withChildren is set), PMI, faces, edges,
    // curves and surfaces that the mask names, and appends those rows to the selected-row
    // lists.
    static void seperate(const bvxsg::Hierarchy& tree, const std::shared_ptr<bvxsg::SCPmi>& pmi,
                         std::shared_ptr<bvxsg::SCSceneRT>& runtime, const unsigned char& mask,
                         bool withChildren);
    // From the selected rows: derives the entities of the picked rows and separates every row
    // that belongs to them.
    static void seperate(const std::shared_ptr<bvxsg::SCPmi>& pmi,
                         std::shared_ptr<bvxsg::SCSceneRT>& runtime, const unsigned char& mask);
    // Clears the separated bit of every mesh, polyline and text row.
    static void merge(std::shared_ptr<bvxsg::SCSceneRT>& runtime);
};

} // namespace bvxsgutils
