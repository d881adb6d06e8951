// The PMI records: texts, leaders, measurements, model views, view sets, sections and
// tessellated PMI.
#pragma once

#include "data/PMI.h"
#include "data/data_export.h"
#include "math/Tuple.h"

#include <cstdint>
#include <memory>
#include <string>

namespace bvxsg {

class Polyline;

class DATA_API Text3D : public PMI
{
public:
    // The record's name is text.
    explicit Text3D(const wchar_t* text);
    Text3D(const Text3D&) = default;
    Text3D& operator=(const Text3D&) = default;
    ~Text3D() override;
    PMIType type() const override;

    std::wstring text2;                   // open
    bvxmath::Tuple<float, 3> vector1;     // open
    bvxmath::Tuple<float, 3> vector2;     // open
    bvxmath::Tuple<float, 16> placement;  // identity by default
};

class DATA_API Text3DLeader : public PMI
{
public:
    // Name text; the label is a new Text3D of the same text. Copies share the label.
    explicit Text3DLeader(const wchar_t* text);
    Text3DLeader(const Text3DLeader&) = default;
    Text3DLeader& operator=(const Text3DLeader&) = default;
    ~Text3DLeader() override;
    PMIType type() const override;

    std::shared_ptr<Text3D> label;
    std::shared_ptr<Polyline> leader;     // empty by default
};

class DATA_API Measure : public PMI
{
public:
    // The label is a new Text3D named "Dimension".
    Measure();
    Measure(const Measure&) = default;
    Measure& operator=(const Measure&) = default;
    ~Measure() override;
    PMIType type() const override;

    bvxmath::Tuple<float, 3> point1;
    bvxmath::Tuple<float, 3> point2;
    bvxmath::Tuple<float, 3> point3;
    std::int32_t measureValue = 0;        // open
    std::shared_ptr<Text3D> label;
    std::shared_ptr<Polyline> lines;      // empty by default
    int measureFlag = 1;
    std::wstring valueText;
    bvxmath::Tuple<float, 3> point4;
};

class DATA_API View : public PMI
{
public:
    View();
    View(const View&) = default;
    View& operator=(const View&) = default;
    ~View() override;
    PMIType type() const override;

    int id = -1;
    bvxmath::Tuple<float, 3> cameraPoint1;     // from the source camera
    bvxmath::Tuple<float, 3> cameraPoint2;
    bvxmath::Tuple<float, 3> up;               // (0, 1, 0) by default
    unsigned char viewFlag = 1;
};

class DATA_API ViewSet : public PMI
{
public:
    ViewSet();
    ViewSet(const ViewSet&) = default;
    ViewSet& operator=(const ViewSet&) = default;
    ~ViewSet() override;
    PMIType type() const override;

    std::int32_t viewSetValue = 0;             // open
};

class DATA_API Section : public PMI
{
public:
    Section();
    Section(const Section&) = default;
    Section& operator=(const Section&) = default;
    ~Section() override;
    PMIType type() const override;

    bvxmath::Tuple<float, 3> planePoint;
    bvxmath::Tuple<float, 3> planeNormal;      // (0, 0, 1) by default
    unsigned char sectionFlag1 = 0;
    unsigned char sectionFlag2 = 0;
};

// PMI carried as tessellation (its geometry lives in the PMI table's links).
class DATA_API TessPMI : public PMI
{
public:
    explicit TessPMI(const PMIType& type);
    TessPMI(const TessPMI&) = default;
    TessPMI& operator=(const TessPMI&) = default;
    ~TessPMI() override;
    PMIType type() const override;
};

} // namespace bvxsg
