/*
 * Builds four kinds of markup annotation at a picked anchor: balloon, datum feature, datum target
 * and feature control frame. Creation checks the plane and the document, asks the user through a
 * dialog, creates the PMI record, shapes texts and lines, files them under the record's key and
 * commits. Each kind supplies its own ask and shape; the three with a leader share askAndFile.
 * Sizes derive from the model radius, and axes from the plane and the camera. In a polyline,
 * starts holds the first point index of each run plus a closing entry, so every builder must leave
 * the last run closed.
 */
#include "MarkupEntities.h"

#include "MarkupGeometry.h"
#include "framework/SchemaOf.h"

#include "data/Materials.h"
#include "data/PMI.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "datatools/MaterialUtils.h"
#include "math/MatrixUtils.h"
#include "renderer/measure/MarkupPmi.h"
#include "rendermodel/SCRenderer.h"
#include "rendertools/MarkupUtils.h"
#include "rendertools/PmiColumns.h"
#include "rendertools/VecOps.h"

#include <algorithm>
#include <cmath>

namespace bvxmarkup {

using namespace bvxglutils::vec;
using bvxmath::MatrixUtils;

namespace {

// Gives null when the document has no renderer; the callers pass that straight on to the axis and
// side helpers.
std::shared_ptr<bvxgl::Camera> cameraOf(const std::shared_ptr<bvx::IDocument>& document)
{
    auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    return renderer ? renderer->camera : nullptr;
}

// Elements 12 to 14 hold the translation; setTranslation writes the same three and leaves the
// rotation alone.
Vec3 translationOf(const Matrix& m) { return Vec3(m[12], m[13], m[14]); }
void setTranslation(Matrix& m, const Vec3& t)
{
    m[12] = t[0];
    m[13] = t[1];
    m[14] = t[2];
}

// The width is an estimate of one square cell per character, not a font measurement: "ABC" at
// height 2 counts as 6. Circles and frame cells are sized from it, so changing it changes their
// fit.
bvxsg::Text makeText(const std::wstring& line, float h)
{
    bvxsg::Text t;
    t.set(line.c_str());
    t.origin = Vec3();
    t.height = h;
    t.width = static_cast<float>(line.size()) * h;
    return t;
}

// "prefix (n)" with n the number of markup PMI.
std::wstring defaultName(const std::shared_ptr<bvx::IDocument>& document, unsigned int id, const wchar_t* prefix)
{
    // The count is taken before the new record exists, so in a document without markup the
    // suggestion ends in (0). It is only a suggestion and not a unique key.
    auto pmi = bvx::schema<bvxsg::SCPmi>(document);
    const int n = pmi ? bvxglutils::pmicolumns::markupKeys(*pmi).size() : 0;
    return markupText(id, prefix) + L"(" + std::to_wstring(n) + L")";
}

// Written as a template because both scene schemas offer the same text tables. Each text is
// inserted first, since its row number is what ties it to the font (owner), the material g, the
// root node and the PMI key. The node link is left out when the document has no topology.
template <class Scene>
void fileTexts(Scene& scene, bvxsg::SCSceneTopo* topo, bvxsg::SCPmi& pmi, std::vector<bvxsg::Text>& texts, int g,
               int key, int owner, int root)
{
    for (bvxsg::Text& text : texts) {
        const int t = scene.texts.insert(text);
        scene.textFont.insert(t, owner, 0);
        scene.fontTexts.addChild(owner, t);
        scene.textMaterial.insert(t, g, 0);
        if (topo)
            topo->nodeTexts.addChild(root, t);
        pmi.pmiTexts.addChild(key, t);
    }
}

// Takes a dialog's answer into the entity's content; false (content unchanged) when its font
// size is not a number.
template <class Answer> bool takeAnswer(const Answer& answer, EntityContent& content)
{
    // Parsed before anything is assigned, so a refused size cannot leave the content half updated;
    // 0 is the parser's sign of failure.
    const int f = parseFontSize(answer.fontSize);
    if (f == 0)
        return false;
    content.name = answer.name;
    content.text = answer.text;
    content.fontSize = f;
    content.colour = answer.colour;
    return true;
}

} // namespace

// Splits at line feeds, dropping carriage returns and empty lines. The added line feed flushes the
// last line: "A\r\n\nB" gives "A" and "B". A text of nothing but line breaks gives an empty list,
// which the dialogs' callers use to refuse it.
std::vector<std::wstring> entityLines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    std::wstring line;
    for (wchar_t c : text + L"\n") {
        if (c == L'\n') {
            if (!line.empty())
                lines.push_back(line);
            line.clear();
        } else if (c != L'\r') {
            line.push_back(c);
        }
    }
    return lines;
}

