// A test's switch to a locale whose decimal separator is a comma, for parsers and writers that
// must not follow the user's locale.
#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

namespace bvxtest {

// Switches the process to a locale whose decimal separator is a comma (a German locale made
// with localedef in the test's own temporary folder). False when that cannot be done here.
inline bool useCommaLocale()
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/locales";
    const std::string command = "mkdir -p '" + folder + "' && localedef -i de_DE -f UTF-8 '" + folder +
                                "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return false;
    setenv("LOCPATH", folder.c_str(), 1);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        return false;
    return std::localeconv()->decimal_point[0] == ',';
}

} // namespace bvxtest
