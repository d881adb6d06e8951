// The headless view of the open benchmark and the frame tests: the document a view makes, the
// canvas plug-ins of bin/plugins/canvas for the program's display step (the first factory that
// can render the document gives the optimiser, the canvas and the pick canvas), and the camera
// fitted to the model.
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

class ICanvasFactories;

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
    // The display step's canvas factories: the plug-ins', then the built-in one.
    const std::shared_ptr<ICanvasFactories>& canvases() const { return m_canvases; }

    // A document as the program's view makes it for a width x height view: a renderer table on
    // context (created and current) with a camera and the default lights, the table that keeps
    // the chosen canvas factory, and empty run-time and PMI tables (a loaded model's PMI
    // replaces the latter).
    std::shared_ptr<bvx::IDocument> viewDocument(const std::shared_ptr<bvxgl::IRenderContext>& context,
                                                 unsigned int width, unsigned int height);
    // After the display step: the canvas sized to the view and the camera fitted to the
    // model's world box (the home view of a newly displayed model). False with a message when
    // the document has no canvas.
    bool fitView(const std::shared_ptr<bvx::IDocument>& document, std::string& message) const;
    // Invalidates and draws the first canvas of the renderer table. False without one.
    bool drawFrame(const std::shared_ptr<bvx::IDocument>& document) const;

    // Whether the display step chose the built-in factory for the document.
    bool builtInChosen(const std::shared_ptr<bvx::IDocument>& document) const;

private:
    std::shared_ptr<bvxgl::CanvasFactoryManager> m_factories;
    std::shared_ptr<bvxgl::ICanvasFactory> m_builtIn;
    std::shared_ptr<ICanvasFactories> m_canvases;
    int m_plugins = 0;
    unsigned int m_width = 0; // the view of the last document made
    unsigned int m_height = 0;
};

// The pixels of the context's current read buffer: R, G, B, A bytes, bottom row first.
std::vector<unsigned char> readPixels(unsigned int width, unsigned int height);
// Writes pixels as readPixels gives them into a PNG file; false with a message on failure.
bool writePng(const std::vector<unsigned char>& pixels, unsigned int width, unsigned int height,
              const std::string& file, std::string& message);

} // namespace bvxopen
