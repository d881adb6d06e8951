// cadkit-dump [--full-healing] [--engine-parse] [--engine-placements] [--transfer-workers=N] FILE [quality
// 1-3]: what the CAD kit reads from a file (tree, names, colours, layers, counts, unit, area and volume of
// the placed parts and of each part once, timings, the longest wait for a progress step), for
// developers. --full-healing reads STEP with the full shape healing only; the output then names
// the healing ("healing: full", else "healing: light, N repaired") after the load time. --engine-parse parses
// STEP with the engine's own file reading instead of the block reading. --engine-placements leaves the
// placements of a STEP assembly to the engine's own transfer. --transfer-workers transfers a STEP
// file's parts in up to N workers (0: as many as cores when the file is large enough; 1, the default: on one
// core); the output then tells how many did and how many parts they meshed ("transfer: N
// workers, M parts meshed there").
#include "cadkit/engine/Engine.h"
#include "cadkit/engine/ForkedTransfer.h"
#include "cadkit/engine/Healing.h"
#include "cadkit/engine/Placements.h"
#include "cadkit/engine/StepParse.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace bvxcad;

struct Counts {
    std::size_t occurrences = 0, parts = 0, items = 0, faces = 0, edges = 0, triangles = 0, points = 0;
    std::set<const PartDefinition*> seenParts;
    std::vector<const PartDefinition*> partsInOrder; // as first met, so that sums add up alike
    std::vector<const PartDefinition*> placements;   // the part of every occurrence that has one
};

std::string colourText(const ModelFile& m, std::uint16_t style)
{
    if (style == kNone || style >= m.graphics.styles.size())
        return {};
    const Style& s = m.graphics.styles[style];
    char buf[96];
    if (s.colour >= 0 && std::size_t(s.colour) < m.graphics.colours.size()) {
        const Vec3& c = m.graphics.colours[std::size_t(s.colour)];
        std::snprintf(buf, sizeof buf, " colour=(%.3g %.3g %.3g)", c[0], c[1], c[2]);
    } else if (s.isMaterial) {
        std::snprintf(buf, sizeof buf, " material=%d", s.material);
    } else {
        return {};
    }
    std::string t = buf;
    if (s.hasOpacity)
        t += " opacity=" + std::to_string(s.opacity);
    return t;
}

std::string graphicsText(const ModelFile& m, const Entity& e)
{
    std::string t = colourText(m, e.graphics.style);
    if (e.graphics.layer != kNone && e.graphics.layer < m.graphics.layers.size())
        t += " layer=\"" + m.graphics.layers[e.graphics.layer] + "\"";
    if (!e.graphics.shown)
        t += " hidden";
    return t;
}

const char* kindName(ItemKind k)
{
    static const char* names[] = {"Brep",     "Curve",    "Direction", "Plane",           "PointSet",
                                  "PolyBrep", "PolyWire", "Set",       "CoordinateSystem"};
    return names[static_cast<int>(k)];
}

void item(const ModelFile& m, const RepItem& r, int depth, Counts& n, bool count)
{
    std::size_t tris = 0;
    if (r.tess)
        for (const TessFace& f : r.tess->faces)
            for (std::uint32_t s : f.sizes)
                tris += s;
    std::printf("%*s- item %s%s \"%s\"", depth * 2, "", kindName(r.kind), r.solid ? " solid" : "",
                r.name.c_str());
    if (r.brep)
        std::printf(" faces=%zu edges=%zu", r.brep->faces.size(), r.brep->edges.size());
    if (r.brep && r.brep->hasBox)
        std::printf(" size=%gx%gx%g", r.brep->boxMax[0] - r.brep->boxMin[0],
                    r.brep->boxMax[1] - r.brep->boxMin[1], r.brep->boxMax[2] - r.brep->boxMin[2]);
    if (r.tess)
        std::printf(" triangles=%zu", tris);
    if (!r.points.empty())
        std::printf(" points=%zu", r.points.size());
    std::printf("%s\n", graphicsText(m, r).c_str());
    if (count) {
        ++n.items;
        if (r.brep) {
            n.faces += r.brep->faces.size();
            n.edges += r.brep->edges.size();
        }
        n.triangles += tris;
        n.points += r.points.size();
    }
    for (const RepItem* c : r.children)
        item(m, *c, depth + 1, n, count);
}

