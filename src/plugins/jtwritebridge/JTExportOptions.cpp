/*
 * Maps a preference list onto six flags through one shared index: option i is entry i of
 * kValueNames, string 101 + i of the library's table and entry i of flags in read, so these orders
 * must change together. read fetches the display names once, then gives each check box's value to
 * the first option that matches.
 */
#include "JTExportOptions.h"

#include "data/Value.h"
#include "datatools/ResourceLoader.h"
#include "framework/IPreferenceUI.h"
#include "framework/Preferences.h"
#include "platform/Module.h"
#include "platform/TextCase.h"

namespace bvxjtwrite {

namespace {
const wchar_t* const kValueNames[6] = {L"Export Hidden Component", L"Export PMI", L"Export Model Views",
                                       L"Export Attribute", L"Export Brep from JT", L"Export Combine Files"};
}

std::wstring JTExportOptions::displayName(int option)
{
    // Options run from 0 to 5, which are strings 101 to 106; another number gives an empty string.
    if (option < 0 || option >= 6)
        return {};
    // Only the back end's own table: when the library is not loaded (linked into a test) the
    // English names stand.
    const bvxsys::Module module = bvxsys::Module::findLoaded(L"jtwritebridge.so");
    std::wstring text = module.isNull() ? std::wstring() : bvxsgutils::ResourceLoader::loadString(101 + option, module);
    return text.empty() ? std::wstring(kValueNames[option]) : text;
}

JTExportOptions JTExportOptions::read(const std::shared_ptr<bvx::Preferences>& preferences)
{
    JTExportOptions o;
    if (!preferences)
        return o;
    bool* flags[6] = {&o.exportHidden, &o.exportPmi, &o.exportModelViews, &o.exportAttributes, &o.exportBrep,
                      &o.combineFiles};
    std::wstring names[6];
    for (int i = 0; i < 6; ++i)
        names[i] = displayName(i);
    for (unsigned int i = 0; i < preferences->count(); ++i) {
        const auto ui = preferences->getUI(i);
        const auto value = std::dynamic_pointer_cast<bvxsg::BoolValue>(preferences->getValue(i));
        if (!ui || !value || ui->getType() != bvx::IPreferenceUI::CHECKBOX)
            continue;
        // The key is tried before the display name, so a translated text cannot override a known
        // key. When two entries match one option, the later value stands.
        int match = -1;
        for (int k = 0; k < 6 && match < 0; ++k)
            if (bvxsys::equalNoCase(value->key(), kValueNames[k]))
                match = k;
        const wchar_t* shown = ui->getDisplayName();
        for (int k = 0; k < 6 && match < 0; ++k)
            if (shown && bvxsys::equalNoCase(shown, names[k]))
                match = k;
        if (match >= 0)
            *flags[match] = value->get();
    }
    return o;
}

} // namespace bvxjtwrite
