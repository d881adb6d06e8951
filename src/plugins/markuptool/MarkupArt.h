// Pictures the markup tool draws itself: its icon strip (note, note with leader, add view, add
// section, dimension, balloon, datum feature, datum target, feature control frame, circle,
// rectangle) and the cursors of the note modes.
#pragma once

#include "uikit/IconStrip.h"

#include <memory>

namespace bvxgl {
class Cursor;
}

namespace bvxmarkup {

// Eleven square icons of size pixels.
bvxui::IconStrip markupStrip(int size);
// The note cursor under id 0 and the leader cursor under id 1, made once for the process.
std::shared_ptr<bvxgl::Cursor> markupCursors();

} // namespace bvxmarkup
