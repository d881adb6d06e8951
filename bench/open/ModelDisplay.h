// Displaying an opened document the way the program's display step does: the canvas plug-ins
// of bin/plugins/canvas in a canvas factory manager, the first factory that can render the
// document gives the optimiser, the canvas and the pick canvas, which go into the document's
// renderer table; the optimiser then turns the scene into renderer data.
//
// The manager ends with a built-in factory that accepts every document with a scene, so that a
// document is drawn even when no plug-in canvas can render it: for a scene-graph model it
// gives the renderer's own canvas over strip renderers, for a model of scene resources (what
// the import back end makes) a small list drawing over the list renderer table.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace bvx { class IDocument; }
namespace bvxgl {
class CanvasFactoryManager;
class ICanvasFactory;
class IRenderContext;
class SCRenderer;
} // namespace bvxgl

namespace bvxopen {

class ModelDisplay
{
public:
    // canvasFolder: bin/plugins/canvas (a missing folder loads none).
    explicit ModelDisplay(const std::wstring& canvasFolder);
    ~ModelDisplay();
    ModelDisplay(const ModelDisplay&) = delete;
    ModelDisplay& operator=(const ModelDisplay&) = delete;

    // The number of plug-in factories loaded (the built-in one not counted).
    int pluginCount() const { return m_plugins; }

    // Gives the document a renderer table on context (created and current) with a camera for
    // a width x height view and the default lights; then the
    // canvas choice, canvas, pick canvas and optimiser of the display step. False with a
    // message when no factory renders the document or its canvas does not create.
    bool attach(const std::shared_ptr<bvx::IDocument>& document, const std::shared_ptr<bvxgl::IRenderContext>& context,
                unsigned int width, unsigned int height, std::string& message);
    // Runs the renderer table's optimiser over the whole scene and sets the nodes' visibility,
    // as the program's displayer does, then fits the camera to the model's world box (the home
    // view of a newly displayed model).
    void optimize(const std::shared_ptr<bvx::IDocument>& document) const;
    // Invalidates and draws the first canvas of the renderer table. False without one.
    bool drawFrame(const std::shared_ptr<bvx::IDocument>& document) const;

    // Whether the built-in factory was chosen for the last document attached.
    bool builtInChosen() const { return m_builtInChosen; }

private:
    std::shared_ptr<bvxgl::CanvasFactoryManager> m_factories;
    std::shared_ptr<bvxgl::ICanvasFactory> m_builtIn;
    int m_plugins = 0;
    unsigned int m_width = 0;
    unsigned int m_height = 0;
    bool m_builtInChosen = false;
};

// The pixels of the context's current read buffer: R, G, B, A bytes, bottom row first.
std::vector<unsigned char> readPixels(unsigned int width, unsigned int height);
// Writes pixels as readPixels gives them into a PNG file; false with a message on failure.
bool writePng(const std::vector<unsigned char>& pixels, unsigned int width, unsigned int height,
              const std::string& file, std::string& message);

} // namespace bvxopen