// Stores the finished texts and lines under a PMI key, doing nothing for a negative key or a
// document without PMI. The resource scene is preferred and the plain scene used only in its
// absence; with neither, nothing is stored. The two differ in how lines go in: the first takes
// them through appendPolylinePrimitives, the second as one polyline row with its own material
// link.
void fileMarkupGeometry(const std::shared_ptr<bvx::IDocument>& document, int key, std::vector<bvxsg::Text> texts,
                        const bvxsg::Polyline& polyline, const Plane& colour, int owner, int root)
{
    auto pmi = bvx::schema<bvxsg::SCPmi>(document);
    if (!pmi || key < 0)
        return;
    auto scene = bvx::schema<bvxsg::SCScene>(document);
    auto res = bvx::schema<bvxsg::SCSceneRes>(document);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    bvxsg::PLMaterial material;
    material.color = colour;
    if (res) {
        const int g = bvxsgutils::MaterialUtils::getMaterialId(res, material);
        fileTexts(*res, topo.get(), *pmi, texts, g, key, owner, root);
        bvxglutils::MarkupUtils::appendPolylinePrimitives(key, g, polyline, *res, *pmi);
    } else if (scene) {
        const int g = bvxsgutils::MaterialUtils::getMaterialId(scene, material);
        fileTexts(*scene, topo.get(), *pmi, texts, g, key, owner, root);
        // The row gets its own copy, so later changes to the caller's polyline do not reach the
        // scene.
        const int q = scene->polylines.insert(std::make_shared<bvxsg::Polyline>(polyline));
        scene->polylineMaterial.insert(q, g, 0);
        pmi->pmiPolylines.addChild(key, q);
    }
}

// ---- IMarkup ----

IMarkup::IMarkup(std::shared_ptr<bvxgl::IRendererFactory> factory, std::shared_ptr<bvx::IDocument> document,
                 const Vec3& anchor, const Plane& plane, int kind, int owner, EntityDialogs dialogs)
    : m_factory(std::move(factory)), m_document(std::move(document)), m_anchor(anchor), m_plane(plane), m_kind(kind),
      m_radius(modelRadius(m_document)), m_owner(owner), m_dialogs(std::move(dialogs))
{
}

IMarkup::~IMarkup() = default;

// Rejects a zero, infinite or NaN normal, from which no usable axes could be computed. The shaping
// methods rely on this check.
bool IMarkup::hasPlane() const
{
    const float l = length(normal());
    return std::isfinite(l) && l > 1e-6f;
}

int IMarkup::rootNode() const
{
    auto info = bvx::schema<bvxsg::SCInfo>(m_document);
    return info ? info->rootNode : 0;
}

// Remembers the key because commit works on m_pmiKey, so this must succeed before commit is
// called. The kind is cast directly, so the entity kind values have to agree with PMI::PMIType.
int IMarkup::createPmi(const Pick& pick, const std::wstring& name)
{
    m_pmiKey = bvxgl::createMarkupPmiRecord(m_document, static_cast<bvxsg::PMI::PMIType>(m_kind), name, pick);
    return m_pmiKey;
}

void IMarkup::commit(int& node) { bvxgl::commitMarkupPmi(m_document, m_factory, node, m_pmiKey); }

// ---- leaders ----

