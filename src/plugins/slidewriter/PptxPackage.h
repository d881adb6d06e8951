// A presentation of the object model written as an Office Open XML package (.pptx): content
// types, relationships, document properties, the presentation part, one master with its
// theme, the two layouts, the slides and their pictures.
#pragma once

#include <string>

namespace bvxslides {

struct PresentationData;

// One point in the package's unit (English metric units).
constexpr long long kEmuPerPoint = 12700;

// Writes the package to target (UTF-8 path). The package is built beside the target under a
// name of its own and renamed onto it when complete, so a failed write leaves an existing file
// as it was. error: why it failed.
bool writePptx(const PresentationData& presentation, const std::string& target, std::string& error);

// Text for an XML part: UTF-8, with the characters XML cannot hold (control characters other
// than tab, line feed and carriage return, lone surrogates, U+FFFE, U+FFFF) replaced by U+FFFD.
std::string xmlText(const std::wstring& text);

} // namespace bvxslides
