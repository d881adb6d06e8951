// What the datum and tolerance dialogs decide without a window: their symbol lists, the datum
// name that follows the typed letter, the datum target's text, and which rows of the tolerance
// dialog can be used and the frame text they compose. The dialogs (GdtDialogs.h) read their
// controls into these classes and show what they answer.
#pragma once

#include "NotePrompts.h"

#include <set>
#include <string>
#include <vector>

namespace bvxmarkup {

// The diameter sign of tolerance zones and datum target sizes.
constexpr wchar_t kDiameterSign = L'\u2300';
// The fourteen characteristic symbols, in list order (straightness ... symmetry).
const std::vector<std::wstring>& characteristicSymbols();
// The seven circled modifiers, in list order (M, L, S, T, F, P, U).
const std::vector<std::wstring>& modifierSymbols();
// Every character the dialogs offer.
std::vector<char32_t> gdtCharacters();

// What the datum dialogs answer.
struct DatumFeatureAnswer
{
    std::wstring letter;
    std::wstring name;
    Plane colour = Plane(0, 0, 0, 1);
};
struct DatumTargetAnswer
{
    std::wstring text;     // symbol + tolerance, a line feed, the letter
    std::wstring letter;
    std::wstring name;
    Plane colour = Plane(0, 0, 0, 1);
};
// What the tolerance dialog answers: the size as typed.
struct GtolAnswer
{
    std::wstring name;
    std::wstring text;     // six lines, each ended by a line feed; empty when nothing was chosen
    std::wstring fontSize;
    Plane colour = Plane(0, 0, 0, 1);
};

// The three dialogs behind one interface (the plug-in shows real ones, tests answer for them).
// Each answers true on OK.
class IGdtDialogs
{
public:
    virtual ~IGdtDialogs() = default;
    virtual bool datumFeature(const DialogPoint& point, const DialogLimits& limits, DatumFeatureAnswer& answer) = 0;
    virtual bool datumTarget(const DialogPoint& point, const DialogLimits& limits, DatumTargetAnswer& answer) = 0;
    virtual bool gtol(const DialogPoint& point, const DialogLimits& limits, const std::wstring& name,
                      GtolAnswer& answer) = 0;
};

// The datum name: the prefix, then the prefix and the letter once one is typed; clearing the
// letter keeps the last name.
class DatumNameRule
{
public:
    explicit DatumNameRule(std::wstring prefix);
    void letterChanged(const std::wstring& letter);
    const std::wstring& name() const { return m_name; }

private:
    std::wstring m_prefix;
    std::wstring m_name;
};

std::wstring datumTargetText(const std::wstring& symbol, const std::wstring& tolerance, const std::wstring& letter);

// The controls of the tolerance dialog, by id.
enum GtolControl : int {
    GTOL_NAME = 1002,
    GTOL_SYMBOL = 1013,
    GTOL_ZONE1 = 1014,
    GTOL_ZONE2 = 1015,
    GTOL_TOLERANCE1 = 1016,
    GTOL_TOLERANCE2 = 1018,
    GTOL_DATUM1 = 1020,
    GTOL_MODIFIER1 = 1022,
    GTOL_MODIFIER2 = 1023,
    GTOL_DATUM2 = 1024,
    GTOL_DATUM_MODIFIER1 = 1025,
    GTOL_DATUM3 = 1026,
    GTOL_DATUM_MODIFIER2 = 1027,
    GTOL_DATUM_MODIFIER3 = 1029,
};

// The texts of the tolerance dialog's controls (a list without a selection reads empty).
struct GtolFields
{
    std::wstring symbol;
    std::wstring zone1, tolerance1, modifier1;
    std::wstring zone2, tolerance2, modifier2;
    std::wstring datum1, datumModifier1;
    std::wstring datum2, datumModifier2;
    std::wstring datum3, datumModifier3;
};

// The fields a composed frame text was made of (a stored frame's dialog opens with them): the
// symbol, each tolerance with its leading zone sign and trailing modifier, each datum with its
// trailing modifier.
GtolFields gtolFieldsOf(const std::wstring& text);
// The symbol (the diameter sign or empty) and the tolerance of a datum target's text.
void datumTargetFieldsOf(const std::wstring& text, std::wstring& symbol, std::wstring& tolerance);

// Which controls can be used and the composed text. At first only the name, the symbol, the
// size and the colour; a symbol opens tolerance 1, tolerance 1 opens tolerance 2 and datum 1,
// each datum the next. Rows are never closed again.
class GtolForm
{
public:
    GtolForm();
    bool enabled(int control) const;
    // The controls that start disabled.
    static const std::vector<int>& rowControls();
    // Run on every change of a list, a tolerance or datum text and the colour.
    void update(const GtolFields& fields);
    // Empty until the first update.
    const std::wstring& text() const { return m_text; }

private:
    std::set<int> m_enabled;
    std::wstring m_text;
};

} // namespace bvxmarkup
