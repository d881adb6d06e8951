/*
 * Builds small CAD and mesh models in code and writes them to files; a returned empty string means
 * success and any other text says what failed. The STEP models take one path: a Doc is made,
 * shapes become labelled parts, labels are placed in assemblies, coloured and layered, and
 * writeStep transfers the document. Labels point into the Doc that made them, so one Doc lives
 * through a whole function. The engines' writers share process-wide settings, so STEP and IGES
 * output holds the reader mutex, which is not recursive and must be free when a function here is
 * called. Camera views and turned faces are made by editing the text of a finished STEP file.
 */
#include "cadkit/engine/Fixtures.h"
#include "cadkit/engine/Engine.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeWedge.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <IGESCAFControl_Writer.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Writer.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDimTolObjects_DimensionObject.hxx>
#include <XCAFDoc_Area.hxx>
#include <XCAFDoc_Centroid.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DimTolTool.hxx>
#include <XCAFDoc_Dimension.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_LayerTool.hxx>
#include <XCAFDoc_MaterialTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XCAFDoc_Volume.hxx>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace bvxcad::engine::fixtures {
namespace {

// An XCAF document with its shape, colour and layer tools. The tools work on the document's own
// label tree, so a label from one Doc means nothing to another.
struct Doc {
    Handle(TDocStd_Document) doc;
    Handle(XCAFDoc_ShapeTool) shapes;
    Handle(XCAFDoc_ColorTool) colours;
    Handle(XCAFDoc_LayerTool) layers;
    Doc()
    {
        // Must come first: writeStep relies on the engines' start-up being over once a Doc exists,
        // as a later start-up would reset the schema it sets.
        startEngines();
        doc = new TDocStd_Document("MDTV-XCAF");
        XCAFApp_Application::GetApplication()->InitDocument(doc);
        shapes = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
        colours = XCAFDoc_DocumentTool::ColorTool(doc->Main());
        layers = XCAFDoc_DocumentTool::LayerTool(doc->Main());
        // One model unit is one millimetre.
        XCAFDoc_DocumentTool::SetLengthUnit(doc, 1, UnitsMethods_LengthUnit_Millimeter);
    }
    // The false keeps a compound as one part. With true, AddShape would split it into an assembly
    // of its members, and the two-solid bolt or the many-faces compound would no longer be a
    // single part.
    TDF_Label part(const TopoDS_Shape& s, const char* name)
    {
        TDF_Label l = shapes->AddShape(s, false);
        TDataStd_Name::Set(l, name);
        return l;
    }
    // Starts as an empty shape that component() fills. Its compound is brought up to date by
    // UpdateAssemblies in writeStep, not after each added component.
    TDF_Label assembly(const char* name)
    {
        TDF_Label l = shapes->NewShape();
        TDataStd_Name::Set(l, name);
        return l;
    }
    // Places a part or assembly inside assy and returns the label of that instance, not of the
    // part. A name or colour set on the result therefore belongs to this placement alone. The turn
    // is in radians.
    TDF_Label component(const TDF_Label& assy, const TDF_Label& part, const gp_Vec& at, const char* name,
                        double turn = 0)
    {
        gp_Trsf t;
        t.SetRotation(gp::OZ(), turn);
        gp_Trsf m;
        m.SetTranslation(at);
        // The product applies the turn first, about the part's own origin, and then the shift. In
        // the other order the turn would swing the part around the assembly's origin and away from
        // `at`.
        TDF_Label c = shapes->AddComponent(assy, part, TopLoc_Location(m * t));
        TDataStd_Name::Set(c, name);
        return c;
    }
    // Components are sRGB values from 0 to 1. The label decides the reach: a part, one of its
    // faces, or one instance.
    void colour(const TDF_Label& l, double r, double g, double b)
    {
        colours->SetColor(l, Quantity_Color(r, g, b, Quantity_TOC_sRGB), XCAFDoc_ColorSurf);
    }
    void layer(const TDF_Label& l, const char* name)
    {
        layers->SetLayer(l, TCollection_ExtendedString(name));
    }
};

// The last step of the STEP builders. It takes the reader mutex itself, so a caller that already
// holds it would deadlock.
std::string writeStep(Doc& d, const std::filesystem::path& file, const char* unit = "MM",
                      const char* schema = "AP214IS")
{
    std::lock_guard<std::mutex> lock(readerMutex());
    // Assembly compounds are rebuilt from their components here; the transfer needs them to match
    // the label tree.
    d.shapes->UpdateAssemblies();
    STEPCAFControl_Writer w;
    w.SetColorMode(true);
    w.SetNameMode(true);
    w.SetLayerMode(true);
    w.SetMaterialMode(true);
    w.SetPropsMode(true);
    Interface_Static::SetCVal("write.step.unit", unit);
    // After the controller's start-up (startEngines): set earlier, the start-up resets it and the
    // AP214 GD&T writer runs on AP242 data.
    Interface_Static::SetCVal("write.step.schema", schema);
    // The result is kept, not tested at once, so that both process-wide settings go back to their
    // usual values even when the transfer reports failure. Otherwise the next writer would inherit
    // this call's unit and schema.
    const bool ok = w.Transfer(d.doc, STEPControl_AsIs);
    Interface_Static::SetCVal("write.step.unit", "MM");
    Interface_Static::SetCVal("write.step.schema", "AP214IS");
    if (!ok)
        return "the STEP writer could not transfer the document";
    if (w.Write(file.c_str()) != IFSelect_RetDone)
        return "the STEP writer could not write " + file.string();
    return {};
}

// A hexagonal prism standing on z = 0, sized by the distance between opposite flats.
TopoDS_Shape hexPrism(double across, double height)
{
    BRepBuilderAPI_MakePolygon poly;
    // The corner radius that gives the wanted flat distance: a flat lies at r * cos(30°) = across
    // / 2 from the axis. For across = 12, r is about 6.93 and the flats are 12 apart.
    const double r = across / std::sqrt(3.0);
    for (int i = 0; i < 6; ++i)
        poly.Add(gp_Pnt(r * std::cos(i * M_PI / 3), r * std::sin(i * M_PI / 3), 0));
    poly.Close();
    BRepBuilderAPI_MakeFace face(poly.Wire(), true);
    return BRepPrimAPI_MakePrism(face.Face(), gp_Vec(0, 0, height)).Shape();
}

// A toothed disc with straight flanks and a bore of 0.3 * rIn, standing on z = 0. It is one closed
// outline extruded once.
TopoDS_Shape gear(int teeth, double rIn, double rOut, double width)
{
    BRepBuilderAPI_MakePolygon poly;
    for (int i = 0; i < teeth; ++i) {
        // Each tooth spans the angle s and gives four points: root at 0, tip at 0.25 s, tip at 0.5
        // s, root at 0.75 s; the last quarter is the gap to the next tooth. With 24 teeth s is
        // 15°, so the first tooth's points lie at 0°, 3.75°, 7.5° and 11.25°.
        const double a = 2 * M_PI * i / teeth, s = 2 * M_PI / teeth;
        poly.Add(gp_Pnt(rIn * std::cos(a), rIn * std::sin(a), 0));
        poly.Add(gp_Pnt(rOut * std::cos(a + 0.25 * s), rOut * std::sin(a + 0.25 * s), 0));
        poly.Add(gp_Pnt(rOut * std::cos(a + 0.5 * s), rOut * std::sin(a + 0.5 * s), 0));
        poly.Add(gp_Pnt(rIn * std::cos(a + 0.75 * s), rIn * std::sin(a + 0.75 * s), 0));
    }
    poly.Close();
    BRepBuilderAPI_MakeFace face(poly.Wire(), true);
    TopoDS_Shape body = BRepPrimAPI_MakePrism(face.Face(), gp_Vec(0, 0, width)).Shape();
    // The cutter starts 1 below the gear and ends 1 above it, so that no end face of the tool
    // coincides with a face of the body, a case booleans handle poorly.
    return BRepAlgoAPI_Cut(
               body,
               BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -1), gp::DZ()), rIn * 0.3, width + 2).Shape())
        .Shape();
}

} // namespace

