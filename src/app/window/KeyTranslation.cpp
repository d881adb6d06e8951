#include "app/window/KeyTranslation.h"

#include "rendermodel/InputCodes.h"

#include <wx/defs.h>

namespace bvxview {

using namespace bvxgl;

unsigned int keyFlags(const PointerState& s)
{
    unsigned int flags = 0;
    if (s.left)
        flags |= KEYFLAG_LBUTTON;
    if (s.right)
        flags |= KEYFLAG_RBUTTON;
    if (s.middle)
        flags |= KEYFLAG_MBUTTON;
    if (s.aux1)
        flags |= KEYFLAG_XBUTTON1;
    if (s.aux2)
        flags |= KEYFLAG_XBUTTON2;
    if (s.shift)
        flags |= KEYFLAG_SHIFT;
    if (s.control)
        flags |= KEYFLAG_CONTROL;
    return flags;
}

unsigned int protocolKey(int k)
{
    if (k >= 'a' && k <= 'z')
        return static_cast<unsigned int>(k - 'a' + 'A');
    if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9'))
        return static_cast<unsigned int>(k);
    if (k >= WXK_NUMPAD0 && k <= WXK_NUMPAD9)
        return KEY_NUMPAD0 + static_cast<unsigned int>(k - WXK_NUMPAD0);
    if (k >= WXK_F1 && k <= WXK_F24)
        return KEY_F1 + static_cast<unsigned int>(k - WXK_F1);
    switch (k) {
    case WXK_BACK: return KEY_BACK;
    case WXK_TAB: return KEY_TAB;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: return KEY_RETURN;
    case WXK_SHIFT: return KEY_SHIFT;
    case WXK_CONTROL: return KEY_CONTROL;
    case WXK_ALT: return KEY_MENU;
    case WXK_ESCAPE: return KEY_ESCAPE;
    case WXK_SPACE: return KEY_SPACE;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: return KEY_PRIOR;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: return KEY_NEXT;
    case WXK_END:
    case WXK_NUMPAD_END: return KEY_END;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: return KEY_HOME;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT: return KEY_LEFT;
    case WXK_UP:
    case WXK_NUMPAD_UP: return KEY_UP;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: return KEY_RIGHT;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: return KEY_DOWN;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT: return KEY_INSERT;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: return KEY_DELETE;
    case WXK_MULTIPLY:
    case WXK_NUMPAD_MULTIPLY: return KEY_MULTIPLY;
    case WXK_ADD:
    case WXK_NUMPAD_ADD: return KEY_ADD;
    case WXK_SUBTRACT:
    case WXK_NUMPAD_SUBTRACT: return KEY_SUBTRACT;
    case WXK_DECIMAL:
    case WXK_NUMPAD_DECIMAL: return KEY_DECIMAL;
    case WXK_DIVIDE:
    case WXK_NUMPAD_DIVIDE: return KEY_DIVIDE;
    default: return 0;
    }
}

} // namespace bvxview
