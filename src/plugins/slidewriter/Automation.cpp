#include "Automation.h"

#include <cstdio>

namespace bvxslides {

Variant Variant::size(std::uint32_t v)
{
    Variant out;
    out.vt = VT_UINT;
    out.uintValue = v;
    return out;
}

Variant Variant::real4(float v)
{
    Variant out;
    out.vt = VT_R4;
    out.realValue = v;
    return out;
}

Variant Variant::real8(double v)
{
    Variant out;
    out.vt = VT_R8;
    out.realValue = v;
    return out;
}

Variant Variant::string(std::wstring v)
{
    Variant out;
    out.vt = VT_BSTR;
    out.text = std::move(v);
    return out;
}

Variant Variant::dispatch(std::shared_ptr<IDispatch> v)
{
    Variant out;
    out.vt = VT_DISPATCH;
    out.object = std::move(v);
    return out;
}

bool Variant::isNumber() const
{
    return isInteger() || vt == VT_R4 || vt == VT_R8;
}

double Variant::number() const
{
    switch (vt) {
    case VT_INT:
    case VT_I4:
        return intValue;
    case VT_UINT:
        return uintValue;
    case VT_R4:
    case VT_R8:
        return realValue;
    default:
        return 0.0;
    }
}

std::wstring Variant::describe() const
{
    wchar_t buffer[64];
    switch (vt) {
    case VT_INT:
        return L"INT " + std::to_wstring(intValue);
    case VT_I4:
        return L"I4 " + std::to_wstring(intValue);
    case VT_BOOL:
        return L"BOOL " + std::to_wstring(intValue);
    case VT_UINT:
        return L"UINT " + std::to_wstring(uintValue);
    case VT_R4:
        std::swprintf(buffer, 64, L"R4 %g", realValue);
        return buffer;
    case VT_R8:
        std::swprintf(buffer, 64, L"R8 %g", realValue);
        return buffer;
    case VT_BSTR:
        return L"BSTR \"" + text + L"\"";
    case VT_DISPATCH:
        return object ? L"OBJECT" : L"OBJECT null";
    default:
        return L"EMPTY";
    }
}

HRESULT invokeAutomation(int kind, Variant* result, const std::shared_ptr<IDispatch>& object, const std::wstring& name,
                         std::initializer_list<Variant> argumentsLastFirst)
{
    if (!object)
        return E_INVALIDARG;
    std::int32_t id = 0;
    const HRESULT found = object->getIDsOfNames(name, id);
    if (failed(found))
        return found;
    CallArguments arguments;
    arguments.lastFirst.assign(argumentsLastFirst.begin(), argumentsLastFirst.end());
    if (kind == PROPERTY_PUT)
        arguments.named.push_back(DISPID_PROPERTYPUT);
    if (result)
        *result = Variant();
    return object->invoke(id, kind, arguments, result);
}

std::shared_ptr<IDispatch> objectOf(HRESULT hr, const Variant& result)
{
    if (failed(hr) || result.vt != VT_DISPATCH)
        return nullptr;
    return result.object;
}

} // namespace bvxslides