bool IMarkupLeader::sideAndAxes(const Vec3& p, Vec3& x, Vec3& y) const
{
    auto camera = cameraOf(m_document);
    computeScreenAlignedAxes(normal(), p, camera, x, y);
    return isRightOnScreen(m_anchor, p, camera);
}

// Adds the run anchor, elbow, p and returns the elbow, which sits a tenth of the leader's length
// before p: with L = 10 and p on the right, one unit to its left. That makes the last piece run
// along x into the symbol. On an empty polyline starts becomes 0, 3; the 3 closes this run and
// opens the next.
Vec3 IMarkupLeader::appendLeader(const Vec3& p, bool right, const Vec3& x, bvxsg::Polyline& polyline) const
{
    const float L = distance(m_anchor, p);
    const Vec3 e = right ? p - x * (L / 10.0f) : p + x * (L / 10.0f);
    polyline.starts.push_back(static_cast<int>(polyline.points.size()));
    polyline.points.push_back(m_anchor);
    polyline.points.push_back(e);
    polyline.points.push_back(p);
    polyline.starts.push_back(static_cast<int>(polyline.points.size()));
    return e;
}

void IMarkupLeader::appendArrowHead(const Vec3& elbow, const std::shared_ptr<bvxsg::Polyline>& polyline) const
{
    // The elbow meets the anchor only when the leader has no length, and then there is no
    // direction for the head.
    if (distance(m_anchor, elbow) > 0.0f)
        bvxglutils::MarkupUtils::generateArrowHead(m_anchor, elbow, normal(), polyline);
}

void IMarkupLeader::layoutTextBlock(const std::vector<std::wstring>& lines, float h, const Vec3& p, Matrix M,
                                    EntityShape& out)
{
    Vec3 x, y;
    const bool right = sideAndAxes(p, x, y);
    std::vector<bvxsg::Text>& texts = out.texts;
    float widest = 0.0f;
    for (const std::wstring& line : lines) {
        texts.push_back(makeText(line, h));
        widest = std::max(widest, texts.back().width);
    }
    const float H = static_cast<float>(lines.size()) * h;
    // D is the side of the square the text block is fitted into. The circle's radius is 0.75 D, so
    // its diameter of 1.5 D leaves a margin of 0.25 D on either side. Three lines of height 1 with
    // a widest of 4 give D = 4, radius 3, and text from 1 to 5 inside a circle from 0 to 6.
    const float D = std::max(widest, H + h);
    // The empty case is split off because size() - 1 is unsigned and would wrap. On the right side
    // v lifts the first line so that the block is centred on p: three lines of height 1 start at 2
    // and step by 2 to 0 and -2.
    const float v = lines.empty() ? 0.0f : static_cast<float>(lines.size() - 1) * h;
    if (right)
        setTranslation(M, translationOf(M) + x * (0.25f * D) + y * v);
    else
        setTranslation(M, MatrixUtils::transformPoint(M, Vec3(-1.25f * D, 0, 0)));
    for (bvxsg::Text& t : texts) {
        t.placement = M;
        setTranslation(M, MatrixUtils::transformPoint(M, Vec3(0, -(t.height + h), 0)));
    }
    // The virtual call lets each kind draw its own outline; with the flag false, the size is taken
    // as the circle's radius.
    buildLeader(0, 0, p, 0.75f * D, false, out.polyline);
}

int IMarkupLeader::askAndFile(const DialogPoint& point, const DialogLimits& limits, const Vec3& p,
                              const Matrix& placement, const Pick& pick)
{
    // Checked before the dialog opens, so the user is not asked for content that could not be
    // stored.
    if (!hasPlane() || !bvx::schema<bvxsg::SCPmi>(m_document))
        return -1;
    EntityContent content;
    if (!ask(point, limits, content))
        return -1;
    // The record comes first because the geometry is filed under its key, and the commit last so
    // that it finds the record complete. Cancelling in ask leaves the document untouched.
    const int k = createPmi(pick, content.name);
    if (k == -1)
        return -1;
    int r0 = rootNode();
    EntityShape out;
    shape(content, p, placement, out);
    fileMarkupGeometry(m_document, k, out.texts, *out.polyline, content.colour, m_owner, r0);
    commit(r0);
    return k;
}

