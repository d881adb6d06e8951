/*
 * Holds the rules of the compare tool as functions that keep no state between calls. Format lists
 * travel as flat vectors of description and pattern in turn: buildFormatList filters the program's
 * list, and browseFilter turns the result into a toolkit wildcard by way of toWildcard and
 * caseFreePattern. After a comparison, outcomeOf turns the comparer's status into an Outcome, and
 * the text functions word it with whatever text source the caller passes.
 */
#include "CompareLogic.h"

#include "datatools/ResourceLoader.h"
#include "framework/FilePath.h"

#include <cwctype>
#include <cstdio>

namespace bvxcompare {

namespace {

// Formats the comparer does not take: description and pattern of each.
const wchar_t* const kExcluded[] = {
    L"Autodesk 3D Studio", L"*.3ds",
    L"3DXML Files", L"*.3dxml",
    L"CADDS Files", L"*._pd",
    L"CATIA V4 Files", L"*.model;*.dlv;*.exp;*.session",
    L"CGR Files", L"*.cgr",
    L"Collada Files", L"*.dae",
    L"Autocad Files", L"*.dwg;*.dxf",
    L"I-DEAS Files", L"*.arc;*.unv;*.mf1;*.prt;*.pkg",
    L"KMZ Files", L"*.kmz",
    L"Wavefront Obj", L"*.obj",
    L"OneSpace Designer Files", L"*.pkg;*.bdl",
    L"PLMXML File", L"*.plmxml",
    L"PRC 3D Reviewer Files", L"*.prc",
    L"PRW 3D Reviewer Files", L"*.prw",
    L"Rhino Files", L"*.3dm",
    L"Sketchup Files", L"*.skp",
    L"SolidEdge Files", L"*.par;*.asm;*.pwd;*.psm",
    L"STL Files", L"*.stl",
    L"Universal 3D Files", L"*.u3d",
    L"VDA Files", L"*.vda",
    L"VRML Files", L"*.wrl;*.vrml",
};

// Empty parts are kept: "a||b" gives "a", "" and "b", and an empty string gives one empty part.
// The callers drop the empty ones themselves.
std::vector<std::wstring> split(const std::wstring& s, wchar_t separator)
{
    std::vector<std::wstring> out;
    std::wstring::size_type from = 0;
    for (;;) {
        const auto at = s.find(separator, from);
        out.push_back(s.substr(from, at == std::wstring::npos ? std::wstring::npos : at - from));
        if (at == std::wstring::npos)
            return out;
        from = at + 1;
    }
}

std::wstring lower(std::wstring s)
{
    for (wchar_t& c : s)
        c = wchar_t(std::towlower(wint_t(c)));
    return s;
}

// "description|pattern|...||" (the list form of the type texts) as a toolkit wildcard.
std::wstring toWildcard(const std::wstring& list)
{
    std::vector<std::wstring> parts;
    for (const std::wstring& p : split(list, L'|'))
        if (!p.empty())
            parts.push_back(p);
    std::wstring out;
    // Parts are taken in twos and a last one without a partner is dropped: "All Files (*.*)|*.*||"
    // leaves two parts and becomes "All Files (*.*)|*".
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (!out.empty())
            out += L'|';
        out += parts[i] + L'|' + caseFreePattern(parts[i + 1]);
    }
    return out;
}

} // namespace

std::wstring text(unsigned int id)
{
    return bvxsgutils::ResourceLoader::getString(L"comparetool.so", id);
}

bool isExcludedFormat(const std::wstring& text)
{
    // Descriptions and patterns stand in one flat table and are matched one at a time:
    // "*.dwg;*.dxf" is found, "*.dwg" alone is not.
    for (const wchar_t* excluded : kExcluded)
        if (text == excluded)
            return true;
    return false;
}

std::vector<std::wstring> buildFormatList(const std::vector<std::wstring>& openFilters,
                                          const std::wstring& allSupported)
{
    std::vector<std::wstring> formats;
    if (openFilters.empty())
        return formats;
    std::wstring all;
    // Each text is tested by itself, not as a pair. The list stays in step only if both the
    // description and the pattern of an excluded format are in kExcluded, spelled as the program's
    // filters spell them.
    for (std::size_t i = 0; i < openFilters.size(); ++i) {
        const std::wstring& t = openFilters[i];
        if (t == allSupported) {
            ++i;   // and its pattern
            continue;
        }
        if (isExcludedFormat(t))
            continue;
        formats.push_back(t);
        // A text with "*." in it counts as a pattern. "*.stp" and "*.igs" collect to
        // "*.stp;*.igs;", and caseFreePattern later drops the empty part after the last semicolon.
        if (t.find(L"*.") != std::wstring::npos)
            all += t + L";";
    }
    formats.push_back(allSupported);
    formats.push_back(all);
    return formats;
}

