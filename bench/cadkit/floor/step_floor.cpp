// bvx-step-floor FILE.step: the floor of reading a STEP file with Open CASCADE alone. The XCAF
// reader with names, colours and layers and its default (full) healing, then the parallel mesher
// on every distinct solid with the deflection the kit uses by default (quality 2: 0.001 of the
// solid's box diagonal, 0.35 rad), and nothing else. Prints the parse, transfer and mesh seconds.
#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IMeshTools_Parameters.hxx>
#include <OSD_Parallel.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <TDF_LabelSequence.hxx>
#include <TopoDS_Compound.hxx>
#include <BRep_Builder.hxx>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bvx-step-floor FILE.step\n");
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const auto secs = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double>(b - a).count();
    };
    Handle(TDocStd_Document) doc;
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", doc);
    STEPCAFControl_Reader reader;
    reader.SetNameMode(true);
    reader.SetColorMode(true);
    reader.SetLayerMode(true);

    const auto t0 = Clock::now();
    if (reader.ReadFile(argv[1]) != IFSelect_RetDone) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const auto t1 = Clock::now();
    if (!reader.Transfer(doc)) {
        std::fprintf(stderr, "cannot transfer %s\n", argv[1]);
        return 1;
    }
    const auto t2 = Clock::now();

    // Every distinct solid (instances share theirs), each meshed with its own deflection.
    TDF_LabelSequence roots;
    XCAFDoc_DocumentTool::ShapeTool(doc->Main())->GetFreeShapes(roots);
    TopoDS_Compound all;
    BRep_Builder builder;
    builder.MakeCompound(all);
    for (Standard_Integer i = 1; i <= roots.Length(); ++i)
        builder.Add(all, XCAFDoc_ShapeTool::GetShape(roots.Value(i)));
    TopTools_IndexedMapOfShape solids;
    TopExp::MapShapes(all, TopAbs_SOLID, solids);
    // Placed instances of one solid share its faces: one meshing each, never two at once.
    TopTools_IndexedMapOfShape distinct;
    for (Standard_Integer i = 1; i <= solids.Extent(); ++i)
        distinct.Add(solids(i).Located(TopLoc_Location()));
    std::vector<TopoDS_Shape> parts;
    for (Standard_Integer i = 1; i <= distinct.Extent(); ++i)
        parts.push_back(distinct(i));
    if (parts.empty())
        parts.push_back(all);
    OSD_Parallel::For(0, int(parts.size()), [&](int i) {
        Bnd_Box box;
        BRepBndLib::Add(parts[i], box);
        if (box.IsVoid())
            return;
        IMeshTools_Parameters p;
        p.Deflection = std::max(0.001 * std::sqrt(box.SquareExtent()), 1e-7);
        p.Angle = 0.35;
        p.InParallel = true;
        BRepMesh_IncrementalMesh mesh(parts[i], p);
    });
    const auto t3 = Clock::now();
    std::printf("parse %.3f transfer %.3f mesh %.3f total %.3f solids %zu\n", secs(t0, t1), secs(t1, t2),
                secs(t2, t3), secs(t0, t3), parts.size());
    return 0;
}
