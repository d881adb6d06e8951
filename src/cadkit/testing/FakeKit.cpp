/*
 * Answers kit calls from tables that a test fills beforehand, without reading files or computing
 * geometry. The set and add methods store an answer under a path or under the address of a record,
 * and the matching call looks it up, with a fallback where there is no entry. One mutex guards the
 * tables, the call counters and the last options. load, loadPrc and compare copy their answer
 * under that mutex, then release it and play a scripted progress before answering.
 */
#include "bvxcad/testing.h"

namespace bvxcad::testing {

void FakeKit::addFile(const std::filesystem::path& path, std::shared_ptr<const ModelFile> model,
                      Result result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A second entry for the same path replaces the first.
    m_files[path] = {std::move(model), std::move(result)};
}

void FakeKit::addFailure(const std::filesystem::path& path, Result result)
{
    // With a null model stored, the caller gets no model even if the result says Ok or Partial.
    addFile(path, nullptr, std::move(result));
}

void FakeKit::setLoadSteps(int steps)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_steps = steps;
}

void FakeKit::setPrcResult(std::shared_ptr<const ModelFile> model, Result result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_prc = {std::move(model), std::move(result)};
}

void FakeKit::setPdfStreams(const std::filesystem::path& path, std::vector<Stream3D> streams, Result result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pdf[path] = {std::move(streams), std::move(result)};
}

void FakeKit::setTessellation(const RepItem* item, std::shared_ptr<const Tess3D> tess)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Records are known by address, so a test must pass the very item of the model it built; an
    // equal copy is not found.
    m_tess[item] = std::move(tess);
}

void FakeKit::setPlane(const Face* face, PlaneData plane)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_planes[face] = plane;
}
void FakeKit::setCurve(const Edge* edge, CurveData curve)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_curves[edge] = curve;
}

void FakeKit::setProperties(const RepItem* item, PhysicalProps props, Result result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_props[item] = {props, std::move(result)};
}

void FakeKit::setDensity(const RepItem* item, double kgPerM3)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_density[item] = kgPerM3;
}

void FakeKit::setComparison(std::shared_ptr<const ModelFile> result, Result status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_compare = {std::move(result), std::move(status)};
}

FakeKit::Calls FakeKit::calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}
LoadOptions FakeKit::lastOptions() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastOptions;
}

Result FakeKit::runProgress(Progress* progress, const std::string& title) const
{
    // Without a progress the run succeeds at once and cannot be cancelled.
    if (!progress)
        return {};
    int steps;
    {
        // The count is copied and the lock released before the callbacks run, so a callback may
        // itself call the kit without a deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        steps = m_steps;
    }
    progress->title(title);
    progress->size(steps);
    for (int i = 0; i < steps; ++i) {
        // Asked before the step: with 3 steps and a cancel during the first, one step is reported,
        // then the end.
        if (progress->cancelled()) {
            progress->end();
            return {Status::Cancelled, "Loading was cancelled."};
        }
        progress->step();
    }
    progress->end();
    // Catches a cancel raised in the last step; with 0 steps it is the sole check.
    if (progress->cancelled())
        return {Status::Cancelled, "Loading was cancelled."};
    return {};
}

Result FakeKit::load(const std::filesystem::path& path, const LoadOptions& options, Progress* progress,
                     std::shared_ptr<const ModelFile>& out)
{
    out.reset();
    std::pair<std::shared_ptr<const ModelFile>, Result> entry;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counted before the lookup, so a load of an unknown path counts too.
        ++m_calls.load;
        m_lastOptions = options;
        // Paths match as spelled, not by the file they reach: dir/../a.step does not find a.step.
        auto it = m_files.find(path);
        if (it == m_files.end())
            return {Status::ReadFailed, "Cannot open the file " + path.u8string() + "."};
        entry = it->second;
    }
    return answer(entry, progress, "Loading " + path.filename().u8string(), out);
}

