// The three sections of an analysis: the node's box dimensions, its instance count in the bill
// of materials and the physical properties the import stored as its text attributes. A section
// reads the document when asked and keeps nothing.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/BBox.h"
#include "datatools/QuantityText.h"

namespace bvx {
class IDocument;
}

namespace bvxanalysis {

typedef std::vector<std::pair<std::wstring, std::wstring>> Rows;   // (label, value)

class IAnalyze
{
public:
    virtual ~IAnalyze();
    virtual Rows getItems() const = 0;
    virtual int getTitleId() const = 0;
};

// The node's stored box (scene table, else resource table); an empty box when it has none.
bvxsg::BBox storedBox(const std::shared_ptr<bvx::IDocument>& document, int nodeKey);

// The number at the start of text (leading blanks skipped); 0 when there is none.
double leadingNumber(const std::wstring& text);
// The number with four decimals, more where it needs them for four significant digits,
// followed by the text from its first blank on (the unit); a mass in kilograms below 0.1 kg in
// grams or milligrams. A text that does not start with a number ("N/A") is shown as it is.
std::wstring formatValue(const std::wstring& text);
// The mass units in this tool's words.
bvxsgutils::quantity::MassNames massNames();

// " DIMENSIONS": length, width and depth of the node's stored box, in model units.
class AnalyzeBBox : public IAnalyze
{
public:
    AnalyzeBBox(std::shared_ptr<bvx::IDocument> document, int nodeKey);
    Rows getItems() const override;
    int getTitleId() const override;

private:
    std::shared_ptr<bvx::IDocument> document;
    int nodeKey;
};

// " BOM": the size of the node's entry in the document's bill of materials.
class AnalyzeBOM : public IAnalyze
{
public:
    AnalyzeBOM(std::shared_ptr<bvx::IDocument> document, int nodeKey);
    Rows getItems() const override;
    int getTitleId() const override;
    // The node count of the node's entry; 0 when there is no bill of materials or entry.
    int instanceCount() const;

private:
    std::shared_ptr<bvx::IDocument> document;
    int nodeKey;
};

// What the dialog needs of the physical attributes as values, not as row texts.
struct PhysicalFacts
{
    bool physical = false;    // any of area, volume, density, mass or a centre component
    bool hasVolume = false;
    double volume = 0;        // model units cubed
    bool hasMass = false;
    std::wstring massUnit;    // the unit text after the mass number ("Kg", "g", "mg")
    bool hasDensity = false;  // a density row (not "N/A")
    bool hasCentre = false;
};

// " ATTRIBUTES": the model unit, area, volume, density and mass in the order of the node's
// attributes, then the centre of gravity with each component labelled by its attribute's name.
class AnalyzeAttributes : public IAnalyze
{
public:
    AnalyzeAttributes(std::shared_ptr<bvx::IDocument> document, int nodeKey);
    Rows getItems() const override;
    int getTitleId() const override;
    PhysicalFacts facts() const;

private:
    // Calls visit(name id, text) for every text attribute of the node in stored order.
    template <typename F> void eachAttribute(F visit) const;

    std::shared_ptr<bvx::IDocument> document;
    int nodeKey;
};

} // namespace bvxanalysis