// Writes a nested assembly: a plate, a bracket, six instances of one bolt and a sub-assembly with
// two instances of one gear. Colours sit on parts, on a single face and on instances, so a reader
// has to resolve all three levels.
std::string writeSampleAssembly(const std::filesystem::path& file)
{
    try {
        Doc d;
        // Base plate with six bolt holes; its top face gets a colour of its own.
        TopoDS_Shape plate = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 160, 100, 10).Shape();
        // Used twice: for the holes and, further down, for the bolt positions, so the two stay
        // aligned. The shank radius of 3.5 leaves 0.5 of play in a hole of radius 4.
        const gp_Pnt holes[6] = {{15, 15, 0}, {80, 15, 0}, {145, 15, 0},
                                 {15, 85, 0}, {80, 85, 0}, {145, 85, 0}};
        for (const gp_Pnt& h : holes)
            plate =
                BRepAlgoAPI_Cut(
                    plate,
                    BRepPrimAPI_MakeCylinder(gp_Ax2(h.Translated(gp_Vec(0, 0, -1)), gp::DZ()), 4, 12).Shape())
                    .Shape();
        // The part is registered only after the last cut, since the face label below has to refer
        // to a face of this final shape.
        const TDF_Label plateL = d.part(plate, "Base plate");
        d.colour(plateL, 0.45, 0.55, 0.65);
        d.layer(plateL, "Frame");
        // Finds the top face by geometry, because the cuts rebuild the faces. The height of 10
        // rules out the bottom, and the vertical plane axis rules out side walls whose plane
        // origin may lie at that height.
        for (TopExp_Explorer f(plate, TopAbs_FACE); f.More(); f.Next()) {
            BRepAdaptor_Surface s(TopoDS::Face(f.Current()));
            if (s.GetType() == GeomAbs_Plane && std::abs(s.Plane().Location().Z() - 10) < 1e-6 &&
                s.Plane().Axis().Direction().Z() > 0.5) {
                // A null label means the face was not taken as a sub-shape; the plate then simply
                // keeps its own colour there.
                const TDF_Label top = d.shapes->AddSubShape(plateL, f.Current());
                if (!top.IsNull())
                    d.colour(top, 0.8, 0.82, 0.85);
            }
        }
        // Bracket: an L-profile prism.
        BRepBuilderAPI_MakePolygon l;
        // The profile has a foot 40 long and an upright 50 high, both 8 thick; it is then extruded
        // by 30 along z.
        for (const gp_Pnt& p : {gp_Pnt(0, 0, 0), gp_Pnt(40, 0, 0), gp_Pnt(40, 8, 0), gp_Pnt(8, 8, 0),
                                gp_Pnt(8, 50, 0), gp_Pnt(0, 50, 0)})
            l.Add(p);
        l.Close();
        const TopoDS_Shape bracket =
            BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(l.Wire(), true).Face(), gp_Vec(0, 0, 30)).Shape();
        const TDF_Label bracketL = d.part(bracket, "Bracket");
        d.colour(bracketL, 0.95, 0.55, 0.1);
        d.layer(bracketL, "Frame");
        // Bolt: hex head on a shank.
        BRep_Builder b;
        // The origin lies under the head: head from z = 0 to 5, shank from -20 to 0. Placed at z =
        // 10, the plate's top, the head rests on the plate and the shank passes through and ends
        // at z = -10.
        TopoDS_Compound boltShape;
        b.MakeCompound(boltShape);
        b.Add(boltShape, hexPrism(12, 5));
        b.Add(boltShape, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -20), gp::DZ()), 3.5, 20).Shape());
        const TDF_Label boltL = d.part(boltShape, "Bolt M8");
        d.colour(boltL, 0.85, 0.75, 0.3);
        d.layer(boltL, "Fasteners");
        // Gear train: two gears of one part, each instance in its own colour.
        const TDF_Label gearL = d.part(gear(24, 18, 22, 8), "Gear z24");
        d.layer(gearL, "Drive");
        const TDF_Label train = d.assembly("Gear train");
        d.colour(d.component(train, gearL, gp_Vec(0, 0, 0), "Drive gear"), 0.8, 0.15, 0.15);
        // The centre distance of 40.5 is tip radius 22 plus root radius 18 plus 0.5 clearance. The
        // turn of pi / 24 is 7.5°, half the 15° tooth pitch.
        d.colour(d.component(train, gearL, gp_Vec(40.5, 0, 0), "Driven gear", M_PI / 24), 0.15, 0.6, 0.2);

        const TDF_Label root = d.assembly("Sample assembly");
        d.component(root, plateL, gp_Vec(0, 0, 0), "Base plate");
        d.component(root, bracketL, gp_Vec(110, 30, 10), "Bracket");
        // All six components refer to the same bolt label, so its geometry is shared and only name
        // and place differ.
        for (int i = 0; i < 6; ++i) {
            const std::string name = "Bolt " + std::to_string(i + 1);
            d.component(root, boltL, gp_Vec(holes[i].X(), holes[i].Y(), 10), name.c_str());
        }
        d.component(root, train, gp_Vec(40, 50, 10), "Gear train");
        // Called inside the try block, so a Standard_Failure raised during the transfer also comes
        // back as text.
        return writeStep(d, file);
    } catch (const Standard_Failure& e) {
        return std::string("the sample model could not be built: ") + e.GetMessageString();
    }
}

