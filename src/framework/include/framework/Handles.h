#pragma once
// Handles that cross the framework's interfaces.  A module handle is a bvxsys::Module
// (a null handle stands for the running program).  Window, device-context, font and
// icon handles are opaque: only the layer that made one knows what is behind it.
#include "platform/Module.h"

namespace bvx {
using HINSTANCE = bvxsys::Module;
using HWND = void*;
using HICON = void*;
using HDC = void*;
using HFONT = void*;
} // namespace bvx
