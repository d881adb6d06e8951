// Out-of-line constructors of the records whose defaults need the matrix helpers.
#include "data/Text.h"
#include "data/Transform.h"
#include "data/Scene2DRecords.h"
#include "math/MatrixUtils.h"

namespace bvxsg {

Text::Text() : placement(bvxmath::MatrixUtils::createIdentity()) {}

Transform::Transform() : matrix(bvxmath::MatrixUtils::createIdentity()) {}

} // namespace bvxsg

namespace bvx2d {

Sheet::Sheet() : name(L" "), frameColor(0.0f, 0.0f, 0.0f, 1.0f) {}

} // namespace bvx2d
