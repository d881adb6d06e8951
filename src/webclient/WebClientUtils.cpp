#include "webclient/WebClientUtils.h"

#include "webclient/Connection.h"
#include "webclient/SecretStore.h"
#include "webclient/ServiceSettings.h"

#include "platform/Registry.h"
#include "platform/TextCodec.h"

#include <fstream>
#include <iterator>

namespace bvxweb {

namespace value {
const wchar_t* const kUserName = L"username";
const wchar_t* const kUserAuthKey = L"userAuthKey";
const wchar_t* const kFirstName = L"userfirstname";
const wchar_t* const kLastName = L"userlastname";
const wchar_t* const kUserRemember = L"userRemember";
const wchar_t* const kNotification = L"notification";
const wchar_t* const kUserDirectory = L"User Directory";
} // namespace value

std::vector<std::wstring> WebClientUtils::createToken(const std::wstring& key, const std::wstring& value)
{
    return {key, value};
}

bvx::RequestParams WebClientUtils::requestTokens(const std::wstring& path)
{
    return {createToken(path, L""), createToken(L"name", APIUtils::apiId()), createToken(L"key", APIUtils::apiKey())};
}

std::wstring WebClientUtils::getString(const wchar_t* text)
{
    std::wstring out;
    if (!text)
        return out;
    for (; *text; ++text)
        out.push_back(static_cast<std::uint32_t>(*text) <= 0xff ? *text : L'\0');
    return out;
}

int WebClientUtils::check_exist_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return in.is_open() ? 1 : 0;
}

void WebClientUtils::ReadFile(const std::wstring& path, std::wstring& text, unsigned long& length)
{
    std::ifstream in(bvxsys::toUtf8(path), std::ios::binary);
    if (!in) {
        length = 0;
        return;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    length = static_cast<unsigned long>(bytes.size());
    const std::wstring decoded = bvxsys::fromUtf8(bytes);
    text.append(decoded, 0, decoded.find(L'\0'));
}

bvx::ErrorCode WebClientUtils::isInternetConnected()
{
    return bvxweb::isInternetConnected();
}

long WebClientUtils::readPreferences(const std::wstring& subKey, const std::wstring& name, std::wstring& out)
{
    const bvxsys::RegistryKey key = bvxsys::RegistryKey::open(subKey, false);
    if (!key)
        return 2;
    const std::optional<bvxsys::RegValue> stored = key.readValue(name);
    if (!stored)
        return 2;
    switch (stored->type) {
    case bvxsys::RegType::Text:
        out = stored->text;
        return 0;
    case bvxsys::RegType::Binary: {
        std::u16string units;
        for (std::size_t i = 0; i + 1 < stored->binary.size(); i += 2) {
            const char16_t unit = static_cast<char16_t>(stored->binary[i] | (stored->binary[i + 1] << 8));
            if (unit == 0)
                break;
            units.push_back(unit);
        }
        out = bvxsys::fromUtf16(units);
        return 0;
    }
    case bvxsys::RegType::Number:
        out = std::to_wstring(stored->number);
        return 0;
    }
    return 2;
}

void WebClientUtils::writePreferences(const std::wstring& subKey, const std::wstring& name, const std::wstring& text,
                                      unsigned long type)
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(subKey, true);
    if (!key)
        return;
    if (type == PrefBinary) {
        std::vector<std::uint8_t> bytes;
        for (const char16_t unit : bvxsys::toUtf16(text)) {
            bytes.push_back(static_cast<std::uint8_t>(unit & 0xff));
            bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        bytes.push_back(0);
        bytes.push_back(0);
        key.writeBinary(name, bytes.data(), bytes.size());
    } else {
        key.writeText(name, text);
    }
}

bool WebClientUtils::deletePreference(const std::wstring& subKey, const std::wstring& name)
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(subKey, false);
    return key && key.deleteValue(name);
}

void WebClientUtils::getActiveUser(std::wstring& name, std::wstring& id)
{
    std::wstring storedName;
    readPreferences(kTolvaKey, value::kUserName, storedName);
    name = getString(storedName.c_str());
    id = getString(lookupSecret(value::kUserAuthKey).c_str());
}

bool WebClientUtils::storeUserId(const std::wstring& id)
{
    return storeSecret(value::kUserAuthKey, id);
}

bool WebClientUtils::isLoginRemembered()
{
    std::wstring remember;
    readPreferences(kTolvaKey, value::kUserRemember, remember);
    return getString(remember.c_str()) == L"1";
}

void WebClientUtils::clearStoredLogin()
{
    removeSecret(value::kUserAuthKey);
    for (const wchar_t* name : {value::kUserName, value::kUserAuthKey, value::kUserRemember, value::kFirstName,
                                value::kLastName})
        deletePreference(kTolvaKey, name);
}

void GenUtils::writePreferences(const std::wstring& name, const std::wstring& text, unsigned long type)
{
    WebClientUtils::writePreferences(kTolvaKey, name, text, type);
}

void GenUtils::writePreferences(const std::wstring& subKey, const std::wstring& name, const std::wstring& text)
{
    WebClientUtils::writePreferences(subKey, name, text, PrefText);
}

} // namespace bvxweb
