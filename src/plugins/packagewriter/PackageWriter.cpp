#include "PackageWriter.h"

#include "data/IValue.h"
#include "data/Value.h"
#include "datatools/ResourceLoader.h"
#include "framework/exp/ExportFailure.h"
#include "framework/FilePath.h"
#include "framework/IPreferencesRegistry.h"
#include "framework/IStatusManager.h"
#include "framework/PreferenceControls.h"
#include "framework/Preferences.h"
#include "platform/TextCase.h"
#include "plugins/packagewriter/core/PackageBuilder.h"

#include <algorithm>

namespace bvxpkgwriter {

namespace {

// The plug-in's string, or the English text when its table cannot be read.
std::wstring text(unsigned int id, const wchar_t* english)
{
    std::wstring s = bvxsgutils::ResourceLoader::getString(L"packagewriter.so", id);
    return s.empty() ? std::wstring(english) : s;
}

struct Option {
    unsigned int nameId;
    const wchar_t* name;
    unsigned int labelId;
    const wchar_t* label;
    bool byDefault;
};

// The stored names are the same in every language; only the labels are translated.
const Option kOptions[] = {
    {109, L"Export Hidden Component", 105, L"Export Hidden Component", false},
    {110, L"Export PMI", 106, L"Export PMI", true},
    {111, L"Export Model Views", 107, L"Export Model Views", true},
    {112, L"Export Attribute", 108, L"Export Attribute", true},
};

std::wstring section()
{
    return text(104, L"Mobile Export");
}

} // namespace

PackageWriter::PackageWriter()
    : bvxexp::IExporter(L"{FF50EEA8-461E-4A34-A50B-7C7E3165AEC0}"), m_preferences(std::make_shared<bvx::Preferences>())
{
}

std::shared_ptr<bvx::Preferences> PackageWriter::loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& store)
{
    const std::wstring key = section();
    for (const Option& o : kOptions) {
        const std::wstring name = text(o.nameId, o.name);
        std::uint32_t value = o.byDefault ? 1u : 0u;
        if (store && !store->read(key.c_str(), name.c_str(), value))
            value = o.byDefault ? 1u : 0u;
        m_preferences->add(std::make_shared<bvxsg::BoolValue>(name.c_str(), value != 0),
                           std::make_shared<bvx::CheckBoxPrefUI>(text(o.labelId, o.label).c_str(), true));
    }
    m_preferences->add(std::make_shared<bvxsg::BoolValue>(L"BRIMVEX2_MOBILE_FORMAT", true), nullptr);
    return m_preferences;
}

void PackageWriter::savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& store,
                                    const std::shared_ptr<bvx::Preferences>& preferences)
{
    if (!store || !preferences)
        return;
    const std::wstring key = section();
    for (unsigned int i = 0; i < 4; ++i) {
        const auto value = std::dynamic_pointer_cast<bvxsg::BoolValue>(preferences->getValue(i));
        if (value)
            store->write(key.c_str(), text(kOptions[i].nameId, kOptions[i].name).c_str(), value->get() ? 1u : 0u);
    }
}

void PackageWriter::getSupportedFormats(wchar_t* buffer, int size) const
{
    if (!buffer || size <= 0)
        return;
    const std::wstring formats = text(101, L"brimvex,Brimvex Mobile");
    const std::size_t n = std::min(formats.size(), static_cast<std::size_t>(size - 1));
    formats.copy(buffer, n);
    buffer[n] = L'\0';
}

bool PackageWriter::canExport(const wchar_t* path) const
{
    return path && bvxsys::equalNoCase(bvx::FilePath(path).getExt(), text(102, L".brimvex"));
}

bvxexp::IDelayExporter::Status PackageWriter::save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                                                   std::shared_ptr<bvx::Preferences> preferences,
                                                   bvx::IStatusManager* status)
{
    if (!path)
        return FAILURE;
    bool compress = true;
    if (preferences) {
        const std::wstring name = text(103, L"COMPRESS_MOBILE_FORMAT");
        for (unsigned int i = 0; i < preferences->count(); ++i) {
            const auto value = preferences->getValue(i);
            if (value && value->type() == bvxsg::IValue::VT_BOOL && value->key() &&
                bvxsys::equalNoCase(value->key(), name))
                compress = static_cast<const bvxsg::BoolValue&>(*value).get();
        }
    }
    std::unique_ptr<bvxpkg::PackageBuilder> builder =
        compress ? std::make_unique<bvxpkg::PackageBuilder>(preferences, status)
                 : std::make_unique<bvxpkg::PackageBuilder>(path, preferences, status);
    if (compress ? builder->writeArchive(path, document) : builder->writeFolder(document))
        return SUCCESS;
    if (status && status->isCancelled())
        return CANCELLED;
    if (builder->writeError())
        bvxexp::setExportWriteFailure(builder->writeError());
    if (status) {
        std::wstring why;
        switch (builder->failure()) {
        case bvxpkg::PackageFailure::NOTHING_TO_EXPORT:
            why = text(113, L"Nothing to export: no component of the model is shown.");
            break;
        case bvxpkg::PackageFailure::TARGET_NOT_WRITABLE:
            why = text(114, L"The package cannot be written to the chosen folder.");
            break;
        default:
            why = text(115, L"The package could not be written completely.");
            break;
        }
        status->setStatusText(why.c_str(), true);
    }
    return FAILURE;
}

} // namespace bvxpkgwriter
