#include "framework/Preferences.h"

#include "data/IValue.h"
#include "framework/IPreferenceUI.h"

namespace bvx {

Preferences::Preferences() = default;
Preferences::Preferences(const Preferences&) = default;
Preferences& Preferences::operator=(const Preferences&) = default;

Preferences::~Preferences()
{
    m_values.clear(); // values first, then the controls
    m_uis.clear();
}

void Preferences::add(std::shared_ptr<bvxsg::IValue> value, std::shared_ptr<IPreferenceUI> ui)
{
    m_values.push_back(std::move(value));
    m_uis.push_back(std::move(ui));
}

std::shared_ptr<bvxsg::IValue> Preferences::getValue(unsigned int index) const
{
    return index < m_values.size() ? m_values[index] : std::shared_ptr<bvxsg::IValue>();
}

std::shared_ptr<IPreferenceUI> Preferences::getUI(unsigned int index) const
{
    return index < m_uis.size() ? m_uis[index] : std::shared_ptr<IPreferenceUI>();
}

} // namespace bvx
