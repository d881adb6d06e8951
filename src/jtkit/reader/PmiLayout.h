#pragma once
// Layout of the PMI Manager element as this kit reads and writes it (element version 8):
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

// Reads the element body after its header into the node's entities and associations: all of
// them, or none with a message.
JTKIT_API bool readPmiManagerBody(ByteReader& r, JtkHierarchy& node, std::string& error);
// Writes the node's entities and associations as an element body; false when it has none.
JTKIT_API bool writePmiManagerBody(ByteWriter& w, const JtkHierarchy& node);

} // namespace bvxjt::detail
