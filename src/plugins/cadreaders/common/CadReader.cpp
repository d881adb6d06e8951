#include "plugins/cadreaders/common/CadReader.h"

#include "data/Value.h"
#include "datatools/ResourceLoader.h"
#include "framework/DLLFuncPtrHelper.h"
#include "framework/FilePath.h"
#include "framework/IPreferencesRegistry.h"
#include "framework/LangLibrary.h"
#include "framework/PreferenceControls.h"
#include "framework/Preferences.h"
#include "framework/imp/DelayImportHelper.h"
#include "platform/RegularFile.h"
#include "platform/TextCodec.h"
#include "platform/TextCase.h"

#include <atomic>
#include <cctype>
#include <cwctype>
#include <fstream>

namespace bvxcadreader {

namespace {


bool hasExtension(const ReaderRow& row, const std::wstring& ext)
{
    const std::wstring e = bvxsys::lower(ext);
    for (const std::wstring& accepted : row.extensions)
        if (e == accepted)
            return true;
    return false;
}

bool isUgcWord(const std::string& word)
{
    static const char* const ugc = "#ugc:2";
    if (word.size() != 6)
        return false;
    for (std::size_t i = 0; i < 6; ++i)
        if (std::tolower(static_cast<unsigned char>(word[i])) != ugc[i])
            return false;
    return true;
}

// Ids of the check box texts in the GUI resource library, and the texts used when that
// library does not have them. The value name is the key the back end looks the option up by.
constexpr int kLabelId = 245, kSubKeyId = 246, kValueNameId = 247;

} // namespace

std::string firstWord(const wchar_t* path)
{
    // Leading white space and the word are both bounded, so a binary file without white space
    // costs a few bytes, not a read of the whole file. Only a regular file is read: a FIFO
    // opened as a model would hold the loader thread for ever.
    constexpr std::size_t kMaxLeading = 4096, kMaxWord = 32;
    const std::string head = bvxsys::readFileStart(bvxsys::toUtf8(path ? path : L""), kMaxLeading + kMaxWord);
    std::size_t i = 0;
    while (i < head.size() && i < kMaxLeading && std::isspace(static_cast<unsigned char>(head[i])))
        ++i;
    if (i >= kMaxLeading)
        return std::string();
    std::string word;
    while (i < head.size() && !std::isspace(static_cast<unsigned char>(head[i])) && word.size() < kMaxWord)
        word += head[i++];
    return word;
}

PreferenceTexts preferenceTexts()
{
    const bvx::HINSTANCE gui = bvxui::GUIResLoader::instance();
    const auto load = [&](int id, const wchar_t* fallback) {
        std::wstring s = gui.isNull() ? std::wstring() : bvxsgutils::ResourceLoader::loadString(id, gui);
        return s.empty() ? std::wstring(fallback) : s;
    };
    return {load(kLabelId, L"Import hidden components"), load(kSubKeyId, L"CADImport"),
            load(kValueNameId, L"Import Hidden Components")};
}

CadReader::CadReader(const ReaderRow& row) : bvximp::IImporter(row.guid), m_row(row) {}

CadReader::~CadReader() = default;

void CadReader::getSupportedFormats(wchar_t* buffer, int size) const
{
    if (!buffer || size <= 0)
        return;
    const std::size_t n = std::min(m_row.formats.size(), static_cast<std::size_t>(size - 1));
    m_row.formats.copy(buffer, n);
    buffer[n] = L'\0';
}

bool CadReader::canImport(const wchar_t* path) const
{
    if (!path)
        return false;
    const bvx::FilePath split(path);
    if (m_row.firstWord == FirstWord::None)
        return hasExtension(m_row, split.getExt());
    const bool ugc = isUgcWord(firstWord(path));
    if (m_row.firstWord == FirstWord::Rejects)
        return !ugc && hasExtension(m_row, split.getExt());
    if (!ugc)
        return false;
    const std::wstring ext = bvxsys::lower(split.getExt());
    if (ext == L".prt" || ext == L".asm")
        return true;
    // Versioned names such as bracket.prt.12: the name before the last extension (the case of
    // the inner extension counts).
    const std::wstring& name = split.getFName();
    return name.find(L".prt") != std::wstring::npos || name.find(L".asm") != std::wstring::npos;
}

std::shared_ptr<bvx::Preferences> CadReader::loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& registry)
{
    if (m_row.family == Family::C)
        return {};
    const PreferenceTexts t = preferenceTexts();
    std::uint32_t value = 0;
    if (registry)
        registry->read(t.subKey.c_str(), t.valueName.c_str(), value);
    auto preferences = std::make_shared<bvx::Preferences>();
    preferences->add(std::make_shared<bvxsg::BoolValue>(t.valueName.c_str(), value != 0),
                     std::make_shared<bvx::CheckBoxPrefUI>(t.label.c_str(), true));
    return preferences;
}

void CadReader::savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& registry,
                                const std::shared_ptr<bvx::Preferences>& preferences)
{
    if (m_row.family == Family::C || !registry || !preferences)
        return;
    const auto value = std::dynamic_pointer_cast<bvxsg::BoolValue>(preferences->getValue(0));
    if (!value)
        return;
    const PreferenceTexts t = preferenceTexts();
    registry->write(t.subKey.c_str(), t.valueName.c_str(), value->get() ? 1u : 0u);
}

void CadReader::bind()
{
    if (m_binding)
        return;
    const std::wstring library =
        getDelayPluginPath(getParent()) + L"/" + bvxsys::fromUtf8(m_row.backEnd) + L".so";
    auto binding = std::make_shared<bvximp::DelayImportHelper::Binding>(library, "create", "destroy");
    m_binding = std::make_shared<bvximp::DelayImportHelper>(binding);
}

std::shared_ptr<bvximp::IDocument> CadReader::createDocument(std::shared_ptr<bvxsg::IFactory> factory,
                                                             const wchar_t* path, bool flag)
{
    bind();
    return m_binding->createDocument(std::move(factory), path, flag);
}

void CadReader::prepare()
{
    // The importers of a process share one back end: the first to be asked readies it (and
    // keeps it bound, so that what it readied lives as long as this importer).
    static std::atomic<bool> prepared{false};
    if (prepared.exchange(true))
        return;
    bind();
    m_binding->prepare();
}

bvx::IBackgroundTask* CadReader::postCompute()
{
    return m_binding ? m_binding->postCompute() : nullptr;
}

} // namespace bvxcadreader
