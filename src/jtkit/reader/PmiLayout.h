#pragma once
// The PMI Manager element as this kit reads and writes it.
//
// Written: the element as the published format lays it out for JT 8 and 9 files (element
// version 8), so that other readers find the annotations, model views and balloons; then, after
// the CAD tag flag, a record of the kit's own (U32 kKitRecordTag, I32 byte count, the record
// below) with what the published layout has no place for: names, colours, leaders out of the
// annotation plane, view members, view sets, sections, attributes and associations. Other
// readers stop at the end of the published data; this reader takes the record when it is there.
//
// Published layout, JT 8.x and 9.x (after an I32 object id in JT 9 and later):
//   I16 version, I16 reserved
//   entity lists, each an I32 count and its entities: dimensions, notes (each 2D data and a U32
//       URL flag from version 6), datum feature symbols, datum targets, feature control frames,
//       line welds, spot welds (3D data, weld point, approach, clamping and normal directions),
//       surface finishes, measurement points (3D data, location and three directions), locators,
//       reference geometry (3D data), design groups (I32 name string, I32 attribute count, each
//       I32 type 1 int / 2 F64 / 3 string, its value, I32 label and description strings),
//       coordinate systems (I32 name string, origin, x point and y point)
//   associations:     I32 count, each I32 source, destination and reason code
//   user attributes:  I32 count, each I32 key and value string ids
//   string table:     I32 count, each an MbString
//   from version 6:   model views (I32 count, each eye direction, F32 angle, eye position, target,
//                     view angle, F32 viewport diameter, F32 and I32 reserved, I32 active flag,
//                     I32 view id, I32 name string) and generic entities (I32 count, each 2D data,
//                     I32 property count and key/value atoms of MbString and U32 hidden flag,
//                     I32 type name and parent type name strings, U16 type, parent type, flags)
//   from version 8:   U32 CAD tag flag (1: CAD tag data follows, which this reader does not use)
//   2D data:  I32 user label, U8 frame flag, [origin, x point, y point], F32 text height, U8
//             symbol flag, I32 text count, each I32 string, I32 font, 6 F32 text box and text
//             polylines (VecI16 bounds, VecF32 points); non-text polylines: VecI16 bounds (point
//             indices, first 0), from version 5 VecI16 types, VecF32 points. Points are x, y in
//             the frame (unit axes towards its x and y points) or, where the bounds say so, xyz.
//   3D data:  the base data above, I32 string, I16 dimension, VecI32 bounds, VecF32 points
//
// JT 10 lays the element out anew (after the I32 object id): U8 version, I16 reserved, design
// groups, associations (I32 source, its owner string, reason, destination, its owner string),
// user attributes, string table, model views (as above and then their properties), generic
// entities (2D data with I32 and F32 reserved after each text's font, VecI32 polyline bounds and
// VecI16 types and widths); polygon data, CAD tags and fonts follow, which this reader does not
// use. Annotations of a JT 10 file are its generic entities, named by their type name.
//
// Files this viewer wrote before hold only the kit's record, laid out as follows (element
// version 1 to 8); the reader tells the two apart by which of them the element's bytes follow.
//
//   I16 version, I16 reserved
//   entity families, each an I32 count and its entities, in the order of kPmiFamilies
//   associations:     I32 count, each two ends of I32 entity ordinal (-1: none), CAD type,
//                     id, part id, identifier
//   user attributes:  I32 count, each I32 entity ordinal, key and value string ids, flag
//   string table:     I32 count, each an MbString
//   generic entities: I32 count, each an I32 type id (balloon, view set, section) and its body
//   model views:      I32 count, each a model view
//
// Sections and view sets come before the model views, so a view finds the sections it shows
// and the set it belongs to already read.
//
// Every entity starts with I32 user label (the id) and I32 name string id (-1: none). Entity
// ordinals count entities in the order they are stored, from 0. Strings are stored once in the
// table and named by their index; -1 is no string. A section the element ends before is empty.
//
//   2D data (annotations): U8 frame flag, 9 F32 frame (origin, x point, y point), I32 text count,
//       each text I32 string id, I32 font, F32 height, 6 F32 box points, I32 option; I32 bound
//       count and I32 bounds (first 0, last the point count), I32 point count and xyz F32
//       coordinates; I32 text colour and symbol colour string ids
//   reference geometry: I32 type id, I32 point count and xyz F32 points, U8 colour mask (bit k:
//       ambient, diffuse, specular, emission) with 4 F32 per colour set, U8 shininess flag and
//       F32 shininess, I32 draw-style width
//   design group: nothing more
//   model view: I32 view id, 4 F32 direction and angle, 3 F32 eye, 3 F32 target, I32 member
//       count, each I32 id, I32 type, I32 path string id, I32 option
//   view set: I32 count, I32 view ids
//   section: 3 F32 position, 3 F32 normal, I32 cap, I32 curve
#include "jtkit/JtkPMI.h"
#include "jtkit/jtkit_export.h"
#include "jtkit/writer/JtWriter.h"

