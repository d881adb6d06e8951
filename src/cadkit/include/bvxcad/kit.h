// The CAD kit: an immutable, per-import model of plain records filled by the CAD engines in
// plugins/etc/cadkit.so, plus a few computing calls. No engine type appears here, so users of
// the kit never compile against the engines; they load the module at run time and call
// bvxcad_open / bvxcad_close.
//
// Lifetime: raw pointers inside a ModelFile (occurrences, parts, items, faces, edges, ...) stay
// valid while a shared_ptr<const ModelFile> to it is held. Index streams hold element numbers
// (not coordinate offsets); colour indices are plain indices into GraphicsTables::colours.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bvxcad {
using Vec3 = std::array<double, 3>;
using Mat4 = std::array<double, 16>; // column-major
constexpr std::uint16_t kNone = 0xFFFF;
enum class Status : std::int32_t { Ok, Partial, Cancelled, NoReader, ReadFailed, Unsupported, BadInput };
struct Result {
    Status status = Status::Ok;
    std::string message;
}; // UTF-8

// Per call; step() may come from worker threads.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void title(std::string_view utf8) = 0;
    virtual void size(std::int64_t n) = 0;
    virtual void step() = 0;
    virtual void end() = 0;
    virtual bool cancelled() const = 0;
};
struct LoadOptions {
    int quality = 2;
    bool pmi = true, views = true, attributes = true, hidden = true;
    std::string substituteFont = "Meiryo";
    std::vector<std::filesystem::path> fontFolders;
    unsigned threads = 0;
};
enum class Modeller : std::int32_t {
    Unknown = 0,
    Catia = 2,
    CatiaV5 = 3,
    Parasolid = 6,
    Stl = 12,
    ProE = 16,
    Step = 18,
    Jt = 20
};
struct Transform {
    enum Form { Cartesian, General } form = General;
    Vec3 origin{}, x{1, 0, 0}, y{0, 1, 0}, scale{1, 1, 1};
    std::uint8_t bits = 0;
    Mat4 m{};
};
struct AttrValue {
    enum Kind { Int = 1, Real, Time, Text } kind = Int;
    std::int64_t i = 0;
    double r = 0;
    std::string text;
};
struct Attribute {
    std::string title;
    std::vector<AttrValue> values;
};
struct Graphics {
    std::uint16_t layer = kNone, style = kNone, behaviour = 0;
    bool shown = true;
};
struct Entity {
    std::string name;
    std::uint32_t id = 0;
    std::vector<Attribute> attributes;
    Graphics graphics;
};

struct Style {
    bool isMaterial = false;
    std::int32_t colour = -1, material = -1, texture = -1;
    bool hasOpacity = false;
    std::uint8_t opacity = 255;
}; // "transparency" in the back end
// Colour indices (-1 none); shininess 0..1, a fraction of the Phong exponent 128.
struct Material {
    std::int32_t ambient = -1, diffuse = -1, specular = -1, emissive = -1;
    double shininess = 0;
};
// file: a copy of the picture in the import's own temporary folder (removed with the model), or
// empty when the picture was not written out.
struct Picture {
    std::string format;
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> bytes;
    std::filesystem::path file;
};
struct GraphicsTables {
    std::vector<Vec3> colours;
    std::vector<Style> styles;
    std::vector<Material> materials;
    std::vector<Picture> pictures;
    std::vector<std::int32_t> texDefPicture, texAppDef;
    std::vector<bool> texAppIsMaterial;
    std::vector<std::pair<std::string, std::string>> fonts;
    std::vector<std::string> layers;
};
// styleIndex: the style index in force (kNone: none); style: that style's record, filled when the
// graphics tables are given to cascade().
struct Cascade {
    bool shown = true;
    Style style;
    std::uint16_t layer = kNone;
    std::uint16_t styleIndex = kNone;
};
// shown = both; own style wins (kNone keeps the parent's), own layer wins (kNone keeps the parent's).
inline Cascade cascade(const Cascade& parent, const Entity& e, const GraphicsTables* tables);
inline Cascade cascade(const Cascade& parent, const Entity& e) { return cascade(parent, e, nullptr); }

