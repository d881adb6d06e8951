/*
 * Asks for a note's name and description and writes the note into the document's tables. The
 * dialog comes before the first insertion, so a cancelled note leaves no record behind. The PMI
 * record is inserted first because its key links everything that follows: the root node, one text
 * per description line, and the render data. Line sizes are measured in pixels and scaled to the
 * model by the radius of its root box. Texts go to the resource table if the document has one,
 * else to the scene table, and the later steps follow the same choice.
 */
#include "NoteBuilder.h"

#include "TouchTexts.h"

#include "data/Materials.h"
#include "data/PMIRecords.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "datatools/BBoxUtils.h"
#include "datatools/DataTools.h"
#include "datatools/MaterialUtils.h"
#include "framework/SchemaOf.h"
#include "math/MatrixUtils.h"
#include "rendermodel/GlyphFace.h"
#include "rendermodel/IRenderContext.h"
#include "rendermodel/SCRenderLists.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/PmiColumns.h"
#include "rendertools/RenderDataTools.h"

#include <algorithm>
#include <cmath>

namespace bvxtouch {

INoteDialog::~INoteDialog() = default;
ITextMeasurer::~ITextMeasurer() = default;

namespace {

// The face is opened for the first note that is measured.
class GlyphMeasurer : public ITextMeasurer
{
public:
    GlyphMeasurer(std::wstring face, int height) : m_name(std::move(face)), m_height(height) {}
    void extent(const std::wstring& line, int& cx, int& cy) override
    {
        if (!m_opened) {
            m_face = bvxgl::GlyphFace::open(m_name, m_height, false, false);
            // Set even when open() gave no face, so a missing font is looked for once and not
            // again for each line.
            m_opened = true;
        }
        cx = m_face ? m_face->textWidth(line) : 0;
        cy = m_face ? m_face->textMetrics().height : 0;
    }

private:
    std::wstring m_name;
    int m_height;
    bool m_opened = false;
    std::shared_ptr<bvxgl::GlyphFace> m_face;
};

// The description's lines: split at line feeds (runs of them give no empty lines), each
// without its carriage returns.
std::vector<std::wstring> noteLines(const std::wstring& description)
{
    std::vector<std::wstring> lines;
    std::wstring line;
    for (wchar_t c : description) {
        if (c == L'\n') {
            // Skips the gap between consecutive line feeds: "a\n\nb" gives the two lines "a" and
            // "b".
            if (!line.empty())
                lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    // Carriage returns go only after the split, so a line made of nothing else survives as an
    // empty one: "a\r\n\r\nb" gives "a", "" and "b", and the blank line keeps its place in the
    // note.
    for (std::wstring& l : lines)
        l.erase(std::remove(l.begin(), l.end(), L'\r'), l.end());
    return lines;
}

// One note line in a scene or resource table (the same columns in both).
template <class Table>
int addLine(Table& table, const bvxsg::Text& text, int fontKey, int material)
{
    const int t = table.texts.insert(text);
    // textFont leads from text to font and fontTexts from font to texts; the two must be written
    // together to agree.
    table.textFont.insert(t, fontKey, 0);
    table.fontTexts.addChild(fontKey, t);
    table.textMaterial.insert(t, material, 0);
    return t;
}

} // namespace

std::shared_ptr<ITextMeasurer> glyphMeasurer(const std::wstring& face, int height)
{
    return std::make_shared<GlyphMeasurer>(face, height);
}

std::shared_ptr<ITextMeasurer> noteMeasurer()
{
    // The 16 belongs with the division by 16 in NoteBuilder::create(): change one and the notes
    // change size unless the other follows.
    return glyphMeasurer(L"Arial Unicode MS", 16);
}

std::wstring proposedNoteName(const std::shared_ptr<bvx::IDocument>& document)
{
    const auto pmi = bvx::schema<bvxsg::SCPmi>(document);
    // Counted before the new note is inserted, so with no markup yet, or no PMI table, the
    // proposal ends in "(0)".
    const int count = pmi ? bvxglutils::pmicolumns::markupKeys(*pmi).size() : 0;
    return touchText(262, L"Note") + L"(" + std::to_wstring(count) + L")";
}

NoteBuilder::NoteBuilder(std::shared_ptr<bvx::IDocument> document, int fontKey, std::shared_ptr<INoteDialog> dialog,
                         std::shared_ptr<ITextMeasurer> measurer)
    : m_document(std::move(document)), m_fontKey(fontKey), m_dialog(std::move(dialog)), m_measurer(std::move(measurer))
{
}

// Returns a valid key as soon as the record is stored, even if the document lacks the tables for
// its texts. The text, renderer and scene steps after that each depend on which tables exist.
int NoteBuilder::create(const NoteDialogPlace& place, const Matrix& placement)
{
    auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    auto scene = bvx::schema<bvxsg::SCScene>(m_document);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    auto renderer = bvx::schema<bvxgl::SCRenderer>(m_document);
    auto strip = bvx::schema<bvxgl::SCStripRenderer>(m_document);
    auto list = bvx::schema<bvxgl::SCListRenderer>(m_document);
    auto info = bvx::schema<bvxsg::SCInfo>(m_document);
    auto res = bvx::schema<bvxsg::SCSceneRes>(m_document);
    if (!pmi || !m_dialog)
        return -1;

    std::wstring name, description;
    if (!m_dialog->ask(place, proposedNoteName(m_document), name, description))
        return -1;
    if (name.empty() || description.empty())
        return -1;

    // The size follows the root's own box (the same box the strokes are drawn on).
    Vec3 centre;
    float r = 0.0f;
    bvxsgutils::BBoxUtils::getSphere(rootBox(m_document), centre, r);
    // A radius that is not finite would spread into each text's size and placement. With 0 the
    // texts get no size and all lie at the same spot.
    if (!std::isfinite(r))
        r = 0.0f;
    // Together with the division by 16 below this gives a line height of cy * r / 320: for r = 100
    // and cy = 16, s is 5 and the line is 5 model units high.
    const float s = r / 20.0f;

    int root = info ? info->rootNode : 0;
    auto record = std::make_shared<bvxsg::TessPMI>(bvxsg::PMI::PMI_TEXT3D);
    record->setName(name.c_str());
    int k = pmi->pmis.insert(record);
    bvxglutils::pmicolumns::markupKeys(*pmi).insert(k);
    pmi->addedPmis.push_back(k);
    // Both directions of the link between node and PMI are kept: the node's children here, the
    // PMI's owner in the next line.
    pmi->nodePmis.addChild(root, k);
    pmi->pmiNode.insert(k, root, 0);

    // A resource table needs the list renderer, a scene table the strip renderer. The code below
    // uses list and strip without testing them again, so this condition must not be loosened
    // alone.
    const bool withTexts = topo && ((res && list) || (!res && scene && strip));
    if (!withTexts)
        return k;

    int material = -1;
    bvxsg::PLMaterial plain;
    plain.color = bvxmath::Tuple<float, 4>(0, 0, 0, 0);
    if (res)
        material = bvxsgutils::MaterialUtils::getMaterialId(res, plain);
    else
        material = bvxsgutils::MaterialUtils::getMaterialId(scene, plain);

    // A working copy that moves down line by line; each text takes its own copy before the move.
    Matrix m = placement;
    for (const std::wstring& line : noteLines(description)) {
        int cx = 0, cy = 0;
        if (m_measurer)
            m_measurer->extent(line, cx, cy);
        bvxsg::Text text;
        text.set(line.c_str());
        text.placement = m;
        text.origin = Vec3(0, 0, 0);
        text.height = static_cast<float>(cy) * s / 16.0f;
        text.width = static_cast<float>(cx) * s / 16.0f;
        // The next line one line height further down the screen as it was when the note was made.
        const Vec3 next = bvxmath::MatrixUtils::transformPoint(m, Vec3(0, -text.height, 0));
        m[12] = next[0];
        m[13] = next[1];
        m[14] = next[2];
        const int t = res ? addLine(*res, text, m_fontKey, material) : addLine(*scene, text, m_fontKey, material);
        // Each text hangs under the root node as well as under its PMI.
        topo->nodeTexts.addChild(root, t);
        pmi->pmiTexts.addChild(k, t);
    }

    if (renderer) {
        // May be null when there is no render context; it is handed on as it is.
        bvxgl::DCHandle dc = renderer->renderContext ? renderer->renderContext->currentDC() : nullptr;
        if (res) {
            // Fonts come before texts, because optimizeTexts is given the renderer's font table
            // that this call updates.
            bvxglutils::RenderDataTools::optimizeFonts(res->fonts, renderer->fonts);
            bvxglutils::RenderDataTools::optimizeTexts(dc, renderer->fonts, res->texts, res->textFont,
                                                       list->textRenderers);
        } else {
            bvxglutils::RenderDataTools::optimizeFonts(scene->fonts, renderer->fonts);
            bvxglutils::RenderDataTools::optimizeTexts(dc, renderer->fonts, scene->texts, scene->textFont,
                                                       strip->textRenderers);
        }
    }
    // Comes last, when the record and all its texts are linked. Without a runtime scene table the
    // note is stored but this step is left out.
    if (rt) {
        if (res)
            bvxsgutils::DataTools::insertPmi(res, topo, rt, pmi, root, k);
        else
            bvxsgutils::DataTools::insertPmi(scene, topo, rt, pmi, root, k);
    }
    return k;
}

} // namespace bvxtouch
