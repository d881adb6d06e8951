/*
 * Stores a font description as given; a null face becomes an empty name.
 */
#include "framework/Font.h"

namespace bvx {

Font::Font(const wchar_t* face, int height, int weight, bool italic, bool underline)
    : m_face(face ? face : L""), m_height(height), m_weight(weight), m_italic(italic), m_underline(underline)
{
}

} // namespace bvx
