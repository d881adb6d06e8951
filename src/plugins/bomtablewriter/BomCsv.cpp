#include "BomCsv.h"

#include "bommodel/BOMUtils.h"
#include "bommodel/SCBom.h"
#include "data/SCAttributes.h"
#include "data/SCSceneTopo.h"
#include "data/Value.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cwctype>
#include <optional>
#include <vector>

namespace bvxbomtable {

namespace {

// A number as a spreadsheet reads one: a sign, digits with at most one point and an exponent.
// Returns where it ends (0: no number).
std::size_t numberEnd(const std::wstring& t)
{
    std::size_t i = (!t.empty() && (t[0] == L'+' || t[0] == L'-')) ? 1 : 0;
    bool digit = false, dot = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= L'0' && t[i] <= L'9')
            digit = true;
        else if (t[i] == L'.' && !dot)
            dot = true;
        else
            break;
    }
    if (!digit)
        return 0;
    if (i + 1 < t.size() && (t[i] == L'e' || t[i] == L'E')) {
        std::size_t k = i + 1;
        if (t[k] == L'+' || t[k] == L'-')
            ++k;
        const std::size_t start = k;
        while (k < t.size() && t[k] >= L'0' && t[k] <= L'9')
            ++k;
        if (k > start)
            i = k;
    }
    return i;
}

// A number alone, or followed by a space and a unit ("-10.00000 mm", "2.5 g/cm\u00b3"): no
// spreadsheet runs it, so it is written as it is.
bool numberWithUnit(const std::wstring& t)
{
    const std::size_t end = numberEnd(t);
    if (end == 0)
        return false;
    if (end == t.size())
        return true;
    if (t[end] != L' ')
        return false;
    for (std::size_t i = end + 1; i < t.size(); ++i) {
        const wchar_t c = t[i];
        const bool unitChar = std::iswalpha(static_cast<wint_t>(c)) || c == L' ' || c == L'/' || c == L'%' ||
            c == L'.' || c == 0xB2 || c == 0xB3 || c == 0xB0 || c == 0xB5;
        if (!unitChar)
            return false;
    }
    return true;
}

// A printed zero with a minus sign ("-0.00000 mm") reads as the zero it is.
std::wstring withoutNegativeZero(const std::wstring& t)
{
    if (t.size() < 2 || t[0] != L'-')
        return t;
    const std::size_t end = numberEnd(t);
    if (end == 0)
        return t;
    for (std::size_t i = 1; i < end; ++i)
        if (t[i] != L'0' && t[i] != L'.')
            return t;
    return t.substr(1);
}

// True when a spreadsheet would take the text as a formula: it starts with "=", "@", a tab or a
// carriage return, or with "+" or "-" that do not begin a number.
bool runsAsFormula(const std::wstring& t)
{
    if (t.empty())
        return false;
    switch (t[0]) {
    case L'=':
    case L'@':
    case L'\t':
    case L'\r':
        return true;
    case L'+':
    case L'-':
        return !numberWithUnit(t);
    default:
        return false;
    }
}

// Level of a node: keys on the path from the root to it, itself left out, less one.
int levelOf(const bvxsg::SCSceneTopo& topo, int root, int node)
{
    // Parents from the tree, walked up from the node (the tree holds each child once).
    std::vector<int> parent(static_cast<std::size_t>(std::max(topo.nodes.size(), topo.nodeTree.size())), -1);
    for (int p = 0; p < topo.nodeTree.size(); ++p)
        for (const int c : topo.nodeTree.getValue(p))
            if (c >= 0 && static_cast<std::size_t>(c) < parent.size() && parent[static_cast<std::size_t>(c)] < 0)
                parent[static_cast<std::size_t>(c)] = p;
    int depth = 0;
    int k = node;
    for (int guard = 0; k != root && guard <= topo.nodes.size(); ++guard) {
        if (k < 0 || static_cast<std::size_t>(k) >= parent.size() || parent[static_cast<std::size_t>(k)] < 0)
            return -1;   // not below the root
        k = parent[static_cast<std::size_t>(k)];
        ++depth;
    }
    return k == root ? depth - 1 : -1;
}

// Names and texts of the attributes of a node that the table shows: kept attributes whose key
// lies in both columns.
std::vector<std::pair<std::wstring, std::wstring>> attributesOf(const bvxsg::SCAttributes& a, int node)
{
    std::vector<std::pair<std::wstring, std::wstring>> out;
    if (node < 0 || node >= a.owners.size())
        return out;
    for (const int key : a.owners.getValue(node)) {
        if (key < 0 || key >= a.attributes.size() || key >= a.flags.size())
            continue;
        if (a.flags.getValue(key) == bvxsg::SCAttributes::FLAG_SKIPPED)
            continue;
        const auto& value = a.attributes.getValue(key);
        if (!value)
            continue;
        const wchar_t* text = value->get().get();
        out.emplace_back(value->key(), text ? text : L"");
    }
    return out;
}

// A value that is a number with an optional unit: the number's text and the unit ("767.20130",
// "mm\u00b3").
struct Quantity {
    std::wstring number;
    std::wstring unit;
};
std::optional<Quantity> quantityOf(const std::wstring& text)
{
    if (!numberWithUnit(text))
        return std::nullopt;
    const std::size_t end = numberEnd(text);
    Quantity q{withoutNegativeZero(text.substr(0, end)), std::wstring()};
    if (end < text.size()) {
        q.unit = text.substr(end + 1);
        while (!q.unit.empty() && q.unit.back() == L' ')
            q.unit.pop_back();
    }
    return q;
}

