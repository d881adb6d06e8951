#pragma once
// Fixed-size numeric value type: points, vectors, normals, colours, planes, quaternions and
// column-major 4x4 matrices are all tuples. Header-only and include-free so that every user
// can include it cheaply; the operations live in TupleUtils.h, MatrixUtils.h and friends.

namespace bvxmath {

// N components of type T, stored contiguously in index order and nothing else: the address of
// a tuple is the address of component 0, so a tuple can be handed to graphics interfaces as a
// plain array of N values. Trivially copyable; the default constructor zeroes every component.
template <typename T, int N>
class Tuple
{
    static_assert(N > 0 && N <= 255, "Tuple size must fit the unsigned char index");

public:
    typedef T value_type;

    Tuple() : m_v{} {}

    // Scalar constructors exist for every size. Extra scalars beyond N are ignored; components
    // not given a scalar stay 0.
    Tuple(const T& a, const T& b) : m_v{}
    {
        put<0>(a); put<1>(b);
    }
    Tuple(const T& a, const T& b, const T& c) : m_v{}
    {
        put<0>(a); put<1>(b); put<2>(c);
    }
    Tuple(const T& a, const T& b, const T& c, const T& d) : m_v{}
    {
        put<0>(a); put<1>(b); put<2>(c); put<3>(d);
    }
    Tuple(const T& a0, const T& a1, const T& a2, const T& a3,
          const T& a4, const T& a5, const T& a6, const T& a7,
          const T& a8, const T& a9, const T& a10, const T& a11,
          const T& a12, const T& a13, const T& a14, const T& a15) : m_v{}
    {
        put<0>(a0); put<1>(a1); put<2>(a2); put<3>(a3);
        put<4>(a4); put<5>(a5); put<6>(a6); put<7>(a7);
        put<8>(a8); put<9>(a9); put<10>(a10); put<11>(a11);
        put<12>(a12); put<13>(a13); put<14>(a14); put<15>(a15);
    }

    // Copies N components from the array p.
    explicit Tuple(const T* p)
    {
        for (int i = 0; i < N; ++i)
            m_v[i] = p[i];
    }

    Tuple(const Tuple&) = default;
    Tuple& operator=(const Tuple&) = default;

    // No bounds test: i must be below N.
    T& operator[](const unsigned char& i) { return m_v[i]; }
    const T& operator[](const unsigned char& i) const { return m_v[i]; }

    T* data() { return m_v; }
    const T* data() const { return m_v; }
    static constexpr int size() { return N; }

private:
    template <int I>
    void put(const T& x)
    {
        if constexpr (I < N)
            m_v[I] = x;
    }

    T m_v[N];
};

// Short names for the instances in everyday use.
typedef Tuple<float, 2> Tuple2f;    // 2D point, texture coordinate
typedef Tuple<float, 3> Tuple3f;    // point, vector, normal
typedef Tuple<float, 4> Tuple4f;    // RGBA colour, plane (a, b, c, d), quaternion (x, y, z, w)
typedef Tuple<float, 16> Tuple16f;  // 4x4 matrix, column-major: element = column * 4 + row
typedef Tuple<double, 2> Tuple2d;
typedef Tuple<double, 3> Tuple3d;
typedef Tuple<double, 4> Tuple4d;
typedef Tuple<int, 2> Tuple2i;      // window pixel position
typedef Tuple<int, 3> Tuple3i;
typedef Tuple<int, 4> Tuple4i;
typedef Tuple<unsigned int, 3> Tuple3ui;
typedef Tuple<unsigned char, 3> Tuple3ub;
typedef Tuple<unsigned char, 4> Tuple4ub;  // RGBA colour in bytes

} // namespace bvxmath
