#include "testsupport/StandardAssembly.h"

#include "math/MatrixUtils.h"

namespace bvxtest {

TestDocument buildStandardAssembly(GeometryForm form, StandardKeys& k)
{
    DocumentBuilder b(form);
    const bool buffers = form == GeometryForm::Buffers;

    k.red = b.addMaterial(1, 0, 0);
    k.blue = b.addMaterial(0, 0, 1, 0.5f);
    k.green = b.addMaterial(0, 1, 0);
    k.black = b.addLineMaterial(0, 0, 0);

    k.root = b.addNode(L"Root");
    k.subA = b.addNode(L"SubA", k.root);
    k.subB = b.addNode(L"SubB", k.root);
    k.partA1 = b.addNode(L"PartA1", k.subA);
    k.partA2 = b.addNode(L"PartA2", k.subA);
    k.partB1 = b.addNode(L"PartB1", k.subB);

    k.transformSubA = b.setTranslation(k.subA, 10, 0, 0);
    k.transformSubB = b.setUnsetTransform(k.subB);
    k.transformA1 = b.setTranslation(k.partA1, 0, 5, 0);
    k.transformB1 = b.setMatrix(
        k.partB1, bvxmath::MatrixUtils::createRotation(1.57079633f, P3(0, 0, 1)), true);

    // PartA1: a planar unit square, red, with two boundary edges.
    k.faceA1 = b.addPlanarFace(k.partA1, P3(0, 0, 0), P3(0, 0, 1));
    b.setFaceMaterial(k.faceA1, k.red);
    const std::vector<P3> square = {P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0),
                                    P3(0, 0, 0), P3(1, 1, 0), P3(0, 1, 0)};
    const std::vector<P3> squareStrip = {P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0), P3(1, 1, 0)};
    k.meshA1 = buffers ? b.addTriangles(k.partA1, square, k.faceA1, k.red)
                       : b.addTriangleStrip(k.partA1, squareStrip, k.faceA1, k.red);
    k.edgeA1a = b.addEdge(k.partA1, k.faceA1);
    k.edgeA1b = b.addEdge(k.partA1, k.faceA1);
    k.edgeLineA = b.addPolyline(k.partA1, {P3(0, 0, 0), P3(1, 0, 0)}, k.edgeA1a, k.black);
    k.edgeLineB = b.addPolyline(k.partA1, {P3(1, 0, 0), P3(1, 1, 0)}, k.edgeA1b, k.black);

    // PartA2: a strip on a face, blue and half transparent; no transform.
    k.faceA2 = b.addFace(k.partA2);
    b.setFaceMaterial(k.faceA2, k.blue);
    k.meshA2 = b.addTriangleStrip(k.partA2,
                                  {P3(0, 0, 1), P3(2, 0, 1), P3(0, 2, 1), P3(2, 2, 1)},
                                  k.faceA2, k.blue);

    // PartB1: a mesh of its own, a free polyline, a point and a text.
    b.setNodeMaterial(k.partB1, k.green);
    k.meshB1 = b.addTriangleStrip(k.partB1, {P3(0, 0, 0), P3(0, 0, 1), P3(1, 0, 0), P3(1, 0, 1)});
    k.freeLine = b.addPolyline(k.partB1, {P3(0, 0, 0), P3(0, 3, 0), P3(3, 3, 0)}, -1, k.black);
    k.point = b.addPoint(k.partB1, P3(5, 5, 5), k.black);
    k.text = b.addText(k.partB1, L"Label", P3(1, 1, 1));

    // PMI: a note on PartA1 about its face and first edge, and a view from the root.
    k.note = b.addNote(k.partA1, L"Note", {k.faceA1}, {k.edgeA1a});
    k.pmiLine = b.addPmiPolyline(k.note, {P3(0, 0, 0), P3(-1, -1, 0)});
    k.view = b.addView(k.root, L"View1", {k.note}, {k.partA1, k.partA2});

    k.attribute = b.addAttribute(k.partA1, L"Material", L"Steel");
    return b.build();
}

} // namespace bvxtest
