// One plug-in's list of options and the controls that edit them.
#pragma once
#include "framework/framework_export.h"

#include <memory>
#include <vector>

namespace bvxsg {
class IValue;
}

namespace bvx {

class IPreferenceUI;

/// A plug-in's options: entry i is value i with control i.  Copies share the entries.
class FRAMEWORK_API Preferences {
public:
    Preferences();
    Preferences(const Preferences&);
    Preferences& operator=(const Preferences&);
    virtual ~Preferences();

    void add(std::shared_ptr<bvxsg::IValue> value, std::shared_ptr<IPreferenceUI> ui);
    unsigned int count() const { return static_cast<unsigned int>(m_values.size()); }
    /// Empty when `index` is out of range.
    std::shared_ptr<bvxsg::IValue> getValue(unsigned int index) const;
    std::shared_ptr<IPreferenceUI> getUI(unsigned int index) const;

private:
    std::vector<std::shared_ptr<bvxsg::IValue>> m_values;
    std::vector<std::shared_ptr<IPreferenceUI>> m_uis;
};

} // namespace bvx
