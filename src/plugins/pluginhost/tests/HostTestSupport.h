// What the plug-in's unit tests share: the plug-in's own texts (its module loaded from the
// build tree), a fixed clock and local dates as times.
#pragma once

#include "TextHelpers.h"

#include "platform/Module.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace hosttest {

inline void loadHostTexts()
{
    static const bvxsys::Module module =
        bvxsys::Module::load(std::string(BVX_BIN_DIR) + "/plugins/gui/pluginhost.so", bvxsys::Module::Unload::Never);
    ASSERT_FALSE(module.isNull()) << bvxsys::Module::lastError();
}

// Noon of a local date (month 1-12).
inline std::int64_t localNoon(int year, int month, int day)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

// Fixes the clock for the test's scope.
struct FixedClock {
    explicit FixedClock(std::int64_t t)
    {
        bvxhost::setClock([t] { return t; });
    }
    ~FixedClock() { bvxhost::setClock({}); }
};

} // namespace hosttest
