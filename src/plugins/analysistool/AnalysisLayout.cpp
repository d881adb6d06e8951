#include "AnalysisLayout.h"

#include "AnalysisTexts.h"
#include "data/SCInfo.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "datatools/InfoUtils.h"
#include "datatools/QuantityText.h"
#include "datatools/TypedNumber.h"
#include "framework/IDocument.h"
#include "framework/SchemaOf.h"

#include <cstdio>
#include <cwchar>

namespace bvxanalysis {


AnalysisLayout buildLayout(const std::shared_ptr<bvx::IDocument>& document,
                           const std::vector<std::shared_ptr<IAnalyze>>& sections, int key)
{
    AnalysisLayout layout;
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    if (topo && key >= 0 && key < topo->nodes.size())
        layout.name = topo->nodes.getValue(key).name();
    if (auto info = bvx::schema<bvxsg::SCInfo>(document))
        layout.meterToUnit = bvxsgutils::InfoUtils::getMeterToUnitFactor(info->units);

    const std::wstring instancesLabel = text(T_INSTANCES);
    const std::wstring notAvailable = text(T_NOT_AVAILABLE);
    const std::wstring densityLabel = text(T_DENSITY) + L" : ";
    const std::wstring unitLabel = text(T_UNIT) + L" : ";
    const std::wstring massLabel = text(T_MASS) + L" : ";
    const std::wstring cgLabel = text(T_CG);

    for (const std::shared_ptr<IAnalyze>& section : sections) {
        if (!section)
            continue;
        const int titleId = section->getTitleId();
        const Rows items = section->getItems();
        layout.rows.push_back(LayoutRow{LayoutRow::TITLE, text(titleId), L"", 0, true});
        bool hasCG = false;
        bool instancesHidden = false;
        bool noData = false;
        if (auto attributes = std::dynamic_pointer_cast<AnalyzeAttributes>(section)) {
            layout.facts = attributes->facts();
            noData = !layout.facts.physical;
        }
        for (const auto& item : items) {
            const std::wstring& label = item.first;
            const std::wstring& value = item.second;
            if (noData && label != unitLabel)
                continue;
            if (label == cgLabel)
                hasCG = true;
            if (label == instancesLabel && (value == L"1" || value == notAvailable))
                instancesHidden = true;
            if (label == densityLabel) {
                layout.rows.push_back(LayoutRow{LayoutRow::DENSITY, label, value, ID_DENSITY, true});
                continue;
            }
            if (label == massLabel)
                layout.massRow = static_cast<int>(layout.rows.size());
            layout.rows.push_back(LayoutRow{LayoutRow::ITEM, label, value, 0, true});
        }
        if (noData)
            layout.rows.push_back(LayoutRow{LayoutRow::ITEM, L"", text(T_NO_DATA), 0, true});
        switch (titleId) {
        case T_ATTRIBUTES:
            layout.rows.push_back(LayoutRow{LayoutRow::CHECKBOX, text(T_SHOW_CG), L"", ID_SHOW_CG, hasCG});
            break;
        case T_BOM:
            layout.rows.push_back(
                LayoutRow{LayoutRow::CHECKBOX, text(T_SHOW_INSTANCES), L"", ID_SHOW_INSTANCES, !instancesHidden});
            break;
        case T_DIMENSIONS:
            layout.rows.push_back(LayoutRow{LayoutRow::CHECKBOX, text(T_SHOW_BOUNDS), L"", ID_SHOW_BOUNDS, true});
            break;
        default: break;
        }
    }
    return layout;
}

double massFactor(const std::wstring& massUnit, float meterToUnit)
{
    double unitFactor = 1.0;
    if (massUnit == text(T_G))
        unitFactor = 1000.0;
    else if (massUnit == text(T_MG))
        unitFactor = 1000000.0;
    const double m = meterToUnit;
    return m > 0 ? unitFactor / (m * m * m) : 0.0;
}

DensityMass massForDensity(const AnalysisLayout& layout, const std::wstring& densityText)
{
    DensityMass out;
    if (!layout.facts.hasVolume || layout.massRow < 0)
        return out;
    const bvxsgutils::TypedNumber density = bvxsgutils::readTypedNumber(densityText);
    if (!density.value) {
        out.refusal = density.reason;
        return out;
    }
    // From the stored volume, never from a shown text; shown in the stored mass's unit, a
    // mass in kilograms stepping down to grams or milligrams when small.
    const std::wstring& unit = layout.facts.massUnit;
    const double mass = *density.value * layout.facts.volume * massFactor(unit, layout.meterToUnit);
    if (unit.empty() || unit == text(T_KG))
        out.mass = L"~" + bvxsgutils::quantity::mass(mass, massNames(), 4);
    else
        out.mass = L"~" + bvxsgutils::quantity::withUnit(mass, unit, 4);
    return out;
}

} // namespace bvxanalysis