// ---- balloon ----

int Balloon::createWithLeader(int, int, const DialogPoint& point, const DialogLimits& limits, const Vec3& p,
                              const Matrix& placement, const Pick& pick)
{
    return askAndFile(point, limits, p, placement, pick);
}

bool Balloon::ask(const DialogPoint& point, const DialogLimits& limits, EntityContent& content)
{
    if (!m_dialogs.note)
        return false;
    NoteDialogRequest request;
    request.onScreen = true;
    request.point = point;
    request.limits = limits;
    // A name or text already in the content means an existing balloon is being edited, and it is
    // offered again; for a new one the request keeps its own default text, colour and size.
    request.name = content.name.empty() ? defaultName(m_document, 130, L"Balloon ") : content.name;
    if (!content.text.empty()) {
        request.text = content.text;
        request.colour = content.colour;
        request.fontSize = content.fontSize;
    }
    NoteDialogAnswer answer;
    if (!m_dialogs.note->show(request, answer) || answer.text.empty() || answer.name.empty() ||
        entityLines(answer.text).empty())
        return false;
    return takeAnswer(answer, content);
}

bool Balloon::shape(const EntityContent& content, const Vec3& p, const Matrix& placement, EntityShape& out)
{
    if (!hasPlane())
        return false;
    const std::vector<std::wstring> forward = entityLines(content.text);
    const std::vector<std::wstring> lines(forward.rbegin(), forward.rend());
    // Font size 10 gives a 25th of the model radius: a radius of 50 gives height 2, and font size
    // 20 doubles it to 4.
    const float h = static_cast<float>(content.fontSize) / 10.0f * (m_radius / 25.0f);
    layoutTextBlock(lines, h, p, placement, out);
    return true;
}

void Balloon::buildLeader(int, int, const Vec3& p, float size, bool flag, std::shared_ptr<bvxsg::Polyline> polyline)
{
    if (!polyline)
        return;
    Vec3 x, y;
    const bool right = sideAndAxes(p, x, y);
    const float L = distance(m_anchor, p);
    const Vec3 e = appendLeader(p, right, x, *polyline);
    const float r = flag ? L / 10.0f : size;
    // The centre lies one radius beyond p, so p is on the rim and the leader ends there. With the
    // flag set the radius comes from the leader's length, L / 10, and not from a text.
    const Vec3 c = right ? p + x * r : p - x * r;
    appendCirclePoints(x, y, c, p, circleSegments(L, m_radius), *polyline);
    appendArrowHead(e, polyline);
}

// ---- datum feature ----

int DatumFeature::create(const DialogPoint& point, const DialogLimits& limits, const Pick& pick)
{
    if (pick.second == -1 || kindOf(pick) != PICK_FACE || !hasPlane())
        return -1;
    // Only a face of the model's topology: mesh-only models (STL, OBJ, 3DS) have none.
    auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    // The picked index is a row of rowKeys3, whose value is the face. Both are range checked
    // before use, as either may lie outside its table.
    if (!rt || !topo || pick.second < 0 || pick.second >= rt->mesh.rowKeys3.size())
        return -1;
    const int face = rt->mesh.rowKeys3.getValue(pick.second);
    if (face < 0 || face >= topo->faces.size() || !bvx::schema<bvxsg::SCPmi>(m_document))
        return -1;
    EntityContent content;
    if (!ask(point, limits, content))
        return -1;
    int r0 = rootNode();
    const int k = createPmi(pick, content.name);
    if (k == -1)
        return -1;
    // The radius was first read in the constructor; it is read again here so that the symbol is
    // sized by the model as it is now.
    m_radius = modelRadius(m_document);
    EntityShape out;
    shape(content, m_anchor, Matrix(), out);
    fileMarkupGeometry(m_document, k, out.texts, *out.polyline, content.colour, m_owner, r0);
    commit(r0);
    return k;
}

