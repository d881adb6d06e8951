// The overlay of the simple measure tool: every point-location and distance note of the
// temporary-graphics schema, then the note being edited. A note shows a label box in window
// pixels, its lines, its text in a bitmap font and its points as large dots. It draws nothing
// for picking.
#pragma once

#include "renderer/internal/DisplayLists.h"
#include "renderer/renderer_export.h"
#include "rendermodel/IOverlayRenderers.h"

#include "data/Materials.h"
#include "math/Tuple.h"

#include <memory>
#include <string>
#include <vector>

namespace bvx { class IDocument; }
namespace bvxsg { class Measure; }

namespace bvxgl {

class IRendererFactory;

class RENDERER_API MeasureRenderer : public IPostRenderer
{
public:
    typedef std::vector<std::shared_ptr<bvxsg::Measure>> Records;

    // Builds the label font with the GL context current: bitmap glyphs of characters 0-254 in
    // 255 display lists reserved for this renderer (and its copies), freed with the last of
    // them, the context current then too.
    MeasureRenderer(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<IRendererFactory> factory);
    MeasureRenderer(const MeasureRenderer&);
    MeasureRenderer& operator=(const MeasureRenderer&);
    ~MeasureRenderer() override;

    void render() const override;
    short order() override;
    void pick(std::shared_ptr<NamesInitializer> names, std::shared_ptr<bvxsg::IPairVisitor> visitor) override;
    void choose(const FilterResult& result) const override;

    // The note being edited; empty for none.
    void set(std::shared_ptr<bvxsg::Measure> record);

    // Line height of the label font in pixels.
    int textHeight() const { return m_textHeight; }
    // First display list of the label font, -1 when there is none.
    int fontBase() const { return m_fontBase.first(); }

private:
    void renderMeasure(const std::shared_ptr<bvxsg::Measure>& record) const;
    void renderMeasureBkGnds(const Records& records) const;
    void renderMeasureText(const Records& records) const;
    void renderMeasurePoints(const Records& records) const;
    // Window coordinates (y up) and depth of a world point under the current matrices.
    bvxmath::Tuple<float, 3> screenPoint(const bvxmath::Tuple<float, 3>& point) const;
    // One line of text at the window point, each character through its glyph list.
    void drawText(const std::wstring& text, double x, double y, double z) const;

    std::shared_ptr<IRendererFactory> m_rendererFactory;
    std::shared_ptr<bvx::IDocument> m_document;
    bvxsg::PLMaterial m_lineMaterial;
    bvxsg::MMaterial m_boxMaterial;
    std::shared_ptr<bvxsg::Measure> m_current;
    DisplayLists m_fontBase;
    int m_textHeight;
    int m_averageCharWidth;
};

} // namespace bvxgl
