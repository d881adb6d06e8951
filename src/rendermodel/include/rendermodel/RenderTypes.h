// Small value types shared by the render interfaces.
#pragma once

namespace bvxgl {

// What a manipulator returns and passes on: whether the event is consumed.
enum FrameStatus : int {
    NOT_CONSUMED = 0,
    CONSUMED = 1  // by this manipulator or by one before it in the chain
};

// Bit set of what a pick collects; filters hold it, pick canvases receive it.
enum PICKFLAGS : unsigned short {
    PICK_MESHES = 1,
    PICK_POLYLINES = 2,
    PICK_VERTICES = 4,
    PICK_OBJECTS = 24,
    PICK_TEXTS = 32,
    // What a pick without a filter collects.
    PICK_DEFAULT = PICK_MESHES | PICK_POLYLINES | PICK_VERTICES | PICK_TEXTS
};

// How the scene is drawn; -1 in the renderer schema until one is chosen.
enum RENDERMODE : int { SHADED = 0, WIREFRAME = 1, SHADED_EDGES = 2 };

} // namespace bvxgl