// Stored values go into the answer as the dialog's starting point and are overwritten only on
// acceptance. The letter is kept in content.text, which is what shape draws.
bool DatumFeature::ask(const DialogPoint& point, const DialogLimits& limits, EntityContent& content)
{
    if (!m_dialogs.gdt)
        return false;
    DatumFeatureAnswer answer;
    answer.letter = content.text;
    answer.name = content.name;
    answer.colour = content.colour;
    if (!m_dialogs.gdt->datumFeature(point, limits, answer) || answer.letter.empty())
        return false;
    content.text = answer.letter;
    content.name = answer.name;
    content.colour = answer.colour;
    return true;
}

bool DatumFeature::shape(const EntityContent& content, const Vec3&, const Matrix&, EntityShape& out)
{
    if (!hasPlane())
        return false;
    // The symbol has a fixed size relative to the model and ignores the font size: a radius of 50
    // gives a letter of height 2 and a half side s of 1.
    const float u = m_radius / 25.0f;
    Matrix placement;
    buildSymbol(out.polyline, u / 2.0f, placement);
    bvxsg::Text text = makeText(content.text, u);
    text.placement = placement;
    out.texts.push_back(text);
    return true;
}

void DatumFeature::buildSymbol(std::shared_ptr<bvxsg::Polyline>& polyline, float s, Matrix& placement) const
{
    if (!polyline)
        polyline = std::make_shared<bvxsg::Polyline>();
    Vec3 X, Y;
    computeScreenAlignedAxes(normal(), m_anchor, cameraOf(m_document), X, Y);
    // X and Y lie in the face, so Z is its normal and the symbol stands up from the surface
    // instead of lying on it.
    const Vec3 Z = cross(X, Y);
    // The height of an equilateral triangle of side 2 s. The stem is as long again, and the letter
    // box is 4 s wide and 2 k high.
    const float k = std::sqrt(3.0f) * s;
    const Vec3& A = m_anchor;
    const Vec3 P1 = A + X * s, P2 = A - X * s, P3 = A + Z * k, P4 = A + Z * (2 * k);
    const Vec3 P5 = P4 + X * (2 * s), P6 = P5 + Z * (2 * k), P7 = P6 - X * (4 * s), P8 = P7 - Z * (2 * k);
    auto& line = *polyline;
    line.starts.push_back(static_cast<int>(line.points.size()));
    // P1 is repeated to close the triangle. The second run climbs the stem from P3 to P4 and goes
    // round the box back to P4. On an empty polyline starts ends up as 0, 4, 11.
    for (const Vec3& q : {P1, P2, P3, P1})
        line.points.push_back(q);
    line.starts.push_back(static_cast<int>(line.points.size()));
    for (const Vec3& q : {P3, P4, P5, P6, P7, P8, P4})
        line.points.push_back(q);
    line.starts.push_back(static_cast<int>(line.points.size()));
    // The letter stands upright in the plane of X and Z; its normal is the third axis of a
    // right-handed frame.
    placement = MatrixUtils::createRotation(X, Z, cross(X, Z));
    // A single letter is 2 s wide, so starting s left of the stem centres it in the box.
    setTranslation(placement, P4 - X * s + Z * (k / 2.0f));
}

// ---- datum target ----

int DatumTarget::createWithLeader(int, int, const DialogPoint& point, const DialogLimits& limits,
                                  const Vec3& p, const Matrix& placement, const Pick& pick)
{
    return askAndFile(point, limits, p, placement, pick);
}

