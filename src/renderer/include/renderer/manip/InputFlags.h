// Input conventions of the view manipulators beyond the key and button codes.
#pragma once

#include "renderer/renderer_export.h"
#include "rendermodel/Handles.h"

namespace bvxgl {

class IViewHost;

// Set by the view in the key flags of a mouse event that the window system synthesised from
// touch or pen input. The manipulators test for it where desktop programs test the message's
// touch signature; every other bit of the flags keeps its meaning.
constexpr unsigned int KEYFLAG_TOUCH = 0x00010000u;

inline bool isTouchGenerated(unsigned int keyFlags) { return (keyFlags & KEYFLAG_TOUCH) != 0; }
// The flags without the touch bit.
inline unsigned int mouseFlags(unsigned int keyFlags) { return keyFlags & ~KEYFLAG_TOUCH; }

// Where manipulators show their cursors: the view under the pointer. The view sets itself
// as the target before it asks its manipulators for a cursor (and clears it when it goes).
class RENDERER_API CursorService
{
public:
    static void setTarget(IViewHost* host);
    static IViewHost* target();
    // Shows a cursor on the target view; false when the handle is null or there is no view.
    static bool show(CursorHandle cursor);
};

} // namespace bvxgl
