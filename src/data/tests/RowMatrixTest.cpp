#include "data/RowMatrix.h"
#include "data/RuntimeRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

using bvxsg::RowMatrix;
using bvxsg::RuntimeRow;
typedef RowMatrix::Matrix Matrix;

namespace {

Matrix identity()
{
    return Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

Matrix moved(float x)
{
    Matrix m = identity();
    m[12] = x;
    return m;
}

bool sameBits(const Matrix& a, const Matrix& b)
{
    return std::memcmp(a.data(), b.data(), sizeof(float) * 16) == 0;
}

} // namespace

// Every matrix reads back bit for bit, whichever matrices came before it on the thread, and
// rows given one matrix one after another share it.
TEST(RowMatrix, ReadsBackEveryMatrixAndSharesRunsOfOne)
{
    Matrix odd = moved(-0.0f);
    odd[3] = std::numeric_limits<float>::quiet_NaN();
    odd[7] = std::numeric_limits<float>::denorm_min();
    const struct
    {
        const char* name;
        Matrix matrix;
    } cases[] = {
        {"zero", Matrix()},
        {"identity", identity()},
        {"moved", moved(2.5f)},
        {"negative zero, NaN and a denormal kept", odd},
        {"identity but for -0", moved(-0.0f)},
    };
    for (const auto& c : cases) {
        const RowMatrix a(moved(9.0f));   // another matrix made just before
        std::vector<RuntimeRow> rows;
        for (int i = 0; i < 3; ++i)
            rows.push_back(RuntimeRow(c.matrix, i));
        for (const RuntimeRow& row : rows) {
            EXPECT_TRUE(sameBits(row.first, c.matrix)) << c.name;
            EXPECT_EQ(rows.front().first.data(), row.first.data()) << c.name << ": one matrix for the run";
        }
        EXPECT_TRUE(sameBits(a, moved(9.0f))) << c.name;
    }
    EXPECT_TRUE(sameBits(RuntimeRow().first, Matrix())) << "a default row has the zero matrix, as before";
    EXPECT_LE(sizeof(RuntimeRow), 16u);
}

// Copies, moves and assignments keep their matrix after the rows they came from and the
// thread's own hold are gone, on the thread that made it and on others.
TEST(RowMatrix, CopiesOutliveTheirSourceOnAnyThread)
{
    std::vector<RowMatrix> kept;
    {
        RowMatrix a(moved(1.0f));
        RowMatrix b = a;
        RowMatrix c(std::move(a));
        kept.push_back(b);
        kept.push_back(std::move(c));
        RowMatrix d;
        d = moved(3.0f);   // the thread now holds 3, no longer 1
        kept.push_back(d);
        d = kept[0];
        EXPECT_TRUE(sameBits(d, moved(1.0f)));
        d = identity();
        EXPECT_TRUE(sameBits(d, identity()));
    }
    EXPECT_TRUE(sameBits(kept[0], moved(1.0f)));
    EXPECT_TRUE(sameBits(kept[1], moved(1.0f)));
    EXPECT_TRUE(sameBits(kept[2], moved(3.0f)));

    // Threads make, copy and drop rows of shared and own matrices at once; each reads its own.
    std::vector<std::vector<RowMatrix>> made(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &made, &kept] {
            for (int i = 0; i < 2000; ++i) {
                RowMatrix own(moved(float(t * 10000 + i / 10)));
                RowMatrix shared = kept[std::size_t(i % 3)];
                if (i % 10 == 0)
                    made[std::size_t(t)].push_back(own);
                shared = own;
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < 8; ++t)
        for (std::size_t i = 0; i < made[std::size_t(t)].size(); ++i)
            ASSERT_TRUE(sameBits(made[std::size_t(t)][i], moved(float(t * 10000 + int(i)))))
                << "thread " << t << " row " << i;
    EXPECT_TRUE(sameBits(kept[0], moved(1.0f)));
}

// Equality compares the elements as numbers, as a matrix tuple's users do.
TEST(RowMatrix, EqualityComparesTheElements)
{
    EXPECT_EQ(RowMatrix(moved(2.0f)), RowMatrix(moved(2.0f)));
    EXPECT_NE(RowMatrix(moved(2.0f)), RowMatrix(moved(3.0f)));
    EXPECT_EQ(RowMatrix(moved(0.0f)), RowMatrix(moved(-0.0f)));
    EXPECT_NE(RowMatrix(), RowMatrix(identity()));
}