// One red part placed twice. Left has no colour of its own and relies on the part's red, while
// Right carries blue on its instance, which tests that an instance colour overrides the part's
// without changing the other placement.
std::string writeTwoInstanceAssembly(const std::filesystem::path& file)
{
    Doc d;
    const TDF_Label block = d.part(BRepPrimAPI_MakeBox(10, 20, 30).Shape(), "Block");
    d.colour(block, 1, 0, 0);
    d.layer(block, "Blocks");
    const TDF_Label pair = d.assembly("Pair");
    d.component(pair, block, gp_Vec(0, 0, 0), "Left");
    const TDF_Label right = d.component(pair, block, gp_Vec(50, 0, 0), "Right");
    d.colour(right, 0, 0, 1);
    return writeStep(d, file);
}

// The extension chooses the format, compared as written: .igs and .iges give IGES, anything else
// gives STEP.
std::string writeBox(const std::filesystem::path& file, Vec3 size, const char* unit)
{
    const std::string ext = file.extension().string();
    if (ext == ".igs" || ext == ".iges") {
        // No Doc is made on this path, so the start-up and the lock that Doc and writeStep would
        // bring are done here.
        startEngines();
        std::lock_guard<std::mutex> lock(readerMutex());
        // The IGES writer scales from millimetres into its unit: give it the size in millimetres.
        const bool inch = std::string(unit) == "INCH";
        // For a size of 2 in INCH the shape is built 50.8 mm wide, and the writer's scaling brings
        // it back to 2 in the file. Other units go through with a factor of 1.
        const double mm = inch ? 25.4 : 1;
        // The IGES writer names the inch IN, where the STEP setting uses INCH. Mode 0 writes the
        // shape as faces, not as IGES B-rep solids.
        IGESControl_Writer w(inch ? "IN" : unit, 0);
        w.AddShape(BRepPrimAPI_MakeBox(size[0] * mm, size[1] * mm, size[2] * mm).Shape());
        w.ComputeModel();
        return w.Write(file.c_str()) ? std::string() : "the IGES writer failed";
    }
    Doc d;
    d.part(BRepPrimAPI_MakeBox(size[0], size[1], size[2]).Shape(), "Box");
    return writeStep(d, file, unit);
}

// A box with a named material and stored validation properties, which writeStep passes on through
// its material and property modes.
std::string writeMaterialBox(const std::filesystem::path& file, double gramsPerCm3)
{
    Doc d;
    const TDF_Label box = d.part(BRepPrimAPI_MakeBox(10, 10, 10).Shape(), "Steel box");
    XCAFDoc_DocumentTool::MaterialTool(d.doc->Main())
        ->SetMaterial(box, new TCollection_HAsciiString("Steel"),
                      new TCollection_HAsciiString("structural steel"), gramsPerCm3,
                      new TCollection_HAsciiString("density"),
                      new TCollection_HAsciiString("POSITIVE_RATIO_MEASURE"));
    // Stored by hand, not computed, so they must follow the box: 10 * 10 * 10 = 1000, six faces of
    // 100 = 600, and the centre at (5, 5, 5).
    XCAFDoc_Volume::Set(box, 1000);
    XCAFDoc_Area::Set(box, 600);
    XCAFDoc_Centroid::Set(box, gp_Pnt(5, 5, 5));
    return writeStep(d, file);
}

