// Writes one STL file, binary or ASCII, facet by facet. The file appears under its name only
// when finish() succeeds (it is written beside the target first). ASCII facets are collected
// in batches; a thread of its own makes a batch's text (in chunks on several threads) and
// writes it while the next batch is collected.
#pragma once

#include "plugins/meshformats/ReplacingFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace bvxstl {

class STLWriter
{
public:
    // Creates the temporary file and writes the header; check isOpen().
    STLWriter(const std::wstring& path, bool binary);
    virtual ~STLWriter();

    bool isOpen() const { return m_file.isOpen(); }
    // corners: three x, y, z triples; normal: x, y, z. 1 when the file is not open, else 0.
    int writeFacet(const float* corners, const float* normal);
    // Completes the file (binary: the facet count; ASCII: "endsolid") and puts it in place.
    // False when anything could not be written.
    bool finish();
    std::uint32_t facetCount() const { return m_facetCount; }
    // The errno value of the failure, 0 when none was known.
    int error() const { return m_file.error(); }

private:
    int open();
    // Hands the collected ASCII facets to the writing thread (once it is done with the batch
    // before, so that the file keeps the facets' order).
    void flushFacets();
    // Makes the text of the handed-over facets and writes it (on the writing thread).
    void writeHandedOver();
    void waitForWriting();

    std::vector<unsigned char> m_records;   // binary: records not yet given to the file
    std::vector<float> m_facets;   // ASCII: collected facets, normal then corners (12 floats each)
    std::vector<float> m_handedOver;   // ASCII: the batch the writing thread works on
    std::thread m_writing;
    std::vector<std::unique_ptr<char[]>> m_chunks;   // ASCII: text room per chunk of facets
    std::vector<std::size_t> m_chunkSizes;
    std::uint32_t m_facetCount = 0;
    bool m_binary;
    bvxmesh::ReplacingFile m_file;
};

} // namespace bvxstl
