// Draws long runs of rows with as little matrix work as possible: decides per row when the
// model-view matrix is pushed, replaced or popped and when the list canvas's render callback
// is re-issued.
#pragma once

#include "rendertools/rendertools_export.h"

#include "data/PairT.h"
#include "data/PrimitiveInfo.h"
#include "data/Text.h"
#include "data/RowMatrix.h"
#include "math/Tuple.h"

#include <memory>
#include <vector>

namespace bvxgl {
class IRenderCallback;
class SCRenderer;
}

namespace bvxglutils {

// The anchor point of screen-parallel item i.
class RENDERTOOLS_API IParallelToScreenOrigin
{
public:
    IParallelToScreenOrigin() = default;
    IParallelToScreenOrigin(const IParallelToScreenOrigin&) = default;
    IParallelToScreenOrigin& operator=(const IParallelToScreenOrigin&) = default;
    virtual ~IParallelToScreenOrigin();

    virtual const bvxmath::Tuple<float, 3>& get(const int& index) const = 0;
};

// The point of primitive i of a primitive column.
class RENDERTOOLS_API PrimitiveInfoParallelToScreenOrigin : public IParallelToScreenOrigin
{
public:
    typedef std::vector<bvxsg::PrimitiveInfo>::const_iterator Iterator;
    PrimitiveInfoParallelToScreenOrigin() = default;
    explicit PrimitiveInfoParallelToScreenOrigin(Iterator first) : m_first(first) {}
    const bvxmath::Tuple<float, 3>& get(const int& index) const override;

private:
    Iterator m_first;
};

// The anchor of text i of a text column.
class RENDERTOOLS_API TextParallelToScreenOrigin : public IParallelToScreenOrigin
{
public:
    typedef std::vector<bvxsg::Text>::const_iterator Iterator;
    TextParallelToScreenOrigin() = default;
    explicit TextParallelToScreenOrigin(Iterator first) : m_first(first) {}
    const bvxmath::Tuple<float, 3>& get(const int& index) const override;

private:
    Iterator m_first;
};

// Made for one pass over one run of row keys in drawing order; every matrix it pushes is popped
// by a later row or by the destructor, which also ends the callback run.
class RENDERTOOLS_API TransformRenderer
{
public:
    typedef bvxsg::RuntimeRow Row;

    // flags, rows and groups point at the first entry of per-row columns; rows of equal group
    // share one transform. origins may be null.
    TransformRenderer(const std::shared_ptr<bvxgl::SCRenderer>& renderer,
                      std::vector<unsigned char>::const_iterator flags, std::vector<Row>::const_iterator rows,
                      std::vector<int>::const_iterator groups, const IParallelToScreenOrigin* origins,
                      std::shared_ptr<bvxgl::IRenderCallback> callback);
    TransformRenderer(const TransformRenderer&);
    ~TransformRenderer();

    // Prepares the matrix for row key; the renderer index to draw, or -1 when the row is not
    // drawn.
    int operator()(const int& key);

private:
    enum State : unsigned char { PUSH = 1, POP = 2, PUSHED = 4, REISSUE = 8 };
    void update(int previousGroup, int group, int previousIndex, int index, unsigned char previousFlags,
                unsigned char flags);

    std::vector<unsigned char>::const_iterator m_flags;
    std::vector<Row>::const_iterator m_rows;
    std::vector<int>::const_iterator m_groups;
    bvxmath::Tuple<float, 16> m_billboard;
    int m_previousGroup;
    int m_previousIndex;
    unsigned char m_previousFlags;
    const IParallelToScreenOrigin* m_origins;
    const float* m_zoom;
    unsigned char m_state;
    std::shared_ptr<bvxgl::IRenderCallback> m_callback;
};

} // namespace bvxglutils
