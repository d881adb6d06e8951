#include "AnalysisSections.h"

#include "AnalysisTexts.h"
#include "bommodel/SCBom.h"
#include "data/SCAttributes.h"
#include "data/SCInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "datatools/InfoUtils.h"
#include "framework/IDocument.h"
#include "framework/SchemaOf.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <optional>

namespace bvxanalysis {


namespace {

const int kDecimals = 4;
const int kBoxDecimals = 2;

// The number at the start of text, when it starts with one.
std::optional<double> startingNumber(const std::wstring& text)
{
    return bvxsgutils::quantity::leadingValue(text);
}

bvxsg::SCInfo::UNITS unitOf(const std::shared_ptr<bvx::IDocument>& document)
{
    auto info = bvx::schema<bvxsg::SCInfo>(document);
    return info ? info->units : bvxsg::SCInfo::UNIT_METER;
}

bool equalsNoCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

} // namespace

IAnalyze::~IAnalyze() = default;

bvxsg::BBox storedBox(const std::shared_ptr<bvx::IDocument>& document, int nodeKey)
{
    bvxsg::BBox box;
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    const int index = topo && nodeKey >= 0 && nodeKey < topo->nodeBox.size() ? topo->nodeBox.getValue(nodeKey) : -1;
    if (index < 0)
        return box;
    if (auto scene = bvx::schema<bvxsg::SCScene>(document)) {
        if (index < scene->boxes.size())
            box = scene->boxes.getValue(index);
    } else if (auto res = bvx::schema<bvxsg::SCSceneRes>(document)) {
        if (index < res->boxes.size())
            box = res->boxes.getValue(index);
    }
    return box;
}

double leadingNumber(const std::wstring& text) { return startingNumber(text).value_or(0.0); }

std::wstring formatValue(const std::wstring& text)
{
    const std::optional<double> value = startingNumber(text);
    if (!value)
        return text;
    const size_t space = text.find(L' ');
    const std::wstring unit = space != std::wstring::npos && space > 0 ? text.substr(space) : std::wstring();
    if (unit == L" " + bvxanalysis::text(T_KG))
        return bvxsgutils::quantity::mass(*value, massNames(), kDecimals);
    return bvxsgutils::quantity::number(*value, kDecimals) + unit;
}

bvxsgutils::quantity::MassNames massNames() { return {text(T_KG), text(T_G), text(T_MG)}; }

AnalyzeBBox::AnalyzeBBox(std::shared_ptr<bvx::IDocument> document, int nodeKey)
    : document(std::move(document)), nodeKey(nodeKey)
{
}

int AnalyzeBBox::getTitleId() const { return T_DIMENSIONS; }

Rows AnalyzeBBox::getItems() const
{
    const bvxsg::SCInfo::UNITS unit = unitOf(document);
    const double factor = bvxsgutils::InfoUtils::getMeterToUnitFactor(unit);
    const std::wstring suffix = L" " + bvxsgutils::InfoUtils::getUnitName(unit);
    const bvxsg::BBox box = storedBox(document, nodeKey);
    // The stored box is axis-aligned: its edge lengths are the coordinate differences.
    const double length = std::fabs(double(box.max[0]) - box.min[0]) * factor;
    const double width = std::fabs(double(box.max[1]) - box.min[1]) * factor;
    const double depth = std::fabs(double(box.max[2]) - box.min[2]) * factor;
    using bvxsgutils::quantity::number;
    return Rows{{text(T_LENGTH), number(length, kBoxDecimals) + suffix},
                {text(T_WIDTH), number(width, kBoxDecimals) + suffix},
                {text(T_DEPTH), number(depth, kBoxDecimals) + suffix}};
}

AnalyzeBOM::AnalyzeBOM(std::shared_ptr<bvx::IDocument> document, int nodeKey)
    : document(std::move(document)), nodeKey(nodeKey)
{
}

int AnalyzeBOM::getTitleId() const { return T_BOM; }

int AnalyzeBOM::instanceCount() const
{
    auto bom = bvx::schema<bvxsg::SCBom>(document);
    if (!bom)
        return 0;
    auto guard = bom->lock();
    const int entry = bom->entryOf(nodeKey);
    return entry >= 0 && entry < bom->entryCount() ? static_cast<int>(bom->entryNodes[size_t(entry)].size()) : 0;
}

Rows AnalyzeBOM::getItems() const
{
    const int count = instanceCount();
    return Rows{{text(T_INSTANCES), count > 0 ? std::to_wstring(count) : text(T_NOT_AVAILABLE)}};
}

AnalyzeAttributes::AnalyzeAttributes(std::shared_ptr<bvx::IDocument> document, int nodeKey)
    : document(std::move(document)), nodeKey(nodeKey)
{
}

int AnalyzeAttributes::getTitleId() const { return T_ATTRIBUTES; }

template <typename F> void AnalyzeAttributes::eachAttribute(F visit) const
{
    auto attributes = bvx::schema<bvxsg::SCAttributes>(document);
    if (!attributes || nodeKey < 0 || nodeKey >= attributes->owners.size())
        return;
    static const unsigned int kNames[] = {T_AREA, T_VOLUME, T_DENSITY, T_MASS, T_CG_X, T_CG_Y, T_CG_Z};
    std::vector<std::wstring> names;
    for (unsigned int id : kNames)
        names.push_back(text(id));
    for (int key : attributes->owners.getValue(nodeKey)) {
        if (key < 0 || key >= attributes->attributes.size())
            continue;
        const std::shared_ptr<bvxsg::StringValue>& value = attributes->attributes.getValue(key);
        if (!value || value->type() != 5)
            continue;
        const std::wstring name = value->key() ? value->key() : L"";
        const std::wstring body = value->get() ? value->get().get() : L"";
        for (size_t i = 0; i < names.size(); ++i)
            if (!names[i].empty() && name == names[i])
                visit(kNames[i], name, body);
    }
}

PhysicalFacts AnalyzeAttributes::facts() const
{
    PhysicalFacts f;
    eachAttribute([&f](unsigned int id, const std::wstring&, const std::wstring& body) {
        switch (id) {
        case T_VOLUME:
            // A volume the import could not give ("N/A": no solid) leaves nothing to weigh.
            if (const auto volume = startingNumber(body)) {
                f.hasVolume = true;
                f.volume = *volume;
            }
            f.physical = true;
            break;
        case T_MASS: {
            f.hasMass = true;
            f.physical = true;
            const size_t space = body.find(L' ');
            f.massUnit = space == std::wstring::npos ? std::wstring() : body.substr(space + 1);
            while (!f.massUnit.empty() && f.massUnit.back() == L' ')
                f.massUnit.pop_back();
            break;
        }
        case T_DENSITY:
            if (!equalsNoCase(body, L"N/A")) {
                f.hasDensity = true;
                f.physical = true;
            }
            break;
        case T_AREA: f.physical = true; break;
        default: f.hasCentre = true; f.physical = true; break;
        }
    });
    return f;
}

Rows AnalyzeAttributes::getItems() const
{
    Rows rows;
    const std::wstring sep = L" : ";
    const bvxsg::SCInfo::UNITS unit = unitOf(document);
    if (unit != 0)
        rows.emplace_back(text(T_UNIT) + sep, bvxsgutils::InfoUtils::getUnitName(unit));
    std::wstring centre[3];
    bool haveCentre[3] = {false, false, false};
    eachAttribute([&](unsigned int id, const std::wstring& name, const std::wstring& body) {
        switch (id) {
        case T_AREA:
        case T_VOLUME:
        case T_MASS: rows.emplace_back(name + sep, formatValue(body)); break;
        case T_DENSITY:
            if (!equalsNoCase(body, L"N/A"))
                rows.emplace_back(name + sep, bvxsgutils::quantity::number(leadingNumber(body), kDecimals));
            break;
        default: {
            // Each component by the name it is stored under, whatever the attribute order.
            const size_t axis = id - T_CG_X;
            if (!haveCentre[axis]) {
                centre[axis] = formatValue(body);
                haveCentre[axis] = true;
            }
        }
        }
    });
    static const wchar_t* const kAxis[] = {L"X: ", L"Y: ", L"Z: "};
    std::wstring cg;
    for (size_t axis = 0; axis < 3; ++axis) {
        if (!haveCentre[axis])
            continue;
        cg += (cg.empty() ? L"" : L"; ") + std::wstring(kAxis[axis]) + centre[axis];
    }
    if (!cg.empty())
        rows.emplace_back(text(T_CG), cg);
    if (rows.empty())
        rows.emplace_back(L"", text(T_NO_DATA));
    return rows;
}

} // namespace bvxanalysis