// An attribute column: its name and, when every value that is a number carries one unit (and
// one value at least is a number), that unit, so that the column holds plain numbers.
struct Column {
    std::wstring name;
    bool numbers = false;
    std::wstring unit;
};

// Names in one order whatever the source's attribute order: by name ignoring letter case,
// then by code unit.
bool columnOrder(const std::wstring& a, const std::wstring& b)
{
    const auto lower = [](wchar_t c) { return std::towlower(static_cast<wint_t>(c)); };
    const bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                   [&](wchar_t x, wchar_t y) { return lower(x) < lower(y); });
    const bool more = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                                   [&](wchar_t x, wchar_t y) { return lower(x) < lower(y); });
    return less || (!more && a < b);
}

// A heading text of the plug-in's table without the line break that starts it.
std::wstring heading(const std::wstring& text)
{
    return !text.empty() && text[0] == L'\n' ? text.substr(1) : text;
}

} // namespace

std::string csvField(const std::wstring& text, bool quoted)
{
    std::wstring t = withoutNegativeZero(text);
    if (runsAsFormula(t))
        t.insert(t.begin(), L'\'');
    const bool needs = quoted || t.find_first_of(L",\"\r\n") != std::wstring::npos;
    if (!needs)
        return bvxsys::toUtf8(t);
    std::wstring q = L"\"";
    for (const wchar_t c : t) {
        if (c == L'"')
            q += L'"';
        q += c;
    }
    q += L'"';
    return bvxsys::toUtf8(q);
}

std::string bomCsv(const CsvInput& in)
{
    // The heading row comes first, so that a spreadsheet takes it for the columns' names.
    std::string out = "\xEF\xBB\xBF";
    auto line = [&](const std::wstring& s) {
        // The table's texts carry "\n" for a line break: written as CRLF.
        for (const wchar_t c : s) {
            if (c == L'\n')
                out += "\r\n";
            else
                out += bvxsys::toUtf8(std::wstring(1, c));
        }
    };
    const bvxsg::SCBom& bom = *in.bom;

    int levels = 0;
    if (bom.strategy == bvxsg::PRODUCTSTRUCT && in.topology) {
        std::vector<int> scratch;
        auto topo = in.topology;
        bvxsgutils::BOMUtils::getLevelofTree(levels, topo, scratch);
    }
    std::vector<Column> columns;
    if (bom.withAttributes && in.attributes) {
        std::vector<std::wstring> names;
        for (const auto& nodes : bom.entryNodes)
            if (!nodes.empty())
                for (const auto& [name, value] : attributesOf(*in.attributes, nodes.front()))
                    if (std::find(names.begin(), names.end(), name) == names.end())
                        names.push_back(name);
        std::sort(names.begin(), names.end(), columnOrder);
        for (const std::wstring& name : names) {
            Column column{name, true, std::wstring()};
            bool anyNumber = false;
            for (const auto& nodes : bom.entryNodes) {
                if (nodes.empty())
                    continue;
                for (const auto& [n, value] : attributesOf(*in.attributes, nodes.front())) {
                    if (n != name)
                        continue;
                    const auto q = quantityOf(value);
                    if (!q)
                        continue; // a text ("N/A") beside the numbers stays a text
                    if (anyNumber && q->unit != column.unit)
                        column.numbers = false;
                    column.unit = anyNumber ? column.unit : q->unit;
                    anyNumber = true;
                    break;
                }
            }
            column.numbers = column.numbers && anyNumber;
            columns.push_back(column);
        }
    }

    line(heading(in.text(105)) + in.text(106));
    for (int k = 0; k < levels; ++k)
        out += ",\"\"";
    line(in.text(107));
    for (const Column& c : columns)
        out += "," + csvField(c.numbers && !c.unit.empty() ? c.name + L" (" + c.unit + L")" : c.name, true);

    for (std::size_t e = 0; e < bom.entryNames.size(); ++e) {
        const std::vector<int>& nodes = e < bom.entryNodes.size() ? bom.entryNodes[e] : std::vector<int>();
        out += "\r\n" + csvField(std::to_wstring(e + 1), true);
        int level = 0;
        if (levels > 0 && !nodes.empty() && in.topology)
            level = std::max(levelOf(*in.topology, in.rootKey, nodes.front()), 0);
        for (int k = 0; k < level; ++k)
            out += ",\"\"";
        out += "," + csvField(bom.entryNames[e], false);
        for (int k = level; k < levels; ++k)
            out += ",\"\"";
        out += "," + csvField(std::to_wstring(nodes.size()), true);
        if (columns.empty())
            continue;
        std::vector<std::wstring> row(columns.size());
        if (!nodes.empty() && in.attributes)
            for (const auto& [name, value] : attributesOf(*in.attributes, nodes.front())) {
                const auto at = std::find_if(columns.begin(), columns.end(),
                                             [&](const Column& c) { return c.name == name; });
                std::wstring& cell = row[static_cast<std::size_t>(at - columns.begin())];
                if (!cell.empty())
                    continue; // the first of a name
                const auto q = at->numbers ? quantityOf(value) : std::nullopt;
                cell = q ? q->number : value;
            }
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // A number bare, as spreadsheets read one; a text quoted.
            const bool plain = columns[c].numbers && quantityOf(row[c]).has_value();
            out += "," + csvField(row[c], !plain);
        }
    }
    return out;
}

} // namespace bvxbomtable
