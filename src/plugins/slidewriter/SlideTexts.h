// The texts of the slides: the overview's title and its lines of dimensions and properties,
// the titles of the standard views, and the model views a deck shows.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bvx {
class IDocument;
} // namespace bvx

namespace bvxslides {

// (label, value) pairs; a line is the label followed by the value.
using TextLines = std::vector<std::pair<std::wstring, std::wstring>>;

// The number a text starts with (read locale-free) printed with two decimals or more, to keep
// four significant digits, followed by the text from its first blank after the first character
// ("12.3456 mm2" gives "12.35 mm2", "7" gives "7.000"). A text that does not start with a
// number is answered as it is.
std::wstring formatMeasuredValue(const std::wstring& text);

// A density text (grams per cubic centimetre) in kilograms per cubic metre: its number times
// 1000 as fixed2() prints it, followed by unit; a text without a number as it is.
std::wstring densityValue(const std::wstring& text, const std::wstring& unit);

// A value with two decimals, more where it needs them for four significant digits, printed
// whole however wide.
std::wstring fixed2(double value);

// The root node's extent along X, Y and Z in the model's unit, under a heading line; empty
// without topology or node boxes.
TextLines buildDimensionLines(const bvx::IDocument& document);
// The unit and the root node's area, volume, density, mass and centre of gravity, under a
// heading line; empty without attributes.
TextLines buildPropertyLines(const bvx::IDocument& document);
// Every line, one after the other, separated by line breaks.
std::wstring joinLines(const TextLines& dimensions, const TextLines& properties);

// The model's file name without folder and extension (empty without an information table).
std::wstring overviewTitle(const bvx::IDocument& document);

// The title of the standard orientation of that index (empty for other indexes).
std::wstring standardViewTitle(int index);

// The root node's model views: distinct keys, ascending, each naming a view of the table.
std::vector<int> rootModelViews(const bvx::IDocument& document);
// The name of a model view (empty when unnamed or unknown).
std::wstring modelViewName(const bvx::IDocument& document, int key);

} // namespace bvxslides
