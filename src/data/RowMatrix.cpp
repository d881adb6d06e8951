#include "data/RowMatrix.h"

#include <cstring>
#include <utility>

namespace bvxsg {

namespace {

bool same(const RowMatrix::Matrix& a, const RowMatrix::Matrix& b)
{
    return std::memcmp(a.data(), b.data(), sizeof(float) * 16) == 0;
}

} // namespace

const RowMatrix::Block* RowMatrix::zeroBlock() noexcept
{
    static const Block zero{Matrix(), {0}, true};
    return &zero;
}

const RowMatrix::Block* RowMatrix::blockOf(const Matrix& matrix)
{
    static const Block identity{Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), {0}, true};
    // Bit for bit, so that -0 and NaN elements are kept as given.
    if (same(matrix, identity.matrix))
        return &identity;
    if (same(matrix, zeroBlock()->matrix))
        return zeroBlock();
    // The last matrix made on this thread, kept (with a count of its own) while the rows of a
    // node take it one after another.
    struct Last
    {
        const Block* block = nullptr;
        ~Last()
        {
            if (block)
                release(block);
        }
    };
    thread_local Last last;
    if (last.block && same(matrix, last.block->matrix)) {
        hold(last.block);
        return last.block;
    }
    const Block* made = new Block{matrix, {2}, false};   // the row's count and the thread's
    if (last.block)
        release(last.block);
    last.block = made;
    return made;
}

void RowMatrix::release(const Block* block) noexcept
{
    if (!block->fixed && block->users.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete block;
}

void RowMatrix::assignRows(PairT<RowMatrix, int>* first, PairT<RowMatrix, int>* last,
                           const RowMatrix& matrix) noexcept
{
    if (first >= last)
        return;
    const Block* block = matrix.m_block;
    if (!block->fixed)
        block->users.fetch_add(static_cast<long>(last - first), std::memory_order_relaxed);
    for (; first != last; ++first) {
        const Block* old = first->first.m_block;
        first->first.m_block = block;
        release(old);
    }
}

RowMatrix::RowMatrix() noexcept : m_block(zeroBlock()) {}

RowMatrix::RowMatrix(const Matrix& matrix) : m_block(blockOf(matrix)) {}

RowMatrix::RowMatrix(RowMatrix&& other) noexcept : m_block(other.m_block)
{
    other.m_block = zeroBlock();
}

RowMatrix& RowMatrix::operator=(const RowMatrix& other) noexcept
{
    hold(other.m_block);
    release(m_block);
    m_block = other.m_block;
    return *this;
}

RowMatrix& RowMatrix::operator=(RowMatrix&& other) noexcept
{
    std::swap(m_block, other.m_block);
    return *this;
}

RowMatrix& RowMatrix::operator=(const Matrix& matrix)
{
    const Block* block = blockOf(matrix);
    release(m_block);
    m_block = block;
    return *this;
}

bool operator==(const RowMatrix& a, const RowMatrix& b)
{
    const RowMatrix::Matrix& x = a;
    const RowMatrix::Matrix& y = b;
    for (int i = 0; i < 16; ++i)
        if (!(x[static_cast<unsigned char>(i)] == y[static_cast<unsigned char>(i)]))
            return false;
    return true;
}

} // namespace bvxsg
