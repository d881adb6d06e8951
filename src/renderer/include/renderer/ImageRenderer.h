// Renders a loaded document into an RGBA image of a chosen size without disturbing the view.
// The image renderer is a document of its own: it shares the source's tables, except for
// private copies of the renderer table and of the runtime table, and draws them with a
// canvas of the document's canvas plug-in into a framebuffer of the image size on the
// document's render context. While it lives the source's view does not draw; afterwards the
// source's tables are as they were.
//
// A picture for paper is drawn by the canvas plug-in's print canvas on a white background,
// with the polylines (and, for list data, the texts) in black, filtered as the view filters
// them. Only the picture's own copies of the tables are dressed for it: the view never sees a
// white background or black lines, whatever happens while the picture is made.
#pragma once

#include "framework/IDocument.h"
#include "renderer/renderer_export.h"

#include <memory>

namespace bvxglutils { class PrintableData; }

namespace bvxgl {

class RCBackBufferReader;
class RCBuffer;

class RENDERER_API ImageRenderer : public bvx::IDocument
{
public:
    enum State { NOT_DRAWABLE = -1, DIRECT = 0, OWN_COPY = 1 };
    // What the picture is for. Paper applies to an own copy only: a picture drawn directly
    // on the source's tables looks as the view does.
    enum Purpose { SCREEN = 0, PAPER = 1 };

    // width or height 0: the size of the source view (600 x 400 when the source has no
    // renderer table). reset: picture the home view (moved parts at home, every node shown,
    // the camera fitted to the model) instead of the source camera's view. purpose: see above.
    ImageRenderer(std::shared_ptr<bvx::IDocument> source, unsigned int width, unsigned int height, bool reset,
                  Purpose purpose = SCREEN);
    ~ImageRenderer() override;
    ImageRenderer(const ImageRenderer&) = delete;
    ImageRenderer& operator=(const ImageRenderer&) = delete;

    // Draws one frame and answers its pixels: height rows, bottom row first, each of
    // (width + 4) / 4 * 4 pixels of R, G, B, A bytes. The buffer is overwritten by the next
    // frame. Empty when the document cannot be drawn.
    const std::shared_ptr<unsigned char>& drawFrame() const;

    const unsigned int& width() const { return m_width; }
    const unsigned int& height() const { return m_height; }
    int state() const { return m_state; }

private:
    void setUpOwnCopy(const std::shared_ptr<bvxsg::Schema>& sourceRenderer,
                      const std::shared_ptr<bvxsg::Schema>& sourceRuntime, bool reset, Purpose purpose);
    // The home view on this document's tables.
    void init();
    // Private copies of the tables the home view writes, so that the source keeps its own.
    void privatizeMovedTables();

    std::shared_ptr<bvx::IDocument> m_source;
    unsigned int m_width;
    unsigned int m_height;
    int m_state = NOT_DRAWABLE;
    std::shared_ptr<RCBackBufferReader> m_reader;
    std::shared_ptr<RCBuffer> m_buffer;   // the framebuffer of the own copy
    std::shared_ptr<unsigned char> m_noImage;
    bool m_sourceDrawEnabled = true;      // as the source had it before
    std::shared_ptr<bvxglutils::PrintableData> m_paperRows;  // paper: the copy's rows hidden
};

} // namespace bvxgl
