/*
 * Small steps that bring an imported document onto a frame: copy it out of staging, display it if
 * nothing is set up yet, then optimise, set visibility and send hints. Most of them return quietly
 * when a part is absent, so callers can run them without checking first.
 */
#include "openroad/DisplaySteps.h"

#include "data/IActionFunctor.h"
#include "data/SCExtFile.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "framework/HintCodes.h"
#include "framework/IFrame.h"
#include "framework/IUpdater.h"
#include "framework/SchemaOf.h"
#include "framework/imp/CopyDocument.h"
#include "framework/imp/IDocument.h"
#include "framework/imp/IImporter.h"
#include "framework/imp/ImportCodes.h"
#include "framework/ui/Hint.h"
#include "rendermodel/SCRenderer.h"

namespace displaysteps {

void copyStaging(bvximp::IDisplayHelper* display, const std::shared_ptr<bvx::IDocument>& target)
{
    if (display)
        display->copyOut(target);
}

static std::shared_ptr<bvxgl::SCRenderer> renderer(const std::shared_ptr<bvx::IDocument>& document)
{
    return bvx::schema<bvxgl::SCRenderer>(document);
}

bool needsDisplayStep(const std::shared_ptr<bvx::IDocument>& document)
{
    const auto r = renderer(document);
    // Any one of pick canvas, canvas or optimizer is enough to count as set up; a document without
    // a renderer still needs the step.
    return !r || (!r->pickCanvas && r->canvases.empty() && !r->optimizer);
}

void optimise(const std::shared_ptr<bvx::IDocument>& document, int key)
{
    const auto r = renderer(document);
    if (r && r->optimizer)
        r->optimizer->execute(key);
}

void initVisibility(const std::shared_ptr<bvx::IDocument>& document)
{
    if (!document)
        return;
    auto rt = bvx::schema<bvxsg::SCSceneRT>(document);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    if (!rt || !topo)
        return;
    // A reference, so the loop writes straight into the runtime schema.
    std::vector<bool>& bits = rt->visibility.nodeVisible;
    const int shown = topo->nodeShown.size();
    // The size test comes first, so getValue is not asked for a key past the end. With 5 bits and
    // 3 stored values, nodes 3 and 4 end up hidden.
    for (std::size_t key = 0; key < bits.size(); ++key)
        bits[key] = static_cast<int>(key) < shown && topo->nodeShown.getValue(static_cast<int>(key)) != 0;
}

std::shared_ptr<bvx::IDocument> showStaging(bvximp::IDisplayHelper* display, const std::shared_ptr<bvx::IFrame>& frame)
{
    if (!frame || !display)
        return nullptr;
    std::shared_ptr<bvx::IDocument> document = frame->getDocument();
    if (!document)
        return nullptr;
    // The copy precedes the check because needsDisplayStep looks at the document as it stands
    // after copying.
    copyStaging(display, document);
    // display runs only if the step is needed. If it fails the result is null, although the copy
    // has already been made.
    if (needsDisplayStep(document) && !display->display(frame))
        return nullptr;
    return document;
}

void sendHint(const std::shared_ptr<bvx::IFrame>& frame, short code)
{
    if (!frame)
        return;
    if (auto updater = frame->getUpdater()) {
        // The hint lives on the stack, so the pointer is valid only while update runs.
        bvxui::Hint hint(code, frame);
        updater->update(&hint);
    }
}

} // namespace displaysteps
