#pragma once
// The control descriptions of preferences: combo box, check box, radio-button group,
// colour-button group and static-text group.
#include "framework/IPreferenceUI.h"
#include "framework/framework_export.h"

#include <string>
#include <vector>

namespace bvx {

/// Common part: show flag and display name.
class FRAMEWORK_API PrefUIBase : public IPreferenceUI {
public:
    PrefUIBase(const wchar_t* displayName, bool show);
    ~PrefUIBase() override;
    bool canShow() const override { return m_show; }
    const wchar_t* getDisplayName() const override { return m_name.c_str(); }

private:
    bool m_show;
    std::wstring m_name;
};

/// A control with option texts (combo box, radio-button group).
class FRAMEWORK_API OptionsPrefUI : public PrefUIBase {
public:
    using PrefUIBase::PrefUIBase;
    ~OptionsPrefUI() override;
    void addOption(const wchar_t* text);
    int numOptions() const { return static_cast<int>(m_options.size()); }
    /// The option text at `index`; null when `index` is out of range.
    const wchar_t* getOptionNames(int index) const;

private:
    std::vector<std::wstring> m_options;
};

class FRAMEWORK_API ComboBoxPrefUI : public OptionsPrefUI {
public:
    using OptionsPrefUI::OptionsPrefUI;
    ~ComboBoxPrefUI() override;
    UITYPE getType() const override { return COMBOBOX; }
};

class FRAMEWORK_API CheckBoxPrefUI : public PrefUIBase {
public:
    using PrefUIBase::PrefUIBase;
    ~CheckBoxPrefUI() override;
    UITYPE getType() const override { return CHECKBOX; }
};

class FRAMEWORK_API RadioBtnGrpPrefUI : public OptionsPrefUI {
public:
    using OptionsPrefUI::OptionsPrefUI;
    ~RadioBtnGrpPrefUI() override;
    UITYPE getType() const override { return RADIOBUTTON_GROUP; }
};

class FRAMEWORK_API ColorBtnGrpPrefUI : public PrefUIBase {
public:
    using PrefUIBase::PrefUIBase;
    ~ColorBtnGrpPrefUI() override;
    UITYPE getType() const override { return COLORBUTTON_GROUP; }
};

class FRAMEWORK_API StaticCtrlGrpPrefUI : public PrefUIBase {
public:
    using PrefUIBase::PrefUIBase;
    ~StaticCtrlGrpPrefUI() override;
    UITYPE getType() const override { return STATIC_GROUP; }
};

} // namespace bvx