// Markups (kind, primitives, links) and saved views (camera, clipping planes) of an entity.
void pmiAndViews(const std::vector<const Annotation*>& annotations,
                 const std::vector<const ModelView*>& views, int depth)
{
    static const char* kinds[] = {"text",     "dimension", "tolerance", "datum",   "datum target",
                                  "balloon",  "roughness", "other",     "locator", "measurement point",
                                  "fastener", "spot weld", "line weld"};
    for (const Annotation* a : annotations) {
        if (!a || !a->markup)
            continue;
        const Markup& mk = *a->markup;
        std::printf("%*s  markup %s \"%s\" prims=%zu links=%zu", depth * 2, "",
                    kinds[static_cast<int>(mk.kind)], mk.name.c_str(), mk.prims.size(), mk.links.size());
        for (const MarkupPrim& p : mk.prims)
            if (p.kind == MarkupPrim::Text)
                std::printf(" text=\"%s\"", p.text.c_str());
        std::printf("\n");
    }
    for (const ModelView* v : views)
        if (v)
            std::printf(
                "%*s  view \"%s\" eye=(%g %g %g) target=(%g %g %g) up=(%g %g %g) clips=%zu markups=%zu\n",
                depth * 2, "", v->name.c_str(), v->eye[0], v->eye[1], v->eye[2], v->target[0], v->target[1],
                v->target[2], v->up[0], v->up[1], v->up[2], v->clips.size(), v->annotations.size());
}

void occurrence(const ModelFile& m, const Occurrence& o, int depth, Counts& n)
{
    ++n.occurrences;
    std::printf("%*s%s \"%s\" id=%u%s", depth * 2, "", o.sons.empty() ? "part" : "assembly", o.name.c_str(),
                o.id, graphicsText(m, o).c_str());
    if (o.hasLocation)
        std::printf(" at=(%g %g %g)", o.location.m[12], o.location.m[13], o.location.m[14]);
    if (o.prototype)
        std::printf(" instance-of=%u", o.prototype->id);
    std::printf("\n");
    if (o.part) {
        n.placements.push_back(o.part);
        const bool first = n.seenParts.insert(o.part).second;
        if (first) {
            ++n.parts;
            n.partsInOrder.push_back(o.part);
        }
        std::printf("%*s  definition \"%s\" id=%u%s%s\n", depth * 2, "", o.part->name.c_str(), o.part->id,
                    graphicsText(m, *o.part).c_str(), first ? "" : " (shared)");
        for (const Attribute& a : o.part->attributes) {
            std::printf("%*s  attribute %s:", depth * 2, "", a.title.c_str());
            for (const AttrValue& v : a.values)
                v.kind == AttrValue::Text ? std::printf(" %s", v.text.c_str())
                                          : std::printf(" %g", v.kind == AttrValue::Real ? v.r : double(v.i));
            std::printf("\n");
        }
        for (const RepItem* r : o.part->items)
            item(m, *r, depth + 1, n, first);
        if (first)
            pmiAndViews(o.part->annotations, o.part->views, depth);
    }
    pmiAndViews(o.annotations, o.views, depth);
    for (const Occurrence* s : o.sons)
        occurrence(m, *s, depth + 1, n);
}

const char* statusName(Status s)
{
    static const char* names[] = {"Ok",         "Partial",     "Cancelled", "NoReader",
                                  "ReadFailed", "Unsupported", "BadInput"};
    return names[static_cast<int>(s)];
}

// The load's progress: how many steps came and the longest waits for one (from the start, or
// from the step before), each with the step it ended at.
class StepGaps : public Progress {
public:
    void title(std::string_view) override { }
    void size(std::int64_t) override { }
    void step() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto now = std::chrono::steady_clock::now();
        const double gap = std::chrono::duration<double, std::milli>(now - m_last).count();
        ++steps;
        waits.emplace_back(gap, steps);
        std::sort(waits.rbegin(), waits.rend());
        if (waits.size() > 3)
            waits.pop_back();
        m_last = now;
    }
    void end() override { }
    bool cancelled() const override { return false; }
    int steps = 0;
    std::vector<std::pair<double, int>> waits; // the longest three, longest first

private:
    std::mutex m_mutex;
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
};

} // namespace

