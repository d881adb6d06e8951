// What the 3D PDF writer plug-in and its back end both read, kept to this header: the two web
// addresses of the credit line and the background colour option.
//
// The addresses are settings of the online services (texts under
// "Software\Brimvex\brimvex\Settings\Tolva", empty by default): the maker's web site (the
// writer's "URL" option starts from it) and the online 3D file service's web site (its address
// makes the line read "Created on Tessra3D").
#pragma once

#include "data/Value.h"
#include "framework/IPreferenceUI.h"
#include "framework/Preferences.h"
#include "platform/TextCase.h"
#include "webclient/ServiceSettings.h"

#include <cstdint>
#include <memory>
#include <string>

namespace bvxpdf3d {

inline std::wstring makerUrl()
{
    return bvxweb::serviceSetting(bvxweb::setting::kMakerUrl);
}

inline std::wstring fileServiceUrl()
{
    return bvxweb::serviceSetting(bvxweb::setting::kWebSiteUrl);
}

// The value of the first entry that is a colour-button group keyed "Background Color" (any
// case); false when there is none.
inline bool findBackgroundColor(const std::shared_ptr<bvx::Preferences>& preferences, std::uint32_t& colour)
{
    if (!preferences)
        return false;
    for (unsigned i = 0; i < preferences->count(); ++i) {
        const auto ui = preferences->getUI(i);
        const auto value = std::dynamic_pointer_cast<bvxsg::UInt32Value>(preferences->getValue(i));
        if (ui && ui->getType() == bvx::IPreferenceUI::COLORBUTTON_GROUP && value &&
            bvxsys::equalNoCase(value->key(), L"Background Color")) {
            colour = value->get();
            return true;
        }
    }
    return false;
}

} // namespace bvxpdf3d
