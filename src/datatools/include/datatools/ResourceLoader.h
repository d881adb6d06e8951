#pragma once
// Localised strings by module and string id, in the user interface language. The language is
// decided once per process: the per-user value "Lang" under "Software\Brimvex\brimvex\Workspace",
// else the system language; it maps to one of de, ja, fr, ko, zh, or else English.
#include "datatools/datatools_export.h"

#include <cstdint>
#include <string>

namespace bvxsys {
class Module;
}

namespace bvxsgutils {

class DATATOOLS_API ResourceLoader
{
public:
    // The string of the loaded module with that file name (without folder, e.g.
    // "libdatatools.so"). When no such module is loaded, this library's own table is read.
    // Empty when nothing is found; no other language of the module is tried.
    static std::wstring getString(const std::wstring& moduleFileName, const unsigned int& id);
    // The same for a module the caller holds; a null handle reads this library's own table.
    static std::wstring loadString(int id, const bvxsys::Module& module);

    // Language id of the interface language: 1031, 1041, 1036, 1042, 2052 or 1033.
    static std::uint32_t getCurrentLocale();
    // Language id for dates, from the system language alone (the "Lang" value is ignored).
    static std::uint32_t getCurrentLocaleForDate();
    // Two-letter code of the interface language: "de", "ja", "fr", "ko", "zh" or "en".
    static std::wstring getCurrentLocaleID();

    // Puts `code` in place of the process's decided language until it is called again; an empty
    // code goes back to the decided one. For tests, which try several languages in one process:
    // call it while no other thread loads strings.
    static void overrideLanguage(const std::wstring& code);

private:
    // 1 when the registry value was read into m_strLang, else 0.
    static int getLangFromRegistry();
    static const std::wstring& languageName();
    static std::wstring fromOwnTable(std::uint32_t id);

    static std::wstring m_strLang;
};

} // namespace bvxsgutils
