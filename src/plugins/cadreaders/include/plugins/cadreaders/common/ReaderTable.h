// The identity, texts and accepted extensions of each CAD importer plug-in.
#pragma once
#include <string>
#include <vector>

namespace bvxcadreader {

// A: first-word test before the extension test, and the check box; B: extension test and the
// check box; C: extension test, no preferences.
enum class Family { A, B, C };
// What family A does with the first word "#UGC:2".
enum class FirstWord { None, Rejects, Requires };

struct ReaderRow {
    const char* library;          // module file name without ".so"
    const wchar_t* displayName;
    const wchar_t* guid;
    std::wstring formats;         // the open-dialog text: pattern lists and descriptions
    std::vector<std::wstring> extensions;   // with their dot, lower case
    Family family;
    FirstWord firstWord;
    const char* backEnd = "cadbridge";      // the back end in plugins/etc, without ".so"
};

// Every row, in the order of the importer folder's listing.
const std::vector<ReaderRow>& readerRows();
// The row of a library; throws std::out_of_range for an unknown name.
const ReaderRow& readerRow(const std::string& library);

} // namespace bvxcadreader
