// The object a plug-in library made, tied to that library's binding; used by the plug-in
// wrappers so a library is released only after its object.
#pragma once
#include "framework/DLLFuncPtrHelper.h"

#include <memory>

namespace bvx {

/// The object a bound library made: created through the binding at construction,
/// destroyed through it at destruction, after which the binding is released (so the
/// library is freed only once its object is gone).  Not copied.
template <class T>
class BoundObject {
public:
    using Binding = DLLFuncPtrHelper<T>;

    explicit BoundObject(std::shared_ptr<Binding> binding) : m_binding(std::move(binding))
    {
        if (m_binding && m_binding->isValid())
            m_binding->create(m_object);
    }
    ~BoundObject()
    {
        if (m_binding && m_binding->isValid())
            m_binding->destroy(m_object); // the library deletes a non-null object
        m_object = nullptr;
        m_binding.reset();
    }
    BoundObject(const BoundObject&) = delete;
    BoundObject& operator=(const BoundObject&) = delete;

    T* get() const { return m_object; }
    const std::shared_ptr<Binding>& binding() const { return m_binding; }
    const wchar_t* file() const { return m_binding ? m_binding->file() : L""; }

private:
    std::shared_ptr<Binding> m_binding;
    T* m_object = nullptr;
};

} // namespace bvx
