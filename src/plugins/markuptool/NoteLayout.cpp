#include "NoteLayout.h"

#include "framework/SchemaOf.h"
#include "math/MatrixUtils.h"
#include "renderer/measure/AnnotationFrame.h"

#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/VecOps.h"

#include <cmath>

namespace bvxmarkup {

using namespace bvxglutils::vec;

namespace {

const float kSpacing = 1.4f;

std::shared_ptr<bvxgl::Camera> cameraOf(const std::shared_ptr<bvx::IDocument>& document)
{
    auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    return renderer ? renderer->camera : nullptr;
}

bool facesScreen(const std::shared_ptr<bvx::IDocument>& document)
{
    auto measure = bvx::schema<bvxgl::SCMeasure>(document);
    const int style = measure && measure->m_settings ? measure->m_settings->m_textStyle : 1;
    return style == 1;
}

// The camera's screen-facing rotation with m's translation; m itself without a camera.
Matrix facing(const std::shared_ptr<bvxgl::Camera>& camera, const Matrix& m)
{
    if (!camera)
        return m;
    Matrix b = bvxmath::MatrixUtils::createIdentity();
    bvxgl::CameraHelper::getBillboardRotation(camera, b);
    b[12] = m[12];
    b[13] = m[13];
    b[14] = m[14];
    return b;
}

Matrix translated(const Vec3& anchor, const Matrix& orientation)
{
    return bvxmath::MatrixUtils::multiply(bvxmath::MatrixUtils::createTranslation(anchor), orientation);
}

// Moves m's origin to the next line's: 1.4 line heights up its own y axis.
void nextLine(Matrix& m, float height)
{
    const Vec3 o = bvxmath::MatrixUtils::transformPoint(m, Vec3(0, kSpacing * height, 0));
    m[12] = o[0];
    m[13] = o[1];
    m[14] = o[2];
}


} // namespace

std::vector<std::wstring> reversedLines(const std::wstring& text)
{
    std::vector<std::wstring> lines(1);
    for (wchar_t c : text) {
        if (c == L'\n')
            lines.emplace_back();
        else if (c != L'\r')
            lines.back().push_back(c);
    }
    return std::vector<std::wstring>(lines.rbegin(), lines.rend());
}

std::wstring noteText(const bvxgl::MeasureRT& markup)
{
    std::wstring text;
    for (auto it = markup.m_texts.rbegin(); it != markup.m_texts.rend(); ++it) {
        if (it != markup.m_texts.rbegin())
            text += L'\n';
        text += it->get();
    }
    return text;
}

void computeNoteFrame(Matrix& out, const std::shared_ptr<bvx::IDocument>& document, Vec3 r, Vec3 n)
{
    out = bvxgl::annotationFrame(cameraOf(document), r, n);
}

void createNoteLines(const std::shared_ptr<bvx::IDocument>& document, const MarkupPtr& markup,
                     const std::wstring& text, const Vec3& anchor, const Matrix& orientation, float width,
                     float height)
{
    if (!markup)
        return;
    Matrix M = translated(anchor, orientation);
    const float charWidth = text.empty() ? 0.0f : width / static_cast<float>(text.size());
    const float factor = fields::textFactor(*markup);
    const bool screen = facesScreen(document);
    auto camera = cameraOf(document);
    for (const std::wstring& line : reversedLines(text)) {
        if (screen)
            M = facing(camera, M);
        bvxsg::Text t;
        t.set(line.c_str());
        t.origin = Vec3();
        t.height = height * factor;
        t.width = static_cast<float>(line.size()) * charWidth * factor;
        t.placement = M;
        markup->m_texts.push_back(t);
        nextLine(M, height * factor);
    }
}

void placeNoteLines(const std::shared_ptr<bvx::IDocument>& document, const MarkupPtr& markup,
                    const Matrix& orientation, const Vec3& anchor, float width, float height)
{
    if (!markup)
        return;
    Matrix M = translated(anchor, orientation);
    const float factor = fields::textFactor(*markup);
    int sum = 0;
    for (const auto& t : markup->m_texts)
        sum += t.length();
    const float charWidth = sum == 0 ? 1.0f : width / static_cast<float>(sum);
    const bool screen = facesScreen(document);
    auto camera = cameraOf(document);
    for (auto& t : markup->m_texts) {
        if (screen)
            M = facing(camera, M);
        t.placement = M;
        t.width = static_cast<float>(t.length()) * charWidth * factor;
        t.height = height * factor;
        nextLine(M, height * factor);
    }
}

void setMarkupLabel(const std::shared_ptr<bvx::IDocument>& document, const MarkupPtr& markup,
                    const std::wstring& text, const Vec3& anchor, const Matrix& orientation, float width,
                    float height)
{
    if (!markup)
        return;
    if (markup->m_texts.empty())
        markup->m_texts.emplace_back();
    bvxsg::Text& t = markup->m_texts.front();
    const Matrix M = translated(anchor, orientation);
    t.placement = facesScreen(document) ? facing(cameraOf(document), M) : M;
    t.set(text.c_str());
    t.width = width;
    t.height = height;
}

void replaceNoteLines(const std::shared_ptr<bvx::IDocument>& document, const MarkupPtr& markup, float factor,
                      const std::wstring& text)
{
    if (!markup || text.empty() || markup->m_texts.empty())
        return;
    const bvxsg::Text kept = markup->m_texts.front();
    markup->m_texts.clear();
    Matrix M = facing(cameraOf(document), kept.placement);
    float ratio = 1.0f;
    float& old = fields::textSize(*markup);
    if (factor != old) {
        ratio = factor / fields::textFactor(*markup);
        old = factor;
    }
    const float charWidth = kept.length() > 0 ? kept.width / static_cast<float>(kept.length()) : kept.height;
    for (const std::wstring& line : reversedLines(text)) {
        bvxsg::Text t;
        t.set(line.c_str());
        t.placement = M;
        t.origin = Vec3();
        t.height = kept.height * ratio;
        t.width = static_cast<float>(line.size()) * charWidth * ratio;
        markup->m_texts.push_back(t);
        nextLine(M, t.height);
    }
}

} // namespace bvxmarkup
