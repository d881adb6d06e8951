#include "AttributeModel.h"

#include "data/Node.h"
#include "data/SCAttributes.h"
#include "data/SCInfo.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "data/Value.h"
#include "datatools/AttributeUtils.h"
#include "datatools/InfoUtils.h"
#include "datatools/QuantityText.h"
#include "datatools/TypedNumber.h"
#include "framework/DocumentLinks.h"
#include "framework/SchemaOf.h"
#include "platform/Registry.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>

namespace bvxattr {

const wchar_t* const kAttributeSettingsKey = L"Software\\Brimvex\\brimvex\\Settings\\Attribute";

namespace {

std::wstring trimmed(const std::wstring& text)
{
    const auto first = std::find_if_not(text.begin(), text.end(), [](wchar_t c) { return std::iswspace(c); });
    const auto last = std::find_if_not(text.rbegin(), text.rend(), [](wchar_t c) { return std::iswspace(c); }).base();
    return first < last ? std::wstring(first, last) : std::wstring();
}

bool sameIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(x) == std::towlower(y);
           });
}

bool validKey(const bvxsg::SCAttributes& table, int key)
{
    return key >= 0 && key < table.attributes.size() && key < table.flags.size() && table.attributes.getValue(key);
}

std::wstring nameOf(const bvxsg::SCAttributes& table, int key)
{
    return validKey(table, key) ? std::wstring(table.attributes.getValue(key)->key()) : std::wstring();
}

std::wstring valueOf(const bvxsg::SCAttributes& table, int key)
{
    if (!validKey(table, key))
        return {};
    const wchar_t* text = table.attributes.getValue(key)->get().get();
    return text ? std::wstring(text) : std::wstring();
}

} // namespace

std::wstring AttributeModel::shownValue(const std::wstring& name, const std::wstring& value) const
{
    // Only a number in the form the program stores, a blank and a unit: a user's "007" or a
    // text of the file stays as it is.
    const std::size_t blank = value.find(L' ');
    if (blank == std::wstring::npos || blank == 0)
        return value;
    const std::wstring number = value.substr(0, blank);
    const std::wstring unit = trimmed(value.substr(blank + 1));
    const std::optional<double> v = bvxsgutils::quantity::leadingValue(number);
    if (!v || unit.empty() || bvxsgutils::quantity::stored(*v) != number)
        return value;
    if (sameIgnoringCase(name, m_names.mass) && sameIgnoringCase(unit, L"kg"))
        return bvxsgutils::quantity::mass(*v, {unit, L"g", L"mg"});
    return bvxsgutils::quantity::withUnit(*v, unit);
}

bvxsg::SCInfo::UNITS AttributeModel::volumeUnit(const std::wstring& volumeText) const
{
    // The unit's name before its "³" ("mm³"), else the model's unit.
    const std::size_t blank = volumeText.find(L' ');
    std::wstring name = blank == std::wstring::npos ? std::wstring() : trimmed(volumeText.substr(blank + 1));
    if (!name.empty() && name.back() == L'\u00B3')
        name.pop_back();
    for (int u = bvxsg::SCInfo::UNIT_METER; u <= bvxsg::SCInfo::UNIT_MIL; ++u)
        if (!name.empty() && name == bvxsgutils::InfoUtils::getUnitName(static_cast<bvxsg::SCInfo::UNITS>(u)))
            return static_cast<bvxsg::SCInfo::UNITS>(u);
    const auto info = bvx::schema<bvxsg::SCInfo>(m_document);
    return info ? info->units : bvxsg::SCInfo::UNIT_METER;
}

std::shared_ptr<bvxsg::SCAttributes> AttributeModel::attributes() const
{
    return bvx::schema<bvxsg::SCAttributes>(m_document);
}

std::shared_ptr<bvxsg::SCSceneTopo> AttributeModel::topology() const
{
    return bvx::schema<bvxsg::SCSceneTopo>(m_document);
}

void AttributeModel::setDocument(std::shared_ptr<bvx::IDocument> document)
{
    m_document = std::move(document);
    m_parent.clear();
    const auto topo = topology();
    if (!topo)
        return;
    m_parent.assign(static_cast<std::size_t>(std::max(topo->nodes.size(), topo->nodeTree.size())), -1);
    // The first parent (lowest key) that lists a node is its parent, as a scan from key 0 finds it.
    for (int p = 0; p < topo->nodeTree.size(); ++p)
        for (int child : topo->nodeTree.getValue(p))
            if (child >= 0 && child < static_cast<int>(m_parent.size()) && m_parent[child] < 0)
                m_parent[child] = p;
}

std::wstring AttributeModel::nodeName(int node) const
{
    const auto topo = topology();
    return topo && node >= 0 && node < topo->nodes.size() ? std::wstring(topo->nodes.getValue(node).name())
                                                          : std::wstring();
}

