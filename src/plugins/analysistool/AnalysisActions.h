// What the analysis dialog's check boxes and its closing do to the document: the node's world
// box and centre of gravity as temporary graphics, the selection of all its instances, and the
// clean-up. No window is involved; the caller repaints the view (repaint()).
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace bvx {
class IDocument;
class IUpdater;
}
namespace bvxgl {
class TempGraphicsRenderer;
}

namespace bvxanalysis {

class AnalysisActions
{
public:
    AnalysisActions(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<bvx::IUpdater> updater,
                    std::function<void()> repaint);
    ~AnalysisActions();

    void setNode(int key) { m_nodeKey = key; }
    int node() const { return m_nodeKey; }
    const std::shared_ptr<bvx::IDocument>& document() const { return m_document; }

    // Draws or removes the box; the overlay renderer stays while the other overlay is on.
    void showBounds(bool on, bool cgOn);
    // Draws or removes the centre of gravity (the node's world transform applied).
    void showCGPoint(bool on, bool boundsOn);
    // On: selects every node of the node's entry (two or more). Off: back to the node alone.
    // True when the selection changed (hint 9 was sent).
    bool showInstances(bool on);
    // Empties the overlays and the selection.
    void clearAnalysis();

    bool overlayRegistered() const;

private:
    void registerOverlay();
    void unregisterOverlay();
    void invalidate();
    void selectNodes(const std::vector<int>& nodes);

    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<bvx::IUpdater> m_updater;
    std::function<void()> m_repaint;
    std::shared_ptr<bvxgl::TempGraphicsRenderer> m_tempRenderer;
    int m_nodeKey = -1;
};

} // namespace bvxanalysis
