#include "FaceReport.h"

#include "data/SCInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "datatools/InfoUtils.h"
#include "datatools/QuantityText.h"
#include "framework/IDocument.h"
#include "framework/SchemaOf.h"
#include "platform/SafeReplace.h"
#include "platform/TextCodec.h"
#include "renderer/ImageRenderer.h"
#include "renderer/ViewThreadDrawing.h"
#include "rendermodel/MeasureSettings.h"
#include "rendermodel/SCMeasure.h"
#include "rendertools/ImageWriter.h"
#include "rendertools/MeasureUtils.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bvxmeasure {

namespace {

// String ids of the report's texts.
enum : unsigned int {
    TITLE = 144,
    NODE_ID = 145,
    NODE_NAME = 146,
    FACE_ID = 147,
    AREA = 148,
    PERIMETER = 149,
    PICTURE_PREFIX = 150,
    PICTURE_SUFFIX = 151,
    SOURCE = 197,
    SOURCE_EXACT = 198,
    SOURCE_MESH = 199
};

struct NodeFaces
{
    int node;
    std::wstring name;
    std::vector<int> faces;
};

// The nodes with faces, in key order, each with the faces that exist in the topology and in
// the face-visibility column.
std::vector<NodeFaces> reportNodes(const bvxsg::SCSceneTopo& topo, const bvxsg::SCSceneRT* runtime)
{
    std::vector<NodeFaces> out;
    const int faceCount = topo.faces.size();
    const std::size_t bits = runtime ? runtime->visibility.faceVisible.size() : 0;
    for (int n = 0; n < topo.nodeFaces.size(); ++n) {
        NodeFaces entry{n, n < topo.nodes.size() ? topo.nodes.getValue(n).name() : L"", {}};
        for (int f : topo.nodeFaces.getValue(n))
            if (f >= 0 && f < faceCount && static_cast<std::size_t>(f) < bits)
                entry.faces.push_back(f);
        if (!entry.faces.empty())
            out.push_back(std::move(entry));
    }
    return out;
}

std::string number(double value)
{
    // Six decimals, more for a small face so that it keeps seven significant digits.
    return bvxsys::toUtf8(bvxsgutils::quantity::number(value, 6, 7));
}

// Texts of the table with line feeds written as CR LF.
std::string lines(const std::wstring& text)
{
    std::string out;
    for (char c : bvxsys::toUtf8(text)) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::wstring textOr(const Texts& texts, unsigned int id, const wchar_t* fallback)
{
    std::wstring text = texts ? texts(id) : std::wstring();
    return text.empty() || text.find(L'/') != std::wstring::npos ? fallback : text;
}

// The user's face visibility, put back when the report ends in any way.
class KeepFaceVisibility
{
public:
    explicit KeepFaceVisibility(std::shared_ptr<bvxsg::SCSceneRT> runtime) : m_runtime(std::move(runtime))
    {
        if (m_runtime)
            m_bits = m_runtime->visibility.faceVisible;
    }
    ~KeepFaceVisibility()
    {
        if (m_runtime)
            m_runtime->visibility.faceVisible = m_bits;
    }

private:
    std::shared_ptr<bvxsg::SCSceneRT> m_runtime;
    std::vector<bool> m_bits;
};

class RendererPictures : public FacePictures
{
public:
    // The pictures are drawn into a framebuffer on the view's render context, lent to the
    // document while they are made (without it the renderer has nothing to draw with).
    explicit RendererPictures(const std::shared_ptr<bvx::IDocument>& document)
        : m_source(bvx::schema<bvxsg::SCSceneRT>(document)), m_lend(*document),
          m_renderer(std::make_shared<bvxgl::ImageRenderer>(document, 800, 600, true))
    {
    }

    bool write(int face, const std::string& path) override
    {
        // The picture draws a copy of the runtime table whose row filters still read the
        // document's own bits: both show only the face (the report puts the document's back).
        const auto copy = bvx::schema<bvxsg::SCSceneRT>(m_renderer);
        bool shown = false;
        for (const auto& runtime : {m_source, copy}) {
            if (!runtime || face < 0 || static_cast<std::size_t>(face) >= runtime->visibility.faceVisible.size())
                continue;
            auto& bits = runtime->visibility.faceVisible;
            std::fill(bits.begin(), bits.end(), false);
            bits[static_cast<std::size_t>(face)] = true;
            shown = true;
        }
        if (!shown)
            return false;
        const std::shared_ptr<unsigned char>& pixels = m_renderer->drawFrame();
        if (!pixels)
            return false;
        bvxglutils::ImageWriter writer;
        return writer.write(m_renderer->width(), m_renderer->height(), pixels.get(), bvxsys::fromUtf8(path));
    }

private:
    std::shared_ptr<bvxsg::SCSceneRT> m_source;
    bvxgl::LendViewContext m_lend;   // outlives the renderer, which draws on the lent context
    std::shared_ptr<bvxgl::ImageRenderer> m_renderer;
};

} // namespace

FacePictures::~FacePictures() = default;

std::unique_ptr<FacePictures> makeRendererPictures(const std::shared_ptr<bvx::IDocument>& document)
{
    return std::make_unique<RendererPictures>(document);
}

std::string csvField(const std::wstring& text)
{
    std::string field = bvxsys::toUtf8(text);
    if (!field.empty() && (field[0] == '=' || field[0] == '+' || field[0] == '-' || field[0] == '@' ||
                           field[0] == '\t' || field[0] == '\r'))
        field.insert(field.begin(), '\'');
    if (field.find_first_of(",\"\r\n") == std::string::npos)
        return field;
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

bool hasReportFaces(const std::shared_ptr<bvx::IDocument>& document)
{
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    const auto runtime = bvx::schema<bvxsg::SCSceneRT>(document);
    if (!topo)
        return false;
    // A mesh file's pieces arrive as faces without boundary edges: a model whose faces all lack
    // edges has meshes only.
    for (const NodeFaces& n : reportNodes(*topo, runtime.get()))
        for (int f : n.faces)
            if (f < topo->faceEdges.size() && !topo->faceEdges.getValue(f).empty())
                return true;
    return false;
}

ReportStatus writeFaceReport(const std::shared_ptr<bvx::IDocument>& document, const std::string& csvPath,
                             FacePictures* pictures, const ReportCalls& calls, const Texts& texts,
                             int* missingPictures, int* writeError)
{
    if (missingPictures)
        *missingPictures = 0;
    if (writeError)
        *writeError = 0;
    if (!hasReportFaces(document))
        return ReportStatus::NO_FACES;
    namespace fs = std::filesystem;
    const auto scene = bvx::schema<bvxsg::SCScene>(document);
    const auto res = bvx::schema<bvxsg::SCSceneRes>(document);
    const auto info = bvx::schema<bvxsg::SCInfo>(document);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    const auto runtime = bvx::schema<bvxsg::SCSceneRT>(document);
    const auto measure = bvx::schema<bvxgl::SCMeasure>(document);
    if (!topo)
        return ReportStatus::NO_FACES;
    const std::vector<NodeFaces> nodes = reportNodes(*topo, runtime.get());
    if (nodes.empty())
        return ReportStatus::NO_FACES;
    const int unit = measure && measure->m_settings ? measure->m_settings->lengthUnit : 0;
    const float factor = bvxsgutils::InfoUtils::getMeterToUnitFactor(static_cast<bvxsg::SCInfo::UNITS>(unit));

    const fs::path target(csvPath);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = bvxsys::toUtf8(textOr(texts, PICTURE_PREFIX, L"face"));
    const std::string suffix = bvxsys::toUtf8(textOr(texts, PICTURE_SUFFIX, L".png"));
    auto picturePath = [&](int face) { return (folder / (prefix + std::to_string(face) + suffix)).string(); };
    int total = 0;
    for (const NodeFaces& n : nodes)
        total += static_cast<int>(n.faces.size());

    // The CSV goes to a new file beside the target first, which takes the target's place only
    // when complete: when it cannot be made, nothing of the report is written.
    bvxsys::SafeReplace csv(csvPath, 0644);
    auto fail = [&](ReportStatus status) {
        if (writeError && status == ReportStatus::CANNOT_CREATE)
            *writeError = csv.error();
        csv.discard();
        return status;
    };
    if (!csv.isOpen())
        return fail(ReportStatus::CANNOT_CREATE);
    bool ok = true;
    if (pictures && calls.replacePictures) {
        bool exists = false;
        std::error_code ec;
        for (const NodeFaces& n : nodes)
            for (int f : n.faces)
                exists = exists || fs::exists(picturePath(f), ec);
        if (exists && !calls.replacePictures())
            return fail(ReportStatus::DECLINED);
    }

    KeepFaceVisibility keep(runtime);
    std::string head = csvField(info ? info->file() : L"");
    head += lines(texts(TITLE));
    for (unsigned int id : {NODE_ID, NODE_NAME, FACE_ID, AREA, PERIMETER})
        head += lines(texts(id));
    // The last column says where a row's sizes come from: the exact surface the reader gave,
    // or the face's triangles.
    head += lines(textOr(texts, SOURCE, L",Source"));
    const std::string exact = csvField(textOr(texts, SOURCE_EXACT, L"exact surface"));
    const std::string mesh = csvField(textOr(texts, SOURCE_MESH, L"mesh"));
    ok = csv.write(head);
    int done = 0;
    int missing = 0;
    for (const NodeFaces& n : nodes) {
        if (!ok)
            break;
        std::string row = "\r\n" + std::to_string(n.node) + "," + csvField(n.name) + ",";
        for (int f : n.faces) {
            if (calls.progress && !calls.progress(done, total))
                return fail(ReportStatus::CANCELLED);
            ++done;
            if (pictures && !pictures->write(f, picturePath(f)))
                ++missing;
            float area = 0.0f;
            float perimeter = 0.0f;
            std::set<int> edges;
            bvxglutils::MeasureUtils::getFaceArea(f, scene, res, topo, area);
            bvxglutils::MeasureUtils::getFacePerimeter(f, scene, res, topo, edges, perimeter);
            const double f1 = factor;
            const bool known = f < topo->faces.size() && topo->faces.getValue(f).exact;
            row += std::to_string(f) + "," + number(area * f1 * f1) + "," + number(perimeter * f1) + "," +
                (known ? exact : mesh) + "\r\n,,";
        }
        ok = csv.write(row);
    }
    if (calls.progress && ok)
        calls.progress(total, total);
    if (!ok || !csv.commit())
        return fail(ReportStatus::CANNOT_CREATE);
    if (missingPictures)
        *missingPictures = missing;
    return missing > 0 ? ReportStatus::PICTURES_MISSING : ReportStatus::WRITTEN;
}

} // namespace bvxmeasure
