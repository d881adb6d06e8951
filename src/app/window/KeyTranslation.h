// Toolkit input in the manipulator protocol's terms: key-state flags of a mouse event and
// key codes of key events. Kept apart from the view so that the tables are tested alone.
#pragma once

namespace bvxview {

struct PointerState
{
    bool left = false, middle = false, right = false;
    bool aux1 = false, aux2 = false;
    bool shift = false, control = false;
};

unsigned int keyFlags(const PointerState& state);
// The protocol's key code of a toolkit key code (wxKeyCode values; letters in either case),
// 0 for keys it has no code for.
unsigned int protocolKey(int toolkitKey);

} // namespace bvxview
