#include "framework/PreferenceControls.h"

namespace bvx {

IPreferenceUI::~IPreferenceUI() = default;

PrefUIBase::PrefUIBase(const wchar_t* displayName, bool show) : m_show(show), m_name(displayName ? displayName : L"")
{
}
PrefUIBase::~PrefUIBase() = default;

OptionsPrefUI::~OptionsPrefUI() = default;

void OptionsPrefUI::addOption(const wchar_t* text)
{
    m_options.emplace_back(text ? text : L"");
}

const wchar_t* OptionsPrefUI::getOptionNames(int index) const
{
    if (index < 0 || index >= numOptions())
        return nullptr;
    return m_options[static_cast<std::size_t>(index)].c_str();
}

ComboBoxPrefUI::~ComboBoxPrefUI() = default;
CheckBoxPrefUI::~CheckBoxPrefUI() = default;
RadioBtnGrpPrefUI::~RadioBtnGrpPrefUI() = default;
ColorBtnGrpPrefUI::~ColorBtnGrpPrefUI() = default;
StaticCtrlGrpPrefUI::~StaticCtrlGrpPrefUI() = default;

} // namespace bvx
