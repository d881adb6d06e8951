// The edition parameters of this module: the splash screen is shown, the window layout is not
// remembered; every other name is false.
#include "resbrimvex/EditionParams.h"
#include "platform/TextCase.h"

#include <cwctype>
#include <type_traits>

namespace {


struct BoolParam {
    const wchar_t* name;
    bool value;
};
constexpr BoolParam kBoolParams[] = {
    {L"remember_layout", false},
    {L"show_splashscreen", true},
};

} // namespace

extern "C" {

__attribute__((visibility("default"))) bool getParamBoolValue(const wchar_t* name)
{
    if (!name)
        return false;
    for (const BoolParam& p : kBoolParams)
        if (bvxsys::equalNoCase(name, p.name))
            return p.value;
    return false;
}

__attribute__((visibility("default"))) int getParamIntValue()
{
    return -1;
}

__attribute__((visibility("default"))) void addToEnvironment() {}

} // extern "C"

// The exports keep the types the program binds them with.
static_assert(std::is_same_v<decltype(&getParamBoolValue), bvxres::GetParamBoolValueFn>);
static_assert(std::is_same_v<decltype(&getParamIntValue), bvxres::GetParamIntValueFn>);
static_assert(std::is_same_v<decltype(&addToEnvironment), bvxres::AddToEnvironmentFn>);
