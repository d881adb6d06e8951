// How one plug-in preference is shown in the options dialog.
#pragma once
#include "framework/framework_export.h"

namespace bvx {

/// Description of the dialog control that edits one preference.
class FRAMEWORK_API IPreferenceUI {
public:
    enum UITYPE { COMBOBOX = 0, CHECKBOX = 1, RADIOBUTTON_GROUP = 2, COLORBUTTON_GROUP = 3, STATIC_GROUP = 4 };

    virtual ~IPreferenceUI();
    /// Whether the entry is shown in the dialog.
    virtual bool canShow() const = 0;
    virtual UITYPE getType() const = 0;
    /// The label.
    virtual const wchar_t* getDisplayName() const = 0;
};

} // namespace bvx
