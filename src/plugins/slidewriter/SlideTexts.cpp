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
#include "framework/FilePath.h"
#include "framework/IDocument.h"
#include "framework/SchemaOf.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

namespace bvxslides {

namespace {

// The number at the start of text (blanks before it allowed); false when there is none.
bool leadingNumber(const std::wstring& text, double& value)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
        ++i;
    std::string digits;
    for (; i < text.size() && digits.size() < 64; ++i) {
        const wchar_t c = text[i];
        if ((c >= L'0' && c <= L'9') || c == L'.' || c == L'-' || c == L'+' || c == L'e' || c == L'E')
            digits += static_cast<char>(c);
        else
            break;
    }
    const char* begin = digits.data();
    if (!digits.empty() && digits[0] == '+')
        ++begin;
    const char* end = digits.data() + digits.size();
    const auto parsed = std::from_chars(begin, end, value, std::chars_format::general);
    return parsed.ec == std::errc() && parsed.ptr != begin && std::isfinite(value);
}

} // namespace

std::wstring fixed2(double value)
{
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (r.ec != std::errc())
        return L"";
    std::wstring out(buffer, r.ptr);
    if (out == L"-0.00")
        out = L"0.00";
    return out;
}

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
    return fixed2(value * 1000.0) + unit;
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
    if (root < 0 || root >= attributes->owners.size())
        return lines;
    const std::wstring area = slideString(124), volume = slideString(125), density = slideString(126),
                       mass = slideString(127);
    const std::wstring centre[3] = {slideString(128), slideString(129), slideString(130)};
    std::vector<std::wstring> gravity;
    for (int key : attributes->owners.getValue(root)) {
        if (key < 0 || key >= attributes->attributes.size())
            continue;
        const auto& value = attributes->attributes.getValue(key);
        if (!value || value->type() != bvxsg::IValue::VT_STRING)
            continue;
        const std::wstring name = value->key();
        const std::wstring text = value->get() ? value->get().get() : L"";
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
