// The order() of every manipulator and overlay renderer in one table, so that who runs before
// whom reads in one place. Manipulators get input lowest order first, each seeing the status
// the one before returned; post-renderers draw lowest first, pre-renderers highest first.
// Equal orders keep the order in which the renderers were added.
#pragma once

namespace bvxgl::order {

// Manipulators (input).
constexpr short kMeasure = 200;       // measuring modes take the clicks before any tool
constexpr short kMarkupEdit = 200;    // the markup modes of the view's own tools
constexpr short kMarkupPlace = 201;   // the markup plug-in's placing and dragging
constexpr short kMeasureSelect = 202; // the measure tool's own selection, after the smart measure
constexpr short kClip = 600;          // section planes and their handles
constexpr short kMoveComponent = 700; // the move triad
constexpr short kTouchMarkup = 792;   // finger markups, before the gestures
constexpr short kGesture = 799;       // touch gestures, before the camera
constexpr short kCamera = 800;        // rotate, pan, zoom
constexpr short kHighlight = 801;     // pre-highlight under the pointer, after the camera
constexpr short kSelect = 1000;       // picking, last: what no tool took
constexpr short kAnalyze = 1008;      // the analysis dialog's picks, after selection

// Overlay renderers (drawing).
constexpr short kShadow = 200;          // post: the shadow under the model, first
constexpr short kSelection = 300;       // pre and post: selection and pre-highlight state
constexpr short kMeasureLabels = 300;   // post: measurement graphics
constexpr short kMarkups = 300;         // post: notes and symbols
constexpr short kBlackPlanes = 300;     // post: the cut faces' fill
constexpr short kSelectionEnd = 350;    // post: restores the selection state
constexpr short kReferencePlanes = 350; // post: PMI reference planes
constexpr short kCrossHair = 580;       // post: the pointer's cross-hair
constexpr short kTriad = 590;           // pre and post: the move triad
constexpr short kClipping = 600;        // pre and post: section planes on and off around the scene
constexpr short kDefault = 1000;        // a renderer that names no order

} // namespace bvxgl::order