// The extension chooses between BREP, IGES and STEP. The BREP path writes the bare shape and needs
// no document, so name and units play no part there.
std::string writeCylinder(const std::filesystem::path& file, double radius, double height)
{
    const TopoDS_Shape cyl = BRepPrimAPI_MakeCylinder(radius, height).Shape();
    const std::string ext = file.extension().string();
    if (ext == ".brep")
        return BRepTools::Write(cyl, file.c_str()) ? std::string() : "the BREP writer failed";
    Doc d;
    d.part(cyl, "Cylinder");
    if (ext == ".igs" || ext == ".iges") {
        // Held in the IGES branch only: writeStep below locks the same mutex itself, so a lock
        // around both paths would hang.
        std::lock_guard<std::mutex> lock(readerMutex());
        IGESCAFControl_Writer w;
        if (!w.Transfer(d.doc) || !w.Write(file.c_str()))
            return "the IGES writer failed";
        return {};
    }
    return writeStep(d, file);
}

// Fills one part with alternating boxes and cylinders until at least `faces` faces exist. Whole
// solids are added, so the count can overshoot: for 10 it goes 6, 9, 15 and stops at 15.
std::string writeManyFaces(const std::filesystem::path& file, int faces)
{
    BRep_Builder b;
    TopoDS_Compound c;
    b.MakeCompound(c);
    int made = 0, i = 0;
    while (made < faces) {
        // A grid of 40 per row at a pitch of 12. Each solid is 8 across, which leaves a gap of 4,
        // so none touch. The heights vary with i.
        const double x = (i % 40) * 12.0, y = (i / 40) * 12.0;
        if (i % 2) {
            b.Add(c, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, 0), gp::DZ()), 4, 8 + i % 5).Shape());
            // A cylinder counts for its side and two end faces.
            made += 3;
        } else {
            b.Add(c, BRepPrimAPI_MakeBox(gp_Pnt(x - 4, y - 4, 0), 8, 8, 6 + i % 7).Shape());
            made += 6;
        }
        ++i;
    }
    Doc d;
    d.part(c, "Many faces");
    return writeStep(d, file);
}

namespace {

// `from` with the tools cut out of it, the cut run in parallel; a null shape when it fails.
TopoDS_Shape cutOut(const TopoDS_Shape& from, const TopTools_ListOfShape& tools)
{
    TopTools_ListOfShape arguments;
    arguments.Append(from);
    BRepAlgoAPI_Cut cut;
    cut.SetArguments(arguments);
    cut.SetTools(tools);
    cut.SetRunParallel(true);
    cut.Build();
    return cut.IsDone() ? cut.Shape() : TopoDS_Shape();
}

} // namespace

// Writes a grid of blocks with four drilled holes each, either as an assembly of one part per
// block or as a single part whose blocks are labelled sub-shapes.
std::string writeDrilledBlocks(const std::filesystem::path& file, int blocks, bool asParts, bool markedFaces)
{
    try {
        BRep_Builder b;
        TopoDS_Compound c;
        b.MakeCompound(c);
        std::vector<TopoDS_Shape> made;
        for (int i = 0; i < blocks; ++i) {
            // Sizes and hole radii vary per block, so that no two share a definition.
            const double x = (i % 50) * 30.0, y = (i / 50) * 30.0;
            // The widths reach at most 26 and the depths 20, so blocks stay apart on the grid of
            // 30. The cycles of 7, 5, 11 and, for the radii, 9 share no factor, so a combination
            // returns only after 3465 blocks.
            const double w = 20 + (i % 7), d = 16 + (i % 5), h = 6 + (i % 11) * 0.5;
            TopTools_ListOfShape tools;
            for (int k = 0; k < 4; ++k) {
                const double r = 0.6 + 0.05 * ((i + k) % 9);
                // Bit 0 of k picks the column and k / 2 the row, 3 and 4 in from the edges. For a
                // block of 20 x 16 the holes lie at (3, 4), (17, 4), (3, 12) and (17, 12) from its
                // corner.
                const gp_Pnt at(x + 3 + (k % 2) * (w - 6), y + 4 + (k / 2) * (d - 8), -1);
                tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(at, gp::DZ()), r, h + 2).Shape());
            }
            TopTools_ListOfShape block;
            block.Append(BRepPrimAPI_MakeBox(gp_Pnt(x, y, 0), w, d, h).Shape());
            BRepAlgoAPI_Cut cut;
            cut.SetArguments(block);
            cut.SetTools(tools);
            cut.Build();
            if (!cut.IsDone())
                return "the holes of a block could not be cut";
            b.Add(c, cut.Shape());
            // Kept beside the compound because the labelling below looks blocks up by shape
            // identity; an equal shape built anew would not be found.
            made.push_back(cut.Shape());
        }
        Doc d;
        const TDF_Label whole = asParts ? d.assembly("Blocks") : d.part(c, "Blocks");
        // Each block named and coloured: a part of its own placed once, or a sub-shape of the one
        // part, as part libraries do.
        for (std::size_t i = 0; i < made.size(); ++i) {
            const std::string name = "Block " + std::to_string(i + 1);
            TDF_Label l;
            if (asParts)
                d.component(whole, d.part(made[i], name.c_str()), gp_Vec(0, 0, 0), name.c_str());
            // In the assembly case component() has just registered the block, so FindShape returns
            // the part's label and the colour goes on the part, not on its instance. The blocks
            // are placed with no shift, as their coordinates already hold the grid position.
            l = asParts ? d.shapes->FindShape(made[i]) : d.shapes->AddSubShape(whole, made[i]);
            if (l.IsNull())
                return "a block could not be labelled";
            TDataStd_Name::Set(l, name.c_str());
            // These are linear RGB values, unlike the sRGB ones that colour() takes, so the same
            // numbers would give another shade there.
            d.colours->SetColor(l, Quantity_Color(0.2 + 0.1 * double(i % 7), 0.3, 0.8 - 0.1 * double(i % 5),
                                                  Quantity_TOC_RGB),
                                XCAFDoc_ColorSurf);
            if (!markedFaces)
                continue;
            d.layer(l, "Blocks");
            // The block's first face coloured and on a layer of its own.
            const TopExp_Explorer f(made[i], TopAbs_FACE);
            const TDF_Label face = f.More() ? d.shapes->AddSubShape(whole, f.Current()) : TDF_Label();
            if (face.IsNull())
                return "a face of a block could not be labelled";
            d.colour(face, 0.9, 0.2, 0.1);
            d.layer(face, "Marked");
        }
        return writeStep(d, file);
    } catch (const Standard_Failure& e) {
        return std::string("the drilled blocks could not be made: ") + e.GetMessageString();
    }
}

