// The pictures of a deck drawn off screen from the exported document. The image renderer gets
// copies of every table the pictures change (camera, runtime, view, clipping, measurement,
// markup and, for model views, the PMI table without its section action), so the open view
// stays as the user left it; the switches made for a clean picture are remembered per save.
#pragma once

#include "DeckWriter.h"

#include <memory>
#include <vector>

namespace bvx {
class IDocument;
} // namespace bvx

namespace bvxgl {
class ImageRenderer;
} // namespace bvxgl

namespace bvxglutils {
class ImageWriter;
class ViewActivator;
} // namespace bvxglutils

namespace bvxslides {

class ModelPictures : public DeckPictures {
public:
    explicit ModelPictures(std::shared_ptr<bvx::IDocument> document);
    ~ModelPictures() override;

    void run(unsigned int width, unsigned int height, const std::function<void()>& work) override;
    bool overview(const std::wstring& file) override;
    std::vector<int> modelViews() override;
    std::wstring modelViewTitle(int key) override;
    bool beginModelViews() override;
    bool modelView(int key, const std::wstring& file) override;
    int beginStandardViews() override;
    bool standardView(int index, const std::wstring& file) override;

private:
    void setUp();
    void hideMeasurements();
    void restoreMeasurements();
    void switchToOrthographic();
    void restoreProjection();
    void switchOffClipping();
    void restoreClipping();
    void clearSelection();
    void showEveryNode();
    void zoomToModel();
    bool draw(const std::wstring& file);

    std::shared_ptr<bvx::IDocument> m_document;
    bvxgl::ImageRenderer* m_image = nullptr;
    bvxglutils::ImageWriter* m_writer = nullptr;
    std::unique_ptr<bvxglutils::ViewActivator> m_activator;
    std::vector<bool> m_keptVisibility;
    // What the set-up switched, for the restore steps.
    bool m_clippingSwitchedOff = false;
    bool m_measurementsHidden = false;
    bool m_projectionSwitched = false;
};

} // namespace bvxslides
