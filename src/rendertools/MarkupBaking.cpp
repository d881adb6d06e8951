#include "rendertools/MarkupBaking.h"

#include "data/Font.h"
#include "data/Materials.h"
#include "data/Mesh.h"
#include "data/Polyline.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/Text.h"
#include "datatools/MaterialUtils.h"
#include "framework/SchemaOf.h"
#include "math/MatrixUtils.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/SCMarkup.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/MarkupUtils.h"

#include <algorithm>

namespace bvxglutils {

namespace {

using Vec3 = bvxmath::Tuple<float, 3>;

bvxsg::Font markupFont(const wchar_t* face)
{
    bvxsg::Font font;
    font.setName(face);
    font.size = 10;
    font.charSet = 1;
    return font;
}

bvxsg::PLMaterial markupMaterial(const std::shared_ptr<bvxgl::SCMarkup>& table, const bvxgl::MeasureRT& markup)
{
    bvxsg::PLMaterial material;
    if (table && markup.index >= 0 && static_cast<std::size_t>(markup.index) < table->quadruples.size())
        material.color = table->quadruples[static_cast<std::size_t>(markup.index)];
    return material;
}

// The list of key in a hierarchy, empty when the key has none.
const std::vector<int>& listOf(const bvxsg::Hierarchy& h, int key)
{
    static const std::vector<int> none;
    return key >= 0 && key < h.size() ? h.getValue(key) : none;
}

// True when keys are exactly the last entries of a column of size n, in any order.
bool atTheEnd(std::vector<int> keys, int n)
{
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[keys.size() - 1 - i] != n - 1 - static_cast<int>(i))
            return false;
    return true;
}

// Removes the listed keys from a column when they are its last entries (removing others would
// renumber every later entry); unlink is called for each key removed, before its removal.
template <class Column, class Unlink>
void removeWhenLast(Column& column, const std::vector<int>& keys, const Unlink& unlink)
{
    if (!atTheEnd(keys, column.size()))
        return;
    std::vector<int> sorted(keys);
    std::sort(sorted.rbegin(), sorted.rend());
    for (int key : sorted) {
        unlink(key);
        column.removeAt(key);
    }
}

// The font of a text is listed under the font: that entry goes with the text.
template <class Table>
void dropTexts(Table& table, const std::vector<int>& texts)
{
    removeWhenLast(table.texts, texts, [&table](int t) {
        const int font = t < table.textFont.size() ? table.textFont.getValue(t) : -1;
        if (font >= 0 && font < table.fontTexts.size())
            table.fontTexts.removeChild(font, t, true);
    });
}

// Drops the geometry an earlier conversion (the previous save) listed under the PMI, so that
// every save leaves one set. Its entries are removed from their columns when they are the last
// ones there, as after the previous save of the same markup; otherwise they are only unlinked
// from the PMI and stay unreferenced, so that no other key of the document changes. The PMI
// keeps its entry in both lists.
template <class Table, class DropPolylines>
void dropEarlierConversion(Table& table, bvxsg::SCPmi& pmi, int pmiKey, const DropPolylines& dropPolylines)
{
    const std::vector<int> polylines = listOf(pmi.pmiPolylines, pmiKey);
    const std::vector<int> texts = listOf(pmi.pmiTexts, pmiKey);
    if (polylines.empty() && texts.empty())
        return;
    dropPolylines(polylines);
    dropTexts(table, texts);
    if (pmiKey < pmi.pmiPolylines.size())
        pmi.pmiPolylines.setValue(pmiKey, {});
    if (pmiKey < pmi.pmiTexts.size())
        pmi.pmiTexts.setValue(pmiKey, {});
}

// The markup's outline, then the outline of its filled shape: corners 3, 0, 2 of a shape of
// five vertices or more, and 8, 5, 7 of one of nine or ten (a balloon's or a frame's two boxes).
bvxsg::Polyline linesOf(const bvxgl::MeasureRT& markup)
{
    bvxsg::Polyline lines;
    if (markup.m_polyline)
        lines = *markup.m_polyline;
    if (lines.starts.empty() && !lines.points.empty())
        lines.starts = {0, static_cast<int>(lines.points.size())};
    if (!markup.m_mesh)
        return lines;
    const std::vector<bvxsg::VN>& v = markup.m_mesh->vertices;
    auto part = [&](std::initializer_list<std::size_t> corners) {
        if (lines.starts.empty())
            lines.starts.push_back(static_cast<int>(lines.points.size()));
        for (std::size_t c : corners)
            lines.points.push_back(v[c].position);
        lines.starts.push_back(static_cast<int>(lines.points.size()));
    };
    if (v.size() >= 5)
        part({3, 0, 2});
    if (v.size() == 9 || v.size() == 10)
        part({8, 5, 7});
    return lines;
}

} // namespace