// Each level holds the one below it twice, so the file grows by one small assembly per level while
// the placed cells double. The loop runs levels + 1 times: for levels = 2 it makes Level 1, Level
// 2 and Top, with 2, 4 and 8 cells.
std::string writeDoubledLevels(const std::filesystem::path& file, int levels)
{
    Doc d;
    TDF_Label below = d.part(BRepPrimAPI_MakeBox(1, 1, 1).Shape(), "Cell");
    for (int level = 0; level <= levels; ++level) {
        const std::string name = level == levels ? "Top" : "Level " + std::to_string(level + 1);
        const TDF_Label above = d.assembly(name.c_str());
        // The steps are 2, 4, 8 and so on, the full span of the level below with its gap. The unit
        // cells thus land at x = 0, 2, 4, 6 and never overlap.
        const double step = std::ldexp(2.0, level);
        d.component(above, below, gp_Vec(0, 0, 0), "A");
        d.component(above, below, gp_Vec(step, 0, 0), "B");
        below = above;
    }
    return writeStep(d, file);
}

// Makes `parts` different plates, each with `holes` square holes and each placed `placements`
// times, so the distinct geometry and the instance count can be scaled separately.
std::string writePlacedPlates(const std::filesystem::path& file, int parts, int holes, int placements)
{
    try {
        Doc d;
        const TDF_Label whole = d.assembly("Plates");
        // The side of the smallest square grid that takes all holes: 10 holes give 4, with six
        // cells left uncut. The limits of 1 keep the plate's size positive when no holes are asked
        // for.
        const int side = std::max(1, int(std::ceil(std::sqrt(double(std::max(holes, 1))))));
        for (int i = 0; i < parts; ++i) {
            // Square holes (four planar faces each). Pitch and size vary per plate, so that no two share a
            // definition.
            const double pitch = 2.0 + 0.01 * i, r = 0.5 + 0.02 * (i % 20), t = 3 + 0.1 * (i % 7);
            // The grid plus a margin of 1 on each side.
            const double w = side * pitch + 2;
            TopTools_ListOfShape tools;
            for (int k = 0; k < holes; ++k) {
                // MakeBox takes a corner, so r, half the hole's side, is taken off the cell
                // centre. For the first plate the first centre is 1 + 2 * 0.5 = 2 and the hole
                // runs from 1.5 to 2.5. The hole side stays below the pitch, so walls remain
                // between neighbours.
                const gp_Pnt at(1 + pitch * (k % side + 0.5) - r, 1 + pitch * (k / side + 0.5) - r, -1);
                tools.Append(BRepPrimAPI_MakeBox(at, 2 * r, 2 * r, t + 2).Shape());
            }
            const TopoDS_Shape shape = cutOut(BRepPrimAPI_MakeBox(w, w, t).Shape(), tools);
            if (shape.IsNull())
                return "the holes of a plate could not be cut";
            const std::string name = "Plate " + std::to_string(i + 1);
            const TDF_Label part = d.part(shape, name.c_str());
            d.colour(part, 0.3 + 0.05 * (i % 9), 0.4, 0.7);
            d.layer(part, "Plates");
            // The first faces coloured and on a layer of their own, as a part's marked faces.
            int marked = 0;
            // Up to three faces in explorer order; the first goes on layer Marked and the others
            // on Faces, with the green share rising from 0.2 to 0.6.
            for (TopExp_Explorer f(shape, TopAbs_FACE); f.More() && marked < 3; f.Next(), ++marked) {
                const TDF_Label face = d.shapes->AddSubShape(part, f.Current());
                if (face.IsNull())
                    return "a face of a plate could not be labelled";
                d.colour(face, 0.9, 0.2 + 0.2 * marked, 0.1);
                d.layer(face, marked == 0 ? "Marked" : "Faces");
            }
            for (int p = 0; p < placements; ++p) {
                const std::string at = name + " #" + std::to_string(p + 1);
                // Plates advance along x and their placements along y. Each further placement is
                // turned by another 0.1 radian, so that the instances differ in rotation as well
                // as position.
                d.component(whole, part, gp_Vec(i * (w + 5), p * (w + 5), 0), at.c_str(), 0.1 * p);
            }
        }
        return writeStep(d, file);
    } catch (const Standard_Failure& e) {
        return std::string("the plates could not be made: ") + e.GetMessageString();
    }
}