struct PlaneData {
    Vec3 point{}, normal{0, 0, 1};
};
struct CurveData {
    enum Kind { Line, Circle, Other } kind = Other;
    Vec3 a{}, b{}, x{}, y{};
    double radius = 0;
};
// length: the edge's exact length, -1 where the reader did not compute it.
struct Edge {
    CurveData curve;
    double length = -1;
}; // line a..b; circle centre a, axes x y
struct CoEdge {
    const Edge* edge = nullptr;
    bool reversed = false;
};
struct Loop {
    bool outer = false;
    std::vector<CoEdge> coedges;
}; // no degenerated edges
// A face's size from its exact surface (not from a tessellation); known false where the reader
// did not compute it. centre: the centre of the face's area; box: its tight bounds.
struct FaceProps {
    bool known = false;
    double area = 0;
    Vec3 centre{}, boxMin{}, boxMax{};
};
struct Face {
    enum Surface { Plane, FreeForm, Other } surface = Other;
    PlaneData plane;
    std::vector<Loop> loops;
    std::uint16_t style = kNone;
    FaceProps props;
};
struct Shell {
    bool closed = false;
    std::vector<const Face*> faces;
};
struct Connex {
    std::vector<Shell> shells;
};
struct Brep {
    double contextScale = 1, tolerance = 1e-7;
    bool hasBox = false;
    Vec3 boxMin{}, boxMax{};
    std::vector<Connex> connexes;
    std::deque<Face> faces;
    std::deque<Edge> edges;
};

// kinds: bit 0x0002 triangles, 0x0200 with texture coordinates (see the back end's table);
// sizes: triangle counts per kind; styles: per-face style (kNone: inherit).
struct TessFace {
    std::uint32_t kinds = 0x0002, firstIndex = 0;
    std::vector<std::uint32_t> sizes;
    std::vector<std::uint16_t> styles;
    std::uint16_t behaviour = 0; // bit 8: own style
    std::uint32_t firstWire = 0;
    std::vector<std::uint32_t> wireSizes;
    std::vector<std::uint8_t> rgb;
};
struct Tess3D {
    std::vector<double> coords, normals, uv;
    std::vector<std::uint32_t> indices, wireIndices;
    std::vector<TessFace> faces;
    bool recomputeNormals = false;
};
struct TessWire {
    std::vector<double> coords;
    std::vector<std::uint32_t> sizesAndIndices;
};

enum class ItemKind { Brep, Curve, Direction, Plane, PointSet, PolyBrep, PolyWire, Set, CoordinateSystem };
struct RepItem : Entity {
    ItemKind kind = ItemKind::Brep;
    bool solid = false;
    bool hasPlacement = false;
    Transform placement;
    std::shared_ptr<const Brep> brep;
    std::shared_ptr<const Tess3D> tess;
    std::shared_ptr<const TessWire> wire;
    std::vector<Vec3> points;
    std::vector<const RepItem*> children;
    std::uint32_t groupKey = 0;
};
// Kinds of markups; the last five come only from readers that know them (none in this build).
enum class MarkupKind : std::int32_t {
    Text,
    Dimension,
    Tolerance,
    Datum,
    DatumTarget,
    Balloon,
    Roughness,
    Other,
    Locator,
    MeasurementPoint,
    Fastener,
    SpotWeld,
    LineWeld
};
struct MarkupPrim {
    enum Kind { Polyline, Triangles, Quads, Polygon, Cone, Text } kind = Polyline;
    std::int32_t colour = -1;
    Mat4 matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<Vec3> points;
    bool anchored = false;
    Vec3 anchor{};
    std::string text;
    double width = 0, height = 0;
    std::int32_t font = -1;
    double coneR = 0, coneH = 0;
};
struct TopoLink {
    const RepItem* body = nullptr;
    const Face* face = nullptr;
    const Edge* edge = nullptr;
};
struct Markup : Entity {
    MarkupKind kind = MarkupKind::Other;
    bool anchoredDefault = false;
    std::vector<MarkupPrim> prims;
    std::vector<std::pair<std::vector<MarkupPrim>, std::vector<TopoLink>>> leaders;
    std::vector<TopoLink> links;
};
struct Annotation : Entity {
    enum Kind { Set, Item, Reference } kind = Item;
    std::vector<const Annotation*> children;
    const Markup* markup = nullptr;
};
// A saved view. hasDisplay: the view has display parameters (camera and clipping planes);
// eye, target and up are in model units; clips: section planes, normal as the file gives it.
struct ModelView : Entity {
    bool isDefault = false, hasDisplay = false, hasCamera = false;
    Vec3 eye{}, target{}, up{0, 1, 0};
    std::vector<PlaneData> clips;
    std::vector<const Annotation*> annotations;
};
struct PartDefinition : Entity {
    std::vector<const RepItem*> items;
    std::vector<const Annotation*> annotations;
    std::vector<const ModelView*> views;
};
struct Occurrence : Entity {
    std::vector<const Occurrence*> sons; // also on instances
    const Occurrence *prototype = nullptr, *external = nullptr;
    const PartDefinition* part = nullptr;
    bool hasLocation = false;
    Transform location;
    std::uint32_t productFlags = 0;
    bool loaded = true;
    std::string filePath;
    std::vector<const Annotation*> annotations;
    std::vector<const ModelView*> views;
};
struct ModelFile {
    Modeller modeller = Modeller::Unknown;
    double unitMm = 1;
    bool unitFromFile = false;
    std::vector<const Occurrence*> roots;
    GraphicsTables graphics;
    const RepItem* comparison = nullptr;
    std::filesystem::path source;
    std::shared_ptr<const void> engine;
}; // storage, engine document
struct PhysicalProps {
    double volume = 0, area = 0;
    Vec3 centre{};
};
struct Stream3D {
    enum Kind { Prc, U3d } kind = Prc;
    std::vector<std::uint8_t> bytes;
};

