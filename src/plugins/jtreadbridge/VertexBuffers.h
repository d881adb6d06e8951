// The vertex and index blocks of one node visit of a JT load: one block per vertex layout,
// created in the resource table on first use and written out when the visit ends.
#pragma once

#include <memory>
#include <vector>

namespace bvxsg {
class SCSceneRes;
}

namespace bvxjtread {

class VertexBufferSet {
public:
    // Layouts: 0 position; 1 normal, position; 2 colour (RGBA), normal, position;
    // 3 texture coordinate (2), normal, position.
    static constexpr int kLayouts = 4;
    static int floatsOf(int layout);

    struct Block {
        int layout = 0;
        int vertexKey = -1;
        int indexKey = -1;
        std::vector<float> floats;
        std::vector<int> indices;
        int vertexCount() const;
    };

    explicit VertexBufferSet(std::shared_ptr<bvxsg::SCSceneRes> res);
    ~VertexBufferSet();
    VertexBufferSet(const VertexBufferSet&) = delete;
    VertexBufferSet& operator=(const VertexBufferSet&) = delete;

    // The block of a layout, made in the resource table the first time it is asked for.
    Block& block(int layout);
    // Copies every used block's arrays into its buffers. Runs once; the destructor runs it too.
    void writeOut();

private:
    std::shared_ptr<bvxsg::SCSceneRes> m_res;
    Block m_blocks[kLayouts];
    bool m_written = false;
};

} // namespace bvxjtread
