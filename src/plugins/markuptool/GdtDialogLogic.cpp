/*
 * Composes the label text of datum targets and tolerance frames from dialog fields, and splits
 * stored text back into those fields. GtolForm::update writes a frame line by line and
 * gtolFieldsOf reads it by the same line numbers, so a change to the order of lines, or to where
 * the zone sign and modifier stand, has to be made in both. The symbol lists serve the dialogs as
 * choices and the splitting as the set of modifiers it recognises. No window is touched here.
 */
#include "GdtDialogLogic.h"

#include <algorithm>

namespace bvxmarkup {

const std::vector<std::wstring>& characteristicSymbols()
{
    static const std::vector<std::wstring> symbols = {
        L"\u23E4", L"\u23E5", L"\u25EF", L"\u232D", L"\u2312", L"\u2313", L"\u2225",
        L"\u22A5", L"\u2220", L"\u2197", L"\u2330", L"\u2316", L"\u25CE", L"\u232F",
    };
    return symbols;
}

const std::vector<std::wstring>& modifierSymbols()
{
    static const std::vector<std::wstring> symbols = {
        L"\u24C2", L"\u24C1", L"\u24C8", L"\u24C9", L"\u24BB", L"\u24C5", L"\u24CA",
    };
    return symbols;
}

std::vector<char32_t> gdtCharacters()
{
    std::vector<char32_t> all = {static_cast<char32_t>(kDiameterSign)};
    // Taking the first character is enough because each listed symbol is a single wchar_t; a
    // longer entry would lose its tail here.
    for (const auto* list : {&characteristicSymbols(), &modifierSymbols()})
        for (const std::wstring& s : *list)
            all.push_back(static_cast<char32_t>(s.at(0)));
    return all;
}

// m_name copies the member, not the parameter, which has been moved from by then. This relies on
// m_prefix being declared before m_name.
DatumNameRule::DatumNameRule(std::wstring prefix) : m_prefix(std::move(prefix)), m_name(m_prefix) {}

void DatumNameRule::letterChanged(const std::wstring& letter)
{
    if (!letter.empty())
        m_name = m_prefix + letter;
}

std::wstring datumTargetText(const std::wstring& symbol, const std::wstring& tolerance, const std::wstring& letter)
{
    return symbol + tolerance + L"\n" + letter;
}

const std::vector<int>& GtolForm::rowControls()
{
    static const std::vector<int> ids = {GTOL_ZONE1,  GTOL_ZONE2,     GTOL_TOLERANCE1,      GTOL_TOLERANCE2,
                                         GTOL_DATUM1, GTOL_MODIFIER1, GTOL_MODIFIER2,       GTOL_DATUM2,
                                         GTOL_DATUM_MODIFIER1, GTOL_DATUM3, GTOL_DATUM_MODIFIER2,
                                         GTOL_DATUM_MODIFIER3};
    return ids;
}

GtolForm::GtolForm() = default;

// An id outside rowControls(), such as the name or the symbol, counts as usable from the start.
bool GtolForm::enabled(int control) const
{
    for (int id : rowControls())
        if (id == control)
            return m_enabled.count(control) != 0;
    return true;
}

// The four tests are independent and only insert, so clearing a field later leaves its followers
// open. Symbol S, zone Z, tolerance 0.1, modifier M and datum A compose to S, Z0.1M, an empty
// line, A and two more empty lines.
void GtolForm::update(const GtolFields& f)
{
    if (!f.symbol.empty())
        m_enabled.insert({GTOL_ZONE1, GTOL_TOLERANCE1, GTOL_MODIFIER1});
    if (!f.tolerance1.empty())
        m_enabled.insert({GTOL_ZONE2, GTOL_TOLERANCE2, GTOL_MODIFIER2, GTOL_DATUM1, GTOL_DATUM_MODIFIER1});
    if (!f.datum1.empty())
        m_enabled.insert({GTOL_DATUM2, GTOL_DATUM_MODIFIER2});
    if (!f.datum2.empty())
        m_enabled.insert({GTOL_DATUM3, GTOL_DATUM_MODIFIER3});
    m_text = f.symbol + L"\n" + f.zone1 + f.tolerance1 + f.modifier1 + L"\n" + f.zone2 + f.tolerance2 + f.modifier2 +
             L"\n" + f.datum1 + f.datumModifier1 + L"\n" + f.datum2 + f.datumModifier2 + L"\n" + f.datum3 +
             f.datumModifier3 + L"\n";
}

namespace {

// Empty lines are kept because a line's position tells which field it holds. The result has at
// least one line, even for empty text.
std::vector<std::wstring> linesKept(const std::wstring& text)
{
    std::vector<std::wstring> lines(1);
    for (wchar_t c : text)
        if (c == L'\n')
            lines.emplace_back();
        else if (c != L'\r')
            lines.back().push_back(c);
    return lines;
}

// Splits a trailing modifier symbol off.
std::wstring withoutModifier(std::wstring value, std::wstring& modifier)
{
    modifier.clear();
    for (const std::wstring& m : modifierSymbols())
        if (value.size() >= m.size() && value.compare(value.size() - m.size(), m.size(), m) == 0) {
            modifier = m;
            value.resize(value.size() - m.size());
            break;
        }
    return value;
}

// Splits a leading diameter sign off.
std::wstring withoutZone(std::wstring value, std::wstring& zone)
{
    zone.clear();
    if (!value.empty() && value.front() == kDiameterSign) {
        zone = std::wstring(1, kDiameterSign);
        value.erase(0, 1);
    }
    return value;
}

} // namespace

// Composed text ends in a line feed and so splits into seven lines, the last one unused. Shorter
// text is padded to six, and max keeps resize from cutting longer text.
GtolFields gtolFieldsOf(const std::wstring& text)
{
    std::vector<std::wstring> lines = linesKept(text);
    lines.resize(std::max<std::size_t>(lines.size(), 6));
    GtolFields f;
    f.symbol = lines[0];
    // The inner call takes the modifier off the end before the outer one takes the zone off the
    // front: Z0.1M leaves 0.1.
    f.tolerance1 = withoutZone(withoutModifier(lines[1], f.modifier1), f.zone1);
    f.tolerance2 = withoutZone(withoutModifier(lines[2], f.modifier2), f.zone2);
    f.datum1 = withoutModifier(lines[3], f.datumModifier1);
    f.datum2 = withoutModifier(lines[4], f.datumModifier2);
    f.datum3 = withoutModifier(lines[5], f.datumModifier3);
    return f;
}

void datumTargetFieldsOf(const std::wstring& text, std::wstring& symbol, std::wstring& tolerance)
{
    // Only the first line is split; the letter on the second is not returned.
    tolerance = withoutZone(linesKept(text).front(), symbol);
}

} // namespace bvxmarkup
