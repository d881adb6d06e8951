// One shared vertex buffer of the resource table.
#pragma once

#include "data/data_export.h"

#include <cstdint>
#include <memory>

namespace bvxsg {

class DATA_API VertexInfo
{
public:
    // Layout of every vertex of the buffer.
    enum CONTENTTYPE : std::int32_t {
        CONTENT_V = 0,     // 3 floats: position
        CONTENT_NV = 1,    // 6 floats: normal, position (NV)
        CONTENT_CNV = 2,   // 10 floats: colour, normal, position (CNV)
        CONTENT_TNV = 3    // 8 floats: texture coordinate, normal, position (TNV)
    };

    // Floats per vertex of a layout; 0 for an unknown value.
    static int floatsPerVertex(CONTENTTYPE type)
    {
        switch (type) {
        case CONTENT_V: return 3;
        case CONTENT_NV: return 6;
        case CONTENT_CNV: return 10;
        case CONTENT_TNV: return 8;
        }
        return 0;
    }

    CONTENTTYPE type = CONTENT_NV;
    int count = 0;                    // number of vertices
    std::shared_ptr<float[]> data;    // count * floatsPerVertex(type) floats; shared by copies
};

} // namespace bvxsg
