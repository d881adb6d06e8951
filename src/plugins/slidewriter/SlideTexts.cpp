#include "SlideTexts.h"

#include "SlideStrings.h"

#include "data/PMIRecords.h"
#include "data/SCAttributes.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "datatools/InfoUtils.h"
#include "datatools/QuantityText.h"
#include "framework/FilePath.h"
#include "framework/IDocument.h"
#include "framework/SchemaOf.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <set>

namespace bvxslides {

namespace {

// The number at the start of text (blanks before it allowed); false when there is none.
bool leadingNumber(const std::wstring& text, double& value)
{
    const std::optional<double> read = bvxsgutils::quantity::leadingValue(text);
    value = read.value_or(0.0);
    return read.has_value();
}

} // namespace

std::wstring fixed2(double value) { return bvxsgutils::quantity::number(value, 2); }

std::wstring formatMeasuredValue(const std::wstring& text)
{
    double value = 0;
    if (!leadingNumber(text, value))
        return text;
    std::wstring out = fixed2(value);
    const std::wstring::size_type blank = text.size() > 1 ? text.find(L' ', 1) : std::wstring::npos;
    if (blank != std::wstring::npos)
        out += text.substr(blank);
    return out;
}

std::wstring densityValue(const std::wstring& text, const std::wstring& unit)
{
    double value = 0;
    if (!leadingNumber(text, value))
        return text;
    // The computed properties give kilograms per cubic metre already; a file's own density is
    // in grams per cubic centimetre.
    const std::wstring::size_type blank = text.size() > 1 ? text.find(L' ', 1) : std::wstring::npos;
    std::wstring given = blank == std::wstring::npos ? std::wstring() : text.substr(blank + 1);
    for (wchar_t& c : given)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    const bool perCubicMetre = given.rfind(L"kg/m", 0) == 0;
    return fixed2(perCubicMetre ? value : value * 1000.0) + unit;
}

TextLines buildDimensionLines(const bvx::IDocument& document)
{
    TextLines lines;
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    if (!topo || topo->nodeBox.size() == 0)
        return lines;
    const auto info = bvx::schema<bvxsg::SCInfo>(document);
    const auto scene = bvx::schema<bvxsg::SCScene>(document);
    const auto res = bvx::schema<bvxsg::SCSceneRes>(document);
    const int root = info ? info->rootNode : 0;
    const int index = root >= 0 && root < topo->nodeBox.size() ? topo->nodeBox.getValue(root) : -1;
    bvxmath::Tuple<float, 3> low, high;
    low[0] = low[1] = low[2] = high[0] = high[1] = high[2] = 0.0f;
    if (scene && index >= 0 && index < scene->boxes.size()) {
        low = scene->boxes.getValue(index).min;
        high = scene->boxes.getValue(index).max;
    } else if (res && index >= 0 && index < res->boxes.size()) {
        low = res->boxes.getValue(index).min;
        high = res->boxes.getValue(index).max;
    }
    const bvxsg::SCInfo::UNITS unit = info ? info->units : bvxsg::SCInfo::UNIT_METER;
    const double factor = bvxsgutils::InfoUtils::getMeterToUnitFactor(unit);
    const std::wstring suffix = L" " + bvxsgutils::InfoUtils::getUnitName(unit);
    auto extent = [&](int axis) {
        return fixed2(std::fabs(static_cast<double>(high[static_cast<unsigned char>(axis)]) -
                                low[static_cast<unsigned char>(axis)]) *
                      factor) +
               suffix;
    };
    lines.emplace_back(slideString(138), L"");
    lines.emplace_back(slideString(133), extent(0));
    lines.emplace_back(slideString(134), extent(1));
    lines.emplace_back(slideString(135), extent(2));
    return lines;
}

namespace {

// The text attributes of a node, as (name, text) pairs in list order.
std::vector<std::pair<std::wstring, std::wstring>> textAttributes(const bvxsg::SCAttributes& attributes, int node)
{
    std::vector<std::pair<std::wstring, std::wstring>> out;
    if (node < 0 || node >= attributes.owners.size())
        return out;
    for (int key : attributes.owners.getValue(node)) {
        if (key < 0 || key >= attributes.attributes.size())
            continue;
        const auto& value = attributes.attributes.getValue(key);
        if (!value || value->type() != bvxsg::IValue::VT_STRING)
            continue;
        out.emplace_back(value->key(), value->get() ? value->get().get() : L"");
    }
    return out;
}

bool isPhysical(const std::wstring& name)
{
    return name == slideString(124) || name == slideString(125) || name == slideString(126) ||
        name == slideString(127);
}

// An assembly keeps its physical properties with its parts: the area, volume and mass of every
// part in the tree below the root (each placed instance counted, a node that has them standing
// for everything below it), summed, with the unit of the first; the density when every part
// has the same one. Empty when no part has any.
std::vector<std::pair<std::wstring, std::wstring>> summedProperties(const bvxsg::SCAttributes& attributes,
                                                                    const bvxsg::SCSceneTopo& topo, int root)
{
    const std::wstring names[] = {slideString(124), slideString(125), slideString(127)};
    double sums[3] = {0, 0, 0};
    std::wstring units[3];
    bool found[3] = {false, false, false};
    std::wstring density;
    bool oneDensity = true;
    std::vector<int> stack;
    std::vector<char> seen(static_cast<std::size_t>(std::max(topo.nodeTree.size(), 0)), 0);
    if (root >= 0 && root < topo.nodeTree.size())
        for (int c : topo.nodeTree.getValue(root))
            stack.push_back(c);
    while (!stack.empty()) {
        const int node = stack.back();
        stack.pop_back();
        if (node < 0 || node == root)
            continue;
        if (node < topo.nodeTree.size()) {
            if (seen[static_cast<std::size_t>(node)])
                continue;
            seen[static_cast<std::size_t>(node)] = 1;
        }
        const auto own = textAttributes(attributes, node);
        bool has = false;
        for (const auto& [name, text] : own)
            if (isPhysical(name))
                has = true;
        if (!has) {
            if (node < topo.nodeTree.size())
                for (int c : topo.nodeTree.getValue(node))
                    stack.push_back(c);
            continue;
        }
        bool hadDensity = false;
        for (const auto& [name, text] : own) {
            for (int i = 0; i < 3; ++i) {
                double v = 0;
                if (name != names[i])
                    continue;
                if (leadingNumber(text, v)) {
                    sums[i] += v;
                    if (!found[i]) {
                        const std::wstring::size_type blank = text.size() > 1 ? text.find(L' ', 1) : std::wstring::npos;
                        units[i] = blank == std::wstring::npos ? std::wstring() : text.substr(blank);
                    }
                    found[i] = true;
                }
            }
            if (name == slideString(126) && !hadDensity) {
                hadDensity = true;
                if (density.empty())
                    density = text;
                else if (density != text)
                    oneDensity = false;
            }
        }
        if (!hadDensity)
            oneDensity = false;
    }
    // Printed in full: the lines give them their decimals.
    auto sumText = [&](int i) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.12g", sums[i]);
        return std::wstring(buffer, buffer + std::strlen(buffer)) + units[i];
    };
    std::vector<std::pair<std::wstring, std::wstring>> out;
    for (int i = 0; i < 2; ++i)
        if (found[i])
            out.emplace_back(names[i], sumText(i));
    if (oneDensity && !density.empty())
        out.emplace_back(slideString(126), density);
    if (found[2])
        out.emplace_back(names[2], sumText(2));
    return out;
}

} // namespace

