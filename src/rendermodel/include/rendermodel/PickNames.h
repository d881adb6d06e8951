// Pick names and the objects that produce them.
//
// A pick name is 32 bits: the pick entity type in bits 28-31 and the key in bits 0-27.
// Types: 1 overlay objects of pre- and post-renderers and tools, 2 vertex pairs, 3 polyline
// pairs, 4 mesh pairs, 5 text pairs. Colour picking draws a name as the RGBA colour
// (bits 0-7 red, 8-15 green, 16-23 blue, 24-31 alpha).
#pragma once

#include "rendermodel/IPickVisitor.h"
#include "rendermodel/rendermodel_export.h"

#include <cstdint>

namespace bvxgl {

namespace pickname {

// Pick entity types.
enum : unsigned int { OBJECT = 1, VERTEX = 2, POLYLINE = 3, MESH = 4, TEXT = 5 };

constexpr unsigned int TYPE_SHIFT = 28;
constexpr unsigned int KEY_MASK = (1u << TYPE_SHIFT) - 1;  // 0x0FFFFFFF

// (type << 28) | key. Bits of key above 27 are kept as they stand (they then read as type
// bits; keys stay below 2^28).
constexpr unsigned int encode(unsigned int type, unsigned int key)
{
    return (type << TYPE_SHIFT) | key;
}
constexpr unsigned int type(unsigned int name) { return name >> TYPE_SHIFT; }
constexpr unsigned int key(unsigned int name) { return name & KEY_MASK; }

// The colour bytes of a name: rgba[0] red = bits 0-7 ... rgba[3] alpha = bits 24-31.
inline void toRGBA(unsigned int name, std::uint8_t rgba[4])
{
    for (int i = 0; i < 4; ++i)
        rgba[i] = static_cast<std::uint8_t>((name >> (8 * i)) & 0xFFu);
}
// The name of a read-back pixel (inverse of toRGBA).
inline unsigned int fromRGBA(const std::uint8_t rgba[4])
{
    return static_cast<unsigned int>(rgba[0]) | (static_cast<unsigned int>(rgba[1]) << 8) |
           (static_cast<unsigned int>(rgba[2]) << 16) | (static_cast<unsigned int>(rgba[3]) << 24);
}

} // namespace pickname

// Running names of type 1 for the overlay objects of one pick pass.
class RENDERMODEL_API NamesInitializer
{
public:
    // Empties the GL name stack (glInitNames); the counter starts at 0.
    NamesInitializer();
    NamesInitializer(const NamesInitializer&);
    NamesInitializer& operator=(const NamesInitializer&);
    ~NamesInitializer();

    // counter | (1 << 28), then the counter advances.
    unsigned int get();

private:
    std::uint32_t m_counter;
};

// Names for selection-buffer picking: pre pushes the name, post pops it.
class RENDERMODEL_API PairVisitorDefault : public IPickVisitor
{
public:
    PairVisitorDefault();
    PairVisitorDefault(const PairVisitorDefault&);
    PairVisitorDefault& operator=(const PairVisitorDefault&);
    ~PairVisitorDefault() override;

    void pre(const int& key) override;
    void post(const int& key) override;
};

// Names for colour picking: pre sets the current colour to the name's bytes; post does
// nothing.
class RENDERMODEL_API PairVisitorRBO : public IPickVisitor
{
public:
    PairVisitorRBO();
    PairVisitorRBO(const PairVisitorRBO&);
    PairVisitorRBO& operator=(const PairVisitorRBO&);
    ~PairVisitorRBO() override;

    void pre(const int& key) override;
    void post(const int& key) override;
};

} // namespace bvxgl
