// Test doubles of the CAD kit: ModelBuilder makes synthetic models (occurrences, parts, items,
// B-rep and tessellation records, graphics tables) and FakeKit answers the kit's calls from
// them, so the import back end can be tested without the CAD engines.
#pragma once

#include "bvxcad/kit.h"

#include <map>
#include <mutex>

namespace bvxcad::testing {

class ModelBuilder {
public:
    explicit ModelBuilder(Modeller modeller = Modeller::Step, double unitMm = 1, bool unitFromFile = true);

    ModelFile& model() { return *m_model; }
    GraphicsTables& graphics() { return m_model->graphics; }

    // Occurrences. root() adds a root; child() a son. instance() adds a son that repeats `prototype`
    // (its sons and part are copied onto the instance by build()).
    Occurrence& root(const std::string& name);
    Occurrence& child(Occurrence& parent, const std::string& name);
    Occurrence& instance(Occurrence& parent, const Occurrence& prototype, const std::string& name);
    // An occurrence that is not in the tree, for use as a prototype.
    Occurrence& prototype(const std::string& name);
    PartDefinition& part(Occurrence& owner, const std::string& name = {});

    RepItem& item(PartDefinition& part, ItemKind kind, const std::string& name = {});
    RepItem& childItem(RepItem& set, ItemKind kind, const std::string& name = {});
    Brep& brep(RepItem& item);
    Tess3D& tess(RepItem& item);
    TessWire& wire(RepItem& item);

    // A closed box: B-rep of 6 Plane faces (-x, +x, -y, +y, -z, +z), 12 Line edges, one shell, and
    // a matching tessellation: one face record per B-rep face in walk order, 2 triangles each, and
    // one 2-point wire per edge at its first co-edge (4, 4, 2, 2, 0, 0 wires; 12 in all).
    // faceStyle is given to every face and face record.
    void box(RepItem& item, Vec3 min, Vec3 max, std::uint16_t faceStyle = kNone);

    std::uint16_t colour(Vec3 rgb); // deduplicated
    std::uint16_t style(const Style& s);
    std::uint16_t colourStyle(Vec3 rgb, std::uint8_t opacity = 255);
    std::uint16_t layer(const std::string& name);

    Markup& markup(MarkupKind kind, const std::string& name = {});
    Annotation& annotation(Annotation::Kind kind, const std::string& name = {});
    ModelView& view(const std::string& name = {});

    // Finishes the model: copies prototype sons and parts onto instances. The builder is empty after.
    std::shared_ptr<const ModelFile> build();

private:
    struct Storage;
    std::shared_ptr<Storage> m_store;
    std::shared_ptr<ModelFile> m_model;
    std::uint32_t m_nextId = 1;
    template <class T> T& make(const std::string& name);
};

// Location helper: a general transform that translates by t.
Transform translation(Vec3 t);

// A kit that answers from registered models and results. Thread-safe; counts its calls.
class FakeKit : public Kit {
public:
    struct Calls {
        int load = 0, loadPrc = 0, pdf = 0, tessellate = 0, plane = 0, curve = 0, props = 0, density = 0,
            compare = 0, exportPrc = 0;
    };

    // load(path) answers `result` and `model` (model kept null for a failure status).
    void addFile(const std::filesystem::path& path, std::shared_ptr<const ModelFile> model,
                 Result result = {});
    void addFailure(const std::filesystem::path& path, Result result);
    // Progress each load reports: title, size(steps), steps one by one (stopping with Cancelled
    // when cancelled() turns true), end.
    void setLoadSteps(int steps);
    void setPrcResult(std::shared_ptr<const ModelFile> model, Result result = {});
    void setPdfStreams(const std::filesystem::path& path, std::vector<Stream3D> streams, Result result = {});
    void setTessellation(const RepItem* item, std::shared_ptr<const Tess3D> tess);
    void setPlane(const Face* face, PlaneData plane);
    void setCurve(const Edge* edge, CurveData curve);
    void setProperties(const RepItem* item, PhysicalProps props, Result result = {});
    void setDensity(const RepItem* item, double kgPerM3);
    void setComparison(std::shared_ptr<const ModelFile> result, Result status = {});

    Calls calls() const;
    LoadOptions lastOptions() const;

    std::pair<int, int> version() const override { return {1, 0}; }
    Result load(const std::filesystem::path&, const LoadOptions&, Progress*,
                std::shared_ptr<const ModelFile>&) override;
    Result loadPrc(const std::uint8_t*, std::size_t, const LoadOptions&, Progress*,
                   std::shared_ptr<const ModelFile>&) override;
    Result pdf3DStreams(const std::filesystem::path&, std::vector<Stream3D>&) override;
    std::shared_ptr<const Tess3D> tessellate(const ModelFile&, const RepItem&, int quality) override;
    std::optional<PlaneData> recognisePlane(const ModelFile&, const Face&, double tol) override;
    std::optional<CurveData> recogniseCurve(const ModelFile&, const CoEdge&, double tol) override;
    Result physicalProperties(const ModelFile&, const RepItem& brep, PhysicalProps&) override;
    Result density(const ModelFile&, const RepItem& brep, double& kgPerM3) override;
    Result compare(const ModelFile&, const ModelFile&, double tol, Progress*,
                   std::shared_ptr<const ModelFile>&) override;
    Result exportPrc(const ModelFile&, const std::filesystem::path&) override;

private:
    Result runProgress(Progress* progress, const std::string& title) const;
    Result answer(const std::pair<std::shared_ptr<const ModelFile>, Result>& entry, Progress* progress,
                  const std::string& title, std::shared_ptr<const ModelFile>& out) const;
    mutable std::mutex m_mutex;
    mutable Calls m_calls;
    LoadOptions m_lastOptions;
    int m_steps = 4;
    std::map<std::filesystem::path, std::pair<std::shared_ptr<const ModelFile>, Result>> m_files;
    std::pair<std::shared_ptr<const ModelFile>, Result> m_prc{
        nullptr, {Status::NoReader, "Reading PRC files needs a reader that is not installed."}};
    std::map<std::filesystem::path, std::pair<std::vector<Stream3D>, Result>> m_pdf;
    std::map<const RepItem*, std::shared_ptr<const Tess3D>> m_tess;
    std::map<const Face*, PlaneData> m_planes;
    std::map<const Edge*, CurveData> m_curves;
    std::map<const RepItem*, std::pair<PhysicalProps, Result>> m_props;
    std::map<const RepItem*, double> m_density;
    std::pair<std::shared_ptr<const ModelFile>, Result> m_compare{
        nullptr, {Status::Unsupported, "Comparison is not available."}};
};

} // namespace bvxcad::testing
