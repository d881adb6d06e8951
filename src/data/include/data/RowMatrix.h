// The world matrix of a run-time row, held by a handle to one shared matrix: a mesh with
// millions of hard edges makes millions of rows under its node's one matrix, and 8 bytes a row
// stand where the matrix took 64.
#pragma once

#include "data/PairT.h"
#include "data/data_export.h"
#include "math/Tuple.h"

#include <atomic>

namespace bvxsg {

// A 4x4 matrix (column-major) that reads as a bvxmath::Tuple<float, 16> and cannot be changed
// in place: assigning a matrix makes the handle name another. The identity and the zero matrix
// are held once for the program; any other matrix is held once for the rows that were given it
// one after another on a thread (as a node's rows are made), and freed with the last of them.
// Copies share it; handles may be copied and destroyed on any threads.
class DATA_API RowMatrix
{
public:
    typedef bvxmath::Tuple<float, 16> Matrix;

    // All zero, as a default matrix tuple.
    RowMatrix() noexcept;
    RowMatrix(const Matrix& matrix);
    RowMatrix(const RowMatrix& other) noexcept : m_block(other.m_block) { hold(m_block); }
    RowMatrix(RowMatrix&& other) noexcept;
    RowMatrix& operator=(const RowMatrix& other) noexcept;
    RowMatrix& operator=(RowMatrix&& other) noexcept;
    RowMatrix& operator=(const Matrix& matrix);
    ~RowMatrix() { release(m_block); }

    const Matrix& matrix() const noexcept { return m_block->matrix; }
    operator const Matrix&() const noexcept { return m_block->matrix; }
    const float* data() const noexcept { return m_block->matrix.data(); }
    const float& operator[](const unsigned char& i) const noexcept { return m_block->matrix[i]; }
    static constexpr int size() { return 16; }

    // Makes the matrix of every row of [first, last) a copy of matrix, counted at once: the rows
    // of one node filled a range at a time on several threads each take their copies with one
    // count instead of contending for it row by row.
    static void assignRows(PairT<RowMatrix, int>* first, PairT<RowMatrix, int>* last,
                           const RowMatrix& matrix) noexcept;

private:
    struct Block
    {
        Matrix matrix;
        mutable std::atomic<long> users;
        bool fixed;   // one of the program's own: never counted or freed
    };

    static void hold(const Block* block) noexcept
    {
        if (!block->fixed)
            block->users.fetch_add(1, std::memory_order_relaxed);
    }
    static void release(const Block* block) noexcept;
    static const Block* zeroBlock() noexcept;
    static const Block* blockOf(const Matrix& matrix);

    const Block* m_block;
};

// Equal when the matrices are, element by element.
DATA_API bool operator==(const RowMatrix& a, const RowMatrix& b);
inline bool operator!=(const RowMatrix& a, const RowMatrix& b) { return !(a == b); }

// A runtime row: the world matrix and the key of the primitive it draws.
typedef PairT<RowMatrix, int> RuntimeRow;

} // namespace bvxsg