class Kit {
public:
    virtual ~Kit() = default;
    virtual std::pair<int, int> version() const = 0; // {1, 0}
    virtual Result load(const std::filesystem::path&, const LoadOptions&, Progress*,
                        std::shared_ptr<const ModelFile>&) = 0;
    virtual Result loadPrc(const std::uint8_t*, std::size_t, const LoadOptions&, Progress*,
                           std::shared_ptr<const ModelFile>&) = 0;
    virtual Result pdf3DStreams(const std::filesystem::path&, std::vector<Stream3D>&) = 0;
    virtual std::shared_ptr<const Tess3D> tessellate(const ModelFile&, const RepItem&, int quality) = 0;
    virtual std::optional<PlaneData> recognisePlane(const ModelFile&, const Face&, double tol) = 0;
    virtual std::optional<CurveData> recogniseCurve(const ModelFile&, const CoEdge&, double tol) = 0;
    virtual Result physicalProperties(const ModelFile&, const RepItem& brep, PhysicalProps&) = 0;
    virtual Result density(const ModelFile&, const RepItem& brep, double& kgPerM3) = 0; // -1 unknown
    virtual Result compare(const ModelFile&, const ModelFile&, double tol, Progress*,
                           std::shared_ptr<const ModelFile>&) = 0;
    virtual Result exportPrc(const ModelFile&, const std::filesystem::path&) = 0;
    // Readies what the next load needs ahead of it (a kit that reads in a process of its own
    // starts one), so that the load does not wait for it. Does nothing where nothing is needed.
    virtual void prepare() { }
};

// The interface version bvxcad_open accepts.
constexpr std::uint32_t kApiVersion = 1;

// Implementation of cascade(), inline so that users need no library for it.
inline Cascade cascade(const Cascade& parent, const Entity& e, const GraphicsTables* tables)
{
    Cascade c = parent;
    c.shown = parent.shown && e.graphics.shown;
    const std::uint16_t s = e.graphics.style;
    if (s != kNone) {
        c.styleIndex = s;
        c.style = tables && s < tables->styles.size() ? tables->styles[s] : Style{};
    }
    if (e.graphics.layer != kNone)
        c.layer = e.graphics.layer;
    return c;
}
} // namespace bvxcad
extern "C" bvxcad::Kit* bvxcad_open(std::uint32_t apiVersion) noexcept;
extern "C" void bvxcad_close(bvxcad::Kit*) noexcept;
