// Drawing N short measurement labels (distinct strings, about 30 pixels wide on a 256-pixel
// view) on the headless context: each string as one list of the font (road 1) against its
// glyph lists called one by one between a push and a pop of the list state (road 0), the
// same triangles either way ("triangles" counts them). The time is one frame of labels,
// finished. The benchmark program does not link the GL library itself (the
// renderer library brings it), so the few GL 1.1 calls made here are looked up at run time.
#include "BenchContext.h"

#include "data/Font.h"
#include "data/Text.h"
#include "math/MatrixUtils.h"
#include "rendermodel/Font.h"
#include "rendermodel/GlyphFace.h"
#include "rendermodel/LeafRenderers.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned int kSize = 256;

template <class F> F gl(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

struct GL11
{
    GLuint (*genLists)(GLsizei) = gl<GLuint (*)(GLsizei)>("glGenLists");
    void (*deleteLists)(GLuint, GLsizei) = gl<void (*)(GLuint, GLsizei)>("glDeleteLists");
    void (*callList)(GLuint) = gl<void (*)(GLuint)>("glCallList");
    void (*pushMatrix)() = gl<void (*)()>("glPushMatrix");
    void (*popMatrix)() = gl<void (*)()>("glPopMatrix");
    void (*loadIdentity)() = gl<void (*)()>("glLoadIdentity");
    void (*multMatrixf)(const GLfloat*) = gl<void (*)(const GLfloat*)>("glMultMatrixf");
    void (*matrixMode)(GLenum) = gl<void (*)(GLenum)>("glMatrixMode");
    void (*disable)(GLenum) = gl<void (*)(GLenum)>("glDisable");
    void (*clear)(GLbitfield) = gl<void (*)(GLbitfield)>("glClear");
    void (*finish)() = gl<void (*)()>("glFinish");
    void (*pushAttrib)(GLbitfield) = gl<void (*)(GLbitfield)>("glPushAttrib");
    void (*popAttrib)() = gl<void (*)()>("glPopAttrib");
    bool ok() const
    {
        return genLists && deleteLists && callList && pushMatrix && popMatrix && loadIdentity && multMatrixf &&
               matrixMode && disable && clear && finish && pushAttrib && popAttrib;
    }
};

std::wstring label(int i)
{
    return std::to_wstring(i % 97) + L"." + std::to_wstring(1000 + i) + L" mm";
}

bvxmath::Tuple<float, 16> placement(int i, int count, float width)
{
    int side = 1;
    while (side * side < count)
        ++side;
    const float cell = 2.0f / float(side);
    const float scale = 0.25f / width;
    const auto at = bvxmath::MatrixUtils::createTranslation(
        bvxmath::Tuple<float, 3>(-1.0f + cell * float(i % side), -1.0f + cell * float(i / side), 0.0f));
    return bvxmath::MatrixUtils::multiply(at,
                                          bvxmath::MatrixUtils::createScaling(bvxmath::Tuple<float, 3>(scale, scale, 1.0f)));
}

void BM_TextLabels(benchmark::State& state)
{
    const bool oneList = state.range(0) != 0;
    const int count = static_cast<int>(state.range(1));
    auto context = benchctx::sharedContext(kSize);
    const GL11 g;
    if (!context || !g.ok()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    context->activate();
    bvxsg::Font f;
    f.setName(L"Arial Unicode MS");
    auto font = std::make_shared<bvxgl::Font>(f);
    std::map<wchar_t, GLuint> glyphLists;
    std::vector<std::vector<GLuint>> byGlyph;
    std::vector<bvxmath::Tuple<float, 16>> places;
    std::vector<std::unique_ptr<bvxgl::TextRenderer>> texts;
    std::size_t coordinates = 0;
    for (int i = 0; i < count; ++i) {
        const std::wstring s = label(i);
        for (wchar_t c : s) {
            std::vector<float> xy;
            bvxgl::GlyphMetrics metrics;
            font->face()->outlineTriangles(static_cast<char32_t>(c), xy, metrics);
            coordinates += xy.size();
        }
        float width = 0, height = 0;
        font->create(nullptr, static_cast<int>(s.size()), s.c_str(), width, height);
        places.push_back(placement(i, count, width));
        bvxsg::Text t;
        t.set(s.c_str());
        t.width = 0.25f;
        t.placement = placement(i, count, 1.0f);
        if (oneList) {
            texts.push_back(std::make_unique<bvxgl::TextRenderer>(nullptr, font, t));
            continue;
        }
        byGlyph.emplace_back();
        for (wchar_t c : s) {
            auto known = glyphLists.find(c);
            if (known == glyphLists.end()) {
                const GLuint list = g.genLists(1);
                font->face()->compileOutline(static_cast<char32_t>(c), list);
                known = glyphLists.emplace(c, list).first;
            }
            byGlyph.back().push_back(known->second);
        }
    }
    g.disable(GL_LIGHTING);
    g.disable(GL_DEPTH_TEST);
    g.matrixMode(GL_PROJECTION);
    g.loadIdentity();
    g.matrixMode(GL_MODELVIEW);
    g.loadIdentity();
    for (auto _ : state) {
        g.clear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < count; ++i) {
            if (oneList) {
                texts[static_cast<std::size_t>(i)]->render();
                continue;
            }
            g.pushMatrix();
            g.multMatrixf(places[static_cast<std::size_t>(i)].data());
            g.pushAttrib(GL_LIST_BIT);
            for (GLuint list : byGlyph[static_cast<std::size_t>(i)])
                g.callList(list);
            g.popAttrib();
            g.popMatrix();
        }
        g.finish();
    }
    state.counters["triangles"] = double(coordinates / 6);
    for (const auto& entry : glyphLists)
        g.deleteLists(entry.second, 1);
}

} // namespace

BENCHMARK(BM_TextLabels)
    ->ArgsProduct({{0, 1}, {100, 1000}})
    ->ArgNames({"one_list", "labels"})
    ->Unit(benchmark::kMillisecond);
