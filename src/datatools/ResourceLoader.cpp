#include "datatools/ResourceLoader.h"

#include "platform/Locale.h"
#include "platform/Module.h"
#include "platform/Registry.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"

#include <mutex>

namespace bvxsgutils {

namespace {

const wchar_t* const kWorkspaceKey = L"Software\\Brimvex\\brimvex\\Workspace";
const wchar_t* const kLangValue = L"Lang";
// The value is read as text into 1024 UTF-16 units, one of them kept for the terminator.
const std::size_t kMaxLangUnits = 1023;

std::once_flag g_langOnce;
std::wstring g_override;

std::uint32_t idOfName(const std::wstring& name)
{
    const std::uint32_t id = bvxsys::languageIdFromCode(name);
    return id != 0 ? id : bvxsys::kLangEnglish;
}

std::wstring systemLanguageName()
{
    return bvxsys::fromUtf8(bvxsys::systemLanguage());
}

// The stored value as text whatever its type: text as it is, other data as UTF-16 units.
std::wstring valueAsText(const bvxsys::RegValue& value, bool& tooLong)
{
    std::u16string units;
    if (value.type == bvxsys::RegType::Text) {
        units = bvxsys::toUtf16(value.text);
    } else {
        std::vector<std::uint8_t> bytes = value.binary;
        if (value.type == bvxsys::RegType::Number) {
            bytes.clear();
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<std::uint8_t>(value.number >> (8 * i)));
        }
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            units += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    }
    tooLong = units.size() > kMaxLangUnits;
    const std::size_t end = units.find(u'\0');
    if (end != std::u16string::npos)
        units.resize(end);
    return bvxsys::fromUtf16(units);
}

} // namespace

std::wstring ResourceLoader::m_strLang;

int ResourceLoader::getLangFromRegistry()
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(kWorkspaceKey, true);
    if (!key)
        return 0;
    const std::optional<bvxsys::RegValue> value = key.readValue(kLangValue);
    if (!value)
        return 0;
    bool tooLong = false;
    std::wstring text = valueAsText(*value, tooLong);
    if (tooLong)
        return 0;
    m_strLang = std::move(text);
    return 1;
}

void ResourceLoader::overrideLanguage(const std::wstring& code) { g_override = code; }

const std::wstring& ResourceLoader::languageName()
{
    if (!g_override.empty())
        return g_override;
    // Decided once, also when several threads ask at the same moment; read-only afterwards. An
    // empty "Lang" value counts as English for the rest of the process.
    std::call_once(g_langOnce, [] {
        if (getLangFromRegistry() == 0)
            m_strLang = systemLanguageName();
    });
    return m_strLang;
}

std::uint32_t ResourceLoader::getCurrentLocale()
{
    return idOfName(languageName());
}

std::uint32_t ResourceLoader::getCurrentLocaleForDate()
{
    return idOfName(systemLanguageName());
}

std::wstring ResourceLoader::getCurrentLocaleID()
{
    return bvxsys::fromUtf8(bvxsys::languageCodeFromId(getCurrentLocale()));
}

std::wstring ResourceLoader::fromOwnTable(std::uint32_t id)
{
    // This library's chain of resource modules is the library itself, read in the system's
    // language.
    const bvxsys::Module self = bvxsys::Module::containing(reinterpret_cast<const void*>(&fromOwnTable));
    return bvxsys::loadString(self, id, getCurrentLocaleForDate()).value_or(std::wstring());
}

std::wstring ResourceLoader::getString(const std::wstring& moduleFileName, const unsigned int& id)
{
    const bvxsys::Module module = bvxsys::Module::findLoaded(moduleFileName);
    const std::uint32_t lang = getCurrentLocale();
    if (module.isNull())
        return fromOwnTable(id);
    return bvxsys::loadString(module, id, lang).value_or(std::wstring());
}

std::wstring ResourceLoader::loadString(int id, const bvxsys::Module& module)
{
    const std::uint32_t lang = getCurrentLocale();
    if (id < 0)
        return {};
    if (module.isNull())
        return fromOwnTable(static_cast<std::uint32_t>(id));
    return bvxsys::loadString(module, static_cast<std::uint32_t>(id), lang).value_or(std::wstring());
}

} // namespace bvxsgutils
