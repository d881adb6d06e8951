#include "NoteLayout.h"

#include "math/MatrixUtils.h"
#include "math/QuatUtils.h"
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
const float kPi = 3.14159265358979f;

std::shared_ptr<bvxgl::Camera> cameraOf(const std::shared_ptr<bvx::IDocument>& document)
{
    auto renderer = schemaOf<bvxgl::SCRenderer>(document, bvxsg::SID_RENDERER);
    return renderer ? renderer->camera : nullptr;
}

bool facesScreen(const std::shared_ptr<bvx::IDocument>& document)
{
    auto measure = schemaOf<bvxgl::SCMeasure>(document, bvxsg::SID_MEASURE);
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

bool usable(const Vec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && length(v) > 1e-6f; }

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
    auto camera = cameraOf(document);
    const Matrix inv = camera ? bvxmath::MatrixUtils::inverse(camera->modelView(), 0.001f)
                              : bvxmath::MatrixUtils::createIdentity();
    Vec3 P(inv[12], inv[13], inv[14]);
    Vec3 U(inv[4], inv[5], inv[6]);
    Vec3 B(inv[8], inv[9], inv[10]);
    const float dB = dot(B, n), dU = dot(U, n);
    Vec3 g;
    float angle = 0.0f;
    if (std::fabs(1.0f - std::fabs(dU)) <= 0.001f) {
        if (dU < 0)
            n = -n;
        g = -P;
        angle = kPi / 2;
    } else if (std::fabs(1.0f - std::fabs(dB)) <= 0.001f) {
        if (dB < 0)
            n = -n;
        g = U;
        angle = 0.0f;
    } else {
        if (dB < 0)
            n = -n;
        g = normalized(cross(B, n));
        angle = std::acos(std::min(1.0f, std::fabs(dB)));
    }
    if (usable(g)) {
        const Matrix R = bvxmath::QuatUtils::create(bvxmath::QuatUtils::create(normalized(g), angle));
        P = bvxmath::MatrixUtils::transformVector(R, P);
        U = bvxmath::MatrixUtils::transformVector(R, U);
        B = bvxmath::MatrixUtils::transformVector(R, B);
    }
    // A free note's text point is its anchor: no reference direction. The screen's right
    // axis in the plane stands in for it (also when r lies along the normal).
    Vec3 x = r;
    if (!usable(x) || !usable(cross(n, normalized(x)))) {
        const Vec3 right(inv[0], inv[1], inv[2]);
        x = right - n * dot(right, n);
        if (!usable(x))
            x = U - n * dot(U, n);
        if (!usable(x))
            x = usable(cross(n, Vec3(0, 0, 1))) ? cross(Vec3(0, 0, 1), n) : Vec3(1, 0, 0);
    }
    x = normalized(x);
    if (dot(P, x) < 0)
        x = -x;
    Vec3 y = normalized(cross(n, x));
    if (dot(y, U) < 0)
        y = -y;
    x = cross(y, n);
    out = Matrix();
    out[0] = x[0], out[1] = x[1], out[2] = x[2];
    out[4] = y[0], out[5] = y[1], out[6] = y[2];
    out[8] = n[0], out[9] = n[1], out[10] = n[2];
    out[15] = 1.0f;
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