int main(int argc, char** argv)
{
    bool workersAsked = false;
    for (; argc > 1 && std::string(argv[1]).rfind("--", 0) == 0; --argc, ++argv) {
        const std::string flag = argv[1];
        if (flag == "--full-healing") {
            bvxcad::engine::setFullStepHealing(true);
        } else if (flag == "--engine-parse") {
            bvxcad::engine::setEngineStepParse(true);
        } else if (flag == "--engine-placements") {
            bvxcad::engine::setStepPlacementsBound(false);
        } else if (flag.rfind("--transfer-workers=", 0) == 0) {
            bvxcad::engine::setStepTransferWorkers(std::atoi(flag.c_str() + 19));
            workersAsked = true;
        } else {
            argc = 1;
            break;
        }
    }
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: cadkit-dump [--full-healing] [--engine-parse] [--engine-placements]\n"
                     "       [--transfer-workers=N] FILE\n"
                     "       [quality 1-3]\n");
        return 2;
    }
    auto kit = bvxcad::engine::makeKit();
    LoadOptions opts;
    if (argc > 2)
        opts.quality = std::atoi(argv[2]);
    std::shared_ptr<const ModelFile> model;
    const auto t0 = std::chrono::steady_clock::now();
    StepGaps gaps;
    const Result r = kit->load(std::filesystem::u8path(argv[1]), opts, &gaps, model);
    const auto t1 = std::chrono::steady_clock::now();
    std::printf("status: %s%s%s\n", statusName(r.status), r.message.empty() ? "" : ": ", r.message.c_str());
    if (!model)
        return 1;
    std::printf("modeller: %d  unit: %g mm%s\n", static_cast<int>(model->modeller), model->unitMm,
                model->unitFromFile ? " (from the file)" : "");
    Counts n;
    for (const Occurrence* o : model->roots)
        occurrence(*model, *o, 0, n);
    std::printf("colours: %zu  styles: %zu  materials: %zu  pictures: %zu  layers: %zu\n",
                model->graphics.colours.size(), model->graphics.styles.size(),
                model->graphics.materials.size(), model->graphics.pictures.size(),
                model->graphics.layers.size());
    for (std::size_t i = 0; i < model->graphics.layers.size(); ++i)
        std::printf("  layer %zu: \"%s\"\n", i, model->graphics.layers[i].c_str());
    std::printf(
        "occurrences: %zu  parts: %zu  items: %zu  faces: %zu  edges: %zu  triangles: %zu  points: %zu\n",
        n.occurrences, n.parts, n.items, n.faces, n.edges, n.triangles, n.points);
    // Area and volume of the B-rep items of every placed part, a part placed twice counted
    // twice as the assembly holds it twice; then each part's once.
    std::map<const PartDefinition*, std::pair<double, double>> ofPart;
    for (const PartDefinition* part : n.partsInOrder) {
        std::pair<double, double>& sums = ofPart[part];
        for (const RepItem* r : part->items) {
            PhysicalProps p;
            if (r->brep && kit->physicalProperties(*model, *r, p).status == Status::Ok) {
                sums.first += p.area;
                sums.second += p.volume;
            }
        }
    }
    double area = 0, volume = 0, partArea = 0, partVolume = 0;
    for (const PartDefinition* part : n.placements) {
        area += ofPart[part].first;
        volume += ofPart[part].second;
    }
    for (const PartDefinition* part : n.partsInOrder) {
        partArea += ofPart[part].first;
        partVolume += ofPart[part].second;
    }
    std::printf("area: %.15g  volume: %.15g  (each part once: area %.15g  volume %.15g)\n", area, volume,
                partArea, partVolume);
    std::printf("load: %.1f ms\n", std::chrono::duration<double, std::milli>(t1 - t0).count());
    if (model->modeller == Modeller::Step) {
        if (bvxcad::engine::lastStepReadKeptLightHealing())
            std::printf("healing: light, %d repaired\n", bvxcad::engine::lastStepReadRepairs());
        else
            std::printf("healing: full\n");
        if (workersAsked)
            std::printf("transfer: %d workers, %d parts meshed there\n",
                        bvxcad::engine::lastStepTransferWorkers(),
                        bvxcad::engine::lastStepPartsMeshedInWorkers());
    }
    std::printf("progress: %d steps; longest waits:", gaps.steps);
    for (const auto& [ms, at] : gaps.waits)
        std::printf(" %.1f ms before step %d", ms, at);
    std::printf("\n");
    return 0;
}