// A 60 x 5 x 8 block with two rows of 32 shaped holes. Each hole adds six overlapping tools, and
// all 384 are cut in a single boolean, which makes a heavy shape with many small faces.
std::string writeSocketBlock(const std::filesystem::path& file)
{
    try {
        const double length = 60, width = 5, height = 8, pitch = 1.8;
        TopTools_ListOfShape tools;
        // A box of w x d centred on (x, y), from z0 up by h.
        const auto box = [&](double x, double y, double w, double d, double z0, double h) {
            tools.Append(BRepPrimAPI_MakeBox(gp_Pnt(x - w / 2, y - d / 2, z0), w, d, h).Shape());
        };
        // A square frustum centred on (x, y) from side a at z0 to side b at z0 + h.
        const auto frustum = [&](double x, double y, double a, double b, double z0, double h) {
            // Negative when b is larger than a, which makes the frustum widen upwards: for a = 1.2
            // and b = 1.6 it is -0.2, and the far side runs from -0.2 to 1.4.
            const double in = (a - b) / 2;
            // The wedge's taper runs along its y axis: turned so that it runs along z (its z
            // axis then runs along -y).
            gp_Trsf t;
            // Maps wedge (x, y, z) to (x + cx - a / 2, cy + a / 2 - z, z0 + y), where (cx, cy) is
            // the wanted centre. This is a pure rotation with a shift, so the solid is not
            // mirrored.
            t.SetValues(1, 0, 0, x - a / 2, 0, 0, -1, y + a / 2, 0, 1, 0, z0);
            const TopoDS_Shape w = BRepPrimAPI_MakeWedge(a, h, a, in, in, a - in, a - in).Shape();
            tools.Append(BRepBuilderAPI_Transform(w, t, true).Shape());
        };
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 32; ++i) {
                // A row takes 32 * 1.8 = 57.6, which leaves 1.2 at each end, so the centres run
                // from x = 2.1 to 57.9. The rows lie at a quarter and three quarters of the width,
                // y = 1.25 and 3.75.
                const double x = (length - 32 * pitch) / 2 + pitch * (i + 0.5), y = width * (row * 2 + 1) / 4;
                // Two crossed slots go through the whole height. Wider square pockets then open
                // them, 1.5 deep from above and 1 deep from below.
                box(x, y, 0.9, 0.3, -1, height + 2);
                box(x, y, 0.3, 0.9, -1, height + 2);
                box(x, y, 1.2, 1.2, height - 1.5, 2);
                box(x, y, 1.0, 1.0, -1, 2);
                // The lead-ins end at the widths of their pockets, 1.2 above and 1.0 below, so
                // each chamfer meets its pocket without a step. At the top, 1.6 of the 1.8 pitch
                // is used, which leaves a wall of 0.2.
                frustum(x, y, 1.2, 1.6, height - 0.2, 0.2);
                frustum(x, y, 1.4, 1.0, 0, 0.2);
            }
        const TopoDS_Shape socket = cutOut(BRepPrimAPI_MakeBox(length, width, height).Shape(), tools);
        if (socket.IsNull())
            return "the holes could not be cut";
        Doc d;
        d.part(socket, "Socket");
        return writeStep(d, file);
    } catch (const Standard_Failure& e) {
        return std::string("the socket block could not be made: ") + e.GetMessageString();
    }
}

// A box with two dimensions attached to its faces, one with drawn lines and one without, written
// with an AP242 schema.
std::string writeDimensionedBox(const std::filesystem::path& file, Vec3 size)
{
    try {
        Doc d;
        const TopoDS_Shape box = BRepPrimAPI_MakeBox(size[0], size[1], size[2]).Shape();
        const TDF_Label boxL = d.part(box, "Box");
        TDF_Label minX, maxX, top;
        for (TopExp_Explorer f(box, TopAbs_FACE); f.More(); f.Next()) {
            BRepAdaptor_Surface s(TopoDS::Face(f.Current()));
            // The middle of the face's parameter range is the centre of a rectangular face. For a
            // box of 100 x 50 x 20 the centres sought are (0, 25, 10), (100, 25, 10) and (50, 25,
            // 20); the other three faces match no test.
            const gp_Pnt at = s.Value((s.FirstUParameter() + s.LastUParameter()) / 2,
                                      (s.FirstVParameter() + s.LastVParameter()) / 2);
            if (std::abs(at.X()) < 1e-9)
                minX = d.shapes->AddSubShape(boxL, f.Current());
            else if (std::abs(at.X() - size[0]) < 1e-9)
                maxX = d.shapes->AddSubShape(boxL, f.Current());
            else if (std::abs(at.Z() - size[2]) < 1e-9)
                top = d.shapes->AddSubShape(boxL, f.Current());
        }
        if (minX.IsNull() || maxX.IsNull() || top.IsNull())
            return "the box faces were not found";
        Handle(XCAFDoc_DimTolTool) gdt = XCAFDoc_DocumentTool::DimTolTool(d.doc->Main());
        // The length between the end faces, drawn as a dimension line and one extension line.
        const TDF_Label lengthL = gdt->AddDimension();
        Handle(XCAFDimTolObjects_DimensionObject) length = new XCAFDimTolObjects_DimensionObject();
        length->SetType(XCAFDimTolObjects_DimensionType_Location_LinearDistance);
        length->SetValue(size[0]);
        // The tolerances are signed deviations from the value, so the lower one is negative: a
        // length of 100 may run from 99.9 to 100.1.
        length->SetUpperTolValue(0.1);
        length->SetLowerTolValue(-0.1);
        length->SetPlane(gp_Ax2(gp_Pnt(0, -10, 0), gp::DY(), gp::DX()));
        length->SetPointTextAttach(gp_Pnt(size[0] / 2, -10, 0));
        BRep_Builder b;
        TopoDS_Compound lines;
        b.MakeCompound(lines);
        b.Add(lines, BRepBuilderAPI_MakeEdge(gp_Pnt(0, -10, 0), gp_Pnt(size[0], -10, 0)).Edge());
        // Starts at the box edge and runs 2 past the dimension line at y = -10.
        b.Add(lines, BRepBuilderAPI_MakeEdge(gp_Pnt(size[0], 0, 0), gp_Pnt(size[0], -12, 0)).Edge());
        length->SetPresentation(lines, new TCollection_HAsciiString("Length"));
        // SetObject stores the object's content on the label, so it comes after every field has
        // been set.
        XCAFDoc_Dimension::Set(lengthL)->SetObject(length);
        // A location dimension takes two shapes, the faces it runs between; the size dimension
        // below takes only one.
        gdt->SetDimension(minX, maxX, lengthL);
        // A diameter without presentation: the reader composes its text.
        const TDF_Label diameterL = gdt->AddDimension();
        Handle(XCAFDimTolObjects_DimensionObject) diameter = new XCAFDimTolObjects_DimensionObject();
        diameter->SetType(XCAFDimTolObjects_DimensionType_Size_Diameter);
        // The diameter, its plane and its text point are fixed numbers that do not follow `size`,
        // and the box has no round feature behind them.
        diameter->SetValue(20);
        diameter->SetPlane(gp_Ax2(gp_Pnt(0, 0, 30), gp::DY().Reversed(), gp::DX()));
        diameter->SetPointTextAttach(gp_Pnt(10, 0, 30));
        XCAFDoc_Dimension::Set(diameterL)->SetObject(diameter);
        gdt->SetDimension(top, diameterL);
        return writeStep(d, file, "MM", "AP242DIS");
    } catch (const Standard_Failure& e) {
        return std::string("the dimensioned box could not be written: ") + e.GetMessageString();
    }
}

