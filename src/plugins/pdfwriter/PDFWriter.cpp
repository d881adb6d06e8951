#include "PDFWriter.h"

#include "plugins/pdfwritebridge/PdfOptions.h"

#include "data/Value.h"
#include "datatools/ResourceLoader.h"
#include "framework/IPreferencesRegistry.h"
#include "framework/PreferenceControls.h"
#include "framework/Preferences.h"
#include "plugins/meshformats/PluginSupport.h"

namespace bvxpdfwriter {

namespace {

constexpr std::uint32_t kDefaultColor = 16760992; // red 160, green 192, blue 255

std::wstring text(unsigned id)
{
    return bvxsgutils::ResourceLoader::getString(L"pdfwriter.so", id);
}

} // namespace

PDFWriter::PDFWriter() : bvxexp::IExporter(L"{69BD7550-53D4-4C0B-B324-BD01684CAB7B}") {}

// Releasing the binding destroys the back end.
PDFWriter::~PDFWriter() = default;

void PDFWriter::getSupportedFormats(wchar_t* buffer, int size) const
{
    bvxmesh::copyBounded(buffer, size, text(104));
}

bool PDFWriter::canExport(const wchar_t* path) const
{
    return bvxmesh::hasExtension(path, text(103));
}

std::shared_ptr<bvx::Preferences> PDFWriter::loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& registry)
{
    auto preferences = std::make_shared<bvx::Preferences>();
    // The back end looks for the link address in the first entry only.
    const std::wstring url = bvxpdf3d::makerUrl();
    preferences->add(std::make_shared<bvxsg::StringValue>(text(102).c_str(), bvxsg::makeSharedString(url.c_str())),
                     nullptr);
    const std::wstring label = text(105);
    preferences->add(std::make_shared<bvxsg::StringValue>(label.c_str(), bvxsg::makeSharedString(label.c_str())),
                     std::make_shared<bvx::StaticCtrlGrpPrefUI>(label.c_str(), true));
    std::uint32_t colour = kDefaultColor;
    if (registry)
        registry->read(text(107).c_str(), text(106).c_str(), colour);
    preferences->add(std::make_shared<bvxsg::UInt32Value>(text(106).c_str(), colour),
                     std::make_shared<bvx::ColorBtnGrpPrefUI>(text(106).c_str(), true));
    return preferences;
}

void PDFWriter::savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& registry,
                                const std::shared_ptr<bvx::Preferences>& preferences)
{
    if (registry && preferences)
        registry->write(text(107).c_str(), text(106).c_str(), getColor(preferences));
}

std::uint32_t PDFWriter::getColor(const std::shared_ptr<bvx::Preferences>& preferences)
{
    std::uint32_t colour = 0;
    bvxpdf3d::findBackgroundColor(preferences, colour);
    return colour;
}

bvxexp::IDelayExporter::Status PDFWriter::save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                                               std::shared_ptr<bvx::Preferences> preferences, bvx::IStatusManager* status)
{
    if (!m_backEnd) {
        const std::wstring library = getDelayPluginPath(getParent()) + L"/pdfwritebridge.so";
        m_backEnd = std::make_shared<bvxexp::DelayExportHelper>(
            std::make_shared<bvxexp::DelayExportHelper::Binding>(library, "create", "destroy"));
    }
    return m_backEnd->save(path, document, std::move(preferences), status);
}

} // namespace bvxpdfwriter
