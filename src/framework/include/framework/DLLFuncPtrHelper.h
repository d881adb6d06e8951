// Binding of one plug-in or back-end library by its create and destroy functions; the base
// of every host-side plug-in wrapper.
#pragma once
#include "framework/Handles.h"
#include "platform/Module.h"

#include <string>

namespace bvx {

/// Binding of one plug-in library.  The library exports two C functions taking a
/// reference to a `T` pointer and returning `long`: the create function makes the
/// object and stores it (returns 0), the destroy function deletes it and nulls the
/// pointer.  The library counts as bound only when it defines both: one that could create
/// but never destroy would leak every object it made.  The library is loaded at
/// construction and its reference given back at destruction, but it stays mapped until the
/// process ends: objects it made (a document of a back end) may outlive the binding, and
/// releasing them runs the library's code.  The functions are looked up anew on every
/// call.  Held by one shared pointer, not copied.
template <class T>
class DLLFuncPtrHelper {
public:
    using Function = long (*)(T*&);

    DLLFuncPtrHelper(const std::wstring& path, const char* createName, const char* destroyName)
        : m_path(path), m_create(createName ? createName : ""), m_destroy(destroyName ? destroyName : "")
    {
        m_module = bvxsys::Module::load(m_path, bvxsys::Module::Unload::Never);
        if (m_module.isNull()) {
            m_error = bvxsys::Module::lastError();
        } else if (!lookup(m_create) || !lookup(m_destroy)) {
            m_error = "the library does not export both " + m_create + " and " + m_destroy;
            m_module.free();
        }
    }
    virtual ~DLLFuncPtrHelper()
    {
        if (!m_module.isNull())
            m_module.free();
    }
    DLLFuncPtrHelper(const DLLFuncPtrHelper&) = delete;
    DLLFuncPtrHelper& operator=(const DLLFuncPtrHelper&) = delete;

    /// 1 when the library is not bound; else the function's result.
    long create(T*& object) const { return call(m_create, object); }
    long destroy(T*& object) const { return call(m_destroy, object); }

    /// True when the library loaded and defines both functions.
    bool isValid() const { return !m_module.isNull(); }
    /// Why the library is not bound (empty when it is).
    const std::string& error() const { return m_error; }
    const wchar_t* file() const { return m_path.c_str(); }
    operator HINSTANCE() const { return m_module; }

    /// True when the library itself defines the named function (not one of its
    /// dependencies).
    bool hasFunction(const char* name) const { return lookup(name) != nullptr; }

private:
    Function lookup(const std::string& name) const
    {
        if (m_module.isNull() || name.empty())
            return nullptr;
        void* sym = m_module.symbol(name.c_str());
        if (!sym || !m_module.owns(sym))
            return nullptr;
        return reinterpret_cast<Function>(sym);
    }
    long call(const std::string& name, T*& object) const
    {
        const Function fn = lookup(name);
        return fn ? fn(object) : 1;
    }

    bvxsys::Module m_module;
    std::wstring m_path;
    std::string m_create;
    std::string m_destroy;
    std::string m_error;
};

} // namespace bvx
