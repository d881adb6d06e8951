// Pick canvases that draw the scene once per invalidation into an image whose pixels are the
// pick names, and decode the pixels around the cursor at every pick.
#pragma once

#include "renderer/manip/PickFramebuffer.h"
#include "renderer/renderer_export.h"
#include "rendermodel/IPickCanvas.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace bvx { class IDocument; }

namespace bvxgl {

class IPickVisitor;
class IRenderContext;
class SCRenderer;

// The pick window, read-back buffer and decoders. A pixel is R, G, B, A read as a
// little-endian 32-bit value; white (0xFFFFFFFF) is empty, 0 is "not read".
class RENDERER_API UCPickCanvas : public IPickCanvas
{
public:
    UCPickCanvas(std::shared_ptr<IRenderContext> context, std::shared_ptr<bvx::IDocument> document);
    // A copy owns a duplicate of the read-back buffer and no GL objects.
    UCPickCanvas(const UCPickCanvas&);
    UCPickCanvas& operator=(const UCPickCanvas&);
    ~UCPickCanvas() override;

    // Marks the pick image for redrawing.
    void Invalidate() override;
    // Point window of (2 size)^2 pixels, zeroed; results emptied.
    void Set(int x, int y, int size, unsigned short flags) override;
    // At most one result: the pixel nearest the centre in memory order, preferred kinds first.
    const std::vector<PickResult>& Get() const override;
    // Box window of width x height pixels, zeroed; results emptied.
    void SetPickBox(int width, int height, int size, unsigned short flags) override;
    // One result per name covering at least two horizontally adjacent pixels.
    void GetPickBox(int width, int height, std::vector<PickResult>& results) override;

    int x() const { return m_x; }
    int y() const { return m_y; }
    int size() const { return m_size; }
    unsigned short flags() const { return m_flags; }
    bool isStale() const { return m_stale; }
    // The read-back pixels (row 0 is the lowest row of the window).
    std::vector<std::uint32_t>& pixels() { return m_pixels; }
    const std::vector<std::uint32_t>& pixels() const { return m_pixels; }
    int bufferBytes() const { return static_cast<int>(m_pixels.size() * 4); }

protected:
    // The part of the point window inside a W x H view: buffer columns [c0, c1) and rows
    // [r0, r1); empty when c0 >= c1 or r0 >= r1.
    struct Window { int c0, c1, r0, r1; };
    Window clippedWindow(int width, int height) const;
    // The GL row (from the bottom) of the pixel under the pointer: window rows count from the
    // top, so row y is height - 1 - y.
    int centreRow(int height) const { return height - 1 - m_y; }

    std::shared_ptr<IRenderContext> m_context;
    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<IPickVisitor> m_visitor;
    int m_x;
    int m_y;
    int m_size;
    mutable std::vector<std::uint32_t> m_pixels;
    unsigned short m_flags;
    mutable std::vector<PickResult> m_results;
    mutable bool m_stale;
};

// Draws the pick image.
class RENDERER_API UCSPickCanvas : public UCPickCanvas
{
public:
    using UCPickCanvas::UCPickCanvas;

    // Clears to white and draws every pickable thing in the colour of its pick name.
    void drawPickImage(std::shared_ptr<SCRenderer> renderer) const;
};

// Draws the pick image into a framebuffer of its own and reads the whole view into a
// pixel-pack buffer once per stale image; each pick maps it and copies the window.
class RENDERER_API PBOPickCanvas : public UCSPickCanvas
{
public:
    PBOPickCanvas(std::shared_ptr<IRenderContext> context, std::shared_ptr<bvx::IDocument> document);
    PBOPickCanvas(const PBOPickCanvas&);
    PBOPickCanvas& operator=(const PBOPickCanvas&);
    ~PBOPickCanvas() override;

    bool OnCreate() override;
    void OnDestroy() override;
    void OnDraw() const override;
    void OnSize(unsigned int x, unsigned int y, unsigned int width, unsigned int height) override;

private:
    unsigned int m_pbo;           // -1 when none
    unsigned int m_pboWidth;      // size the buffer object was made for
    unsigned int m_pboHeight;
    PickFramebuffer m_image;
};

// Draws the pick image into a framebuffer object and reads the window at each pick.
class RENDERER_API RBOPickCanvas : public UCSPickCanvas
{
public:
    RBOPickCanvas(std::shared_ptr<IRenderContext> context, std::shared_ptr<bvx::IDocument> document);
    RBOPickCanvas(const RBOPickCanvas&);
    RBOPickCanvas& operator=(const RBOPickCanvas&);
    ~RBOPickCanvas() override;

    bool OnCreate() override;
    void OnDestroy() override;
    void OnDraw() const override;
    void OnSize(unsigned int x, unsigned int y, unsigned int width, unsigned int height) override;

private:
    PickFramebuffer m_image;
};

} // namespace bvxgl
