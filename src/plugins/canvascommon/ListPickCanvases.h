// The pick canvases of the list canvas plug-in. Each draws the list renderer table in pick
// form and decodes what it drew into pick results (one name per result, entity type in bits
// 28-31, row key below):
//   PickCanvas     OpenGL selection mode, a name pushed around every row
//   PBOPickCanvas  rows in unique colours, the whole image read into a pixel-pack buffer once
//                  per invalidation; picks copy their square out of it
//   RBOPickCanvas  rows in unique colours; picks read their square
// The unique colours are drawn into a framebuffer object of the canvas's own, never into the
// window's buffer (see bvxgl::PickFramebuffer).
// Pick flags: 1 meshes, 2 polylines, 4 points, 8 pre-renderers, 16 post-renderers, 32 texts.
#pragma once

#include "renderer/manip/PickFramebuffer.h"
#include "rendermodel/IPickCanvas.h"

#include <memory>
#include <vector>

namespace bvx { class IDocument; }
namespace bvxgl {
class IRenderContext;
class PairVisitorDefault;
class PairVisitorRBO;
class SCRenderer;
} // namespace bvxgl

namespace bvxgllist {

// Pick point, size and flags, and the results, common to both kinds.
class PickCanvasBase : public bvxgl::IPickCanvas
{
public:
    PickCanvasBase(std::shared_ptr<bvxgl::IRenderContext> context, std::shared_ptr<bvx::IDocument> document);
    ~PickCanvasBase() override;

    bool OnCreate() override;
    void OnDestroy() override;
    void OnSize(unsigned int x, unsigned int y, unsigned int width, unsigned int height) override;
    const std::vector<bvxgl::PickResult>& Get() const override;

protected:
    std::shared_ptr<bvxgl::IRenderContext> m_context;
    std::shared_ptr<bvx::IDocument> m_document;
    int m_x = 0;
    int m_y = 0;
    int m_size = 3;
    unsigned short m_flags = 0;
    mutable std::vector<bvxgl::PickResult> m_results;
};

class PickCanvas : public PickCanvasBase
{
public:
    static const int kBufferSize = 512;

    PickCanvas(std::shared_ptr<bvxgl::IRenderContext> context, std::shared_ptr<bvx::IDocument> document);
    ~PickCanvas() override;

    void OnDraw() const override;
    // Does nothing: every pick draws anew.
    void Invalidate() override;
    void Set(int x, int y, int size, unsigned short flags) override;

private:
    void processHits(int hits) const;

    mutable std::vector<unsigned int> m_buffer;
    std::shared_ptr<bvxgl::PairVisitorDefault> m_visitor;
};

// Unique-colour picking: the pixel square around the pick point, decoded by Get; the colour
// scene draw; the dirty state set by Invalidate.
class UCLPickCanvas : public PickCanvasBase
{
public:
    UCLPickCanvas(std::shared_ptr<bvxgl::IRenderContext> context, std::shared_ptr<bvx::IDocument> document);
    ~UCLPickCanvas() override;

    void Invalidate() override;
    // Square of 2 x size pixels around (x, y), y from the top of the window.
    void Set(int x, int y, int size, unsigned short flags) override;
    // Results ordered by distance from the pick point, nearest first, each name once.
    const std::vector<bvxgl::PickResult>& Get() const override;
    void SetPickBox(int x, int y, int size, unsigned short flags) override;
    // Every name of the last box read, once.
    void GetPickBox(int x, int y, std::vector<bvxgl::PickResult>& results) override;

    bool isInvalidated() const { return m_dirty; }

protected:
    // Draws the rows in their pick colours into the current framebuffer.
    void draw(const std::shared_ptr<bvxgl::SCRenderer>& renderer) const;
    // The pick image of width x height (none for a zero size); the image is then stale.
    void resizeImage(unsigned int width, unsigned int height);
    // Copies the part of the rectangle (x0, y0, w, h) (bottom-up image rows) that lies inside
    // an image of width x height into m_pixels (w x h), from src, or from the bound read
    // framebuffer when src is null. What lies outside stays zero.
    void copyClipped(const unsigned char* src, int width, int height, int x0, int y0, int w, int h) const;
    // The pick square in image rows: its left column and bottom row.
    int squareLeft() const { return m_x - m_size; }
    int squareBottom(int height) const { return height - m_y - m_size; }

    mutable std::vector<unsigned char> m_pixels;
    mutable int m_boxWidth = 0;
    mutable int m_boxHeight = 0;
    mutable bool m_dirty = true;
    std::shared_ptr<bvxgl::PairVisitorRBO> m_visitor;
    bvxgl::PickFramebuffer m_image;
};

class PBOPickCanvas : public UCLPickCanvas
{
public:
    PBOPickCanvas(std::shared_ptr<bvxgl::IRenderContext> context, std::shared_ptr<bvx::IDocument> document);
    ~PBOPickCanvas() override;

    void OnDestroy() override;
    void OnDraw() const override;
    // A pick image and a pack buffer of width x height x 4 bytes (nothing for a zero size).
    void OnSize(unsigned int x, unsigned int y, unsigned int width, unsigned int height) override;
    void OnDrawPickBox(int x, int y, int width, int height) override;

private:
    // Draws and reads back when dirty; false without a pack buffer or drawing switch.
    bool refresh(int x, int y, int width, int height) const;

    unsigned int m_pack = 0;
    int m_width = 0;
    int m_height = 0;
    mutable int m_readWidth = 0;
    mutable int m_readHeight = 0;
};

class RBOPickCanvas : public UCLPickCanvas
{
public:
    RBOPickCanvas(std::shared_ptr<bvxgl::IRenderContext> context, std::shared_ptr<bvx::IDocument> document);
    ~RBOPickCanvas() override;

    void OnDestroy() override;
    void OnDraw() const override;
    // A pick image of the new size (nothing for zero).
    void OnSize(unsigned int x, unsigned int y, unsigned int width, unsigned int height) override;

    bool hasFramebuffer() const { return m_image.valid(); }
};

} // namespace bvxgllist
