// The bill of materials of a document (type id 17675): a list of entries, each a name and the
// node keys it stands for (the quantity is the length of that list), built by BOMUtils.
#pragma once

#include "bommodel/bommodel_export.h"
#include "data/Container.h"
#include "data/Schema.h"
#include "data/SchemaIds.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace bvxsgutils {
class BOMUtils;
}

namespace bvxsg {

class SCSceneTopo;

// Which nodes become entries and whether instances of one part merge into one entry.
enum BomStrategy { PART = 0, TOP = 1, ASSMB = 2, PRODUCTSTRUCT = 3, ALL = 4 };

// The UI thread rebuilds the list while an exporter on the loader thread reads it: every build
// and cleanup holds the table's lock, and a reader on another thread works on snapshot(). A
// thread that writes a field itself (strategy, pdfOutput) holds lock() while it does.
class BOMMODEL_API SCBom : public Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_BOM;

    static const short BOM;

    // nodeEntries gets one slot per node key of the topology plus one, all -1. The topology
    // is not kept.
    explicit SCBom(const std::shared_ptr<SCSceneTopo>& topology);
    // Copies every field; the caller holds the source's lock or owns it alone.
    SCBom(const SCBom& other);
    SCBom& operator=(const SCBom& other);
    ~SCBom() override;

    short type() const override;
    // Empties the entry list and sets every slot of nodeEntries to -1 (its size stays);
    // strategy, withAttributes and pdfOutput stay.
    void cleanup() override;

    // The table's lock, taken for as long as the returned object lives.
    std::unique_lock<std::mutex> lock() const { return std::unique_lock<std::mutex>(m_mutex); }
    // A copy taken under the lock: what a reader on another thread works on.
    SCBom snapshot() const;

    int entryCount() const { return static_cast<int>(entryNames.size()); }
    // The entry of a node key; -1 for none and for a key outside the column.
    int entryOf(int node) const;

    int strategy = PART;
    std::vector<std::wstring> entryNames;
    std::vector<std::vector<int>> entryNodes;   // first node opened the entry; join order
    Container<int, int> nodeEntries;            // node key -> entry, -1 for none
    int withAttributes = 1;                     // read by the table writer
    int pdfOutput = 0;                          // read by the table writer: 1 PDF, 0 CSV

private:
    friend class bvxsgutils::BOMUtils;
    void clearEntries();   // cleanup without taking the lock

    mutable std::mutex m_mutex;
};

} // namespace bvxsg