Result FakeKit::answer(const std::pair<std::shared_ptr<const ModelFile>, Result>& entry, Progress* progress,
                       const std::string& title, std::shared_ptr<const ModelFile>& out) const
{
    Result r = runProgress(progress, title);
    if (r.status != Status::Ok)
        return r;
    // A model stored with a failing status is held back, and out stays null as the caller reset
    // it.
    if (entry.second.status == Status::Ok || entry.second.status == Status::Partial)
        out = entry.first;
    return entry.second;
}

// The bytes are ignored: whatever the stream, the one stored PRC answer is given.
Result FakeKit::loadPrc(const std::uint8_t*, std::size_t, const LoadOptions& options, Progress* progress,
                        std::shared_ptr<const ModelFile>& out)
{
    out.reset();
    std::pair<std::shared_ptr<const ModelFile>, Result> entry;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_calls.loadPrc;
        m_lastOptions = options;
        entry = m_prc;
    }
    return answer(entry, progress, "Loading PRC stream", out);
}

Result FakeKit::pdf3DStreams(const std::filesystem::path& path, std::vector<Stream3D>& out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_calls.pdf;
    out.clear();
    auto it = m_pdf.find(path);
    // An unknown path is no error here, unlike in load: the list is empty and the result a default
    // one.
    if (it == m_pdf.end())
        return {};
    out = it->second.first;
    return it->second.second;
}

std::shared_ptr<const Tess3D> FakeKit::tessellate(const ModelFile&, const RepItem& item, int)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_calls.tessellate;
    auto it = m_tess.find(&item);
    // A stored null counts as an entry and is returned, so a test can make an item yield no mesh
    // although it has its own.
    return it != m_tess.end() ? it->second : item.tess;
}

std::optional<PlaneData> FakeKit::recognisePlane(const ModelFile&, const Face& face, double)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_calls.plane;
    auto it = m_planes.find(&face);
    // A stored plane wins over the face's own surface, even if that is not planar.
    if (it != m_planes.end())
        return it->second;
    if (face.surface == Face::Plane)
        return face.plane;
    return std::nullopt;
}

std::optional<CurveData> FakeKit::recogniseCurve(const ModelFile&, const CoEdge& coedge, double)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_calls.curve;
    // A coedge without an edge has nothing to look up or fall back on, but the call has been
    // counted.
    if (!coedge.edge)
        return std::nullopt;
    auto it = m_curves.find(coedge.edge);
    if (it != m_curves.end())
        return it->second;
    if (coedge.edge->curve.kind != CurveData::Other)
        return coedge.edge->curve;
    return std::nullopt;
}

Result FakeKit::physicalProperties(const ModelFile&, const RepItem& item, PhysicalProps& out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_calls.props;
    auto it = m_props.find(&item);
    // Without an entry, out is left as it was.
    if (it == m_props.end())
        return {Status::Unsupported, "No physical properties for this item."};
    out = it->second.first;
    return it->second.second;
}

Result FakeKit::density(const ModelFile&, const RepItem& item, double& kgPerM3)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_calls.density;
    auto it = m_density.find(&item);
    // -1 tells that no density was set; the returned result is the same in both cases.
    kgPerM3 = it != m_density.end() ? it->second : -1;
    return {};
}

Result FakeKit::compare(const ModelFile&, const ModelFile&, double, Progress* progress,
                        std::shared_ptr<const ModelFile>& out)
{
    out.reset();
    std::pair<std::shared_ptr<const ModelFile>, Result> entry;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_calls.compare;
        entry = m_compare;
    }
    Result r = runProgress(progress, "Comparing");
    if (r.status != Status::Ok)
        return r;
    // Unlike in answer, the stored model is handed out whatever its stored status; a cancelled run
    // has already returned.
    out = entry.first;
    return entry.second;
}

Result FakeKit::exportPrc(const ModelFile&, const std::filesystem::path&)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_calls.exportPrc;
    return {Status::Unsupported, "Writing PRC files is not available."};
}

} // namespace bvxcad::testing