namespace {

// Appends a camera model with one clipping plane, in a draughting model of its own, to a STEP
// file the engine wrote.
std::string addCameraView(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string s = ss.str();
    // The highest entity number in use. New entities count on from it: if it is 540, n(1) is #541
    // and n(16) is #556, so no existing number is defined twice.
    int last = 0;
    const std::regex entity("#([0-9]+)\\s*=");
    for (std::sregex_iterator it(s.begin(), s.end(), entity), end; it != end; ++it)
        last = std::max(last, std::stoi((*it)[1].str()));
    std::smatch ctx;
    // The new draughting model reuses the first geometric context found, and so shares the units
    // of the existing geometry. Only the digits are captured; the # is put back where the number
    // is used.
    if (!std::regex_search(s, ctx, std::regex("#([0-9]+)\\s*=\\s*\\(\\s*GEOMETRIC_REPRESENTATION_CONTEXT")))
        return "no context";
    const std::string c = ctx[1].str();
    auto n = [&](int k) { return "#" + std::to_string(last + k); };
    std::string add;
    add += n(1) + "=CARTESIAN_POINT('',(100.,0.,0.));\n";
    add += n(2) + "=DIRECTION('',(-1.,0.,0.));\n";
    add += n(3) + "=DIRECTION('',(0.,-1.,0.));\n";
    // The eye point is (100, 0, 0), with the placement's z axis along -x and its x axis along -y.
    add += n(4) + "=AXIS2_PLACEMENT_3D(''," + n(1) + "," + n(2) + "," + n(3) + ");\n";
    add += n(5) + "=CARTESIAN_POINT('',(0.,0.,0.));\n";
    add += n(6) + "=CARTESIAN_POINT('',(0.,0.));\n";
    add += n(7) + "=AXIS2_PLACEMENT_2D(''," + n(6) + ",$);\n";
    add += n(8) + "=PLANAR_BOX('',200.,100.," + n(7) + ");\n";
    // A central projection with the view plane at distance 50. Front and back clipping are
    // switched off, so their distances have no effect, while clipping at the sides is on.
    add += n(9) + "=VIEW_VOLUME(.CENTRAL.," + n(5) + ",50.,1.,.F.,1000.,.F.,.T.," + n(8) + ");\n";
    add += n(10) + "=CARTESIAN_POINT('',(5.,0.,0.));\n";
    add += n(11) + "=DIRECTION('',(1.,0.,0.));\n";
    add += n(12) + "=DIRECTION('',(0.,0.,1.));\n";
    add += n(13) + "=AXIS2_PLACEMENT_3D(''," + n(10) + "," + n(11) + "," + n(12) + ");\n";
    // The cutting plane stands at x = 5 with its normal along +x; the camera lists it as its only
    // clipping plane.
    add += n(14) + "=PLANE('Cut'," + n(13) + ");\n";
    add +=
        n(15) + "=CAMERA_MODEL_D3_MULTI_CLIPPING('Front view'," + n(4) + "," + n(9) + ",(" + n(14) + "));\n";
    add += n(16) + "=DRAUGHTING_MODEL('Front view',(" + n(15) + "),#" + c + ");\n";
    // The header section ends with the same keyword, so the search runs from the end to reach the
    // close of the data section. Entities inserted elsewhere would not belong to the data.
    const std::size_t endsec = s.rfind("ENDSEC;");
    if (endsec == std::string::npos)
        return "no end of data";
    s.insert(endsec, add);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << s;
    return {};
}

} // namespace

