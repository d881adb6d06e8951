// The compare tool's decisions without windows: which import formats the comparer takes, the
// browse filter, the proposed reference file, files refused before a comparison, what each
// comparer status leads to, and the texts the tool writes.
#pragma once

#include <string>
#include <vector>

namespace bvxcompare {

// Texts of the tool's string table.
enum : unsigned int {
    T_REFERENCE_CUE = 130,
    T_COMPARE_CUE = 131,
    T_ALL_FILES = 132,
    T_SAME_NAMES = 133,
    T_TOOLS = 136,
    T_COMPARE = 137,
    T_TOOLTIP = 138,
    T_COMPUTING = 140,
    T_TITLE = 141,
    T_DONE = 142,
    T_FAILED_OPEN = 143,
    T_IN = 144,
    T_SECONDS = 145,
    T_MILLISECONDS = 146,
    T_DETECTED = 147,
    T_IS_ASSEMBLY_AND = 148,
    T_IS_PART_AND = 149,
    T_IS_PART = 150,
    T_IS_ASSEMBLY = 151,
    T_NOT_ALLOWED = 152,
    T_CAPTION = 153,
    T_READY = 154,
    T_DIALOG_CAPTION = 160,
    T_GROUP = 161,
    T_ALL_SUPPORTED = 176,
    T_INCONSISTENT = 192,
    T_NO_BACK_END = 194,
    T_MESH_REFUSED = 195,
    T_RUNNING = 196,
    T_REFERENCE_LABEL = 197,
    T_COMPARE_LABEL = 198
};

// The tool's text of that id, in the user's language.
std::wstring text(unsigned int id);
// The texts as a function, so the logic below is tested with any table.
typedef std::wstring (*TextSource)(unsigned int id);

constexpr const wchar_t* kResultName = L"Compare Models.tmp";

// True when the text is a description or pattern of a format the comparer does not take
// (whole texts, exact case).
bool isExcludedFormat(const std::wstring& text);

// The dialog's type list from the program's open filters (description and pattern in turn):
// the excluded texts and the program's own collective pair left out, then a collective pair of
// the remaining patterns, described by allSupported. Empty for an empty list.
std::vector<std::wstring> buildFormatList(const std::vector<std::wstring>& openFilters,
                                          const std::wstring& allSupported);

// A pattern list ("*.stp;*.STEP") as a toolkit wildcard that matches either letter case
// ("*.[sS][tT][pP];..."); "*.*" becomes "*".
std::wstring caseFreePattern(const std::wstring& patterns);
// The browse filter: "description (patterns)|wildcard" pairs, last pair of the list first;
// allFiles ("All Files (*.*)|*.*||") when the list is empty. No trailing separators.
std::wstring browseFilter(const std::vector<std::wstring>& formats, const std::wstring& allFiles);

// The current model's file as the proposed reference, or empty: not for an empty name, the
// comparison's own result, or an extension whose "*.ext" pattern is excluded (exact case).
std::wstring proposedReference(const std::wstring& currentFile);

// Mesh files have no faces to compare: true for STL, OBJ and 3DS files, in any letter case.
bool isMeshFile(const std::wstring& path);

// What the tool does after the comparer answered.
enum class Outcome { Show, Failed, CompareUnread, ReferenceUnread, PartVsAssembly, AssemblyVsPart, Nothing };
// hasResult: the comparer answered a document. Status 0 without one is a failure too: the
// model on screen is kept.
Outcome outcomeOf(int status, bool hasResult);
// The status text of a failed outcome; empty for the others.
std::wstring outcomeText(Outcome outcome, const std::wstring& reference, const std::wstring& compared,
                         TextSource texts);

// " in 734 milliseconds", " in 2.35 seconds" (from 1000 ms on).
std::wstring elapsedText(unsigned long milliseconds, TextSource texts);
// The part/assembly mismatch message, naming the reference first.
std::wstring mismatchText(const std::wstring& reference, const std::wstring& compared, bool referenceIsAssembly,
                          TextSource texts);

} // namespace bvxcompare
