// What the analysis dialog shows for one node, worked out without a window: the rows of the
// three sections with their check boxes, and the density-to-mass arithmetic.
#pragma once

#include "AnalysisSections.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bvx {
class IDocument;
}

namespace bvxanalysis {

enum ControlId { ID_SHOW_BOUNDS = 1008, ID_SHOW_CG = 1013, ID_SHOW_INSTANCES = 1014, ID_OK = 1023,
                 ID_NAME = 1029, ID_DENSITY = 1030 };

struct LayoutRow
{
    enum Kind { TITLE, ITEM, DENSITY, CHECKBOX };
    Kind kind = ITEM;
    std::wstring label;
    std::wstring value;
    int checkId = 0;      // CHECKBOX: its control id
    bool visible = true;  // CHECKBOX: shown
};

struct AnalysisLayout
{
    std::wstring name;               // the node's name
    std::vector<LayoutRow> rows;
    PhysicalFacts facts;             // of this fill: volume and mass unit as values
    int massRow = -1;                // index of the Mass row in rows, -1 for none
    float meterToUnit = 1.0f;        // of the model's unit
};

// The rows for node key from the sections in their order. An ATTRIBUTES section without any
// physical attribute shows its Unit row and "No Data Available" (and no CG check box).
AnalysisLayout buildLayout(const std::shared_ptr<bvx::IDocument>& document,
                           const std::vector<std::shared_ptr<IAnalyze>>& sections, int key);

// Mass-unit factor over the model unit: density in kg/m³ times volume in model units cubed
// times this gives the mass in massUnit.
double massFactor(const std::wstring& massUnit, float meterToUnit);

struct DensityMass {
    std::optional<std::wstring> mass; // the Mass row's new value ("~7.8500 Kg")
    std::wstring refusal;             // why the density text was refused, else empty
};
// The Mass row for a typed density (kg/m³, in the user's locale or the "C" locale) and the
// stored volume; no mass when the fill has no volume or mass row, or when the text is not a
// number (then with the reason).
DensityMass massForDensity(const AnalysisLayout& layout, const std::wstring& densityText);

} // namespace bvxanalysis
