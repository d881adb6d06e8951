// The 3D view's reading of the update hints: view set-up of a freshly displayed document
// (visibility predicates, the view's manipulators, the model-view activator, camera fit),
// the reset before a new file, redraws, saves and the ask-to-save question.
#pragma once

#include "app/window/ViewDocument.h"

#include <functional>
#include <memory>
#include <optional>

namespace bvx {
class IHint;
}
namespace bvxgl {
class IManipulator;
class SCRenderer;
}

namespace bvxview {

// What the hint handler needs of its view.
class IHintTarget
{
public:
    virtual ~IHintTarget() = default;
    // Repaints the view window (every hint ends with one).
    virtual void repaintView() = 0;
    // Resizes the canvases to the view's client area.
    virtual void resizeToClient() = 0;
    // Asks the loader thread to rescan the importer and exporter folders.
    virtual void requestRescan() = 0;
};

// The view's own highlight and select manipulators and how they are pointed at a document's
// tables (made by the renderer library; empty where it offers none).
struct ViewTools
{
    std::shared_ptr<bvxgl::IManipulator> highlight;
    std::shared_ptr<bvxgl::IManipulator> select;
    // Gives both manipulators their filters and selectors over the document's tables.
    std::function<void(bvx::IDocument&)> customize;
    // Drops their filters and selectors.
    std::function<void()> drop;
    // Hides the spin-centre cross-hair of the camera manipulators.
    std::function<void(bvxgl::SCRenderer&)> removeCrossHair;
    // Section activator of the renderer library, when it has one.
    std::function<void(bvx::IDocument&)> installSectionTools;
    // A fresh section-profile builder for the clipping table (after a full set-up only).
    std::function<void(bvx::IDocument&)> installClipProfiler;
};

class ViewHints
{
public:
    // notForSaving: the name of a comparison result, which never becomes the document path.
    ViewHints(IHintTarget& target, ViewTools tools, std::wstring notForSaving = L"Compare Models.tmp");

    void setDocument(DocumentLink link) { m_link = link; }
    void onUpdate(bvx::IHint* hint);

    // Steps of the table, also used by the view itself.
    void fullSetup(bool fitCamera);
    void loadDisplay();
    void reset();
    void redraw();
    void fitCamera();

private:
    void chooseViewActivator();

    IHintTarget& m_target;
    ViewTools m_tools;
    std::wstring m_notForSaving;
    DocumentLink m_link;
    // The document's change count when the save question's "Don't Save" let its edits go.
    std::optional<unsigned long> m_letGoAt;
};

} // namespace bvxview