bool DatumTarget::ask(const DialogPoint& point, const DialogLimits& limits, EntityContent& content)
{
    if (!m_dialogs.gdt)
        return false;
    DatumTargetAnswer answer;
    answer.text = content.text;
    answer.letter = content.letter;
    answer.name = content.name;
    answer.colour = content.colour;
    // Accepted only with a letter and at least one non-empty line, since the circle is sized from
    // the lines. The content is left alone otherwise.
    if (!m_dialogs.gdt->datumTarget(point, limits, answer) || answer.letter.empty() ||
        entityLines(answer.text).empty())
        return false;
    content.text = answer.text;
    content.letter = answer.letter;
    content.name = answer.name;
    content.colour = answer.colour;
    return true;
}

bool DatumTarget::shape(const EntityContent& content, const Vec3& p, const Matrix& placement,
                        EntityShape& out)
{
    if (!hasPlane())
        return false;
    // Uses a fixed text height, a 25th of the model radius, whatever font size the content
    // carries.
    layoutTextBlock(entityLines(content.text), m_radius / 25.0f, p, placement, out);
    return true;
}

void DatumTarget::buildLeader(int, int, const Vec3& p, float size, bool flag,
                              std::shared_ptr<bvxsg::Polyline> polyline)
{
    if (!polyline)
        return;
    Vec3 x, y;
    const bool right = sideAndAxes(p, x, y);
    const Vec3 e = appendLeader(p, right, x, *polyline);
    const float r = flag ? distance(m_anchor, p) / 10.0f : size;
    addCircle(x, y, p, r, right, flag, polyline);
    appendArrowHead(e, polyline);
}

void DatumTarget::addCircle(const Vec3& x, const Vec3& y, const Vec3& p, float r, bool right, bool,
                            const std::shared_ptr<bvxsg::Polyline>& polyline) const
{
    const Vec3 c = right ? p + x * r : p - x * r;
    // The far end of the diameter, two radii from p. The points f and p added after the circle
    // draw the line that halves it.
    const Vec3 f = right ? p + x * (2 * r) : p - x * (2 * r);
    appendCirclePoints(x, y, c, p, circleSegments(distance(m_anchor, p), m_radius), *polyline);
    polyline->points.push_back(f);
    polyline->points.push_back(p);
    polyline->starts.push_back(static_cast<int>(polyline->points.size()));
}

// ---- feature control frame ----

void addFrameCell(const Vec3&, const Vec3& y, const Vec3& P, const Vec3& Q, float H, bool, bvxsg::Polyline& polyline)
{
    // Draws three sides only. The side at P is already there, from the previous cell or, for the
    // first cell, from the leader's run. Every cell therefore needs the same height H.
    for (const Vec3& q : {P, Q, Q + y * H, P + y * H})
        polyline.points.push_back(q);
    polyline.starts.push_back(static_cast<int>(polyline.points.size()));
}

int FeatureCF::createWithLeader(int, int, const DialogPoint& point, const DialogLimits& limits, const Vec3& p,
                                const Matrix& placement, const Pick& pick)
{
    return askAndFile(point, limits, p, placement, pick);
}

bool FeatureCF::ask(const DialogPoint& point, const DialogLimits& limits, EntityContent& content)
{
    if (!m_dialogs.gdt)
        return false;
    GtolAnswer answer;
    // An empty text means a new frame, which keeps the answer's own defaults. The size travels as
    // text because the dialog edits it so; takeAnswer turns it back into a number.
    if (!content.text.empty()) {
        answer.text = content.text;
        answer.fontSize = std::to_wstring(content.fontSize);
        answer.colour = content.colour;
    }
    const std::wstring name =
        content.name.empty() ? defaultName(m_document, 135, L"FeatureCF ") : content.name;
    if (!m_dialogs.gdt->gtol(point, limits, name, answer) || answer.text.empty())
        return false;
    return takeAnswer(answer, content);
}

