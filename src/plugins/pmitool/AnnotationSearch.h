// The annotation search: the PMI whose name, any text attribute or (for notes and dimensions
// made in the program) any text of its markup contains the typed text,
// letter case folded (wide lower case of the user's character type), each PMI once, in key
// order whatever the order they matched in.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace bvxsg {
class SCPmi;
}
namespace bvxgl {
class SCMarkup;
}

namespace bvxpmi {

// The text folded to lower case, character by character.
std::wstring foldCase(const std::wstring& text);

// attributes: (owning PMI key, attribute text); names: the PMI names by key. Keys below 0 are
// ignored. An empty text matches nothing.
std::vector<int> findMatches(const std::wstring& text, const std::vector<std::pair<int, std::wstring>>& attributes,
                             const std::vector<std::wstring>& names);

// The matches of text in the PMI table: its text attributes (owners from the attribute -> PMI
// column), the PMI names and the texts of the markups filed as PMI (markups may be null).
std::vector<int> findMatches(const std::wstring& text, const bvxsg::SCPmi& pmi,
                             const bvxgl::SCMarkup* markups);

} // namespace bvxpmi