void MarkupBaking::addMarkupTexts(const std::shared_ptr<bvx::IDocument>& document,
                                  const std::vector<bvxsg::Text>& texts, std::vector<int>& keys)
{
    const auto res = bvx::schema<bvxsg::SCSceneRes>(document);
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    if (!res || texts.empty())
        return;
    bvxmath::Tuple<float, 16> P = bvxmath::MatrixUtils::createIdentity();
    if (renderer && renderer->camera)
        bvxgl::CameraHelper::getBillboardRotation(renderer->camera, P);
    for (int i = 12; i < 15; ++i)
        P[i] = texts.front().placement[i];
    for (const bvxsg::Text& line : texts) {
        std::wstring string = line.get();
        string.erase(std::remove(string.begin(), string.end(), L'\r'), string.end());
        bvxsg::Text text;
        text.set(string.c_str());
        text.placement = P;
        text.origin = Vec3(0, 0, 0);
        text.height = line.height;
        text.width = line.width;
        keys.push_back(res->texts.insert(text));
        const Vec3 next = bvxmath::MatrixUtils::transformPoint(P, Vec3(0, 1.4f * line.height, 0));
        P[12] = next[0];
        P[13] = next[1];
        P[14] = next[2];
    }
}

namespace {

// The key of an equal font already in the column, else a new entry: every save of the same
// markups uses the same fonts.
template <class Column>
int fontKey(Column& fonts, const bvxsg::Font& font)
{
    for (int f = 0; f < fonts.size(); ++f) {
        const bvxsg::Font& other = fonts.getValue(f);
        if (other.size == font.size && other.charSet == font.charSet && std::wstring(other.name()) == font.name())
            return f;
    }
    return fonts.insert(font);
}

// Markups of the kinds from 4096 on are annotations laid out in their plane (GD&T frames,
// balloons, sketches): their texts keep their own frames.
bool laidOut(const bvxgl::MeasureRT& markup) { return static_cast<int>(markup.type) >= 4096; }

// Takes off what an earlier bake of the markup under pmiKey made (the vertex and index blocks
// of its lines with them), so that every save leaves one set.
void dropBaked(const std::shared_ptr<bvx::IDocument>& document, int pmiKey)
{
    const auto pmi = bvx::schema<bvxsg::SCPmi>(document);
    const auto scene = bvx::schema<bvxsg::SCScene>(document);
    const auto res = bvx::schema<bvxsg::SCSceneRes>(document);
    if (!pmi || pmiKey < 0 || pmiKey >= pmi->pmis.size())
        return;
    if (res) {
        dropEarlierConversion(*res, *pmi, pmiKey, [&res](const std::vector<int>& polylines) {
            std::vector<int> blocks;
            for (int p : polylines) {
                const int block = p < res->polylineIndexBuffer.size() ? res->polylineIndexBuffer.getValue(p) : -1;
                if (block >= 0 && std::find(blocks.begin(), blocks.end(), block) == blocks.end())
                    blocks.push_back(block);
            }
            removeWhenLast(res->polylinePrimitives, polylines, [&res](int p) {
                const int block = p < res->polylineIndexBuffer.size() ? res->polylineIndexBuffer.getValue(p) : -1;
                if (block >= 0 && block < res->indexBufferPolylines.size())
                    res->indexBufferPolylines.removeChild(block, p, true);
            });
            // The index blocks that no line uses any more, and then their vertex blocks.
            std::vector<int> unusedBlocks, vertexBlocks;
            for (int b : blocks)
                if (b < res->indexBuffers.size() && listOf(res->indexBufferPolylines, b).empty() &&
                    listOf(res->indexBufferMeshes, b).empty())
                    unusedBlocks.push_back(b);
            removeWhenLast(res->indexBuffers, unusedBlocks, [&res, &vertexBlocks](int b) {
                const int v = b < res->indexBufferVertices.size() ? res->indexBufferVertices.getValue(b) : -1;
                if (v < 0 || v >= res->vertexBuffers.size())
                    return;
                res->vertexBufferIndices.removeChild(v, b, true);
                if (listOf(res->vertexBufferIndices, v).empty())
                    vertexBlocks.push_back(v);
            });
            removeWhenLast(res->vertexBuffers, vertexBlocks, [](int) {});
        });
        return;
    }
    if (scene)
        dropEarlierConversion(*scene, *pmi, pmiKey, [&scene](const std::vector<int>& polylines) {
            removeWhenLast(scene->polylines, polylines, [](int) {});
        });
}

// Bakes the markup under pmiKey, after dropBaked.
void addBaked(const std::shared_ptr<bvx::IDocument>& document, const bvxgl::MeasureRT& markup, int pmiKey,
              const wchar_t* face)
{
    const auto pmi = bvx::schema<bvxsg::SCPmi>(document);
    const auto scene = bvx::schema<bvxsg::SCScene>(document);
    const auto res = bvx::schema<bvxsg::SCSceneRes>(document);
    const auto table = bvx::schema<bvxgl::SCMarkup>(document);
    if (!pmi || pmiKey < 0 || pmiKey >= pmi->pmis.size())
        return;
    const bvxsg::Font font = markupFont(face);
    const bvxsg::PLMaterial material = markupMaterial(table, markup);
    if (res) {
        const int f = fontKey(res->fonts, font);
        const int m = bvxsgutils::MaterialUtils::getMaterialId(res, material);
        std::vector<int> texts;
        if (laidOut(markup))
            for (const bvxsg::Text& line : markup.m_texts)
                texts.push_back(res->texts.insert(line));
        else
            MarkupBaking::addMarkupTexts(document, markup.m_texts, texts);
        const bvxsg::Polyline lines = linesOf(markup);
        bvxglutils::MarkupUtils::appendPolylinePrimitives(pmiKey, m, lines, *res, *pmi);
        for (int t : texts) {
            res->textFont.insert(t, f, -1);
            res->fontTexts.addChild(f, t);
            res->textMaterial.insert(t, m, -1);
            pmi->pmiTexts.addChild(pmiKey, t);
        }
        return;
    }
    if (!scene)
        return;
    const int m = bvxsgutils::MaterialUtils::getMaterialId(scene, material);
    if (markup.m_polyline) {
        const int k = scene->polylines.insert(markup.m_polyline);
        scene->polylineMaterial.insert(k, m, -1);
        pmi->pmiPolylines.addChild(pmiKey, k);
    }
    const int f = fontKey(scene->fonts, font);
    if (!markup.m_texts.empty()) {
        const int t = scene->texts.insert(markup.m_texts.front());
        scene->textFont.insert(t, f, -1);
        scene->fontTexts.addChild(f, t);
        scene->textMaterial.insert(t, m, -1);
        pmi->pmiTexts.addChild(pmiKey, t);
    }
}

} // namespace

void MarkupBaking::bake(const std::shared_ptr<bvx::IDocument>& document, const bvxgl::MeasureRT& markup, int pmiKey,
                        const wchar_t* face)
{
    dropBaked(document, pmiKey);
    addBaked(document, markup, pmiKey, face);
}

void MarkupBaking::bakeAll(const std::shared_ptr<bvx::IDocument>& document, const std::vector<int>& keys,
                           const wchar_t* face)
{
    const auto table = bvx::schema<bvxgl::SCMarkup>(document);
    if (!table)
        return;
    std::vector<std::pair<int, const bvxgl::MeasureRT*>> markups;
    for (int key : keys) {
        const auto found = table->markupsByPmi.find(key);
        if (found != table->markupsByPmi.end() && found->second)
            markups.emplace_back(key, found->second.get());
    }
    // The earlier results go last first: each is then at the end of its columns and is removed,
    // not only unlinked, and the document does not grow from save to save.
    for (auto m = markups.rbegin(); m != markups.rend(); ++m)
        dropBaked(document, m->first);
    for (const auto& [key, markup] : markups)
        addBaked(document, *markup, key, face);
}

} // namespace bvxglutils
