#pragma once
// Walker of a tree that receives a matrix with every key: the accumulated world matrix when
// useWorldTransf answers true, otherwise the key's own transform (identity when it has none).
#include "datatools/datatools_export.h"
#include "math/Tuple.h"

namespace bvxsgutils {

class DATATOOLS_API Traverser
{
public:
    virtual ~Traverser();
    virtual void pre(const int& key, const bvxmath::Tuple<float, 16>& matrix);
    virtual void post(const int& key, const bvxmath::Tuple<float, 16>& matrix);
    virtual bool useWorldTransf() = 0;
};

} // namespace bvxsgutils