std::wstring AttributeModel::pathOf(int node) const
{
    std::wstring caption = nodeName(node);
    std::vector<bool> met(m_parent.size(), false);
    int at = node;
    while (at >= 0 && at < static_cast<int>(m_parent.size()) && !met[at]) {
        met[at] = true;
        const int parent = m_parent[at];
        if (parent < 0 || (parent < static_cast<int>(met.size()) && met[parent]))
            break;
        caption = nodeName(parent) + L" / " + caption;
        at = parent;
    }
    return caption;
}

bool AttributeModel::showCurrentNode()
{
    const auto topo = topology();
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document);
    if (!topo || topo->nodes.empty() || !rt)
        return false;
    const bool hasCurrent = !rt->selection.nodes.empty();
    showNode(bvxsgutils::AttributeUtils::getCurrentNode(rt), hasCurrent);
    return true;
}

void AttributeModel::clear()
{
    m_group = false;
    m_caption.clear();
    m_rows.clear();
}

void AttributeModel::showNode(int node, bool hasCurrent)
{
    clear();
    m_node = node;
    if (hasCurrent) {
        m_caption = pathOf(node);
    } else {
        const auto info = bvx::schema<bvxsg::SCInfo>(m_document);
        m_caption = nodeName(info ? info->rootNode : 0);
    }
    const auto table = attributes();
    if (!table || node < 0 || node >= table->owners.size())
        return;
    m_group = true;
    const std::vector<int>& keys = table->owners.getValue(node);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int key = keys[i];
        if (validKey(*table, key) && table->flags.getValue(key) != bvxsg::SCAttributes::FLAG_SKIPPED) {
            // State 2: a value the user changed (the importer's own attributes carry 4, as added ones).
            const std::wstring name = nameOf(*table, key), value = valueOf(*table, key);
            m_rows.push_back(
                {static_cast<int>(i), name, value, table->flags.getValue(key) == 2, shownValue(name, value)});
        }
    }
}

std::vector<bool> AttributeModel::matches(const std::wstring& text) const
{
    std::vector<bool> shown(m_rows.size(), text.empty());
    const auto table = attributes();
    if (text.empty() || !table || m_node < 0 || m_node >= table->owners.size())
        return shown;
    std::vector<long> found;
    bvxsgutils::AttributeUtils::SearchOnPropNames(table, m_node, text, found);
    bvxsgutils::AttributeUtils::SearchOnPropValues(table, m_node, text, found);
    // The search counts the entries it does not pass over; map those back to list positions.
    const std::vector<int>& keys = table->owners.getValue(m_node);
    std::vector<int> positions;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int key = keys[i];
        if (!(key >= 0 && key < table->flags.size() && table->flags.getValue(key) == bvxsg::SCAttributes::FLAG_SKIPPED))
            positions.push_back(static_cast<int>(i));
    }
    for (long index : found) {
        if (index < 0 || index >= static_cast<long>(positions.size()))
            continue;
        for (std::size_t r = 0; r < m_rows.size(); ++r)
            if (m_rows[r].position == positions[static_cast<std::size_t>(index)])
                shown[r] = true;
    }
    return shown;
}

std::vector<int> AttributeModel::nodeAndInstances() const
{
    std::vector<int> nodes{m_node};
    std::vector<int> others;
    bvxsgutils::AttributeUtils::findInstanceNodes(topology(), m_node, others);
    for (int n : others)
        if (std::find(nodes.begin(), nodes.end(), n) == nodes.end())
            nodes.push_back(n);
    return nodes;
}

int AttributeModel::keyFor(int node, const AttributeRow& row, bool sameNode) const
{
    const auto table = attributes();
    if (!table || node < 0 || node >= table->owners.size())
        return -1;
    const std::vector<int>& keys = table->owners.getValue(node);
    if (row.position >= 0 && row.position < static_cast<int>(keys.size())) {
        const int key = keys[static_cast<std::size_t>(row.position)];
        if (validKey(*table, key) && (sameNode || nameOf(*table, key) == row.name))
            return key;
    }
    if (sameNode)
        return -1;
    // An instance whose list differs: its attribute of the same name, not one it deleted.
    for (int key : keys)
        if (validKey(*table, key) && table->flags.getValue(key) != bvxsg::SCAttributes::FLAG_SKIPPED &&
            nameOf(*table, key) == row.name)
            return key;
    return -1;
}

void AttributeModel::changed()
{
    if (const auto table = attributes())
        table->attributeValue = 1;
    bvx::markModified(m_document.get());
}

bool AttributeModel::store(std::size_t row, const std::wstring& value)
{
    const auto table = attributes();
    AttributeRow& r = m_rows[row];
    bool stored = false;
    for (int node : nodeAndInstances()) {
        const int key = keyFor(node, r, node == m_node);
        if (key < 0)
            continue;
        table->attributes.setValue(key, std::make_shared<bvxsg::StringValue>(
                                            r.name.c_str(), bvxsg::makeSharedString(value.c_str())));
        table->flags.setValue(key, 2);
        stored = true;
    }
    if (!stored)
        return false;
    r.value = value;
    r.shown = shownValue(r.name, value);
    r.userChanged = true;
    return true;
}

