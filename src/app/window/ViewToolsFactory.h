// The view's own manipulators from the renderer library: highlight (801) and select (1000),
// with their filters and selectors for a displayed document, the camera manipulators'
// cross-hair switch and the section activator.
#pragma once

#include "app/window/ViewHints.h"

namespace bvxview {

// document and updater: the view's document (not owned; they outlive the tools).
ViewTools makeViewTools(bvx::IDocument* document, bvx::IUpdater* updater);

} // namespace bvxview
