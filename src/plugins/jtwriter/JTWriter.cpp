/*
 * Exports documents through a separate library and keeps six on/off options between runs. The
 * option names, the accepted extension and the settings path are fetched by number from the string
 * resources. loadPreferences builds the option list in the order of kOptions and savePreferences
 * reads it back by the same index, so that order ties the two together. save uses the list its
 * caller passes in and needs no earlier load.
 */
#include "JTWriter.h"

#include "data/Value.h"
#include "datatools/ResourceLoader.h"
#include "framework/FilePath.h"
#include "framework/IPreferencesRegistry.h"
#include "framework/PreferenceControls.h"
#include "framework/Preferences.h"
#include "platform/TextCase.h"

#include <algorithm>

namespace bvxjtwriter {

namespace {

std::wstring text(unsigned id)
{
    return bvxsgutils::ResourceLoader::getString(L"jtwriter.so", id);
}

// The two ids are string resources: valueName is the key in the settings store, displayName the
// check box label.
struct Option {
    unsigned valueName;
    unsigned displayName;
    bool byDefault;
};

const Option kOptions[6] = {{112, 105, false}, {113, 106, true}, {114, 107, true},
                            {115, 108, true},  {116, 109, true}, {117, 111, true}};

} // namespace

JTWriter::JTWriter()
    : bvxexp::IExporter(L"{E6AEA9FC-9B2E-4D51-AA4B-B80245A6E7B4}"), m_preferences(std::make_shared<bvx::Preferences>())
{
}

void JTWriter::getSupportedFormats(wchar_t* buffer, int size) const
{
    if (!buffer || size <= 0)
        return;
    const std::wstring formats = text(101);
    // One place is kept for the terminator: "jt,JT" with size 3 copies two characters and leaves
    // "jt".
    const std::size_t n = std::min(formats.size(), static_cast<std::size_t>(size - 1));
    formats.copy(buffer, n);
    buffer[n] = L'\0';
}

bool JTWriter::canExport(const wchar_t* path) const
{
    return path && bvxsys::equalNoCase(bvx::FilePath(path).getExt(), text(103));
}

std::shared_ptr<bvx::Preferences> JTWriter::loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& registry)
{
    // A fresh list each time: loading twice must not repeat the entries.
    m_preferences = std::make_shared<bvx::Preferences>();
    const std::wstring subPath = text(104);
    for (const Option& o : kOptions) {
        // The default is put in first, so it stands when there is no registry to read from.
        std::uint32_t value = o.byDefault ? 1 : 0;
        const std::wstring name = text(o.valueName);
        if (registry)
            registry->read(subPath.c_str(), name.c_str(), value);
        m_preferences->add(std::make_shared<bvxsg::BoolValue>(name.c_str(), value != 0),
                           std::make_shared<bvx::CheckBoxPrefUI>(text(o.displayName).c_str(), true));
    }
    return m_preferences;
}

void JTWriter::savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& registry,
                               const std::shared_ptr<bvx::Preferences>& preferences)
{
    if (!registry || !preferences)
        return;
    const std::wstring subPath = text(104);
    for (unsigned i = 0; i < 6; ++i) {
        // An entry that is not a BoolValue is skipped, and its stored setting stays as it was.
        const auto value = std::dynamic_pointer_cast<bvxsg::BoolValue>(preferences->getValue(i));
        if (value)
            registry->write(subPath.c_str(), text(kOptions[i].valueName).c_str(), value->get() ? 1u : 0u);
    }
}

bvxexp::IDelayExporter::Status JTWriter::save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                                              std::shared_ptr<bvx::Preferences> preferences, bvx::IStatusManager* status)
{
    // The helper is kept in the exporter, so the library path is worked out once and later saves
    // reuse the same binding.
    if (!m_backEnd) {
        const std::wstring library = getDelayPluginPath(getParent()) + L"/jtwritebridge.so";
        m_backEnd = std::make_shared<bvxexp::DelayExportHelper>(
            std::make_shared<bvxexp::DelayExportHelper::Binding>(library, "create", "destroy"));
    }
    return m_backEnd->save(path, document, std::move(preferences), status);
}

} // namespace bvxjtwriter