bool AttributeModel::commit(std::size_t row, const std::wstring& value)
{
    m_refusal.clear();
    const auto table = attributes();
    if (!table || row >= m_rows.size() || m_rows[row].value == value || m_rows[row].shown == value ||
        table->owners.empty())
        return false;
    if (sameIgnoringCase(m_rows[row].name, m_names.density))
        return commitDensity(row, value);
    if (!store(row, value))
        return false;
    changed();
    return true;
}

bool AttributeModel::commitDensity(std::size_t row, const std::wstring& value)
{
    // The unit stays the stored one ("Kg/m³"): a number typed alone, or followed by that unit.
    const std::wstring old = m_rows[row].value;
    const std::size_t oldBlank = old.find(L' ');
    const std::wstring unit =
        oldBlank == std::wstring::npos ? std::wstring() : trimmed(old.substr(oldBlank + 1));
    std::wstring number = trimmed(value);
    if (!unit.empty() && number.size() > unit.size() &&
        sameIgnoringCase(number.substr(number.size() - unit.size()), unit))
        number = trimmed(number.substr(0, number.size() - unit.size()));
    const bvxsgutils::TypedNumber density = bvxsgutils::readTypedNumber(number);
    if (!density.value) {
        m_refusal = density.reason;
        return false;
    }
    const std::wstring text =
        bvxsgutils::quantity::stored(*density.value) + (unit.empty() ? L"" : L" " + unit);
    if (text == old)
        return false;
    if (!store(row, text))
        return false;
    // The mass follows: density (kg/m³; a file's g/cm³ is a thousand of them) times the stored
    // volume in the model's unit cubed, in the stored mass's unit.
    std::size_t massRow = m_rows.size(), volumeRow = m_rows.size();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (massRow == m_rows.size() && sameIgnoringCase(m_rows[i].name, m_names.mass))
            massRow = i;
        if (volumeRow == m_rows.size() && sameIgnoringCase(m_rows[i].name, m_names.volume))
            volumeRow = i;
    }
    if (massRow < m_rows.size() && volumeRow < m_rows.size()) {
        const std::wstring& volumeText = m_rows[volumeRow].value;
        const std::optional<double> volume = bvxsgutils::quantity::leadingValue(volumeText);
        const std::wstring& massText = m_rows[massRow].value;
        const std::size_t massBlank = massText.find(L' ');
        const std::wstring massUnit =
            massBlank == std::wstring::npos ? std::wstring() : trimmed(massText.substr(massBlank + 1));
        if (volume) {
            const double perCubicMetre =
                unit.size() >= 4 && sameIgnoringCase(unit.substr(0, 4), L"g/cm") ? 1000.0 : 1.0;
            const double metres = 1.0 / bvxsgutils::InfoUtils::getMeterToUnitFactor(volumeUnit(volumeText));
            const double kilograms = *density.value * perCubicMetre * *volume * metres * metres * metres;
            const double inUnit = sameIgnoringCase(massUnit, L"g") ? kilograms * 1e3
                : sameIgnoringCase(massUnit, L"mg")                ? kilograms * 1e6
                                                                   : kilograms;
            store(massRow, bvxsgutils::quantity::stored(inUnit) + (massUnit.empty() ? L"" : L" " + massUnit));
        }
    }
    changed();
    return true;
}

AddOutcome AttributeModel::add(const std::wstring& name, const std::wstring& value)
{
    const std::wstring n = trimmed(name);
    const std::wstring v = trimmed(value);
    if (n.empty())
        return AddOutcome::BlankName;
    const auto table = attributes();
    if (!table || !m_group || m_node < 0)
        return AddOutcome::NoNode;
    for (const AttributeRow& r : m_rows)
        if (sameIgnoringCase(r.name, n))
            return AddOutcome::NameShown;
    const int position = m_node < table->owners.size() ? static_cast<int>(table->owners.getValue(m_node).size()) : 0;
    const int key = table->attributes.insert(
        std::make_shared<bvxsg::StringValue>(n.c_str(), bvxsg::makeSharedString(v.c_str())));
    for (int node : nodeAndInstances())
        table->owners.addChild(node, key);
    table->flags.insert(key, 4, 0);
    m_rows.push_back({position, n, v, true, v});
    changed();
    return AddOutcome::Added;
}

bool AttributeModel::remove(std::size_t row)
{
    const auto table = attributes();
    if (!table || row >= m_rows.size() || !topology())
        return false;
    if (!table->owners.empty()) {
        for (int node : nodeAndInstances()) {
            const int key = keyFor(node, m_rows[row], node == m_node);
            if (key >= 0)
                table->flags.setValue(key, bvxsg::SCAttributes::FLAG_SKIPPED);
        }
        changed();
    }
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(row));
    return true;
}

std::wstring ensureDensity()
{
    const std::wstring current =
        bvxsys::RegistryKey::open(kAttributeSettingsKey, true).readText(L"Density").value_or(L"");
    if (!current.empty())
        return current;
    bvxsys::RegistryKey::open(kAttributeSettingsKey, true).writeText(L"Density", L"7860.0");
    return L"7860.0";
}

} // namespace bvxattr
