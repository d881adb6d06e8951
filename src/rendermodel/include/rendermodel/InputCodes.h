// Key-state flags, key codes and button numbers of the manipulator protocol. The values are
// those the protocol has always used (the classic desktop virtual-key and mouse-key values), so
// stored settings and peers keep working; the view translates toolkit events into them.
#pragma once

namespace bvxgl {

// Which mouse button an event is about.
enum MouseButton : int { BUTTON_LEFT = 0, BUTTON_MIDDLE = 1, BUTTON_RIGHT = 2 };

// Modifier and button bits of the key-flags argument of the mouse handlers.
enum KeyFlag : unsigned int {
    KEYFLAG_LBUTTON = 0x0001,
    KEYFLAG_RBUTTON = 0x0002,
    KEYFLAG_SHIFT = 0x0004,
    KEYFLAG_CONTROL = 0x0008,
    KEYFLAG_MBUTTON = 0x0010,
    KEYFLAG_XBUTTON1 = 0x0020,
    KEYFLAG_XBUTTON2 = 0x0040,
    // Any of the three buttons held down.
    KEYFLAG_BUTTONS = KEYFLAG_LBUTTON | KEYFLAG_RBUTTON | KEYFLAG_MBUTTON
};

// Key codes of keyDown/keyUp. Letters and digits are their upper-case ASCII codes ('A', '0').
enum KeyCode : unsigned int {
    KEY_BACK = 0x08,
    KEY_TAB = 0x09,
    KEY_RETURN = 0x0D,
    KEY_SHIFT = 0x10,
    KEY_CONTROL = 0x11,
    KEY_MENU = 0x12,  // Alt
    KEY_ESCAPE = 0x1B,
    KEY_SPACE = 0x20,
    KEY_PRIOR = 0x21,  // Page Up
    KEY_NEXT = 0x22,   // Page Down
    KEY_END = 0x23,
    KEY_HOME = 0x24,
    KEY_LEFT = 0x25,
    KEY_UP = 0x26,
    KEY_RIGHT = 0x27,
    KEY_DOWN = 0x28,
    KEY_INSERT = 0x2D,
    KEY_DELETE = 0x2E,
    KEY_NUMPAD0 = 0x60,  // KEY_NUMPAD0 + n for digit n
    KEY_MULTIPLY = 0x6A,
    KEY_ADD = 0x6B,
    KEY_SUBTRACT = 0x6D,
    KEY_DECIMAL = 0x6E,
    KEY_DIVIDE = 0x6F,
    KEY_F1 = 0x70  // KEY_F1 + n - 1 for F1 .. F24
};

} // namespace bvxgl
