// Late-bound automation: objects reached by member name at run time, arguments and results as
// typed variants, every call answered by a result code. The slide writer reaches its
// presentation object model only through invokeAutomation.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace bvxslides {

using HRESULT = std::int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);
constexpr HRESULT CLASS_E_NOTREGISTERED = static_cast<HRESULT>(0x80040154u);

inline bool failed(HRESULT hr) { return hr < 0; }

// The kinds of call.
enum CallKind : int { METHOD = 1, PROPERTY_GET = 2, PROPERTY_PUT = 4 };
// The named argument that marks the value of a property put.
constexpr std::int32_t DISPID_PROPERTYPUT = -3;

enum VarType : std::uint16_t {
    VT_EMPTY = 0,
    VT_I4 = 3,     // collection indexes
    VT_R4 = 4,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_BOOL = 11,  // true is -1
    VT_INT = 22,   // constants
    VT_UINT = 23   // sizes
};

class IDispatch;

struct Variant {
    VarType vt = VT_EMPTY;
    std::int32_t intValue = 0;     // VT_INT, VT_I4, VT_BOOL
    std::uint32_t uintValue = 0;   // VT_UINT
    double realValue = 0.0;        // VT_R4 (as stored in a float), VT_R8
    std::wstring text;             // VT_BSTR
    std::shared_ptr<IDispatch> object;  // VT_DISPATCH (may be null)

    static Variant integer(std::int32_t v) { return make(VT_INT, v); }
    static Variant index(std::int32_t v) { return make(VT_I4, v); }
    static Variant boolean(bool v) { return make(VT_BOOL, v ? -1 : 0); }
    static Variant boolRaw(std::int32_t v) { return make(VT_BOOL, v); }
    static Variant size(std::uint32_t v);
    static Variant real4(float v);
    static Variant real8(double v);
    static Variant string(std::wstring v);
    static Variant dispatch(std::shared_ptr<IDispatch> v);

    bool isNumber() const;
    bool isInteger() const { return vt == VT_INT || vt == VT_I4 || vt == VT_UINT; }
    // The value of a number variant (0 for other types).
    double number() const;
    // A flag: VT_BOOL, or an integer, non-zero meaning true.
    bool isFlag() const { return vt == VT_BOOL || vt == VT_INT || vt == VT_I4; }
    bool flag() const { return vt == VT_UINT ? uintValue != 0 : intValue != 0; }

    // "INT 25", "BSTR \"text\"", "R8 0.59" (for logs and call scripts).
    std::wstring describe() const;

private:
    static Variant make(VarType vt, std::int32_t v)
    {
        Variant out;
        out.vt = vt;
        out.intValue = v;
        return out;
    }
};

// The positional arguments of a call, last parameter first, and the named ones.
struct CallArguments {
    std::vector<Variant> lastFirst;
    std::vector<std::int32_t> named;
};

// An automation object.
class IDispatch {
public:
    virtual ~IDispatch() = default;
    // The member's id, found without regard to letter case; DISP_E_UNKNOWNNAME otherwise.
    virtual HRESULT getIDsOfNames(const std::wstring& name, std::int32_t& id) = 0;
    // result may be null.
    virtual HRESULT invoke(std::int32_t id, int kind, const CallArguments& arguments, Variant* result) = 0;
};

// The one road of every call: a null object gives E_INVALIDARG without a call; the member is
// looked up by name (a failure is answered unchanged); the arguments go as given, last
// parameter first, a property put's one argument also named as the put value.
HRESULT invokeAutomation(int kind, Variant* result, const std::shared_ptr<IDispatch>& object, const std::wstring& name,
                         std::initializer_list<Variant> argumentsLastFirst = {});

// The object in a call's result (null for a failed call, another type or no object).
std::shared_ptr<IDispatch> objectOf(HRESULT hr, const Variant& result);

} // namespace bvxslides
