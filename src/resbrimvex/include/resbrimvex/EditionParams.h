#pragma once
// Edition parameters of the user interface, exported by the resource module by name. The
// program looks them up at run time in the module it loaded its texts from; a missing export
// means false for every name and nothing to call.
namespace bvxres {

// Names of the exports.
constexpr const char* kGetParamBoolValue = "getParamBoolValue";
constexpr const char* kGetParamIntValue = "getParamIntValue";
constexpr const char* kAddToEnvironment = "addToEnvironment";

// Their types.
using GetParamBoolValueFn = bool (*)(const wchar_t* name);
using GetParamIntValueFn = int (*)();
using AddToEnvironmentFn = void (*)();

} // namespace bvxres