#include <cstdint>
#include <string>

namespace bvxjt::detail {

enum class PmiForm { Annotation, Reference, DesignGroup, ModelView, ViewSet, Section };

struct PmiFamily {
    int type;  // the family's type id; reference families list theirs in `also`
    PmiForm form;
    int also = 0;
};

constexpr std::int16_t kPmiManagerVersion = 8;

inline constexpr PmiFamily kPmiFamilies[] = {
    {JtkPMI_DIMENSION, PmiForm::Annotation},
    {JtkPMI_NOTE, PmiForm::Annotation},
    {JtkPMI_DATUM_FEATURE_SYMBOL, PmiForm::Annotation},
    {JtkPMI_DATUM_TARGET, PmiForm::Annotation},
    {JtkPMI_FEATURE_CONTROL_FRAME, PmiForm::Annotation},
    {JtkPMI_LINE_WELD, PmiForm::Annotation},
    {JtkPMI_REFERENCE_AXIS, PmiForm::Reference, JtkPMI_REFERENCE_PLANE},
    {JtkPMI_SPOT_WELD, PmiForm::Annotation},
    {JtkPMI_SURFACE_FINISH, PmiForm::Annotation},
    {JtkPMI_MEASUREMENT_POINT, PmiForm::Annotation},
    {JtkPMI_LOCATOR, PmiForm::Annotation},
    {JtkPMI_REFERENCE_POINT, PmiForm::Reference},
    {JtkPMI_DESIGN_GROUP, PmiForm::DesignGroup},
    {JtkPMI_COORDINATE_SYSTEM, PmiForm::Reference},
};

// The form of a generic entity's type id, false for types stored elsewhere.
inline bool pmiGenericForm(int type, PmiForm& form)
{
    switch (type) {
    case JtkPMI_BALLOON: form = PmiForm::Annotation; return true;
    case JtkPMI_VIEW_SET: form = PmiForm::ViewSet; return true;
    case JtkPMI_SECTION: form = PmiForm::Section; return true;
    default: return false;
    }
}

// The family index of a type id stored in a family, or -1.
inline int pmiFamilyOf(int type)
{
    for (int i = 0; i < static_cast<int>(sizeof kPmiFamilies / sizeof kPmiFamilies[0]); ++i)
        if (kPmiFamilies[i].type == type || (kPmiFamilies[i].also && kPmiFamilies[i].also == type))
            return i;
    return -1;
}

} // namespace bvxjt::detail

namespace bvxjt {
class JtkHierarchy;
}

namespace bvxjt::detail {
class ByteReader;
class ByteWriter;

constexpr std::int16_t kPublishedPmiVersion = 8;
constexpr std::uint32_t kKitRecordTag = 0x4b545642; // "BVTK"

// Reads the element body after its header into the node's entities and associations: all of
// them, or none with a message. `major` and `minor` are the file's version.
JTKIT_API bool readPmiManagerBody(ByteReader& r, JtkHierarchy& node, std::string& error, int major = 8,
                                  int minor = 1);
// Writes the node's entities and associations as an element body (the published layout and
// the kit's record); false when it has none. An association end of a face or an edge that
// holds its part node and no part id is written with the part's id by idOf (see
// pmiSegmentBody).
JTKIT_API bool writePmiManagerBody(ByteWriter& w, const JtkHierarchy& node, const NodeIdOf& idOf = {});

// The kit's own record alone, as files written before hold it.
JTKIT_API bool readKitPmiRecord(ByteReader& r, JtkHierarchy& node, std::string& error);
JTKIT_API bool writeKitPmiRecord(ByteWriter& w, const JtkHierarchy& node, const NodeIdOf& idOf = {});

// The published layout alone, into the node's entities. `kitRecord` is set to the bytes of the
// kit's record when one follows (then nothing is added to the node); false with a message when
// the bytes do not follow the layout, or bytes the layout does not explain are left over.
JTKIT_API bool readPublishedPmi(ByteReader& r, JtkHierarchy& node, std::string& error, int major, int minor,
                                ByteReader* kitRecord);
JTKIT_API void writePublishedPmi(ByteWriter& w, const JtkHierarchy& node);

} // namespace bvxjt::detail