// The camera is added only when the box was written; otherwise the first error is passed on.
std::string writeViewedBox(const std::filesystem::path& file)
{
    const std::string written = writeDimensionedBox(file, {100, 50, 20});
    return written.empty() ? addCameraView(file) : written;
}

// A torus of n steps around the ring and m around the tube, 2 * n * m triangles in all. It is
// written by hand, without the engines or the reader mutex.
std::string writeTorusStl(const std::filesystem::path& file, int n, int m, bool binary)
{
    std::ofstream out(file, std::ios::binary);
    if (!out)
        return "cannot write " + file.string();
    const double R = 100, r = 30;
    auto point = [&](int i, int j, float p[3]) {
        // The modulo makes the last step reuse the very angle of the first. STL stores no
        // connectivity, so the seam closes only if the coordinates match bit for bit, which the
        // cosine of a rounded 2 * pi would not ensure.
        const double u = 2 * M_PI * (i % n) / n, v = 2 * M_PI * (j % m) / m;
        p[0] = float((R + r * std::cos(v)) * std::cos(u));
        p[1] = float((R + r * std::cos(v)) * std::sin(u));
        p[2] = float(r * std::sin(v));
    };
    // The product is formed in 64 bits and then narrowed to the 32-bit count that binary STL
    // stores.
    const std::uint32_t count = static_cast<std::uint32_t>(2ull * n * m);
    if (binary) {
        // The rest of the 80 bytes is zero. The text must not begin with "solid", by which many
        // readers recognise the ASCII form.
        char header[80] = "torus";
        out.write(header, 80);
        out.write(reinterpret_cast<const char*>(&count), 4);
    } else {
        out << "solid torus\n";
    }
    std::vector<char> buf;
    buf.reserve(50 * 4096);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) {
            float q[4][3];
            point(i, j, q[0]);
            point(i + 1, j, q[1]);
            point(i + 1, j + 1, q[2]);
            point(i, j + 1, q[3]);
            // Both triangles run counter-clockwise seen from outside. The stored normals are zero,
            // so the vertex order alone tells which side is out.
            const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
            for (const auto& t : tris) {
                if (binary) {
                    // Three normal values and nine coordinates make 48 bytes, and two zero
                    // attribute bytes complete the 50-byte record. With n = 4 and m = 3 the file
                    // has 84 + 24 * 50 = 1284 bytes.
                    float rec[12] = {0, 0, 0};
                    for (int k = 0; k < 3; ++k)
                        for (int c = 0; c < 3; ++c)
                            rec[3 + 3 * k + c] = q[t[k]][c];
                    const char* p = reinterpret_cast<const char*>(rec);
                    buf.insert(buf.end(), p, p + 48);
                    buf.push_back(0);
                    buf.push_back(0);
                } else {
                    out << "facet normal 0 0 0\n outer loop\n";
                    for (int k = 0; k < 3; ++k)
                        out << "  vertex " << q[t[k]][0] << ' ' << q[t[k]][1] << ' ' << q[t[k]][2] << '\n';
                    out << " endloop\nendfacet\n";
                }
            }
            // A quad adds 100 bytes, so the buffer is written out at exactly 200000, below the
            // reserved 204800, and never has to grow. It stays empty for ASCII output.
            if (buf.size() >= 50 * 4000) {
                out.write(buf.data(), std::streamsize(buf.size()));
                buf.clear();
            }
        }
    if (binary)
        out.write(buf.data(), std::streamsize(buf.size()));
    else
        out << "endsolid torus\n";
    return out ? std::string() : "cannot write " + file.string();
}

// Copies a STEP file with the orientation flag flipped on the first face of its first closed
// shell, or on all faces of that shell. The geometry stays as it is.
std::string writeTurnedFaces(const std::filesystem::path& from, const std::filesystem::path& to, bool all)
{
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return "cannot read " + from.string();
    std::string text(std::istreambuf_iterator<char>(in), {});
    std::smatch shell;
    // The face list is taken up to its first closing bracket and may span several lines. Only the
    // first shell that matches is used.
    if (!std::regex_search(text, shell, std::regex(R"(CLOSED_SHELL\('[^']*',\(([^)]*)\)\))")))
        return "no closed shell in " + from.string();
    const std::string list = shell.str(1);
    std::vector<std::string> ids;
    const std::regex id("#[0-9]+");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), id); it != std::sregex_iterator(); ++it)
        ids.push_back(it->str());
    if (!all && !ids.empty())
        ids.resize(1);
    for (const std::string& face : ids) {
        std::smatch f;
        // The number must be followed by an equals sign, so #12 matches neither #123 nor a mere
        // reference to #12. The captured letter is the face's same-sense flag.
        const std::regex advanced(face + R"(\s*=\s*ADVANCED_FACE\('[^']*',\([^)]*\),#[0-9]+,\.([TF])\.\))");
        if (!std::regex_search(text, f, advanced))
            return "face " + face + " is not an advanced face";
        const std::size_t at = std::size_t(f.position(1));
        // One letter replaces another, so the text keeps its length and everything around it.
        text[at] = text[at] == 'T' ? 'F' : 'T';
    }
    // Written beside the target and then renamed, so `to` does not appear half written. The inner
    // block closes the stream before the rename.
    const std::filesystem::path part = to.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out)
            return "cannot write " + part.string();
    }
    std::error_code ec;
    std::filesystem::rename(part, to, ec);
    return ec ? "cannot write " + to.string() : std::string();
}

} // namespace bvxcad::engine::fixtures