bool FeatureCF::shape(const EntityContent& content, const Vec3& p, const Matrix& placement, EntityShape& out)
{
    if (!hasPlane())
        return false;
    const float h = m_radius / 25.0f * (static_cast<float>(content.fontSize) / 10.0f);
    Vec3 x, y;
    const bool right = sideAndAxes(p, x, y);

    std::vector<bvxsg::Text>& texts = out.texts;
    for (const std::wstring& line : entityLines(content.text))
        texts.push_back(makeText(line, h));
    float total = 0.0f;
    for (const bvxsg::Text& t : texts)
        total += t.width;
    // The texts step from the frame's left end to the right: from the leader end when the
    // frame stands right of its anchor; from its far end, over the lines in their own order,
    // when it stands left (its cells then run from the leader end to the left, last line
    // nearest).
    Matrix M = placement;
    if (!right)
        setTranslation(M, MatrixUtils::transformPoint(M, Vec3(-total, 0, 0)));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i].placement = M;
        // The quarter height is added once, after the first text, and carries on to all later
        // ones. Widths 1, 3 and 2 at height 1 start at 0, 1.25 and 4.25, while the cell borders
        // fall at 1, 4 and 6.
        setTranslation(M, MatrixUtils::transformPoint(M, Vec3(texts[i].width, i == 0 ? 0.25f * h : 0.0f, 0)));
    }
    if (!right)
        std::reverse(texts.begin(), texts.end());

    // The size 1.5 h must equal the cell height passed to addFrameCell below, as this stroke is
    // the first cell's missing side.
    buildLeader(0, 0, p, 1.5f * h, false, out.polyline);
    float W = 0.0f;
    Vec3 P = p;
    for (const bvxsg::Text& t : texts) {
        W += t.width;
        const Vec3 Q = right ? p + x * W : p - x * W;
        addFrameCell(x, y, P, Q, h + h / 2.0f, right, *out.polyline);
        P = Q;
    }
    return true;
}

void FeatureCF::buildLeader(int, int, const Vec3& p, float size, bool flag, std::shared_ptr<bvxsg::Polyline> polyline)
{
    if (!polyline)
        return;
    Vec3 x, y;
    const bool right = sideAndAxes(p, x, y);
    const float L = distance(m_anchor, p);
    auto& line = *polyline;
    // The leader run goes on up the frame's first side (or round a placeholder box).
    const Vec3 e = appendLeader(p, right, x, line);
    // Removes the closing entry so that the points added next continue the leader's run; the run
    // is closed again after them.
    line.starts.pop_back();
    if (!flag) {
        line.points.push_back(p + y * size);
    } else {
        // The placeholder is sized by the leader alone: L = 10 gives a box 2 wide and 0.5 high.
        const Vec3 P1 = right ? p + x * (2 * L / 10.0f) : p - x * (2 * L / 10.0f);
        for (const Vec3& q : {P1, P1 + y * (0.5f * L / 10.0f), p + y * (0.5f * L / 10.0f), p})
            line.points.push_back(q);
    }
    line.starts.push_back(static_cast<int>(line.points.size()));
    appendArrowHead(e, polyline);
}

// ---- factory ----

void createMarkupEntity(std::shared_ptr<IMarkup>& out, std::shared_ptr<bvxgl::IRendererFactory> factory,
                        std::shared_ptr<bvx::IDocument> document, const Vec3& anchor, const Plane& plane,
                        const int* kind, int owner, EntityDialogs dialogs)
{
    // Cleared first, so a null or unknown kind leaves the caller with an empty pointer and not
    // with the previous entity.
    out.reset();
    if (!kind)
        return;
    switch (*kind) {
    case ENTITY_BALLOON:
        out = std::make_shared<Balloon>(factory, document, anchor, plane, *kind, owner, dialogs);
        break;
    case ENTITY_DATUM_FEATURE:
        out = std::make_shared<DatumFeature>(factory, document, anchor, plane, *kind, owner, dialogs);
        break;
    case ENTITY_DATUM_TARGET:
        out = std::make_shared<DatumTarget>(factory, document, anchor, plane, *kind, owner, dialogs);
        break;
    case ENTITY_FEATURE_CF:
        out = std::make_shared<FeatureCF>(factory, document, anchor, plane, *kind, owner, dialogs);
        break;
    default:
        break;
    }
}

} // namespace bvxmarkup