std::wstring caseFreePattern(const std::wstring& patterns)
{
    std::wstring out;
    for (const std::wstring& p : split(patterns, L';')) {
        if (p.empty())
            continue;
        if (!out.empty())
            out += L';';
        // As a glob "*.*" would demand a dot in the name, so it is widened to take files without
        // an extension too.
        if (p == L"*.*") {
            out += L'*';
            continue;
        }
        for (wchar_t c : p) {
            // Characters without letter case, such as '*', '.' and digits, are copied as they are:
            // "*.x3" becomes "*.[xX]3".
            const wchar_t lo = wchar_t(std::towlower(wint_t(c))), up = wchar_t(std::towupper(wint_t(c)));
            if (lo != up)
                out += std::wstring(L"[") + lo + up + L"]";
            else
                out += c;
        }
    }
    return out;
}

std::wstring browseFilter(const std::vector<std::wstring>& formats, const std::wstring& allFiles)
{
    if (formats.empty())
        return toWildcard(allFiles);
    std::wstring list;
    // The index is tested before it is lowered, so the unsigned count ends properly at 0. Going
    // backwards puts the collective pair, which buildFormatList adds last, at the head of the
    // filter: "STEP", "*.stp", "All", "*.stp;" starts with "All(*.stp;)|*.[sS][tT][pP]".
    for (std::size_t i = formats.size() / 2; i-- > 0;) {
        const std::wstring& description = formats[2 * i];
        const std::wstring& pattern = formats[2 * i + 1];
        if (!pattern.empty())
            list += description + L"(" + pattern + L")|" + pattern + L"|";
    }
    return toWildcard(list);
}

std::wstring proposedReference(const std::wstring& currentFile)
{
    if (currentFile.empty() || currentFile == kResultName ||
        bvx::FilePath(currentFile.c_str()).getFName() + bvx::FilePath(currentFile.c_str()).getExt() == kResultName)
        return {};
    const std::wstring pattern = L"*" + bvx::FilePath(currentFile.c_str()).getExt();
    return isExcludedFormat(pattern) ? std::wstring() : currentFile;
}

bool isMeshFile(const std::wstring& path)
{
    const std::wstring ext = lower(bvx::FilePath(path.c_str()).getExt());
    return ext == L".stl" || ext == L".obj" || ext == L".3ds";
}

Outcome outcomeOf(int status, bool hasResult)
{
    // hasResult matters for status 0 only. A status not listed, such as 3, gives Nothing, on which
    // the tool neither shows a model nor writes a text.
    switch (status) {
    case 0:
        return hasResult ? Outcome::Show : Outcome::Failed;
    case -1:
        return Outcome::Failed;
    case -2:
        return Outcome::CompareUnread;
    case -3:
        return Outcome::ReferenceUnread;
    case 1:
        return Outcome::PartVsAssembly;
    case 2:
        return Outcome::AssemblyVsPart;
    default:
        return Outcome::Nothing;
    }
}

std::wstring outcomeText(Outcome outcome, const std::wstring& reference, const std::wstring& compared,
                         TextSource texts)
{
    switch (outcome) {
    case Outcome::Failed:
        return texts(T_INCONSISTENT);
    case Outcome::CompareUnread:
        return texts(T_FAILED_OPEN) + compared;
    case Outcome::ReferenceUnread:
        return texts(T_FAILED_OPEN) + reference;
    default:
        return {};
    }
}

std::wstring elapsedText(unsigned long milliseconds, TextSource texts)
{
    char number[64];
    if (milliseconds >= 1000) {
        // Two decimals, rounded: 2346 gives "2.35" and 1000 gives "1.00", while 999 stays in whole
        // milliseconds below. No spaces are added around the number, so the table's texts must
        // bring them.
        std::snprintf(number, sizeof number, "%.2f", double(float(milliseconds) / 1000.0f));
        return texts(T_IN) + std::wstring(number, number + std::char_traits<char>::length(number)) + texts(T_SECONDS);
    }
    std::snprintf(number, sizeof number, "%lu", milliseconds);
    return texts(T_IN) + std::wstring(number, number + std::char_traits<char>::length(number)) + texts(T_MILLISECONDS);
}

std::wstring mismatchText(const std::wstring& reference, const std::wstring& compared, bool referenceIsAssembly,
                          TextSource texts)
{
    // One flag describes both files, since a mismatch means that the other one is of the opposite
    // kind.
    return texts(T_DETECTED) + L"\"" + reference + texts(referenceIsAssembly ? T_IS_ASSEMBLY_AND : T_IS_PART_AND) +
           compared + texts(referenceIsAssembly ? T_IS_PART : T_IS_ASSEMBLY) + texts(T_NOT_ALLOWED);
}

} // namespace bvxcompare