TextLines buildPropertyLines(const bvx::IDocument& document)
{
    TextLines lines;
    const auto attributes = bvx::schema<bvxsg::SCAttributes>(document);
    if (!attributes || attributes->owners.size() == 0)
        return lines;
    const auto info = bvx::schema<bvxsg::SCInfo>(document);
    lines.emplace_back(slideString(139), L"");
    if (info && info->units != bvxsg::SCInfo::UNIT_METER)
        lines.emplace_back(slideString(123) + L" : ", bvxsgutils::InfoUtils::getUnitName(info->units));
    const int root = info ? info->rootNode : 0;
    if (root < 0)
        return lines;
    std::vector<std::pair<std::wstring, std::wstring>> own = textAttributes(*attributes, root);
    if (std::none_of(own.begin(), own.end(), [](const auto& a) { return isPhysical(a.first); }))
        if (const auto topo = bvx::schema<bvxsg::SCSceneTopo>(document)) {
            auto summed = summedProperties(*attributes, *topo, root);
            own.insert(own.end(), summed.begin(), summed.end());
        }
    const std::wstring area = slideString(124), volume = slideString(125), density = slideString(126),
                       mass = slideString(127);
    const std::wstring centre[3] = {slideString(128), slideString(129), slideString(130)};
    std::vector<std::wstring> gravity;
    for (const auto& [name, text] : own) {
        if (name == area || name == volume || name == mass)
            lines.emplace_back(name + L" : ", formatMeasuredValue(text));
        else if (name == density)
            lines.emplace_back(name + L" : ", densityValue(text, slideString(141)));
        else if (name == centre[0] || name == centre[1] || name == centre[2])
            gravity.push_back(formatMeasuredValue(text));
    }
    if (!gravity.empty()) {
        // X, Y and Z in the order found; a fourth has no axis to name.
        static const wchar_t* const kPrefix[] = {L"X: ", L"\n\tY: ", L"\n\tZ: "};
        std::wstring value;
        for (std::size_t i = 0; i < gravity.size() && i < 3; ++i)
            value += kPrefix[i] + gravity[i];
        lines.emplace_back(slideString(131), value);
    }
    return lines;
}

std::wstring joinLines(const TextLines& dimensions, const TextLines& properties)
{
    std::wstring text;
    bool first = true;
    for (const TextLines* list : {&dimensions, &properties})
        for (const auto& line : *list) {
            if (!first)
                text += L"\n";
            first = false;
            text += line.first + line.second;
        }
    return text;
}

std::wstring overviewTitle(const bvx::IDocument& document)
{
    const auto info = bvx::schema<bvxsg::SCInfo>(document);
    return info ? bvx::FilePath(info->file()).getFName() : std::wstring();
}

std::wstring standardViewTitle(int index)
{
    static const unsigned int ids[] = {116, 121, 117, 120, 122, 118, 119};
    return index >= 0 && index < 7 ? slideString(ids[index]) : std::wstring();
}

std::vector<int> rootModelViews(const bvx::IDocument& document)
{
    const auto pmi = bvx::schema<bvxsg::SCPmi>(document);
    const auto info = bvx::schema<bvxsg::SCInfo>(document);
    const int root = info ? info->rootNode : 0;
    if (!pmi || root < 0 || root >= pmi->nodeViews.size())
        return {};
    std::set<int> keys;
    for (int key : pmi->nodeViews.getValue(root))
        if (key >= 0 && key < pmi->views.size() && pmi->views.getValue(key))
            keys.insert(key);
    return std::vector<int>(keys.begin(), keys.end());
}

std::wstring modelViewName(const bvx::IDocument& document, int key)
{
    const auto pmi = bvx::schema<bvxsg::SCPmi>(document);
    if (!pmi || key < 0 || key >= pmi->views.size() || !pmi->views.getValue(key))
        return std::wstring();
    return pmi->views.getValue(key)->name();
}

} // namespace bvxslides
