#pragma once
// PMI entities (type ids 103-138) as the JT back ends read and write them.
#include "jtkit/JtkEntity.h"

#include <string>
#include <vector>

namespace bvxjt {

// Kit type ids of PMI entities.
enum JtkPMIType : int {
    JtkPMI_DIMENSION = 103,
    JtkPMI_SURFACE_FINISH = 105,
    JtkPMI_FEATURE_CONTROL_FRAME = 106,
    JtkPMI_DATUM_FEATURE_SYMBOL = 107,
    JtkPMI_DATUM_TARGET = 108,
    JtkPMI_SPOT_WELD = 109,
    JtkPMI_LINE_WELD = 110,
    JtkPMI_NOTE = 115,
    JtkPMI_BALLOON = 116,
    JtkPMI_LOCATOR = 117,
    JtkPMI_MEASUREMENT_POINT = 118,
    JtkPMI_DESIGN_GROUP = 119,
    JtkPMI_MODEL_VIEW = 127,
    JtkPMI_VIEW_SET = 131,
    JtkPMI_REFERENCE_POINT = 133,
    JtkPMI_REFERENCE_AXIS = 134,
    JtkPMI_REFERENCE_PLANE = 135,
    JtkPMI_COORDINATE_SYSTEM = 136,
    JtkPMI_SECTION = 138,
};

// True for the ids above.
JTKIT_API bool isPMIType(int type);
// The CAD type code of a PMI type id (20 dimension ... 98 model view; -1 for others).
JTKIT_API int pmiCadType(int type);

class JTKIT_API JtkPMIEntity : public JtkRefCounted {
public:
    explicit JtkPMIEntity(int type);
    int typeID() const override { return type; }
    bool isOfSubType(int t) const override;
    const std::string& getName() const { return name; }
    void setName(const std::string& value) { name = value; }
    int getId() const { return id; }
    void setId(int value) { id = value; }
    int getCadType() const { return pmiCadType(type); }
private:
    int type;
    int id;
    std::string name;
};

// Entities with attribute properties (key, value, flag: 0 user attribute).
class JTKIT_API JtkPMIGenericEntity : public JtkPMIEntity {
public:
    using JtkPMIEntity::JtkPMIEntity;
    void addAttrProperty(const std::string& key, const std::string& value, int flag);
    int numProperties() const { return static_cast<int>(attrs.size()); }
    bool getAttrProperty(int index, std::string& key, std::string& value, int& flag) const;
private:
    struct Attr {
        std::string key, value;
        int flag;
    };
    std::vector<Attr> attrs;
};

struct JtkPMITextData {
    std::string text;
    double points[6] = {0, 0, 0, 0, 0, 0};  // origin, x end, y end in the frame (2D each)
    int fontCode = 1;
    double height = 0.0;
    int option = 0;
};

class JTKIT_API JtkPMIVisualEntity : public JtkPMIGenericEntity {
public:
    using JtkPMIGenericEntity::JtkPMIGenericEntity;
    // Writer form: dimension (3), bound count, bound dimension, bounds (point indices, first 0,
    // last the point count), two counts, coordinates, and an unused extra array.
    bool setVisualPolylineData(int dimension, int numBounds, int boundDimension, const int* bounds,
                               const int* counts, const double* coords, int numExtra, const void* extra);
    // Bounds and xyz coordinates; false when there is none.
    bool getVisualPolylineData(std::vector<int>& bounds, std::vector<double>& coords) const;
    void setVisualFrame(const double origin[3], const double xPoint[3], const double yPoint[3]);
    bool getVisualFrame(double origin[3], double xPoint[3], double yPoint[3]) const;
    void addVisualTextData(const std::string& text, const double points[6], int fontCode, double height,
                           int option);
    int numVisualTextData() const { return static_cast<int>(texts.size()); }
    bool getVisualTextData(int index, JtkPMITextData& out) const;
private:
    std::vector<int> bounds;
    std::vector<double> coords;
    bool hasFrame = false;
    double frame[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::vector<JtkPMITextData> texts;
};

class JTKIT_API JtkPMIAnnotation : public JtkPMIVisualEntity {
public:
    using JtkPMIVisualEntity::JtkPMIVisualEntity;
    void setTextColour(const std::string& hex) { textColour = hex; }
    void setSymbolColour(const std::string& hex) { symbolColour = hex; }
    const std::string& getTextColour() const { return textColour; }
    const std::string& getSymbolColour() const { return symbolColour; }
private:
    std::string textColour, symbolColour;
};
using JtkPMIDimension = JtkPMIAnnotation;
using JtkPMINote = JtkPMIAnnotation;
using JtkPMIBalloon = JtkPMIAnnotation;
using JtkPMIDatumFeatureSymbol = JtkPMIAnnotation;
using JtkPMIDatumTarget = JtkPMIAnnotation;
using JtkPMILineWeld = JtkPMIAnnotation;
using JtkPMISpotWeld = JtkPMIAnnotation;
using JtkPMIFeatureControlFrame = JtkPMIAnnotation;
using JtkPMISurfaceFinish = JtkPMIAnnotation;

struct JtkPMIMember {
    int id = -1;
    int type = -1;
    std::string path;
    int option = -1;
};

class JTKIT_API JtkPMIModelView : public JtkPMIGenericEntity {
public:
    JtkPMIModelView() : JtkPMIGenericEntity(JtkPMI_MODEL_VIEW) {}
    void setEyeDirection(double x, double y, double z, double angleDegrees);
    void getEyeDirection(double dir[3], double& angleDegrees) const;
    void setEyePosition(double x, double y, double z);
    void getEyePosition(double out[3]) const;
    void setTargetPoint(double x, double y, double z);
    void getTargetPoint(double out[3]) const;
    int getViewId() const { return viewId; }
    void setViewId(int v) { viewId = v; }
    void addMember(int id, int type, const std::string& path, int option);
    int numMembers() const { return static_cast<int>(members.size()); }
    bool getMember(int index, JtkPMIMember& out) const;
private:
    double dir[4] = {0, 0, -1, 0};
    double eye[3] = {0, 0, 0};
    double target[3] = {0, 0, 0};
    int viewId = -1;
    std::vector<JtkPMIMember> members;
};

class JTKIT_API JtkPMIViewSet : public JtkPMIGenericEntity {
public:
    JtkPMIViewSet() : JtkPMIGenericEntity(JtkPMI_VIEW_SET) {}
    void addModelView(int viewId) { views.push_back(viewId); }
    int numModelViews() const { return static_cast<int>(views.size()); }
    int getModelView(int index) const;
private:
    std::vector<int> views;
};

// Reference geometry with its material and draw-style width (0 thin, 1 thick, 2 hairline).
class JTKIT_API JtkPMIReferenceGeometry : public JtkPMIGenericEntity {
public:
    explicit JtkPMIReferenceGeometry(int type);
    void setMaterialAmbientColour(const float c[4]);
    void setMaterialDiffuseColour(const float c[4]);
    void setMaterialSpecularColour(const float c[4]);
    void setMaterialEmissionColour(const float c[4]);
    void setMaterialShininess(float s) { shininess = s; hasShininess = true; }
    bool getMaterialAmbientColour(float c[4]) const;
    bool getMaterialDiffuseColour(float c[4]) const;
    bool getMaterialSpecularColour(float c[4]) const;
    bool getMaterialEmissionColour(float c[4]) const;
    bool getMaterialShininess(float& s) const;
    int getDrawStyleWidth() const { return drawWidth; }
    void setDrawStyleWidth(int w) { drawWidth = w; }
    // Points of the geometry: 2 for an axis, 4 for a plane, origin and two directions for a
    // coordinate system, 1 for a point.
    void setPoints(const double* xyz, int count);
    bool getPoints(double* xyz, int count) const;
    int numPoints() const { return static_cast<int>(points.size() / 3); }
private:
    float colours[4][4];
    bool hasColour[4] = {false, false, false, false};
    float shininess = 30.0f;
    bool hasShininess = false;
    int drawWidth = -1;
    std::vector<double> points;
};

class JTKIT_API JtkPMIReferenceAxis : public JtkPMIReferenceGeometry {
public:
    JtkPMIReferenceAxis() : JtkPMIReferenceGeometry(JtkPMI_REFERENCE_AXIS) {}
    void setAxis(const double xyz[6]) { setPoints(xyz, 2); }
    bool getAxis(double xyz[6]) const { return getPoints(xyz, 2); }
};

class JTKIT_API JtkPMIReferencePlane : public JtkPMIReferenceGeometry {
public:
    JtkPMIReferencePlane() : JtkPMIReferenceGeometry(JtkPMI_REFERENCE_PLANE) {}
    void setPlane(const double xyz[12]) { setPoints(xyz, 4); }
    bool getPlane(double xyz[12]) const { return getPoints(xyz, 4); }
};

class JTKIT_API JtkPMICoordinateSystem : public JtkPMIReferenceGeometry {
public:
    JtkPMICoordinateSystem() : JtkPMIReferenceGeometry(JtkPMI_COORDINATE_SYSTEM) {}
    void setCoordinateFrame(const double origin[3], const double xDir[3], const double yDir[3]);
    bool getCoordinateFrame(double origin[3], double xDir[3], double yDir[3]) const;
};

class JTKIT_API JtkPMISection : public JtkPMIGenericEntity {
public:
    JtkPMISection() : JtkPMIGenericEntity(JtkPMI_SECTION) {}
    void setPosition(double x, double y, double z);
    void getPosition(double out[3]) const;
    void setNormal(double x, double y, double z);
    void getNormal(double out[3]) const;
    void setCapDisplay(int v) { cap = v; }
    int getCapDisplay() const { return cap; }
    void setCurveDisplay(int v) { curve = v; }
    int getCurveDisplay() const { return curve; }
private:
    double position[3] = {0, 0, 0};
    double normal[3] = {0, 0, 1};
    int cap = 0, curve = 0;
};

// Outline of one character in the stroke font: the advance, the stroke bounds (point indices,
// first 0, last the point count) and the 2D points, in units of the text height. A character
// the font lacks gives its advance and no strokes. fontCode 6 is the CAD font, others simplex.
JTKIT_API bool PMICreatePolylineForSymbol(unsigned int character, int fontCode, double& advance,
                                          std::vector<int>& bounds, std::vector<double>& points);

} // namespace bvxjt
