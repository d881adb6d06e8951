#pragma once
// The steps the program's displayers (SingleFileDisplayer, ExtFileDisplayer) and the open
// benchmark share: copying the staging document in, the display step, optimising, visibility and
// hints.
#include "framework/imp/IDisplayHelper.h"
#include "openroad/openroad_export.h"

#include <memory>

namespace bvx {
class IDocument;
class IFrame;
} // namespace bvx

// Helpers the displayers share.
namespace displaysteps {
// Copies the staging document of `display` into `target` (every schema but runtime and renderer).
OPENROAD_API void copyStaging(bvximp::IDisplayHelper* display, const std::shared_ptr<bvx::IDocument>& target);
// True when the renderer schema of `document` has no canvas, pick canvas and optimiser yet.
OPENROAD_API bool needsDisplayStep(const std::shared_ptr<bvx::IDocument>& document);
// Runs the renderer schema's optimiser for `key` (-1: the whole scene).
OPENROAD_API void optimise(const std::shared_ptr<bvx::IDocument>& document, int key);
// Sets the runtime node visibility bits from the topology's per-node shown values.
OPENROAD_API void initVisibility(const std::shared_ptr<bvx::IDocument>& document);
// The frame's document with the staging document copied in and, when its renderer has no
// canvas yet, the display step run; null when there is no frame or document or the step failed.
OPENROAD_API std::shared_ptr<bvx::IDocument> showStaging(bvximp::IDisplayHelper* display,
                                                         const std::shared_ptr<bvx::IFrame>& frame);
// Sends an update hint with the frame through the frame's updater, when it has one.
OPENROAD_API void sendHint(const std::shared_ptr<bvx::IFrame>& frame, short code);
} // namespace displaysteps
